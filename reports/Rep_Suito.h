#pragma once
// 献立出納表: the ten-day nutrition ledger of 栄養出納表, A4 landscape. Each
// block (a department and diet kind) starts a page of its own and goes on
// over pages of 49 rows; each page names the department and diet kind of its
// rows and the calendar days of the period. A thin line closes the nutrient
// rows of a block, a heavy one the block.
//
// The ledger screen calls MeShow after it has checked that the table has
// rows; the preview is modal.

#include "masters/MasterLists.h"
#include "report/Report.h"

#include <QDate>

class Rep_Suito : public report::Layout {
    Q_OBJECT
public:
    // title "予定・献立出納表" or "実施・献立出納表"; allDishes 1 appends
    // "（全献立）". Returns 0 when the preview has closed.
    static qint16 MeShow(const QString &title, const QDate &startDate, const QDate &endDate,
                         qint16 allDishes);
    // What the next run prints (MeShow sets it).
    void setArguments(const QString &title, const QDate &startDate, const QDate &endDate, qint16 allDishes);

    static constexpr int kMaxLines = 49;

protected:
    void initialize() override;
    bool loadData(report::Recordset &data, DbError *err) override;
    void fetchData() override;
    void beforePrint(report::Band &band) override;
    void pageStart(report::PageCanvas &page) override;
    report::EmptyData emptyData() const override { return report::EmptyData::HeaderOnlyPage; }

private:
    void lookUpNames(int row);
    // Both rows belong to one department and diet kind.
    bool sameBlock(int row, int other) const;

    QString m_title;
    QDate m_start;
    QDate m_end;
    MasterNames m_names; // read with the rows
    QString m_bumonName;
    QString m_syokusyuName;
    int m_blockStart = 0; // first row of the block being printed
};
