#pragma once
// The menu detail list, served as the report file "献立明細表.rpt": one line
// per row of 印刷献立明細 (dish, food, quantity as typed with the food's use
// unit, intake per head and the 15 nutrients per head as the builder
// formatted them), under a heading per meal that names its day, department,
// diet kind and meal (meals by day, department, diet kind and 食ID, dishes
// by number: the order in which the builder writes the rows, which the
// sheet reads as written). The title comes from the formula
// "Title" ("予定・献立明細表" / "実施・献立明細表"); print date and page number
// at the top right. The paper is the program printer's, which the main menu
// switches to "A4横" around the print.

#include "report/ReportControl.h"

class Rep_KondateMeisai : public report::ReportFileLayout {
public:
    static QString fileName() { return QStringLiteral("献立明細表.rpt"); }

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
};
