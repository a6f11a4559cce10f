/*
 * Drives the ingredient grid on top of IngredientLineModel. The constructor lays out the columns
 * and the editing setup. Each user action (a finished cell edit, Enter, a row drag, a food placed
 * or deleted) goes to the model or straight to the IngredientLineSet, and whatever notices come
 * back are shown in boxes. The set's linesChanged and cleared signals first reset the model and
 * then move the cursor, so the cursor is placed after every reload. CellDelegate gives each edit a
 * filtered line edit and sends its end to cellEdited, which writes through the model's setData and
 * then steps down a row.
 */
#include "menu/IngredientGrid.h"

#include "base/Quantity.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"
#include "ui/InputGate.h"
#include "ui/NoticeBox.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QValidator>

namespace {
// The typing characters of a quantity only (the rule covers 項 too);
// full-width forms are narrowed as they come in.
class CellKeyFilter : public QValidator {
public:
    using QValidator::QValidator;
    // The text is narrowed in place first, so a full-width digit that is typed or pasted is both
    // checked and kept in its narrow form. Invalid makes the line edit reject the change.
    State validate(QString &input, int &) const override
    {
        input = quantity::narrow(input);
        return quantity::isTypingText(input) ? Acceptable : Invalid;
    }
};

class CellDelegate : public celledit::EditDelegate {
public:
    explicit CellDelegate(IngredientGrid *grid) : celledit::EditDelegate(grid), m_grid(grid) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *e = new QLineEdit(parent);
        // The filter is parented to the editor and goes with it. Every cell editor gets one, since
        // only 項 and 数量 are editable.
        e->setValidator(new CellKeyFilter(e));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return e;
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        // The grid stores the entry and shows what was stored; a refusal's
        // box comes once the edit has ended.
        const QString text = static_cast<QLineEdit *>(editor)->text();
        celledit::CellSave save(m_grid, index, text);
        // cellEdited returns false for an entry that was refused or failed to store, and the save
        // is then marked refused.
        save.setRefused(!m_grid->cellEdited(index.row(), index.column(), text));
    }

private:
    IngredientGrid *m_grid;
};

} // namespace

IngredientGrid::IngredientGrid(IngredientLineSet *lines, QWidget *parent)
    : QTableView(parent), m_model(new IngredientLineModel(lines, this))
{
    setObjectName(QStringLiteral("GridSyokuhinMeisai"));
    setModel(m_model);
    // One width per model column, in column order, passed through form::px. The hidden columns
    // keep theirs.
    const int widths[IngredientLineModel::kColumnCount] = {180, 660, 330, 390, 630, 2970, 465, 765, 495};
    for (int c = 0; c < IngredientLineModel::kColumnCount; ++c)
        setColumnWidth(c, form::px(widths[c]));
    // 献立ID, 行 and 食品ID stay in the model for the line set but are never shown.
    for (int c : {ColKondateId, ColGyo, ColSyokuhinId})
        setColumnHidden(c, true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(22);
    setSelectionMode(QAbstractItemView::SingleSelection);
    celledit::setEditTriggers(this, QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                        | QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setItemDelegate(new CellDelegate(this));
    // 項 and 数量, the only cells the cursor stands on, are numbers.
    refuseComposedText(this, [](const QModelIndex &) { return true; });
    // Notices the model raises during setData (a refused 項 or 数量, a failed write) are shown here.
    connect(m_model, &IngredientLineModel::noticesRaised, this, [](const Notices &notices) { showNotices(notices); });
    // A read leaves no row current; a clear leaves the input row's 数量.
    connect(lines, &IngredientLineSet::linesChanged, this, [this] { setCurrentCell(-1, -1); });
    // The model connected to these same signals when it was built, so its reset runs first and
    // these cursor moves come after it.
    connect(lines, &IngredientLineSet::cleared, this, [this] { setCurrentCell(0, ColSuryo); });
    // Starts with no lines. Through cleared, the cursor lands on row 0, the input row, at 数量.
    ClearKondateUtiwake();
}

void IngredientGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model->index(row, column));
}

void IngredientGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // The cursor only ever stands on 項 or 数量.
    if (current.isValid() && current.column() != ColKou && current.column() != ColSuryo)
        setCurrentCell(current.row(), ColSuryo);
}

void IngredientGrid::LoadKondateUtiwake()
{
    showNotices(lineSet()->load());
}

void IngredientGrid::ClearKondateUtiwake()
{
    lineSet()->clear();
}

void IngredientGrid::placeFood(int syokuhinId)
{
    // currentRow is -1 when no cell is current; the set then refuses and nothing is written.
    const int r = currentRow();
    Notices notices;
    const bool placed = lineSet()->placeFood(r, syokuhinId, &notices);
    showNotices(notices);
    if (!placed)
        return;
    // The set's reload emitted linesChanged, which cleared the cursor; this puts it back on the
    // same row. After placing on the input row, that row now holds the new line.
    setCurrentCell(r, ColSuryo);
    setFocus();
}

bool IngredientGrid::cellEdited(int row, int column, const QString &text)
{
    if (!rowHasFood(row) || (column != ColKou && column != ColSuryo))
        return false;
    if (!m_model->setData(m_model->index(row, column), text))
        return false;
    // On to the line below once the edit has ended, before the next key.
    if (row < rowCount() - 1)
        inputgate::beforeNextInput(this, [this, row, column] { setCurrentCell(row + 1, column); });
    return true;
}

void IngredientGrid::deleteCurrentLine()
{
    const int r = currentRow();
    if (r >= 0) {
        // The input row has nothing to delete, and this path returns without giving the grid
        // focus.
        if (!rowHasFood(r))
            return;
        if (MsgYesNo(QStringLiteral("「") + lines()[r].name + QStringLiteral("」を削除します。よろしいですか？"),
                     QStringLiteral("食品の削除"))
            == vbYes) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            Notices notices;
            lineSet()->deleteLine(r, &notices);
            QApplication::restoreOverrideCursor();
            showNotices(notices);
        }
    }
    setFocus();
}

void IngredientGrid::moveLine(int from, int to)
{
    Notices notices;
    const bool moved = lineSet()->moveLine(from, to, &notices);
    showNotices(notices);
    if (moved)
        setCurrentCell(qBound(0, to, int(lines().size()) - 1), ColSuryo);
}

void IngredientGrid::keyPressEvent(QKeyEvent *event)
{
    // Outside an edit, Enter only moves down. It is consumed even when no move is made.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && state() != EditingState) {
        const int r = currentRow();
        // The row below may be the input row. From the input row itself, nothing moves.
        if (rowHasFood(r) && rowCount() - 1 > r)
            setCurrentCell(r + 1, currentColumn() < 0 ? int(ColSuryo) : currentColumn());
        return;
    }
    QTableView::keyPressEvent(event);
}

void IngredientGrid::mousePressEvent(QMouseEvent *event)
{
    // rowAt is -1 outside the rows, and rowHasFood also rejects the input row, so only a line can
    // be dragged.
    const int r = rowAt(event->position().toPoint().y());
    if (event->button() == Qt::LeftButton && rowHasFood(r)) {
        m_dragRow = r;
        m_model->setDraggedRow(r);
    }
    QTableView::mousePressEvent(event);
}

void IngredientGrid::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (m_dragRow < 0)
        return;
    const int from = m_dragRow;
    m_dragRow = -1;
    m_model->setDraggedRow(-1);
    const int y = event->position().toPoint().y();
    int to = rowAt(y);
    // A drop outside the rows counts as the first line when above the top and the last line when
    // below. For example, with 4 lines a drop under the grid gives to = 3.
    if (to < 0)
        to = y < 0 ? 0 : int(lines().size()) - 1;
    // A release on the row it started from is only a click and moves nothing.
    if (to != from)
        moveLine(from, to);
}
