#include "db/DatabaseRowWatch.h"

#include "db/Database.h"
#include "db/DatabaseInternal.h"

#include <QCoreApplication>
#include <QHash>
#include <QScopeGuard>

// The engine's preupdate hook (the rows a RowWatch sees): the system's
// library is built with it, and db/CMakeLists.txt checks that and declares
// it (SQLITE_ENABLE_PREUPDATE_HOOK) for every file of the library.
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

// What the program's connection has stored.
//
// The hooks of the program's connection (set by open()) keep, in the order
// they came, what waits for the transaction open now: the functions handed
// to whenStored and the rows the watches see. The commit hook marks that the
// engine committed; after each statement it runs, the layer (settleStored)
// hands what waited to its owners once no transaction is open any more. The
// rollback hook drops all that waited; a Transaction guard rolled back to its
// savepoint, and a statement that failed (the engine undid its rows), drop
// what came after their mark. Main thread only, as the program's connection.
namespace db::detail {

namespace {


using db::RowChange;
using db::RowWatch;

struct Waiting {
    std::function<void()> then;       // a function handed to whenStored, or
    const RowWatch *watch = nullptr;  // a row for this watch
    RowChange row;
};

// The columns a watch keeps of one table: a watch named "給食(ID,月日)"
// keeps those two, "献立カード()" none (the row's kind only), a bare table
// name all of them. A row equal to the one before it (same watch, table,
// kind and kept values: the lines of one dish written one after another)
// is kept once, so a large write keeps what its watch needs, not its rows.
struct Kept {
    const RowWatch *watch = nullptr;
    QByteArray table;    // UTF-8, as the engine names it
    QString tableName;   // shared by the rows
    bool all = true;
    QStringList names;   // the columns kept (all: none listed)
    QList<int> indexes;  // their places in the table (-1: not there)
    int count = -1;      // the table's columns when indexes were read
};

struct Ledger {
    sqlite3 *handle = nullptr;  // the program's connection, hooked
    std::vector<Waiting> waiting;
    std::vector<const RowWatch *> watches;
    std::vector<Kept> kept;
    bool keptStale = false;  // a table's columns changed: read them again
    // Where a watch's table went past kKeptRows: its one RowChange::many.
    struct Many {
        const RowWatch *watch;
        QString table;
        size_t at;
    };
    std::vector<Many> many;
    int quiet = 0;
    // Set by the commit hook (on the main thread); read by every statement.
    std::atomic<bool> committed{false};
    std::atomic<bool> settleQueued{false};
};

Ledger &ledger()
{
    static Ledger l;
    return l;
}

// The places of the kept columns, read outside the engine's hooks.
void readKeptColumns()
{
    Ledger &l = ledger();
    l.keptStale = false;
    if (!l.handle)
        return;
    for (Kept &k : l.kept) {
        if (k.all)
            continue;
        k.indexes.clear();
        k.count = -1;
        // The table's columns in their order, the name bound; names match
        // regardless of ASCII case, as columnExists matches them.
        sqlite3_stmt *stmt = nullptr;
        static const char sql[] = "SELECT name FROM pragma_table_info(?1) ORDER BY cid";
        if (sqlite3_prepare_v2(l.handle, sql, -1, &stmt, nullptr) != SQLITE_OK || !stmt
            || sqlite3_bind_text(stmt, 1, k.table.constData(), int(k.table.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            continue;
        }
        QStringList columns;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (columns.isEmpty())
            continue;
        k.count = int(columns.size());
        for (const QString &name : std::as_const(k.names)) {
            int at = -1;
            for (int i = 0; i < k.count && at < 0; ++i)
                if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
                    at = i;
            k.indexes << at;
        }
    }
}

QVariant valueOf(sqlite3_value *v)
{
    switch (v ? sqlite3_value_type(v) : SQLITE_NULL) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(v)),
                                          sqlite3_value_bytes(v)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default:
        return QVariant();
    }
}

// Inside the engine's step: reads the row's values, runs no statement.
// What one transaction keeps for the watches: past it, each watched table
// written is told as many rows (RowChange::many) and no row more is kept,
// so a year's import waits with a few megabytes, not with its rows.
constexpr size_t kKeptRows = 20000;

// Whether the table of k is told as many rows already (at a place still
// waiting: a rollback may have taken it).
bool toldAsMany(Ledger &l, const Kept &k)
{
    const auto gone = [&l](const Ledger::Many &m) {
        return m.at >= l.waiting.size() || !l.waiting[m.at].row.many || l.waiting[m.at].watch != m.watch
               || l.waiting[m.at].row.table != m.table;
    };
    l.many.erase(std::remove_if(l.many.begin(), l.many.end(), gone), l.many.end());
    return std::any_of(l.many.cbegin(), l.many.cend(),
                       [&k](const Ledger::Many &m) { return m.watch == k.watch && m.table == k.tableName; });
}

void onPreUpdate(void *, sqlite3 *handle, int op, const char *database, const char *table, sqlite3_int64,
                 sqlite3_int64)
{
    Ledger &l = ledger();
    if (l.quiet > 0 || handle != l.handle || qstrcmp(database, "main") != 0)
        return;
    const int columns = sqlite3_preupdate_count(handle);
    for (const Kept &k : l.kept) {
        if (k.table != table)
            continue;
        if (l.waiting.size() >= kKeptRows) {
            if (!toldAsMany(l, k)) {
                Waiting w;
                w.watch = k.watch;
                w.row.table = k.tableName;
                w.row.many = true;
                l.many.push_back({k.watch, k.tableName, l.waiting.size()});
                l.waiting.push_back(std::move(w));
            }
            continue;
        }
        Waiting w;
        w.watch = k.watch;
        RowChange &row = w.row;
        row.kind = op == SQLITE_INSERT   ? RowChange::Kind::Insert
                   : op == SQLITE_DELETE ? RowChange::Kind::Delete
                                         : RowChange::Kind::Update;
        row.table = k.tableName;
        const auto value = [&](bool before, int i) {
            sqlite3_value *v = nullptr;
            const int rc = before ? sqlite3_preupdate_old(handle, i, &v) : sqlite3_preupdate_new(handle, i, &v);
            return rc == SQLITE_OK ? valueOf(v) : QVariant();
        };
        // The table's columns changed since they were read: this row whole.
        const bool all = k.all || columns != k.count;
        if (!all && !k.all)
            row.columns = k.names;
        else if (!k.all)
            l.keptStale = true;
        const int n = all ? columns : int(k.indexes.size());
        for (int j = 0; j < n; ++j) {
            const int i = all ? j : k.indexes.at(j);
            if (op != SQLITE_INSERT)
                row.before << (i >= 0 ? value(true, i) : QVariant());
            if (op != SQLITE_DELETE)
                row.after << (i >= 0 ? value(false, i) : QVariant());
        }
        if (!l.waiting.empty()) {
            const Waiting &last = l.waiting.back();
            if (!last.then && last.watch == w.watch && last.row.kind == row.kind && last.row.table == row.table
                && last.row.columns == row.columns && last.row.before == row.before && last.row.after == row.after)
                continue;
        }
        l.waiting.push_back(std::move(w));
    }
}

int onCommit(void *)
{
    Ledger &l = ledger();
    l.committed.store(true, std::memory_order_relaxed);
    // Every statement of the layer settles after it runs; a commit made past
    // the layer is settled on the next turn of the event loop.
    if (!l.settleQueued.exchange(true)) {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [] {
                    ledger().settleQueued = false;
                    settleStored();
                },
                Qt::QueuedConnection);
        else
            l.settleQueued = false;
    }
    return 0;
}

void onRollback(void *)
{
    ledger().waiting.clear();
}

// Hands what waited to its owners, in order: a function runs, the rows that
// follow one another for one watch go to it together.
void runWaiting()
{
    Ledger &l = ledger();
    if (l.waiting.empty())
        return;
    std::vector<Waiting> due = std::exchange(l.waiting, {});
    // An owner told inside a quiet write (one that committed on its own)
    // writes watched rows again if it writes.
    const int quiet = std::exchange(l.quiet, 0);
    const auto restoreQuiet = qScopeGuard([&l, quiet] { l.quiet = quiet; });
    QHash<QString, QStringList> columns;
    for (size_t i = 0; i < due.size();) {
        if (due[i].then) {
            const std::function<void()> then = std::move(due[i].then);
            ++i;
            then();
            continue;
        }
        const RowWatch *watch = due[i].watch;
        QList<RowChange> rows;
        for (; i < due.size() && !due[i].then && due[i].watch == watch; ++i) {
            RowChange &row = due[i].row;
            if (row.columns.isEmpty() && !(row.before.isEmpty() && row.after.isEmpty())) {
                auto known = columns.constFind(row.table);
                if (known == columns.cend())
                    known = columns.insert(row.table, db::columnNames(row.table, g_DB()));
                row.columns = *known;
            }
            rows << std::move(row);
        }
        if (std::find(l.watches.cbegin(), l.watches.cend(), watch) != l.watches.cend())
            watch->tell(rows);
    }
}

} // namespace

