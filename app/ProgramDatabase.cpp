#include "app/ProgramDatabase.h"

#include "base/SaveFile.h"
#include "base/SharedFolder.h"
#include "db/Database.h"
#include "db/DatabaseEnd.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseProgress.h"
#include "db/DatabaseUse.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using startup::DatabaseStart;

// The lock file "ZenbakoMain.lock" on which this copy holds its lock, open.
// The program's end (and a test's release) removes the file while the lock
// is still held; a kill leaves it, without a lock.
struct HeldInstanceLock {
    int fd = -1;
    QByteArray file;
    void release()
    {
        if (fd < 0)
            return;
        ::unlink(file.constData());
        ::close(fd);
        fd = -1;
    }
    ~HeldInstanceLock() { release(); }
};

HeldInstanceLock &instanceLock()
{
    static HeldInstanceLock held;
    return held;
}

// Whether the name still names the file open on fd: a copy that ended
// removed it (holding its lock) after this one opened it.
bool stillNamed(int fd, const QByteArray &name)
{
    struct stat open {}, named {};
    return ::fstat(fd, &open) == 0 && ::stat(name.constData(), &named) == 0 && open.st_dev == named.st_dev
        && open.st_ino == named.st_ino;
}

// Which file a path names and what it holds, as far as its size and time
// tell.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 modified = 0;
    bool operator==(const FileIdentity &) const = default;
};

