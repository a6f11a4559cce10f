#include "schedule/FormKondateMokuji.h"

#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "menu/MenuStore.h"
#include "schedule/FormKondateSyokusyuCopy.h"
#include "schedule/KondateMokujiModel.h"
#include "schedule/MealMoves.h"
#include "ui/CellEditing.h"
#include "ui/FormBuilder.h"
#include "ui/ImeSwitch.h"
#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCaption = QStringLiteral("献立一覧表");

const QString kSettingsSection = QStringLiteral("FormKondateMokuji");

// The cell editors: digits only for the counts, the dish name in the bytes
// the menu editor allows.
class MokujiDelegate : public celledit::EditDelegate {
public:
    MokujiDelegate(FormKondateMokuji *form) : celledit::EditDelegate(form), m_form(form) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(celledit::EditDelegate::createEditor(parent, option, index));
        if (!box)
            return nullptr;
        if (index.column() == KondateMokujiModel::CountColumn) {
            box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        } else {
            LimitTextBytes(box, 50);
        }
        return box;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *box = qobject_cast<QLineEdit *>(editor);
        if (!box || box->text() == index.data(Qt::EditRole).toString())
            return;
        // A refusal's box comes once the edit has ended.
        celledit::CellSave save(m_form->grid(), index, box->text());
        save.setRefused(!m_form->commitEdit(index, box->text()));
    }

private:
    FormKondateMokuji *m_form;
};

} // namespace

// --- the outline grid ------------------------------------------------------

void MokujiTreeView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().column() == KondateMokujiModel::CaptionColumn && state() != EditingState) {
        event->accept();
        emit enterInTree(currentIndex());
        return;
    }
    // Characters typed in the tree column do nothing (no search, no +/-/*
    // opening of nodes); moving keys still move.
    if (currentIndex().column() == KondateMokujiModel::CaptionColumn && !event->text().isEmpty()
        && event->text().at(0).isPrint()) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MokujiTreeView::mousePressEvent(QMouseEvent *event)
{
    QTreeView::mousePressEvent(event);
    const QModelIndex at = indexAt(event->position().toPoint());
    auto *m = qobject_cast<KondateMokujiModel *>(model());
    m_dragging = false;
    m_dragFrom = QPersistentModelIndex();
    if (!m || !at.isValid() || m->level(at) != mokuji::DishLevel)
        return;
    m_dragFrom = at.siblingAtColumn(0);
    m_pressPos = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m->setDragged(m_dragFrom);
}

void MokujiTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragFrom.isValid() && event->buttons() != Qt::NoButton) {
        if (!m_dragging
            && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            viewport()->setCursor(Qt::ClosedHandCursor);
        }
        if (m_dragging)
            return;
    }
    QTreeView::mouseMoveEvent(event);
}

void MokujiTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex from = m_dragFrom;
    const bool dragged = m_dragging;
    m_dragFrom = QPersistentModelIndex();
    m_dragging = false;
    if (auto *m = qobject_cast<KondateMokujiModel *>(model()))
        m->setDragged({});
    if (dragged) {
        viewport()->unsetCursor();
        emit dishDropped(from, indexAt(event->position().toPoint()).siblingAtColumn(0));
        return;
    }
    QTreeView::mouseReleaseEvent(event);
}

