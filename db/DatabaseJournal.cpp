#include "db/DatabaseJournal.h"

#include "db/DatabaseInternal.h"
#include "db/DatabaseReader.h"
#include "db/DatabaseUse.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace db {

namespace {

bool s_allNetwork = false;

// File systems whose files are on another machine (linux/magic.h and the
// file systems' own headers).
constexpr unsigned long kNetworkFileSystems[] = {
    0x6969,     // NFS
    0x517B,     // SMB
    0xFF534D42, // CIFS
    0xFE534D42, // SMB2
    0x01021997, // 9P
    0x00C36400, // Ceph
    0x5346414F, // AFS
    0x73757245, // Coda
    0x0BD00BD0, // Lustre
    0x47504653, // GPFS
    0x013111A8, // IBRIX
    0x65735546, // FUSE (sshfs and the like: the PC that keeps the files may be another)
};

// The journal the file keeps ("wal", "delete", ...); empty when it cannot be
// read. A query of its own, not the statement cache: the connection may be
// any, and is closed by whoever made it.
QString modeOf(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next())
        return q.value(0).toString().toLower();
    return {};
}

// Sets the journal; the engine answers with the journal the file keeps
// after it (the old one when it could not change, and *err why).
QString setMode(const QSqlDatabase &db, Journal journal, DbError *err)
{
    QSqlQuery q(db);
    const QString sql = journal == Journal::WriteAhead ? QStringLiteral("PRAGMA journal_mode = WAL")
                                                       : QStringLiteral("PRAGMA journal_mode = DELETE");
    if (q.exec(sql) && q.next())
        return q.value(0).toString().toLower();
    *err = detail::diskErrorOf(db, q.lastError());
    return modeOf(db);
}

// The log's header: a log no longer than that holds no page.
constexpr qint64 kLogHeaderSize = 32;

// Whether this process has a descriptor open on one of the files (by
// device and inode, whatever name it was opened by).
bool openInThisProcess(const QStringList &files)
{
    std::vector<std::pair<dev_t, ino_t>> wanted;
    for (const QString &file : files) {
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) == 0)
            wanted.emplace_back(st.st_dev, st.st_ino);
    }
    if (wanted.empty())
        return false;
    DIR *descriptors = ::opendir("/proc/self/fd");
    if (!descriptors)
        return true; // it cannot be told: as if it had
    const int own = ::dirfd(descriptors);
    bool open = false;
    while (const dirent *entry = ::readdir(descriptors)) {
        char *end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        struct stat st {};
        if (end == entry->d_name || *end != '\0' || fd == own || ::fstat(int(fd), &st) != 0)
            continue;
        if (std::find(wanted.cbegin(), wanted.cend(), std::pair(st.st_dev, st.st_ino)) != wanted.cend()) {
            open = true;
            break;
        }
    }
    ::closedir(descriptors);
    return open;
}

// Whether a connection, of any program, holds the log's index of the file:
// each holds a shared lock on its "dead man's switch" (byte 128 of the
// index, after the locks of its writer, checkpoint, recovery and readers
// from byte 120) for as long as it has the index open, and a reader that
// reads the index without writing it holds one of those while it reads. An
// index that no connection holds is what a copy that was killed left.
// Asked with an open-file-description lock, which sees this process's own
// locks too. But closing a descriptor of a file gives up every lock this
// process holds on it, a connection's among them, the lock that tells the
// other programs that the index is in use: while this process has the file
// or its index open, the index is not opened here, and counts as held (by
// that connection).
bool indexHeld(const QString &file)
{
    const QString index = file + QStringLiteral("-shm");
    if (openInThisProcess({file, index}))
        return true;
    const int fd = ::open(QFile::encodeName(index).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true; // as before: the engine's own reading of the index
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 120;
    fl.l_len = 9;
    const bool asked = ::fcntl(fd, F_OFD_GETLK, &fl) == 0;
    ::close(fd);
    return !asked || fl.l_type != F_UNLCK;
}

// --- Keeping the file current ----------------------------------------------

// The program connection's commits that the file may not hold yet.
struct Behind {
    bool commits = false;   // committed since the last checkpoint that moved the whole log
    QElapsedTimer since;    // the first of them, or the last checkpoint a reader held back
    bool begunAnew = false; // the log begun anew since that checkpoint, nothing committed since
};
Behind s_behind;
// The write that begins the log anew is being made: it is no save.
bool s_beginning = false;
// The connection whose commits are kept (the program's), while it is open.
sqlite3 *s_kept = nullptr;
// The checkpoint waiting for the program to have nothing to do.
QPointer<QTimer> s_timer;
// The application is ending: nothing is put off until later.
bool s_ending = false;

void moveLogIn();

// The checkpoint in ms, restarted by every later call: when the event loop
// gets to it.
void checkpointIn(int ms)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || s_ending || !detail::inMainThread())
        return;
    if (!s_timer) {
        s_timer = new QTimer(app);
        s_timer->setSingleShot(true);
        QObject::connect(s_timer, &QTimer::timeout, app, [] { moveLogIn(); });
    }
    s_timer->start(ms);
}

