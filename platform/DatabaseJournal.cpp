#include "platform/DatabaseJournal.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <sys/vfs.h>

namespace db {

const char *const kLogInUseMessage =
    "このデータベースは、データフォルダのあるパソコンで起動しているプログラムが使用中です。\r\n"
    "ネットワーク上のフォルダからは、そのプログラムの使用中には使えません。\r\n"
    "そのプログラムを終了してから、もう一度起動してください。";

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
// after it (the old one when it could not change).
QString setMode(const QSqlDatabase &db, Journal journal)
{
    QSqlQuery q(db);
    const QString sql = journal == Journal::WriteAhead ? QStringLiteral("PRAGMA journal_mode = WAL")
                                                       : QStringLiteral("PRAGMA journal_mode = DELETE");
    if (q.exec(sql) && q.next())
        return q.value(0).toString().toLower();
    return modeOf(db);
}

} // namespace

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

Journal journalFor(const QString &path)
{
    return onNetworkFolder(path) ? Journal::Rollback : Journal::WriteAhead;
}

bool settleJournal(bool alone, QString *why)
{
    const QSqlDatabase db = g_DB();
    const Journal wanted = journalFor(filePath(db));
    QString mode = modeOf(db);
    if (mode.isEmpty()) {
        if (why)
            *why = QStringLiteral("データベースの書き込み方式（journal_mode）を読めません．");
        return false;
    }
    Journal kept = mode == QLatin1String("wal") ? Journal::WriteAhead : Journal::Rollback;
    if (kept != wanted && alone)
        kept = setMode(db, wanted) == QLatin1String("wal") ? Journal::WriteAhead : Journal::Rollback;
    if (kept == Journal::WriteAhead && wanted == Journal::Rollback) {
        if (why)
            *why = QString::fromUtf8(kLogInUseMessage);
        return false;
    }
    return true;
}

bool journalGone(const QString &path)
{
    const QString log = path + QStringLiteral("-wal");
    const QFileInfo info(log);
    if (info.exists() && info.size() > 0)
        return false;
    QFile::remove(log);
    QFile::remove(path + QStringLiteral("-shm"));
    return true;
}

} // namespace db