void MokujiTreeView::openNearSight()
{
    auto *m = qobject_cast<KondateMokujiModel *>(model());
    if (!m || m_openingNearSight)
        return;
    const QScopedValueRollback opening(m_openingNearSight, true);
    const QModelIndex top = indexAt(QPoint(0, 0));
    if (!top.isValid())
        return;
    // What stays in place: the row kept, else the current row (a page up or
    // down, End, leave it at an edge of the sight), where it is in sight;
    // else the first row.
    const auto inSight = [this](const QModelIndex &row) {
        return row.isValid() && viewport()->rect().intersects(visualRect(row));
    };
    const QModelIndex current = currentIndex().siblingAtColumn(0);
    const QPersistentModelIndex anchor = inSight(m_kept) ? QModelIndex(m_kept) : inSight(current) ? current : top;
    const int anchorTop = visualRect(anchor).top();
    const int rowHeight = std::max(1, visualRect(anchor).height());
    const int page = viewport()->height() / rowHeight + 1;
    while (true) {
        // From a page above the first row in sight to a page below the last.
        QModelIndex row = indexAt(QPoint(0, 0));
        for (int n = 0; n < page; ++n) {
            const QModelIndex above = indexAbove(row);
            if (!above.isValid())
                break;
            row = above;
        }
        for (int n = 0; n < 3 * page && row.isValid() && !m->opensInSight(row); ++n)
            row = indexBelow(row);
        if (!row.isValid() || !m->opensInSight(row))
            return;
        setExpanded(row, true);
        if (m->opensInSight(row))
            return; // not read (the view did not open it)
        // What the opened branch added above the row that stays in place.
        const int shift = visualRect(anchor).top() - anchorTop;
        if (shift != 0)
            verticalScrollBar()->setValue(verticalScrollBar()->value()
                                          + (verticalScrollMode() == ScrollPerItem ? shift / rowHeight : shift));
    }
}

void MokujiTreeView::openLastRow()
{
    auto *m = qobject_cast<KondateMokujiModel *>(model());
    if (!m)
        return;
    while (true) {
        QModelIndex last;
        for (QModelIndex at = rootIndex(); m->rowCount(at) > 0 && (at == rootIndex() || isExpanded(at));)
            at = last = m->index(m->rowCount(at) - 1, 0, at);
        if (!m->opensInSight(last))
            return;
        setExpanded(last, true);
        if (m->opensInSight(last))
            return; // not read (the view did not open it)
    }
}

void MokujiTreeView::keepInPlace(const QModelIndex &row)
{
    m_kept = row.siblingAtColumn(0);
}

QModelIndex MokujiTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    m_kept = QPersistentModelIndex();
    if (cursorAction == MoveEnd)
        openLastRow();
    return QTreeView::moveCursor(cursorAction, modifiers);
}

void MokujiTreeView::scrollContentsBy(int dx, int dy)
{
    QTreeView::scrollContentsBy(dx, dy);
    openNearSight();
}

void MokujiTreeView::updateGeometries()
{
    QTreeView::updateGeometries();
    openNearSight();
}

// --- the screen ------------------------------------------------------------

FormKondateMokuji::FormKondateMokuji(int mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    setObjectName(screens::FormKondateMokuji);
    setWindowTitle(kCaption);
    buildScreen();
    form::restoreWindowPlace(this, kSettingsSection, form::KeptPlace::PositionAndSize, QSize(minimumWidth(), 100));
    // Load: 移動 and キャンセル start disabled; 食種別複写 only for planned meals.
    m_cmdMove->setEnabled(false);
    m_cmdCancel->setEnabled(false);
    m_optSyokusyuCopy->setEnabled(m_mode == 1);
    LoadKondateMokuji();
}

FormKondateMokuji::~FormKondateMokuji() = default;

