// The menu table list (一覧表形式) in served mode over a year of served meals
// of a 400-bed facility (20 department and diet-kind pairs, 3 meals of 5
// dishes a day): the build of 献立表 plus the page list.
//
//   build/bench/bench_menulist

#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"
#include "printing/MenuPrintData.h"
#include "printing/Rep_KondateHyoList.h"
#include "report/ReportRun.h"

#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    // The offscreen platform lets the benchmark run without a display, but a value already set in
    // the environment is kept; it has to be in place before QApplication below is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installStrictMessageHook();
    TestDatabase tdb;
    if (!tdb.isValid())
        return 1;
    // Four departments times five diet kinds give the 20 department and diet-kind pairs; each day
    // carries 3 meals of 5 dishes, over 365 days.
    bench::FacilitySizes sizes;
    sizes.departments = 4;
    sizes.dietKinds = 5;
    sizes.meals = 3;
    sizes.dishes = 5;
    sizes.lines = 1;
    sizes.days = 365;
    sizes.foods = 50;
    sizes.state = QStringLiteral("実施");
    bench::FacilityCounts counts;
    DbError err;
    if (!bench::generateFacility(sizes, &counts, &err)) {
        std::printf("generator failed: %s\n", qPrintable(err.text()));
        return 1;
    }

    // The timer starts only after generation, so the printed times cover the build of 献立表 and the
    // page list, not the data set-up.
    QElapsedTimer timer;
    timer.start();
    const auto result = menuprint::MakeKondateHyo(2, {}, {}, 0, {}, &err);
    const qint64 build = timer.elapsed();
    if (result != menuprint::BuildResult::Ok) {
        std::printf("build failed: %s\n", qPrintable(err.text()));
        return 1;
    }
    auto *rep = report::loaded<Rep_KondateHyoList>();
    // The meal names are passed in order, followed by an empty string.
    rep->setArguments(menuprint::listTitle(2), {QStringLiteral("朝食"), QStringLiteral("昼食"), QStringLiteral("夕食"), QString()});
    const auto doc = report::run(*rep);
    const qint64 total = timer.elapsed();
    if (!doc)
        return 1;
    std::printf("menu table list, served: %d meals, %d dishes, %lld pages\n", counts.mealRows, counts.dishRows,
                static_cast<long long>(doc->pages.size()));
    // The page-list time is the total minus the build mark; the 5000 ms aim is only printed, and
    // the exit code stays 0 whatever the times are.
    std::printf("build %lld ms, page list %lld ms, together %lld ms (aim < 5000 ms)\n",
                static_cast<long long>(build), static_cast<long long>(total - build),
                static_cast<long long>(total));
    return 0;
}
