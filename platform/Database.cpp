#include "platform/Database.h"

#include "platform/JapaneseCollation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QThread>
#include <QUrl>

// The engine's preupdate hook (the rows a RowWatch sees); the system's
// library is built with it (CMake checks).
#define SQLITE_ENABLE_PREUPDATE_HOOK
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

db::FailureInjector &injector()
{
    static db::FailureInjector f;
    return f;
}

void setError(DbError *err, const DbError &value)
{
    if (err)
        *err = value;
}

// --- SQLite's own temporary files ------------------------------------------
//
// Sorts, temporary tables and indexes and statement journals go to files in
// a temporary folder of SQLite's choosing (SQLITE_TMPDIR, TMPDIR, /var/tmp,
// ...). A write that fills that folder fails as a full disk under the
// database does, with SQLITE_FULL, "database or disk is full". The
// program's VFS is the system's own with these files watched (files SQLite
// opens without a name): when a write or a size change of one fails with
// SQLITE_FULL, the thread notes the folder, and the error's text then names
// it (noteTempFull, takeTempFull). The database's own files keep the
// system's VFS methods untouched.

thread_local QByteArray t_tempFullFolder; // set by a temporary file that found its folder full
std::atomic<bool> s_failTempWrites{false};  // test seam

sqlite3_vfs *s_systemVfs = nullptr;
sqlite3_vfs s_watchVfs;

// A watched file: the system's file follows this header.
struct WatchedFile {
    sqlite3_file base;
};

sqlite3_file *systemFile(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(reinterpret_cast<WatchedFile *>(file) + 1);
}

// The folder SQLite makes its temporary files in: the folder of the name
// it would give the next one.
void noteTempFull(sqlite3_file *real)
{
    char *name = nullptr;
    if (real->pMethods->xFileControl(real, SQLITE_FCNTL_TEMPFILENAME, &name) == SQLITE_OK && name) {
        const QByteArray path(name);
        sqlite3_free(name);
        const qsizetype slash = path.lastIndexOf('/');
        t_tempFullFolder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    } else {
        t_tempFullFolder = "?";
    }
}

int watchResult(sqlite3_file *real, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL)
        noteTempFull(real);
    return rc;
}

const sqlite3_io_methods s_watchedMethods = {
    3,
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        const int rc = real->pMethods->xClose(real);
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xRead(real, buffer, amount, offset);
    },
    [](sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset) {
        sqlite3_file *real = systemFile(f);
        if (s_failTempWrites.load())
            return watchResult(real, SQLITE_FULL);
        return watchResult(real, real->pMethods->xWrite(real, buffer, amount, offset));
    },
    [](sqlite3_file *f, sqlite3_int64 size) {
        sqlite3_file *real = systemFile(f);
        return watchResult(real, real->pMethods->xTruncate(real, size));
    },
    [](sqlite3_file *f, int flags) {
        sqlite3_file *real = systemFile(f);
        return watchResult(real, real->pMethods->xSync(real, flags));
    },
    [](sqlite3_file *f, sqlite3_int64 *size) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xFileSize(real, size);
    },
    [](sqlite3_file *f, int lock) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xLock(real, lock);
    },
    [](sqlite3_file *f, int lock) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xUnlock(real, lock);
    },
    [](sqlite3_file *f, int *reserved) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xCheckReservedLock(real, reserved);
    },
    [](sqlite3_file *f, int op, void *arg) {
        sqlite3_file *real = systemFile(f);
        return watchResult(real, real->pMethods->xFileControl(real, op, arg));
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xSectorSize(real);
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xDeviceCharacteristics(real);
    },
    [](sqlite3_file *f, int region, int size, int extend, void volatile **out) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmMap
                   ? real->pMethods->xShmMap(real, region, size, extend, out)
                   : SQLITE_IOERR_SHMMAP;
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmLock
                   ? real->pMethods->xShmLock(real, offset, n, flags)
                   : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        if (real->pMethods->iVersion >= 2 && real->pMethods->xShmBarrier)
            real->pMethods->xShmBarrier(real);
    },
    [](sqlite3_file *f, int deleteFlag) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmUnmap
                   ? real->pMethods->xShmUnmap(real, deleteFlag)
                   : SQLITE_OK;
    },
    [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
        sqlite3_file *real = systemFile(f);
        if (real->pMethods->iVersion >= 3 && real->pMethods->xFetch)
            return real->pMethods->xFetch(real, offset, amount, out);
        *out = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 3 && real->pMethods->xUnfetch
                   ? real->pMethods->xUnfetch(real, offset, page)
                   : SQLITE_OK;
    },
};

int watchOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags);

