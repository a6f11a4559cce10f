// The menu file ("*.KDT") at a facility's scale: the export and the import
// (work tables, food check, append of the whole year to one department and
// diet kind) of one diet kind's year and of the whole facility's year, on
// the 400-bed year (1x) and with four times the departments (4x).
//
// Each measured run is a child process of its own (bench/ChildRun.h), so
// its peak memory is its own. Figures against their baselines:
//   time:   the whole facility against the one-diet-kind figure x the number
//           of diet kinds (aim: ratio within 3, the time linear in the file);
//   memory: the peak against the file's size (aim: ratio under 2).
//
// Run: build/bench/bench_kondatefile [1|4|1,4]   (the scales; default 1,4)

#include "support/TestSupport.h"

#include "app/StartRefusalText.h"
#include "base/Globals.h"
#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"
#include "db/DatabaseJournal.h"
#include "db/Schema.h"
#include "exchange/KondateExport.h"
#include "exchange/KondateImport.h"
#include "exchange/WholeFile.h"
#include "menu/MenuStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// How long a child run may take (BENCH_TIMEOUT seconds overrides it).
int timeoutSeconds()
{
    const int s = qEnvironmentVariableIntValue("BENCH_TIMEOUT");
    return s > 0 ? s : 600;
}

// --- children ---------------------------------------------------------------

// export <database> <部門ID> <種ID> <file>
int childExport(const QStringList &a)
{
    DbError err;
    if (!db::open(a[0], &err))
        return bench::fail(err.text());
    QElapsedTimer timer;
    timer.start();
    exchange::WholeFileWriter file(a[3]);
    const auto written = kondateexport::writeFile({a[1].toInt(), a[2].toInt(), 0}, file);
    if (written.outcome != kondateexport::Written::Ok || !file.commit())
        return bench::fail(QStringLiteral("export: %1 %2 %3")
                        .arg(written.outcome)
                        .arg(written.message, file.error().description));
    const qint64 ms = timer.elapsed();
    bench::reportFromChild({{"ms", QString::number(ms)}, {"meals", QString::number(written.meals)}});
    return 0;
}

// import <database to copy> <file> <first day> <last day>
int childImport(const QStringList &a)
{
    using namespace kondateimport;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    DbError err;
    if (!QFile::copy(a[0], target) || !db::open(target, &err))
        return bench::fail(QStringLiteral("target: ") + err.text());
    // The journal the program's start gives the file (the write-ahead log on
    // a local disk).
    if (db::StartRefusal why; !db::settleJournal(&why))
        return bench::fail(QStringLiteral("target: ") + startup::startRefusalText(why));
    g_AppPath = dir.path() + u'/';
    const QDate from = QDate::fromString(a[2], Qt::ISODate), to = QDate::fromString(a[3], Qt::ISODate);
    QElapsedTimer timer;
    timer.start();
    const FileLoad file = loadFile(a[1]);
    if (file.outcome != FileLoad::Ok)
        return bench::fail(file.message + file.error.text());
    const qint64 readMs = timer.elapsed();
    const FoodCheck foods = checkFoods();
    if (foods.outcome != FoodCheck::Ok)
        return bench::fail(QStringLiteral("food check: %1").arg(int(foods.outcome)));
    writeFoodLog(foodLogPath(), foods.missing);
    const auto meals = mealsInRange(from, to, &err);
    if (!meals || meals->isEmpty())
        return bench::fail(QStringLiteral("no meals in range ") + err.text());
    if (unknownMealOfDay(*meals, &err).value_or(0) != -1 || !hasPlannedDishes(1, 1, from, to, &err))
        return bench::fail(QStringLiteral("checks: ") + err.text());
    const qint32 sousu = GetSyokusu(1, 1, &err);
    const AppendResult appended = appendMeals(1, 1, sousu, *meals);
    if (!appended.ok)
        return bench::fail(appended.error.text());
    const qint64 ms = timer.elapsed();
    bench::reportFromChild({{"ms", QString::number(ms)},
                            {"read_ms", QString::number(readMs)},
                            {"meals", QString::number(meals->size())},
                            {"dishes", QString::number(appended.dishesAdded)}});
    return 0;
}

// floor <database>: the database opened, nothing done.
int childFloor(const QStringList &a)
{
    DbError err;
    if (!db::open(a[0], &err))
        return bench::fail(err.text());
    db::scalar(QStringLiteral("SELECT COUNT(*) FROM 食品"));
    bench::reportFromChild({});
    return 0;
}

int childMain(int argc, char *argv[])
{
    // A process like the program's: the widgets' application, offscreen.
    bench::prepareApplication();
    QApplication app(argc, argv);
    // The menu store watches the menu tables' rows, as in the program.
    MenuStore::instance();
    QStringList args = app.arguments().mid(2);
    const QString task = args.takeFirst();
    if (task == QLatin1String("export") && args.size() == 4)
        return childExport(args);
    if (task == QLatin1String("import") && args.size() == 4)
        return childImport(args);
    if (task == QLatin1String("floor") && args.size() == 1)
        return childFloor(args);
    return bench::fail(QStringLiteral("unknown child task"));
}

// --- the parent -------------------------------------------------------------

