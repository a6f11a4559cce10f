#include "db/Database.h"

#include "db/DatabaseInternal.h"
#include "db/DatabaseJournal.h"
#include "db/DatabasePendingRead.h"
#include "db/DatabaseReader.h"
#include "db/JapaneseCollation.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

db::FailureInjector &injector()
{
    static db::FailureInjector f;
    return f;
}

// A statement on a connection that is not open fails before anything else.
bool notOpen(const QSqlDatabase &db, DbError *err)
{
    if (db.isOpen())
        return false;
    db::detail::setError(err, DbError{21, QStringLiteral("database is not open")});
    return true;
}

// Readies a statement the cache lends (runStatement's prepare).
auto lentStatement(std::optional<db::detail::Lease> &lease, const QSqlDatabase &db, const QString &sql,
                   int paramCount, bool forwardOnly, DbError *err)
{
    return [&lease, &db, &sql, paramCount, forwardOnly, err](sqlite3_stmt *&statement) {
        lease = db::detail::acquire(db, sql, paramCount, forwardOnly, err);
        statement = lease ? db::detail::statementOf(lease->query) : nullptr;
        return lease.has_value();
    };
}

bool bindAndRun(QSqlQuery &q, const QVariantList &params, DbError *err)
{
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        db::detail::setError(err, db::errorOf(q.lastError()));
        return false;
    }
    if (err)
        *err = DbError{};
    return true;
}

} // namespace

namespace db::detail {

void setError(DbError *err, const DbError &value)
{
    if (err)
        *err = value;
}

// The program's connection as open() left it, so that g_DB() (called for
// every statement) need not look it up by name. Main thread only: a
// connection answers only in the thread that made it.
QSqlDatabase &programConnection()
{
    static QSqlDatabase c;
    return c;
}

// The statement cache and the hooks belong to the main thread: a connection
// lives in one thread, and the program's connection lives in the main one.
// Asked at every step of every statement: the application's thread is
// compared by its ID, kept once known for the application that exists,
// not looked up through the thread's data each time.
bool inMainThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return false;
    static std::atomic<const QCoreApplication *> knownApp{nullptr};
    static std::atomic<Qt::HANDLE> mainThreadId{nullptr};
    if (knownApp.load(std::memory_order_acquire) != app) {
        if (QThread::currentThread() != app->thread())
            return false;
        mainThreadId.store(QThread::currentThreadId(), std::memory_order_relaxed);
        knownApp.store(app, std::memory_order_release);
        return true;
    }
    return QThread::currentThreadId() == mainThreadId.load(std::memory_order_relaxed);
}

void endWithApplication()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    qAddPostRoutine([] {
        closeIdleReadConnection();
        clearAllStatementCaches();
        forgetProgramConnection();
        programConnection() = QSqlDatabase();
    });
}

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(h.constData());
}

sqlite3_stmt *statementOf(const QSqlQuery &q)
{
    const QSqlResult *r = q.result();
    const QVariant h = r ? r->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return nullptr;
    return *static_cast<sqlite3_stmt *const *>(h.constData());
}

bool outsideTransaction(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    return handle && sqlite3_get_autocommit(handle) != 0;
}

bool execUncached(const QString &sql, DbError *err, QSqlDatabase db)
{
    if (notOpen(db, err))
        return false;
    QSqlQuery q(db);
    return runStatement(
        sql, db, Purpose::Exec, err,
        [&](sqlite3_stmt *&statement) {
            if (!q.prepare(sql)) {
                setError(err, errorOf(q.lastError()));
                return false;
            }
            statement = statementOf(q);
            return true;
        },
        [&] { return bindAndRun(q, {}, err); });
}

} // namespace db::detail

QSqlDatabase g_DB()
{
    if (db::detail::programConnection().isValid() && db::detail::inMainThread())
        return db::detail::programConnection();
    return QSqlDatabase::database(QString::fromLatin1(db::kProgramConnection), false);
}

