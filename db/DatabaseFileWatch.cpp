#include "db/DatabaseFileWatch.h"

#include "db/DatabaseInternal.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>

#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// The program's VFS: the system's own, with the files the engine writes
// that the program must tell apart watched.
//
// SQLite's own temporary files (files it opens without a name: sorts,
// temporary tables and indexes, statement journals) go to a temporary folder
// of SQLite's choosing (SQLITE_TMPDIR, TMPDIR, /var/tmp, ...). A write that
// fills that folder fails as a full disk under the database does, with
// SQLITE_FULL, "database or disk is full": when a write or a size change of
// one fails so, the thread notes the folder, and the error's text then names
// it (noteTempFull, takeTempFull).
//
// The database files themselves go through the watch for their checkpoints:
// a checkpoint that must grow the file first has the disk give it the room
// (the guard below, databaseFileControl), so that on a full disk it writes
// nothing into the file; what the engine reads of them is counted, for the
// start's test and benchmark (takeDatabaseBytesReadForTesting). Their logs
// go through it too, for the tests' count
// of what a save costs (takeFileEventsForTesting) and their kills
// (endAtLogWriteForTesting); their indexes and rollback journals keep the
// system's VFS methods untouched. The engine's pauses while it waits for a
// lock (its busy handler sleeps through the VFS) are counted for the tests
// too. A database file found rewritten in place under the program (below,
// "The program's file") takes no more writes from the connection that
// opened it: they are dropped, so that what the connection's log still
// holds, moved in by a checkpoint or by the close, never reaches the file
// put in its place. The program's own writes to its file, whoever makes
// them (a checkpoint of the program's or of the engine's own, a commit with
// the rollback journal), are noted as they end (beforeOwnWrite,
// afterOwnWrites), so that they are never taken for another's.

thread_local QByteArray t_tempFullFolder; // set by a temporary file that found its folder full
std::atomic<bool> s_failTempWrites{false};  // test seam

// Test seams: what the database files and their logs went through, and the
// write of a log that ends the process.
std::atomic<int> s_syncs{0};
std::atomic<int> s_logsBegun{0};
std::atomic<int> s_checkpoints{0};
std::atomic<int> s_waits{0};
std::atomic<qint64> s_databaseBytesRead{0};
std::atomic<int> s_endAtLogWrite{0};
std::atomic<int> s_endAtFileWrite{0};

sqlite3_vfs *s_systemVfs = nullptr;
sqlite3_vfs s_watchVfs;

// --- The full-disk guard of a checkpoint ------------------------------------

// A checkpoint writes the log's pages into the file in place, the file's
// first page (with the number of pages) among the first; one that grows the
// file and finds the disk full half-way would leave the file alone torn.
// Such a checkpoint first has the file grown to its new size, every new
// block of it taken from the disk (the engine's size hint with a chunk of
// one byte, which writes into each new block, or has the system allocate
// them), while it holds the checkpoint's lock, before it writes any page;
// when that fails it writes nothing, and is tried again later. The file
// grown past its pages is sound: its first page says how many it has.
// Pages written over in place take no new room (but on a copy-on-write file
// system, which this does not cover).
bool growForCheckpoint(sqlite3_file *file, int chunk, sqlite3_int64 size)
{
    int exact = 1;
    if (file->pMethods->xFileControl(file, SQLITE_FCNTL_CHUNK_SIZE, &exact) != SQLITE_OK)
        return true; // a file that cannot be grown ahead: as the engine does
    const int rc = file->pMethods->xFileControl(file, SQLITE_FCNTL_SIZE_HINT, &size);
    file->pMethods->xFileControl(file, SQLITE_FCNTL_CHUNK_SIZE, &chunk);
    return rc == SQLITE_OK || rc == SQLITE_NOTFOUND;
}

// What a checkpoint into a database file has found so far.
struct CheckpointRoom {
    bool inCheckpoint = false;
    bool full = false; // the checkpoint could not grow the file: it writes nothing
    int chunk = 0;     // the connection's own chunk size (SQLITE_FCNTL_CHUNK_SIZE)
};

