/*
 * Presents the menu index as a Qt tree model: one root row, then days, departments, diet kinds,
 * meals and dishes, with caption, name and count columns. The tree is built either at once from
 * records (build) or lazily (open lists only the days, and fetchMore or loadAll reads a day's
 * departments and then a department's dishes). Each QModelIndex carries its Node as the internal
 * pointer, and every node is owned by its parent's children vector under an invisible holder,
 * m_top. The dragged and marked rows are kept as raw node pointers for highlighting, so reset and
 * removeRow clear them before nodes are destroyed. setCell and moveDish change only the nodes.
 */
#include "schedule/KondateMokujiModel.h"

#include "base/Format.h"
#include "ui/WinLib.h"

#include <QBrush>
#include <QHash>

#include <algorithm>

// One outline row. parent is a non-owning back pointer; children own their nodes.
struct KondateMokujiModel::Node {
    Node *parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    mokuji::RowKeys keys;
    QString caption;  // column 0
    QString name;     // column 1
    QVariant count;   // column 2
    bool collapsedAtBuild = false;
    // -1 until setReportedState records the view's state: 0 expanded, 2 collapsed.
    int reportedState = -1;
    bool pending = false;  // a day or department whose branch is not read yet

    // Returns the child's address, which stays valid after later pushes because the vector holds
    // unique_ptrs, not nodes.
    Node *add(std::unique_ptr<Node> child)
    {
        child->parent = this;
        children.push_back(std::move(child));
        return children.back().get();
    }
    // Scans the siblings, so each indexOf costs time linear in the number of siblings; the holder
    // m_top, having no parent, gives 0.
    int row() const
    {
        if (!parent)
            return 0;
        for (size_t i = 0; i < parent->children.size(); ++i)
            if (parent->children[i].get() == this)
                return int(i);
        return -1;
    }
};

namespace {
// Colors are written in BGR order and converted by colorFromBgr.
const QColor kMealCountColor = colorFromBgr(0xFEE4E4);
const QColor kDishNameColor = colorFromBgr(0xF0F0F0);
const QColor kDishCountColor = colorFromBgr(0xDAFEDC);
const QColor kDraggedColor = colorFromBgr(0xFF);
} // namespace

KondateMokujiModel::KondateMokujiModel(QObject *parent)
    : QAbstractItemModel(parent), m_top(std::make_unique<Node>())
{
}

KondateMokujiModel::~KondateMokujiModel() = default;

// Must run between beginResetModel and endResetModel. The old tree is destroyed, so the dragged
// and marked pointers are dropped first. Mode 1 names the root 予定献立; any other mode names it 実施献立.
KondateMokujiModel::Node *KondateMokujiModel::reset(int mode)
{
    m_mode = mode;
    m_dragged = nullptr;
    m_marked = nullptr;
    m_top = std::make_unique<Node>();
    auto rootNode = std::make_unique<Node>();
    rootNode->caption = mode == 1 ? QStringLiteral("予定献立") : QStringLiteral("実施献立");
    return m_top->add(std::move(rootNode));
}

// Builds rows from level `from` down to dishes. branch[level] is the latest row made at each
// level, so a record hangs its new rows under the rows of the earlier record it shares. records
// must come in readRecords' order, or one meal would appear as two rows.
void KondateMokujiModel::addRecords(Node *parent, int from, const QList<mokuji::Record> &records)
{
    using namespace mokuji;
    Node *branch[DishLevel + 1] = {};
    branch[from - 1] = parent;
    const Record *prev = nullptr;
    for (const Record &r : records) {
        // Clamping to `from` keeps rows from being made above the parent. Example with from = 3:
        // the first record (firstNewLevel 1) makes diet kind, meal and dish; a further dish of
        // that meal (5) makes one dish under branch[4]; another meal of the same diet kind (4)
        // makes a meal and a dish under branch[3].
        const int first = std::max(from, firstNewLevel(prev, r));
        prev = &r;
        for (int level = first; level <= DishLevel; ++level) {
            auto node = std::make_unique<Node>();
            RowKeys &k = node->keys;
            k.level = level;
            k.date = r.date;
            if (level >= BumonLevel)
                k.bumonId = r.bumonId;
            if (level >= SyokusyuLevel)
                k.syuId = r.syuId;
            if (level >= MealLevel) {
                k.syokuId = r.syokuId;
                k.kyusyokuId = r.mealId;
            }
            switch (level) {
            case DayLevel:
                node->caption = Format(r.date, QStringLiteral("mm月dd日"));
                break;
            case BumonLevel:
                node->caption = r.bumonName;
                break;
            case SyokusyuLevel:
                node->caption = r.syuName;
                break;
            case MealLevel:
                node->caption = r.syokuName;
                node->count = r.sosu;
                break;
            default:
                k.kondateId = r.kondateId;
                k.jyunban = r.jyunban;
                node->name = r.kondateName;
                node->count = r.syokusu;
                break;
            }
            // Days start open; every level below them starts collapsed.
            node->collapsedAtBuild = level >= BumonLevel;
            branch[level] = branch[level - 1]->add(std::move(node));
        }
    }
}

