/*
 * Registers both screens; each open request ignores its arguments and shows a new form as a fixed
 * child screen.
 */
#include "masters/BumonScreens.h"

#include "masters/FormBumon.h"
#include "masters/FormSyokusyu.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"


void registerBumonScreens()
{
    registerScreen(screens::FormBumon, [](const QVariantList &) { showFixedChildScreen(new FormBumon); });
    registerScreen(screens::FormSyokusyu, [](const QVariantList &) { showFixedChildScreen(new FormSyokusyu); });
}
