#pragma once
// 献立一覧表: the menu index. An outline of every meal of one state (planned
// in mode 1, served otherwise: the screen's argument): day > department > diet kind >
// meal > dishes, with in-place corrections of head counts, servings and
// dish names, the reordering of a meal's dishes by dragging, deletion of a
// branch and the jump of the menu editor to a dish. The menu editor shows it
// modally ("献立一覧"); its place and size are kept in the settings section
// "FormKondateMokuji". Every change goes through the menu store
// (menu/MenuStore.h), which tells the editor.
//
// Handlers keep the names of the controls they serve: CmdReView_Click is
// onCmdReViewClick, GridKondateMokuji_DblClick is onGridDblClick, the
// grid's before/after row move is dropDish.

#include "schedule/KondateMokujiData.h"

#include <QDialog>
#include <QHash>
#include <QModelIndex>
#include <QTreeView>

class KondateMokujiModel;
class QGroupBox;
class QPushButton;
class QRadioButton;

// The outline grid: keys typed in the tree column are swallowed, and a
// dish row can be dragged onto another row (dishDropped when it is let go).
// A row the outline holds open whose branch is not read yet (a day or a
// department, KondateMokujiModel::opensInSight) is opened, and its branch
// read, once it comes within a page of the rows in sight: as the grid
// scrolls, is laid out anew or resized, and before End goes to the last
// row. So the opening and 全表示 read the branches the user sees, and a page
// up or down, a row up or down or End lands where it would in the whole
// outline opened at once.
class MokujiTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;
    void keyboardSearch(const QString &) override {}
    // Opens the rows near sight that wait for it, keeping in place the row
    // kept (keepInPlace) where it is in sight, else the current row where it
    // is in sight, else the first row in sight: rows opened above it do not
    // push it away.
    void openNearSight();
    // The row that stays in place as rows near sight open, until the cursor
    // is moved: the first row in sight after 全表示 and 再表示, which leave
    // the rows where they were wherever the current row is.
    void keepInPlace(const QModelIndex &row);

signals:
    void dishDropped(const QModelIndex &dish, const QModelIndex &target);
    // Enter with the current cell in the tree column.
    void enterInTree(const QModelIndex &current);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // Opens the last row while it is a row that waits for sight.
    void openLastRow();

    QPersistentModelIndex m_kept;
    QPersistentModelIndex m_dragFrom;
    QPoint m_pressPos;
    bool m_dragging = false;
    bool m_openingNearSight = false;
};

class FormKondateMokuji : public QDialog {
    Q_OBJECT
public:
    // mode: 1 planned, 2 served.
    explicit FormKondateMokuji(int mode, QWidget *parent = nullptr);
    ~FormKondateMokuji() override;

    // Rebuilds the outline from the database; the nodes take the states of
    // a new outline (days open, the rest closed).
    void LoadKondateMokuji();

    // The row's name for messages: its day as "ggge年m月d日", "の" and its
    // caption (the dish name on a dish row).
    QString GetRowLabel(const QModelIndex &index) const;

    // Handlers.
    void onCmdReViewClick();   // 再表示: rebuild, keeping open and closed nodes
    void onOptDispAllClick();  // 全表示
    void onCmdDelClick();      // 削　除
    void onCmdMoveClick();     // 移動
    void onCommand2Click();    // 献立数確認
    void onOptSyokusyuCopyClick(); // 食種別複写 (hidden)
    void onCmdCancelClick();   // キャンセル (of the swap mode)
    // Swap mode (入　替, hidden): two meal rows chosen one after the other
    // trade their dishes; each slot keeps its 総数 and 区.
    void onOptSwapClick();
    // A click on the grid (or Enter in the tree column): the swap mode's
    // first and second choice.
    void onGridClick(const QModelIndex &index);
    void onGridDblClick(const QModelIndex &index);
    // The end of a cell edit: checks the text and stores it. False when the
    // text was refused or not stored.
    bool commitEdit(const QModelIndex &index, const QString &text);
    // A dish row let go on target: moves it within its meal and renumbers
    // the meal's dishes (a target outside the meal is refused silently).
    void dropDish(const QModelIndex &dish, const QModelIndex &target);

    KondateMokujiModel *model() const { return m_model; }
    MokujiTreeView *grid() const { return m_grid; }
    QPushButton *cmdMove() const { return m_cmdMove; }
    QPushButton *cmdCancel() const { return m_cmdCancel; }
    QPushButton *optSyokusyuCopy() const { return m_optSyokusyuCopy; }
    int SwapStage() const { return m_swapStage; }
    int SwapFromID() const { return m_swapFromId; }
    QRadioButton *optSwap() const { return m_optSwap; }

    void done(int result) override;

private:
    QString kondateStateOfMode() const;
    void buildScreen();
    // The outline read anew (its days), with the largest dish key of now.
    void readOutline();
    void showNewOutline();
    void onCurrentChanged(const QModelIndex &current);
    void recordState(const QModelIndex &index, int state);
    void endSwapMode(bool redisplay);
    // The states a read branch's rows take from m_branchStates.
    void applyBranchStates(const QModelIndex &parent);

    KondateMokujiModel *m_model = nullptr;
    MokujiTreeView *m_grid = nullptr;
    QPushButton *m_cmdReView = nullptr;
    QPushButton *m_optDispAll = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QPushButton *m_cmdDel = nullptr;
    QPushButton *m_cmdCancel = nullptr;
    QPushButton *m_cmdMove = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QPushButton *m_optSyokusyuCopy = nullptr;
    QWidget *m_leftPanel = nullptr;
    QWidget *m_rightPanel = nullptr;
    bool m_applying = false; // states set by the program are not the view's reports
    int m_swapStage = 0;
    int m_mode;
    int m_swapFromId = 0;
    QRadioButton *m_optSwap = nullptr;
    int m_moveKyusyokuId = 0;

    // What a redisplay keeps of a day's or a department's branch until the
    // branch is read again: the states its rows had (exact), or, for a
    // branch never read, the dish key above which its rows are new (they
    // come up open; the others keep the states of a new outline). As it is
    // made, every row is new: so come up the rows of a new day or
    // department, and every row after 全表示.
    struct BranchStates {
        bool exact = false;
        mokuji::CollapseMemory memory;
        int newAbove = -1;
    };
    QHash<QString, BranchStates> m_branchStates; // by the identity of the branch's row
    int m_lastDishId = 0; // the largest dish key when the outline was built
};

// Registers the screen "FormKondateMokuji" (modal, no arguments).
void registerKondateMokuji();