// Makes the watching VFS the default, once, before the first connection.
void installTempWatch()
{
    static const bool installed = [] {
        s_systemVfs = sqlite3_vfs_find(nullptr);
        if (!s_systemVfs)
            return false;
        s_watchVfs = *s_systemVfs;
        s_watchVfs.zName = "zenbako";
        s_watchVfs.pNext = nullptr;
        s_watchVfs.szOsFile = int(sizeof(WatchedFile)) + s_systemVfs->szOsFile;
        s_watchVfs.xOpen = watchOpen;
        return sqlite3_vfs_register(&s_watchVfs, 1) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

int watchOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    if (name)
        return s_systemVfs->xOpen(s_systemVfs, name, file, flags, outFlags);
    // A temporary file: the system's file behind the watched one.
    t_tempFullFolder.clear();
    sqlite3_file *real = systemFile(file);
    real->pMethods = nullptr;
    const int rc = s_systemVfs->xOpen(s_systemVfs, nullptr, real, flags, outFlags);
    file->pMethods = real->pMethods ? &s_watchedMethods : nullptr;
    return rc;
}

// The folder of a temporary file that found it full since the last call
// ("" when none did), once.
QString takeTempFull()
{
    return QString::fromLocal8Bit(std::exchange(t_tempFullFolder, QByteArray()));
}

// SQLITE_FULL of SQLite's temporary files says so, naming their folder.
void nameTempFolder(DbError &e)
{
    if (e.number != SQLITE_FULL)
        return;
    const QString folder = takeTempFull();
    if (folder.isEmpty())
        return;
    const QString where = folder == QLatin1String("?") ? QStringLiteral("一時フォルダ")
                                                       : QStringLiteral("一時フォルダ %1 ").arg(QDir::toNativeSeparators(folder));
    e.description = QStringLiteral("%1に空きがありません．データベースの作業用の一時ファイルを書き込めませんでした（%2）")
                        .arg(where, e.description);
}

// --- The statement cache -------------------------------------------------

// An idle prepared statement. schema is the schema version it last ran
// against, or -1 when a schema change cannot alter its result columns.
struct IdleStatement {
    QSqlQuery query;
    qint64 schema = -1;
};

// Idle statements of one SQL text (more than one when the same statement was
// in use twice at once, e.g. a look-up inside its own loop).
struct CacheSlot {
    std::vector<IdleStatement> idle;
    quint64 lastUse = 0;
};

struct ConnectionCache {
    QPointer<QSqlDriver> driver; // the driver the statements were prepared on
    quint64 generation = 0;      // changes whenever the cache is emptied
    std::unordered_map<QString, CacheSlot> byText[2]; // [forwardOnly], by SQL text
    int idleCount = 0;
    quint64 clock = 0;
    std::optional<QSqlQuery> schemaQuery; // PRAGMA schema_version
};

constexpr int kMaxIdlePerText = 4;

std::atomic<quint64> &preparedCounter()
{
    static std::atomic<quint64> n{0};
    return n;
}

quint64 nextGeneration()
{
    static quint64 g = 0;
    return ++g;
}

std::unordered_map<QString, ConnectionCache> &caches()
{
    static std::unordered_map<QString, ConnectionCache> c;
    return c;
}

// The cache belongs to the main thread: a connection lives in one thread, and
// the program's connection lives in the main one.
QSqlDatabase &programConnection();
bool inMainThread();
// The hooks' connection is no longer there (the application's end).
void forgetProgramConnection();

// Statements and the kept connection must end before the application (and
// with it the database driver) does.
void endWithApplication()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    qAddPostRoutine([] {
        caches().clear();
        forgetProgramConnection();
        programConnection() = QSqlDatabase();
    });
}

bool cacheUsable()
{
    if (!inMainThread())
        return false;
    endWithApplication();
    return true;
}

