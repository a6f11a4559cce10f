/*
 * Wires the daily prints into the screen registry. Each procedure or screen name gets a lambda
 * that reads its arguments through ScreenArgs and calls the print's entry point. The two report
 * layouts are registered with the report control under their own file names. Nothing prints here;
 * each lambda runs only when its name is invoked.
 */
#include "printing/RegisterPrinting.h"

#include "printing/FormChoriHyo.h"
#include "printing/FormChorihyoTeisyutu.h"
#include "printing/FormHachuPrint.h"
#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_ChoriHyo1.h"
#include "printing/Rep_KondateMeisai.h"
#include "printing/Rep_SyotenHattyuHyo_Gyo2.h"
#include "printing/SheetProcedures.h"
#include "report/ReportControl.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

void registerPrintingScreens()
{
    registerProcedure(procs::MakeChoriHyo, [](const QVariantList &args) {
        // The first argument is the mode, and the procedure's result goes back wrapped in a
        // QVariant.
        qint16 mode = ScreenArgs(procs::MakeChoriHyo, args).int16(0);
        return QVariant(MakeChoriHyo(mode));
    });
    registerProcedure(procs::MakeInsatuKondateMeisai, [](const QVariantList &args) {
        qint16 mode = ScreenArgs(procs::MakeInsatuKondateMeisai, args).int16(0);
        return QVariant(MakeInsatuKondateMeisai(mode));
    });
    report::registerReportFile<Rep_KondateMeisai>(Rep_KondateMeisai::fileName());
    report::registerReportFile<Rep_SyotenHattyuHyo_Gyo2>(Rep_SyotenHattyuHyo_Gyo2::fileName());
    registerScreen(screens::FormHachuPrint, [](const QVariantList &list) {
        // The first argument is read as a qint16 and passed on as the screen's mode.
        FormHachuPrint::Show(ScreenArgs(screens::FormHachuPrint, list).int16(0));
    });
    registerScreen(screens::Rep_KondateZairyouHyo, [](const QVariantList &args) {
        // The first argument is the title shown on every page of the ingredient list.
        Rep_KondateZairyouHyo::MeShow(ScreenArgs(screens::Rep_KondateZairyouHyo, args).text(0));
    });
    // 調理表１ takes no argument; it reads the department setting itself when it loads its data.
    registerScreen(screens::Rep_ChoriHyo1, [](const QVariantList &) { Rep_ChoriHyo1::MeShow(); });
    registerScreen(screens::Rep_ChoriHyo2, [](const QVariantList &args) {
        Rep_ChoriHyo2::MeShow(ScreenArgs(screens::Rep_ChoriHyo2, args).text(0));
    });
    registerProcedure(procs::FormChorihyoTeisyutu_AllBumonShow,
                      [](const QVariantList &) { return QVariant(FormChorihyoTeisyutu::AllBumonShow()); });
    registerScreen(screens::FormChoriHyo, [](const QVariantList &list) {
        FormChoriHyo::Show(ScreenArgs(screens::FormChoriHyo, list).int16(0));
    });
}