std::optional<int> integerOf(sqlite3 *handle, const char *sql);

// A checkpoint that waits for nobody (PASSIVE): what no reader still reads
// goes into the file. True when the file holds all the log holds; *logged
// gets the frames the log holds (-1: the file keeps no log). On the program's
// connection, none into a file put in place of the one it opened (outside
// a commit's hook, inCommit, where the commit's first write has just been
// checked so; the watch notes the checkpoint's own writes, so that they are
// never taken for another's, detail::replacement).
bool checkpointHandle(sqlite3 *handle, int *logged = nullptr, bool inCommit = false)
{
    if (logged)
        *logged = -1;
    const bool program = handle == s_kept;
    if (program && !inCommit && detail::replacement(handle) != detail::Replacement::None)
        return false;
    int frames = -1;
    int moved = -1;
    const int rc = sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_PASSIVE, &frames, &moved);
    if (logged)
        *logged = frames;
    return rc == SQLITE_OK && frames == moved;
}

// Empties the log of a connection outside any transaction: every page it
// holds goes into the file and the log is cut to nothing, so that no
// connection opened later on the path reads it (TRUNCATE, without waiting
// for a reader: false while one holds part of it, or with the rollback
// journal nothing to do: true).
bool emptyLog(sqlite3 *handle)
{
    if (!sqlite3_get_autocommit(handle))
        return false;
    const std::optional<int> timeout = integerOf(handle, "PRAGMA busy_timeout");
    sqlite3_busy_timeout(handle, 0);
    const int rc = sqlite3_wal_checkpoint_v2(handle, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_busy_timeout(handle, timeout.value_or(5000));
    return rc == SQLITE_OK;
}

// One integer a statement of the engine's answers (a pragma's value).
std::optional<int> integerOf(sqlite3 *handle, const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    std::optional<int> value;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) == SQLITE_OK && statement
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

// After a checkpoint that moved the whole log into the file, the next write
// begins the log anew: it writes the log's new header and has the disk sync
// it before its own pages, so that a disk that reorders writes cannot mix
// the new log with the old, and then syncs its commit: two disk syncs where
// a write that goes on in the log costs one. The program makes that first
// write itself, at once after the checkpoint, off the path of any save: a
// transaction that writes the schema revision back as it is (the file's
// rows and schema stay as they were; the engine counts the write in the
// file's first page). The save that follows goes on in the log begun anew.
// The write waits for nobody: while another copy writes, it is left out,
// and the next save begins the log as before. Past the database layer, so
// that no test's injected failure and no notice of a save sees it.
void beginLogAnew(sqlite3 *handle)
{
    if (!sqlite3_get_autocommit(handle))
        return;
    // What a commit made past the layer stored goes to its owners first:
    // the write's rollback, were it to fail, drops what waits.
    detail::settleStored();
    const std::optional<int> timeout = integerOf(handle, "PRAGMA busy_timeout");
    if (!timeout)
        return;
    sqlite3_busy_timeout(handle, 0);
    s_beginning = true;
    bool begun = sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A write as any other: none to a file replaced or a later version raised.
    if (begun && s_kept == handle && detail::refusedToWrite(detail::programConnection(), nullptr))
        begun = false;
    if (begun) {
        const std::optional<int> revision = integerOf(handle, "PRAGMA user_version");
        begun = revision
                && sqlite3_exec(handle, QByteArray("PRAGMA user_version = " + QByteArray::number(*revision)).constData(),
                                nullptr, nullptr, nullptr)
                       == SQLITE_OK
                && sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (!sqlite3_get_autocommit(handle))
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
    s_beginning = false;
    sqlite3_busy_timeout(handle, *timeout);
    s_behind.begunAnew = begun;
}

// A checkpoint of the kept connection. One that a reader held back (or that
// the connection could not make: a transaction or a statement of its own
// still open, a disk without room for the file to grow) is tried again
// kCheckpointRetryMs later, and so on while any of the log is left out. One
// that moved the whole log in begins the log anew (beginLogAnew) where a
// commit is not under way (inCommit: the commit of a save made it).
bool moveLogIn(sqlite3 *handle, bool inCommit = false)
{
    if (s_timer)
        s_timer->stop();
    // A file put in place of the one the program opened takes nothing more
    // of its: the log is emptied, and not begun anew.
    if (!inCommit && detail::replacement(handle) != detail::Replacement::None) {
        if (!emptyLog(handle))
            checkpointIn(kCheckpointRetryMs);
        return false;
    }
    // The log holds nothing of the program's but the write that began it:
    // the file holds every save.
    if (!s_behind.commits && s_behind.begunAnew)
        return true;
    int logged = -1;
    if (checkpointHandle(handle, &logged, inCommit)) {
        s_behind.commits = false;
        if (!inCommit && logged >= 0)
            beginLogAnew(handle);
        return true;
    }
    s_behind.since.start();
    checkpointIn(kCheckpointRetryMs);
    return false;
}

void moveLogIn()
{
    if (s_kept)
        moveLogIn(s_kept);
}

// After every transaction the program's connection commits with the log:
// the checkpoint waits until the program has had nothing to do for
// kCheckpointIdleMs, so that a burst of saves is moved in once and no save
// waits for it; but the file is never left behind for more than
// kCheckpointLagMs while commits keep coming, also where no event loop runs.
int onLogCommit(void *, sqlite3 *handle, const char *, int)
{
    if (s_beginning)
        return SQLITE_OK;
    s_behind.begunAnew = false;
    if (!s_behind.commits) {
        s_behind.commits = true;
        s_behind.since.start();
    }
    const qint64 behind = s_behind.since.elapsed();
    if (behind >= kCheckpointLagMs)
        moveLogIn(handle, true);
    else
        checkpointIn(int(qMin<qint64>(kCheckpointIdleMs, kCheckpointLagMs - behind)));
    // The commit is done whatever the checkpoint did: anything else would
    // report the statement as failed.
    return SQLITE_OK;
}

// The program's end: what the program committed goes into the file before
// the engine closes it (which moves the log in itself only where no other
// program has the file open).
void atApplicationEnd()
{
    s_ending = true;
    if (s_kept && s_behind.commits)
        checkpointHandle(s_kept);
    if (s_timer)
        s_timer->stop();
}

} // namespace

namespace detail {

void keepFileCurrent(sqlite3 *handle)
{
    if (!handle)
        return;
    static const bool ending = [] {
        qAddPostRoutine(atApplicationEnd);
        return true;
    }();
    Q_UNUSED(ending);
    s_kept = handle;
    s_behind = Behind{};
    sqlite3_wal_hook(handle, onLogCommit, nullptr);
}

void beforeClose(const QSqlDatabase &db)
{
    sqlite3 *handle = handleOf(db);
    if (!handle || handle != s_kept)
        return;
    if (s_behind.commits)
        checkpointHandle(handle);
    if (s_timer)
        s_timer->stop();
    sqlite3_wal_hook(handle, nullptr, nullptr);
    s_kept = nullptr;
    s_behind = Behind{};
}

void letGoOfTheLog(sqlite3 *handle)
{
    if (handle == s_kept && !emptyLog(handle))
        checkpointIn(kCheckpointRetryMs);
}

void readerClosed()
{
    if (inMainThread() && s_kept)
        moveLogIn(s_kept);
}

ReadOnlyOpening readOnlyOpening(const QString &file)
{
    // A file kept with the log and no log beside it (the program ended
    // normally) is read as it stands: the engine would otherwise make an
    // empty log and its index beside it, and leave them.
    if (!QFileInfo::exists(file + QStringLiteral("-wal")))
        return {fileKeepsLog(file) ? QStringLiteral("mode=ro&immutable=1") : QStringLiteral("mode=ro")};
    // The index is read and never written (readonly_shm): while a copy uses
    // the file, the connection reads by the index and takes its read locks
    // in it as any reader does; while none does, the engine reads the log
    // into memory of the connection's own, where a connection that may
    // write would make the index anew. That reading of the log goes wrong
    // on a log that holds its header alone (a copy killed between the
    // header of a log begun anew and its first page): SQLite 3.40 reads the
    // header only from a longer log, finds it changed at every try and
    // gives up after a hundred (SQLITE_PROTOCOL, some 20 s). Such a log
    // holds nothing, and while no copy holds its index it is read as a log
    // without its index is, below.
    const QString index = file + QStringLiteral("-shm");
    if (QFileInfo::exists(index)
        && (QFileInfo(file + QStringLiteral("-wal")).size() > kLogHeaderSize || indexHeld(file)))
        return {QStringLiteral("mode=ro&readonly_shm=1")};
    // A log without its index (or one that no copy holds): no copy has the
    // file open (each keeps the index beside the log, and holds it, while
    // it does), and opening the log would make the index. In its exclusive
    // locking mode the engine keeps the index in the connection's own
    // memory instead; that mode takes the file's write lock, which a
    // connection that cannot write cannot hold, so this one takes no lock
    // on the file at all (the VFS unix-none): a copy that starts meanwhile
    // and writes can make it read a file half-written.
    return {QStringLiteral("mode=ro&vfs=unix-none"), true};
}

bool keepIndexInMemory(const QSqlDatabase &db, DbError *err)
{
    sqlite3 *handle = handleOf(db);
    // Its close moves nothing from the log into the file: with no lock to
    // take, the close would otherwise try.
    if (!handle || sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK) {
        setError(err, DbError{1, QStringLiteral("the log's index cannot be kept in memory")});
        return false;
    }
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"))) {
        setError(err, errorOf(q.lastError()));
        return false;
    }
    return true;
}

} // namespace detail

