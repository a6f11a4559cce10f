/*
 * Registers the four standards screens by name, each opened as a centred child screen, and the
 * report layouts, among them Rep_SyokuryoKosei under 食品群別食料構成.rpt.
 */
#include "standards/StandardsScreens.h"

#include "standards/AgeTableSheet.h"
#include "standards/FormHyojunSettei.h"
#include "standards/FormHyojunSyokuryo.h"
#include "standards/FormKajuHeikin.h"
#include "standards/FormSyokuryoKosei.h"
#include "standards/Rep_SyokuryoKosei.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

namespace {
template <class T> void showScreen()
{
    // Each call builds a new screen object and centres the window showChildScreen returns.
    QWidget *w = showChildScreen(new T);
    CenterForm(w);
}
} // namespace

void registerStandardsScreens()
{
    // The parameters passed to a screen are not used by any of these four.
    registerScreen(screens::FormHyojunSettei, [](const QVariantList &) { showScreen<standards::FormHyojunSettei>(); });
    registerScreen(screens::FormKajuHeikin, [](const QVariantList &) { showScreen<standards::FormKajuHeikin>(); });
    registerScreen(screens::FormHyojunSyokuryo, [](const QVariantList &) { showScreen<standards::FormHyojunSyokuryo>(); });
    registerScreen(screens::FormSyokuryoKosei, [](const QVariantList &) { showScreen<standards::FormSyokuryoKosei>(); });
    standards::registerStandardsReportFiles();
    report::registerReportFile<standards::Rep_SyokuryoKosei>(QStringLiteral("食品群別食料構成.rpt"));
}
