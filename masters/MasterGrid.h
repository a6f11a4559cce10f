#pragma once
// The in-place grid of the small master screens and the data control that
// moves through its rows.
//
// MasterGrid behaves as the bound grids of those screens: record selectors on
// the left, the new-row line at the end, a changed row written when the user
// leaves it (a refused write shows the message, titled with the screen's
// caption, and the row stays current and in edit), Delete on a row selected
// through its record selector deletes it at once, Esc drops the changes of
// the row in edit, arrow keys move between cells and Tab between controls.
// While the grid is being filled (filling()) its signals are not emitted, so
// moving the current cell by program triggers no input-method switching.

#include "masters/MasterTableModel.h"

#include <QDialog>
#include <QTableView>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

class MasterGrid : public QTableView {
    Q_OBJECT
public:
    explicit MasterGrid(MasterTableModel *model, QWidget *parent = nullptr);

    static constexpr int kSelectorWidth = 18; // the record selectors, in pixels

    MasterTableModel *masterModel() const { return m_model; }
    // Reloads the rows (in the order given) and makes the first row current.
    void reload(const QStringList &orderBy = {});
    bool filling() const { return m_filling; }

    int currentRow() const;
    // Moves to a row (its cell in the current column); the row left is
    // written first. False when the write was refused (the row stays).
    bool moveToRow(int row);
    // Writes the current row if it changed; false (with the message shown)
    // when refused. Screens call it before they close, sort or print.
    bool leaveCurrentRow();
    // Deletes the current row at once (stored rows from the table too).
    bool deleteCurrentRow();
    // A check run before a stored row is deleted: returns the message that
    // refuses the deletion, or an empty text to let it go.
    void setDeleteCheck(std::function<QString(int row)> check) { m_deleteCheck = std::move(check); }
    // Widths of the columns in twips (0 hides a column).
    void setColumnWidthsTwips(const QList<int> &twips);
    // Sets the column widths and places the grid at (x, y), wide enough for
    // the record selectors, its columns and a vertical scroll bar. The grids
    // show no header row, so a caption label (centred, in the grid's parent)
    // goes just above each visible column. Returns the grid's width.
    int placeWithCaptions(int x, int y, int height, const QList<int> &widthsTwips, const QStringList &captions);

signals:
    // The current row changed (also after a reload): cards follow it.
    void rowChanged(int row);
    // A cell became current: the input method follows its column.
    void columnEntered(int column);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    MasterTableModel *m_model;
    std::function<QString(int row)> m_deleteCheck;
    bool m_filling = false;
    bool m_reverting = false;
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

// 15 twips make one pixel at 96 dpi.
constexpr int twipsToPx(int twips) { return twips / 15; }

// The input mode a card box brings with the focus: on (hiragana, mode 276)
// for names and readings, off for codes and numbers. The switch goes through
// ImeOn/ImeOff of the box's form when the box takes the focus.
void setFocusIme(QWidget *box, QWidget *form, bool on);

// Unloads a master screen: its MDI sub-window when it is a child of the main
// window, else the window itself.
void unloadMasterScreen(QWidget *screen);

// A top-level master screen (shops, units): no control box, left only through
// its own close button, so Esc and the window manager's close do nothing.
// Shown modally (exec) over the food detail editor, or modeless.
class MasterDialog : public QDialog {
    Q_OBJECT
public:
    explicit MasterDialog(QWidget *parent = nullptr);

protected:
    // Closes the screen for good (the close button's last step).
    void finish();
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};
