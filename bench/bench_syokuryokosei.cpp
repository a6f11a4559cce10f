// The food-group composition on a 400-bed facility's year (10 departments x
// 5 diet kinds x 3 meals x 4 dishes x 6 lines a day, 365 days, 2,000
// foods): the group profiles of one department and diet kind from its meals
// of the last 91 days (MakeGunHeikin), 初期化 of one pair, and the group rows
// of every pair (AddGunRows).
// Run: build/bench/bench_syokuryokosei

#include "support/TestSupport.h"

#include "FacilityGenerator.h"

#include "standards/FoodComposition.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

template <class F> qint64 bestOf(int runs, F &&f)
{
    qint64 best = -1;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!f())
            return -1;
        const qint64 ms = timer.elapsed();
        best = best < 0 ? ms : std::min(best, ms);
    }
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    const bench::FacilitySizes sizes = bench::yearOf400Beds();
    bench::FacilityCounts counts;
    if (!bench::generateOrReport(sizes, &counts) || !bench::journalAsTheStartKeepsIt())
        return 1;
    std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);
    DbError err;

    const standards::Pair pair{3, 2};
    const qint64 add = bestOf(1, [&] { return standards::composition::addGunRows(&err); });
    const qint64 addAgain = bestOf(5, [&] { return standards::composition::addGunRows(&err); });
    standards::composition::ProfileResult result;
    const qint64 profile = bestOf(5, [&] { return standards::composition::makeGunHeikin(pair, pair, &result, &err); });
    const qint64 init = bestOf(5, [&] { return standards::composition::initializePair(pair, &result, &err); });
    if (add < 0 || addAgain < 0 || profile < 0 || init < 0) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(err.text()));
        return 1;
    }
    const int lines = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 k JOIN 給食内訳 u ON u.給食ID = k.ID "
                                                "JOIN 献立内訳 n ON n.献立ID = u.献立ID WHERE k.部門ID = 3 AND k.種ID = 2 "
                                                "AND k.月日 >= (SELECT date(MAX(月日), '-90 days') FROM 給食)"))
                          .toInt();
    std::printf("AddGunRows, every pair, first run: %lld ms; again (nothing to add): %lld ms\n", add, addAgain);
    std::printf("MakeGunHeikin, one pair (%d lines in the window): %lld ms (best of 5)\n", lines, profile);
    std::printf("初期化, one pair: %lld ms (best of 5)\n", init);
    return 0;
}
