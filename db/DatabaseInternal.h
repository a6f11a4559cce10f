#pragma once
// Inside the database layer only: what its parts ask of one another. No file
// outside db/Database*.cpp includes this header.

#include "db/DatabaseBasics.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <atomic>
#include <cstddef>
#include <optional>
#include <type_traits>

struct sqlite3;
struct sqlite3_stmt;

namespace db {
// The test seam's check (db/Database.h).
bool injectedFailure(const QString &sql, DbError *err);
} // namespace db

namespace db::detail {

// --- The connections (Database.cpp) ---------------------------------------

void setError(DbError *err, const DbError &value);
// The program's connection as open() left it (main thread only).
QSqlDatabase &programConnection();
bool inMainThread();
// Statements and the kept connection end before the application (and with
// it the database driver) does.
void endWithApplication();
// Closes a connection that has held no read since its last reader was done
// with it (a reader's kept connection): as close(), but no checkpoint that
// waited for a reader is tried again.
void closeIdle(const QString &connection);
// The engine's handles behind a Qt connection and a Qt query (null when the
// driver is not SQLite's).
sqlite3 *handleOf(const QSqlDatabase &db);
sqlite3_stmt *statementOf(const QSqlQuery &q);
// Whether the connection has no transaction open (SQLite's autocommit mode).
bool outsideTransaction(const QSqlDatabase &db);
// errorOf, with the system's error number behind a failure of the disk
// (DbError::system) that the connection's last statement met.
DbError diskErrorOf(const QSqlDatabase &db, const QSqlError &e);
// A statement run once, outside the statement cache (the transaction
// guard's statements).
bool execUncached(const QString &sql, DbError *err, QSqlDatabase db);

// --- The program's VFS (DatabaseFileWatch.cpp) ----------------------------

// Makes the watching VFS the default, once, before the first connection.
void installFileWatch();
// SQLITE_FULL of SQLite's temporary files says so, naming their folder.
void nameTempFolder(DbError &e);

// The program's file told apart from one put in its place (main thread
// only): open() notes the file its connection opened, the close forgets it.
// Only the connection open() made counts (not one opened again behind the
// layer's back, nor another that the engine gives the same address later).
void watchFileIdentity(sqlite3 *handle, const QString &path);
void forgetFileIdentity();
// Another copy of the program was seen using the file at path (its use
// mark): its checkpoints may have written the file since.
void noteUsedElsewhere(const QString &path);
// Whether another file now stands at the program's path: another inode
// renamed or moved over it (or none there), or the file rewritten in place
// (DatabaseFileWatch.cpp says how it is told). Looked at on every call
// until found, then kept for the connection's life; once found in place,
// the connection's writes to the file are dropped, and the log emptied (now
// or later). Not from inside the engine (a commit's hook).
enum class Replacement { None, Moved, InPlace };
Replacement replacement(sqlite3 *handle);

// --- The statement cache (DatabaseStatementCache.cpp) ---------------------

struct ConnectionCache;
struct CacheSlot;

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
                             DbError *err);
// Gives a statement that has run back for the next run of its text.
void keep(Lease &&lease);
// The cache generation a lent statement goes back to (0: none).
quint64 generationOf(const Lease &lease);
// Empties every connection's cache (the application's end).
void clearAllStatementCaches();

// --- What the program's connection has stored (DatabaseRowWatch.cpp) -----

inline constexpr size_t kNoMark = size_t(-1);
// After a statement: what a commit stored goes to its owners.
void settleStored();
// Where what waits for the commit stands now, and dropping what came after.
size_t waitingMark();
void dropWaitingSince(size_t mark);
// After a statement the layer ran: a failed one takes its rows with it.
void afterStatement(bool ok, size_t mark);
bool watchedConnection(const QSqlDatabase &db);
void hookProgramConnection(const QSqlDatabase &db);
void unhookProgramConnection(const QSqlDatabase &db);
// The hooks' connection is no longer there (the application's end).
void forgetProgramConnection();

// --- Pending reads (DatabasePendingRead.cpp) ------------------------------

// Before a statement that may write (null: one that is not known): readers
// that must not see the change finish first. Entered through runStatement
// only.
void beforeWrite(sqlite3_stmt *statement);

// --- The transaction guard (DatabaseTransaction.cpp) ----------------------

