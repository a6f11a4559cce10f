/*
 * Registers the food detail editor, the move dialog and the two food registers under their class
 * names. Each opener wraps its QVariantList in a ScreenArgs named after the screen and passes the
 * arguments it reads to that screen's static entry.
 */
#include "masters/SyokuhinScreens.h"

#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinListMove.h"
#include "masters/Rep_Syokuhin.h"
#include "masters/Rep_Syokuhin2.h"
#include "platform/Screens.h"


void registerSyokuhinScreens()
{
    registerScreen(screens::FormSyokuhin, [](const QVariantList &args) {
        // Only the first argument, read as a 32-bit number, is passed on. Any further arguments
        // are ignored.
        FormSyokuhin::SetParameter(ScreenArgs(screens::FormSyokuhin, args).int32(0));
    });
    registerScreen(screens::FormSyokuhinListMove, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormSyokuhinListMove, list);
        FormSyokuhinListMove::SetParameter(args.int32List(0), args.text(1));
    });
    registerScreen(screens::Rep_Syokuhin, [](const QVariantList &) {
        Rep_Syokuhin::MeShow(Rep_Syokuhin::sourceFromFoodList());
    });
    registerScreen(screens::Rep_Syokuhin2, [](const QVariantList &list) {
        const ScreenArgs args(screens::Rep_Syokuhin2, list);
        // Only the group code at index 0 must be given. The sort defaults to 0 and the two texts
        // default to empty.
        Rep_Syokuhin2::MeShow(args.int16(0), args.int16(1, 0), args.text(2, {}), args.text(3, {}));
    });
}
