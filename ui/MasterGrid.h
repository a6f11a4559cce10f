#pragma once
// The shared grid: a table edited in place (or a list picked from) the way
// every master, standards, schedule and menu screen edits its rows. One
// pattern, used by every such screen:
//
//   1. The rows: a model derived from MasterGridModel. For a plain table
//      described by columns, MasterTableModel (ui/MasterTableModel.h)
//      is the whole model:
//          auto *model = new MasterTableModel(spec, this);   // spec: MasterTable.h
//      A table with rules of its own (a parent key, a deletion that takes
//      other rows along) derives from MasterGridModel and gives load,
//      commitRow, revertRow and deleteGridRow (masters/FormSyokusyu.h).
//   2. The grid:
//          m_grid = new MasterGrid(model, this);
//          m_grid->placeWithCaptions(x, y, height, {widths in twips}, {captions});
//          m_grid->setColumnInputModes(this, {InputMode::Number, InputMode::Hiragana});
//          m_grid->reload();                                  // fills, row 0 current
//   3. Screen rules through hooks and signals: setBeforeDelete (ask or
//      refuse before a stored row goes), rowChanged (a card follows the
//      row), columnEntered. Before the screen closes, sorts or prints:
//          if (!m_grid->leaveCurrentRow()) return;            // refused row stays
//      and the screen's closeEvent (the main window's close at the program's
//      end comes only through it): leaveRowsOnClose(event, {m_grid});
//   4. A list to pick from (the card edits the row): setListMode(true) and a
//      model without the new-row line (MasterTableModel::setReadOnly).
//
// The behaviour, decided once here: record selectors on the left, the
// new-row line at the end, a changed row written when the user leaves it (a
// refused write shows the message once, titled with the model's title(),
// and the row stays current, highlighted and in edit, whether the user left
// it by a click or by a key: as a refused cell's entry, through a CellSave,
// ui/CellEditing.h, the message comes once the click or the key is over,
// what is typed meanwhile is dropped, and the cell the message names (the
// key of a row without one, or with one another row has; the cell left
// when it names none) is open again on its text, all selected, whichever
// cell was current). A click on a record selector selects the whole
// row (the row left is written first; no cell editor opens) and Delete then
// deletes it at once (setBeforeDelete may ask first); a click on a cell goes
// back to editing cells, and Delete in an open cell editor is a key of its
// text. Esc drops the changes of the row in
// edit (after a refused write one Esc does it, also from the open cell
// editor; otherwise the first Esc drops the typing of the cell, the next one
// the row), arrow keys move between cells (↓ onto the new-row line keeps the
// column; Home with no cell editor open goes to the row's first cell, the
// README's way to a new row's first cell in every such grid) and Tab between
// controls: Tab
// (Shift+Tab) in a cell editor ends the edit as Enter does, the row kept in
// edit until it is left, and goes on to the next (previous) control. A key
// typed into the current cell opens its editor with that key, however soon
// after a click on the cell (ui/CellEditing.h), and never searches
// the rows. While the
// grid is being filled (filling()) its signals are not emitted, so moving the
// current cell by program triggers no checks and no input-method switching.
// Message boxes go through WinLib's MsgCritical; the models show none.

#include "ui/FormBuilder.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <initializer_list>

class MasterTableModel;
class QLabel;
class QToolButton;

