#pragma once
// 献立出納表: the ten-day nutrition ledger of 栄養出納表, 49 rows a page, A4
// landscape. Each page names the department and diet kind of its first row
// and the calendar days of the period; a thin line closes the nutrient rows
// of a block, a heavy one the block and the report.
//
// The ledger screen calls MeShow after it has checked that the table has
// rows; the preview is modal.

#include "platform/Report.h"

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

    QString m_title;
    QDate m_start;
    QDate m_end;
    QString m_bumonName;
    QString m_syokusyuName;
};