sqlite3_stmt *statementOf(const QSqlQuery &q)
{
    const QSqlResult *r = q.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

// The schema version of the connection, -2 when it cannot be read.
qint64 schemaVersion(ConnectionCache &c, const QSqlDatabase &db)
{
    if (!c.schemaQuery || !statementOf(*c.schemaQuery)) {
        c.schemaQuery.emplace(db);
        if (!c.schemaQuery->prepare(QStringLiteral("PRAGMA schema_version")))
            return -2;
    }
    qint64 v = -2;
    if (c.schemaQuery->exec() && c.schemaQuery->next())
        v = c.schemaQuery->value(0).toLongLong();
    c.schemaQuery->finish();
    return v;
}

// SQLite prepares a statement again on its own after a schema change, and a
// "SELECT *" may then return more columns than on its first run, which the Qt
// driver does not expect (it writes past its row buffer). Such a statement
// is only reused while the schema version is the one it last ran against.
bool resultColumnsMayChange(const QString &sql, const QSqlQuery &q)
{
    sqlite3_stmt *stmt = statementOf(q);
    return sql.contains(QLatin1Char('*')) && stmt && sqlite3_column_count(stmt) > 0;
}

ConnectionCache *cacheFor(const QSqlDatabase &db)
{
    if (!cacheUsable())
        return nullptr;
    ConnectionCache &c = caches()[db.connectionName()];
    if (c.driver != db.driver() || c.generation == 0) {
        // A new connection under this name: the old statements are void.
        c.byText[0].clear();
        c.byText[1].clear();
        c.schemaQuery.reset();
        c.idleCount = 0;
        c.driver = db.driver();
        c.generation = nextGeneration();
    }
    return &c;
}

// A prepared statement on loan from the cache (or made for the caller).
// cache null: it does not go back to a cache.
struct Lease {
    QSqlQuery query;
    ConnectionCache *cache = nullptr;
    CacheSlot *slot = nullptr; // valid until the next statement is kept
    qint64 schema = -1;
};

// An idle statement for sql from the cache, or a new one.
std::optional<Lease> acquire(const QSqlDatabase &db, const QString &sql, int paramCount, bool forwardOnly,
                             DbError *err)
{
    ConnectionCache *c = cacheFor(db);
    CacheSlot *slot = c ? &c->byText[forwardOnly ? 1 : 0][sql] : nullptr;
    if (slot) {
        slot->lastUse = ++c->clock;
        while (!slot->idle.empty()) {
            IdleStatement s = std::move(slot->idle.back());
            slot->idle.pop_back();
            --c->idleCount;
            // A driver closed and opened again has finalized the statement.
            // Values left bound from the last run would stand in for missing
            // ones: only a statement bound with as many is reused.
            if (!statementOf(s.query) || s.query.boundValues().size() != paramCount)
                continue;
            if (s.schema >= 0 && s.schema != schemaVersion(*c, db))
                continue;
            return Lease{std::move(s.query), c, slot, s.schema};
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql)) {
        setError(err, db::errorOf(q.lastError()));
        return std::nullopt;
    }
    ++preparedCounter();
    Lease lease{std::move(q), c, slot, -1};
    if (c && resultColumnsMayChange(sql, lease.query))
        lease.schema = schemaVersion(*c, db);
    return lease;
}

// Keeps a statement that has run for the next run of its text, reset so that
// it holds no lock. The least recently used texts go beyond the bound.
void keep(ConnectionCache &c, CacheSlot &slot, qint64 schema, QSqlQuery &&q)
{
    q.finish();
    slot.lastUse = ++c.clock;
    if (int(slot.idle.size()) >= kMaxIdlePerText)
        return;
    slot.idle.push_back(IdleStatement{std::move(q), schema});
    ++c.idleCount;
    while (c.idleCount > db::kStatementCacheSize) {
        std::unordered_map<QString, CacheSlot> *from = nullptr;
        std::unordered_map<QString, CacheSlot>::iterator oldest;
        for (auto &byText : c.byText)
            for (auto it = byText.begin(); it != byText.end(); ++it)
                if (!it->second.idle.empty() && &it->second != &slot
                    && (!from || it->second.lastUse < oldest->second.lastUse)) {
                    from = &byText;
                    oldest = it;
                }
        if (!from)
            break;
        c.idleCount -= int(oldest->second.idle.size());
        from->erase(oldest);
    }
    // Texts whose statements are all on loan or failed leave empty slots.
    if (c.byText[0].size() + c.byText[1].size() > size_t(4 * db::kStatementCacheSize)) {
        for (auto &byText : c.byText)
            for (auto it = byText.begin(); it != byText.end();)
                it = it->second.idle.empty() && &it->second != &slot ? byText.erase(it) : std::next(it);
    }
}

// Gives back a statement lent to a select() caller, unless its connection's
// cache was emptied meanwhile or the caller prepared other text on it.
void giveBack(const QString &connection, const QString &sql, bool forwardOnly, quint64 generation,
              qint64 schema, QSqlQuery &&q)
{
    if (!cacheUsable())
        return;
    auto ci = caches().find(connection);
    if (ci == caches().end() || ci->second.generation != generation || q.lastQuery() != sql)
        return;
    keep(ci->second, ci->second.byText[forwardOnly ? 1 : 0][sql], schema, std::move(q));
}

} // namespace

