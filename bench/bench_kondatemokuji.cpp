// Filling the menu index with a month of served meals on a 400-bed
// facility's year: 10 departments x 5 diet kinds x 3 meals x 4 dishes x 6
// lines a day, 365 days, 2,000 foods (the menu editor's slot benchmark).
// The year's meals are closed except one month, which is served. Times the
// opening of the index (read, outline, first display) and a redisplay.
// Run: build/bench/bench_kondatemokuji

#include "support/TestSupport.h"

#include "FacilityGenerator.h"

#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiData.h"
#include "schedule/KondateMokujiModel.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {
double median(QList<qint64> ms)
{
    std::sort(ms.begin(), ms.end());
    return ms.at(ms.size() / 2) / 1000.0;
}
} // namespace

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.state = QStringLiteral("固定");
    bench::FacilityCounts counts;
    if (!bench::generateOrReport(sizes, &counts))
        return 1;
    DbError err;
    if (!db::exec(QStringLiteral("UPDATE 給食 SET 区 = '実施' WHERE 月日 >= '2026-05-01' AND 月日 <= '2026-05-31'"), {},
                  &err)) {
        std::fprintf(stderr, "generator failed: %s\n", qPrintable(err.text()));
        return 1;
    }
    std::printf("facility: %d meals, %d dishes, %d lines; served: %d meals\n", counts.mealRows, counts.dishRows,
                counts.lineRows, db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '実施'")).toInt());

    QList<qint64> read, open, redisplay;
    int rows = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        QList<mokuji::Record> records;
        if (!mokuji::readRecords(QStringLiteral("実施"), &records, &err)) {
            std::fprintf(stderr, "read failed: %s\n", qPrintable(err.text()));
            return 1;
        }
        read << timer.nsecsElapsed() / 1000;

        timer.restart();
        FormKondateMokuji index(2);
        index.show();
        QApplication::processEvents();
        open << timer.nsecsElapsed() / 1000;
        rows = int(index.model()->allRows().size());

        index.onOptDispAllClick();
        timer.restart();
        index.onCmdReViewClick();
        QApplication::processEvents();
        redisplay << timer.nsecsElapsed() / 1000;
        index.reject();
    }
    std::printf("outline rows: %d\n", rows);
    std::printf("read the served month: median %.1f ms\n", median(read));
    std::printf("open the index (read, outline, display): median %.1f ms\n", median(open));
    std::printf("再表示 with every node open: median %.1f ms\n", median(redisplay));
    return 0;
}