// Loads the whole outline with nothing pending, so m_state is not needed and is left as it was.
void KondateMokujiModel::build(const QList<mokuji::Record> &records, int mode)
{
    beginResetModel();
    addRecords(reset(mode), mokuji::DayLevel, records);
    endResetModel();
}

bool KondateMokujiModel::open(const QString &state, int mode, DbError *err)
{
    QList<QDate> days;
    // The model is reset even when the read fails; it then holds the root and whatever days were
    // read, and false is returned.
    const bool read = mokuji::readDays(state, &days, err);
    beginResetModel();
    m_state = state;
    Node *root = reset(mode);
    for (const QDate &date : days) {
        auto node = std::make_unique<Node>();
        node->keys.level = mokuji::DayLevel;
        node->keys.date = date;
        node->caption = Format(date, QStringLiteral("mm月dd日"));
        // A pending day reports children before they are read, so the view offers to expand it and
        // Qt calls fetchMore.
        node->pending = true;
        root->add(std::move(node));
    }
    endResetModel();
    return read;
}

// Clears pending first, so a day without departments afterwards shows no expander. The rows are
// built under a temporary holder and moved in by insertBranch, which gives the view its insert
// signals.
void KondateMokujiModel::fillDay(Node *day, const QList<mokuji::Branch> &branches)
{
    day->pending = false;
    Node built;
    for (const mokuji::Branch &b : branches) {
        auto node = std::make_unique<Node>();
        node->keys.level = mokuji::BumonLevel;
        node->keys.date = b.date;
        node->keys.bumonId = b.bumonId;
        node->caption = b.bumonName;
        node->collapsedAtBuild = true;
        node->pending = true;
        built.add(std::move(node));
    }
    insertBranch(day, built);
}

// The records of one department, built from the diet-kind level down.
void KondateMokujiModel::fillBranch(Node *department, const QList<mokuji::Record> &records)
{
    department->pending = false;
    Node built;
    addRecords(&built, mokuji::SyokusyuLevel, records);
    insertBranch(department, built);
}

// Inserts at rows 0 to n-1, which holds because only pending rows, still childless, are filled. An
// empty branch sends no signals and no branchLoaded.
void KondateMokujiModel::insertBranch(Node *parent, Node &built)
{
    if (built.children.empty())
        return;
    const QModelIndex at = indexOf(parent);
    beginInsertRows(at, 0, int(built.children.size()) - 1);
    for (auto &child : built.children)
        parent->add(std::move(child));
    endInsertRows();
    emit branchLoaded(at);
}

bool KondateMokujiModel::hasChildren(const QModelIndex &parent) const
{
    // Only column 0 carries children.
    if (parent.isValid() && parent.column() != 0)
        return false;
    const Node *n = nodeOf(parent);
    return n->pending || !n->children.empty();
}

bool KondateMokujiModel::canFetchMore(const QModelIndex &parent) const
{
    return parent.isValid() && parent.column() == 0 && nodeOf(parent)->pending;
}

// Day rows read their departments; any other pending row, which is a department, reads its dishes.
// On a failed read pending is still cleared, so the row is not read again, and loadFailed reports
// the error.
void KondateMokujiModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    Node *n = nodeOf(parent);
    DbError err;
    if (n->keys.level == mokuji::DayLevel) {
        QList<mokuji::Branch> branches;
        if (mokuji::readBranches(m_state, n->keys.date, &branches, &err)) {
            fillDay(n, branches);
            return;
        }
    } else {
        QList<mokuji::Record> records;
        if (mokuji::readBranchRecords(m_state, n->keys.date, n->keys.bumonId, &records, &err)) {
            fillBranch(n, records);
            return;
        }
    }
    n->pending = false;
    emit loadFailed(err);
}

