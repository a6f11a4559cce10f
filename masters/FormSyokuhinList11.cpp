/*
 * The food registration screen shows a tree of food classes and groups on the left and a grid of
 * the chosen group's foods on the right, which is edited in place; buttons add, copy, delete,
 * move, import, export and print foods. One form at a time is kept in g_instance: showScreen
 * raises it or builds it, and m_caller holds where closing returns to. A group node (key starting
 * with 'G') is shown by ViewGrid, which reloads its rows from the database in the order picked in
 * cmbSort. While the current row has no food code, the row, the grid, the tree and the window all
 * refuse to be left. foodListChanged is emitted once, by closeEvent or else by the destructor.
 */
#include "masters/FormSyokuhinList11.h"

#include "masters/FoodClassIcons.h"
#include "masters/FoodCommands.h"
#include "masters/FoodEditing.h"
#include "masters/FoodGridColumns.h"
#include "masters/FoodGridModel.h"
#include "masters/FoodGridView.h"
#include "masters/FoodListFill.h"
#include "masters/FoodListNotifier.h"
#include "masters/FoodTree.h"
#include "masters/FoodTreeView.h"
#include "masters/FormSyokuhin.h"

#include "db/Database.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>

namespace {

const QString kCaption = QStringLiteral("食品の登録");
// The QPointer clears itself when the form is destroyed, so instance() then returns null and
// showScreen builds a new form.
QPointer<FormSyokuhinList11> g_instance;

// The caption plates of the layout: centred yellow text on a dark colour.
QLabel *captionLabel(QWidget *parent, const QString &text, quint32 background, const form::Twips &at)
{
    QLabel *l = FormBuilder(parent).label(text, at, Qt::AlignCenter);
    SetBackColor(l, colorFromBgr(background));
    SetForeColor(l, colorFromBgr(0x00FFFF));
    return l;
}

// Accepts only trimmed, non-empty text that parses as a double with no fraction: " 1203 " gives
// 1203, while "12.5" and "" give false. The value is written only on success and only when a
// pointer is given, so callers pass nullptr just to test the text.
bool isWholeNumber(const QString &text, qlonglong *value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || d != std::floor(d))
        return false;
    if (value)
        *value = static_cast<qlonglong>(d);
    return true;
}

} // namespace

FormSyokuhinList11 *FormSyokuhinList11::instance()
{
    return g_instance;
}

// Changes the return target of an existing form only; with no form it does nothing, which is why
// showScreen sets m_caller itself on a new form.
void FormSyokuhinList11::returnTo(qint16 caller)
{
    if (g_instance)
        g_instance->m_caller = caller;
}

// An existing form is brought forward, through its MDI sub-window when it has one, and its caller
// is replaced only when one is given. A new form takes caller 0 when none is given, and closeEvent
// maps 0 to the main menu.
FormSyokuhinList11 *FormSyokuhinList11::showScreen(std::optional<qint16> caller)
{
    if (caller)
        returnTo(*caller);
    if (g_instance) {
        QWidget *w = g_instance->parentWidget();
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w)) {
            sub->show();
            if (sub->mdiArea())
                sub->mdiArea()->setActiveSubWindow(sub);
        } else {
            g_instance->show();
        }
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    // showChildScreen gives the form its container; the branches below handle both an MDI
    // sub-window and a top-level window.
    auto *form = new FormSyokuhinList11;
    form->m_caller = caller.value_or(0);
    showChildScreen(form);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        // A fixed dialog frame without minimise and maximise, centred in the
        // main window.
        sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->adjustSize();
        if (QMdiArea *area = sub->mdiArea()) {
            const QSize a = area->viewport()->size();
            // Example: a 1000x700 viewport and a 600x400 sub-window give x = 200 and y = (700 -
            // 400 - 100) / 2 = 100. The max(0, ...) keeps the frame from going past the top-left
            // corner when the area is too small.
            sub->move(std::max(0, (a.width() - sub->width()) / 2),
                      std::max(0, (a.height() - sub->height() - 100) / 2));
        }
        sub->show();
    } else if (!mainMdiArea()) {
        // A top-level window: centre it as the screens do.
        if (QScreen *s = QGuiApplication::primaryScreen()) {
            const QRect a = s->availableGeometry();
            form->move(a.left() + (a.width() - form->width()) / 2,
                       a.top() + std::max(0, (a.height() - form->height() - 100) / 2));
        }
    }
    return form;
}