void FormKondateMokuji::buildScreen()
{
    resize(form::size(8970, 8805));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The outline's panel takes every pixel up to the commands' panel: no
    // stretch of bare window between them, which looks like the menu editor
    // behind showing through.
    m_leftPanel = new QWidget(this);
    m_leftPanel->setMinimumWidth(form::px(6420));
    m_leftPanel->setAutoFillBackground(true);
    SetBackColor(m_leftPanel, colorFromBgr(0xE0E0E0));
    auto *left = new QVBoxLayout(m_leftPanel);
    left->setContentsMargins(0, 0, 0, form::px(210));
    m_model = new KondateMokujiModel(this);
    m_grid = new MokujiTreeView(m_leftPanel);
    m_grid->setObjectName(QStringLiteral("GridKondateMokuji"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new MokujiDelegate(this));
    refuseComposedText(m_grid, [](const QModelIndex &cell) { return cell.column() == KondateMokujiModel::CountColumn; });
    m_grid->setUniformRowHeights(true);
    m_grid->setExpandsOnDoubleClick(false);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    celledit::setEditTriggers(m_grid, QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed);
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionsMovable(false);
    // The tree column is widened by the indentation of its five levels (taken
    // from the name column), so a meal's caption stays readable.
    const int indent = 10;
    m_grid->setIndentation(indent);
    m_grid->setColumnWidth(KondateMokujiModel::CaptionColumn, form::px(1410) + 5 * indent);
    m_grid->setColumnWidth(KondateMokujiModel::NameColumn, form::px(3660) - 5 * indent);
    m_grid->setColumnWidth(KondateMokujiModel::CountColumn, form::px(945));
    // The current row in red with white text.
    QPalette pal = m_grid->palette();
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, colorFromBgr(0xFF));
        pal.setColor(g, QPalette::HighlightedText, Qt::white);
    }
    m_grid->setPalette(pal);
    left->addWidget(m_grid);
    layout->addWidget(m_leftPanel, 1);

    m_rightPanel = new QWidget(this);
    m_rightPanel->setFixedWidth(form::px(1590));
    auto *right = new QVBoxLayout(m_rightPanel);
    right->setContentsMargins(6, 8, 6, 8);
    // The commands have no place of their own (form::Twips{}): the panel's
    // layouts place them.
    FormBuilder onPanel(m_rightPanel);
    m_cmdReView = onPanel.button(QStringLiteral("再表示"), {});
    m_optDispAll = onPanel.button(QStringLiteral("全表示"), {});
    right->addWidget(m_cmdReView);
    right->addWidget(m_optDispAll);
    right->addSpacing(12);
    m_frame1 = new QGroupBox(QStringLiteral("予定献立"), m_rightPanel);
    auto *frame1 = new QVBoxLayout(m_frame1);
    FormBuilder inFrame1(m_frame1);
    m_cmdDel = inFrame1.button(QStringLiteral("削　除"), {});
    m_cmdCancel = inFrame1.button(QStringLiteral("キャンセル"), {});
    frame1->addWidget(m_cmdDel);
    frame1->addWidget(m_cmdCancel);
    // Created hidden, as delivered: nothing offers the swap mode yet.
    m_optSwap = new QRadioButton(QStringLiteral("入　替"), m_frame1);
    m_optSwap->setAutoExclusive(false);
    m_optSwap->setVisible(false);
    frame1->addWidget(m_optSwap);
    right->addWidget(m_frame1);
    right->addSpacing(12);
    m_cmdMove = onPanel.button(QStringLiteral("移動"), {});
    m_cmdMove->setToolTip(QStringLiteral("選択された場所に移動します。"));
    m_command2 = onPanel.button(QStringLiteral("献立数確認"), {});
    right->addWidget(m_cmdMove);
    right->addWidget(m_command2);
    right->addStretch(1);
    m_cmdClose = onPanel.button(QStringLiteral("閉じる"), {});
    m_cmdClose->setToolTip(QStringLiteral("この画面を閉じます。"));
    right->addWidget(m_cmdClose);
    // Created hidden: nothing shows the copy by diet kind from here.
    m_frame3 = new QGroupBox(m_rightPanel);
    auto *frame3 = new QVBoxLayout(m_frame3);
    m_optSyokusyuCopy = FormBuilder(m_frame3).button(QStringLiteral("食種別複写"), {});
    m_optSyokusyuCopy->setToolTip(QStringLiteral("過去の献立から食事毎の複写をします。"));
    frame3->addWidget(m_optSyokusyuCopy);
    right->addWidget(m_frame3);
    m_frame3->setVisible(false);
    for (QPushButton *b : m_rightPanel->findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setMinimumHeight(form::px(495));
    }
    layout->addWidget(m_rightPanel);
    setMinimumWidth(form::px(6420 + 1590 + 100));

    connect(m_cmdReView, &QPushButton::clicked, this, &FormKondateMokuji::onCmdReViewClick);
    connect(m_optDispAll, &QPushButton::clicked, this, &FormKondateMokuji::onOptDispAllClick);
    connect(m_cmdDel, &QPushButton::clicked, this, &FormKondateMokuji::onCmdDelClick);
    connect(m_cmdCancel, &QPushButton::clicked, this, &FormKondateMokuji::onCmdCancelClick);
    connect(m_cmdMove, &QPushButton::clicked, this, &FormKondateMokuji::onCmdMoveClick);
    connect(m_command2, &QPushButton::clicked, this, &FormKondateMokuji::onCommand2Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_optSyokusyuCopy, &QPushButton::clicked, this, &FormKondateMokuji::onOptSyokusyuCopyClick);
    connect(m_grid, &QTreeView::doubleClicked, this, &FormKondateMokuji::onGridDblClick);
    connect(m_grid, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        // A department's branch is read when it is first opened.
        if (m_model->canFetchMore(i))
            m_model->fetchMore(i);
        recordState(i, 0);
    });
    connect(m_model, &KondateMokujiModel::branchLoaded, this, &FormKondateMokuji::applyBranchStates);
    connect(m_model, &KondateMokujiModel::loadFailed, this, [](const DbError &err) {
        showDbError(QStringLiteral("献立の一覧を読めませんでした。"), err);
    });
    connect(m_grid, &QTreeView::collapsed, this, [this](const QModelIndex &i) { recordState(i, 2); });
    connect(m_grid, &MokujiTreeView::dishDropped, this, &FormKondateMokuji::dropDish);
    connect(m_grid, &QTreeView::clicked, this, &FormKondateMokuji::onGridClick);
    connect(m_grid, &MokujiTreeView::enterInTree, this, &FormKondateMokuji::onGridClick);
    connect(m_optSwap, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            onOptSwapClick();
    });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { onCurrentChanged({}); });
}