// Every control of a database file passes here: a checkpoint's size hint
// grows the file first, and the file's writes are refused while it could not.
// A file whose writes are dropped is not grown either.
int databaseFileControl(sqlite3_file *file, CheckpointRoom &room, bool dropWrites, int op, void *arg)
{
    if (dropWrites && op == SQLITE_FCNTL_SIZE_HINT)
        return SQLITE_OK;
    switch (op) {
    case SQLITE_FCNTL_CKPT_START:
        room.inCheckpoint = true;
        room.full = false;
        break;
    case SQLITE_FCNTL_CKPT_DONE:
        room.inCheckpoint = false;
        room.full = false;
        break;
    case SQLITE_FCNTL_CHUNK_SIZE:
        room.chunk = *static_cast<int *>(arg);
        break;
    case SQLITE_FCNTL_SIZE_HINT:
        // The engine tells a checkpoint's new size before its first write.
        if (room.inCheckpoint) {
            room.full = !growForCheckpoint(file, room.chunk, *static_cast<sqlite3_int64 *>(arg));
            return room.full ? SQLITE_FULL : SQLITE_OK;
        }
        break;
    default:
        break;
    }
    return file->pMethods->xFileControl(file, op, arg);
}

// --- The watch -------------------------------------------------------------

enum class Kind : unsigned char { Temporary, Database, Log };

// A watched file: the system's file follows this header.
struct WatchedFile {
    sqlite3_file base;
    Kind kind;
    CheckpointRoom room; // a database file's checkpoint
    bool dropWrites;     // a database file rewritten in place under its connection
    bool writing;        // the program's file: written since its last sync
    bool knownBefore;    // the program's file: as the program knew it when the writes began
};

WatchedFile *watched(sqlite3_file *file)
{
    return reinterpret_cast<WatchedFile *>(file);
}

sqlite3_file *systemFile(sqlite3_file *file)
{
    return reinterpret_cast<sqlite3_file *>(watched(file) + 1);
}

// The folder SQLite makes its temporary files in: the folder of the name
// it would give the next one.
void noteTempFull(sqlite3_file *real)
{
    char *name = nullptr;
    if (real->pMethods->xFileControl(real, SQLITE_FCNTL_TEMPFILENAME, &name) == SQLITE_OK && name) {
        const QByteArray path(name);
        sqlite3_free(name);
        const qsizetype slash = path.lastIndexOf('/');
        t_tempFullFolder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    } else {
        t_tempFullFolder = "?";
    }
}

int watchResult(sqlite3_file *f, int rc)
{
    if ((rc & 0xff) == SQLITE_FULL && watched(f)->kind == Kind::Temporary)
        noteTempFull(systemFile(f));
    return rc;
}

// Before a write, a size change or a sync of a file: the test's kill.
void beforeChange(sqlite3_file *f)
{
    const Kind kind = watched(f)->kind;
    if ((kind == Kind::Log && s_endAtLogWrite.load() > 0 && --s_endAtLogWrite == 0)
        || (kind != Kind::Temporary && s_endAtFileWrite.load() > 0 && --s_endAtFileWrite == 0))
        ::kill(::getpid(), SIGKILL);
}

// --- The program's file ----------------------------------------------------

// The file the program's connection opened, as the program last knew it:
// which file the path names (the inode), its time and size, the header of
// its first page and what the engine said of other connections' commits.
// A file put at the path under another inode (renamed or moved over it, a
// file deleted and made again) is another file: the engine's connection
// still works on the one it opened, which the path no longer names, while
// the log and its index beside the path are the connection's. A file
// rewritten in place (cp over it) keeps the inode: it is told apart by what
// the engine never does to a file:
//
// - every commit that changes the first page (with the rollback journal,
//   every commit) raises its change counter (the header's bytes 24 to 27)
//   by one, and the log's checkpoints copy the pages in the order they were
//   committed: a header whose counter went down, or a header that changed
//   at the same counter, is another file's;
// - with the log, the engine writes the file only in a checkpoint, which
//   need not copy the first page (one that moves what a reader had held
//   back), and every other connection on the file, in any process, holds a
//   lock on it while it is open (which the system lists in /proc/locks):
//   while the program's connection has had the file to itself (no other
//   connection has committed since it opened it, PRAGMA data_version, and
//   no other process holds the file or has been seen to use it: another
//   copy may move the log into the file and end without a commit of its
//   own, killed), a file whose time or size changed
//   while its header did not was written by no checkpoint but this
//   program's own, whose writes the watch notes at their sync, whoever
//   makes the checkpoint (the program, or the engine after a commit).
//
// With the rollback journal a header the same means the file as it was at
// that commit. What cannot be told: a copy whose counter is above the
// file's (with the rollback journal, a copy changed elsewhere after it was
// taken looks as another copy's commit does); with the log, a copy whose
// header is the file's once another connection has committed to the file
// or another process has had it open (its checkpoints would leave the
// file so); and a copy put in within the same tick of the clock the file
// system stamps times with (a few ms) as this program's last write, at the
// same size, its header the file's.
struct Identity {
    sqlite3 *handle = nullptr; // the program's connection (none: not watched)
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
    struct timespec time {};
    off_t size = 0;
    sqlite3_file *file = nullptr;      // the connection's database file (a WatchedFile)
    QByteArray header;                 // the first 100 bytes
    sqlite3_int64 otherCommits = -1;   // PRAGMA data_version as the connection opened the file
    bool usedElsewhere = false;        // another process seen holding the file, or another copy using it
    db::detail::Replacement found = db::detail::Replacement::None;
};

