#pragma once
// The sheets of the standards that list values by age group (A4 landscape):
// a block per department or per department and diet kind, a heading row of
// the 26 age groups, then one row per line with its name, unit, 26 values
// and an optional total. A layout fills the rows in loadRows().

#include "standards/NutrientTables.h"

#include "report/ReportControl.h"

#include <array>

namespace standards {

class AgeTableSheet : public report::ReportFileLayout {
public:
    struct Row {
        QVariant blockKey;      // a block per key (a page per key with pagePerBlock)
        QString blockCaption;   // "部門 ： 【本館】"
        QString section;        // a heading row starts at each section of a block
        QString name;
        QString unit;
        std::array<QString, kAgeGroupCount> values;
        QString total;
    };

protected:
    AgeTableSheet(const QString &title, const QString &nameHeading, const QString &unitHeading,
                  bool withTotal, bool pagePerBlock);
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
    virtual bool loadRows(QList<Row> *rows, DbError *err) = 0;

private:
    QString m_title, m_nameHeading, m_unitHeading;
    bool m_withTotal, m_pagePerBlock;
};

// "標準食料構成設定.rpt": each department's requirements per person by
// nutrient (in 印刷順) and age group, men then women.
class Rep_HyojunSettei : public AgeTableSheet {
public:
    Rep_HyojunSettei();

protected:
    bool loadRows(QList<Row> *rows, DbError *err) override;
};

// "荷重平均栄養所要量.rpt": the head counts of each department and diet kind
// by age group and sex, with their totals.
class Rep_KajuHeikin : public AgeTableSheet {
public:
    Rep_KajuHeikin();

protected:
    bool loadRows(QList<Row> *rows, DbError *err) override;
};

// "栄養基準量.rpt": the targets of each department and diet kind
// (基準栄養量): the 16 nutrients and the three percentages.
class Rep_EiyoKijun : public report::ReportFileLayout {
protected:
    void initialize() override;
    report::Query query() override;
};

// Registers the three layouts under their report file names.
void registerStandardsReportFiles();

} // namespace standards