namespace db {

using namespace detail;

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

namespace detail {

DbError diskErrorOf(const QSqlDatabase &db, const QSqlError &e)
{
    DbError out = errorOf(e);
    // The engine's "full" is the system's refusal of a write for want of
    // room; of a failed read or write of the disk it keeps the system's
    // number.
    if (out.number == SQLITE_FULL)
        out.system = ENOSPC;
    else if (out.number == SQLITE_IOERR || out.number == SQLITE_CANTOPEN)
        if (sqlite3 *handle = handleOf(db))
            out.system = sqlite3_system_errno(handle);
    return out;
}

} // namespace detail

bool fileReplaced(const QSqlDatabase &db)
{
    sqlite3 *connection = db.isOpen() ? handleOf(db) : nullptr;
    if (!connection)
        return false;
    if (connection == handleOf(programConnection()) && inMainThread())
        return replacement(connection) != Replacement::None;
    int moved = 0;
    return sqlite3_file_control(connection, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

bool refusedAsReplaced(DbError *err, const QSqlDatabase &db)
{
    if (!fileReplaced(db))
        return false;
    setError(err, DbError{SQLITE_READONLY, QString::fromUtf8(kFileReplacedMessage)});
    return true;
}

bool open(const QString &path, DbError *err, const QString &connection, Access access)
{
    installFileWatch();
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
    const ReadOnlyOpening readOnly =
        access == Access::ReadOnly ? readOnlyOpening(info.absoluteFilePath()) : ReadOnlyOpening{};
    url.setQuery(access == Access::ReadWrite ? QStringLiteral("mode=rw") : readOnly.query);
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    bool opened = db.open();
    if (!opened)
        setError(err, errorOf(db.lastError()));
    else if (readOnly.indexInMemory)
        opened = keepIndexInMemory(db, err);
    if (!opened) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection);
        return false;
    }
    // A file that is not a database opens but fails on the first read.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        setError(err, diskErrorOf(db, probe.lastError()));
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
        keepFileCurrent(handleOf(db));
        watchFileIdentity(handleOf(db), info.absoluteFilePath());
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

namespace {

void closeConnection(const QString &connection, bool heldReads)
{
    finishPendingReads(connection == QLatin1String(kProgramConnection) ? PendingRead::Until::BeforeClose
                                                                        : PendingRead::Until::BeforeWrites);
    clearStatementCache(connection);
    releasePreparedOf(connection);
    const bool program = connection == QLatin1String(kProgramConnection) && inMainThread();
    if (program) {
        // A file rewritten in place under the connection, found now at the
        // latest, takes nothing of its log at the close.
        replacement(handleOf(programConnection()));
        forgetFileIdentity();
        programConnection() = QSqlDatabase();
    }
    if (!QSqlDatabase::contains(connection)) {
        if (program)
            closeIdleReadConnection();
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(connection, false);
        if (inMainThread()) {
            beforeClose(db);
            unhookProgramConnection(db);
            forgetRevisionSeen(db);
        }
        // The readers' kept connection goes before the program's, once the
        // program's has moved its log in: the program's close is then the
        // file's last, which removes the log and its index.
        if (program)
            closeIdleReadConnection();
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // A reader of its own may have held back the log's checkpoint.
    if (heldReads && connection != QLatin1String(kProgramConnection))
        readerClosed();
}

} // namespace

void close(const QString &connection)
{
    closeConnection(connection, true);
}

namespace detail {

void closeIdle(const QString &connection)
{
    closeConnection(connection, false);
}

} // namespace detail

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
    if (sqlite3 *handle = handleOf(db))
        registerJapaneseCollation(handle);
}

bool injectedFailure(const QString &sql, DbError *err)
{
    if (injector() && injector()(sql)) {
        setError(err, DbError{9999, QStringLiteral("injected failure")});
        return true;
    }
    return false;
}

bool inTransaction(const QSqlDatabase &db)
{
    return db.isOpen() && !outsideTransaction(db);
}

void setFailureInjector(FailureInjector f)
{
    injector() = std::move(f);
}

bool exec(const QString &sql, const QVariantList &params, DbError *err, QSqlDatabase db)
{
    if (notOpen(db, err))
        return false;
    std::optional<Lease> lease;
    return runStatement(sql, db, Purpose::Exec, err, lentStatement(lease, db, sql, int(params.size()), true, err),
                        [&] {
                            if (!bindAndRun(lease->query, params, err))
                                return false; // a statement that failed is not kept
                            keep(std::move(*lease));
                            return true;
                        });
}

std::optional<Query> select(const QString &sql, const QVariantList &params, DbError *err,
                            QSqlDatabase db, bool forwardOnly)
{
    if (notOpen(db, err))
        return std::nullopt;
    std::optional<Lease> lease;
    if (!runStatement(sql, db, Purpose::Query, err,
                      lentStatement(lease, db, sql, int(params.size()), forwardOnly, err),
                      [&] { return bindAndRun(lease->query, params, err); }))
        return std::nullopt;
    return std::optional<Query>(std::in_place, std::move(lease->query), db.connectionName(),
                                generationOf(*lease), lease->schema);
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

FileFault openFault(const DbError &error)
{
    const int primary = error.number & 0xff;
    const bool unread = primary == SQLITE_IOERR || primary == SQLITE_CORRUPT;
    return FileFault::engine(unread ? FileFault::Kind::NotRead : FileFault::Kind::NotOpened, error);
}

bool isSystemDatabase(QSqlDatabase c, Check depth, FileFault *why)
{
    const auto refuse = [why](const FileFault &found) {
        if (why)
            *why = found;
        return false;
    };
    if (depth != Check::Tables) {
        DbError err;
        const QString pragma = depth == Check::Full ? QStringLiteral("PRAGMA integrity_check")
                                                    : QStringLiteral("PRAGMA quick_check");
        auto q = select(pragma, {}, &err, c);
        if (!q)
            return refuse(FileFault::engine(FileFault::Kind::NotRead, err));
        const QString first = q->next() ? q->value(0).toString() : QString();
        q.reset();
        if (first != QLatin1String("ok")) {
            FileFault damaged;
            damaged.kind = FileFault::Kind::Damaged;
            damaged.answer = first;
            return refuse(damaged);
        }
    }
    // The tables every screen relies on.
    for (const char *t : {"食品", "食品群", "食品分類", "部門マスター", "食種", "給食", "給食内訳", "献立内訳"}) {
        const QString table = QString::fromUtf8(t);
        if (!tableExists(table, c)) {
            FileFault missing;
            missing.kind = FileFault::Kind::TableMissing;
            missing.table = table;
            return refuse(missing);
        }
    }
    return true;
}

bool isSystemDatabaseFile(const QString &file, Check depth, FileFault *why)
{
    static std::atomic<int> counter{0};
    const QString connection = QStringLiteral("zenbako_check_%1").arg(++counter);
    bool ok = false;
    DbError err;
    if (open(file, &err, connection))
        ok = isSystemDatabase(QSqlDatabase::database(connection, false), depth, why);
    else if (why)
        *why = FileFault::engine(FileFault::Kind::NotOpened, err);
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
