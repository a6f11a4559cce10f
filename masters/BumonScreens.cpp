#include "masters/BumonScreens.h"

#include "masters/FormBumon.h"
#include "masters/FormSyokusyu.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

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
    CenterForm(screen);
}
} // namespace

void registerBumonScreens()
{
    registerScreen(QStringLiteral("FormBumon"), [](const QVariantList &) { showFixedChild(new FormBumon); });
    registerScreen(QStringLiteral("FormSyokusyu"), [](const QVariantList &) { showFixedChild(new FormSyokusyu); });
}