// Fills every pending row with at most two reads in all instead of one per row: all branches
// grouped by day, then all records grouped by day and department. The departments made in the
// first step are pending themselves, so the second pass gathers them afterwards. Returns false on
// a failed read, keeping the rows filled so far.
bool KondateMokujiModel::loadAll(DbError *err)
{
    if (m_top->children.empty())
        return true;
    const Node *root = m_top->children.front().get();
    // A branch may be read meanwhile, as the rows filled before it are shown:
    // each is filled only while it is still pending.
    std::vector<Node *> days;
    for (const auto &day : root->children)
        if (day->pending)
            days.push_back(day.get());
    if (!days.empty()) {
        QList<mokuji::Branch> branches;
        if (!mokuji::readBranches(m_state, &branches, err))
            return false;
        // Keyed by Julian day number. A day missing from the map gets an empty list, which only
        // clears its pending flag.
        QHash<qint64, QList<mokuji::Branch>> byDay;
        for (const mokuji::Branch &b : branches)
            byDay[b.date.toJulianDay()] << b;
        for (Node *day : days)
            if (day->pending)
                fillDay(day, byDay.value(day->keys.date.toJulianDay()));
    }
    std::vector<Node *> pending;
    for (const auto &day : root->children)
        for (const auto &department : day->children)
            if (department->pending)
                pending.push_back(department.get());
    if (pending.empty())
        return true;
    QList<mokuji::Record> records;
    if (!mokuji::readRecords(m_state, &records, err))
        return false;
    // The records of each branch, in their order.
    QHash<QPair<qint64, int>, QList<mokuji::Record>> byBranch;
    for (const mokuji::Record &r : records)
        byBranch[{r.date.toJulianDay(), r.bumonId}] << r;
    // A department with no records likewise gets an empty list and ends up without rows.
    for (Node *department : pending)
        if (department->pending)
            fillBranch(department, byBranch.value({department->keys.date.toJulianDay(), department->keys.bumonId}));
    return true;
}

// An invalid index stands for m_top, so the top level holds one row, the root.
KondateMokujiModel::Node *KondateMokujiModel::nodeOf(const QModelIndex &index) const
{
    return index.isValid() ? static_cast<Node *>(index.internalPointer()) : m_top.get();
}

QModelIndex KondateMokujiModel::indexOf(const Node *node, int column) const
{
    if (!node || node == m_top.get())
        return {};
    return createIndex(node->row(), column, const_cast<Node *>(node));
}

// An invalid index gives default keys (root level, ids 0); level gives -1 for it.
mokuji::RowKeys KondateMokujiModel::keys(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->keys : mokuji::RowKeys{};
}

int KondateMokujiModel::level(const QModelIndex &index) const
{
    return index.isValid() ? nodeOf(index)->keys.level : -1;
}

// Invalid until build or open has made a root, since m_top starts childless.
QModelIndex KondateMokujiModel::rootIndex() const
{
    return index(0, 0);
}

// Depth-first, parent before children, column 0 only; rowCount fetches nothing, so only loaded
// rows are listed.
void KondateMokujiModel::collect(const QModelIndex &parent, QList<QModelIndex> *out) const
{
    const int n = rowCount(parent);
    for (int r = 0; r < n; ++r) {
        const QModelIndex i = index(r, 0, parent);
        out->append(i);
        collect(i, out);
    }
}

// Loads everything first; on a failed read it emits loadFailed and still returns the rows that are
// loaded.
QList<QModelIndex> KondateMokujiModel::allRows() const
{
    // Reading the branches does not change what the outline stands for.
    auto *self = const_cast<KondateMokujiModel *>(this);
    DbError err;
    if (!self->loadAll(&err))
        emit self->loadFailed(err);
    return loadedRows();
}

QList<QModelIndex> KondateMokujiModel::loadedRows(const QModelIndex &parent) const
{
    QList<QModelIndex> out;
    collect(parent.siblingAtColumn(0), &out);
    return out;
}

