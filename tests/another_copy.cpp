// Another process on a database file, for the tests of the file kept current
// (tst_databasejournal), of the print table kept current (tst_printtable),
// of a start on a file another copy uses (tst_startup) and of a file put in
// place of the program's (tst_database). Not a test itself.
//
//   another_copy read <file>
//       A reader the program does not own (a database browser, a copying
//       tool): opens the file, begins a read and reads, so that it holds
//       what it saw; says "reading". A line on its input ends the read
//       ("ended"); the end of its input closes the file.
//   another_copy save <file> <saves>
//       A copy of the program: opens the file as the program's start does,
//       stores <saves> saves in テスト保存 (保存 1, 2, ...) and ends as the
//       program ends, leaving the close of the file to the end of the
//       process.
//   another_copy pause <file> <saves> <n>
//       A copy of the program that stores <saves> saves as above, then has
//       nothing to do for a while (the program moves its log into the file
//       and begins it anew); the n-th write or sync of the log after the
//       last save kills it (0: none). Unkilled, says "paused" and ends
//       without closing the file, as a kill leaves it.
//   another_copy use <file>
//       A copy of the program running on the file: marks its use of it
//       (db/DatabaseUse.h), says "using", and ends at the end of its input.
//   another_copy exec <file> <statement>
//       Another program writing the file (a copy of the program, a
//       database tool): runs the statement on it through the engine alone,
//       without anything of this program, and says "done".
//   another_copy query <file> <statement>
//       Another program reading the file as it finds it, with the log and
//       its index beside it (a copy of the program starting on it): says
//       the first column of each row the statement gives, a line each, then
//       "done".

#include "db/Database.h"
#include "db/DatabaseFileWatch.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseUse.h"

#include <QCoreApplication>
#include <QTimer>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

namespace {

int fail(const char *what, sqlite3 *handle = nullptr)
{
    std::fprintf(stderr, "another_copy: %s%s%s\n", what, handle ? ": " : "", handle ? sqlite3_errmsg(handle) : "");
    return 1;
}

int holdRead(const char *file)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("open", handle);
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_stmt *read = nullptr;
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(handle, "SELECT count(*) FROM sqlite_master", -1, &read, nullptr) != SQLITE_OK
        || sqlite3_step(read) != SQLITE_ROW)
        return fail("read", handle);
    sqlite3_finalize(read);
    std::cout << "reading" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    if (sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("end of the read", handle);
    std::cout << "ended" << std::endl;
    while (std::getline(std::cin, line)) {
    }
    sqlite3_close(handle);
    return 0;
}

int execute(const char *file, const char *statement)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("open", handle);
    sqlite3_busy_timeout(handle, 5000);
    if (sqlite3_exec(handle, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("exec", handle);
    sqlite3_close(handle);
    std::cout << "done" << std::endl;
    return 0;
}

int query(const char *file, const char *statement)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(file, &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return fail("open", handle);
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_stmt *rows = nullptr;
    if (sqlite3_prepare_v2(handle, statement, -1, &rows, nullptr) != SQLITE_OK)
        return fail("prepare", handle);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        const unsigned char *value = sqlite3_column_text(rows, 0);
        std::cout << (value ? reinterpret_cast<const char *>(value) : "") << std::endl;
    }
    if (rc != SQLITE_DONE)
        return fail("step", handle);
    sqlite3_finalize(rows);
    sqlite3_close(handle);
    std::cout << "done" << std::endl;
    return 0;
}

int use(const char *file)
{
    if (db::markUse(QString::fromLocal8Bit(file)) != db::UseResult::Taken)
        return fail("mark");
    std::cout << "using" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int save(int argc, char *argv[], int killAt = -1)
{
    QCoreApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    const int saves = std::atoi(argv[3]);
    DbError err;
    db::StartRefusal why;
    if (!db::open(file, &err) || !db::settleJournal(&why, &err))
        return fail(qPrintable(QStringLiteral("%1 (refusal %2)").arg(err.text()).arg(int(why.kind))));
    for (int i = 1; i <= saves; ++i) {
        Transaction t;
        for (int line = 1; line <= 12; ++line)
            if (!db::exec(QStringLiteral("INSERT INTO テスト保存 (保存, 行) VALUES (?, ?)"), {i, line}, &err))
                return fail(qPrintable(err.text()));
        if (!t.commit(&err))
            return fail(qPrintable(err.text()));
    }
    if (killAt >= 0) {
        db::endAtLogWriteForTesting(killAt);
        QTimer::singleShot(db::kCheckpointIdleMs + 500, &app, &QCoreApplication::quit);
        app.exec();
        std::cout << "paused" << std::endl;
        std::_Exit(0);
    }
    std::cout << "saved" << std::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "read") == 0)
        return holdRead(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "save") == 0)
        return save(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "pause") == 0)
        return save(argc, argv, std::atoi(argv[4]));
    if (argc == 3 && std::strcmp(argv[1], "use") == 0)
        return use(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "exec") == 0)
        return execute(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "query") == 0)
        return query(argv[2], argv[3]);
    std::fprintf(stderr, "usage: another_copy read <file> | save <file> <saves> | pause <file> <saves> <n> | "
                         "use <file> | exec <file> <statement> | query <file> <statement>\n");
    return 2;
}
