/*
 * Prints a report file through the report control in a fixed order: preview window, data files,
 * file name, the caller's configure, printer paper, then action 1.
 */
#include "report/ReportFilePrint.h"

#include "base/Globals.h"
#include "db/Database.h"
#include "report/PrinterControl.h"

namespace {
// Puts the printer's paper back however the print ends.
struct PaperRestorer {
    ~PaperRestorer() { RestorePrinterPaper(); }
};
} // namespace

void setDatabaseDataFiles(report::ReportControl &report, int lastDataFile)
{
    const QString database = db::filePath();
    // A lastDataFile of 0 sets one data file; a negative one sets none.
    for (int i = 0; i <= lastDataFile; ++i)
        report.setDataFiles(i, database);
}

bool printReportFile(report::ReportControl &report, const QString &fileName, const QString &paperName,
                     int lastDataFile, const std::function<void(report::ReportControl &)> &configure)
{
    SetPreviewWindow(report);
    setDatabaseDataFiles(report, lastDataFile);
    report.ReportFileName = g_AppPath + fileName;
    if (configure)
        configure(report);
    SetPrinterPaper(paperName);
    // Declared after the paper is switched, so the paper is restored however setAction returns.
    PaperRestorer restore;
    return report.setAction(1);
}
