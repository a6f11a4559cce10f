#pragma once
// 調理後食品保管時の記録簿: the record of food kept after cooking. A page per
// department, day and diet kind (grouped on the tuple of the three values),
// every dish of the day by meal and order with empty ruled cells the kitchen
// fills in by hand (cooking start and end, core temperature at three points,
// the cabinet's temperature with the times in and out, who was in charge),
// and three approval stamp boxes captioned with the names passed to MeShow.
// Reads 印刷用給食 (renumbered by the cooking-sheet builder) with the masters.

#include "report/Report.h"

#include <QStringList>

class Rep_SyokuHinHokanKiroku : public report::Layout {
public:
    // Keeps a copy of the three stamp names (missing ones are empty) and
    // shows the preview.
    static void MeShow(const QStringList &stampNames);
    void setStampNames(const QStringList &names);

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;

private:
    QStringList m_kenin{QString(), QString(), QString()};
};
