#pragma once
// The food grid's header: three rows of fixed cells above the columns, where
// neighbouring cells with the same text merge into one cell, along a row and
// down a column, each centred.

#include <QHeaderView>
#include <QList>
#include <QString>

#include <array>

namespace foodgrid {

// One merged header cell: rows row0..row1 and columns col0..col1 (inclusive).
struct HeaderBlock {
    int row0 = 0;
    int row1 = 0;
    int col0 = 0;
    int col1 = 0;
    QString text;
    bool operator==(const HeaderBlock &o) const
    {
        return row0 == o.row0 && row1 == o.row1 && col0 == o.col0 && col1 == o.col1
            && text == o.text;
    }
};

// Merges header cells (texts[column][row]): a run of equal texts along a row
// makes one cell, which reaches down over the next rows as long as they hold
// the same run with the same text.
QList<HeaderBlock> mergeHeaderCells(const QList<std::array<QString, 3>> &texts);

class FoodGridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit FoodGridHeader(QWidget *parent = nullptr);

    void setHeaderTexts(const QList<std::array<QString, 3>> &texts);
    void setRowHeight(int pixels);
    int rowHeight() const { return m_rowHeight; }
    const QList<HeaderBlock> &blocks() const { return m_blocks; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<HeaderBlock> m_blocks;
    int m_rowHeight = 18;
};

} // namespace foodgrid
