#pragma once
// The list of food groups ("食　品　群　の　設　定"): the groups class by class
// (the class name once per run of equal 分類ID), within a class by 群コード,
// with their print order and the names of both standard order shops.
// A4 portrait, print width 10667 twips; page number and print date in the
// page header.

#include "report/Report.h"

class Rep_SyokuHinGun : public report::Layout {
public:
    // Shows the preview (modeless, or waiting for it with modal). The number
    // is kept as the caller passes it; the layout does not use it.
    static bool MeShow(qint16 arg = 0, bool modal = false);

    static QString sql();

protected:
    void initialize() override;
    report::Query query() override;

private:
    qint16 m_arg = 0;
};
