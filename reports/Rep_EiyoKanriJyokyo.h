#pragma once
// （m月分）給食管理状況報告書: the monthly status report of one department,
// a page (or more) per diet kind: the month's figures, each food group's
// nutrients per person and day grouped by food class with its usage against
// the group standard, the totals against the nutrient standards and three
// energy and protein ratios. Reads 栄養管理状況ヘッダ and 栄養管理状況 as the
// monthly builder left them; only diet kinds with a 給食費 row of the month
// print. A4 landscape; the preview is modeless.

#include "report/Report.h"

#include <array>

class Rep_EiyoKanriJyokyo : public report::Layout {
    Q_OBJECT
public:
    static qint16 MeShow(qint16 year, qint16 month, qint16 allMenus);
    void setArguments(qint16 year, qint16 month, qint16 allMenus);
    // "（４月分）給食管理状況報告書" (+ "（全献立）").
    static QString titleText(int month, qint16 allMenus);

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;

private:
    qint16 m_year = 0;
    qint16 m_month = 0;
    QString m_title;
    QVariantList m_groupKey;
    std::array<double, 16> m_totals{};
};