FileIdentity fileIdentityOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {st.st_dev, st.st_ino, qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The database file and its log: a write of another copy changes one of
// them, a restore renames the file over.
struct DatabaseIdentity {
    FileIdentity file;
    FileIdentity log;
    bool operator==(const DatabaseIdentity &) const = default;
    // Whether either was written at the time given or after it (ns since
    // the epoch, as the system keeps a file's time).
    bool writtenSince(qint64 time) const { return file.modified >= time || log.modified >= time; }
};

// The step in which a file system keeps a file's time: a write within one
// step of the last may leave the time as it was (FAT keeps it in steps of
// two seconds, others of one, ext4 on older systems of a clock tick).
constexpr qint64 kFileTimeStepNs = 2'000'000'000;

qint64 nowNs()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

DatabaseIdentity identityOf(const QString &path)
{
    return {fileIdentityOf(path), fileIdentityOf(path + QStringLiteral("-wal"))};
}

std::function<void()> &fileCheckedHook()
{
    static std::function<void()> hook;
    return hook;
}

// A rollback journal that a copy killed mid-write left beside the file: it
// must be rolled back before the file can be read, which only a connection
// that may write does.
bool hotJournalBeside(const QString &path)
{
    return QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

// Every check that can refuse the file, made before anything can write to
// the file or its log, so that a refused file and its log stay byte for
// byte as they were: the earlier program's file, a folder that cannot be
// written, the log kept by a copy on the folder's own PC (over a network
// share), a later revision, a file that is not a sound database of this
// system. The file is read on a connection that writes nothing to the
// file, its log or the log's index, whose close moves nothing from the log
// into the file. The engine's check reads the whole file unless it is the
// one the program's end closed, nothing changed since (db/DatabaseEnd.h):
// before it begins, longWork.begins is told (raise: the upgrade will raise
// the revision after it), and longWork.tick is called about every tenth of
// a second while it runs. *revision gets the revision of a file that passed.
DatabaseStart checkFile(const QString &path, db::StartRefusal *why, int *revision, const startup::LongWork &longWork)
{
    using Kind = db::StartRefusal::Kind;
    const auto refuse = [&](Kind kind, const db::FileFault &fault = {}) {
        *why = db::StartRefusal{};
        why->kind = kind;
        why->file = path;
        why->fault = fault;
        return DatabaseStart::Refused;
    };
    if (db::isJetFile(path))
        return refuse(Kind::EarlierProgram);
    if (const std::optional<db::StartRefusal> unwritable = db::whyNotWritable(path)) {
        *why = *unwritable;
        return DatabaseStart::Refused;
    }
    // Over a network share the log's index does not work: such a file is
    // not read at all, as its view would be stale.
    if (db::logKeptElsewhereOverNetwork(path))
        return refuse(Kind::LogInUse);
    const auto afterReading = qScopeGuard([] {
        if (fileCheckedHook())
            fileCheckedHook()();
    });
    const QString connection = QStringLiteral("zenbako_start_check");
    const auto closeCheck = qScopeGuard([&] { db::close(connection); });
    DbError err;
    bool opened = db::open(path, &err, connection, db::Access::ReadOnly);
    if (!opened && hotJournalBeside(path))
        opened = db::open(path, &err, connection);
    if (!opened)
        return refuse(Kind::NotOpened, db::openFault(err));
    const QSqlDatabase c = QSqlDatabase::database(connection, false);
    // A later version may have changed what this one would check or write
    // (a table renamed): its revision is read first.
    *revision = schema::fileRevision(c, &err);
    if (*revision > schema::kRevision) {
        refuse(Kind::LaterRevision);
        why->revision = *revision;
        return DatabaseStart::Refused;
    }
    if (*revision < 0)
        return refuse(Kind::NotOpened, db::FileFault::engine(db::FileFault::Kind::NotRead, err));
    const db::Check depth = db::closedAsMarked(path, c) ? db::Check::Tables : db::Check::Quick;
    std::optional<db::TickWhileRunning> ticking;
    if (depth == db::Check::Quick) {
        if (longWork.begins)
            longWork.begins(*revision < schema::kRevision);
        if (longWork.tick)
            ticking.emplace(c, longWork.tick);
    }
    if (db::FileFault found; !db::isSystemDatabase(c, depth, &found))
        return refuse(Kind::NotOpened, found);
    return DatabaseStart::Open;
}

// The checks of checkFile, as every check of the start makes them. While no
// copy uses the file, the check may read it without a lock (a log without
// its index, a file kept with the log and no log beside it): another copy
// that starts meanwhile and writes to it can make the check refuse a sound
// file. A refusal made while the file or its log changed is made again, on
// the file as it is now: the file or its log is another file, of another
// size or time than when the check began, or was written within a step of
// the file system's time before the check began or since (a write that
// keeps the size within that step may leave the time as it was). *checked
// gets what the file was when the check that gave the answer began, and
// *revision the revision it read.
DatabaseStart checkFileAsItIs(const QString &path, DatabaseIdentity *checked, db::StartRefusal *why, int *revision,
                              const startup::LongWork &longWork)
{
    const qint64 began = nowNs();
    *checked = identityOf(path);
    DatabaseStart result = checkFile(path, why, revision, longWork);
    if (result == DatabaseStart::Open)
        return result;
    if (const DatabaseIdentity now = identityOf(path); now != *checked || now.writtenSince(began - kFileTimeStepNs)) {
        *checked = now;
        result = checkFile(path, why, revision, longWork);
    }
    return result;
}

} // namespace

QString instanceLockFile(const QString &appPath)
{
    return appPath + QStringLiteral("ZenbakoMain.lock");
}

InstanceLock TakeInstanceLock(const QString &appPath, int *system)
{
    const QString lockFile = instanceLockFile(appPath);
    const QByteArray name = QFile::encodeName(lockFile);
    const auto withoutGuard = [&](int number) {
        // No program folder (a share not mounted): the start's next step
        // says so.
        if (number != ENOENT && number != ENOTDIR)
            std::fprintf(stderr, "ZenbakoMain: cannot lock %s (%s); starting without the single-instance lock\n",
                         name.constData(), qPrintable(systemErrorText(number)));
        return InstanceLock::Taken;
    };
    const auto refused = [&](int number) {
        if (system)
            *system = number;
        return InstanceLock::Refused;
    };
    // A copy's lock on the file, which ends with the process however it
    // ends, is the only sign of a running copy: the file that a killed copy
    // left is no sign. Reading the file is enough for the lock, so one that
    // another user made and this one may not write (an earlier build's)
    // keeps nobody out. A file removed by a copy's end after it was opened
    // here is opened again.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        int number = fd < 0 ? errno : 0;
        if (fd >= 0) {
            shareWithFolderGroup(lockFile);
        } else if (number == EEXIST) {
            fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
                fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            number = fd < 0 ? errno : 0;
            if (number == ENOENT)
                continue; // removed meanwhile
        }
        if (fd < 0)
            return number == EACCES || number == EPERM ? refused(number) : withoutGuard(number);
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            number = errno;
            ::close(fd);
            if (number == EWOULDBLOCK)
                return InstanceLock::Held;
            // Over a network share an exclusive lock needs a file this user
            // may write.
            return number == EBADF ? refused(EACCES) : withoutGuard(number);
        }
        if (!stillNamed(fd, name)) {
            ::close(fd);
            continue;
        }
        instanceLock().release();
        instanceLock().fd = fd;
        instanceLock().file = name;
        return InstanceLock::Taken;
    }
    return withoutGuard(EAGAIN);
}