// --- place and size ----------------------------------------------------------

void FormKondateMokuji::done(int result)
{
    form::storeWindowPlace(this, kSettingsSection, form::KeptPlace::PositionAndSize);
    QDialog::done(result);
}

// --- the outline --------------------------------------------------------------

void FormKondateMokuji::LoadKondateMokuji()
{
    m_branchStates.clear();
    readOutline();
    showNewOutline();
}

void FormKondateMokuji::readOutline()
{
    DbError err;
    if (!mokuji::lastDishId(&m_lastDishId, &err)
        || !m_model->open(kondateStateOfMode(), m_mode == 1 ? 1 : 2, &err))
        showDbError(QStringLiteral("献立の一覧を読めませんでした。"), err);
}

QString FormKondateMokuji::kondateStateOfMode() const
{
    return m_mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
}

void FormKondateMokuji::showNewOutline()
{
    // A new outline opens the root and the days (each as it comes near
    // sight, its departments read then); departments, diet kinds and meals
    // start closed.
    m_applying = true;
    m_grid->setExpanded(m_model->rootIndex(), true);
    m_applying = false;
    m_grid->openNearSight();
}

void FormKondateMokuji::recordState(const QModelIndex &index, int state)
{
    if (!m_applying)
        m_model->setReportedState(index, state);
}

void FormKondateMokuji::onCurrentChanged(const QModelIndex &current)
{
    m_cmdMove->setEnabled(current.isValid() && m_model->level(current) == mokuji::DishLevel);
}

namespace {
QString identityOf(const QModelIndex &index)
{
    return index.data(KondateMokujiModel::IdentityRole).toString();
}
} // namespace