bool checkpoint(const QSqlDatabase &db)
{
    sqlite3 *handle = db.isOpen() ? detail::handleOf(db) : nullptr;
    if (!handle)
        return false;
    return handle == s_kept ? moveLogIn(handle) : checkpointHandle(handle);
}

// ---------------------------------------------------------------------------

void takeFoldersForNetworkOnesForTesting(bool on)
{
    s_allNetwork = on;
}

bool onNetworkFolder(const QString &path)
{
    if (s_allNetwork)
        return true;
    QFileInfo info(path);
    const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
    struct statfs fs {};
    if (::statfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    return isNetworkFileSystem(static_cast<unsigned long>(fs.f_type));
}

bool isNetworkFileSystem(unsigned long type)
{
    // statfs gives the magic numbers sign-extended on some platforms.
    type &= 0xFFFFFFFFul;
    for (const unsigned long network : kNetworkFileSystems)
        if (type == network)
            return true;
    return false;
}

Journal journal(const QSqlDatabase &db)
{
    return modeOf(db) == QLatin1String("wal") ? Journal::WriteAhead : Journal::Rollback;
}

bool fileKeepsLog(const QString &path)
{
    // The header: "SQLite format 3\0", then the page size (2 bytes) and the
    // write and read versions, 2 for a file kept with the log.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayView("SQLite format 3", 16)) && header[18] == 2
        && header[19] == 2;
}

Journal journalFor(const QString &path)
{
    return onNetworkFolder(path) ? Journal::Rollback : Journal::WriteAhead;
}

bool logKeptElsewhereOverNetwork(const QString &path)
{
    return onNetworkFolder(path) && fileKeepsLog(path) && usedByAnotherCopy(path);
}

std::optional<StartRefusal> whyNotWritable(const QString &path)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    const auto cannot = [&](const QString &where, int number) {
        StartRefusal refusal;
        refusal.kind = StartRefusal::Kind::NotWritable;
        refusal.file = path;
        refusal.where = where;
        refusal.system = number;
        return refusal;
    };
    // A file system mounted read-only (a CD, a read-only share), whoever
    // runs the program.
    struct statvfs fs {};
    if (::statvfs(folder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return cannot(info.absolutePath(), EROFS);
    // The effective user's rights, as the engine's own opens will have them.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int number = errno;
        return cannot(info.absolutePath(), number);
    }
    if (::faccessat(AT_FDCWD, file.constData(), R_OK | W_OK, AT_EACCESS) != 0) {
        const int number = errno;
        return cannot(info.absoluteFilePath(), number);
    }
    return std::nullopt;
}

bool settleJournal(StartRefusal *why, DbError *err)
{
    const QSqlDatabase db = g_DB();
    const QString path = filePath(db);
    // The file is open on a connection that may write: the change of the
    // journal writes the header of the file's first page, and the close of
    // such a connection may move a log into the file. What was saved in it
    // stays as it was, not the file itself.
    const auto refuse = [&](FileFault::Kind kind, const DbError &failed) {
        if (err)
            *err = failed;
        if (why)
            *why = refusalOfOpen(path, FileFault::engine(kind, failed), false);
        return false;
    };
    const Journal wanted = journalFor(path);
    QString mode = modeOf(db);
    if (mode.isEmpty())
        return refuse(FileFault::Kind::JournalUnread, DbError{});
    Journal kept = mode == QLatin1String("wal") ? Journal::WriteAhead : Journal::Rollback;
    if (kept != wanted) {
        // Only while no other copy, perhaps on another PC, uses the file.
        std::optional<ExclusiveUse> alone;
        if (!heldExclusively(path))
            alone.emplace(path);
        if (!alone || alone->isTaken()) {
            // A reader's idle connection would keep the change from being made.
            closeIdleReadConnection();
            DbError failed;
            kept = setMode(db, wanted, &failed) == QLatin1String("wal") ? Journal::WriteAhead : Journal::Rollback;
            // A disk without room for the change itself (the rollback
            // journal of the header's write) has none for a save either.
            if (failed.system == ENOSPC || failed.system == EDQUOT)
                return refuse(FileFault::Kind::JournalUnchanged, failed);
        }
    }
    if (kept == Journal::WriteAhead && wanted == Journal::Rollback) {
        if (why) {
            *why = StartRefusal{};
            why->kind = StartRefusal::Kind::LogInUse;
            why->file = path;
        }
        return false;
    }
    // The change to the log writes the file's header only: the engine makes
    // the log and its index at the next read, which fails where the disk
    // has no room for the index, and so does every later one.
    {
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            const DbError failed = detail::diskErrorOf(db, probe.lastError());
            return refuse(FileFault::Kind::NotOpened, failed);
        }
    }
    // A copy killed while it moved the log into the file left the file
    // torn, whole only with its log: the file alone is made whole now.
    if (kept == Journal::WriteAhead)
        checkpoint(db);
    // The file as the start leaves it, its journal changed by the program's
    // own hand (which the engine counts as another connection's commit).
    detail::watchFileIdentity(detail::handleOf(db), path);
    return true;
}

JournalBeside journalBeside(const QString &path)
{
    return {QFileInfo::exists(path + QStringLiteral("-wal")), QFileInfo::exists(path + QStringLiteral("-shm"))};
}

void removeJournalMadeSince(const QString &path, const JournalBeside &before)
{
    const QString log = path + QStringLiteral("-wal");
    const QString index = path + QStringLiteral("-shm");
    const JournalBeside now = journalBeside(path);
    if (now.index && indexHeld(path))
        return;
    if (now.log && !before.log && QFileInfo(log).size() <= kLogHeaderSize)
        QFile::remove(log);
    if (now.index && !before.index)
        QFile::remove(index);
}

bool journalGone(const QString &path)
{
    if (QFileInfo::exists(path + QStringLiteral("-wal")))
        return false;
    QFile::remove(path + QStringLiteral("-shm"));
    return true;
}

} // namespace db
