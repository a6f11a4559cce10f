#include "reports/ReportScreens.h"

#include "platform/Screens.h"
#include "reports/FormGetujiPrint.h"
#include "reports/FormSuitoPrint.h"

void registerReportScreens()
{
    registerScreen(screens::FormSuitoPrint, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormSuitoPrint, list);
        FormSuitoPrint::SetParameter(args.int16(0));
    });
    registerScreen(screens::FormGetujiPrint, [](const QVariantList &) { FormGetujiPrint::Show(); });
}
