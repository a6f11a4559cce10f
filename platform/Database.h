#pragma once
// The database layer: the program's one SQLite connection (g_DB), statement
// execution with bound values only, a scoped transaction guard, catalogue
// look-ups and the mapping of dates and Yes/No values.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <optional>

struct sqlite3_stmt;

// An error of the database engine: the engine's number and its description.
struct DbError {
    int number = 0;
    QString description;
    bool isError() const { return number != 0 || !description.isEmpty(); }
    // "<number> <description>", as the error messages of the screens show it.
    QString text() const { return QString::number(number) + QLatin1Char(' ') + description; }
};

// The program's connection: the open database file of the data folder.
QSqlDatabase g_DB();

namespace db {

inline constexpr const char* kProgramConnection = "g_DB";

// Opens an existing database file under the connection name. A missing file
// is never created: the open fails instead. A file that is not an SQLite
// database fails too.
bool open(const QString& path, DbError* err = nullptr,
          const QString& connection = QString::fromLatin1(kProgramConnection));
// Whether the file is a Jet/Access database (the earlier program's own
// "Menudex5.mdb"): its first page names its engine, "Standard Jet DB" or, for
// later Access, "Standard ACE DB". Only reads the file's first bytes.
bool isJetFile(const QString& path);
// Closes and forgets the connection (no-op when it is not open).
void close(const QString& connection = QString::fromLatin1(kProgramConnection));
bool isOpen(const QString& connection = QString::fromLatin1(kProgramConnection));
// The file behind the connection.
QString filePath(const QSqlDatabase& db = g_DB());

// Makes a connection usable by the program: pragmas and the Japanese
// collation "JAPANESE" for readings (platform/JapaneseCollation.h; write
// "ORDER BY 食品よみ COLLATE JAPANESE"). open() calls it; a connection opened
// elsewhere may call it too.
void configureConnection(QSqlDatabase& db);

// The engine's error as a DbError. A write refused because the file was
// replaced since the connection opened it (another copy's backup or restore)
// gets kFileReplacedMessage as its description, which tells the user to
// start the program again.
DbError errorOf(const QSqlError& e);
extern const char* const kFileReplacedMessage;

// Whether the file behind the connection has been renamed over, moved or
// deleted since the connection opened it.
bool fileReplaced(const QSqlDatabase& db = g_DB());

// Prepared statements are kept per connection and SQL text (at most
// kStatementCacheSize idle ones per connection, the least recently used go
// first), so a builder that runs the same INSERT or look-up for every row
// prepares it once. A statement is reset before it goes back to the cache, so
// an idle one holds no lock; close() drops a connection's statements. Only
// the main thread's calls use the cache. Write the SQL text the same way each
// time (values always bound, never pasted) and the cache does the rest.
inline constexpr int kStatementCacheSize = 64;

// Runs one statement with its values bound in order ('?' placeholders) or by
// name (":name" placeholders, names ASCII). Returns false on failure and fills
// err. Text of the user never goes into sql itself. The result is not to be
// dropped: a write that failed must not be reported as done.
[[nodiscard]] bool exec(const QString& sql, const QVariantList& params = {}, DbError* err = nullptr,
          QSqlDatabase db = g_DB());

// The query select() returns: a QSqlQuery whose prepared statement goes back
// to the statement cache when it ends. Use it where it stands
// ("auto q = db::select(...); while (q && q->next()) ..."); never copy or move
// the QSqlQuery out of it (a copy would see the statement reused).
class Query : public QSqlQuery {
public:
    // generation 0: the statement does not go back to a cache; schema: the
    // schema version the statement runs against (-1: not watched).
    Query(QSqlQuery&& query, QString connection, quint64 generation, qint64 schema);
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

private:
    QString m_sql;
    QString m_connection;
    quint64 m_generation = 0;  // 0: nothing to give back
    qint64 m_schema = -1;
    bool m_forwardOnly = true;
};

// Prepares and runs a query; on success the query is positioned before its
// first row. forwardOnly is the right choice for reading through once.
std::optional<Query> select(const QString& sql, const QVariantList& params = {},
                            DbError* err = nullptr, QSqlDatabase db = g_DB(),
                            bool forwardOnly = true);

// The first column of the first row, or an invalid QVariant when there is no
// row or the statement failed (err tells which).
QVariant scalar(const QString& sql, const QVariantList& params = {}, DbError* err = nullptr,
                QSqlDatabase db = g_DB());

bool tableExists(const QString& table, QSqlDatabase db = g_DB());
bool viewExists(const QString& view, QSqlDatabase db = g_DB());
bool columnExists(const QString& table, const QString& column, QSqlDatabase db = g_DB());
// Column names in their physical order (PRAGMA table_info).
QStringList columnNames(const QString& table, QSqlDatabase db = g_DB());

// One statement prepared once and run for many rows: a builder's appends,
// updates and line queries. It talks to SQLite directly on the connection's
// handle (the same connection and transaction as g_DB), as binding through
// Qt costs more than a builder's whole work; the failure injector sees every
// run. exec()/select() serve statements run now and then; use Prepared where
// one statement runs once per row of a loop:
//
//     db::Prepared append(QStringLiteral("INSERT INTO 印刷用給食 (月日, 順番) VALUES (?, ?)"));
//     for (...) if (!append.exec({db::toDbDate(day), n}, err)) return false;
//
//     db::Prepared lines(sql);
//     if (!lines.open({state}, err)) return false;
//     while (lines.next(err)) { ... lines.real(3) ... }
//     if (err->isError()) return false;
//
// Closing its connection (close()) finalises the statement, after the
// pending reads have finished, so that the connection closes whole: the
// Prepared then fails every run and read with "database is not open".
class Prepared {
public:
    explicit Prepared(const QString& sql, QSqlDatabase db = g_DB());
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Runs a statement that returns no rows.
    bool exec(const QVariantList& values, DbError* err);
    // The same, value by value, for a statement run over many rows: bind
    // each parameter (0-based, as exec() counts them), then run(). A
    // parameter keeps its value until it is bound again. bindUtf8 takes a
    // text as UTF-8; bindColumn the current value of another statement's
    // column as it stands (its type kept). A failed bind is reported by the
    // next run().
    void bind(int index, const QVariant& value);
    void bindUtf8(int index, QByteArrayView text);
    void bindColumn(int index, const Prepared& source, int column);
    bool run(DbError* err);
    // Starts a query; next() then steps through its rows.
    bool open(const QVariantList& values, DbError* err);
    // The next row: true while there is one; false at the end or on an error
    // (err filled then).
    bool next(DbError* err);
    // Starts a query and steps to its first row: true when there is one;
    // false at once without rows or on an error (err filled then).
    bool first(const QVariantList& values, DbError* err);
    QVariant value(int column) const;
    // The result's columns: how many, and their names.
    int columnCount() const;
    QString columnName(int column) const;
    // Ends a query read only in part (a look-up that wanted its first row),
    // so the statement holds no read lock while it waits for its next run.
    void finish();
    // The current row's column without a QVariant: Null reads as 0 or "".
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int column) const;
    // A text's UTF-8 (as the file keeps it) or a blob's bytes, valid until
    // the next step: for copying rows without converting their texts.
    QByteArrayView bytes(int column) const;
    bool isNull(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;
    // The key the last append of the connection was given.
    qint64 lastInsertId() const;

private:
    friend void close(const QString& connection);
    // Finalises the statement and lets the connection go (its close).
    void release();
    bool bindAll(const QVariantList& values, DbError* err);
    int bindOne(int index, const QVariant& value);
    void keep(int rc);
    DbError lastError() const;

    QString m_sql;
    QSqlDatabase m_db;
    sqlite3_stmt* m_stmt = nullptr;
    DbError m_prepareError;
    DbError m_bindError;
};

// Whether a database is one of this system: it opens, the engine's check
// finds it sound and the tables every screen relies on are there. Quick runs
// PRAGMA quick_check (enough for a copy whose indexes VACUUM INTO has just
// built), Full runs PRAGMA integrity_check (for a file from elsewhere). The
// check writes nothing. *why gets the reason in Japanese, for a message.
enum class Check { Quick, Full };
bool isSystemDatabase(QSqlDatabase db, Check depth, QString* why = nullptr);
// The same for a file, opened on a connection of its own for the check
// (callable from any thread).
bool isSystemDatabaseFile(const QString& file, Check depth, QString* why = nullptr);

// Quotes an identifier for SQL: "name" with inner quotes doubled. Only for
// names of the schema, never for values.
QString quoteIdentifier(const QString& name);

// Drops the cached statements of a connection (close() does it; call it
// before removing a connection made elsewhere that was used through exec or
// select).
void clearStatementCache(const QString& connection);
// How many statements the cache prepared so far (a test watches it grow).
quint64 statementsPrepared();

// Test seam: when set, every statement run through exec/select/scalar (and
// the transaction guard) is first shown to the injector; when it returns
// true the statement fails with error number 9999 and is not run.
using FailureInjector = std::function<bool(const QString& sql)>;
void setFailureInjector(FailureInjector injector);
bool injectedFailure(const QString& sql, DbError* err);

// SQLite's own temporary files (sorts, temporary tables and indexes,
// statement journals) are in a temporary folder of their own. When a write
// fills it, the error (SQLITE_FULL, 13) names that folder: "一時フォルダ
// /var/tmp に空きがありません．データベースの作業用の一時ファイルを書き込め
// ませんでした（database or disk is full）"; a full disk under the database
// itself keeps SQLite's text. Test seam: while on, every write of a
// temporary file fails as in a full folder.
void failTemporaryFileWritesForTesting(bool on);

// A reader that keeps a statement open across turns of the event loop and
// must have read its rows before anything changes them (a preview copying
// the rest of its report's rows between the user's events). While one is
// registered, closing or opening the program's connection first has it
// finish (once: it is then unregistered). A reader on the program's
// connection (BeforeWrites) also finishes before a statement that may
// write (on any connection of the main thread) and before any connection
// opens or closes; a reader on a connection of its own to a file kept with
// the write-ahead log (BeforeClose) reads its snapshot whatever is written
// meanwhile (platform/DatabaseJournal.h).
class PendingRead {
public:
    enum class Until { BeforeWrites, BeforeClose };
    explicit PendingRead(std::function<void()> finish, Until until = Until::BeforeWrites);
    ~PendingRead();
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;

private:
    friend void finishPendingReads(PendingRead::Until);
    std::function<void()> m_finish;
    Until m_until;
};
// Has the pending reads finish now: those that must finish before writes,
// or (BeforeClose) every one.
void finishPendingReads(PendingRead::Until which = PendingRead::Until::BeforeClose);
// Whether the connection has a transaction open.
bool inTransaction(const QSqlDatabase& db = g_DB());

// --- What the program's connection has stored ------------------------------
//
// The program's connection says when what it wrote is in the file. A
// function handed to whenStored runs once the outermost transaction commits
// (at once when no transaction is open) and is dropped when that transaction
// rolls back, or the savepoint of the Transaction guard it was handed under:
//
//     db::whenStored([] { emit ...; });   // told only if the write is kept
//
// A RowWatch is told of every row of its tables inserted, updated or
// deleted on that connection, whatever wrote it (exec, select, Prepared, a
// trigger of the file), at the same moment and with the same rollbacks; the
// rows of a statement that failed go with it. The engine hands each row over
// before it changes (its preupdate hook), so a deleted row still has its
// values. A writer that tells of its change itself writes under a
// RowWatch::Quiet. Only the main thread's program connection opened by
// open() is watched; a function or row waits in the order it came. A table
// named "給食(ID, 月日)" hands over those columns only, "献立カード()" none
// (the row's kind), a bare name all; a row equal to the one before it is
// handed over once, so a large write waits with a few values a row.
struct RowChange {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    QString table;
    // The columns handed over, in the order of the values.
    QStringList columns;
    // The row before an update or a delete, and after an insert or an update
    // (empty where the change has no such side).
    QVariantList before;
    QVariantList after;
    // Rows of the table past what one transaction keeps for its watches (a
    // large import or purge): the table's rows changed, which ones is not
    // kept (no values).
    bool many = false;
    // A column's value before or after the change (invalid without one).
    QVariant valueBefore(const QString &column) const;
    QVariant valueAfter(const QString &column) const;
};

void whenStored(std::function<void()> then);

class RowWatch {
public:
    // The rows changed, in the order they changed, once they are stored.
    using Told = std::function<void(const QList<RowChange> &rows)>;
    RowWatch(const QStringList &tables, Told told);
    ~RowWatch();
    RowWatch(const RowWatch &) = delete;
    RowWatch &operator=(const RowWatch &) = delete;

