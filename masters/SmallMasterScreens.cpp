#include "masters/SmallMasterScreens.h"

#include "masters/FormSyokuhinBunrui.h"
#include "masters/FormSyokuhinGun.h"
#include "masters/FormSyoten.h"
#include "masters/FormTani.h"
#include "platform/Globals.h"
#include "platform/Screens.h"

#include <QMdiSubWindow>

namespace {

// A child window without control box, minimise or maximise buttons: the
// screens are left through their own navigation buttons.
void showFixedChild(QWidget *screen)
{
    showChildScreen(screen);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        sub->adjustSize();
        sub->show();
    }
}

QWidget *widgetArg(const QVariantList &args, int index)
{
    return index < args.size() ? args.at(index).value<QWidget *>() : nullptr;
}

} // namespace

void registerSmallMasterScreens()
{
    registerScreen(QStringLiteral("FormSyokuhinBunrui"),
                   [](const QVariantList &) { showFixedChild(new FormSyokuhinBunrui); });
    registerScreen(QStringLiteral("FormSyokuhinGun"),
                   [](const QVariantList &) { showFixedChild(new FormSyokuhinGun); });
    registerScreen(QStringLiteral("FormSyoten"), [](const QVariantList &args) {
        const int caller = args.isEmpty() ? g_SyotenCaller : args.first().toInt();
        if (caller != 0)
            FormSyoten::showFromKakusyu();
        else
            FormSyoten::showModal(widgetArg(args, 1));
    });
    registerScreen(QStringLiteral("FormTani"),
                   [](const QVariantList &args) { FormTani::showModal(widgetArg(args, 0)); });
}