// While a guard of the connection could not begin, no statement writes on
// it: false with the reason then.
bool refusedByBrokenGuard(const QSqlDatabase &db, DbError *err);
// The guards that could not begin, alive on any connection: while there are
// none, no statement asks refusedByBrokenGuard (which looks its connection
// up by name).
inline std::atomic<int> brokenGuardsAlive{0};

// --- The journal (DatabaseJournal.cpp) ------------------------------------

// The program's file was replaced: its log is emptied (what it holds goes
// into the file the connection opened, or nowhere when that file was
// rewritten in place), now or, while a transaction or a reader holds it,
// at the next checkpoint's turn; nothing begins it anew.
void letGoOfTheLog(sqlite3 *handle);

// The program's connection: what it commits is moved from the log into the
// file within moments.
void keepFileCurrent(sqlite3 *handle);
// Before a connection closes: the program's moves what it committed into
// the file.
void beforeClose(const QSqlDatabase &db);
// A connection other than the program's has closed, or its reader has
// ended (a reader's connection kept): the checkpoint it may have held back
// is finished.
void readerClosed();
// How a connection that cannot write reads the file and its log without
// writing to them or to the log's index, and without making a file beside
// them: the query of its URI, and whether the log's index is to be kept in
// the connection's own memory (keepIndexInMemory before its first read).
struct ReadOnlyOpening {
    QString query;
    bool indexInMemory = false;
};
ReadOnlyOpening readOnlyOpening(const QString &file);
bool keepIndexInMemory(const QSqlDatabase &db, DbError *err);

// --- A file replaced, or raised by a later version (DatabaseRevisionWatch.cpp)

// Before a statement that writes, on the program's connection: true, with
// kFileReplacedMessage in err, when another file now stands at the
// program's path (replacement), or with kLaterRevisionMessage when a later
// version of the program has raised the file's revision above this one's
// (now or before). A statement that does not write, one inside a
// transaction that holds the write lock, and BEGIN (its guard checks once
// it holds the lock) pass.
bool checkBeforeWrite(const QSqlDatabase &db, const QString &sql, sqlite3_stmt *statement, DbError *err);
// The check itself, for the guard of a transaction that has just taken the
// write lock, and the write that begins the log anew.
bool refusedToWrite(const QSqlDatabase &db, DbError *err);
// Forgets what the connection has seen of its file (its close): a
// connection opened after it may get the same handle address.
void forgetRevisionSeen(const QSqlDatabase &db);

// --- Prepared statements (DatabasePrepared.cpp) ---------------------------

// Finalises the Prepared statements of a connection (its close).
void releasePreparedOf(const QString &connection);

// --- One statement's way through the layer --------------------------------

// What a guard of the connection that could not begin does with the
// statement: one run for what it does (exec, the guard's own statements, a
// Prepared's exec and run) is refused; a query (select, a Prepared's open)
// reads on.
enum class Purpose { Exec, Query };

// Takes one statement of exec, select, the transaction guard or a Prepared
// through what every statement goes through, in this order: the test's
// injected failure; the refusal of a guard that could not begin
// (Purpose::Exec); prepare(statement), which readies the statement (made or
// lent, values bound) and names its engine statement (null: not known); the
// refusal of a write to a file a later version raised (checkBeforeWrite); the
// readers that must not see a write finish first; step() runs it; what a
// commit stored goes to its owners, and the rows of a statement that failed
// go with it. prepare and step fill err themselves when they fail. A query
// stepped later (a Prepared's open: its next() steps and hands on what a
// commit stored) passes nullptr for step and is readied only.
template <typename Prepare, typename Step>
bool runStatement(const QString &sql, const QSqlDatabase &db, Purpose purpose, DbError *err, Prepare &&prepare,
                  Step &&step)
{
    if (injectedFailure(sql, err))
        return false;
    if (purpose == Purpose::Exec && brokenGuardsAlive.load(std::memory_order_relaxed) > 0
        && refusedByBrokenGuard(db, err))
        return false;
    sqlite3_stmt *statement = nullptr;
    if (!prepare(statement))
        return false;
    if (checkBeforeWrite(db, sql, statement, err))
        return false;
    beforeWrite(statement);
    if constexpr (std::is_null_pointer_v<std::remove_cvref_t<Step>>) {
        return true;
    } else {
        const size_t mark = waitingMark();
        const bool ok = step();
        afterStatement(ok, mark);
        return ok;
    }
}

} // namespace db::detail