void FormKondateMokuji::onCmdReViewClick()
{
    // The states of the root and the days, and what each day's and each
    // department's branch keeps until it is read again: the states of its
    // rows where it was read, else what was kept of it before.
    mokuji::CollapseMemory memory;
    QHash<QString, BranchStates> branches;
    QString day, department; // the read branches the rows belong to
    for (const QModelIndex &i : m_model->loadedRows()) {
        const QString key = identityOf(i);
        const qint16 state = qint16(i.data(KondateMokujiModel::ReportedStateRole).toInt());
        const int level = m_model->level(i);
        if (level <= mokuji::DayLevel)
            memory.add(key, state);
        else
            branches[level == mokuji::BumonLevel ? day : department].memory.add(key, state);
        if (level != mokuji::DayLevel && level != mokuji::BumonLevel)
            continue;
        (level == mokuji::DayLevel ? day : department) = key;
        if (m_model->canFetchMore(i)) {
            // Not read since the outline was built: its rows of then were
            // never reported, unless an earlier redisplay kept their states.
            BranchStates unread;
            unread.newAbove = m_lastDishId;
            branches.insert(key, m_branchStates.value(key, unread));
        } else {
            branches[key].exact = true;
        }
    }
    // The first row in sight stays there.
    const QString top = identityOf(m_grid->indexAt(QPoint(0, 0)));
    m_branchStates = branches;
    readOutline();
    m_applying = true;
    for (const QModelIndex &i : m_model->loadedRows()) {
        const QString key = identityOf(i);
        if (m_model->level(i) == mokuji::DayLevel && !m_branchStates.contains(key))
            m_branchStates.insert(key, BranchStates{}); // a new day: every row new
        const qint16 s = memory.GetCollapseState(key);
        if (s >= 0)
            m_model->setReportedState(i, s);
    }
    m_grid->setExpanded(m_model->rootIndex(), true); // its key, the empty one, is always open
    m_applying = false;
    const QModelIndex topRow = m_model->findRow(top);
    if (topRow.isValid())
        m_grid->scrollTo(topRow, QAbstractItemView::PositionAtTop);
    m_grid->keepInPlace(topRow);
    m_grid->openNearSight();
}

void FormKondateMokuji::applyBranchStates(const QModelIndex &parent)
{
    const bool applying = m_applying;
    m_applying = true;
    // A row held open whose branch is read before it came near sight (a row
    // of it asked for) opens now.
    if (m_model->heldOpen(parent) && !m_grid->isExpanded(parent))
        m_grid->setExpanded(parent, true);
    const auto found = m_branchStates.constFind(identityOf(parent));
    if (found == m_branchStates.cend()) {
        m_applying = applying;
        return; // a first outline: the rows keep the states they were built with
    }
    const BranchStates states = found.value();
    m_branchStates.erase(found);
    // The departments of a day not read before: new are those the outline
    // that knew the dishes up to newAbove did not have.
    const bool unreadDay = m_model->level(parent) == mokuji::DayLevel && !states.exact && states.newAbove >= 0;
    QList<int> newDepartments;
    DbError err;
    if (unreadDay
        && !mokuji::readNewBranches(kondateStateOfMode(), m_model->keys(parent).date, states.newAbove, &newDepartments,
                                    &err))
        showDbError(QStringLiteral("献立の一覧を読めませんでした。"), err);
    for (const QModelIndex &i : m_model->loadedRows(parent)) {
        const QString key = identityOf(i);
        const qint16 s = states.exact ? states.memory.GetCollapseState(key)
                         : unreadDay  ? (newDepartments.contains(m_model->keys(i).bumonId) ? qint16(0) : qint16(-1))
                         : m_model->firstDishId(i) > states.newAbove ? qint16(0)
                                                                       : qint16(-1);
        // What the branch of a department it brings keeps: every row new
        // for a new department, else the dishes above newAbove new.
        if (m_model->level(i) == mokuji::BumonLevel && !m_branchStates.contains(key)) {
            BranchStates below;
            if (s != 0)
                below.newAbove = states.newAbove;
            m_branchStates.insert(key, below);
        }
        if (s >= 0) {
            m_model->setReportedState(i, s);
            // A department that was open and read before the redisplay is
            // read again at once, as its rows were there.
            const bool readBefore = m_model->canFetchMore(i) && m_branchStates.value(key).exact;
            if ((m_model->rowCount(i) > 0 || readBefore) && m_grid->isExpanded(i) != (s == 0))
                m_grid->setExpanded(i, s == 0);
        }
    }
    m_applying = applying;
}

