#pragma once
// The cooking sheets on the cooking lines (印刷用予定・調理表) and the print
// copy of the meals (印刷用給食), both refilled before the print:
//   Rep_ChoriHyo2          the compact cooking sheet: a sheet per department,
//                          diet kind and day, meals, dishes, foods two across
//                          with the amount per person and to cook;
//   Rep_KondateZairyouHyo  the menu ingredient list: a sheet per department,
//                          diet kind and day, foods two across with one
//                          amount (per person, or the total marked "*").
// Both take the title shown on every page. Groups break on tuples of key
// values.

#include "report/Report.h"

namespace cookingsheets {

// The per-department query of the cooking sheets: every dish of 印刷用給食
// with its cooking lines (a dish without a line row gives one record with
// empty food columns unless innerJoin), in department, diet kind, day,
// meal, dish order and line order; 数量 is the line's quantity as typed.
QString perDepartmentSql(bool innerJoin = false);
// "4月上旬": the month and the ten-day period of a date.
QString monthPeriod(const QVariant &date);

} // namespace cookingsheets

class Rep_ChoriHyo2 : public report::Layout {
public:
    static void MeShow(const QString &title);
    void setTitle(const QString &title) { m_title = title; }

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;

private:
    QString m_title;
};

class Rep_KondateZairyouHyo : public report::Layout {
public:
    static void MeShow(const QString &title);
    void setTitle(const QString &title)
    {
        m_title = title;
        setSheetName(title);
    }

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;

private:
    QString m_title;
};
