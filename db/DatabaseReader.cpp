#include "db/DatabaseReader.h"

#include "db/Database.h"
#include "db/DatabaseInternal.h"
#include "db/DatabaseJournal.h"
#include "db/DatabasePendingRead.h"

#include <sqlite3.h>

#include <utility>

namespace db {

namespace {

// The idle connection kept for the next reader, with the last reader's
// statement (main thread only). Never destroyed: the application's end
// closes it, and a statement left in it past that must not be finalized
// after the register of statements is gone.
ReadConnection &kept()
{
    static ReadConnection *idle = new ReadConnection;
    return *idle;
}

// The file's schema version as the connection reads it now (-1 when it
// cannot be read): a statement of its own, run past the layer, that reads
// the file's header and holds nothing once finalized.
qint64 schemaVersion(const QSqlDatabase &db)
{
    sqlite3 *handle = detail::handleOf(db);
    if (!handle)
        return -1;
    sqlite3_stmt *statement = nullptr;
    qint64 version = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA schema_version", -1, &statement, nullptr) == SQLITE_OK && statement
        && sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

// Closes a reader's connection, its statement first. One whose reader has
// just read on it may have held back a checkpoint (heldReads), which is
// then tried again; the kept one, idle, has not.
void closeReader(ReadConnection &reader, bool heldReads)
{
    reader.statement.reset();
    const QString connection = std::exchange(reader.connection, QString());
    if (connection.isEmpty())
        return;
    if (heldReads)
        close(connection);
    else
        detail::closeIdle(connection);
}

// Whether a reader may have a connection of its own now: not once the
// program's file was replaced (a connection opened now would read the file
// the path names with the program's log, which is not that file's).
bool ownConnectionAllowed(const QSqlDatabase &program)
{
    return detail::inMainThread() && program.isOpen() && !inTransaction(program)
        && journal(program) == Journal::WriteAhead && !fileReplaced(program);
}

} // namespace

ReadConnection takeReadConnection(const QString &sql, int values)
{
    ReadConnection reader;
    reader.sql = sql;
    reader.values = values;
    const QSqlDatabase program = g_DB();
    if (!ownConnectionAllowed(program)) {
        reader.statement = std::make_unique<Prepared>(sql, program);
        return reader;
    }
    // Before a connection opens (as open() has them), even the kept one.
    finishPendingReads(PendingRead::Until::BeforeWrites);
    ReadConnection &idle = kept();
    if (!idle.connection.isEmpty()) {
        const QSqlDatabase db = QSqlDatabase::database(idle.connection, false);
        // A connection reads the schema anew only at the first step of a
        // statement that depends on it: one prepared before that step (and
        // the statement kept) would give the columns of the schema it has
        // read. So the kept connection goes once the schema has changed, as
        // it goes once its file was renamed over or deleted.
        const qint64 schema = fileReplaced(db) ? -1 : schemaVersion(db);
        if (schema < 0 || schema != idle.schema) {
            closeReader(idle, false);
        } else {
            ReadConnection lent = std::exchange(idle, ReadConnection());
            reader.connection = lent.connection;
            reader.schema = schema;
            if (lent.statement && lent.sql == sql && lent.values == values)
                reader.statement = std::move(lent.statement);
            else
                reader.statement = std::make_unique<Prepared>(sql, db);
            return reader;
        }
    }
    static quint64 made = 0;
    const QString name = QStringLiteral("zenbako_rows_%1").arg(++made);
    if (!open(filePath(program), nullptr, name)) {
        reader.statement = std::make_unique<Prepared>(sql, program);
        return reader;
    }
    reader.connection = name;
    const QSqlDatabase db = QSqlDatabase::database(name, false);
    reader.schema = schemaVersion(db);
    reader.statement = std::make_unique<Prepared>(sql, db);
    return reader;
}

void giveBackReadConnection(ReadConnection &&reader)
{
    ReadConnection given = std::move(reader);
    if (given.connection.isEmpty())
        return;
    // Reset, the statement reads nothing more: the connection holds no read.
    // One that could not be prepared is not kept (it gives no columns).
    if (given.statement)
        given.statement->finish();
    if (given.statement && given.statement->columnCount() == 0)
        given.statement.reset();
    ReadConnection &idle = kept();
    if (!idle.connection.isEmpty() || !detail::inMainThread() || !g_DB().isOpen()
        || !isOpen(given.connection)) {
        closeReader(given, true);
        return;
    }
    // As a close would: other readers finish first, and the checkpoint the
    // reader may have held back is finished.
    finishPendingReads(PendingRead::Until::BeforeWrites);
    if (!idle.connection.isEmpty()) {
        closeReader(given, true);
        return;
    }
    idle = std::move(given);
    detail::readerClosed();
}

void closeIdleReadConnection()
{
    if (detail::inMainThread())
        closeReader(kept(), false);
}

} // namespace db
