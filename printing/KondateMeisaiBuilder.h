#pragma once
// The menu-detail builder: refills the work table 印刷献立明細 with one row
// per ingredient line (and per dish without lines) of the planned (mode 1)
// or served (other modes) menus: the day in full-width characters, the
// quantity as typed, the intake per head and the 15 nutrients per head,
// formatted as the list of menuDetailNutrients() says. The rows go in in
// the order the sheet prints them, meal by meal (day, department, diet kind,
// meal of the day), then dish and line: the report file "献立明細表.rpt"
// (Rep_KondateMeisai) prints the table in the order of its rows. The
// warning after the build names its lines in that order too.
//
// One transaction: a database error rolls back and gives a critical
// message. No menu of the state: the not-found message and an empty table.
// Lines whose amount cannot be computed count 0 and are named in one warning
// after the build. No widgets: progress goes to the callback, the messages
// come back for the screen (MakeInsatuKondateMeisai,
// printing/SheetProcedures.h, shows them).

#include "printing/BuilderSupport.h"

printing::BuildOutcome buildKondateMeisai(qint16 mode, const printing::ProgressCallback &progress = {});
