// The program's start, from the process begun to its main menu painted, on
// a facility's year at 1x, 4x and 8x, with the file warm and cold: what a
// kitchen waits for each morning.
//
// The data: the screen harness's year (bench/ScreenRun.h: 400 beds, 10
// departments x 5 diet kinds x 3 meals x 4 dishes x 6 lines a day for a
// year, 2,000 foods; departments and foods times the scale), copied into a
// program folder of the run's own.
//
// Each start is a process of its own (this program again, with "--child"),
// started as ZenbakoMain starts (the same steps before Main, offscreen on a
// 1366 x 768 screen), measured from just before the process is made until
// the main window with the main menu is shown and painted and the event loop
// has nothing left to do; then the program ends as it ends (the main menu's
// システムの終了), which closes the file and marks it (db/DatabaseEnd.h).
// Two starts:
// - after the program's end: the file the last run closed, nothing changed
//   since; the start reads its catalogue alone;
// - a file put in from elsewhere (the same path as after a kill, or a
//   restore by hand): the mark taken away first, so the start checks the
//   whole file (PRAGMA quick_check) before it uses it.
// Warm: the file read through just before (its pages in the system's cache).
// Cold: the file's pages dropped from the cache just before (posix_fadvise;
// the program's own files stay as they are). Each figure is the median of
// `rounds` starts (default 3), the four kinds of start taking turns.
//
// Besides the time: what the engine read of the database file
// (db::takeDatabaseBytesReadForTesting, all of it up to the main menu) and
// what the process read from the disk (read_bytes of /proc/self/io).
//
// The verdict: every start after the program's end reads under a tenth of
// the file, and at 8x (when the run has it) the main menu within a second of
// the process's start, warm. The exit code is 3 when it fails.
//
// Run:
//   build/bench/bench_start [scales] [--rounds N] [--data DIR]
//   build/bench/bench_start 1 4 8

#include "bench/ChildRun.h"
#include "bench/IdleLoop.h"
#include "bench/ScreenRun.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MainModule.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "db/DatabaseEnd.h"
#include "db/DatabaseFileWatch.h"
#include "ime/ImePace.h"
#include "report/ReportOutput.h"
#include "report/SystemPrinter.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <map>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace bench::screenrun;

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A field of /proc/self/io ("read_bytes", "rchar").
qint64 processIo(const QByteArray &field)
{
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().toLongLong();
    return -1;
}


// The file's pages in the system's cache (warm: read through) or out of it
// (cold: written out and dropped).
bool setTemperature(const QString &file, bool warm)
{
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = true;
    if (warm) {
        static char buffer[1 << 20];
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
    } else {
        ok = ::fdatasync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    }
    ::close(fd);
    return ok;
}

// --- the child: one start ------------------------------------------------------

// --child start <program folder> <ns the parent took before making the process>
int childMain(int argc, char *argv[])
{
    if (argc != 5)
        return bench::fail(QStringLiteral("child: start <folder> <ns>"));
    const QString folder = QString::fromLocal8Bit(argv[3]);
    const qint64 spawned = QByteArray(argv[4]).toLongLong();
    QTemporaryDir home;
    // As ZenbakoMain's main() does before Main.
    report::keepPdfPageBuffers();
    imepace::beforeTheApplication();
    prepareApplication(home);
    QApplication app(argc, argv);
    setUpApplication(&app);
    installSystemPrinterQuery();
    bench::EventCount count;
    db::takeDatabaseBytesReadForTesting();
    const qint64 mainBegan = monotonicNs();
    if (Main(folder) != kStartRunning)
        return bench::fail(QStringLiteral("the program did not start"));
    const qint64 mainEnded = monotonicNs();
    MDIFormTop *top = MDIFormTop::instance();
    if (!top || !QTest::qWaitForWindowExposed(top))
        return bench::fail(QStringLiteral("no main window"));
    bench::runUntilIdle(count);
    const qint64 menu = monotonicNs();
    const qint64 databaseRead = db::takeDatabaseBytesReadForTesting();
    const qint64 diskRead = processIo("read_bytes");
    const double cpu = bench::cpuMs();
    // The end as the main menu's システムの終了 ends the program.
    QTimer::singleShot(0, &app, [] { FormMenu::programEnd()(); });
    app.exec();
    const QString dbFile = g_DataPath + QLatin1String(kDatabaseFileName);
    bench::reportFromChild({{QStringLiteral("ms"), QString::number((menu - spawned) / 1e6, 'f', 1)},
                            {QStringLiteral("main_ms"), QString::number((mainEnded - mainBegan) / 1e6, 'f', 1)},
                            {QStringLiteral("before_main_ms"), QString::number((mainBegan - spawned) / 1e6, 'f', 1)},
                            {QStringLiteral("cpu_ms"), QString::number(cpu, 'f', 1)},
                            {QStringLiteral("db_read"), QString::number(databaseRead)},
                            {QStringLiteral("disk_read"), QString::number(diskRead)},
                            {QStringLiteral("marked"), QFileInfo::exists(db::closedMarkFile(dbFile))
                                                           ? QStringLiteral("1")
                                                           : QStringLiteral("0")}});
    return 0;
}

// --- the parent ------------------------------------------------------------------

struct Options {
    QList<int> scales;
    int rounds = 3;
    QString data;
};

