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
QWidget *callerOf(const QVariantList &args)
{
    for (const QVariant &a : args) {
        if (QWidget *w = a.value<QWidget *>())
            return w;
        if (a.typeId() == QMetaType::QString) {
            for (QWidget *w : loadedScreens(a.toString()))
                if (w->isVisible())
                    return w;
        }
    }
    return nullptr;
}

// Who opens the shop screen: 1 the registration sub-menu, 0 the food
// detail editor.
int syotenCallerOf(const QVariantList &args)
{
    if (args.isEmpty())
        return g_SyotenCaller;
    const QVariant &first = args.first();
    if (first.typeId() == QMetaType::QString)
        return first.toString() == QLatin1String("FormKakusyu") ? 1 : 0;
    if (first.value<QWidget *>())
        return 0;
    return first.toInt() != 0 ? 1 : 0;
}

} // namespace

void registerSmallMasterScreens()
{
    registerScreen(QStringLiteral("FormSyokuhinBunrui"),
                   [](const QVariantList &) { showFixedChildScreen(new FormSyokuhinBunrui); });
    registerScreen(QStringLiteral("FormSyokuhinGun"),
                   [](const QVariantList &) { showFixedChildScreen(new FormSyokuhinGun); });
    registerScreen(QStringLiteral("FormSyoten"), [](const QVariantList &args) {
        if (syotenCallerOf(args) != 0)
            FormSyoten::showFromKakusyu();
        else
            FormSyoten::showModal(callerOf(args));
    });
    registerScreen(QStringLiteral("FormTani"),
                   [](const QVariantList &args) { FormTani::showModal(callerOf(args)); });
}
