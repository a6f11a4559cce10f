#pragma once
// "食品群別食料構成.rpt": the food-group composition of every department and
// diet kind (A4 portrait), a page per pair: the groups by class group with
// their planned grams and what these supply, the pair's totals and its
// 基準量 row.

#include "report/ReportControl.h"

namespace standards {

class Rep_SyokuryoKosei : public report::ReportFileLayout {
protected:
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
};

} // namespace standards