namespace {

// The program's connection as open() left it, so that g_DB() (called for
// every statement) need not look it up by name. Main thread only: a
// connection answers only in the thread that made it.
QSqlDatabase &programConnection()
{
    static QSqlDatabase c;
    return c;
}

bool inMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// --- What the program's connection has stored -------------------------------
//
// The hooks of the program's connection (set by open()) keep, in the order
// they came, what waits for the transaction open now: the functions handed
// to whenStored and the rows the watches see. The commit hook marks that the
// engine committed; after each statement it runs, the layer (settleStored)
// hands what waited to its owners once no transaction is open any more. The
// rollback hook drops all that waited; a Transaction guard rolled back to its
// savepoint, and a statement that failed (the engine undid its rows), drop
// what came after their mark. Main thread only, as the program's connection.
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

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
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

bool watchedConnection(const QSqlDatabase &db)
{
    return ledger().handle && inMainThread() && handleOf(db) == ledger().handle;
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

void settleStored();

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

// After a statement: what a commit stored goes to its owners.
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

constexpr size_t kNoMark = size_t(-1);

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

// After a statement the layer ran: a failed one takes its rows with it.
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

} // namespace

namespace db {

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

QSqlDatabase g_DB()
{
    if (programConnection().isValid() && inMainThread())
        return programConnection();
    return QSqlDatabase::database(QString::fromLatin1(db::kProgramConnection), false);
}

namespace db {

const char *const kFileReplacedMessage =
    "データベースのファイルが、このプログラムの起動後に置き換えられました"
    "（別に起動しているプログラムでのバックアップや復元など）。\r\n"
    "このプログラムを終了して、起動しなおしてください。";

DbError errorOf(const QSqlError &e)
{
    DbError out;
    if (e.type() == QSqlError::NoError)
        return out;
    bool ok = false;
    out.number = e.nativeErrorCode().toInt(&ok);
    if (!ok || out.number == 0)
        out.number = 1; // SQLITE_ERROR: a failure without a number of its own
    // A write to a file that was renamed over or deleted since the open
    // ("attempt to write a readonly database"): say what happened.
    const bool replaced = out.number == SQLITE_READONLY_DBMOVED;
    out.number &= 0xff; // the primary result code (19 for every constraint)
    out.description = replaced ? QString::fromUtf8(kFileReplacedMessage)
                     : e.databaseText().isEmpty() ? e.text() : e.databaseText();
    nameTempFolder(out);
    return out;
}

bool fileReplaced(const QSqlDatabase &db)
{
    const QVariant handle = db.isOpen() && db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    int moved = 0;
    return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

void failTemporaryFileWritesForTesting(bool on)
{
    s_failTempWrites = on;
}

bool open(const QString &path, DbError *err, const QString &connection)
{
    installTempWatch();
    finishPendingReads(connection == QLatin1String(kProgramConnection) ? PendingRead::Until::BeforeClose
                                                                        : PendingRead::Until::BeforeWrites);
    close(connection);
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        setError(err, DbError{14, QStringLiteral("unable to open database file: ") + path});
        return false;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    // mode=rw: SQLite must not create the file when it vanished meanwhile.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        setError(err, errorOf(db.lastError()));
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    // A file that is not a database opens but fails on the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(err, errorOf(probe.lastError()));
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    probe = QSqlQuery();
    configureConnection(db);
    if (connection == QLatin1String(kProgramConnection) && inMainThread()) {
        endWithApplication();
        programConnection() = db;
        hookProgramConnection(db);
    }
    return true;
}

bool isJetFile(const QString &path)
{
    // The engine's name follows the page's first four bytes (00 01 00 00).
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray name = file.read(19).mid(4);
    return name == "Standard Jet DB" || name == "Standard ACE DB";
}

// The statements of db::Prepared alive in the process (on any thread), so
// that closing a connection can finalise its own: SQLite refuses to close a
// connection while one of its statements is left, and the connection would
// then stay open, with the file, for good.
namespace {
struct LivePrepared {
    std::mutex lock;
    std::vector<Prepared *> all;
};
LivePrepared &livePrepared()
{
    static LivePrepared live;
    return live;
}
} // namespace

void close(const QString &connection)
{
    finishPendingReads(connection == QLatin1String(kProgramConnection) ? PendingRead::Until::BeforeClose
                                                                        : PendingRead::Until::BeforeWrites);
    clearStatementCache(connection);
    {
        LivePrepared &live = livePrepared();
        const std::lock_guard<std::mutex> hold(live.lock);
        for (Prepared *statement : live.all)
            if (statement->m_db.connectionName() == connection)
                statement->release();
    }
    if (connection == QLatin1String(kProgramConnection) && inMainThread())
        programConnection() = QSqlDatabase();
    if (!QSqlDatabase::contains(connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (inMainThread())
            unhookProgramConnection(db);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

bool isOpen(const QString &connection)
{
    return QSqlDatabase::contains(connection)
        && QSqlDatabase::database(connection, false).isOpen();
}

QString filePath(const QSqlDatabase &db)
{
    QString name = db.databaseName();
    if (name.startsWith(QLatin1String("file:"))) {
        QUrl url(name);
        return url.toLocalFile();
    }
    return name;
}

void configureConnection(QSqlDatabase &db)
{
    QSqlQuery q(db);
    // No foreign keys are declared; the program deletes children itself.
    q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Reading order of kana texts: "ORDER BY 食品よみ COLLATE JAPANESE".
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        registerJapaneseCollation(*static_cast<void *const *>(handle.constData()));
}

// Transaction guards that could not begin, per connection. While one is
// alive no statement is written on that connection: the statements its owner
// goes on to run would otherwise be saved one by one outside any transaction.
static QHash<QString, int> &brokenGuards()
{
    static QHash<QString, int> counts;
    return counts;
}

// Whether the connection has no transaction open (SQLite's autocommit mode).
static bool outsideTransaction(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    return sqlite3_get_autocommit(*static_cast<sqlite3 *const *>(h.constData())) != 0;
}

static bool refusedByBrokenGuard(const QSqlDatabase &db, DbError *err)
{
    if (brokenGuards().value(db.connectionName()) == 0)
        return false;
    setError(err, DbError{1, QStringLiteral("the transaction could not begin; nothing is written")});
    return true;
}

bool injectedFailure(const QString &sql, DbError *err)
{
    if (injector() && injector()(sql)) {
        setError(err, DbError{9999, QStringLiteral("injected failure")});
        return true;
    }
    return false;
}

namespace {
std::vector<PendingRead *> &pendingReads()
{
    static std::vector<PendingRead *> reads;
    return reads;
}
} // namespace

PendingRead::PendingRead(std::function<void()> finish, Until until) : m_finish(std::move(finish)), m_until(until)
{
    pendingReads().push_back(this);
}

PendingRead::~PendingRead()
{
    auto &reads = pendingReads();
    reads.erase(std::remove(reads.begin(), reads.end(), this), reads.end());
}

void finishPendingReads(PendingRead::Until which)
{
    if (!inMainThread())
        return;
    auto &reads = pendingReads();
    for (;;) {
        const auto next = std::find_if(reads.rbegin(), reads.rend(), [which](const PendingRead *read) {
            return which == PendingRead::Until::BeforeClose || read->m_until == PendingRead::Until::BeforeWrites;
        });
        if (next == reads.rend())
            return;
        PendingRead *read = *next;
        reads.erase(std::next(next).base());
        // The reader may end itself, and its PendingRead, as it finishes.
        const std::function<void()> finish = read->m_finish;
        finish();
    }
}

bool inTransaction(const QSqlDatabase &db)
{
    return db.isOpen() && !outsideTransaction(db);
}

// Before a statement that may write: readers that must not see the change
// finish first.
static void beforeWrite(sqlite3_stmt *statement)
{
    if (!pendingReads().empty() && (!statement || !sqlite3_stmt_readonly(statement)))
        finishPendingReads(PendingRead::Until::BeforeWrites);
}

void setFailureInjector(FailureInjector f)
{
    injector() = std::move(f);
}

static bool bindAndRun(QSqlQuery &q, const QVariantList &params, DbError *err)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        setError(err, errorOf(q.lastError()));
        return false;
    }
    if (err)
        *err = DbError{};
    return true;
}

// A statement run once, outside the cache (the transaction guard's savepoints
// carry a new name each time).
static bool execUncached(const QString &sql, DbError *err, QSqlDatabase db)
{
    if (!db.isOpen()) {
        setError(err, DbError{21, QStringLiteral("database is not open")});
        return false;
    }
    if (injectedFailure(sql, err) || refusedByBrokenGuard(db, err))
        return false;
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        setError(err, errorOf(q.lastError()));
        return false;
    }
    beforeWrite(statementOf(q));
    const size_t mark = waitingMark();
    const bool ok = bindAndRun(q, {}, err);
    afterStatement(ok, mark);
    return ok;
}

bool exec(const QString &sql, const QVariantList &params, DbError *err, QSqlDatabase db)
{
    if (!db.isOpen()) {
        setError(err, DbError{21, QStringLiteral("database is not open")});
        return false;
    }
    if (injectedFailure(sql, err) || refusedByBrokenGuard(db, err))
        return false;
    std::optional<Lease> lease = acquire(db, sql, int(params.size()), true, err);
    if (!lease)
        return false;
    beforeWrite(statementOf(lease->query));
    const size_t mark = waitingMark();
    if (!bindAndRun(lease->query, params, err)) {
        afterStatement(false, mark);
        return false; // a statement that failed is not kept
    }
    if (lease->cache)
        keep(*lease->cache, *lease->slot, lease->schema, std::move(lease->query));
    afterStatement(true, mark);
    return true;
}

Query::Query(QSqlQuery &&query, QString connection, quint64 generation, qint64 schema)
    : QSqlQuery(std::move(query)), m_connection(std::move(connection)), m_generation(generation),
      m_schema(schema)
{
    m_sql = lastQuery();
    m_forwardOnly = isForwardOnly();
}

Query::Query(Query &&other) noexcept
    : QSqlQuery(std::move(static_cast<QSqlQuery &>(other))), m_sql(std::move(other.m_sql)),
      m_connection(std::move(other.m_connection)), m_generation(std::exchange(other.m_generation, 0)),
      m_schema(other.m_schema), m_forwardOnly(other.m_forwardOnly)
{
}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        Query taken(std::move(other));
        QSqlQuery::swap(taken);
        std::swap(m_sql, taken.m_sql);
        std::swap(m_connection, taken.m_connection);
        std::swap(m_generation, taken.m_generation);
        std::swap(m_schema, taken.m_schema);
        std::swap(m_forwardOnly, taken.m_forwardOnly);
    } // taken gives this object's former statement back
    return *this;
}

Query::~Query()
{
    if (m_generation == 0)
        return;
    // A QSqlQuery is one pointer to its shared data; a caller that moved the
    // query out of this object left it null, and there is nothing to give back.
    static_assert(sizeof(QSqlQuery) == sizeof(void *));
    void *data = nullptr;
    std::memcpy(&data, static_cast<const void *>(static_cast<QSqlQuery *>(this)), sizeof data);
    if (!data)
        return;
    giveBack(m_connection, m_sql, m_forwardOnly, m_generation, m_schema,
             std::move(static_cast<QSqlQuery &>(*this)));
}

std::optional<Query> select(const QString &sql, const QVariantList &params, DbError *err,
                            QSqlDatabase db, bool forwardOnly)
{
    if (!db.isOpen()) {
        setError(err, DbError{21, QStringLiteral("database is not open")});
        return std::nullopt;
    }
    if (injectedFailure(sql, err))
        return std::nullopt;
    std::optional<Lease> lease = acquire(db, sql, int(params.size()), forwardOnly, err);
    if (!lease)
        return std::nullopt;
    beforeWrite(statementOf(lease->query));
    const size_t mark = waitingMark();
    const bool ok = bindAndRun(lease->query, params, err);
    afterStatement(ok, mark);
    if (!ok)
        return std::nullopt;
    return std::optional<Query>(std::in_place, std::move(lease->query), db.connectionName(),
                                lease->cache ? lease->cache->generation : 0, lease->schema);
}

void clearStatementCache(const QString &connection)
{
    if (cacheUsable())
        caches().erase(connection);
}

quint64 statementsPrepared()
{
    return preparedCounter().load();
}

QVariant scalar(const QString &sql, const QVariantList &params, DbError *err, QSqlDatabase db)
{
    auto q = select(sql, params, err, db);
    if (!q || !q->next())
        return {};
    return q->value(0);
}

bool tableExists(const QString &table, QSqlDatabase db)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                  {table}, nullptr, db).toInt() > 0;
}

