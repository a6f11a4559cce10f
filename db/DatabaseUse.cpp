#include "db/DatabaseUse.h"

#include "base/SaveFile.h"
#include "base/SharedFolder.h"
#include "db/DatabaseInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

const char *const kInUseMessage = "このデータベースは、別に起動しているプログラムが使用中です。\r\n"
                                  "そのプログラムを終了してから、もう一度実行してください。";

namespace {

struct Mark {
    int fd = -1;
    QString file; // the lock file, absolute
};

Mark &mark()
{
    static Mark m;
    return m;
}

// Sets the lock of the whole file: F_RDLCK, F_WRLCK or F_UNLCK. Never waits.
bool setLock(int fd, short type, int *error)
{
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_OFD_SETLK, &fl) == 0)
        return true;
    *error = errno;
    return false;
}

// Opens the lock file, making it with the database's permission bits and
// group, so that every user who may write the database may lock it.
int openLockFile(const QString &databaseFile, const QString &lockFile, int *error)
{
    const QByteArray name = QFile::encodeName(lockFile);
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC);
    if (fd >= 0)
        return fd;
    if (errno != ENOENT) {
        *error = errno;
        return -1;
    }
    struct stat st {};
    const bool known = ::stat(QFile::encodeName(databaseFile).constData(), &st) == 0;
    fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, known ? (st.st_mode & 0666) : 0666);
    if (fd < 0) {
        *error = errno;
        return -1;
    }
    if (known) {
        // The umask may have narrowed the bits; a group we do not belong to
        // cannot be given, which leaves the file usable by its maker.
        (void)::fchmod(fd, st.st_mode & 0666);
        (void)::fchown(fd, uid_t(-1), st.st_gid);
    }
    // In a data folder its group shares, the group may lock it too, whatever
    // the database's own bits.
    shareWithFolderGroup(lockFile);
    return fd;
}

bool isLockConflict(int error)
{
    return error == EAGAIN || error == EACCES;
}

// The lock files this process holds exclusively, with how many ExclusiveUse
// hold each.
QHash<QString, int> &heldHere()
{
    static QHash<QString, int> held;
    return held;
}

} // namespace

QString useLockFile(const QString &databaseFile)
{
    // One name however the folder was written ("//", "./").
    return QDir::cleanPath(QFileInfo(databaseFile).absoluteFilePath()) + QStringLiteral(".lock");
}

UseResult markUse(const QString &databaseFile, int *system)
{
    releaseUse();
    const QString lockFile = useLockFile(databaseFile);
    int error = 0;
    const int fd = openLockFile(databaseFile, lockFile, &error);
    if (fd < 0 || !setLock(fd, F_RDLCK, &error)) {
        const bool conflict = fd >= 0 && isLockConflict(error);
        if (fd >= 0)
            ::close(fd);
        if (system)
            *system = error;
        return conflict ? UseResult::InUse : UseResult::Failed;
    }
    mark().fd = fd;
    mark().file = lockFile;
    return UseResult::Taken;
}

void releaseUse()
{
    if (mark().fd >= 0)
        ::close(mark().fd);
    mark() = Mark{};
}

ExclusiveUse::ExclusiveUse(const QString &databaseFile) : m_lockFile(useLockFile(databaseFile))
{
    const QString &lockFile = m_lockFile;
    int error = 0;
    if (mark().fd >= 0 && mark().file == lockFile) {
        m_fromMark = true;
        if (setLock(mark().fd, F_WRLCK, &error)) {
            m_result = UseResult::Taken;
            ++heldHere()[lockFile];
            return;
        }
    } else {
        m_ownFd = openLockFile(databaseFile, lockFile, &error);
        if (m_ownFd >= 0 && setLock(m_ownFd, F_WRLCK, &error)) {
            m_result = UseResult::Taken;
            ++heldHere()[lockFile];
            return;
        }
        if (m_ownFd >= 0)
            ::close(m_ownFd);
        m_ownFd = -1;
    }
    m_result = isLockConflict(error) ? UseResult::InUse : UseResult::Failed;
    m_system = error;
    m_why = lockFile + QStringLiteral(": ") + systemErrorText(error);
}

ExclusiveUse::~ExclusiveUse()
{
    if (m_result == UseResult::Taken && --heldHere()[m_lockFile] <= 0)
        heldHere().remove(m_lockFile);
    int error = 0;
    if (m_result == UseResult::Taken && m_fromMark)
        (void)setLock(mark().fd, F_RDLCK, &error); // a downgrade always succeeds
    if (m_ownFd >= 0)
        ::close(m_ownFd);
}

QString ExclusiveUse::message() const
{
    if (m_result == UseResult::InUse)
        return QString::fromUtf8(kInUseMessage);
    return QStringLiteral("データベースの使用状況を確かめられないため、実行できません。\r\n") + m_why;
}

bool heldExclusively(const QString &databaseFile)
{
    return heldHere().value(useLockFile(databaseFile)) > 0;
}

namespace {

// Whether a lock of another open file description stands against one of
// type on the lock file (none when there is no lock file).
bool lockStandsAgainst(const QString &databaseFile, short type)
{
    const QByteArray name = QFile::encodeName(useLockFile(databaseFile));
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

} // namespace

bool useMarkedElsewhere(const QString &databaseFile)
{
    if (!lockStandsAgainst(databaseFile, F_WRLCK))
        return false;
    detail::noteUsedElsewhere(databaseFile);
    return true;
}

bool heldExclusivelyElsewhere(const QString &databaseFile)
{
    return lockStandsAgainst(databaseFile, F_RDLCK);
}

bool usedByAnotherCopy(const QString &databaseFile)
{
    // This copy's own mark stands against any other lock too: with it, the
    // database is another copy's as well when the mark cannot turn exclusive.
    if (mark().fd >= 0 && mark().file == useLockFile(databaseFile)) {
        if (heldExclusively(databaseFile) || ExclusiveUse(databaseFile).isTaken())
            return false;
        detail::noteUsedElsewhere(databaseFile);
        return true;
    }
    return useMarkedElsewhere(databaseFile);
}

} // namespace db
