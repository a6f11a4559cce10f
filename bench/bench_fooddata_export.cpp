// The food data export ("FoodData.dat") of every food, 20,000 foods (1x)
// and 80,000 foods (4x): the rows read, the lines built and the file
// written (no dialogs).
//
// Each measured run is a child process of its own (bench/ChildRun.h), so
// its peak memory is its own. The figure is the export as the screen runs
// it, a food read and written at a time through the whole-file writer
// (fooddataexport::writeFile); against it the floor, a child that opens the
// same database and exports nothing, and the file's size. Aim: peak within
// the floor plus twice the file.
//
// Run: build/bench/bench_fooddata_export [1|4|1,4]   (the scales; default 1,4)

#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"
#include "db/Schema.h"
#include "exchange/FoodDataExport.h"
#include "exchange/WholeFile.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kFoodsAt1x = 20000;

// --- children ---------------------------------------------------------------

// stream <database> <file>
int childExport(const QStringList &a)
{
    DbError err;
    if (!db::open(a[1], &err))
        return bench::fail(err.text());
    QElapsedTimer timer;
    timer.start();
    exchange::WholeFileWriter file(a[2]);
    const auto written = fooddataexport::writeFile({}, file);
    if (written.outcome != fooddataexport::Written::Ok || !file.commit())
        return bench::fail(QStringLiteral("export: %1 %2 %3")
                        .arg(written.outcome)
                        .arg(written.message, file.error().description));
    bench::reportFromChild({{"ms", QString::number(timer.elapsed())}, {"foods", QString::number(written.foods)}});
    return 0;
}

// floor <database>: the database opened and read once, nothing exported.
int childFloor(const QStringList &a)
{
    DbError err;
    if (!db::open(a[1], &err))
        return bench::fail(err.text());
    if (fooddataexport::countFoods({}).value_or(0) <= 0)
        return bench::fail(QStringLiteral("no foods"));
    bench::reportFromChild({{"ms", QStringLiteral("0")}});
    return 0;
}

int childMain(int argc, char *argv[])
{
    // A process like the program's: the widgets' application, offscreen.
    bench::prepareApplication();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (args.size() == 3 && args[0] == QLatin1String("stream"))
        return childExport(args);
    if (args.size() == 2 && args[0] == QLatin1String("floor"))
        return childFloor(args);
    return bench::fail(QStringLiteral("unknown child task"));
}

// --- the parent -------------------------------------------------------------

bool makeFoods(int foods, const QString &database)
{
    const bool ok = bench::createGenerated(database, bench::foodsOnly(foods));
    db::close();
    return ok;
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
    bool allWithin = true;
    for (int scale : scales) {
        if (scale < 1)
            return 1;
        const int foods = kFoodsAt1x * scale;
        const QString database = work.filePath(QStringLiteral("foods%1.mdb").arg(scale));
        const QString streamed = work.filePath(QStringLiteral("stream%1.dat").arg(scale));
        if (!makeFoods(foods, database))
            return 1;
        const bench::Measured floor = bench::measure({QStringLiteral("floor"), database}, 1, 600);
        const bench::Measured stream = bench::measure({QStringLiteral("stream"), database, streamed}, 3, 600);
        std::printf("\n%dx: %d foods\n", scale, foods);
        if (!floor.ok() || !stream.ok()) {
            std::printf("  floor %s; export %s\n", qPrintable(floor.problem), qPrintable(stream.problem));
            allWithin = false;
            continue;
        }
        const double file = bench::fileMb(streamed);
        const double limit = floor.mb + 2 * file;
        const bool within = stream.mb <= limit;
        allWithin = allWithin && within;
        std::printf("  file:   %.2f MB, %.0f foods\n", file, stream.number(QStringLiteral("foods")));
        std::printf("  memory: peak %.1f MB; floor %.1f MB; floor + 2 x file = %.1f MB: %s (aim: peak <= floor + 2 "
                    "x file)\n",
                    stream.mb, floor.mb, limit, within ? "within" : "OVER");
        std::printf("  time:   median %.0f ms\n", stream.ms);
    }
    std::printf("\n%s\n", allWithin ? "every scale within the aim" : "NOT every scale within the aim");
    return 0;
}