// The rows of a shared grid: the stored rows and, unless the grid is a
// pick list, the new-row line at the end. The record selectors (the vertical
// header) are the same for every such model: "▶" on the current row, "✎" on
// the current row while it holds changes not yet written (also after a
// refused write) and from the first change typed into its open cell editor,
// "*" on the new-row line, nothing on the other rows. They follow every
// dataChanged of the model. A change of a mark is told by selectorsChanged,
// not by headerDataChanged, which has every view of the model lay out all its
// rows and paint them again.
class MasterGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit MasterGridModel(QObject *parent = nullptr);

    // Title of the grid's message boxes (the screen's caption).
    virtual QString title() const = 0;
    virtual int storedRowCount() const = 0;
    virtual bool hasNewRowLine() const { return true; }
    bool isNewRowLine(int row) const { return hasNewRowLine() && row == storedRowCount(); }
    virtual bool isDirty(int row) const = 0;
    // The row is in the table (not a new row yet to be written).
    virtual bool isStored(int row) const = 0;
    // Reloads every row; false with the message of the box on an error.
    virtual bool load(const QStringList &orderBy, QString *message) = 0;
    // Writes a changed row; false with the message when refused, and
    // refusedColumn() then the column of the cell the message names (-1:
    // none of them).
    virtual bool commitRow(int row, QString *message) = 0;
    int refusedColumn() const { return m_refusedColumn; }
    // Drops the unsaved changes of a row (a new row disappears).
    virtual void revertRow(int row) = 0;
    // Deletes a row (from the table when stored); false with the message.
    virtual bool deleteGridRow(int row, QString *message) = 0;
    // The row the grid shows as current (its record selector).
    void setCurrentRow(int row);
    // The current row's open cell editor holds a change not yet in the row
    // (the grid tells it; false again once the editor closes).
    void setTypingInEditor(bool on);
    // The record selectors (vertical); a model with a header row of its own
    // gives the horizontal texts.
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;

signals:
    // The record selectors of rows first to last show another mark.
    void selectorsChanged(int first, int last);

protected:
    // commitRow's refusal names this column's cell.
    void setRefusedColumn(int column) { m_refusedColumn = column; }

private:
    int m_refusedColumn = -1;
    int m_currentRow = -1;
    bool m_typing = false;
};

class MasterGrid : public QTableView {
    Q_OBJECT
public:
    explicit MasterGrid(MasterGridModel *model, QWidget *parent = nullptr);

    static constexpr int kSelectorWidth = 18; // the record selectors, in pixels

    MasterGridModel *gridModel() const { return m_model; }
    // The model when it is a MasterTableModel (null otherwise).
    MasterTableModel *masterModel() const;
    // Reloads the rows (in the order given) and makes the first row current;
    // a load error is shown.
    void reload(const QStringList &orderBy = {});
    // The number of rows shown (with the new-row line) and a move to a cell.
    int rowCount() const { return m_model->rowCount(); }
    void setCurrentCell(int row, int column);
    bool filling() const { return m_filling; }

