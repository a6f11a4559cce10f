// The whole backup (BackupDatabase: compact, check, backup file, live file
// replaced) of a year of a facility's meals, against its floor: the work it
// cannot leave out, done bare on connections of their own (VACUUM INTO a new
// file, as the backup compacts, and the quick check of that file). Aim: the
// backup within 1.5x of its floor; what it does beyond the floor is flushes
// (the two copies and their renames put on the disk, the reopened file's
// journal), whose time is the disk's. For scale, SQLite's own online backup
// of the same file (the sqlite3 shell's ".backup", or the same API when the
// shell is not installed): a copy of the pages, which neither compacts nor
// checks, so the floor alone takes about twice as long as it.
// Also the check start-up runs on the file (quick_check) and, for scale, the
// full integrity_check. The three are run in turn, five times.
// Run: build/bench/bench_backup [days]   (365 days: about 1.3 million lines)

#include "FacilityGenerator.h"
#include "bench/ChildRun.h"

#include "support/TestSupport.h"

#include "app/BackupRestore.h"
#include "db/Database.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace {

// SQLite's online backup of file into target, as the shell's ".backup" does.
bool sqliteBackup(const QString &file, const QString &target)
{
    QFile::remove(target);
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (!shell.isEmpty()) {
        QProcess p;
        p.start(shell, {file, QStringLiteral(".backup '%1'").arg(target)});
        return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    sqlite3 *from = nullptr, *to = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &from, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_open(QFile::encodeName(target).constData(), &to) == SQLITE_OK;
    if (ok) {
        sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
        ok = b != nullptr;
        while (ok) {
            const int rc = sqlite3_backup_step(b, 100);
            if (rc == SQLITE_DONE)
                break;
            ok = rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED;
        }
        if (b)
            ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    sqlite3_close(from);
    sqlite3_close(to);
    return ok;
}

// The floor of the backup: VACUUM INTO target (no flushes, as the backup's
// compaction) and the quick check of target.
bool floorWork(const QString &file, const QString &target)
{
    QFile::remove(target);
    const auto run = [](sqlite3 *db, const char *sql, const QByteArray &bound, QByteArray *first) {
        sqlite3_stmt *st = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK
            && (bound.isNull() || sqlite3_bind_text(st, 1, bound.constData(), int(bound.size()), SQLITE_TRANSIENT) == SQLITE_OK);
        int rc = ok ? sqlite3_step(st) : SQLITE_ERROR;
        if (first && rc == SQLITE_ROW)
            *first = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(st);
        sqlite3_finalize(st);
        return ok && rc == SQLITE_DONE;
    };
    sqlite3 *from = nullptr, *copy = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(file).constData(), &from, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && run(from, "PRAGMA synchronous = OFF", {}, nullptr)
        && run(from, "VACUUM INTO ?", QFile::encodeName(target), nullptr);
    sqlite3_close(from);
    QByteArray result;
    ok = ok && sqlite3_open_v2(QFile::encodeName(target).constData(), &copy, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && run(copy, "PRAGMA quick_check", {}, &result) && result == "ok";
    sqlite3_close(copy);
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    setMessageHook([](const MessageRequest &r) {
        if (r.icon != QMessageBox::Information)
            std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return QMessageBox::Ok;
    });
    TestDatabase t;
    bench::FacilitySizes sizes;
    sizes.dietKinds = 10;
    sizes.days = argc > 1 ? QByteArray(argv[1]).toInt() : 365;
    sizes.foods = 20000;
    sizes.foodGroups = 40;
    bench::FacilityCounts counts;
    DbError err;
    if (!t.isValid() || sizes.days <= 0 || !bench::generateFacility(sizes, &counts, &err)) {
        std::fprintf(stderr, "facility: %s\n", qPrintable(err.text()));
        return 1;
    }
    backup::Paths paths;
    paths.appPath = t.folder() + QStringLiteral("prog/");
    paths.dataPath = t.folder();
    paths.backupPath = t.folder() + QStringLiteral("BUCKUP/");
    QDir().mkpath(paths.appPath);
    QDir().mkpath(paths.backupPath); // the setup makes it; a backup never does
    std::printf("%d foods, %d meals, %d ingredient lines; file %.1f MB\n", sizes.foods, counts.mealRows,
                counts.lineRows, QFileInfo(t.path()).size() / 1e6);

    QList<double> ours, floor, sqlite;
    const QString reference = t.folder() + QStringLiteral("reference.sqlite");
    const QString floorCopy = t.folder() + QStringLiteral("floor.sqlite");
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!backup::BackupDatabase(paths, QStringLiteral("データの控作成")))
            return 1;
        ours << timer.nsecsElapsed() / 1e6;
        timer.start();
        if (!floorWork(t.path(), floorCopy)) {
            std::fprintf(stderr, "VACUUM INTO and quick_check failed\n");
            return 1;
        }
        floor << timer.nsecsElapsed() / 1e6;
        timer.start();
        if (!sqliteBackup(t.path(), reference)) {
            std::fprintf(stderr, "sqlite backup failed\n");
            return 1;
        }
        sqlite << timer.nsecsElapsed() / 1e6;
    }
    const double o = bench::median(ours), f = bench::median(floor), s = bench::median(sqlite);
    std::printf("backup (compact, check, backup file, live file), median of 5: %8.1f ms\n", o);
    std::printf("its floor (VACUUM INTO and quick_check of the copy), median of 5: %8.1f ms\n", f);
    std::printf("ratio %.2f (aim: at most 1.50; beyond the floor: the flushes of the copies, renames and journal)\n", o / f);
    std::printf("SQLite online backup of the same file (a page copy, no compaction, no check), median of 5: %8.1f ms\n", s);
    std::printf("for scale: the backup %.2f and its floor %.2f times the online backup\n", o / s, f / s);

    for (const auto depth : {db::Check::Quick, db::Check::Full}) {
        QElapsedTimer timer;
        timer.start();
        const bool ok = db::isSystemDatabase(g_DB(), depth);
        std::printf("%s of the file: %.1f ms (%s)\n",
                    depth == db::Check::Quick ? "quick_check (start-up)" : "integrity_check", timer.nsecsElapsed() / 1e6,
                    ok ? "sound" : "refused");
    }
    return 0;
}
