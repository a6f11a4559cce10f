// The whole backup (BackupDatabase: compact, check, backup file, live file
// replaced) of a year of a facility's meals, against SQLite's own online
// backup of the same file (the sqlite3 shell's ".backup", or the same API
// when the shell is not installed). Aim: the backup within 2x.
// Also the check start-up runs on the file (quick_check) and, for scale, the
// full integrity_check.
// Run: build/bench/bench_backup [days]   (365 days: about 1.3 million lines)

#include "FacilityGenerator.h"
#include "bench/ChildRun.h"

#include "support/TestSupport.h"

#include "app/BackupRestore.h"
#include "platform/Database.h"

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
    std::printf("%d foods, %d meals, %d ingredient lines; file %.1f MB\n", sizes.foods, counts.mealRows,
                counts.lineRows, QFileInfo(t.path()).size() / 1e6);

    QList<double> ours, sqlite;
    const QString reference = t.folder() + QStringLiteral("reference.sqlite");
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        if (!backup::BackupDatabase(paths, QStringLiteral("データの控作成")))
            return 1;
        ours << timer.nsecsElapsed() / 1e6;
        timer.start();
        if (!sqliteBackup(t.path(), reference)) {
            std::fprintf(stderr, "sqlite backup failed\n");
            return 1;
        }
        sqlite << timer.nsecsElapsed() / 1e6;
    }
    const double o = bench::median(ours), s = bench::median(sqlite);
    std::printf("backup (compact, check, backup file, live file), median of 3: %8.1f ms\n", o);
    std::printf("SQLite online backup of the same file, median of 3:        %8.1f ms\n", s);
    std::printf("ratio %.2f (aim: at most 2.00)\n", o / s);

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
