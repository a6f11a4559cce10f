#pragma once
// The three order sheets, opened by the order print screen after its
// builder refilled the work table:
//   Rep_SyotenHattyuHyo_Gyo      業者用（形式１）, from P_発注: A4 landscape, a
//                                sheet per department and shop, a grid of days
//                                and foods with five meal columns captioned
//                                from the meal-name list;
//   Rep_SyotenHattyuHyo_Gyousya  業者用（形式３）, from 発注: A4 portrait, a
//                                sheet per department and shop, boxed days,
//                                ★ meal headings, foods two across;
//   Rep_SyotenHattyuHyo_EiyoSi   栄養士用, from 発注: A4 portrait, a sheet per
//                                department and day, meals and shops, foods
//                                two across.
// Groups break on tuples of key values (department 1 / shop 12 and
// department 11 / shop 2 stay apart).

#include "report/Report.h"

#include <QStringList>

class Rep_SyotenHattyuHyo_Gyo : public report::Layout {
public:
    // mealNames: six slots 0..5 (slot k captions meal column k; 0 unused).
    static bool MeShow(const QStringList &mealNames);
    void setMealNames(const QStringList &mealNames) { m_mealNames = mealNames; }

protected:
    void initialize() override;
    report::Query query() override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;

private:
    QStringList m_mealNames;
    qint16 m_rowCount = 0;
    QVariantList m_groupKey;
    bool m_started = false;
};

class Rep_SyotenHattyuHyo_Gyousya : public report::Layout {
public:
    static bool MeShow();

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;
};

class Rep_SyotenHattyuHyo_EiyoSi : public report::Layout {
public:
    static bool MeShow();

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;
};
