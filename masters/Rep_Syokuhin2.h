#pragma once
// 食品の登録 (register data of a group): for each food of one group its code,
// name, reading, units with factors, two shops and three flags, one ruled
// line per food, at most 33 lines a page (the first page 32), A4 landscape.
//
// The food list's button "詳細印刷" opens it through
// openScreen("Rep_Syokuhin2", {群コード, sort, 分類, 群}) (sort: the list index
// of the list's sort box, 0 by reading, else by code; 分類 and 群 the page
// captions the list gives, FormSyokuhinList11::pageCaptions). MeShow waits
// until the preview is closed and returns 0.

#include "masters/FoodPrint.h"
#include "report/Report.h"

class Rep_Syokuhin2 : public report::Layout {
    Q_OBJECT
public:
    static qint16 MeShow(qint16 groupCode, qint16 sort, const QString &bunrui = {}, const QString &gun = {});
    // Sets what the next run prints (MeShow does this itself).
    void setArguments(qint16 groupCode, qint16 sort, const QString &bunrui, const QString &gun);

    static constexpr int kRowsPerPage = 33;

protected:
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
    bool reportStart() override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;
    void pageStart(report::PageCanvas &page) override;
    report::EmptyData emptyData() const override { return report::EmptyData::HeaderOnlyPage; }

private:
    qint16 m_groupCode = 0;
    qint16 m_sort = 0;
    QString m_bunrui;
    QString m_gun;
    foodprint::LineCounter m_counter{kRowsPerPage};
};
