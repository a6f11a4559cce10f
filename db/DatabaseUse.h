#pragma once
// Use of one database by several running copies of the program (two program
// folders whose "給食.ini" name one data folder). Every copy marks its use
// with a shared lock on the file "<database>.lock" beside the database, held
// from start-up to the end. Backup, restore and the maintenance clears, which
// swap or empty the file under every user, need the database to themselves:
// they turn the mark exclusive for their run (ExclusiveUse) and, when another
// copy holds it, change nothing and say so (kInUseMessage).
//
// No copy runs unmarked: start-up takes the mark before anything is written
// (right after it has checked, reading only, that the file is a database of
// this system). While another copy holds the database exclusively (its
// backup or restore, until the completion box is answered) it waits, before
// it reads the file and again for the mark, holding nothing of the file, or
// the user gives up (app/UseWait.h); it checks the file again when it may
// have been replaced meanwhile, and opens it only then. A mark that cannot
// be made at all ends the start with the reason (app/MainModule.cpp). A write to a file replaced
// under a running copy says so (db::kFileReplacedMessage).
//
// A start that raises the file's revision (a new version's first start on
// it) holds the database to itself for the upgrade, and is refused while
// another copy uses the file (app/ProgramDatabase.h); a copy whose file was
// raised under it all the same (by a version that did not wait) writes
// nothing more (kLaterRevisionMessage).
//
// The lock file is made with the database's permission bits and group, and
// in a data folder its group shares it is the group's (base/SharedFolder.h),
// so that every user who may write the database may lock it.
//
// The locks are open-file-description locks (fcntl F_OFD_SETLK): they end
// with the process however it ends, two opens in one process exclude each
// other as two processes do, and turning a shared lock exclusive either
// succeeds or leaves the shared lock as it was.

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace db {

// The lock file of a database file.
QString useLockFile(const QString& databaseFile);

// What taking a lock on the use of a database gave: the lock, a conflict
// with another copy's lock, or a failure of the lock file itself.
enum class UseResult { Taken, InUse, Failed };

// Marks this program's use of the database (shared). InUse while another
// copy holds the database exclusively; Failed when the lock file
// (useLockFile) cannot be made or locked, with the system's error number in
// *system. Never waits. A new mark replaces an earlier one (and a failed
// attempt leaves none).
UseResult markUse(const QString& databaseFile, int* system = nullptr);
// Gives the mark up (tests, between starts in one process).
void releaseUse();

// The message shown when another copy uses the database.
extern const char* const kInUseMessage;

// Exclusive use of a database for the life of the object: this program's
// mark turned exclusive, or, without a mark on that file, an exclusive lock of
// its own. On destruction the mark is shared again (or the lock given up).
class ExclusiveUse {
public:
    using Result = UseResult;
    explicit ExclusiveUse(const QString& databaseFile);
    ~ExclusiveUse();
    ExclusiveUse(const ExclusiveUse&) = delete;
    ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    Result result() const { return m_result; }
    bool isTaken() const { return m_result == UseResult::Taken; }
    // For the user: kInUseMessage, or why the lock file failed.
    QString message() const;
    // The system's error number of a lock file that failed (0 otherwise).
    int systemError() const { return m_result == UseResult::Failed ? m_system : 0; }

private:
    Result m_result = UseResult::Failed;
    int m_ownFd = -1;      // the lock taken here when there was no mark
    bool m_fromMark = false;
    QString m_lockFile;
    QString m_why;
    int m_system = 0;
};

// Whether any process holds a lock on the database's lock file (tests wait
// for a second copy with it). Makes no lock file.
bool useMarkedElsewhere(const QString& databaseFile);
// Whether another copy holds the database to itself now (its backup,
// restore or clear): a starting copy waits for it before it reads the file.
// Makes no lock file.
bool heldExclusivelyElsewhere(const QString& databaseFile);
// Whether another copy uses the database, this copy's own mark left out.
bool usedByAnotherCopy(const QString& databaseFile);
// Whether this process holds the database to itself now (an ExclusiveUse of
// it is alive).
bool heldExclusively(const QString& databaseFile);

// A write on the program's connection to a file that a later version of the
// program, run by another copy, has raised to a revision above this one's
// (that copy updated while this one runs) is refused with
// kLaterRevisionMessage as its description (as a write to a replaced file is
// with db::kFileReplacedMessage), and so is every write after it to that
// file, on that connection and on any the program opens on it again,
// whatever the file says later; reads go on (db/DatabaseRevisionWatch.cpp).
extern const char* const kLaterRevisionMessage;
// Whether the program has found the connection's file raised so (on this
// connection or an earlier one on the same file).
bool raisedByLaterVersion(const QSqlDatabase& db);
// The file's revision read now, when it is above this program's
// (schema::kRevision), or the one found before on the same file: the file
// then counts as raised (raisedByLaterVersion). None while the file is at
// this program's revision or below, or its revision cannot be read. What
// a backup and a restore ask before they touch anything.
std::optional<int> laterRevision(const QSqlDatabase& db);

} // namespace db
