#include "reports/ReportScreens.h"

#include "reports/FormGetujiPrint.h"
#include "reports/FormSuitoPrint.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"
#include "ui/Screens.h"

void registerReportScreens()
{
    registerScreen(screens::FormSuitoPrint, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormSuitoPrint, list);
        FormSuitoPrint::SetParameter(args.int16(0));
    });
    registerScreen(screens::FormGetujiPrint, [](const QVariantList &) { FormGetujiPrint::Show(); });
    registerScreen(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10, [](const QVariantList &list) {
        const ScreenArgs args(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10, list);
        Rep_SyudanKyusyokuHoukokuSyo_H15_10::MeShow(args.text(0), args.int16(1), args.int16(2), args.int16(3, 0));
    });
}