FormSyokuhinList11::FormSyokuhinList11(QWidget *parent) : QWidget(parent)
{
    // Set first, so instance() already finds this form while it is being built.
    g_instance = this;
    setWindowTitle(kCaption);
    setObjectName(screens::FormSyokuhinList11);
    setFixedSize(form::px(14730), form::px(9330));
    {
        QFont f(QStringLiteral("BIZ UDPGothic"));
        f.setPointSizeF(9.75);
        setFont(f);
    }
    setWindowFlags(windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // The Form_Load steps below use the controls that this call creates, so it has to come first.
    buildControls();

    // Form_Load
    LabelSyokuhinGun->clear();
    lblViewCount->clear();
    txtSelect->clear();
    // Index 0, reading order, is the default. ViewGrid turns the shown text back into an order
    // with sortOrderOf, so these texts must be exactly the ones foodlist::sortText gives.
    cmbSort->addItem(foodlist::sortText(foodlist::SortOrder::ByReading));
    cmbSort->addItem(foodlist::sortText(foodlist::SortOrder::ByCode));
    cmbSort->setCurrentIndex(0);
    // The tree is loaded with no current node, so the grid stays empty until a group is clicked.
    LoadNodes();
    SetGridHeader();
    installGridHooks();
    TreeView1->setFocus();
}

FormSyokuhinList11::~FormSyokuhinList11()
{
    // closeEvent sets m_unloaded when it emits, so other screens hear of the change once, even
    // when the form is destroyed without a close event.
    if (!m_unloaded) {
        m_unloaded = true;
        emit FoodListNotifier::instance()->foodListChanged();
    }
}

void FormSyokuhinList11::buildControls()
{
    auto *picture = new QWidget(this);
    picture->setGeometry(form::rect({0, 0, 3480, 540}));
    auto *label1 = captionLabel(picture, QStringLiteral("表示食品群"), 0x800000, {105, 105, 1170, 330});
    Q_UNUSED(label1);
    // Holds the name of the group shown in the grid; onTreeNodeClick and showGroupAtFood set it,
    // and ViewGrid puts it into its empty-group message.
    LabelSyokuhinGun = new QLabel(picture);
    LabelSyokuhinGun->setGeometry(form::rect({1260, 105, 2115, 330}));
    // The caption's box ends a pixel into the name's: the name starts clear
    // of it, its first character whole.
    LabelSyokuhinGun->setIndent(form::px(60));
    LabelSyokuhinGun->setObjectName(QStringLiteral("LabelSyokuhinGun"));

    captionLabel(this, QStringLiteral("並び替え"), 0x404000, {3780, 210, 1065, 330});
    cmbSort = new QComboBox(this);
    cmbSort->setGeometry(form::rect({4830, 210, 1485, 330}));
    cmbSort->setObjectName(QStringLiteral("cmbSort"));
    captionLabel(this, QStringLiteral("抽出"), 0x404000, {6405, 210, 540, 330});
    txtSelect = new QLineEdit(this);
    txtSelect->setGeometry(form::rect({6930, 210, 1695, 330}));
    CmdSearch = new QPushButton(QStringLiteral("実行"), this);
    CmdSearch->setGeometry(form::rect({8610, 210, 855, 330}));
    {
        QPalette p = CmdSearch->palette();
        p.setColor(QPalette::Button, colorFromBgr(0xFFFFC0));
        CmdSearch->setPalette(p);
    }
    captionLabel(this, QStringLiteral("表示件数"), 0x404000, {9660, 210, 1065, 330});
    lblViewCount = new QLabel(this);
    lblViewCount->setGeometry(form::rect({10710, 210, 750, 330}));
    lblViewCount->setObjectName(QStringLiteral("lblViewCount"));
    lblViewCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *shape = new QFrame(this);
    shape->setGeometry(form::rect({11655, 315, 330, 225}));
    shape->setFrameShape(QFrame::Box);
    shape->setAutoFillBackground(true);
    {
        QPalette p = shape->palette();
        p.setColor(QPalette::Window, foodgrid::legendColour());
        shape->setPalette(p);
    }
    auto *legend = new QLabel(QStringLiteral("栄養管理で使用している項目"), this);
    // To the window's edge: the legend text needs a little more than its box.
    legend->setGeometry(form::rect({12075, 315, 14730 - 12075, 225}));

    TreeView1 = new FoodTreeView(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setGeometry(form::rect({0, 735, 2955, 8520}));
    TreeView1->setHeaderHidden(true);
    TreeView1->setColumnCount(1);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setIndentation(kFoodOutlineIndent);
    TreeView1->setRootIsDecorated(true);

    VSFlexGrid1 = new FoodGridView(this);
    VSFlexGrid1->setObjectName(QStringLiteral("VSFlexGrid1"));
    VSFlexGrid1->setGeometry(form::rect({3045, 735, 11565, 7260}));
    VSFlexGrid1->setFocusScope(this);

    auto *frame = new QFrame(this);
    frame->setGeometry(form::rect({3045, 7980, 11565, 1275}));
    frame->setFrameShape(QFrame::StyledPanel);
    struct ButtonDef {
        const char *name;
        const char *caption;
        int left, top;
        void (FormSyokuhinList11::*slot)();
    };
    // Every button gets the same 1485x435 size, and the member pointer connects each to its
    // handler, so a new button needs only a new row here.
    const ButtonDef buttons[] = {
        {"CmdRead", "食品ﾌｧｲﾙ入力", 105, 210, &FormSyokuhinList11::onCmdReadClicked},
        {"CmdWrite", "食品ﾌｧｲﾙ出力", 1575, 210, &FormSyokuhinList11::onCmdWriteClicked},
        {"CmdPrint2", "詳細印刷", 3150, 210, &FormSyokuhinList11::onCmdPrint2Clicked},
        {"CmdPrint", "成分印刷", 4620, 210, &FormSyokuhinList11::onCmdPrintClicked},
        {"CmdCopy", "コピー", 6195, 210, &FormSyokuhinList11::onCmdCopyClicked},
        {"CmdTuika", "追　　加", 105, 735, &FormSyokuhinList11::onCmdTuikaClicked},
        {"CmdDel", "削　　除", 1575, 735, &FormSyokuhinList11::onCmdDelClicked},
        {"CmdEnter2", "詳細登録", 3150, 735, &FormSyokuhinList11::onCmdEnter2Clicked},
        {"CmdMove", "他群へ移動", 4620, 735, &FormSyokuhinList11::onCmdMoveClicked},
        {"CmdClose", "閉じる", 9975, 735, &FormSyokuhinList11::onCmdCloseClicked},
    };
    for (const ButtonDef &b : buttons) {
        auto *button = new QPushButton(QString::fromUtf8(b.caption), frame);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setGeometry(form::rect({b.left, b.top, 1485, 435}));
        connect(button, &QPushButton::clicked, this, b.slot);
    }

    // activated fires only on a choice by the user, so setting the first index in the constructor
    // loads nothing.
    connect(cmbSort, &QComboBox::activated, this, &FormSyokuhinList11::onCmbSortClick);
    // A node click: by mouse (also on the node already current) or by keys.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) {
                // m_settingNode is set while code moves the current node (LoadNodes,
                // selectGroupNode), so those moves do not show a group.
                if (m_settingNode || !current)
                    return;
                // A mouse press that makes a node current also brings an itemClicked for the same
                // node. m_nodeJustChanged marks that node until the event loop turns once;
                // itemPressed then sets m_skipNextClick, so the group is not shown twice. A click
                // on the node that is already current changes nothing current, so itemClicked
                // alone shows it again.
                m_nodeJustChanged = current;
                QTimer::singleShot(0, this, [this] { m_nodeJustChanged = nullptr; });
                onTreeNodeClick(current);
            });
    connect(TreeView1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item) {
        m_skipNextClick = item == m_nodeJustChanged;
    });
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (m_skipNextClick) {
            m_skipNextClick = false;
            return;
        }
        onTreeNodeClick(item);
    });
    // While a food waits for its code the tree stays on its group: a click
    // or a key that would show another group (or the same one afresh, which
    // would take the current row off the food) is refused with the box the
    // grid shows when it is left.
    TreeView1->nodeChangeRefused = [this] {
        // Returns true to refuse the change; the box shows only when a food is still waiting for
        // its code.
        if (!foodWaitsForCode())
            return false;
        warn(foodedit::msgCodeMissingOnGridLeave());
        return true;
    };
    setTabOrder(TreeView1, VSFlexGrid1);
}

