#pragma once
// 業者用（形式２）, served as the report file "商店別発注表（業）.rpt" from
// P_発注 as MakePHattyu2 left it: A4 portrait (the caller switches the
// printer's paper), a sheet per department and shop, or per shop alone when
// the caller cleared the outer group (OuterGroupCleared); days and foods
// down, the five meal amounts with the order unit beside each amount. The
// meal columns are captioned by the formulas Syokubetu1 .. Syokubetu5
// (meal n names the column 食別n発注量).

#include "report/ReportControl.h"

#include <QVariantList>

class Rep_SyotenHattyuHyo_Gyo2 : public report::ReportFileLayout {
public:
    static QString fileName() { return QStringLiteral("商店別発注表（業）.rpt"); }
    bool groupsByDepartment() const { return !request().outerGroupCleared; }

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
};