void FormKondateMokuji::onOptDispAllClick()
{
    // Every node open: the rows built so far now, a day or department not
    // read yet as it comes near sight, its rows all open (a branch state of
    // every row new, also for the branches a redisplay kept). The first row
    // in sight stays where it is.
    const QPersistentModelIndex top = m_grid->indexAt(QPoint(0, 0));
    for (BranchStates &states : m_branchStates)
        states = BranchStates{};
    m_applying = true;
    for (const QModelIndex &i : m_model->loadedRows()) {
        if (!m_model->hasChildren(i))
            continue;
        m_model->setReportedState(i, 0);
        if (m_model->canFetchMore(i))
            m_branchStates.insert(identityOf(i), BranchStates{});
        else
            m_grid->setExpanded(i, true);
    }
    m_applying = false;
    if (top.isValid())
        m_grid->scrollTo(top, QAbstractItemView::PositionAtTop);
    m_grid->keepInPlace(top);
    m_grid->openNearSight();
}

void FormKondateMokuji::onGridDblClick(const QModelIndex &index)
{
    if (!index.isValid() || index.column() != KondateMokujiModel::CaptionColumn)
        return;
    const QModelIndex row = index.siblingAtColumn(0);
    m_grid->setExpanded(row, !m_grid->isExpanded(row));
}

QString FormKondateMokuji::GetRowLabel(const QModelIndex &index) const
{
    const mokuji::RowKeys k = m_model->keys(index);
    const int column = k.level >= mokuji::DishLevel ? KondateMokujiModel::NameColumn
                                                    : KondateMokujiModel::CaptionColumn;
    return mokuji::rowLabel(k.date, index.siblingAtColumn(column).data().toString());
}

// --- edits ---------------------------------------------------------------------

bool FormKondateMokuji::commitEdit(const QModelIndex &index, const QString &text)
{
    const mokuji::RowKeys k = m_model->keys(index);
    MenuStore *store = MenuStore::instance();
    DbError err;
    if (index.column() == KondateMokujiModel::NameColumn && k.level == mokuji::DishLevel) {
        if (text.isEmpty())
            return false;
        if (!store->renameDish(k.kondateId, text, &err)) {
            showDbError(QStringLiteral("献立名を変更できませんでした。"), err);
            return false;
        }
        m_model->setCell(index, text);
        return true;
    }
    if (index.column() != KondateMokujiModel::CountColumn
        || (k.level != mokuji::MealLevel && k.level != mokuji::DishLevel))
        return false;
    const std::optional<int> value = mokuji::countValue(text);
    if (!value) {
        MsgBox(QStringLiteral("1から32767までの数字を入力してください。"), QMessageBox::Warning, windowTitle());
        return false;
    }
    if (k.level == mokuji::DishLevel) {
        if (!store->setServings(k.kondateId, *value, &err)) {
            showDbError(QStringLiteral("食数を変更できませんでした。"), err);
            return false;
        }
    } else if (!store->setHeadCount(k.kyusyokuId, *value, &err)) {
        showDbError(QStringLiteral("総数を変更できませんでした。"), err);
        return false;
    }
    m_model->setCell(index, *value);
    return true;
}

// --- reordering -----------------------------------------------------------------

