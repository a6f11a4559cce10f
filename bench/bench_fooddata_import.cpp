// The food data import in mode 1 (replace and add) of 2,000 foods into a
// table that holds them: schema file, reading and checking the whole file,
// and storing it in one transaction (aim: under 2 s).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_fooddata_import

#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"
#include "exchange/FoodDataExport.h"
#include "exchange/FoodDataImport.h"
#include "exchange/FoodDataReader.h"
#include "exchange/WorkFolder.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    bench::FacilitySizes sizes;
    sizes.foods = 2000;
    sizes.departments = 1;
    sizes.dietKinds = 1;
    sizes.days = 1;
    DbError err;
    if (!bench::generateFacility(sizes, nullptr, &err)) {
        std::fprintf(stderr, "generator: %s\n", qPrintable(err.text()));
        return 1;
    }
    // Every food needs a page to be stored.
    db::exec(QStringLiteral("UPDATE 食品 SET Pg = 1 WHERE Pg IS NULL"));
    QString message;
    const auto foods = fooddataexport::selectFoods({}, &message);
    const auto file = foods ? fooddataexport::encode(*foods, &message) : std::nullopt;
    if (!file) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
        return 1;
    }
    QList<qint64> times;
    for (int run = 0; run < 5; ++run) {
        QTemporaryDir work;
        QElapsedTimer timer;
        timer.start();
        if (MakeSchemaIni(QStringLiteral("食品"), work.path(), QStringLiteral("Food.csv")) != 0)
            return 1;
        const auto columns = fooddatareader::readSchemaIni(work.path(), QStringLiteral("Food.csv"));
        const auto read = fooddatareader::read(*file, columns.value());
        if (!read.ok() || read.rows.size() != sizes.foods) {
            std::fprintf(stderr, "read failed (%d problems)\n", int(read.problems.size()));
            return 1;
        }
        const auto outcome = fooddataimport::apply(read.rows, fooddataimport::ReplaceAll);
        if (!outcome.ok || outcome.replaced != sizes.foods) {
            std::fprintf(stderr, "import failed: %s\n", qPrintable(outcome.error.text()));
            return 1;
        }
        times << timer.nsecsElapsed() / 1000;
    }
    std::sort(times.begin(), times.end());
    std::printf("food data import, mode 1, %d foods over %d stored: median %.1f ms, best %.1f ms (aim: under 2000 ms)\n",
                sizes.foods, sizes.foods, times[times.size() / 2] / 1000.0, times.first() / 1000.0);
    return 0;
}
