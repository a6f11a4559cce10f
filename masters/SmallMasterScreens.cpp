#include "masters/SmallMasterScreens.h"

#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "platform/Globals.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"


namespace {


// The opener of a modal master screen: a widget passed as such, or a screen
// named by its class name ("FormSyokuhin"), the shown one of that name.
QWidget *openerOf(const ScreenArgs &args, int i)
{
    if (args.isText(i)) {
        for (QWidget *w : loadedScreens(args.text(i)))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    return args.widget(i, nullptr);
}

// Who opens the shop screen: 1 the registration sub-menu, 0 the food
// detail editor (the list of arguments is documented with its name).
int syotenCallerOf(const ScreenArgs &args)
{
    if (!args.has(0))
        return g_SyotenCaller;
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