void FormKondateMokuji::dropDish(const QModelIndex &dish, const QModelIndex &target)
{
    if (!dish.isValid() || !target.isValid() || (target.row() == dish.row() && target.parent() == dish.parent()))
        return;
    // Only within the dragged dish's meal.
    if (target.parent() != dish.parent() || m_model->level(target) != mokuji::DishLevel)
        return;
    const mokuji::RowKeys from = m_model->keys(dish);
    const mokuji::RowKeys to = m_model->keys(target);
    if (from.kyusyokuId != to.kyusyokuId) {
        MsgBox(QStringLiteral("この移動はできません。献立の移動は同じ食事内のみ有効です。"), QMessageBox::Warning,
               windowTitle());
        return;
    }
    m_moveKyusyokuId = from.kyusyokuId;
    const QModelIndex meal = dish.parent();
    // The new order of that meal's dishes.
    QList<int> order;
    QList<QModelIndex> rows;
    for (int r = 0; r < m_model->rowCount(meal); ++r)
        rows << m_model->index(r, 0, meal);
    rows.move(dish.row(), target.row());
    for (const QModelIndex &i : rows)
        if (m_model->keys(i).kyusyokuId == m_moveKyusyokuId)
            order << m_model->keys(i).kondateId;

    const QString title = windowTitle() + QStringLiteral("-[AfterMoveRow]");
    int badId = 0;
    DbError err;
    const mokuji::OrderResult result = mokuji::writeDishOrder(m_moveKyusyokuId, order, &badId, &err);
    switch (result) {
    case mokuji::OrderResult::Ok:
        m_model->moveDish(meal, dish.row(), target.row());
        m_grid->setCurrentIndex(m_model->index(target.row(), 0, meal));
        return;
    case mokuji::OrderResult::NoDishes:
        MsgBox(QStringLiteral("移動は失敗しました。給食IDが不正です。給食ID = ") + QString::number(m_moveKyusyokuId)
                   + QStringLiteral("  は給食内訳テーブルに存在しません。"),
               QMessageBox::Warning, title);
        break;
    case mokuji::OrderResult::UnknownDish:
        MsgBox(QStringLiteral("移動は失敗しました。献立IDの値が不正です。献立ID = ") + QString::number(badId),
               QMessageBox::Warning, title);
        break;
    case mokuji::OrderResult::Error:
        showDbError(QStringLiteral("献立名移動中にエラーが発生しました。"), err, title, QMessageBox::Warning);
        break;
    }
    // The outline shows the order the database holds.
    LoadKondateMokuji();
}

// --- deletion -------------------------------------------------------------------