void ReleaseInstanceLock()
{
    instanceLock().release();
    db::releaseUse();
}

namespace startup {

void setFileCheckedHookForTesting(std::function<void()> hook)
{
    fileCheckedHook() = std::move(hook);
}

std::optional<db::StartRefusal> findDatabase(const QString &dataPath, const QString &path)
{
    using Kind = db::StartRefusal::Kind;
    db::StartRefusal refusal;
    refusal.file = path;
    if (dataPath.isEmpty())
        return refusal; // NotFound
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return std::nullopt;
        return refusal;
    }
    const int number = errno;
    if (number == ENOENT || number == ENOTDIR) {
        // No data folder either (a share not mounted, a medium not plugged
        // in): the box names the folder.
        if (const QString folder = QFileInfo(path).absolutePath(); !QFileInfo(folder).isDir())
            refusal.where = folder;
        return refusal;
    }
    // The file cannot be looked at: the first folder on the way to it, from
    // the top, that cannot be entered, with the system's reason.
    const QString folder = QFileInfo(path).absolutePath();
    refusal.kind = Kind::FolderClosed;
    refusal.where = folder;
    refusal.system = number;
    const QStringList parts = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString at = QStringLiteral("/");
    for (qsizetype i = 0; i <= parts.size(); ++i) {
        if (::faccessat(AT_FDCWD, QFile::encodeName(at).constData(), X_OK, AT_EACCESS) != 0) {
            refusal.where = at;
            refusal.system = errno;
            return refusal;
        }
        if (i < parts.size())
            at += parts.at(i) + QLatin1Char('/');
    }
    // Every folder can be entered: the file itself cannot be looked at.
    refusal.kind = Kind::NotOpened;
    refusal.system = 0;
    refusal.where.clear();
    refusal.fault.kind = db::FileFault::Kind::NotExamined;
    refusal.fault.system = number;
    return refusal;
}

