#pragma once
// The list of order shops ("発　注　先　商　店　一　覧　表"): every shop in
// 商店ID order, two lines each (the reading above the name), with its bank
// transfer data. A4 landscape, print width 15366 twips; the preview's
// caption is "発注商店一覧表印刷".

#include "report/Report.h"

class Rep_HattyuShopList : public report::Layout {
public:
    // Shows the preview (modeless, or waiting for it with modal).
    static bool MeShow(bool modal = false);

    static QString sql();

protected:
    void initialize() override;
    report::Query query() override;
};
