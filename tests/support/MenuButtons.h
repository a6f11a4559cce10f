#pragma once
// The buttons of a menu (the main menu, the registration sub-menu) that a
// user can press, in the order the menu made them; the screen a menu button
// loaded, and a shown push button of it by its caption.

#include "app/MenuButton.h"
#include "ui/Screens.h"

#include <QList>
#include <QPushButton>
#include <QWidget>

inline QList<MenuButton *> pressable(QWidget *menu)
{
    QList<MenuButton *> out;
    for (MenuButton *b : menu->findChildren<MenuButton *>())
        if (!b->isHidden() && b->isEnabled())
            out << b;
    return out;
}

inline QWidget *loaded(const QString &screen)
{
    const QList<QWidget *> l = loadedScreens(screen);
    return l.isEmpty() ? nullptr : l.first();
}

inline QPushButton *buttonOf(QWidget *within, const QString &caption)
{
    if (within)
        for (QPushButton *b : within->findChildren<QPushButton *>())
            if (b->text() == caption && b->isVisible())
                return b;
    return nullptr;
}
