// The food data import ("FoodData.dat") in mode 1 (replace and add) of
// 20,000 foods (1x) and 80,000 foods (4x) into a table that holds them:
// schema file, reading and checking, and storing in one transaction.
//
// Each measured run is a child process of its own (bench/ChildRun.h), so
// its peak memory is its own. The figure is the import as the screen runs
// it, a line read and stored at a time; its baseline, in the same run, is
// the whole-file way (the file read and checked into memory, then stored:
// fooddatareader::read and fooddataimport::apply). Aim: under 60 MB at 1x.
//
// Run: build/bench/bench_fooddata_import [1|4|1,4]   (the scales; default 1,4)

#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"
#include "db/Schema.h"
#include "exchange/FoodDataExport.h"
#include "exchange/FoodDataImport.h"
#include "exchange/FoodDataReader.h"
#include "exchange/WholeFile.h"
#include "exchange/WorkFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFoodsAt1x = 20000;
constexpr double kAimMb = 60;

// --- children ---------------------------------------------------------------

// stream|whole <database to copy> <file> <foods>
int childImport(const QStringList &a)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("target.mdb"));
    DbError err;
    if (!QFile::copy(a[1], target) || !db::open(target, &err))
        return bench::fail(QStringLiteral("target: ") + err.text());
    if (!bench::journalAsTheStartKeepsIt())
        return 1;
    const int foods = a[3].toInt();
    QElapsedTimer timer;
    timer.start();
    if (MakeSchemaIni(QStringLiteral("食品"), dir.path(), QStringLiteral("Food.csv")) != 0)
        return bench::fail(QStringLiteral("schema.ini"));
    const auto columns = fooddatareader::readSchemaIni(dir.path(), QStringLiteral("Food.csv"));
    QFile file(a[2]);
    if (!columns || !file.open(QIODevice::ReadOnly))
        return bench::fail(QStringLiteral("cannot read the file"));
    fooddataimport::Outcome stored;
    if (a[0] == QLatin1String("stream")) {
        const auto out = fooddataimport::importFile(&file, *columns, fooddataimport::ReplaceAll);
        if (!out.fileOk())
            return bench::fail(QStringLiteral("read failed (%1 problems)").arg(out.problems.size()));
        stored = out.stored;
    } else {
        const auto read = fooddatareader::read(file.readAll(), *columns);
        if (!read.ok())
            return bench::fail(QStringLiteral("read failed (%1 problems)").arg(read.problems.size()));
        stored = fooddataimport::apply(read.rows, fooddataimport::ReplaceAll);
    }
    if (!stored.ok || stored.replaced != foods)
        return bench::fail(QStringLiteral("import failed: %1 (%2 replaced)").arg(stored.error.text()).arg(stored.replaced));
    bench::reportFromChild({{"ms", QString::number(timer.elapsed())}});
    return 0;
}

int childMain(int argc, char *argv[])
{
    // A process like the program's: the widgets' application, offscreen.
    bench::prepareApplication();
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(2);
    if (args.size() == 4 && (args[0] == QLatin1String("stream") || args[0] == QLatin1String("whole")))
        return childImport(args);
    return bench::fail(QStringLiteral("unknown child task"));
}

// --- the parent -------------------------------------------------------------

// A database of the foods and their file.
bool makeFoods(int foods, const QString &database, const QString &file)
{
    bool ok = bench::createGenerated(database, bench::foodsOnly(foods));
    // Every food needs a page to be stored.
    ok = ok && db::exec(QStringLiteral("UPDATE 食品 SET Pg = 1 WHERE Pg IS NULL"));
    exchange::WholeFileWriter out(file);
    const auto written = ok ? fooddataexport::writeFile({}, out) : fooddataexport::Written{};
    ok = ok && written.outcome == fooddataexport::Written::Ok && out.commit();
    db::close();
    if (!ok) {
        bench::fail(QStringLiteral("export failed: ") + written.message + out.error().description);
        return false;
    }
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
    QMap<int, bench::Measured> streamed;
    for (int scale : scales) {
        if (scale < 1)
            return 1;
        const int foods = kFoodsAt1x * scale;
        const QString database = work.filePath(QStringLiteral("foods%1.mdb").arg(scale));
        const QString file = work.filePath(QStringLiteral("FoodData%1.dat").arg(scale));
        if (!makeFoods(foods, database, file))
            return 1;
        const QString count = QString::number(foods);
        const bench::Measured stream = bench::measure({QStringLiteral("stream"), database, file, count}, 3, 600);
        const bench::Measured whole = bench::measure({QStringLiteral("whole"), database, file, count}, 1, 600);
        std::printf("\n%dx: %d foods, a file of %.1f MB\n", scale, foods, QFileInfo(file).size() / 1048576.0);
        if (!stream.ok() || !whole.ok()) {
            std::printf("  import %s; whole-file baseline %s\n", qPrintable(stream.problem), qPrintable(whole.problem));
            continue;
        }
        std::printf("  memory: peak %.1f MB; baseline whole-file import %.1f MB; ratio %.2f "
                    "(aim: under %.0f MB at 1x)\n",
                    stream.mb, whole.mb, stream.mb / whole.mb, kAimMb);
        std::printf("  time:   median %.0f ms; baseline whole-file import %.0f ms; ratio %.2f\n", stream.ms, whole.ms,
                    stream.ms / whole.ms);
        streamed[scale] = stream;
    }
    if (streamed.contains(1) && streamed.contains(4))
        std::printf("\ngrowth 1x -> 4x (4x the foods): time %.2fx, memory %.2fx\n", streamed[4].ms / streamed[1].ms,
                    streamed[4].mb / streamed[1].mb);
    return 0;
}
