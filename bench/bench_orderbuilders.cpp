// The three order builders over one 10-day period of a 400-bed facility
// (10 days, 3 meals, 20 department-diet-kind pairs, 5 dishes of 6 lines:
// 18,000 ordered lines), per department and all departments together.
// Aim: under 2 s each.
// Run: build/bench/bench_orderbuilders

#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"
#include "printing/OrderBuilders.h"
#include "printing/SheetProcedures.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

int main(int argc, char *argv[])
{
    // Settings written during the run go to a temporary folder, which is removed when home leaves
    // scope at the end of main, so the user's own configuration is left alone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installStrictMessageHook();
    TestDatabase t;
    if (!t.isValid())
        return 1;
    bench::FacilitySizes sizes;
    // Only the day count is set here; every other size keeps the FacilitySizes defaults.
    sizes.days = 10;  // one 旬: the plan period is the first day's
    bench::FacilityCounts counts;
    DbError err;
    if (!bench::generateFacility(sizes, &counts, &err)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(err.text()));
        return 1;
    }
    std::printf("facility: %d meals, %d lines in the period\n", counts.mealRows, counts.lineRows);
    // Each builder is paired with the table it fills, so that after its runs the rows of that
    // table can be counted.
    struct Builder {
        const char *name;
        bool (*run)(qint16, qint16 &, qint16 &);
        const char *table;
    };
    const Builder builders[] = {{"MakePHattyu1", MakePHattyu1, "P_発注"},
                                {"MakePHattyu2", MakePHattyu2, "P_発注"},
                                {"MakeHattyu", MakeHattyu, "発注"}};
    for (const Builder &b : builders) {
        // The value 1 asks for a run per department and 0 for all departments together, as the
        // printed label shows.
        for (qint16 perDepartment : {qint16(1), qint16(0)}) {
            QList<double> times;
            for (int run = 0; run < 5; ++run) {
                // The builder takes bumon and syoten by reference, so both are set again before
                // each of the five runs.
                qint16 bumon = perDepartment, syoten = 0;
                QElapsedTimer timer;
                timer.start();
                if (!b.run(1, bumon, syoten))
                    return 1;
                times << timer.nsecsElapsed() / 1e6;
            }
            // With five runs, sorting and taking index 5 / 2 = 2 gives the third time, which is
            // the median.
            std::sort(times.begin(), times.end());
            // The count is taken after the fifth run of this builder and mode, from the table
            // named in its Builder entry.
            const int rows = db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(b.table))).toInt();
            std::printf("%s %s: %d rows, median %.0f ms\n", b.name, perDepartment ? "per department" : "all departments",
                        rows, times.at(times.size() / 2));
        }
    }
    return 0;
}