void FormSyokuhinList11::warn(const QString &text) const
{
    MsgBox(text, QMessageBox::Warning, kCaption);
}

bool FormSyokuhinList11::openOther(const QString &screen, const QString &caption,
                                   const QVariantList &args)
{
    // Returns whether the screen opened; callers such as the move and import commands refill the
    // grid only on true.
    if (openScreen(screen, args))
        return true;
    MsgBox(QStringLiteral("「%1」の画面はまだ用意されていません。").arg(caption),
           QMessageBox::Information, kCaption);
    return false;
}

// ---------------------------------------------------------------------------
// The tree

void FormSyokuhinList11::LoadNodes()
{
    // A node is attached only when its parent key came earlier in outline.nodes; otherwise the
    // node is left out, and so are its children, which find no parent.
    const foodtree::Outline outline = foodtree::loadOutline();
    // When the classes did not load, the tree keeps what it had, but the outline's messages are
    // still shown below.
    if (outline.classesLoaded) {
        m_settingNode = true;
        TreeView1->clear();
        QHash<QString, QTreeWidgetItem *> byKey;
        for (const foodtree::Node &n : outline.nodes) {
            QTreeWidgetItem *item = nullptr;
            if (n.parentKey.isEmpty()) {
                item = new QTreeWidgetItem(TreeView1);
            } else {
                QTreeWidgetItem *parent = byKey.value(n.parentKey);
                if (!parent)
                    continue;
                item = new QTreeWidgetItem(parent);
            }
            item->setText(0, n.text);
            item->setData(0, Qt::UserRole, n.key);
            if (n.imageNo > 0)
                item->setIcon(0, foodClassIcon(n.imageNo));
            byKey.insert(n.key, item);
            // The root and the classes are shown open.
            if (!n.key.startsWith(QLatin1Char('G')))
                item->setExpanded(true);
        }
        // Repeats the expansion of every node that is not a group now that all children are
        // attached.
        for (auto *item : std::as_const(byKey))
            if (!item->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('G')))
                item->setExpanded(true);
        // No node is current after a load, so no group is shown until the user picks one.
        TreeView1->setCurrentItem(nullptr);
        m_settingNode = false;
    }
    for (const QString &m : outline.messages)
        warn(m);
}

