#pragma once
// Printing a report file (".rpt") through the report control, in the six
// steps every print button of a report file runs:
//   1. SetPreviewWindow: the preview opens maximised, "Menudexプレビュー";
//   2. data files 0 .. lastDataFile = the open database file (db::filePath());
//   3. the report file name = g_AppPath + the file name;
//   4. SetPrinterPaper(paper): the program's own printer settings only;
//   5. Action = 1: the file's layout runs into its preview;
//   6. RestorePrinterPaper(), also when step 5 failed.
// A report file with no layout, a database error at report start or empty
// data is told in a message box by the report control and the engine; the
// result is then false.
//
//   report::ReportControl Report;   // a member of the screen
//   printReportFile(Report, QStringLiteral("栄養基準量.rpt"), QStringLiteral("A4横"));
//
// A caller that sets a selection formula or formulas does so in configure,
// which runs after step 3 and before the paper is switched.

#include "report/ReportControl.h"

#include <QString>

#include <functional>

// Step 2 alone: data files 0 .. lastDataFile name the open database file
// (the screens that set up a report by hand call it).
void setDatabaseDataFiles(report::ReportControl &report, int lastDataFile);

bool printReportFile(report::ReportControl &report, const QString &fileName, const QString &paperName,
                     int lastDataFile = 0,
                     const std::function<void(report::ReportControl &)> &configure = {});
