// The food data export of 2,000 foods: the rows read, the file built and
// written (no dialogs).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_fooddata_export

#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"
#include "exchange/FoodDataExport.h"
#include "exchange/WholeFile.h"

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
    const QString path = t.folder() + QStringLiteral("FoodData.dat");
    QList<qint64> times;
    qsizetype bytes = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        QString message;
        const auto foods = fooddataexport::selectFoods({}, &message);
        const auto data = foods ? fooddataexport::encode(*foods, &message) : std::nullopt;
        if (!data || !exchange::writeWholeFile(path, *data)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(message));
            return 1;
        }
        bytes = data->size();
        times << timer.nsecsElapsed() / 1000;
    }
    std::sort(times.begin(), times.end());
    std::printf("food data export of %d foods (%lld bytes): median %.1f ms, best %.1f ms\n", sizes.foods,
                qlonglong(bytes), times[times.size() / 2] / 1000.0, times.first() / 1000.0);
    return 0;
}
