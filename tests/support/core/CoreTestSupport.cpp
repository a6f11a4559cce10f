/*
 * Gives the tests a database and ways to act on its file without widgets. TestDatabase creates the
 * schema in a temporary folder and holds it open as the program's connection until it is
 * destroyed. The fixture helpers run statements either on that connection or on a separate named
 * one. The file helpers copy, replace and read the database file through child processes, so the
 * engine's locks held in this process survive. putBackACopy chains these steps: checkpoint, copy,
 * the test's own change, checkpoint, wait for the file clock, then put the copy in place.
 */
#include "support/core/CoreTestSupport.h"

#include "db/DatabaseReader.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cerrno>
#include <ctime>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

extern char **environ;

TestDatabase::TestDatabase()
{
    m_path = m_dir.path() + QStringLiteral("/Menudex5.mdb");
    DbError err;
    // The checks short-circuit, so err holds the text of the first step that failed. A failure
    // only warns; isValid lets the test decide what to do.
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

// qFatal ends the whole test program, not just the current test function.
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

// The named connection is closed whether or not the statement worked, before ok is checked, so a
// failing statement never leaves it open.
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

// Each positional parameter, found by counting "?" in the text, is bound to the same value. The
// detail column is looked up by name, and its strings are returned in the plan's order.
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

// Runs a file tool ("cp", "mv") on two files by a process of its own, as an
// office's copying tool does: a file this process opened and closed itself
// would lose the locks the engine's connections in this process hold on it
// (the system's record locks belong to the process, and any close of the
// file drops them).
bool runFileTool(const char *tool, const QString &from, const QString &to)
{
    QByteArray source = QFile::encodeName(from);
    QByteArray target = QFile::encodeName(to);
    QByteArray program(tool);
    // The argument array must end in null. Its entries point into the byte arrays, which live
    // until the function returns.
    char *argv[] = {program.data(), source.data(), target.data(), nullptr};
    pid_t child = 0;
    // posix_spawnp looks the tool up on PATH and passes on this process's environment. A nonzero
    // result means no child was started.
    if (::posix_spawnp(&child, program.constData(), nullptr, nullptr, argv, environ) != 0)
        return false;
    int status = 0;
    // The wait is retried when a signal interrupts it. The result is true only if the tool exited
    // normally with status 0, so a failing or killed cp or mv gives false.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool copyElsewhere(const QString &from, const QString &to)
{
    return runFileTool("cp", from, to);
}

} // namespace

bool copyByHand(const QString &from, const QString &to)
{
    return copyElsewhere(from, to);
}

// Renaming puts a different file at the path; copying rewrites the existing file's contents in
// place.
bool putInPlace(const QString &from, const QString &to, PutBy how)
{
    return runFileTool(how == PutBy::Renaming ? "mv" : "cp", from, to);
}

bool pastTheFilesTime(const QString &file)
{
    struct stat st {};
    struct timespec now {};
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || ::clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0)
        return false;
    // True only when the coarse realtime clock is strictly later than the file's time, down to the
    // nanosecond. For example, with a file time of 100.004 s and a clock reading of 100.004 s the
    // answer is false until the clock's next tick.
    return now.tv_sec > st.st_mtim.tv_sec || (now.tv_sec == st.st_mtim.tv_sec && now.tv_nsec > st.st_mtim.tv_nsec);
}

bool putBackACopy(PutBy how, const std::function<bool(const QString &copy)> &since, QByteArray *putIn)
{
    const QString file = db::filePath();
    // The copy is made as copy.mdb beside the database, overwriting any earlier one.
    const QString copy = QFileInfo(file).absolutePath() + QStringLiteral("/copy.mdb");
    if (!db::checkpoint() || !copyByHand(file, copy) || !since(copy) || !db::checkpoint())
        return false;
    // The bytes are read after since has run, so they are what is actually put back. The wait for
    // the clock is bounded at 30 seconds.
    if (putIn) {
        QFile f(copy);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        *putIn = f.readAll();
    }
    return QTest::qWaitFor([&] { return pastTheFilesTime(file); }, 30000) && putInPlace(copy, file, how);
}

void putBackRows()
{
    QTest::addColumn<bool>("writeAhead");
    QTest::addColumn<int>("how");
    // how is stored as an int holding a PutBy value. The four rows cover each journal with each
    // way of putting the copy back.
    QTest::newRow("log, mv") << true << int(PutBy::Renaming);
    QTest::newRow("log, cp") << true << int(PutBy::Copying);
    QTest::newRow("rollback journal, mv") << false << int(PutBy::Renaming);
    QTest::newRow("rollback journal, cp") << false << int(PutBy::Copying);
}

QStringList readElsewhere(const QString &file, const QString &statement)
{
    QProcess other;
    other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/another_copy"),
                {QStringLiteral("query"), file, statement});
    if (!other.waitForFinished(30000))
        return {QStringLiteral("<not finished>")};
    // The helper must print "done" as its last non-empty line. That line is removed, and the rows
    // before it are returned.
    QStringList lines = QString::fromUtf8(other.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty() || lines.takeLast() != QLatin1String("done"))
        return {QStringLiteral("<failed> ") + QString::fromUtf8(other.readAllStandardError()).trimmed()};
    return lines;
}

FileAlone readFileAlone(const QString &path, const QString &query)
{
    FileAlone out;
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    // The copy lives in its own temporary folder, which is deleted when dir goes out of scope on
    // return.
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
            // check takes the first row of the quick check. value takes only the first column of
            // query's first row.
            if (q.exec(QStringLiteral("PRAGMA quick_check")) && q.next())
                out.check = q.value(0).toString();
            else
                out.check = q.lastError().text();
            if (q.exec(query) && q.next())
                out.value = q.value(0);
        }
        // The inner block ends the QSqlDatabase handle before removeDatabase, which needs no
        // handle to the connection still alive.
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
            // The files are copied while the connection is still open, so the log and its index
            // still exist and hold the writes. Closing would checkpoint the log into the file.
            for (const QString &f : files)
                ok = ok && QFile::copy(f, f + QStringLiteral(".killed"));
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed"));
    // After the writer has closed, each file left behind is removed and replaced by its saved
    // copy. ok chains every step, so nothing more runs after the first failure, renames included.
    for (const QString &f : files)
        ok = ok && (!QFile::exists(f) || QFile::remove(f)) && QFile::rename(f + QStringLiteral(".killed"), f);
    return ok;
}
