#pragma once
// The planned cooking sheet for submission, in large print. The setting
// "ChoriHyo"/"AllBumon" read at report start chooses the mode:
//   0 (or missing): a sheet per department, diet kind, day and meal, each
//     dish with its own lines (the per-department query of the cooking
//     sheets);
//   otherwise: a sheet per day and meal ("総部門"), dishes of equal name of
//     all departments and diet kinds merged, their food lines of equal
//     amount per person totalled in C++ ("a/b" as a ÷ b, "若干量" as 0),
//     the meal's head count summed once per department, diet kind and meal,
//     lines made of one cooking line marked with their department's and
//     diet kind's first characters.

#include "report/Report.h"

class Rep_ChoriHyo1 : public report::Layout {
public:
    static void MeShow();
    bool allDepartments() const { return m_allBumon; }

protected:
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;

private:
    bool loadAllDepartments(report::Recordset &data, DbError *err);
    bool m_allBumon = false;
};