QString FormSyokuhinList11::currentNodeKey() const
{
    QTreeWidgetItem *item = TreeView1->currentItem();
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

bool FormSyokuhinList11::selectedGroup(int *groupCode) const
{
    // False when no node is current or when groupOfKey does not take the current key as a group
    // key.
    if (!TreeView1->currentItem())
        return false;
    return foodtree::groupOfKey(currentNodeKey(), groupCode);
}

bool FormSyokuhinList11::selectGroupNode(int groupCode)
{
    // Example: group 12 is looked for under key "G12". The first match becomes current under
    // m_settingNode, so no refill follows. With no match the current node stays as it was and the
    // result is false.
    const QString key = QStringLiteral("G") + QString::number(groupCode);
    QTreeWidgetItemIterator it(TreeView1);
    while (*it) {
        if ((*it)->data(0, Qt::UserRole).toString() == key) {
            m_settingNode = true;
            TreeView1->setCurrentItem(*it);
            TreeView1->scrollToItem(*it);
            m_settingNode = false;
            return true;
        }
        ++it;
    }
    return false;
}

void FormSyokuhinList11::onTreeNodeClick(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const QString key = item->data(0, Qt::UserRole).toString();
    // Any node that is not a group clears the group name and leaves the grid as it is.
    if (!key.startsWith(QLatin1Char('G'))) {
        LabelSyokuhinGun->clear();
        return;
    }
    // The name is set before the key is checked, so a bad key still leaves the name shown.
    LabelSyokuhinGun->setText(item->text(0).trimmed());
    int group = 0;
    if (!foodtree::groupOfKey(key, &group)) {
        warn(QStringLiteral("群コードの値が不正です。 ") + key);
        return;
    }
    ViewGrid(static_cast<qint16>(group));
    // After a refill the cursor goes to the first row, keeping the current column, or the code
    // column when there is none.
    if (VSFlexGrid1->foodModel()->rowCount() > 0)
        VSFlexGrid1->setCurrentCell(0, VSFlexGrid1->currentColumn() < 0 ? foodgrid::kColCode
                                                                       : VSFlexGrid1->currentColumn());
}

// ---------------------------------------------------------------------------
// The grid

void FormSyokuhinList11::SetGridHeader()
{
    // While filling, foodWaitsForCode is false, so resetting the layout does not count as leaving
    // a row that has no code.
    VSFlexGrid1->setFilling(true);
    VSFlexGrid1->resetLayout();
    VSFlexGrid1->setFilling(false);
}

QString FormSyokuhinList11::cellText(int row, int column) const
{
    return VSFlexGrid1->foodModel()->text(row, column);
}

void FormSyokuhinList11::pageCaptions(QString *bunrui, QString *gun) const
{
    QTreeWidgetItem *node = TreeView1 ? TreeView1->currentItem() : nullptr;
    // The class name comes from the node's parent. With no node, or a top-level node, the output
    // is left untouched.
    if (node && node->parent())
        *bunrui = node->parent()->text(0);
    if (LabelSyokuhinGun)
        *gun = LabelSyokuhinGun->text();
}

// Copies every column of every row, with the class and group captions, for the composition print.
foodprint::CompositionSource FormSyokuhinList11::compositionSource() const
{
    foodprint::CompositionSource s;
    pageCaptions(&s.bunrui, &s.gun);
    const int rows = foodRowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList cells;
        for (int c = 0; c < foodgrid::kColumnCount; ++c)
            cells << cellText(r, c);
        s.rows << cells;
    }
    return s;
}

void FormSyokuhinList11::showGroupAtFood(int groupCode, int foodCode)
{
    // Refused while a food waits for its code; the grid then keeps the focus.
    if (refuseGroupChange())
        return;
    ViewGrid(qint16(groupCode));
    if (selectGroupNode(groupCode) && TreeView1->currentItem())
        LabelSyokuhinGun->setText(TreeView1->currentItem()->text(0).trimmed());
    // Every row whose code equals foodCode is made current in turn, so the last match is the one
    // left current. Checking ok rejects text that is not a number, which toInt turns into 0.
    for (int r = 0; r < foodRowCount(); ++r) {
        bool ok = false;
        if (cellText(r, foodgrid::kColCode).trimmed().toInt(&ok) == foodCode && ok) {
            VSFlexGrid1->setTopRow(r);
            VSFlexGrid1->setCurrentCell(r, VSFlexGrid1->currentColumn());
            VSFlexGrid1->setFocus();
        }
    }
}

