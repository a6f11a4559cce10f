#include "support/core/CoreTestSupport.h"

#include "db/DatabaseReader.h"
#include "db/Schema.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

TestDatabase::TestDatabase()
{
    m_path = m_dir.path() + QStringLiteral("/Menudex5.mdb");
    DbError err;
    m_ok = m_dir.isValid() && schema::createDatabase(m_path, &err) && db::open(m_path, &err);
    if (!m_ok)
        qWarning("TestDatabase: %s", qPrintable(err.text()));
}

TestDatabase::~TestDatabase()
{
    db::close();
}

bool TestDatabase::reopen()
{
    db::close();
    return db::open(m_path);
}

void runFixture(const QString &sql, const QVariantList &params)
{
    DbError err;
    if (!db::exec(sql, params, &err))
        qFatal("fixture: %s: %s", qPrintable(sql), qPrintable(err.text()));
}

bool setJournal(db::Journal journal, const QSqlDatabase &db)
{
    const QString mode = journal == db::Journal::WriteAhead ? QStringLiteral("WAL") : QStringLiteral("DELETE");
    // A query of its own, not the statement cache: the connection may be
    // one the test made and closes itself.
    // A reader's idle connection would keep the journal from changing.
    db::closeIdleReadConnection();
    QSqlQuery q(db);
    return q.exec(QStringLiteral("PRAGMA journal_mode = ") + mode) && db::journal(db) == journal;
}

void runFixtureElsewhere(const QString &sql, const QVariantList &params)
{
    const QString connection = QStringLiteral("fixture-elsewhere");
    DbError err;
    const bool ok = db::open(db::filePath(), &err, connection)
                    && db::exec(sql, params, &err, QSqlDatabase::database(connection, false));
    db::close(connection);
    if (!ok)
        qFatal("fixture elsewhere: %s: %s", qPrintable(sql), qPrintable(err.text()));
}

QStringList queryPlan(const QString &sql, const QVariant &everyValue)
{
    QSqlQuery q(g_DB());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return {QStringLiteral("<prepare failed> ") + q.lastError().text()};
    const int params = int(sql.count(QLatin1Char('?')));
    for (int i = 0; i < params; ++i)
        q.bindValue(i, everyValue);
    if (!q.exec())
        return {QStringLiteral("<exec failed> ") + q.lastError().text()};
    QStringList lines;
    const int detail = q.record().indexOf(QStringLiteral("detail"));
    while (q.next())
        lines << q.value(detail).toString();
    return lines;
}

namespace {

// Copies a file by a process of its own ("cp"), as an office's copying tool
// does: a file this process opened and closed itself would lose the locks
// the engine's connections in this process hold on it (the system's record
// locks belong to the process, and any close of the file drops them).
bool copyElsewhere(const QString &from, const QString &to)
{
    QByteArray source = QFile::encodeName(from);
    QByteArray target = QFile::encodeName(to);
    char program[] = "cp";
    char *argv[] = {program, source.data(), target.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

FileAlone readFileAlone(const QString &path, const QString &query)
{
    FileAlone out;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    if (!dir.isValid() || !copyElsewhere(path, copy)) {
        out.check = QStringLiteral("<not copied>");
        return out;
    }
    const QString connection = QStringLiteral("file-alone");
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        c.setDatabaseName(copy);
        c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!c.open()) {
            out.check = c.lastError().text();
        } else {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("PRAGMA quick_check")) && q.next())
                out.check = q.value(0).toString();
            else
                out.check = q.lastError().text();
            if (q.exec(query) && q.next())
                out.value = q.value(0);
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return out;
}

bool leaveWritesInTheLog(const QString &path, const QStringList &writes)
{
    const QStringList files{path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
    bool ok = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed"));
        c.setDatabaseName(path);
        if (c.open()) {
            QSqlQuery q(c);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) && q.next()
                 && q.value(0).toString() == QLatin1String("wal")
                 && q.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            for (const QString &write : writes)
                ok = ok && q.exec(write);
            for (const QString &f : files)
                ok = ok && QFile::copy(f, f + QStringLiteral(".killed"));
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed"));
    for (const QString &f : files)
        ok = ok && (!QFile::exists(f) || QFile::remove(f)) && QFile::rename(f + QStringLiteral(".killed"), f);
    return ok;
}
