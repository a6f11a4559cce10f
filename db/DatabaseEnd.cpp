#include "db/DatabaseEnd.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseUse.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryFile>

#include <optional>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// The file's identity: which file the path names, and every change of it
// the system keeps the time of.
struct ClosedFile {
    qint64 device = 0;
    qint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // ns since the epoch
    qint64 changed = 0;  // ns since the epoch (ctime)
    bool operator==(const ClosedFile &) const = default;
};

std::optional<ClosedFile> closedFileOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    const auto ns = [](const struct timespec &t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return ClosedFile{qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

// A log or a rollback journal beside the file: the file alone is not all
// there is to it (a copy runs, or was killed).
bool somethingBeside(const QString &path)
{
    return QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo(path + QStringLiteral("-journal")).size() > 0;
}

// The mark's text: "token <hex>" and "file <device> <inode> <size>
// <modified> <changed>", a line each.
QByteArray markText(const QByteArray &token, const ClosedFile &id)
{
    return "token " + token + "\nfile " + QByteArray::number(id.device) + ' ' + QByteArray::number(id.inode) + ' '
        + QByteArray::number(id.size) + ' ' + QByteArray::number(id.modified) + ' ' + QByteArray::number(id.changed)
        + '\n';
}

struct ClosedMark {
    QByteArray token;
    ClosedFile file;
};

std::optional<ClosedMark> readMark(const QString &markFile)
{
    QFile f(markFile);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = f.read(1024).split('\n');
    if (lines.size() < 2 || !lines.at(0).startsWith("token ") || !lines.at(1).startsWith("file "))
        return std::nullopt;
    ClosedMark mark;
    mark.token = lines.at(0).mid(6);
    const QList<QByteArray> numbers = lines.at(1).mid(5).split(' ');
    if (mark.token.size() != 32 || numbers.size() != 5)
        return std::nullopt;
    qint64 *fields[] = {&mark.file.device, &mark.file.inode, &mark.file.size, &mark.file.modified,
                        &mark.file.changed};
    for (int i = 0; i < 5; ++i) {
        bool ok = false;
        *fields[i] = numbers.at(i).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return mark;
}

// The mark written whole under another name, then renamed over the old one:
// the rename needs the folder's permission alone, whoever made the mark
// before (another user of a shared folder), and the mark is readable by
// every user who may start the program there.
bool writeMark(const QString &markFile, const QByteArray &text)
{
    QTemporaryFile file(markFile + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    const QByteArray written = QFile::encodeName(file.fileName());
    const bool whole = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                           | QFileDevice::ReadOther)
                       && file.write(text) == text.size() && file.flush() && ::fsync(file.handle()) == 0;
    if (!whole)
        return false;
    file.setAutoRemove(false);
    file.close();
    if (::rename(written.constData(), QFile::encodeName(markFile).constData()) == 0)
        return true;
    ::unlink(written.constData());
    return false;
}

const QString kTokenTable = QStringLiteral("終了記録");

// The new token, in the file on the program's connection: false when it
// could not be written (the file replaced or raised by a later version
// under this copy, a full disk).
bool writeToken(const QByteArray &token)
{
    QSqlDatabase c = g_DB();
    if (!c.isOpen() || fileReplaced(c) || raisedByLaterVersion(c))
        return false;
    Transaction tx(c, Transaction::Lock::Write);
    return tx.isActive()
        && exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY, 印 TEXT NOT NULL)")
                    .arg(quoteIdentifier(kTokenTable)),
                {}, nullptr, c)
        && exec(QStringLiteral("INSERT OR REPLACE INTO %1 (ID, 印) VALUES (1, ?)").arg(quoteIdentifier(kTokenTable)),
                {QString::fromLatin1(token)}, nullptr, c)
        && tx.commit();
}

} // namespace

QString closedMarkFile(const QString &databaseFile)
{
    return databaseFile + QStringLiteral(".closed");
}

void closeAtTheEnd()
{
    if (!isOpen()) {
        close();
        return;
    }
    const QString path = filePath(g_DB());
    const QString markFile = closedMarkFile(path);
    quint32 random[4];
    QRandomGenerator::system()->fillRange(random);
    const QByteArray token = QByteArray(reinterpret_cast<const char *>(random), sizeof random).toHex();
    const bool written = writeToken(token);
    close();
    const std::optional<ClosedFile> file = closedFileOf(path);
    if (written && file && !somethingBeside(path) && writeMark(markFile, markText(token, *file)))
        return;
    QFile::remove(markFile);
}

bool closedAsMarked(const QString &databaseFile, const QSqlDatabase &reading)
{
    const std::optional<ClosedMark> mark = readMark(closedMarkFile(databaseFile));
    if (!mark || somethingBeside(databaseFile) || closedFileOf(databaseFile) != std::optional<ClosedFile>(mark->file))
        return false;
    DbError err;
    const QVariant token =
        scalar(QStringLiteral("SELECT 印 FROM %1 WHERE ID = 1").arg(quoteIdentifier(kTokenTable)), {}, &err, reading);
    return token.toString().toLatin1() == mark->token;
}

} // namespace db
