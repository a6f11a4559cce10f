#pragma once
// The database layer: the program's one SQLite connection (g_DB), statement
// execution with bound values only, catalogue look-ups and the checks of a
// file. Each of its other parts has a file of its own, which a caller
// includes where it uses that part:
//   DatabaseTransaction     the guard of every write (Transaction)
//   DatabasePrepared        one statement run for many rows (builders)
//   DatabaseValues          dates and Yes/No values as the file keeps them
//   DatabaseRowWatch        the notices of what was stored (whenStored, RowWatch)
//   DatabasePendingRead     readers that finish before a write or a close
//   DatabaseReader          a reader's connection of its own, kept for the next
//   DatabaseFileWatch       the program's VFS: SQLite's temporary files told
//                           apart, the full-disk guard of the checkpoints
//   DatabaseStatementCache  the prepared statements kept for the next run
//                           (included here: select() hands back its Query)
//   DatabaseJournal         the log or the rollback journal, and the
//                           checkpoints that keep the file current
//   DatabaseEnd             the program's end on its file, and the start
//                           that finds the file as that end left it
//   DatabaseProgress        a window painted while a long statement runs
//   DatabaseUse             several copies of the program on one file
//   StartRefusal            why the start refuses the file (worded by the program)

#include "db/DatabaseBasics.h"
#include "db/DatabaseStatementCache.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace db {

// Opens an existing database file under the connection name. A missing file
// is never created: the open fails instead. A file that is not an SQLite
// database fails too. ReadOnly (the checks of a file before it is used):
// the connection writes nothing to the file, its log or the log's index,
// its close moves nothing from the log into the file, and it leaves no file
// beside them that was not there. The program's connection moves its log
// into the file within moments of every transaction
// (db/DatabaseJournal.h).
enum class Access { ReadWrite, ReadOnly };
bool open(const QString& path, DbError* err = nullptr,
          const QString& connection = QString::fromLatin1(kProgramConnection), Access access = Access::ReadWrite);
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
// collation "JAPANESE" for readings (db/JapaneseCollation.h; write
// "ORDER BY 食品よみ COLLATE JAPANESE"). open() calls it; a connection opened
// elsewhere may call it too.
void configureConnection(QSqlDatabase& db);

// The engine's error as a DbError. A write refused because the file was
// replaced since the connection opened it (another copy's backup or restore)
// gets kFileReplacedMessage as its description, which tells the user to
// start the program again.
DbError errorOf(const QSqlError& e);
extern const char* const kFileReplacedMessage;

// Whether the file the connection opened is no longer the one its path
// names: another file renamed, moved or copied over it (a backup put in
// with mv or cp while the program runs), or the file deleted. On the
// program's connection, whatever its journal, what it found is kept for
// the connection's life, and it then writes nothing more to the file or
// its log: every write is refused with kFileReplacedMessage
// (db/DatabaseRevisionWatch.cpp), and the log is emptied, into the file it
// opened where that is another inode, into nothing where the file was
// rewritten in place (db/DatabaseFileWatch.cpp says how that is told, and
// what cannot be). On another connection: renamed over, moved or deleted.
bool fileReplaced(const QSqlDatabase& db = g_DB());
// The same as a refusal of what would read the file as the program's own
// (a print, a backup, a restore): true, with kFileReplacedMessage as err's
// description (error 8, as a refused write), when it was replaced.
bool refusedAsReplaced(DbError* err, const QSqlDatabase& db = g_DB());

// Runs one statement with its values bound in order ('?' placeholders) or by
// name (":name" placeholders, names ASCII). Returns false on failure and fills
// err. Text of the user never goes into sql itself. The result is not to be
// dropped: a write that failed must not be reported as done.
[[nodiscard]] bool exec(const QString& sql, const QVariantList& params = {}, DbError* err = nullptr,
          QSqlDatabase db = g_DB());

// Prepares and runs a query (its statement lent by the statement cache); on
// success the query is positioned before its first row. forwardOnly is the
// right choice for reading through once.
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

// What a check found wrong with a file it read as a database of this
// system, as data: the program words it (app/StartRefusalText.h), in the
// start's box and in those of backup and restore.
struct FileFault {
    enum class Kind {
        None,
        NotOpened,        // the engine does not open it as a database (error)
        NotRead,          // the engine opened it and cannot read it (error)
        Damaged,          // the engine's own check finds it damaged (answer)
        TableMissing,     // a table every screen relies on is not there (table)
        NotExamined,      // the file itself cannot be looked at (system)
        JournalUnread,    // the engine does not tell its journal mode
        JournalUnchanged, // its journal mode cannot be changed (error)
    };
    Kind kind = Kind::None;
    DbError error;  // the engine's error
    int system = 0; // the system's error number (errno)
    QString answer; // the first line of the engine's check
    QString table;  // the table that is missing

    // A fault the engine gave as an error.
    static FileFault engine(Kind kind, const DbError &error)
    {
        FileFault f;
        f.kind = kind;
        f.error = error;
        return f;
    }
};

// What a failed read-only open (Access::ReadOnly, which writes nothing)
// found: the file's pages could not be read (its first read met a page cut
// off or garbled, or the disk's read error): NotRead; anything else (a file
// that is no database at all, a file that cannot be opened): NotOpened.
FileFault openFault(const DbError &error);

// Whether a database is one of this system: it opens, the engine's check
// finds it sound and the tables every screen relies on are there. Quick runs
// PRAGMA quick_check (enough for a copy whose indexes VACUUM INTO has just
// built), Full runs PRAGMA integrity_check (for a file from elsewhere); both
// read the whole file. Tables looks for the tables alone, for a file that is
// the one the program's end closed, with nothing changed since
// (db/DatabaseEnd.h). The check writes nothing. *why gets what it found
// wrong.
enum class Check { Quick, Full, Tables };
bool isSystemDatabase(QSqlDatabase db, Check depth, FileFault* why = nullptr);
// The same for a file, opened on a connection of its own for the check
// (callable from any thread).
bool isSystemDatabaseFile(const QString& file, Check depth, FileFault* why = nullptr);

// Quotes an identifier for SQL: "name" with inner quotes doubled. Only for
// names of the schema, never for values.
QString quoteIdentifier(const QString& name);

// Test seam: when set, every statement run through exec/select/scalar (and
// the transaction guard) is first shown to the injector; when it returns
// true the statement fails with error number 9999 and is not run.
using FailureInjector = std::function<bool(const QString& sql)>;
void setFailureInjector(FailureInjector injector);
bool injectedFailure(const QString& sql, DbError* err);

// Whether the connection has a transaction open.
bool inTransaction(const QSqlDatabase& db = g_DB());

} // namespace db