// Reads pending rows along the path, so a row kept by identity across a rebuild is found even when
// its branch is not loaded yet. The "," after the prefix keeps department 1 from matching an
// identity under department 12. The root's identity is empty and is entered by its level. A failed
// read leaves the row childless and the search returns an invalid index.
QModelIndex KondateMokujiModel::findRow(const QString &identity) const
{
    // A row's identity begins with its parent's and a ",": follow the one
    // branch that can hold it.
    const Node *at = m_top.get();
    while (true) {
        const Node *next = nullptr;
        for (const auto &child : at->children) {
            const QString id = child->keys.identity();
            if (id == identity)
                return indexOf(child.get());
            if (!id.isEmpty() && identity.startsWith(id + QLatin1Char(','))) {
                next = child.get();
                break;
            }
            if (id.isEmpty() && child->keys.level == mokuji::RootLevel) {
                next = child.get();
                break;
            }
        }
        if (!next)
            return {};
        if (next->pending)
            const_cast<KondateMokujiModel *>(this)->fetchMore(indexOf(next));
        at = next;
    }
}

// The smallest dish key under the row among loaded rows, 0 when none. Example: a meal with dishes
// 12, 7 and 30 gives 7.
int KondateMokujiModel::firstDishId(const QModelIndex &index) const
{
    const Node *n = nodeOf(index);
    if (n->keys.level == mokuji::DishLevel)
        return n->keys.kondateId;
    int first = 0;
    for (const auto &child : n->children) {
        const int id = firstDishId(indexOf(child.get()));
        if (id != 0 && (first == 0 || id < first))
            first = id;
    }
    return first;
}

// A reported state decides; without one, the row's build state does, so an unreported day counts
// as open and an unreported department as closed.
bool KondateMokujiModel::heldOpen(const QModelIndex &index) const
{
    if (!index.isValid())
        return false;
    const Node *n = nodeOf(index);
    return n->reportedState == 0 || (n->reportedState == -1 && !n->collapsedAtBuild);
}

// True for a row that is shown open but not yet read, so its branch must be fetched to show it.
bool KondateMokujiModel::opensInSight(const QModelIndex &index) const
{
    return index.isValid() && nodeOf(index)->pending && heldOpen(index);
}

void KondateMokujiModel::setReportedState(const QModelIndex &index, int state)
{
    if (index.isValid())
        nodeOf(index)->reportedState = state;
}

// Repaints the background of the previous and the new row across all columns.
void KondateMokujiModel::setDragged(const QModelIndex &index)
{
    const Node *old = m_dragged;
    m_dragged = index.isValid() ? nodeOf(index) : nullptr;
    for (const Node *n : {old, m_dragged})
        if (n)
            emit dataChanged(indexOf(n, 0), indexOf(n, ColumnCount - 1), {Qt::BackgroundRole});
}

void KondateMokujiModel::setMarked(const QModelIndex &index)
{
    const Node *old = m_marked;
    m_marked = index.isValid() ? nodeOf(index) : nullptr;
    for (const Node *n : {old, m_marked})
        if (n)
            emit dataChanged(indexOf(n, 0), indexOf(n, ColumnCount - 1), {Qt::BackgroundRole});
}

// Changes only the node; a caption-column index changes nothing but still emits dataChanged.
void KondateMokujiModel::setCell(const QModelIndex &index, const QVariant &value)
{
    if (!index.isValid())
        return;
    Node *n = nodeOf(index);
    if (index.column() == NameColumn)
        n->name = value.toString();
    else if (index.column() == CountColumn)
        n->count = value;
    emit dataChanged(index, index);
}

