// Showing a meal slot in the menu editor (ShowKyusyoku) on a 400-bed
// facility's year: 10 departments x 5 diet kinds x 3 meals x 4 dishes x 6
// lines a day, 365 days, 2,000 foods. Times the editor's opening and the
// slot changes a user makes.
// Run: build/bench/bench_showkyusyoku

#include "support/TestSupport.h"

#include "FacilityGenerator.h"

#include "menu/FormKondate.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    TestDatabase t;
    if (!t.isValid())
        return 1;
    const bench::FacilitySizes sizes = bench::yearOf400Beds();
    bench::FacilityCounts counts;
    QElapsedTimer gen;
    gen.start();
    if (!bench::generateOrReport(sizes, &counts))
        return 1;
    std::printf("facility: %d meals, %d dishes, %d lines (generated in %.1f s)\n", counts.mealRows,
                counts.dishRows, counts.lineRows, gen.elapsed() / 1000.0);

    // Opening the editor: its lists and periods, then the first day's slot.
    QList<qint64> opens;
    for (int run = 0; run < 10; ++run) {
        QElapsedTimer timer;
        timer.start();
        FormKondate opened(1);
        opens << timer.nsecsElapsed() / 1000;
    }
    std::sort(opens.begin(), opens.end());
    std::printf("editor open: median %.2f ms, max %.2f ms over %d opens\n", opens.at(opens.size() / 2) / 1000.0,
                opens.last() / 1000.0, int(opens.size()));

    FormKondate form(1);
    KondateSession *session = form.session();
    const MealSlot lists = session->slotChoices()->mealSlot();
    QList<qint64> times;
    for (int run = 0; run < 60; ++run) {
        // A new day, department, diet kind and meal each run, then one show.
        const QList<PickEntry> &bumon = lists.entries[MealSlot::Bumon];
        session->slotChoices()->setSlot({lists.days.at(run % lists.days.size()), bumon.at(run % bumon.size()).id,
                          lists.key(MealSlot::Syokusyu), lists.key(MealSlot::SyokuBetu), true});
        QElapsedTimer timer;
        timer.start();
        const int dishes = session->ShowKyusyoku();
        times << timer.nsecsElapsed() / 1000;
        if (dishes != sizes.dishes) {
            std::fprintf(stderr, "run %d: %d dishes shown\n", run, dishes);
            return 1;
        }
    }
    std::sort(times.begin(), times.end());
    std::printf("ShowKyusyoku: median %.2f ms, max %.2f ms over %d slots\n", times.at(times.size() / 2) / 1000.0,
                times.last() / 1000.0, int(times.size()));
    return 0;
}