DatabaseStart openProgramDatabase(const QString &path, const WaitForUse &waitForUse, db::StartRefusal *why,
                                  RaisingHold *raising, const LongWork &longWork)
{
    // While another copy holds the database to itself (its backup or
    // restore, until the completion box is answered) the start waits, or the
    // user gives up. It waits holding nothing of the file, which would keep
    // the other copy from moving the log into the file before it replaces
    // it; and it reads nothing of a file that is being replaced.
    bool waited = false;
    if (db::heldExclusivelyElsewhere(path)) {
        std::fprintf(stderr, "ZenbakoMain: another copy holds the database (%s); waiting for it\n",
                     qPrintable(db::useLockFile(path)));
        if (!waitForUse([&] { return !db::heldExclusivelyElsewhere(path); }))
            return DatabaseStart::GaveUp;
    }
    DatabaseIdentity checked;
    int revision = -1;
    if (const DatabaseStart c = checkFileAsItIs(path, &checked, why, &revision, longWork); c != DatabaseStart::Open)
        return c;
    // A copy never runs unmarked: while another copy holds the database to
    // itself (it may have taken it since) the start waits for the mark, as
    // above.
    int system = 0;
    db::UseResult use = db::markUse(path, &system);
    if (use == db::UseResult::InUse) {
        std::fprintf(stderr, "ZenbakoMain: another copy holds the database (%s); waiting for it\n",
                     qPrintable(db::useLockFile(path)));
        waited = true;
        system = 0;
        const bool ended = waitForUse([&] {
            int s = 0;
            const db::UseResult r = db::markUse(path, &s);
            if (r == db::UseResult::InUse)
                return false;
            use = r;
            system = s;
            return true;
        });
        if (!ended)
            use = db::UseResult::InUse;
    }
    if (use != db::UseResult::Taken) {
        if (use == db::UseResult::Failed) {
            *why = db::StartRefusal{};
            why->kind = db::StartRefusal::Kind::MarkFailed;
            why->file = path;
            why->where = db::useLockFile(path);
            why->system = system;
            return DatabaseStart::Refused;
        }
        return DatabaseStart::GaveUp;
    }
    // The file may have been replaced meanwhile (the other copy's restore):
    // it is checked again.
    if (waited || identityOf(path) != checked) {
        if (const DatabaseStart again = checkFileAsItIs(path, &checked, why, &revision, longWork); again != DatabaseStart::Open) {
            db::releaseUse();
            return again;
        }
    }
    // A file of an earlier revision is raised by the upgrade that follows,
    // which a copy of an older version still running on it, perhaps on
    // another PC, would not know of: it is raised only while this copy has
    // it to itself (its mark turned exclusive), and while another copy uses
    // it the start writes nothing and says so. A copy that starts meanwhile
    // waits, and then finds the raised revision.
    RaisingHold hold;
    if (revision < schema::kRevision) {
        hold = std::make_unique<db::ExclusiveUse>(path);
        if (!hold->isTaken()) {
            const bool inUse = hold->result() == db::UseResult::InUse;
            *why = db::StartRefusal{};
            why->kind = inUse ? db::StartRefusal::Kind::InUseForRevision : db::StartRefusal::Kind::MarkFailed;
            why->file = path;
            why->where = db::useLockFile(path);
            why->system = inUse ? 0 : hold->systemError();
            why->revision = revision;
            hold.reset();
            db::releaseUse();
            return DatabaseStart::Refused;
        }
    }
    // The open, or the change to the log, makes the log and its index beside
    // the file; on a full disk the index cannot be made whole, and the file
    // cannot be read: what they made goes again, and the full folder is
    // named. Past the checks the file is open on a connection that may
    // write: what was saved in it stays as it was, the file itself perhaps
    // not (a close moves a log into the file).
    const db::JournalBeside before = db::journalBeside(path);
    const auto refused = [&] {
        db::removeJournalMadeSince(path, before);
        hold.reset();
        db::releaseUse();
        return DatabaseStart::Refused;
    };
    if (DbError err; !db::open(path, &err)) {
        *why = db::refusalOfOpen(path, db::FileFault::engine(db::FileFault::Kind::NotOpened, err), false);
        return refused();
    }
    // The journal its folder calls for, changed only while no other copy,
    // perhaps on another PC, uses the file.
    if (!db::settleJournal(why)) {
        db::close();
        return refused();
    }
    if (raising)
        *raising = std::move(hold);
    return DatabaseStart::Open;
}

ProgramConnectionTicks::ProgramConnectionTicks(const std::function<void()> &tick)
{
    if (tick && db::isOpen())
        m_ticking = std::make_unique<db::TickWhileRunning>(g_DB(), tick);
}

ProgramConnectionTicks::~ProgramConnectionTicks() = default;

void closeTheFileAtTheEnd()
{
    static bool arranged = false;
    if (arranged)
        return;
    arranged = true;
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(), [] {
        if (!db::isOpen())
            return;
        db::closeAtTheEnd();
        ReleaseInstanceLock();
    });
}

} // namespace startup
