// The program's connection writes nothing to a file put in place of the one
// it opened (renamed, moved or copied over it: kFileReplacedMessage,
// detail::replacement in DatabaseFileWatch.cpp), whatever its journal, nor
// to a file that a later version of the program has raised to a revision
// above this one's (db/DatabaseUse.h, kLaterRevisionMessage). Before a
// write it looks at the file the path names (one stat of it, and its first
// page's header when its time or size changed); a file replaced refuses
// that write and every later one on the connection. Then it asks the
// engine whether another connection has changed the file since it last
// looked (PRAGMA data_version, which its own writes leave as it is) and,
// only then, reads the file's revision. Once a later revision was found, every write to that
// file is refused without asking again, on this connection and on any the
// program opens on the file afterwards, whatever revision the file then
// reads (a backup of an earlier one put over it): a backup and a restore
// refuse it too (app/DatabaseBackup.h).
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

#include <QHash>

#include <sqlite3.h>

#include <optional>

namespace db {

const char *const kLaterRevisionMessage =
    "データベースが、このプログラムより新しい版のプログラムで更新されました。このプログラムではこれ以上保存できません。\r\n"
    "このプログラムを終了して、新しい版のプログラムを使ってください。";

namespace {

// What the program's connection has seen of its file.
struct Seen {
    sqlite3 *handle = nullptr;  // the connection it belongs to (a new one starts afresh)
    sqlite3_int64 version = -1; // PRAGMA data_version at the last look; -1: never looked
};

Seen &seen()
{
    static Seen s;
    return s;
}

// The files found raised by a later version, with the revision found, by
// their path: kept for the life of the program, whatever connection found
// it and whatever the file says later (a connection opened again on it, a
// backup of an earlier revision put over it by hand or by the later
// version), so that nothing of this program writes to it again.
QHash<QString, qint64> &raisedFiles()
{
    static QHash<QString, qint64> files;
    return files;
}

std::optional<qint64> raisedRevision(const QSqlDatabase &db)
{
    if (raisedFiles().isEmpty())
        return std::nullopt;
    const auto found = raisedFiles().constFind(filePath(db));
    if (found == raisedFiles().constEnd())
        return std::nullopt;
    return *found;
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

// A file replaced is another file: whatever its revision, nothing goes
// into it or its log.
bool refusedAsReplaced(sqlite3 *handle, DbError *err)
{
    if (detail::replacement(handle) == detail::Replacement::None)
        return false;
    detail::setError(err, DbError{SQLITE_READONLY, QString::fromUtf8(kFileReplacedMessage)});
    return true;
}

} // namespace

bool raisedByLaterVersion(const QSqlDatabase &db)
{
    return raisedRevision(db).has_value();
}

std::optional<int> laterRevision(const QSqlDatabase &db)
{
    if (const std::optional<qint64> found = raisedRevision(db))
        return int(*found);
    sqlite3_int64 revision = 0;
    sqlite3 *handle = detail::handleOf(db);
    if (!handle || !pragmaValue(handle, "PRAGMA user_version", &revision) || revision <= schema::kRevision)
        return std::nullopt;
    raisedFiles().insert(filePath(db), revision);
    return int(revision);
}

namespace detail {

bool refusedToWrite(const QSqlDatabase &db, DbError *err)
{
    sqlite3 *handle = handleOf(db);
    if (!handle || !watchedConnection(db))
        return false;
    if (refusedAsReplaced(handle, err))
        return true;
    if (raisedRevision(db))
        return refuse(err);
    Seen &s = seenOn(handle);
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
    raisedFiles().insert(filePath(db), revision);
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
    return refusedToWrite(db, err);
}

} // namespace detail

} // namespace db
