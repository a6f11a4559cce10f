#pragma once
// 食品の登録 (composition): the rows the food list shows, one ruled line per
// food with its composition values, at most 44 lines a page (the first page
// 43), A3 landscape. The sheet reads no table: it prints the list's cell
// texts exactly as the list shows them.
//
// The food list's button "成分印刷" opens it through openScreen("Rep_Syokuhin"),
// whose opener takes the source the open list builds
// (FormSyokuhinList11::compositionSource()); the sheet reads no widget.
// MeShow(source) prints given rows and waits until the preview is closed.

#include "masters/FoodPrint.h"
#include "report/Report.h"

class Rep_Syokuhin : public report::Layout {
    Q_OBJECT
public:
    // Shows the preview of the rows modally; returns when it is closed.
    static void MeShow(const foodprint::CompositionSource &source);
    // The source the open food list builds (empty when it is not open).
    static foodprint::CompositionSource sourceFromFoodList();

    void setSource(const foodprint::CompositionSource &source) { m_source = source; }

    static constexpr int kRowsPerPage = 44;

protected:
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;
    void pageStart(report::PageCanvas &page) override;
    report::EmptyData emptyData() const override { return report::EmptyData::HeaderOnlyPage; }

private:
    foodprint::CompositionSource m_source;
    foodprint::LineCounter m_counter{kRowsPerPage};
};