int FormSyokuhinList11::foodRowCount() const
{
    return VSFlexGrid1->foodModel()->rowCount();
}

// Returns 1 when rows are shown, 0 for an unknown sort text or a group with no foods, and 9 when
// the load failed; refillAfterRemoval relies on the 0.
qint16 FormSyokuhinList11::ViewGrid(qint16 groupCode)
{
    // A food that waits for its code stays the current row of a refill (the
    // sort box, a move, an import): the row cannot be left.
    const QString waiting = foodWaitsForCode()
        ? cellText(VSFlexGrid1->currentRow(), foodgrid::kColRecordNo) : QString();
    // The record number of a waiting food is read before the reset and the new rows replace the
    // old ones.
    SetGridHeader();
    foodlist::SortOrder order;
    if (!foodlist::sortOrderOf(cmbSort->currentText(), &order)) {
        warn(QStringLiteral("内部エラーが発生しました。不正な並び替え文字列です。"));
        return 0;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const foodlist::GroupFoods foods = foodlist::loadGroupFoods(groupCode, order);
    // The wait cursor is restored before any message box can appear.
    QApplication::restoreOverrideCursor();
    if (foods.status == foodlist::GroupFoods::Failed) {
        warn(QStringLiteral("成分表表示中にエラーが発生しました。\r") + foods.error.text());
        return 9;
    }
    if (foods.status == foodlist::GroupFoods::Empty) {
        warn(LabelSyokuhinGun->text()
             + QStringLiteral("に該当する食品がみつかりませんでした。食品の登録を行ってください。"));
        return 0;
    }
    VSFlexGrid1->setFilling(true);
    VSFlexGrid1->foodModel()->setRows(foods.rows);
    // The fill leaves the last highlighted cell of the last row current.
    VSFlexGrid1->setCurrentCell(static_cast<int>(foods.rows.size()) - 1,
                                foodgrid::highlightedColumns().last());
    // A food waiting for its code is found again by its record number and kept current on its code
    // cell.
    for (int r = 0; !waiting.isEmpty() && r < foodRowCount(); ++r) {
        if (cellText(r, foodgrid::kColRecordNo) == waiting) {
            VSFlexGrid1->setCurrentCell(r, foodgrid::kColCode);
            VSFlexGrid1->scrollTo(VSFlexGrid1->currentIndex());
            break;
        }
    }
    // Filling ends only after the current cell is placed, so the hooks see the final row.
    VSFlexGrid1->setFilling(false);
    lblViewCount->setText(QString::number(foods.rows.size()));
    return 1;
}

void FormSyokuhinList11::focusNewFood(const QString &recordNo, bool scrollToTop)
{
    // Record numbers are compared after trimming. When no row matches, the grid only takes the
    // focus.
    const int rows = foodRowCount();
    for (int r = 0; r < rows; ++r) {
        if (cellText(r, foodgrid::kColRecordNo).trimmed() == recordNo) {
            if (scrollToTop)
                VSFlexGrid1->setTopRow(r);
            VSFlexGrid1->setCurrentCell(r, foodgrid::kColCode);
            VSFlexGrid1->scrollTo(VSFlexGrid1->currentIndex());
            VSFlexGrid1->setFocus();
            return;
        }
    }
    VSFlexGrid1->setFocus();
}

// Shows the screen, then shows the group of the given food. Returns true for code 0, for group 0
// or for a refused group change, and false on a lookup error, on an unknown food and after the
// group has been shown.
bool FormSyokuhinList11::ViewSyokuhin(qint32 foodCode)
{
    showScreen();
    if (foodCode == 0)
        return true;
    DbError err;
    bool found = false;
    int group = 0;
    if (!foodcmd::groupOfFood(foodCode, &found, &group, &err)) {
        warn(QStringLiteral("群ID取得中にエラーが発生しました。\r") + err.text());
        return false;
    }
    if (!found) {
        warn(QStringLiteral("食品一覧から指定さてた食品がみつかりませんでした。"));
        return false;
    }
    if (group == 0 || refuseGroupChange())
        return true;
    selectGroupNode(group);
    ViewGrid(static_cast<qint16>(group));
    const int rows = foodRowCount();
    for (int r = 0; r < rows; ++r) {
        qlonglong code = 0;
        // The comparison is numeric, so a cell " 0123" matches food 123.
        if (isWholeNumber(cellText(r, foodgrid::kColCode), &code) && code == foodCode) {
            VSFlexGrid1->setTopRow(r);
            VSFlexGrid1->setCurrentCell(r, VSFlexGrid1->currentColumn());
            VSFlexGrid1->setFocus();
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Commands

void FormSyokuhinList11::onCmbSortClick()
{
    // Nothing happens while the tree is hidden on a visible form, or when the current node is not
    // a group.
    if (!TreeView1->isVisible() && isVisible())
        return;
    const QString key = currentNodeKey();
    if (!TreeView1->currentItem() || !key.startsWith(QLatin1Char('G')))
        return;
    int group = 0;
    if (!foodtree::groupOfKey(key, &group)) {
        warn(QStringLiteral("群コードの値が不正です。 ") + key);
        return;
    }
    ViewGrid(static_cast<qint16>(group));
}

void FormSyokuhinList11::onCmdCloseClicked()
{
    closeScreen();
}

void FormSyokuhinList11::closeScreen()
{
    // In an MDI sub-window the sub-window is closed, otherwise the form itself.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        close();
}

void FormSyokuhinList11::onCmdEnter2Clicked()
{
    qlonglong code = 0;
    const int row = VSFlexGrid1->currentRow();
    // Needs a current row whose code is a whole number.
    if (row < 0 || !isWholeNumber(cellText(row, foodgrid::kColCode), &code))
        return;
    // The detail editor leaves the grid's header and the food's row in view.
    const QHeaderView *header = VSFlexGrid1->horizontalHeader();
    // The rectangle to keep is in global coordinates: the header, plus the row when
    // rowViewportPosition shows it in view (it is -1 when the row is out of view).
    QRect keep(header->mapToGlobal(QPoint(0, 0)), header->size());
    if (const int y = VSFlexGrid1->rowViewportPosition(row); y >= 0)
        keep |= QRect(VSFlexGrid1->viewport()->mapToGlobal(QPoint(0, y)),
                      QSize(VSFlexGrid1->viewport()->width(), VSFlexGrid1->rowHeight(row)));
    FormSyokuhin::SetParameter(static_cast<qint32>(code), this, keep);
}

void FormSyokuhinList11::onCmdMoveClicked()
{
    if (foodRowCount() == 0)
        return;
    // Rows come in selection order, and a code that is not a whole number is sent as 0.
    const QList<int> rows = VSFlexGrid1->selectedRowsInOrder();
    if (rows.isEmpty()) {
        // The foods are chosen in the list, not with 他群へ移動 again.
        refuseEntry(VSFlexGrid1, {QMessageBox::NoIcon, QStringLiteral("移動する食品が選択されていません。"), QString()});
        return;
    }
    QList<qint32> codes;
    for (int r : rows) {
        qlonglong code = 0;
        codes << (isWholeNumber(cellText(r, foodgrid::kColCode), &code) ? static_cast<qint32>(code) : 0);
    }
    if (!openOther(screens::FormSyokuhinListMove, QStringLiteral("他群へ移動"),
                   {QVariant::fromValue(codes), currentNodeKey()}))
        return;
    int group = 0;
    // After the move the group is shown again at the same top row; the moved foods are no longer
    // in it.
    if (selectedGroup(&group)) {
        const int top = VSFlexGrid1->topRow();
        refillAfterRemoval(static_cast<qint16>(group));
        VSFlexGrid1->setTopRow(top);
    } else {
        warn(QStringLiteral("群コードの取得に失敗しました。再度食品群を選択して再表示してください。"));
    }
}

void FormSyokuhinList11::onCmdPrintClicked()
{
    // Needs a current row, that is at least one food shown.
    if (VSFlexGrid1->currentRow() < 0) {
        warn(QStringLiteral("食品が表示されていません。食品の表示を行ってから印刷ボタンを押してください。"));
        return;
    }
    openOther(screens::Rep_Syokuhin, QStringLiteral("成分印刷"));
}

void FormSyokuhinList11::onCmdPrint2Clicked()
{
    int group = 0;
    if (!selectedGroup(&group)) {
        warn(QStringLiteral("群コードの取得に失敗しました。もう一度、食品群を選択しなおしてください。"));
        return;
    }
    QString bunrui, gun;
    pageCaptions(&bunrui, &gun);
    // The detail print gets the group, the sort index and both page captions.
    openOther(screens::Rep_Syokuhin2, QStringLiteral("詳細印刷"), {group, cmbSort->currentIndex(), bunrui, gun});
}

void FormSyokuhinList11::onCmdReadClicked()
{
    if (!openOther(screens::FormSyokuhinRead, QStringLiteral("食品データのファイル入力")))
        return;
    // The import may have added foods or replaced them (with new 食品番号,
    // by which the grid writes its edits): show the group again from the
    // database and tell the other screens.
    int group = 0;
    if (selectedGroup(&group)) {
        const int top = VSFlexGrid1->topRow();
        ViewGrid(static_cast<qint16>(group));
        VSFlexGrid1->setTopRow(top);
    }
    emit FoodListNotifier::instance()->foodListChanged();
}

void FormSyokuhinList11::onCmdWriteClicked()
{
    openOther(screens::FormSyokuhinWrite, QStringLiteral("食品データのファイル出力"));
}

void FormSyokuhinList11::onCmdTuikaClicked()
{
    int group = 0;
    if (!selectedGroup(&group)) {
        warn(QStringLiteral("群コードの取得に失敗しました。もう一度、表示食品群を選択してください。"));
        return;
    }
    // The new food is added to the selected group; after the refill it is brought to the top and
    // made current on its code cell, where it waits for its code.
    const foodcmd::AddResult added = foodcmd::addFood(group);
    if (!added.ok) {
        warn(added.message);
        return;
    }
    ViewGrid(static_cast<qint16>(group));
    focusNewFood(QString::number(added.recordNo), true);
}

void FormSyokuhinList11::onCmdDelClicked()
{
    const int row = VSFlexGrid1->currentRow();
    // Needs a current row with a whole-number record number, which is the number the delete uses
    // below.
    if (row < 0 || !isWholeNumber(cellText(row, foodgrid::kColRecordNo), nullptr))
        return;
    // A row added (or copied) that has no code yet is in no menu: it goes
    // after the question, so a row added by mistake can be got rid of.
    const bool noCode = cellText(row, foodgrid::kColCode).trimmed().isEmpty();
    qlonglong code = 0;
    if (!noCode && !isWholeNumber(cellText(row, foodgrid::kColCode), &code)) {
        warn(QStringLiteral("食品番号の取得に失敗しました。削除したい食品の食品番号を確認してください。"));
        return;
    }
    DbError err;
    QString use;
    // A food with a code is looked up for its first use; a non-empty use stops the delete.
    if (!noCode && !foodcmd::firstUse(code, &use, &err)) {
        MsgBox(foodcmd::msgDeleteFailed(err), QMessageBox::NoIcon);
        return;
    }
    if (!use.isEmpty()) {
        warn(foodcmd::msgUsedCannotDelete(use));
        return;
    }
    const QString question = QStringLiteral("「") + cellText(row, foodgrid::kColName)
        + QStringLiteral("」を削除します。よろしいですか？");
    if (MsgBox(question, QMessageBox::Warning, kCaption, QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes) {
        if (noCode)
            VSFlexGrid1->setFocus(); // the row still waits for its code
        return;
    }
    int group = 0;
    // The group is checked only after the user has said yes.
    if (!selectedGroup(&group)) {
        warn(QStringLiteral("群コードの取得に失敗しました。この食品群に追加することができません。"));
        return;
    }
    const int top = VSFlexGrid1->topRow();
    qlonglong recordNo = 0;
    // The result is not checked again: the record number was tested at the top.
    isWholeNumber(cellText(row, foodgrid::kColRecordNo), &recordNo);
    if (!foodcmd::deleteFood(recordNo, &err)) {
        MsgBox(foodcmd::msgDeleteFailed(err), QMessageBox::NoIcon);
        return;
    }
    // The group is shown again and the old top row put back.
    refillAfterRemoval(static_cast<qint16>(group));
    VSFlexGrid1->setTopRow(top);
}

bool FormSyokuhinList11::foodWaitsForCode() const
{
    const int row = VSFlexGrid1->currentRow();
    // The code cell must be exactly empty; a cell holding only spaces does not count as waiting.
    return !VSFlexGrid1->isFilling() && row >= 0 && cellText(row, foodgrid::kColCode).isEmpty();
}

bool FormSyokuhinList11::refuseGroupChange()
{
    // Returns true after the warning and after giving the focus back to the grid.
    if (!foodWaitsForCode())
        return false;
    warn(foodedit::msgCodeMissingOnGridLeave());
    VSFlexGrid1->setFocus();
    return true;
}

void FormSyokuhinList11::refillAfterRemoval(qint16 groupCode)
{
    // When the last food of the group went, the grid is empty and the count says 0.
    if (ViewGrid(groupCode) == 0 && foodRowCount() == 0)
        lblViewCount->setText(QStringLiteral("0"));
}

void FormSyokuhinList11::onCmdCopyClicked()
{
    const int row = VSFlexGrid1->currentRow();
    qlonglong code = 0;
    // Copies the food on the current row, which must have a whole-number code.
    if (row < 0 || !isWholeNumber(cellText(row, foodgrid::kColCode), &code))
        return;
    const foodcmd::CopyResult copied = foodcmd::copyFood(code);
    if (copied.status != foodcmd::CopyResult::Copied) {
        warn(copied.message);
        return;
    }
    int group = 0;
    if (!selectedGroup(&group)) {
        warn(QStringLiteral("群コードの取得に失敗しました。もう一度、表示食品群を選択してください。"));
        return;
    }
    const int top = VSFlexGrid1->topRow();
    ViewGrid(static_cast<qint16>(group));
    // The copy is made current without scrolling it to the top; in reading order the former top
    // row is put back.
    focusNewFood(QString::number(copied.recordNo), false);
    if (cmbSort->currentText() == foodlist::sortText(foodlist::SortOrder::ByReading))
        VSFlexGrid1->setTopRow(top);
}

// ---------------------------------------------------------------------------
// In-place editing

void FormSyokuhinList11::installGridHooks()
{
    FoodGridView *grid = VSFlexGrid1;
    // The date column returns true; any other column returns false after its text is saved in
    // EditBeforeText, which afterEdit puts back when a write fails.
    grid->hooks.beforeEdit = [this](int row, int column) {
        if (column == foodgrid::kColDate)
            return true;
        EditBeforeText = cellText(row, column);
        return false;
    };
    grid->hooks.keyPressEdit = [](int, int column, QChar key) {
        return foodedit::keyAllowed(column, key);
    };
    grid->hooks.validateEdit = [this](int row, int column, QString &text) {
        // The code column is checked with the row's stored code and record number, the other
        // columns by column. The check can rewrite the text, each line of its message gets its own
        // box, and its refused flag is returned.
        const foodedit::EntryCheck check = column == foodgrid::kColCode
            ? foodedit::checkCode(text, cellText(row, foodgrid::kColCode),
                                  cellText(row, foodgrid::kColRecordNo))
            : foodedit::checkEntry(column, text);
        text = check.text;
        if (!check.message.isEmpty())
            for (const QString &m : check.message.split(QLatin1Char('\n')))
                warn(m);
        return check.refused;
    };
    grid->hooks.afterEdit = [this](int row, int column) {
        // A written cell shows the text the write returns and the new date. NotFound and Failed
        // put the text from before the edit back.
        const foodedit::WriteResult w = foodedit::writeCell(
            column, cellText(row, column), EditBeforeText, cellText(row, foodgrid::kColRecordNo));
        FoodGridModel *model = VSFlexGrid1->foodModel();
        switch (w.status) {
        case foodedit::WriteResult::Written:
            model->setText(row, column, w.shownText);
            model->setText(row, foodgrid::kColDate, w.dateText);
            break;
        case foodedit::WriteResult::NotFound:
        case foodedit::WriteResult::Failed:
            // The cell shows what is stored: the text before the edit.
            model->setText(row, column, EditBeforeText);
            warn(w.message);
            break;
        default:
            break;
        }
    };
    grid->hooks.beforeRowColChange = [this](int oldRow, int, int newRow, int) {
        // Moving within a row, or leaving a row that has a code, is allowed; leaving a row with an
        // empty code is refused.
        if (oldRow == newRow || !cellText(oldRow, foodgrid::kColCode).isEmpty())
            return false;
        // As every refusal of a key or a click: the box once it is over,
        // what is typed meanwhile dropped, then the grid has the focus on
        // the row (ui/CellEditing.h).
        celledit::FieldSave save(VSFlexGrid1);
        warn(foodedit::msgCodeMissingOnRowLeave());
        save.setRefused(true);
        return true;
    };
    // The row counts as locked exactly while a food waits for its code.
    grid->hooks.rowLocked = [this] { return foodWaitsForCode(); };
    grid->hooks.lostFocus = [this](QWidget *now) {
        if (!foodWaitsForCode())
            return;
        // 削除 removes a row that has no code yet: it may take the focus.
        if (now && now->objectName() == QLatin1String("CmdDel"))
            return;
        // The box comes once the key or click that moved the focus is over,
        // and that key or click does nothing else (it would open the sort
        // box's list or show another group); then the grid has the focus
        // again (ui/CellEditing.h).
        celledit::FieldSave save(VSFlexGrid1);
        warn(foodedit::msgCodeMissingOnGridLeave());
        save.setRefused(true);
    };
    grid->hooks.rowColChange = [this] {
        // The name column switches the input method on in hiragana; every other column switches it
        // off.
        if (VSFlexGrid1->currentColumn() == foodgrid::kColName)
            ImeOn(this, kImeModeHiragana);
        else
            ImeOff(this);
    };
}

// ---------------------------------------------------------------------------
// Closing

void FormSyokuhinList11::closeEvent(QCloseEvent *event)
{
    // A cell still in its editor has ended before this, however the screen
    // closes (ui/CellEditing.h, "Closing"): a refused entry never gets here.
    // Form_QueryUnload: a food row without its code cannot be left.
    if (foodWaitsForCode()) {
        // The close is ignored and the grid keeps the focus while a food has no code.
        warn(QStringLiteral("食品番号は省略できません。食品番号を設定してください。"));
        VSFlexGrid1->setFocus();
        event->ignore();
        return;
    }
    event->accept();
    // Back to the screen that opened the list, as its latest opener said.
    switch (m_caller) {
    case 1:
        openScreen(screens::FormKondate);
        break;
    case 2:
        openScreen(screens::FormKondateCard);
        break;
    default:
        openScreen(screens::FormMenu);
        break;
    }
    // Form_Unload: the menu editor refills its food list.
    if (!m_unloaded) {
        m_unloaded = true;
        emit FoodListNotifier::instance()->foodListChanged();
    }
}