// Never destroyed: a program that ends by exit() (its display gone, which
// has Qt's X connection call it) has its connection closed by the static
// destructors, and the engine's close writes the file through the watch.
Identity &identity()
{
    static Identity *const i = new Identity;
    return *i;
}

constexpr int kHeaderSize = 100;
constexpr int kChangeCounter = 24; // four bytes, big-endian
constexpr int kWriteVersion = 18;  // 2: the file keeps the log

sqlite3_file *databaseFileOf(sqlite3 *handle)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file
        || !file->pMethods)
        return nullptr;
    return file;
}

// The header as the file holds it now, read past the engine's pages (a
// short file reads as zeros after its end).
bool readHeaderOf(sqlite3_file *file, QByteArray *header)
{
    if (!file)
        return false;
    QByteArray bytes(kHeaderSize, '\0');
    const int rc = file->pMethods->xRead(file, bytes.data(), kHeaderSize, 0);
    if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ)
        return false;
    *header = bytes;
    return true;
}

bool readHeader(sqlite3 *handle, QByteArray *header)
{
    return readHeaderOf(databaseFileOf(handle), header);
}

quint32 changeCounter(const QByteArray &header)
{
    const auto *b = reinterpret_cast<const unsigned char *>(header.constData()) + kChangeCounter;
    return quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | quint32(b[3]);
}

