#pragma once
// 献立カード一覧（食品）: the recipe cards of one card page or of all pages,
// A4 landscape. Per card a line with "★" and its name and its explanation,
// then its ingredient lines in three columns (across, then down) with "＊"
// under 総量 when the quantity is a total for all servings, then a rule.
// The ingredient captions repeat at the top of every page of a card page,
// and every card page ends its sheet. A card without ingredient lines does
// not print.

#include "report/Report.h"

class Rep_KondateCardItiranHyo : public report::Layout {
    Q_OBJECT
public:
    // Keeps the title, the page (-1 = all pages) and the order flag (0 card
    // number, else reading) and opens the preview modeless.
    static void MeShow(const QString &title, qint16 page, qint16 order);

    const QString &title() const { return m_title; }
    qint16 page() const { return m_page; }
    qint16 order() const { return m_order; }
    void setArguments(const QString &title, qint16 page, qint16 order)
    {
        m_title = title; m_page = page; m_order = order;
    }

    // Left edges of the three ingredient columns.
    static constexpr int kColumnPitch = 5102;

protected:
    void initialize() override;
    report::Query query() override;
    void fetchData() override;

private:
    QString m_title;
    qint16 m_page = -1;
    qint16 m_order = 0;
};