bool makeDatabase(const QString &path, const bench::FacilitySizes &sizes, bench::FacilityCounts *counts)
{
    const bool ok = bench::createGenerated(path, sizes, counts);
    db::close();
    return ok;
}

struct ScaleResult {
    bench::Measured exportAll, importAll;
};

// One scale: prints its lines, returns the whole-facility figures.
bool runScale(int scale, const QString &work, ScaleResult *out)
{
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    const int kinds = sizes.departments * sizes.dietKinds;
    const QString facility = QStringLiteral("%1/facility%2.mdb").arg(work).arg(scale);
    const QString target = QStringLiteral("%1/target%2.mdb").arg(work).arg(scale);
    bench::FacilityCounts counts;
    QElapsedTimer timer;
    timer.start();
    if (!makeDatabase(facility, sizes, &counts))
        return false;
    bench::FacilitySizes masters = sizes;
    masters.days = 0;
    if (!makeDatabase(target, masters, nullptr))
        return false;
    std::printf("\n%dx: %d departments x %d diet kinds = %d diet kinds; %d meals, %d dishes, %d lines "
                "(made in %.1f s)\n",
                scale, sizes.departments, sizes.dietKinds, kinds, counts.mealRows, counts.dishRows, counts.lineRows,
                timer.elapsed() / 1000.0);

    const QString first = sizes.firstDay.toString(Qt::ISODate);
    const QString last = sizes.firstDay.addDays(sizes.days - 1).toString(Qt::ISODate);
    const QString oneFile = QStringLiteral("%1/one%2.KDT").arg(work).arg(scale);
    const QString allFile = QStringLiteral("%1/all%2.KDT").arg(work).arg(scale);

    // 部門ID 1 and 種ID 1, or 0 and 0: every department and diet kind.
    const QString oneKind = QStringLiteral("1"), everyKind = QStringLiteral("0");
    const auto run = [](const QStringList &args, int runs) { return bench::measure(args, runs, timeoutSeconds()); };
    const bench::Measured exportOne = run({QStringLiteral("export"), facility, oneKind, oneKind, oneFile}, 3);
    const bench::Measured exportAll = run({QStringLiteral("export"), facility, everyKind, everyKind, allFile}, 1);
    const bench::Measured importOne = run({QStringLiteral("import"), target, oneFile, first, last}, 3);
    const bench::Measured importAll = run({QStringLiteral("import"), target, allFile, first, last}, 1);

    auto line = [&](const char *what, const bench::Measured &one, const bench::Measured &all,
                    const QString &file) {
        if (!one.ok() || !all.ok()) {
            auto text = [](const bench::Measured &m) {
                return m.ok() ? QStringLiteral("%1 ms").arg(m.ms) : m.problem;
            };
            std::printf("  %s: one diet kind %s; whole facility %s\n", what, qPrintable(text(one)),
                        qPrintable(text(all)));
            return;
        }
        const double baseline = one.ms * kinds;
        std::printf("  %s, time:   whole facility %.0f ms; baseline one diet kind %.0f ms x %d = %.0f ms; "
                    "ratio %.2f (aim: within 3)\n",
                    what, all.ms, one.ms, kinds, baseline, all.ms / baseline);
        std::printf("  %s, memory: whole facility peak %.1f MB; baseline file size %.1f MB; ratio %.2f "
                    "(aim: under 2)\n",
                    what, all.mb, bench::fileMb(file), all.mb / bench::fileMb(file));
    };
    line("export", exportOne, exportAll, allFile);
    line("import", importOne, importAll, allFile);
    if (importAll.ok()) {
        const double readMs = importAll.number(QStringLiteral("read_ms"));
        std::printf("  import of the whole facility: %.0f ms the file into the work tables, %.0f ms the food "
                    "check and the append\n",
                    readMs, importAll.ms - readMs);
    }
    out->exportAll = exportAll;
    out->importAll = importAll;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (bench::isChild(argc, argv))
        return childMain(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bench::prepareApplication();
    QCoreApplication app(argc, argv);
    const QList<int> scales = bench::scalesFromArguments(argc, argv);
    QTemporaryDir work;
    if (!work.isValid())
        return bench::fail(QStringLiteral("no work folder"));
    QMap<int, ScaleResult> results;
    for (int scale : scales) {
        if (scale < 1 || !runScale(scale, work.path(), &results[scale]))
            return 1;
        // The files of a scale are not needed by the next one.
        for (const QString &name : QDir(work.path()).entryList(QDir::Files))
            QFile::remove(work.filePath(name));
    }
    if (results.contains(1) && results.contains(4)) {
        const ScaleResult &a = results[1], &b = results[4];
        std::printf("\ngrowth 1x -> 4x (the file grows 4x):\n");
        if (a.exportAll.ok() && b.exportAll.ok())
            std::printf("  export: time %.2fx, memory %.2fx\n", b.exportAll.ms / a.exportAll.ms,
                        b.exportAll.mb / a.exportAll.mb);
        if (a.importAll.ok() && b.importAll.ok())
            std::printf("  import: time %.2fx, memory %.2fx\n", b.importAll.ms / a.importAll.ms,
                        b.importAll.mb / a.importAll.mb);
    }
    return 0;
}
