/*
 * Registers openers for the two card-print screen names; "Rep_Recipe" reads its first argument as
 * a 32-bit integer and passes it to Rep_Recipe::MeShow.
 */
#include "printing/CardPrintScreens.h"

#include "printing/FormSyokuhinPrint.h"
#include "printing/Rep_Recipe.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

void registerCardPrintScreens()
{
    registerScreen(screens::FormSyokuhinPrint, [](const QVariantList &) { FormSyokuhinPrint::Show(); });
    registerScreen(screens::Rep_Recipe, [](const QVariantList &list) {
        const ScreenArgs args(screens::Rep_Recipe, list);
        Rep_Recipe::MeShow(args.int32(0));
    });
}
