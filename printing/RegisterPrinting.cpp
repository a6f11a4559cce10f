#include "printing/RegisterPrinting.h"

#include "platform/ReportControl.h"
#include "platform/ScreenArgs.h"
#include "platform/ScreenNames.h"
#include "platform/Screens.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/Rep_KondateMeisai.h"

void registerPrintingScreens()
{
    registerProcedure(procs::MakeChoriHyo, [](const QVariantList &args) {
        qint16 mode = ScreenArgs(procs::MakeChoriHyo, args).int16(0);
        return QVariant(MakeChoriHyo(mode));
    });
    registerProcedure(procs::MakeInsatuKondateMeisai, [](const QVariantList &args) {
        qint16 mode = ScreenArgs(procs::MakeInsatuKondateMeisai, args).int16(0);
        return QVariant(MakeInsatuKondateMeisai(mode));
    });
    report::registerReportFile<Rep_KondateMeisai>(Rep_KondateMeisai::fileName());
}