Options parse(int argc, char *argv[])
{
    Options o;
    o.data = defaultDataFolder();
    for (int i = 1; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--rounds" && i + 1 < argc)
            o.rounds = QByteArray(argv[++i]).toInt();
        else if (a == "--data" && i + 1 < argc)
            o.data = QString::fromLocal8Bit(argv[++i]);
        else
            for (const QByteArray &n : a.split(','))
                if (n.toInt() > 0)
                    o.scales << n.toInt();
    }
    if (o.scales.isEmpty())
        o.scales = {1, 4, 8};
    std::sort(o.scales.begin(), o.scales.end());
    return o;
}

struct Kind {
    const char *label;
    bool putIn; // the mark taken away: the whole file checked
    bool warm;
};
const Kind kKinds[] = {
    {"after the program's end, warm", false, true},
    {"after the program's end, cold", false, false},
    {"a file put in, warm (whole check)", true, true},
    {"a file put in, cold (whole check)", true, false},
};

struct Figures {
    QList<double> ms, mainMs, beforeMainMs, cpuMs, dbRead, diskRead;
};

} // namespace

int main(int argc, char *argv[])
{
    if (bench::isChild(argc, argv))
        return childMain(argc, argv);
    // The year is made by the screen harness, on an application of its own.
    QTemporaryDir home;
    prepareApplication(home);
    QApplication app(argc, argv);
    setUpApplication(&app);
    const Options o = parse(argc, argv);
    int failed = 0;
    for (int scale : o.scales) {
        QString year;
        if (!ensureYear(o.data, scale, &year))
            return 1;
        QTemporaryDir folder;
        if (!makeProgramFolder(folder.path(), year))
            return 1;
        const QString dbFile = readIniFile(folder.path() + QLatin1Char('/') + kIniFileName).dataPath
                               + QLatin1String(kDatabaseFileName);
        const double fileMb = bench::fileMb(dbFile);
        std::printf("\n%dx: %s, %.0f MB (load average %s)\n", scale, qPrintable(year), fileMb, bench::loadAverage().constData());
        std::fflush(stdout);
        // The first start checks the copy whole and marks it at its end.
        const qint64 firstAt = monotonicNs();
        const bench::ChildResult first = bench::runChild(
            {QStringLiteral("start"), folder.path(), QString::number(firstAt)}, 3600);
        if (!first.finished || first.number(QStringLiteral("marked")) != 1)
            return bench::fail(QStringLiteral("%1x: the first start: %2").arg(scale).arg(first.problem));
        std::map<int, Figures> byKind;
        for (int round = 0; round < o.rounds; ++round) {
            for (int k = 0; k < int(std::size(kKinds)); ++k) {
                const Kind &kind = kKinds[k];
                if (kind.putIn)
                    QFile::remove(db::closedMarkFile(dbFile));
                if (!setTemperature(dbFile, kind.warm))
                    return bench::fail(QStringLiteral("cannot set the file's pages %1").arg(kind.warm ? "warm" : "cold"));
                const qint64 at = monotonicNs();
                const bench::ChildResult r =
                    bench::runChild({QStringLiteral("start"), folder.path(), QString::number(at)}, 3600);
                if (!r.finished)
                    return bench::fail(QStringLiteral("%1x, %2: %3").arg(scale).arg(kind.label).arg(r.problem));
                Figures &f = byKind[k];
                f.ms << r.number(QStringLiteral("ms"));
                f.mainMs << r.number(QStringLiteral("main_ms"));
                f.beforeMainMs << r.number(QStringLiteral("before_main_ms"));
                f.cpuMs << r.number(QStringLiteral("cpu_ms"));
                f.dbRead << r.number(QStringLiteral("db_read")) / (1024.0 * 1024.0);
                f.diskRead << r.number(QStringLiteral("disk_read")) / (1024.0 * 1024.0);
            }
        }
        std::printf("%-36s %10s %9s %11s %9s %12s %9s\n", "start", "to menu ms", "Main ms", "before ms", "CPU ms",
                    "file read MB", "disk MB");
        for (const auto &[k, f] : byKind) {
            const double read = bench::median(f.dbRead);
            std::printf("%-36s %10.0f %9.0f %11.0f %9.0f %7.1f (%2.0f%%) %9.1f\n", kKinds[k].label, bench::median(f.ms),
                        bench::median(f.mainMs), bench::median(f.beforeMainMs), bench::median(f.cpuMs), read,
                        100.0 * read / fileMb, bench::median(f.diskRead));
            if (!kKinds[k].putIn && read >= fileMb / 10) {
                std::printf("  VERDICT: reads %.1f MB, not under a tenth of the file\n", read);
                ++failed;
            }
            if (!kKinds[k].putIn && kKinds[k].warm && scale >= 8 && bench::median(f.ms) > 1000) {
                std::printf("  VERDICT: the main menu after %.0f ms, not within a second\n", bench::median(f.ms));
                ++failed;
            }
        }
        std::printf("(load average at the end %s)\n", bench::loadAverage().constData());
        std::fflush(stdout);
    }
    std::printf(failed ? "\nVERDICT: %d figure(s) outside the targets\n" : "\nverdict: within the targets\n", failed);
    return failed ? 3 : 0;
}
