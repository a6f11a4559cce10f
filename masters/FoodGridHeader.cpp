/*
 * Draws the food grid's three-row header as merged cells. mergeHeaderCells turns per-column header
 * texts into blocks. setHeaderTexts stores the blocks and repaints, and setRowHeight sets the
 * height of one header row. paintEvent then places each block over the on-screen positions of its
 * sections.
 */
#include "masters/FoodGridHeader.h"

#include <QPaintEvent>
#include <QPainter>

namespace foodgrid {

QList<HeaderBlock> mergeHeaderCells(const QList<std::array<QString, 3>> &texts)
{
    QList<HeaderBlock> blocks;
    const int columns = static_cast<int>(texts.size());
    // covered marks cells already taken by a block reaching down from an earlier row; such cells
    // are skipped when a new block is started.
    std::array<QList<bool>, 3> covered;
    for (auto &row : covered)
        row = QList<bool>(columns, false);
    auto text = [&](int r, int c) { return texts.at(c)[static_cast<size_t>(r)]; };
    // The run of equal texts in row r that starts at c0.
    auto runEnd = [&](int r, int c0) {
        int c1 = c0;
        while (c1 + 1 < columns && text(r, c1 + 1) == text(r, c0))
            ++c1;
        return c1;
    };
    // Rows are scanned top to bottom and left to right, so a block always starts at its top-left
    // cell.
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (covered[r][c])
                continue;
            HeaderBlock b;
            b.row0 = b.row1 = r;
            b.col0 = c;
            b.col1 = runEnd(r, c);
            b.text = text(r, c);
            // Reach down while the next row holds exactly the same run.
            while (b.row1 + 1 < 3) {
                const int next = b.row1 + 1;
                bool same = true;
                for (int k = b.col0; k <= b.col1 && same; ++k)
                    same = !covered[next][k] && text(next, k) == b.text;
                // The next row must hold the same run and no wider one: an equal text just left or
                // right of the run means that row's run is longer, so it gets its own block.
                // Example: with columns (ｴﾈﾙｷﾞｰ, ｋｃａｌ, ｋｃａｌ) and (ｴﾈﾙｷﾞｰ, ｋＪ, ｋＪ), row 0 gives one
                // block over both columns. Row 1's texts differ, so that block stops there, and
                // each column's ｋｃａｌ or ｋＪ spans rows 1 and 2.
                if (same && b.col0 > 0 && text(next, b.col0 - 1) == b.text)
                    same = false;
                if (same && b.col1 + 1 < columns && text(next, b.col1 + 1) == b.text)
                    same = false;
                if (!same)
                    break;
                b.row1 = next;
            }
            for (int rr = b.row0; rr <= b.row1; ++rr)
                for (int k = b.col0; k <= b.col1; ++k)
                    covered[rr][k] = true;
            blocks << b;
        }
    }
    return blocks;
}

FoodGridHeader::FoodGridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setSectionsMovable(false);
}

void FoodGridHeader::setHeaderTexts(const QList<std::array<QString, 3>> &texts)
{
    m_blocks = mergeHeaderCells(texts);
    viewport()->update();
}

void FoodGridHeader::setRowHeight(int pixels)
{
    m_rowHeight = pixels;
    // updateGeometry makes the layout ask for sizeHint again, which gives three rows of the new
    // height.
    updateGeometry();
}

QSize FoodGridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.setHeight(m_rowHeight * 3);
    return s;
}

void FoodGridHeader::paintEvent(QPaintEvent *event)
{
    QPainter p(viewport());
    const QPalette pal = palette();
    p.fillRect(event->rect(), pal.button());
    p.setFont(font());
    for (const HeaderBlock &b : std::as_const(m_blocks)) {
        // Horizontal extent over the visible sections of the block.
        int left = -1;
        int right = -1;
        // Hidden and zero-width sections are skipped. Viewport positions follow horizontal
        // scrolling, so a block scrolls with its columns.
        for (int c = b.col0; c <= b.col1 && c < count(); ++c) {
            if (isSectionHidden(c) || sectionSize(c) == 0)
                continue;
            const int x = sectionViewportPosition(c);
            if (left < 0)
                left = x;
            right = x + sectionSize(c);
        }
        // A block with no visible section is not drawn.
        if (left < 0)
            continue;
        const QRect r(left, b.row0 * m_rowHeight, right - left, (b.row1 - b.row0 + 1) * m_rowHeight);
        // Blocks outside the area being repainted are skipped.
        if (!r.intersects(event->rect()))
            continue;
        p.fillRect(r, pal.button());
        // Inset look of the fixed cells: shadow on the right and bottom.
        p.setPen(pal.color(QPalette::Dark));
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        p.setPen(pal.color(QPalette::Light));
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
        p.setPen(pal.color(QPalette::ButtonText));
        // A one-pixel inset on each side keeps the text off the bevel lines, and long texts wrap
        // inside the block.
        p.drawText(r.adjusted(1, 0, -1, 0), Qt::AlignCenter | Qt::TextWordWrap, b.text);
    }
}

} // namespace foodgrid
