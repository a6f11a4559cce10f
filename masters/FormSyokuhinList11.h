#pragma once
// "食品の登録": the food master list. A tree of food classes and groups on the
// left, the foods of the chosen group in the grid on the right, the commands
// below. One instance, shown modeless; on closing it shows the screen that
// opened it (its caller) and tells FoodListNotifier.
//
// Handlers keep their old names with the usual renaming: CmdXxx_Click is
// onCmdXxxClicked, TreeView1_NodeClick is onTreeNodeClick. Grid rows in this
// class are the grid's food rows counted from 0 (the three header rows are
// the header view's).

#include "masters/FoodPrint.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class FoodGridView;
class FoodTreeView;

class FormSyokuhinList11 : public QWidget {
    Q_OBJECT
public:
    // The open screen, or null.
    static FormSyokuhinList11 *instance();
    // Shows the screen (loading it when it is not open) and brings it forward.
    // A caller given becomes the screen's; without one an open list keeps
    // its own and a new one goes back to the main menu.
    static FormSyokuhinList11 *showScreen(std::optional<qint16> caller = std::nullopt);
    // Makes the open list (when there is one) go back to caller: the menu
    // editor and the recipe-card editor name themselves so when they open a
    // food's detail editor.
    static void returnTo(qint16 caller);

    explicit FormSyokuhinList11(QWidget *parent = nullptr);
    ~FormSyokuhinList11() override;

    // Refills the grid with the foods of a group in the sort box's order:
    // 1 filled, 0 no food (or an unknown sort text), 9 a database error.
    qint16 ViewGrid(qint16 groupCode);
    // Shows the list positioned on one food (by its code 食品ID).
    bool ViewSyokuhin(qint32 foodCode);

    // Makes the tree node "G" + group current (no fill); false when absent.
    bool selectGroupNode(int groupCode);
    // The group of the tree's current node, when that is a group node.
    bool selectedGroup(int *groupCode) const;
    QString currentNodeKey() const;
    // Fills the grid with a group, selects its tree node and moves the grid's
    // current row to the food with that code (when it is listed).
    void showGroupAtFood(int groupCode, int foodCode);

    // What the two food prints take from the list: the page captions (the
    // class of the selected tree node, the group label) and the shown rows.
    void pageCaptions(QString *bunrui, QString *gun) const;
    foodprint::CompositionSource compositionSource() const;

    // The record number (column 0) and code text (column 2) of a food row.
    QString cellText(int row, int column) const;
    int foodRowCount() const;

    // Closes the screen as the close button does.
    void closeScreen();

    // The screen it shows again when it closes, as the latest opener named
    // it: 0 the main menu, 1 the menu editor, 2 the recipe-card editor.
    qint16 caller() const { return m_caller; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void onCmdCloseClicked();
    void onCmdEnter2Clicked();
    void onCmdMoveClicked();
    void onCmdPrintClicked();
    void onCmdPrint2Clicked();
    void onCmdReadClicked();
    void onCmdWriteClicked();
    void onCmdTuikaClicked();
    void onCmdDelClicked();
    void onCmdCopyClicked();
    void onCmbSortClick();

private:
    void buildControls();
    void LoadNodes();
    void SetGridHeader();
    void onTreeNodeClick(QTreeWidgetItem *item);
    void installGridHooks();
    void warn(const QString &text) const;
    bool openOther(const QString &screen, const QString &caption, const QVariantList &args = {});
    // A food just added or copied (by its record number) waits for its
    // code: its code cell becomes current and in view, and the grid takes
    // the focus, so the keys typed next go into that cell.
    void focusNewFood(const QString &recordNo, bool scrollToTop);
    // ViewGrid after foods left the group (moved or deleted).
    void refillAfterRemoval(qint16 groupCode);
    // The grid's current row is a food without its code (食品ID): the row
    // cannot be left, nor the group, nor the screen, until it is typed.
    bool foodWaitsForCode() const;
    // Refuses (with the box) a change of group asked from outside while a
    // food waits for its code; the grid takes the focus.
    bool refuseGroupChange();

    // The controls are the screen's own; other screens go through the methods
    // above, tests find them by object name (the names below).
    FoodTreeView *TreeView1 = nullptr;
    QLabel *LabelSyokuhinGun = nullptr;
    FoodGridView *VSFlexGrid1 = nullptr;
    QComboBox *cmbSort = nullptr;
    QLabel *lblViewCount = nullptr;
    QLineEdit *txtSelect = nullptr;
    QPushButton *CmdSearch = nullptr;
    QTreeWidgetItem *m_nodeJustChanged = nullptr;
    bool m_skipNextClick = false;
    bool m_settingNode = false;
    bool m_unloaded = false;
    qint16 m_caller = 0;

    // The cell text before the last edit started.
    QString EditBeforeText;
};
