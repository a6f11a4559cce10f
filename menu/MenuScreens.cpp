#include "menu/FormKondate.h"
#include "menu/FormKondateCard.h"
#include "menu/FormKondateList.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

void registerMenuScreens()
{
    registerScreen(screens::FormKondate, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormKondate, list);
        // Without the mode only a loaded editor comes back (a screen that
        // opened from it returns to it); otherwise the main menu shows.
        if (args.has(0))
            FormKondate::Show(args.int16(0));
        else if (!raiseLoadedScreen(screens::FormKondate))
            openScreen(screens::FormMenu);
    });
    registerScreen(screens::FormSyokuBetu, [](const QVariantList &) { showFixedChildScreen(new FormSyokuBetu); });
    registerScreen(screens::FormPage, [](const QVariantList &) { showFixedChildScreen(new FormPage); });
    registerScreen(screens::FormKondateList, [](const QVariantList &) { FormKondateList::Show(); });
    registerScreen(screens::FormKondateCard, [](const QVariantList &) { FormKondateCard::Show(); });
}