    void tell(const QList<RowChange> &rows) const { m_told(rows); }

    // While one lives, the rows written are handed to no watch: their writer
    // tells what it changed itself (the menu store's typed writes).
    class Quiet {
    public:
        Quiet();
        ~Quiet();
        Quiet(const Quiet &) = delete;
        Quiet &operator=(const Quiet &) = delete;
    };

private:
    Told m_told;
};

} // namespace db

// Scoped transaction: begins on construction and rolls back on destruction
// unless commit() succeeded. Guards nest (savepoints), so a helper that needs
// a transaction may be called inside another one. On the program's
// connection what was handed to db::whenStored (and the rows a db::RowWatch
// sees) under a guard waits for the outermost commit and goes with the
// guard's rollback: the one guard of every write, notices included.
// A guard that could not begin (isActive() false) makes every write on its
// connection fail until it is destroyed, so code that goes on regardless
// writes nothing rather than saving statement by statement.
class Transaction {
public:
    // When the write lock is taken. Deferred: at the first write. A write
    // that follows a read of the same transaction then fails at once
    // ("database is locked") while another connection writes: SQLite waits
    // only for a lock that a connection without a read asks for. Write: when
    // the transaction begins (BEGIN IMMEDIATE), waiting for it as every
    // statement waits (the busy timeout); for a step that reads what it then
    // rewrites, so it reads another connection's finished work. Inside an
    // open transaction both are a savepoint of it.
    enum class Lock { Deferred, Write };
    explicit Transaction(QSqlDatabase db = g_DB(), Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    const DbError& error() const { return m_error; }
    [[nodiscard]] bool commit();
    // commit() that also copies a failure into *err when err is given.
    [[nodiscard]] bool commit(DbError *err);
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_active = false;
    bool m_began = false; // BEGIN IMMEDIATE instead of a savepoint
    bool m_broken = false;
    bool m_watched = false; // on the program's connection: m_mark counts
    size_t m_mark = 0;      // what waited for a commit when the guard began
    DbError m_error;
};

// Dates are stored as ISO text "YYYY-MM-DD", date-times as
// "YYYY-MM-DD HH:MM:SS"; an invalid date is Null.
QVariant toDbDate(const QDate& date);
QVariant toDbDateTime(const QDateTime& dateTime);
QDate fromDbDate(const QVariant& value);
QDateTime fromDbDateTime(const QVariant& value);

// Yes/No: stored as exactly 0 or 1; Null stays Null in the file.
QVariant toDbBool(const QVariant& value);
inline QVariant toDbBool(bool value) { return value ? 1 : 0; }
// The one reading of a Yes/No column, as the check boxes show it: ticked
// (true) for any number other than 0 (1, and -1 as files of other tools
// write it) and for the text "True" in any case; unticked for Null, empty,
// 0, "False" and any other text. A text is read with its blanks, tabs and
// line ends trimmed off, and as a number only when it is one whole (" -1 ",
// "0.5"; not "1abc"). Statements read a flag column through
// schema::isTrueSql (platform/Schema.h), the same reading in SQL; no
// statement compares a flag column itself (= 1, = True, <> 0, IS NULL).
bool fromDbBool(const QVariant& value);