bool viewExists(const QString &view, QSqlDatabase db)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'view' AND name = ?"),
                  {view}, nullptr, db).toInt() > 0;
}

QStringList columnNames(const QString &table, QSqlDatabase db)
{
    QStringList names;
    // table_info as a table-valued function takes the name as a bound value.
    auto q = select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table},
                    nullptr, db);
    if (!q)
        return names;
    while (q->next())
        names << q->value(0).toString();
    return names;
}

bool columnExists(const QString &table, const QString &column, QSqlDatabase db)
{
    // Column names match regardless of ASCII case: databases written by
    // earlier versions and their statements spell them either way.
    const QStringList names = columnNames(table, db);
    for (const QString &n : names)
        if (n.compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSystemDatabase(QSqlDatabase c, Check depth, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    DbError err;
    const QString pragma = depth == Check::Full ? QStringLiteral("PRAGMA integrity_check")
                                                : QStringLiteral("PRAGMA quick_check");
    auto q = select(pragma, {}, &err, c);
    if (!q)
        return refuse(QStringLiteral("データベースとして読めません（%1）").arg(err.text()));
    const QString first = q->next() ? q->value(0).toString() : QString();
    q.reset();
    if (first != QLatin1String("ok"))
        return refuse(QStringLiteral("ファイルが壊れています（%1）").arg(first));
    // The tables every screen relies on.
    for (const char *t : {"食品", "食品群", "食品分類", "部門マスター", "食種", "給食", "給食内訳", "献立内訳"}) {
        const QString table = QString::fromUtf8(t);
        if (!tableExists(table, c))
            return refuse(QStringLiteral("このシステムのデータベースではありません（表「%1」がありません）").arg(table));
    }
    return true;
}

bool isSystemDatabaseFile(const QString &file, Check depth, QString *why)
{
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("zenbako_check_%1").arg(++counter);
    bool ok = false;
    DbError err;
    if (open(file, &err, connection))
        ok = isSystemDatabase(QSqlDatabase::database(connection, false), depth, why);
    else if (why)
        *why = QStringLiteral("データベースとして開けません（%1）").arg(err.text());
    close(connection);
    return ok;
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

} // namespace db

// ---------------------------------------------------------------------------

Transaction::Transaction(QSqlDatabase db, Lock lock) : m_db(std::move(db))
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("zb_sp_%1").arg(++counter);
    m_watched = watchedConnection(m_db);
    if (m_watched)
        settleStored();
    if (lock == Lock::Write && db::outsideTransaction(m_db)) {
        m_began = true;
        m_active = db::execUncached(QStringLiteral("BEGIN IMMEDIATE"), &m_error, m_db);
    } else {
        m_active = db::execUncached(QStringLiteral("SAVEPOINT ") + m_name, &m_error, m_db);
    }
    if (!m_active) {
        m_broken = true;
        ++db::brokenGuards()[m_db.connectionName()];
    }
    m_watched = m_watched && m_active;
    if (m_watched)
        m_mark = waitingMark();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
    if (m_broken && --db::brokenGuards()[m_db.connectionName()] <= 0)
        db::brokenGuards().remove(m_db.connectionName());
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!db::execUncached(m_began ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_name,
                          &m_error, m_db)) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

bool Transaction::commit(DbError *err)
{
    if (commit())
        return true;
    if (err)
        *err = m_error;
    return false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // The guard's own rollback is never a target of the failure injector.
    {
        QSqlQuery q(m_db);
        if (m_began) {
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
            q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
        }
    }
    // What waited for a commit since the guard began goes with it (the
    // engine's rollback hook drops all of an outermost ROLLBACK itself).
    if (m_watched) {
        dropWaitingSince(m_mark);
        settleStored();
    }
}

// ---------------------------------------------------------------------------

QVariant toDbDate(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant toDbDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDate fromDbDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return QDate::fromString(value.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime fromDbDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    if (text.size() <= 10)
        return QDateTime(fromDbDate(value), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant toDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType(QMetaType::Int));
    return fromDbBool(value) ? 1 : 0;
}

namespace {

bool isSqlBlank(QChar c)
{
    // The characters SQLite's trim() is given in schema::isTrueSql.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// A text that is a decimal number whole, as SQLite takes a text for a number
// column: sign, digits with at most one point, an exponent ("-1", "0.5",
// ".5", "1e3"); no hexadecimal, no "inf" or "nan".
bool wholeNumberText(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool fromDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString s = value.toString();
        qsizetype from = 0, to = s.size();
        while (from < to && isSqlBlank(s[from]))
            ++from;
        while (to > from && isSqlBlank(s[to - 1]))
            --to;
        const QStringView t = QStringView(s).mid(from, to - from);
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (!wholeNumberText(t))
            return false;
        // A number beyond a double's range reads as infinity, one too
        // small as 0, as in SQLite.
        return t.toDouble() != 0.0;
    }
    case QMetaType::QByteArray:
        return false;  // a blob is no flag
    default:
        return value.toDouble() != 0.0;
    }
}

// --- Prepared ---------------------------------------------------------------

namespace db {

namespace {

sqlite3 *connectionHandle(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

DbError errorOfConnection(sqlite3 *handle)
{
    if (!handle)
        return DbError{1, QStringLiteral("no database connection")};
    const int extended = sqlite3_extended_errcode(handle);
    int code = extended & 0xff;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        code = SQLITE_ERROR;
    // As errorOf() says it for a statement run through Qt.
    if (extended == SQLITE_READONLY_DBMOVED)
        return DbError{code, QString::fromUtf8(kFileReplacedMessage)};
    DbError out{code, QString::fromUtf8(sqlite3_errmsg(handle))};
    nameTempFolder(out);
    return out;
}

} // namespace

Prepared::Prepared(const QString &sql, QSqlDatabase db) : m_sql(sql), m_db(db)
{
    {
        LivePrepared &live = livePrepared();
        const std::lock_guard<std::mutex> hold(live.lock);
        live.all.push_back(this);
    }
    sqlite3 *handle = connectionHandle(db);
    if (!handle) {
        m_prepareError = DbError{1, QStringLiteral("no database connection")};
        return;
    }
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_stmt, nullptr)
        != SQLITE_OK) {
        m_prepareError = errorOfConnection(handle);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Prepared::~Prepared()
{
    {
        LivePrepared &live = livePrepared();
        const std::lock_guard<std::mutex> hold(live.lock);
        live.all.erase(std::find(live.all.begin(), live.all.end(), this));
    }
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

void Prepared::release()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = QSqlDatabase();
    m_prepareError = DbError{21, QStringLiteral("database is not open")};
}

DbError Prepared::lastError() const
{
    return errorOfConnection(sqlite3_db_handle(m_stmt));
}

int Prepared::bindOne(int index, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(m_stmt, index + 1);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(m_stmt, index + 1, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(m_stmt, index + 1, v.toDouble());
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(m_stmt, index + 1, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
}

bool Prepared::bindAll(const QVariantList &values, DbError *err)
{
    if (db::injectedFailure(m_sql, err))
        return false;
    if (!m_stmt) {
        if (err)
            *err = m_prepareError;
        return false;
    }
    sqlite3_reset(m_stmt);
    db::beforeWrite(m_stmt);
    for (int i = 0; i < values.size(); ++i) {
        if (bindOne(i, values.at(i)) != SQLITE_OK) {
            if (err)
                *err = lastError();
            return false;
        }
    }
    return true;
}

bool Prepared::exec(const QVariantList &values, DbError *err)
{
    if (!bindAll(values, err))
        return false;
    const size_t mark = waitingMark();
    const int rc = sqlite3_step(m_stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        if (err)
            *err = lastError();
        sqlite3_reset(m_stmt);
        afterStatement(false, mark);
        return false;
    }
    sqlite3_reset(m_stmt);
    afterStatement(true, mark);
    return true;
}

void Prepared::keep(int rc)
{
    if (rc != SQLITE_OK && !m_bindError.isError())
        m_bindError = lastError();
}

void Prepared::bind(int index, const QVariant &value)
{
    if (m_stmt)
        keep(bindOne(index, value));
}

void Prepared::bindUtf8(int index, QByteArrayView text)
{
    if (m_stmt)
        // An empty text stays a text (a null pointer would bind Null).
        keep(sqlite3_bind_text(m_stmt, index + 1, text.data() ? text.data() : "", int(text.size()),
                               SQLITE_TRANSIENT));
}

void Prepared::bindColumn(int index, const Prepared &source, int column)
{
    if (m_stmt)
        keep(sqlite3_bind_value(m_stmt, index + 1, sqlite3_column_value(source.m_stmt, column)));
}

bool Prepared::run(DbError *err)
{
    if (db::injectedFailure(m_sql, err))
        return false;
    if (!m_stmt) {
        if (err)
            *err = m_prepareError;
        return false;
    }
    if (m_bindError.isError()) {
        if (err)
            *err = m_bindError;
        m_bindError = DbError();
        sqlite3_reset(m_stmt);
        return false;
    }
    db::beforeWrite(m_stmt);
    const size_t mark = waitingMark();
    const int rc = sqlite3_step(m_stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && err)
        *err = lastError();
    sqlite3_reset(m_stmt);
    afterStatement(ok, mark);
    return ok;
}

bool Prepared::open(const QVariantList &values, DbError *err)
{
    return bindAll(values, err);
}

bool Prepared::first(const QVariantList &values, DbError *err)
{
    DbError stepError;
    if (!open(values, err) || !next(&stepError)) {
        if (stepError.isError() && err)
            *err = stepError;
        return false;
    }
    return true;
}

bool Prepared::next(DbError *err)
{
    if (!m_stmt) {
        // A read whose connection was closed under it has not come to its
        // end: it fails.
        if (err && m_prepareError.isError())
            *err = m_prepareError;
        return false;
    }
    const int rc = sqlite3_step(m_stmt);
    settleStored();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE && err)
        *err = lastError();
    return false;
}

QVariant Prepared::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        // Read as the file keeps it (UTF-8), converted by Qt.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        return QVariant();
    }
}

int Prepared::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Prepared::columnName(int column) const
{
    const void *name = m_stmt ? sqlite3_column_name16(m_stmt, column) : nullptr;
    return name ? QString::fromUtf16(static_cast<const char16_t *>(name)) : QString();
}

Prepared::Type Prepared::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

QByteArrayView Prepared::bytes(int column) const
{
    const void *data = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB ? sqlite3_column_blob(m_stmt, column)
                                                                         : sqlite3_column_text(m_stmt, column);
    return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

bool Prepared::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double Prepared::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

qint64 Prepared::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

void Prepared::finish()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

qint64 Prepared::lastInsertId() const
{
    return m_stmt ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt)) : 0;
}

} // namespace db