// Nothing happens for an index out of range or from == to. Qt counts a downward destination before
// the removal, hence to + 1: moving from 0 to 2 passes 3.
void KondateMokujiModel::moveDish(const QModelIndex &meal, int from, int to)
{
    Node *m = nodeOf(meal);
    const int n = int(m->children.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    beginMoveRows(meal, from, from, meal, to > from ? to + 1 : to);
    auto moved = std::move(m->children[from]);
    m->children.erase(m->children.begin() + from);
    m->children.insert(m->children.begin() + to, std::move(moved));
    endMoveRows();
    // The order numbers of the moved dish's meal (給食ID) as now stored.
    const int kyusyokuId = m->children[to]->keys.kyusyokuId;
    // Renumbers 1, 2, ... in the new order the children sharing the moved dish's meal key.
    int number = 1;
    for (auto &child : m->children)
        if (child->keys.kyusyokuId == kyusyokuId)
            child->keys.jyunban = number++;
}

// Erasing destroys the row's whole subtree, so the marked pointer is dropped when it is the row or
// any row below it.
void KondateMokujiModel::removeRow(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    Node *n = nodeOf(index);
    Node *p = n->parent;
    const int row = n->row();
    if (m_dragged == n)
        m_dragged = nullptr;
    for (const Node *m = m_marked; m; m = m->parent)
        if (m == n)
            m_marked = nullptr;
    beginRemoveRows(index.parent(), row, row);
    p->children.erase(p->children.begin() + row);
    endRemoveRows();
}

// Only column 0 indexes have children; each index points at its child node.
QModelIndex KondateMokujiModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column < 0 || column >= ColumnCount || (parent.isValid() && parent.column() != 0))
        return {};
    Node *p = nodeOf(parent);
    if (row < 0 || row >= int(p->children.size()))
        return {};
    return createIndex(row, column, p->children[size_t(row)].get());
}

QModelIndex KondateMokujiModel::parent(const QModelIndex &child) const
{
    if (!child.isValid())
        return {};
    return indexOf(nodeOf(child)->parent);
}

int KondateMokujiModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(nodeOf(parent)->children.size());
}

int KondateMokujiModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

QVariant KondateMokujiModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const Node *n = nodeOf(index);
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        if (col == CaptionColumn)
            return n->caption;
        if (col == NameColumn)
            return n->name;
        // A Null count shows as an empty string.
        return n->count.isNull() ? QVariant(QString()) : QVariant(n->count.toString());
    case Qt::TextAlignmentRole:
        return col == CountColumn ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                  : QVariant(Qt::AlignLeft | Qt::AlignTop);
    case Qt::BackgroundRole:
        // The dragged color wins over the marked one, which wins over the level colors.
        if (n == m_dragged)
            return QBrush(kDraggedColor);
        if (n == m_marked)
            return QBrush(QColor(Qt::yellow));
        if (n->keys.level == mokuji::MealLevel && col == CountColumn)
            return QBrush(kMealCountColor);
        if (n->keys.level == mokuji::DishLevel && col == NameColumn)
            return QBrush(kDishNameColor);
        if (n->keys.level == mokuji::DishLevel && col == CountColumn)
            return QBrush(kDishCountColor);
        return {};
    // The custom roles expose the row's keys and view states for callers holding only an index.
    case LevelRole:
        return n->keys.level;
    case DateRole:
        return n->keys.date;
    case BumonIdRole:
        return n->keys.bumonId;
    case SyuIdRole:
        return n->keys.syuId;
    case SyokuIdRole:
        return n->keys.syokuId;
    case KyusyokuIdRole:
        return n->keys.kyusyokuId;
    case KondateIdRole:
        return n->keys.kondateId;
    case JyunbanRole:
        return n->keys.jyunban;
    case IdentityRole:
        return n->keys.identity();
    case CollapsedAtBuildRole:
        return n->collapsedAtBuild;
    case ReportedStateRole:
        return n->reportedState;
    default:
        return {};
    }
}

QVariant KondateMokujiModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case CaptionColumn:
        // Mode 1 titles the outline 予定献立一覧; any other mode 実施献立一覧.
        return m_mode == 1 ? QStringLiteral("予定献立一覧") : QStringLiteral("実施献立一覧");
    case NameColumn:
        return QStringLiteral("献　　　　　立　　　　　名");
    case CountColumn:
        return QStringLiteral("総数・数量");
    default:
        return {};
    }
}

Qt::ItemFlags KondateMokujiModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int level = nodeOf(index)->keys.level;
    // Dish names and the counts of meals and dishes are editable; dishes are declared childless so
    // the view shows no expander for them.
    if (index.column() == NameColumn && level == mokuji::DishLevel)
        f |= Qt::ItemIsEditable;
    if (index.column() == CountColumn && (level == mokuji::MealLevel || level == mokuji::DishLevel))
        f |= Qt::ItemIsEditable;
    if (level == mokuji::DishLevel)
        f |= Qt::ItemNeverHasChildren;
    return f;
}