    int currentRow() const;
    // Moves to a row (its cell in the current column); the cell being typed
    // ends first as Enter ends it, with the kana the input method shows in
    // it, and the row left is written. False when the write was refused
    // (the row stays).
    bool moveToRow(int row);
    // Writes the current row if it changed; false (with the message shown)
    // when refused: the grid then has the focus, the cell the message names
    // (the row's current cell when it names none) open on what it holds,
    // selected. Screens call it before they close, sort or print.
    bool leaveCurrentRow();
    // Deletes the current row at once (stored rows from the table too); the
    // row that takes its place is current with no cell editor open.
    bool deleteCurrentRow();
    // Runs before a stored row is deleted: false keeps the row (the hook has
    // told the user why, or the user said no).
    void setBeforeDelete(std::function<bool(int row)> hook) { m_beforeDelete = std::move(hook); }
    // The input mode of each column, switched on form as a cell of the
    // column becomes current and as the grid takes the focus
    // (InputMode::Keep leaves it); the cell editor of
    // a Number column never takes composed text.
    void setColumnInputModes(QWidget *form, const QList<InputMode> &modes);
    // A pick list: whole rows selected, no editing, no record selectors, the
    // model's header texts shown.
    void setListMode(bool on);
    // Widths of the columns in twips (0 hides a column).
    void setColumnWidthsTwips(const QList<int> &twips);
    // Sets the column widths and places the grid at (x, y), wide enough for
    // the record selectors, its columns and a vertical scroll bar. The grids
    // show no header row, so a caption label (centred, in the grid's parent)
    // goes just above each visible column. Returns the grid's width.
    int placeWithCaptions(int x, int y, int height, const QList<int> &widthsTwips, const QStringList &captions);
    // A typed key opens the current cell's editor; in a grid edited in place
    // it never searches the rows (on a cell that cannot be edited it does
    // nothing). A pick list searches as Qt does.
    void keyboardSearch(const QString &search) override;

signals:
    // The current row changed (also after a reload): cards follow it.
    void rowChanged(int row);
    // A cell became current: the input method follows its column.
    void columnEntered(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    // While the grid is being filled, the cell made current opens no editor;
    // the editor of a number column takes no composed text.
    using QTableView::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Mouse presses, moves and releases on the cells; a cell editor's
    // request to lay out the viewport goes no further.
    bool viewportEvent(QEvent *event) override;
    // The second click of a double click on another cell than the current
    // one is a click there (its row left first); only on the current cell
    // does it open the cell.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    // Entering the grid switches the input method for the current column.
    // The focus coming or going repaints nothing by itself: see
    // followFocusLook.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // A click on a row's record selector: the row left is written (a refusal
    // keeps it, with its box), and the row clicked becomes current and wholly
    // selected, with no cell editor open.
    void selectRowBySelector(int row);
    // Drops the unsaved changes of the current row; the cell stays current
    // (a new row that disappears leaves the new-row line current).
    void revertCurrentRow();
    // Tells of a refused write of a row, which stays current and in edit
    // (its box put off while a CellSave lives).
    void refused(int row, const QString &message);
    // The cell of the row of `left` that the model's last refusal names,
    // or `left` when it names none.
    QModelIndex refusedCell(const QModelIndex &left) const;
    // After Qt's handling of a click or a key that tried to leave a row whose
    // write was refused (refusals counted before it), the highlight is on
    // the current cell again: Qt selects the cell clicked or moved to after
    // the grid has put the current cell back on the refused row.
    void highlightCurrentCellAfterRefusal(int refusalsBefore);
    // ImeOn or ImeOff on the form for the column's input mode.
    void switchInputMethod(int column);
    // What the view draws after its focus (its frame, the selection's
    // colours, the current cell's focus frame) is repainted once the
    // gesture that moved the focus is over, and only when the grid's focus
    // is not the one it was last drawn with. A row change passes the focus
    // from the editor of the cell left to the grid and on to the next cell's
    // editor: the grid is drawn without the focus before and after, and
    // only the cells, the record selectors and the editors that changed are
    // repainted, not the whole grid and the screen under it.
    void followFocusLook();

    MasterGridModel *m_model;
    std::function<bool(int row)> m_beforeDelete;
    QWidget *m_imeForm = nullptr;
    QList<InputMode> m_inputModes;
    bool m_filling = false;
    bool m_reverting = false;
    bool m_listMode = false;
    int m_quietRow = -1;   // a cell of this row made current opens no editor
    bool m_deleting = false; // a row is being deleted: no cell opens its editor
    int m_refusedRow = -1; // the row whose write was refused last, until it is left
    int m_refusals = 0;    // refused writes so far
    bool m_drawnFocused = false;    // the view was last drawn with the focus
    bool m_focusLookDue = false;    // followFocusLook is queued
};

// The data control: first, previous, next and last record, with its caption.
class DataControlBar : public QWidget {
    Q_OBJECT
public:
    DataControlBar(const QString &caption, MasterGrid *grid, QWidget *parent = nullptr);
    void moveFirst();
    void movePrevious();
    void moveNext();
    void moveLast();

private:
    MasterGrid *m_grid;
    QLabel *m_caption;
};

// Unloads a master screen: its MDI sub-window when it is a child of the main
// window, else the window itself.
void unloadMasterScreen(QWidget *screen);

// A master screen's closeEvent, however it closes (its own buttons, or the
// main window closing every screen before the program ends): the edited row
// of each grid is written first, a cell still in its editor with it; a
// refused row (its box shown) keeps the screen open.
void leaveRowsOnClose(QCloseEvent *event, std::initializer_list<MasterGrid *> grids);

// A top-level master screen (shops, units): no control box, left only through
// its own close button, so Esc and the window manager's close do nothing.
// Shown modally (exec) over the food detail editor, or modeless. Only the
// program's end (ui/Screens.h) closes it otherwise, through
// prepareClose().
class MasterDialog : public QDialog {
    Q_OBJECT
public:
    explicit MasterDialog(QWidget *parent = nullptr);

protected:
    // The close button's steps before the screen goes (the edited row
    // written, the opener enabled again); false keeps the screen open.
    virtual bool prepareClose() { return true; }
    // Closes the screen for good (the close button's last step).
    void finish();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
