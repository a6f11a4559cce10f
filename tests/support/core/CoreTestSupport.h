#pragma once
// The widget-free part of the test support: a new database in a temporary
// folder, opened as the program's connection, fixture statements and the
// plans of statements. The tests of tests/core link only this and the core
// libraries; the widget test support (support/TestSupport.h) includes it.

#include "db/Database.h"
#include "db/DatabaseJournal.h"

#include <QString>
#include <QTest>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <functional>

// A database made by the setup's own function in a temporary folder, opened
// as g_DB for the life of the object.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    bool isValid() const { return m_ok; }
    QString path() const { return m_path; }
    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    // Closes and reopens g_DB (after a test replaced or altered the file).
    bool reopen();

private:
    QTemporaryDir m_dir;
    QString m_path;
    bool m_ok = false;
};

// Runs one fixture statement on g_DB; a failure aborts the test with the
// statement and the engine's error.
void runFixture(const QString &sql, const QVariantList &params = {});
// The same on a connection of its own to g_DB's file, as another copy of
// the program writes: the menu store does not see it.
void runFixtureElsewhere(const QString &sql, const QVariantList &params = {});

// Has the connection's file keep the journal; false when it does not keep
// it afterwards (the engine answers a journal it cannot take with the one the
// file keeps, and no error).
[[nodiscard]] bool setJournal(db::Journal journal, const QSqlDatabase &db = g_DB());

// The plan of a statement on g_DB, its lines as EXPLAIN QUERY PLAN gives
// them ("SEARCH 献立内訳 USING INDEX 献立内訳_行 (献立ID=? AND 行=?)"), every
// parameter bound as everyValue, Null unless given; one line "<prepare
// failed> ..." or "<exec failed> ..." when the statement fails. Without
// statistics the plan depends on a value only where a partial index's
// condition names it: a state bound as 固定 meets 区 = '固定'.
QStringList queryPlan(const QString &sql, const QVariant &everyValue = QVariant());

// What a copy of a database file alone holds, as an office copies it while
// the program runs (to a USB stick, a nightly copy): the file copied without
// its log, by a process of its own, and read on a connection the database
// layer does not know, which moves nothing into the live file. check is the engine's quick check of the
// copy ("ok" when it is whole, else its answer or the error); value is the
// answer of query on the copy (invalid when it fails).
struct FileAlone {
    QString check;
    QVariant value;
    bool whole() const { return check == QLatin1String("ok"); }
};
FileAlone readFileAlone(const QString &path, const QString &query);

// A copy of a file as an office takes one by hand: "cp", by a process of its
// own (whose close of the file leaves this process's locks be).
[[nodiscard]] bool copyByHand(const QString &from, const QString &to);
// How a file is put at the database's path while the program runs (a
// backup put in by hand), by a process of its own: renamed over it ("mv":
// another file at the path), or copied over it ("cp": the file rewritten in
// place).
enum class PutBy { Renaming, Copying };
[[nodiscard]] bool putInPlace(const QString &from, const QString &to, PutBy how);
// Whether the clock the file system stamps a file's time with (which moves
// in ticks of a few ms) has passed the file's time: a file put in place
// after that has a time of its own.
bool pastTheFilesTime(const QString &file);
// A backup put back by hand while the program runs: a copy of the
// program's database file taken by hand once the program has moved its
// log in (db::checkpoint), then since(copy), a save the copy lacks or a
// change of the copy (its log moved in after it), then the copy put back at
// the file's path by how, once the file system's clock has passed the
// file's time. *putIn gets the bytes put in. False when a step failed.
[[nodiscard]] bool putBackACopy(PutBy how, const std::function<bool(const QString &copy)> &since,
                                QByteArray *putIn = nullptr);
// The rows of a test of a file put back while the program runs: with the
// log or the rollback journal ("writeAhead"), renamed or copied over it
// ("how", a PutBy).
void putBackRows();
// What another program reads of the file as it finds it, with the log and
// its index beside it (a copy of the program starting on it): the first
// column of each row of statement, or one line "<failed> ..." (the helper
// another_copy, beside the test program).
QStringList readElsewhere(const QString &file, const QString &statement);

// Leaves the file as a copy that was killed leaves it: kept with the log,
// whose writes (run on a connection of its own) are not yet in the file, and
// the log's index beside it. The three files are taken while the writer
// still holds them, and put back after it closed.
[[nodiscard]] bool leaveWritesInTheLog(const QString &path, const QStringList &writes);

// A test class registered under its file's name ("tst_foo" for
// tests/tst_foo.cpp) with what runs it; the test programs' shared main
// (support/core/TestMain.cpp) runs the one its command line names. Several
// test files linked into one program (tests/CMakeLists.txt) register one
// each.
using TestRun = int (*)(int argc, char **argv);
struct TestRegistration {
    TestRegistration(const char *file, TestRun run);
};

// QTEST_MAIN and QTEST_GUILESS_MAIN register their test class the same
// way: Qt Test's main, word for word, in a registered function instead of
// main() (QTEST_MAIN_WRAPPER is the one macro both expand to, Qt 6.4's
// <QtTest/qtest.h>).
#ifndef QTEST_MAIN_WRAPPER
#error "Qt Test has no QTEST_MAIN_WRAPPER: the test main below must follow its QTEST_MAIN"
#endif
#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                              \
    static const TestRegistration zenbakoTestRegistration##TestObject(                   \
        __FILE__, [](int argc, char *argv[]) -> int {                                    \
            TESTLIB_SELFCOVERAGE_START(#TestObject)                                      \
            QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();           \
            __VA_ARGS__                                                                  \
            TestObject tc;                                                               \
            QTEST_SET_MAIN_SOURCE_PATH                                                   \
            return QTest::qExec(&tc, argc, argv);                                        \
        });
