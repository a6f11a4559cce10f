/*
 * Registers three screens by name with their openers. The food list raises a loaded copy or else
 * shows a new one. The calendar picker runs modally over the window active at the call, moved to
 * the point in its first argument when one is given.
 */
#include "menu/MenuIndexScreens.h"

#include "menu/FormKondateCalender.h"
#include "menu/FormMokujiItiran.h"
#include "menu/FormSyokuhinList.h"
#include "menu/KondateEditorLink.h"
#include "ui/Screens.h"

#include <QApplication>

void registerMenuIndexScreens()
{
    registerScreen(screens::FormMokujiItiran, [](const QVariantList &) { FormMokujiItiran::Show(); });
    registerScreen(screens::FormSyokuhinList, [](const QVariantList &) {
        if (!raiseLoadedScreen(screens::FormSyokuhinList))
            showFixedChildScreen(new FormSyokuhinList);
    });
    registerScreen(screens::FormKondateCalender, [](const QVariantList &args) {
        const ScreenArgs a(screens::FormKondateCalender, args);
        // Over the opener (the window active now), at the place it asks for.
        FormKondateCalender picker(KondateEditorLink::loaded(), QApplication::activeWindow());
        if (a.has(0))
            picker.move(a.point(0));
        // exec blocks until the picker closes, and the picker ends with this call.
        picker.exec();
    });
}