void FormKondateMokuji::onCmdDelClick()
{
    const QModelIndex current = m_grid->currentIndex().siblingAtColumn(0);
    if (!current.isValid())
        return;
    const mokuji::RowKeys k = m_model->keys(current);
    if (k.level < mokuji::BumonLevel || k.level > mokuji::DishLevel) {
        MsgBox(QStringLiteral("この項目は、削除できません。"), QMessageBox::Warning, windowTitle());
        return;
    }
    if (MsgBox(GetRowLabel(current) + QStringLiteral(" を削除します。よろしいですか？"), QMessageBox::Information,
               windowTitle(), QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    bool found = true;
    DbError err;
    if (!mokuji::deleteBranch(k, kondateStateOfMode(), &found, &err)) {
        MsgBox(QStringLiteral("削除中にエラーが発生しました。\rError number: ") + QString::number(err.number)
                   + QStringLiteral("\r") + err.description,
               QMessageBox::NoIcon, QString());
        return;
    }
    if (!found)
        MsgBox(QStringLiteral("食種の削除に失敗しました。データベースから削除指定された食種がみつかりませんでした。"),
               QMessageBox::Warning, windowTitle());
    if (k.level == mokuji::MealLevel) {
        // The dishes of that meal go; the meal's row goes with its last dish.
        for (int r = m_model->rowCount(current) - 1; r >= 0; --r) {
            const QModelIndex d = m_model->index(r, 0, current);
            if (m_model->keys(d).kyusyokuId == k.kyusyokuId)
                m_model->removeRow(d);
        }
        if (m_model->rowCount(current) == 0)
            m_model->removeRow(current);
    } else {
        m_model->removeRow(current);
    }
}

// --- jump, dish counts, copy, cancel ----------------------------------------------

void FormKondateMokuji::onCmdMoveClick()
{
    const QModelIndex current = m_grid->currentIndex().siblingAtColumn(0);
    if (!current.isValid() || m_model->level(current) != mokuji::DishLevel)
        return;
    KondateEditorLink *editor = KondateEditorLink::loaded();
    if (!editor)
        return;
    const mokuji::RowKeys k = m_model->keys(current);
    if (editor->session()->MoveKyusyoku(k.date, k.bumonId, k.syuId, k.syokuId, k.kondateId))
        accept();
}

void FormKondateMokuji::onCommand2Click()
{
    FormKondateSyokusyuCopy dishCounts(this);
    dishCounts.exec();
}

void FormKondateMokuji::onOptSyokusyuCopyClick()
{
    bool found = false;
    const QVariant copied = callProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow, {}, &found);
    if (found && copied.toBool())
        LoadKondateMokuji();
}

void FormKondateMokuji::onCmdCancelClick()
{
    endSwapMode(false);
}

// --- swap mode -------------------------------------------------------------------

void FormKondateMokuji::onOptSwapClick()
{
    if (!m_optSwap->isChecked())
        return;
    if (MsgBox(QStringLiteral("食事の入れ替えを開始します。\r入れ替え元の「食事」を選択してください。"),
               QMessageBox::Information, windowTitle(), QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok) {
        m_swapStage = 1;
        m_cmdCancel->setEnabled(true);
        return;
    }
    m_swapStage = 0;
    const QSignalBlocker block(m_optSwap);
    m_optSwap->setChecked(false);
    m_cmdCancel->setEnabled(false);
}

void FormKondateMokuji::onGridClick(const QModelIndex &index)
{
    const QModelIndex row = index.siblingAtColumn(0);
    if (!row.isValid())
        return;
    const mokuji::RowKeys k = m_model->keys(row);
    if (k.level < mokuji::DayLevel || k.level > mokuji::MealLevel || !k.date.isValid())
        return;
    if (!m_optSwap->isChecked())
        return;
    if (m_swapStage == 1) {
        if (MsgBox(QStringLiteral("入れ替え元の食事が選択されました。入れ替え先の食事を選択してください。"),
                   QMessageBox::Information, windowTitle(), QMessageBox::Ok | QMessageBox::Cancel)
            != QMessageBox::Ok) {
            endSwapMode(false);
            return;
        }
        if (k.level != mokuji::MealLevel)
            return; // still waiting for a meal
        m_swapFromId = k.kyusyokuId;
        m_model->setMarked(row);
        m_swapStage = 2;
        return;
    }
    if (m_swapStage != 2)
        return;
    // Only another meal: the same meal twice would be stranded under the
    // temporary key.
    if (k.level != mokuji::MealLevel || k.kyusyokuId == m_swapFromId) {
        MsgBox(QStringLiteral("入れ替え先には、入れ替え元と異なる「食事」を選択してください。"), QMessageBox::Information,
               windowTitle());
        return;
    }
    if (MsgBox(QStringLiteral("入れ替えします。よろしいですか？"), QMessageBox::Information, QString(),
               QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok) {
        endSwapMode(false);
        return;
    }
    setMainMousePointer(11);
    const mealmove::Result r = mealmove::swapMealKeys(m_swapFromId, k.kyusyokuId);
    setMainMousePointer(0);
    switch (r.outcome) {
    case mealmove::Outcome::Done:
        endSwapMode(true);
        return;
    case mealmove::Outcome::Refused:
        MsgBox(r.refusal, QMessageBox::Warning, windowTitle());
        if (r.code == 3) // neither meal exists any more
            endSwapMode(true);
        return;
    case mealmove::Outcome::Failed: {
        const QString prefix = r.failedStep == QStringLiteral("ダミーの給食.ID取得")
                                   ? QStringLiteral("ダミーの給食.ID取得中にエラーが発生しました。")
                                   : QString();
        showDbError(prefix, r.error, windowTitle(), QMessageBox::Warning);
        return;
    }
    }
}

void FormKondateMokuji::endSwapMode(bool redisplay)
{
    if (redisplay)
        onCmdReViewClick(); // the open and closed nodes and the first row in sight kept
    m_swapStage = 0;
    m_swapFromId = 0;
    m_cmdCancel->setEnabled(false);
    {
        const QSignalBlocker block(m_optSwap);
        m_optSwap->setChecked(false);
    }
    m_model->setMarked({});
}

void registerKondateMokuji()
{
    registerScreen(screens::FormKondateMokuji, [](const QVariantList &list) {
        const ScreenArgs args(screens::FormKondateMokuji, list);
        KondateEditorLink *editor = KondateEditorLink::loaded();
        FormKondateMokuji index(args.int16(0), editor ? editor->editorWindow() : nullptr);
        index.exec();
    });
}
