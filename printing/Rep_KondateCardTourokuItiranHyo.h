#pragma once
// 献立カード登録一覧表: the names of the recipe cards of one card page or of
// all pages, A4 portrait, in two columns (down the left, then down the
// right); every card page ends its sheet under its page name.

#include "report/Report.h"

class Rep_KondateCardTourokuItiranHyo : public report::Layout {
    Q_OBJECT
public:
    // Keeps the page (-1 = all pages) and the order flag (0 card number, else
    // reading) and opens the preview modeless.
    static void MeShow(qint16 page, qint16 order);

    qint16 page() const { return m_page; }
    qint16 order() const { return m_order; }
    void setArguments(qint16 page, qint16 order) { m_page = page; m_order = order; }

    // Left edge of the second name column.
    static constexpr int kColumnPitch = 5244;

protected:
    void initialize() override;
    report::Query query() override;

private:
    qint16 m_page = -1;
    qint16 m_order = 0;
};
