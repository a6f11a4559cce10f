#pragma once
// 検収記録簿, the goods-receiving record: the order lines left in 発注 after
// the foods of groups without receiving checks were removed (DeleteHiKensyu),
// a sheet per department and day with a ruled row per food and empty cells
// for the delivery time and the checks made on receipt. A page holds 27 rows;
// the 27th of a page gets the closing rule, a shorter day ends with the
// footer's rule. The page group keys on the pair (department, day).

#include "report/Report.h"

#include <QVariantList>

class Rep_KensyuKirokuBo : public report::Layout {
public:
    static bool MeShow();
    // Rows of a page below the page header (27 on A4 portrait).
    int rowsPerPage() const;

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;

private:
    int m_rowOfDay = 0;
    bool m_closing = false;
    QVariantList m_dayKey;
    bool m_started = false;
};