bool watchedConnection(const QSqlDatabase &db)
{
    return ledger().handle && inMainThread() && handleOf(db) == ledger().handle;
}

void settleStored()
{
    Ledger &l = ledger();
    if (!l.committed.load(std::memory_order_relaxed) || !inMainThread())
        return;
    l.committed = false;
    // A commit that failed (the file busy) leaves its transaction open.
    if (l.handle && sqlite3_get_autocommit(l.handle))
        runWaiting();
}

size_t waitingMark()
{
    if (!inMainThread())
        return kNoMark;
    if (ledger().keptStale)
        readKeptColumns();
    return ledger().waiting.size();
}

void dropWaitingSince(size_t mark)
{
    std::vector<Waiting> &waiting = ledger().waiting;
    if (mark != kNoMark && waiting.size() > mark)
        waiting.erase(waiting.begin() + qsizetype(mark), waiting.end());
}

void afterStatement(bool ok, size_t mark)
{
    if (!ok)
        dropWaitingSince(mark);
    settleStored();
}

void hookProgramConnection(const QSqlDatabase &db)
{
    Ledger &l = ledger();
    l.waiting.clear();
    l.committed = false;
    l.handle = handleOf(db);
    if (!l.handle)
        return;
    readKeptColumns();
    sqlite3_commit_hook(l.handle, onCommit, nullptr);
    sqlite3_rollback_hook(l.handle, onRollback, nullptr);
    // Without a watch no row is read (with one the engine deletes a table's
    // rows one by one where it would drop them whole).
    sqlite3_preupdate_hook(l.handle, l.watches.empty() ? nullptr : onPreUpdate, nullptr);
}

