#pragma once
// The buttons of a menu (the main menu, the registration sub-menu) that a
// user can press, in the order the menu made them.

#include "app/MenuButton.h"

#include <QList>
#include <QWidget>

inline QList<MenuButton *> pressable(QWidget *menu)
{
    QList<MenuButton *> out;
    for (MenuButton *b : menu->findChildren<MenuButton *>())
        if (!b->isHidden() && b->isEnabled())
            out << b;
    return out;
}
