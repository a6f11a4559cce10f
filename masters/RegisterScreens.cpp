/*
 * Ties each masters screen name to a launcher in the screen registry. Most launchers ignore their
 * arguments and show a fixed child screen. FormSyoten and FormTani decode their arguments with
 * ScreenArgs to find the opener and whether the screen is modal. The food entries pass their
 * arguments on to static SetParameter or MeShow entries. registerMastersScreens registers all four
 * groups.
 */
#include "masters/RegisterScreens.h"

#include "masters/FormBumon.h"
#include "masters/FormSyokuhin.h"
#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/FormSyokuhinListMove.h"
#include "masters/FormSyokusyu.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "masters/Rep_Syokuhin.h"
#include "masters/Rep_Syokuhin2.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

void registerDepartmentScreens()
{
    registerScreen(screens::FormBumon, [](const QVariantList &) { showFixedChildScreen(new FormBumon); });
    registerScreen(screens::FormSyokusyu, [](const QVariantList &) { showFixedChildScreen(new FormSyokusyu); });
}

namespace {


// The opener of a modal master screen: a widget passed as such, or a screen
// named by its class name ("FormSyokuhin"), the shown one of that name.
QWidget *openerOf(const ScreenArgs &args, int i)
{
    // A text argument names a class; the first visible loaded screen of it is the opener, and none
    // visible gives null, so the screen opens with no opener.
    if (args.isText(i)) {
        for (QWidget *w : loadedScreens(args.text(i)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    return args.widget(i, nullptr);
}

// Who opens the shop screen: 1 the registration sub-menu, 0 the food
// detail editor or any other modal opener (the list of arguments is
// documented with its name).
int syotenCallerOf(const ScreenArgs &args)
{
    // Examples: {} → 0, {"FormKakusyu"} → 1, {"FormSyokuhin"} → 0, a widget → 0, {1} → 1, {0,
    // caller} → 0.
    if (!args.has(0))
        return 0;
    if (args.isText(0))
        return args.text(0) == screens::FormKakusyu ? 1 : 0;
    if (args.isWidget(0))
        return 0;
    return args.int32(0) != 0 ? 1 : 0;
}

} // namespace

void registerSmallMasterScreens()
{
    registerScreen(screens::FormSyokuhinBunrui,
                   [](const QVariantList &) { showFixedChildScreen(new FormSyokuhinBunrui); });
    registerScreen(screens::FormSyokuhinGun,
                   [](const QVariantList &) { showFixedChildScreen(new FormSyokuhinGun); });
    registerScreen(screens::FormSyoten, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormSyoten, list);
        if (syotenCallerOf(args) != 0)
            FormSyoten::showFromKakusyu();
        else
            FormSyoten::showModal(openerOf(args, args.isWidget(0) || args.isText(0) ? 0 : 1));
    });
    registerScreen(screens::FormTani, [](const QVariantList &list) {
        FormTani::showModal(openerOf(ScreenArgs(screens::FormTani, list), 0));
    });
}

void registerFoodScreens()
{
    registerScreen(screens::FormSyokuhin, [](const QVariantList &args) {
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
        // Only the first argument is required; the second defaults to 0 and the last two to empty
        // text.
        Rep_Syokuhin2::MeShow(args.int16(0), args.int16(1, 0), args.text(2, {}), args.text(3, {}));
    });
}

void registerMastersFoodList()
{
    registerScreen(screens::FormSyokuhinList11, [](const QVariantList &args) {
        const ScreenArgs list(screens::FormSyokuhinList11, args);
        // With no argument nullopt is passed, so the list keeps the caller it already had.
        FormSyokuhinList11::showScreen(list.has(0) ? std::optional<qint16>(list.int16(0)) : std::nullopt);
    });
}

void registerMastersScreens()
{
    registerDepartmentScreens();
    registerMastersFoodList();
    registerSmallMasterScreens();
    registerFoodScreens();
}