void forgetProgramConnection()
{
    Ledger &l = ledger();
    l.handle = nullptr;
    l.waiting.clear();
    l.committed = false;
}

void unhookProgramConnection(const QSqlDatabase &db)
{
    Ledger &l = ledger();
    if (!l.handle || handleOf(db) != l.handle)
        return;
    sqlite3_commit_hook(l.handle, nullptr, nullptr);
    sqlite3_rollback_hook(l.handle, nullptr, nullptr);
    sqlite3_preupdate_hook(l.handle, nullptr, nullptr);
    l.handle = nullptr;
    l.waiting.clear();
    l.committed = false;
}

} // namespace db::detail

namespace db {

using namespace detail;

QVariant RowChange::valueBefore(const QString &column) const
{
    const qsizetype i = columns.indexOf(column, 0);
    return i >= 0 && i < before.size() ? before.at(i) : QVariant();
}

QVariant RowChange::valueAfter(const QString &column) const
{
    const qsizetype i = columns.indexOf(column, 0);
    return i >= 0 && i < after.size() ? after.at(i) : QVariant();
}

void whenStored(std::function<void()> then)
{
    settleStored();
    Ledger &l = ledger();
    if (!inMainThread() || !l.handle || sqlite3_get_autocommit(l.handle)) {
        then();
        return;
    }
    l.waiting.push_back(Waiting{std::move(then), nullptr, {}});
}

RowWatch::RowWatch(const QStringList &tables, Told told) : m_told(std::move(told))
{
    Ledger &l = ledger();
    for (const QString &t : tables) {
        // "table(column, ...)": the columns kept (see Kept).
        const qsizetype open = t.indexOf(QLatin1Char('('));
        Kept k;
        k.watch = this;
        k.tableName = open < 0 ? t : t.left(open).trimmed();
        k.table = k.tableName.toUtf8();
        if (open >= 0) {
            k.all = false;
            const QString inside = t.mid(open + 1).chopped(t.endsWith(QLatin1Char(')')) ? 1 : 0);
            for (const QString &c : inside.split(QLatin1Char(','), Qt::SkipEmptyParts))
                k.names << c.trimmed();
        }
        l.kept.push_back(std::move(k));
    }
    readKeptColumns();
    l.watches.push_back(this);
    if (l.handle && l.watches.size() == 1)
        sqlite3_preupdate_hook(l.handle, onPreUpdate, nullptr);
}

RowWatch::~RowWatch()
{
    Ledger &l = ledger();
    l.watches.erase(std::remove(l.watches.begin(), l.watches.end(), this), l.watches.end());
    l.kept.erase(std::remove_if(l.kept.begin(), l.kept.end(), [this](const Kept &k) { return k.watch == this; }),
                 l.kept.end());
    l.waiting.erase(std::remove_if(l.waiting.begin(), l.waiting.end(),
                                   [this](const Waiting &w) { return !w.then && w.watch == this; }),
                    l.waiting.end());
    if (l.handle && l.watches.empty())
        sqlite3_preupdate_hook(l.handle, nullptr, nullptr);
}

RowWatch::Quiet::Quiet()
{
    ++ledger().quiet;
}

RowWatch::Quiet::~Quiet()
{
    --ledger().quiet;
}

} // namespace db