sqlite3_int64 otherCommitsOf(sqlite3 *handle)
{
    sqlite3_stmt *statement = nullptr;
    sqlite3_int64 value = -1;
    if (sqlite3_prepare_v2(handle, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return value;
}

bool sameTimeAndSize(const struct stat &st, const Identity &id)
{
    return st.st_mtim.tv_sec == id.time.tv_sec && st.st_mtim.tv_nsec == id.time.tv_nsec && st.st_size == id.size;
}

void noteTimeAndSize(const struct stat &st, Identity &id)
{
    id.time = st.st_mtim;
    id.size = st.st_size;
}

// Whether a process other than this one holds a lock on the file (any
// kind, any range), as the system lists the locks; true when the list
// cannot be read (the file may be another's then).
bool lockedByAnotherProcess(dev_t device, ino_t inode)
{
    QFile list(QStringLiteral("/proc/locks"));
    if (!list.open(QIODevice::ReadOnly))
        return true;
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const QByteArray file = QByteArray::number(major(device), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(minor(device), 16).rightJustified(2, '0') + ':'
                            + QByteArray::number(quint64(inode));
    // "1: POSIX  ADVISORY  READ 4242 fe:00:10953167 1073741826 1073742335",
    // a waiting lock with "->" before its kind.
    for (const QByteArray &line : list.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        for (qsizetype i = 1; i < fields.size(); ++i)
            if (fields.at(i).compare(file, Qt::CaseInsensitive) == 0 && fields.at(i - 1) != self)
                return true;
    }
    return false;
}

enum class Verdict { Same, Changed };

// What the file now holding time and size st says of itself; a file the
// engine's commits or checkpoints explain is noted as the one now known.
Verdict judge(sqlite3 *handle, const struct stat &st)
{
    Identity &id = identity();
    QByteArray header;
    if (!readHeader(handle, &header))
        return Verdict::Same; // a file that cannot be read: the engine meets it too
    const quint32 counter = changeCounter(header);
    const quint32 known = changeCounter(id.header);
    const auto usedElsewhere = [&] {
        id.usedElsewhere = id.usedElsewhere || lockedByAnotherProcess(st.st_dev, st.st_ino);
        return id.usedElsewhere;
    };
    const bool same = header == id.header ? header.at(kWriteVersion) != 2 || otherCommitsOf(handle) != id.otherCommits
                                                || usedElsewhere()
                                          : counter > known;
    if (!same)
        return Verdict::Changed;
    noteTimeAndSize(st, id);
    id.header = header;
    return Verdict::Same;
}

// The program's own writes to its file (a checkpoint's, whoever makes it,
// the program or the engine; a commit's with the rollback journal): a file
// that was still the one the program knew when they began is noted as they
// leave it, at their sync or at the checkpoint's end (one that a full disk
// stopped), so that they are never taken for another's.
// On the program's connection only, in the main thread.
std::atomic<sqlite3_file *> s_programFile{nullptr}; // identity().file, for every thread's files

bool isProgramFile(sqlite3_file *f)
{
    return s_programFile.load(std::memory_order_relaxed) == f && identity().found == db::detail::Replacement::None;
}

void beforeOwnWrite(sqlite3_file *f)
{
    if (!isProgramFile(f) || watched(f)->writing)
        return;
    Identity &id = identity();
    struct stat st {};
    watched(f)->writing = true;
    watched(f)->knownBefore = ::stat(id.path.constData(), &st) == 0 && st.st_dev == id.device
                              && st.st_ino == id.inode && sameTimeAndSize(st, id);
}

void afterOwnWrites(sqlite3_file *f)
{
    if (!isProgramFile(f) || !watched(f)->writing)
        return;
    watched(f)->writing = false;
    Identity &id = identity();
    struct stat st {};
    QByteArray header;
    if (watched(f)->knownBefore && ::stat(id.path.constData(), &st) == 0 && st.st_dev == id.device
        && st.st_ino == id.inode && readHeaderOf(systemFile(f), &header)) {
        noteTimeAndSize(st, id);
        id.header = header;
    }
}

// The checkpoint's lock of the log's index (the engine's WAL_CKPT_LOCK),
// which every checkpoint takes first, whatever it then finds to move.
constexpr int kCheckpointLock = 1;

const sqlite3_io_methods s_watchedMethods = {
    3,
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        const int rc = real->pMethods->xClose(real);
        f->pMethods = nullptr;
        return rc;
    },
    [](sqlite3_file *f, void *buffer, int amount, sqlite3_int64 offset) {
        sqlite3_file *real = systemFile(f);
        if (watched(f)->kind == Kind::Database)
            s_databaseBytesRead += amount;
        return real->pMethods->xRead(real, buffer, amount, offset);
    },
    [](sqlite3_file *f, const void *buffer, int amount, sqlite3_int64 offset) {
        sqlite3_file *real = systemFile(f);
        const Kind kind = watched(f)->kind;
        if (watched(f)->dropWrites)
            return SQLITE_OK;
        if (kind == Kind::Database ? watched(f)->room.full : kind == Kind::Temporary && s_failTempWrites.load())
            return watchResult(f, SQLITE_FULL);
        beforeChange(f);
        if (kind == Kind::Database)
            beforeOwnWrite(f);
        // A log begins with its header, written when the log begins anew.
        if (kind == Kind::Log && offset == 0)
            ++s_logsBegun;
        return watchResult(f, real->pMethods->xWrite(real, buffer, amount, offset));
    },
    [](sqlite3_file *f, sqlite3_int64 size) {
        sqlite3_file *real = systemFile(f);
        if (watched(f)->dropWrites)
            return SQLITE_OK;
        beforeChange(f);
        if (watched(f)->kind == Kind::Database)
            beforeOwnWrite(f);
        return watchResult(f, real->pMethods->xTruncate(real, size));
    },
    [](sqlite3_file *f, int flags) {
        sqlite3_file *real = systemFile(f);
        if (watched(f)->dropWrites)
            return SQLITE_OK;
        beforeChange(f);
        if (watched(f)->kind != Kind::Temporary)
            ++s_syncs;
        const int rc = watchResult(f, real->pMethods->xSync(real, flags));
        if (watched(f)->kind == Kind::Database && rc == SQLITE_OK)
            afterOwnWrites(f);
        return rc;
    },
    [](sqlite3_file *f, sqlite3_int64 *size) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xFileSize(real, size);
    },
    [](sqlite3_file *f, int lock) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xLock(real, lock);
    },
    [](sqlite3_file *f, int lock) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xUnlock(real, lock);
    },
    [](sqlite3_file *f, int *reserved) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xCheckReservedLock(real, reserved);
    },
    [](sqlite3_file *f, int op, void *arg) {
        sqlite3_file *real = systemFile(f);
        if (watched(f)->kind == Kind::Database) {
            // A checkpoint may grow the file before its first write, and
            // ends, whatever it wrote, before it cuts and syncs the file.
            if (op == SQLITE_FCNTL_CKPT_START || op == SQLITE_FCNTL_SIZE_HINT)
                beforeOwnWrite(f);
            const int rc = databaseFileControl(real, watched(f)->room, watched(f)->dropWrites, op, arg);
            if (op == SQLITE_FCNTL_CKPT_DONE)
                afterOwnWrites(f);
            return rc;
        }
        return watchResult(f, real->pMethods->xFileControl(real, op, arg));
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xSectorSize(real);
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->xDeviceCharacteristics(real);
    },
    [](sqlite3_file *f, int region, int size, int extend, void volatile **out) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmMap
                   ? real->pMethods->xShmMap(real, region, size, extend, out)
                   : SQLITE_IOERR_SHMMAP;
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        sqlite3_file *real = systemFile(f);
        if (offset == kCheckpointLock && n == 1 && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE))
            ++s_checkpoints;
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmLock
                   ? real->pMethods->xShmLock(real, offset, n, flags)
                   : SQLITE_IOERR_SHMLOCK;
    },
    [](sqlite3_file *f) {
        sqlite3_file *real = systemFile(f);
        if (real->pMethods->iVersion >= 2 && real->pMethods->xShmBarrier)
            real->pMethods->xShmBarrier(real);
    },
    [](sqlite3_file *f, int deleteFlag) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 2 && real->pMethods->xShmUnmap
                   ? real->pMethods->xShmUnmap(real, deleteFlag)
                   : SQLITE_OK;
    },
    [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **out) {
        sqlite3_file *real = systemFile(f);
        if (real->pMethods->iVersion >= 3 && real->pMethods->xFetch)
            return real->pMethods->xFetch(real, offset, amount, out);
        *out = nullptr;
        return SQLITE_OK;
    },
    [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
        sqlite3_file *real = systemFile(f);
        return real->pMethods->iVersion >= 3 && real->pMethods->xUnfetch
                   ? real->pMethods->xUnfetch(real, offset, page)
                   : SQLITE_OK;
    },
};

int watchOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    const Kind kind = !name                          ? Kind::Temporary
                      : (flags & SQLITE_OPEN_MAIN_DB) ? Kind::Database
                                                      : Kind::Log;
    if (name && !(flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL)))
        return s_systemVfs->xOpen(s_systemVfs, name, file, flags, outFlags);
    // A temporary file, a database file or its log: the system's file
    // behind the watched one.
    if (kind == Kind::Temporary)
        t_tempFullFolder.clear();
    watched(file)->kind = kind;
    watched(file)->room = {};
    watched(file)->dropWrites = false;
    watched(file)->writing = false;
    watched(file)->knownBefore = false;
    sqlite3_file *real = systemFile(file);
    real->pMethods = nullptr;
    const int rc = s_systemVfs->xOpen(s_systemVfs, name, real, flags, outFlags);
    file->pMethods = real->pMethods ? &s_watchedMethods : nullptr;
    return rc;
}

// The folder of a temporary file that found it full since the last call
// ("" when none did), once.
QString takeTempFull()
{
    return QString::fromLocal8Bit(std::exchange(t_tempFullFolder, QByteArray()));
}

} // namespace

namespace db {

namespace detail {

void installFileWatch()
{
    static const bool installed = [] {
        s_systemVfs = sqlite3_vfs_find(nullptr);
        if (!s_systemVfs)
            return false;
        s_watchVfs = *s_systemVfs;
        s_watchVfs.zName = "zenbako";
        s_watchVfs.pNext = nullptr;
        s_watchVfs.szOsFile = int(sizeof(WatchedFile)) + s_systemVfs->szOsFile;
        s_watchVfs.xOpen = watchOpen;
        s_watchVfs.xSleep = [](sqlite3_vfs *, int microseconds) {
            ++s_waits;
            return s_systemVfs->xSleep(s_systemVfs, microseconds);
        };
        return sqlite3_vfs_register(&s_watchVfs, 1) == SQLITE_OK;
    }();
    Q_UNUSED(installed);
}

void watchFileIdentity(sqlite3 *handle, const QString &path)
{
    Identity id;
    struct stat st {};
    id.path = QFile::encodeName(path);
    if (!handle || ::stat(id.path.constData(), &st) != 0 || !readHeader(handle, &id.header)) {
        forgetFileIdentity();
        return;
    }
    id.handle = handle;
    id.file = databaseFileOf(handle);
    if (id.file && id.file->pMethods != &s_watchedMethods)
        id.file = nullptr;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    noteTimeAndSize(st, id);
    id.otherCommits = otherCommitsOf(handle);
    identity() = id;
    s_programFile = id.file;
}

void noteUsedElsewhere(const QString &path)
{
    Identity &id = identity();
    struct stat st {};
    if (id.handle && ::stat(QFile::encodeName(path).constData(), &st) == 0 && st.st_dev == id.device
        && st.st_ino == id.inode)
        id.usedElsewhere = true;
}

void forgetFileIdentity()
{
    s_programFile = nullptr;
    identity() = Identity{};
}

Replacement replacement(sqlite3 *handle)
{
    Identity &id = identity();
    if (!handle || id.handle != handle || handle != handleOf(programConnection()))
        return Replacement::None;
    if (id.found != Replacement::None)
        return id.found;
    // The engine is not writing the file now: writes that no sync ended (a
    // commit that failed half-way) are not taken as known by a later one.
    // (The connection's file as it is now: a connection closed and opened
    // again behind the layer's back may have the old one's address, its
    // file not.)
    if (sqlite3_file *file = databaseFileOf(handle); file && file == id.file && file->pMethods == &s_watchedMethods)
        watched(file)->writing = false;
    const auto found = [&](Replacement how) {
        id.found = how;
        // Rewritten in place: nothing of the connection's reaches the file
        // again. Renamed over: its writes go to the file it opened, which
        // nothing names any more.
        if (how == Replacement::InPlace)
            if (sqlite3_file *file = databaseFileOf(handle); file && file->pMethods == &s_watchedMethods)
                watched(file)->dropWrites = true;
        letGoOfTheLog(handle);
        return how;
    };
    // The path's file now: another inode, or none (a folder on a share
    // that does not answer for the moment is looked at again next time).
    struct stat st {};
    const auto another = [&] {
        if (::stat(id.path.constData(), &st) != 0)
            return errno == ENOENT || errno == ENOTDIR ? std::optional<bool>(true) : std::nullopt;
        return std::optional<bool>(st.st_dev != id.device || st.st_ino != id.inode);
    };
    std::optional<bool> moved = another();
    if (!moved)
        return Replacement::None;
    if (*moved)
        return found(Replacement::Moved);
    if (sameTimeAndSize(st, id) || judge(handle, st) == Verdict::Same)
        return Replacement::None;
    // A header read while another process wrote the page may be half of
    // each: the file is looked at again a moment later.
    QThread::msleep(50);
    moved = another();
    if (!moved)
        return Replacement::None;
    if (*moved)
        return found(Replacement::Moved);
    return judge(handle, st) == Verdict::Same ? Replacement::None : found(Replacement::InPlace);
}

void nameTempFolder(DbError &e)
{
    if (e.number != SQLITE_FULL)
        return;
    const QString folder = takeTempFull();
    if (folder.isEmpty())
        return;
    const QString where = folder == QLatin1String("?") ? QStringLiteral("一時フォルダ")
                                                       : QStringLiteral("一時フォルダ %1 ").arg(QDir::toNativeSeparators(folder));
    e.description = QStringLiteral("%1に空きがありません．データベースの作業用の一時ファイルを書き込めませんでした（%2）")
                        .arg(where, e.description);
}

} // namespace detail

void failTemporaryFileWritesForTesting(bool on)
{
    s_failTempWrites = on;
}

FileEvents takeFileEventsForTesting()
{
    return {s_syncs.exchange(0), s_logsBegun.exchange(0), s_checkpoints.exchange(0), s_waits.exchange(0)};
}

qint64 takeDatabaseBytesReadForTesting()
{
    return s_databaseBytesRead.exchange(0);
}

void endAtLogWriteForTesting(int n)
{
    s_endAtLogWrite = n;
}

void endAtFileWriteForTesting(int n)
{
    s_endAtFileWrite = n;
}

} // namespace db
