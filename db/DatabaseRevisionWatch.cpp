// The program's connection writes nothing to a file that a later version of
// the program has raised to a revision above this one's (db/DatabaseUse.h,
// kLaterRevisionMessage): before a write it asks the engine whether another
// connection has changed the file since it last looked (PRAGMA
// data_version, which its own writes leave as it is) and, only then, reads
// the file's revision. A connection that found a later revision refuses
// every write after it without asking again.
//
// Inside a transaction the revision is read in that transaction, so the
// write that follows sees the same file: with the write-ahead log a write
// whose transaction read an older state of the file than the latest fails
// (the engine's snapshot rule), with the rollback journal the read keeps
// other writers out until the transaction ends. A transaction that took the
// write lock when it began (BEGIN IMMEDIATE) is checked right after it, by
// its guard; once a transaction holds the write lock no other connection
// can change the file, and its later writes are not checked again. A write
// outside a transaction is checked just before it runs.

#include "db/Database.h"
#include "db/DatabaseInternal.h"
#include "db/DatabaseUse.h"
#include "db/Schema.h"

#include <sqlite3.h>

namespace db {

const char *const kLaterRevisionMessage =
    "データベースが、このプログラムより新しい版のプログラムで更新されました。このプログラムではこれ以上保存できません。\r\n"
    "このプログラムを終了して、新しい版のプログラムを使ってください。";

namespace {

// What the program's connection has seen of its file.
struct Seen {
    sqlite3 *handle = nullptr;  // the connection it belongs to (a new one starts afresh)
    sqlite3_int64 version = -1; // PRAGMA data_version at the last look; -1: never looked
    bool later = false;         // a later revision was found: every write is refused
};

Seen &seen()
{
    static Seen s;
    return s;
}

Seen &seenOn(sqlite3 *handle)
{
    Seen &s = seen();
    if (s.handle != handle)
        s = Seen{handle};
    return s;
}

// The one integer a pragma returns; false when it could not be read.
bool pragmaValue(sqlite3 *handle, const char *pragma, sqlite3_int64 *value)
{
    sqlite3_stmt *statement = nullptr;
    bool ok = sqlite3_prepare_v2(handle, pragma, -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW;
    if (ok)
        *value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return ok;
}

bool refuse(DbError *err)
{
    detail::setError(err, DbError{SQLITE_READONLY, QString::fromUtf8(kLaterRevisionMessage)});
    return true;
}

} // namespace

bool raisedByLaterVersion(const QSqlDatabase &db)
{
    sqlite3 *handle = detail::handleOf(db);
    return handle && seen().handle == handle && seen().later;
}

namespace detail {

bool refusedAsRaised(const QSqlDatabase &db, DbError *err)
{
    sqlite3 *handle = handleOf(db);
    if (!handle || !watchedConnection(db))
        return false;
    Seen &s = seenOn(handle);
    if (s.later)
        return refuse(err);
    sqlite3_int64 version = 0;
    // A look that fails leaves the write to the engine, which meets the
    // same failure.
    if (!pragmaValue(handle, "PRAGMA data_version", &version) || version == s.version)
        return false;
    sqlite3_int64 revision = 0;
    if (!pragmaValue(handle, "PRAGMA user_version", &revision))
        return false;
    s.version = version;
    if (revision <= schema::kRevision)
        return false;
    s.later = true;
    return refuse(err);
}

void forgetRevisionSeen(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    if (handle && seen().handle == handle)
        seen() = Seen{};
}

bool checkBeforeWrite(const QSqlDatabase &db, const QString &sql, sqlite3_stmt *statement, DbError *err)
{
    if (!statement || sqlite3_stmt_readonly(statement))
        return false;
    sqlite3 *handle = sqlite3_db_handle(statement);
    // The write lock is held: nothing has changed since the transaction's
    // first write, which was checked.
    if (sqlite3_txn_state(handle, "main") == SQLITE_TXN_WRITE)
        return false;
    // A transaction that takes the write lock as it begins is checked by its
    // guard once it holds it.
    if (sql.startsWith(QLatin1String("BEGIN"), Qt::CaseInsensitive))
        return false;
    return refusedAsRaised(db, err);
}

} // namespace detail

} // namespace db
