#pragma once
// The outline of the menu index: root > day > department > diet kind > meal
// > dish, three visible columns (node caption; dish name; head count or
// servings). Every row keeps its keys as typed values in item roles, its
// outline level, the collapse state the outline had when it was built and
// the state the view last reported for it (-1 until it reports one).
//
// A year of meals is too many rows to build at once: open() builds the days
// only. A day's departments, and a department's diet kinds, meals and
// dishes, are its branch, read when the row is first opened (fetchMore,
// which the view calls as it expands the row) or when a caller asks for one
// of its rows (findRow) or for every row (allRows, loadAll). branchLoaded
// tells that a branch's rows are there; loadedRows lists what is built so
// far. A row the outline holds open before its branch is read (a day of a
// new outline, every row after 全表示, what was open after 再表示) is opened
// by the view as it comes near sight (opensInSight), so that what is read
// follows the rows the user sees.

#include "schedule/KondateMokujiData.h"

#include <QAbstractItemModel>

#include <memory>
#include <vector>

class KondateMokujiModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { CaptionColumn = 0, NameColumn = 1, CountColumn = 2, ColumnCount = 3 };
    enum Role {
        LevelRole = Qt::UserRole + 1,
        DateRole,       // QDate
        BumonIdRole,    // int
        SyuIdRole,      // int
        SyokuIdRole,    // int
        KyusyokuIdRole, // int, 給食.ID
        KondateIdRole,  // int, 給食内訳.献立ID
        JyunbanRole,    // int
        IdentityRole,   // QString, RowKeys::identity()
        CollapsedAtBuildRole, // bool
        ReportedStateRole,    // int: 0 expanded, 2 collapsed, -1 not reported
    };

    explicit KondateMokujiModel(QObject *parent = nullptr);
    ~KondateMokujiModel() override;

    // Rebuilds the whole outline from the records (readRecords order); mode 1
    // gives the planned captions, any other the served ones.
    void build(const QList<mokuji::Record> &records, int mode);
    // Rebuilds the outline of the meals in state down to the days; their
    // branches are read as they are needed. False on a database error (the
    // outline then holds the root only).
    bool open(const QString &state, int mode, DbError *err = nullptr);
    // Reads every branch not read yet: the days' in one query, then the
    // departments' in another.
    bool loadAll(DbError *err = nullptr);

    mokuji::RowKeys keys(const QModelIndex &index) const;
    int level(const QModelIndex &index) const;
    QModelIndex rootIndex() const;
    // Every row, depth first (the order of the rows of a flat outline); reads
    // the branches not read yet.
    QList<QModelIndex> allRows() const;
    // The rows built so far below parent (the whole outline for an invalid
    // one), depth first.
    QList<QModelIndex> loadedRows(const QModelIndex &parent = {}) const;
    // The row whose identity is key (invalid when none); reads its branch
    // when it is not read yet.
    QModelIndex findRow(const QString &identity) const;
    // The smallest dish key (献立ID) at or below a row (0 without a dish).
    int firstDishId(const QModelIndex &index) const;
    // Whether the outline holds the row open: its state reported or set
    // (ReportedStateRole) is 0, or it has none and the row was built open
    // (a day).
    bool heldOpen(const QModelIndex &index) const;
    // A row held open whose branch is not read yet: the view opens it once
    // it comes near sight, so that its branch is read then and not before.
    bool opensInSight(const QModelIndex &index) const;

    void setReportedState(const QModelIndex &index, int state);
    // A row being dragged is painted red.
    void setDragged(const QModelIndex &index);
    // The first meal chosen in swap mode is painted yellow (invalid: none).
    void setMarked(const QModelIndex &index);
    // The stored value of an edited cell: the count or the dish name.
    void setCell(const QModelIndex &index, const QVariant &value);
    // Moves a dish within its meal and gives the dishes of that meal their
    // new order numbers (item roles).
    void moveDish(const QModelIndex &meal, int from, int to);
    // Removes one row with its branch.
    void removeRow(const QModelIndex &index);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    // Reads a day's or a department's branch; a database error is told by
    // loadFailed and leaves the row empty.
    void fetchMore(const QModelIndex &parent) override;

signals:
    // A day's departments, or a department's diet kinds, meals and dishes,
    // have been built.
    void branchLoaded(const QModelIndex &parent);
    void loadFailed(const DbError &err);

private:
    struct Node;
    Node *nodeOf(const QModelIndex &index) const;
    QModelIndex indexOf(const Node *node, int column = 0) const;
    void collect(const QModelIndex &parent, QList<QModelIndex> *out) const;
    // Starts an outline with its root row only.
    Node *reset(int mode);
    // Builds the rows of records below parent, from level `from` down.
    static void addRecords(Node *parent, int from, const QList<mokuji::Record> &records);
    // Hangs the departments of a day under it (rows inserted).
    void fillDay(Node *day, const QList<mokuji::Branch> &branches);
    // Hangs the records of a branch under its department (rows inserted).
    void fillBranch(Node *department, const QList<mokuji::Record> &records);
    // Hangs the rows built under parent (rows inserted) and tells it.
    void insertBranch(Node *parent, Node &built);

    std::unique_ptr<Node> m_top; // invisible parent of the one root row
    int m_mode = 1;
    QString m_state;  // 区 of the meals whose branches are read later
    const Node *m_dragged = nullptr;
    const Node *m_marked = nullptr;
};
