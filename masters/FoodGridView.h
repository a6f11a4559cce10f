#pragma once
// The food list's grid: a table view over FoodGridModel with the merged
// three-row header, fixed row heights, whole-row selection (several rows with
// Ctrl and Shift), and per-cell hooks that the screen fills:
//   beforeEdit          an edit is about to start; return true to refuse it
//   keyPressEdit        a character key in the cell editor; return false to drop it
//   validateEdit        the editor is about to close with its text; the hook may
//                       rewrite the text and returns true to refuse it, which
//                       keeps the editor open with the (rewritten) text
//   afterEdit           the accepted text is stored in the cell
//   beforeRowColChange  the current cell is about to move to another row;
//                       return true to keep it
//   rowLocked           the same question asked silently (mouse drags)
//   rowColChange        the current cell has moved
//   lostFocus           the focus went from the grid to another control of the
//                       screen (the one that took it)
// Rows are model rows (the first food row is 0). While the grid is "hidden"
// (setFilling(true), during a fill) no hook runs.

#include <QPointer>
#include <QTableView>

#include <functional>
#include <optional>

class FoodGridModel;
namespace foodgrid {
class FoodGridHeader;
}

class FoodGridView : public QTableView {
    Q_OBJECT
public:
    struct Hooks {
        std::function<bool(int row, int column)> beforeEdit;
        std::function<bool(int row, int column, QChar key)> keyPressEdit;
        std::function<bool(int row, int column, QString &text)> validateEdit;
        std::function<void(int row, int column)> afterEdit;
        std::function<bool(int oldRow, int oldColumn, int newRow, int newColumn)> beforeRowColChange;
        std::function<bool()> rowLocked;
        std::function<void()> rowColChange;
        std::function<void(QWidget *now)> lostFocus;
    };
    Hooks hooks;

    explicit FoodGridView(QWidget *parent = nullptr);

    FoodGridModel *foodModel() const { return m_model; }
    foodgrid::FoodGridHeader *foodHeader() const { return m_header; }

    // The "hidden" flag of a fill: hooks do nothing while it is set.
    void setFilling(bool filling) { m_filling = filling; }
    bool isFilling() const { return m_filling; }

    // Lays the grid out afresh: column widths of the table, no food rows.
    void resetLayout();

    // -1 when no food row is current.
    int currentRow() const;
    int currentColumn() const;
    // Makes a cell current (and its row selected) without scrolling.
    void setCurrentCell(int row, int column);
    int topRow() const;
    void setTopRow(int row);
    // Rows selected, in the order they were selected.
    QList<int> selectedRowsInOrder() const;

    // Widgets inside this one count as the grid for lostFocus; set to the
    // screen so that a move to another window is not a lost focus.
    void setFocusScope(QWidget *scope) { m_scope = scope; }

    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Used by the cell editor.
    bool runValidate(int row, int column, QString &text);
    void noteAccepted(int row, int column) { m_pendingAfterEdit = QPoint(column, row); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void onFocusChanged(QWidget *old, QWidget *now);
    // The width a column's own heading (a header cell over it alone) needs.
    int headingWidth(int column) const;

    FoodGridModel *m_model = nullptr;
    foodgrid::FoodGridHeader *m_header = nullptr;
    QPointer<QWidget> m_scope;
    bool m_filling = false;
    bool m_inHook = false;
    bool m_moveRefused = false;
    std::optional<QPoint> m_pendingAfterEdit;
};
