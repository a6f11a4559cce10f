// Ten-day ledger benchmark: 4 departments × 10 diet kinds, 3 meals a day of
// 5 dishes of 5 lines, 300 foods in 40 groups. Times one 旬's build of
// 栄養出納表 and the ledger's page list (aim: under 2 s together).
//
//   build/bench/bench_suito [output.pdf]

#include "FacilityGenerator.h"
#include "support/TestSupport.h"

#include "report/ReportOutput.h"
#include "report/ReportRun.h"
#include "reports/Rep_Suito.h"
#include "reports/SuitoBuilder.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    // Uses an offscreen platform unless the caller named one; this must be set before the
    // QApplication is made.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // Every message box is printed and answered Ok, so no run waits on a click.
    setMessageHook([](const MessageRequest &r) {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        return QMessageBox::Ok;
    });
    TestDatabase t;
    bench::FacilitySizes sizes;
    sizes.departments = 4;
    sizes.dietKinds = 10;
    sizes.meals = 3;
    sizes.dishes = 5;
    sizes.lines = 5;
    sizes.days = 10;
    sizes.foods = 300;
    sizes.foodGroups = 40;
    sizes.firstDay = QDate(2026, 4, 1);
    bench::FacilityCounts counts;
    DbError err;
    if (!t.isValid() || !bench::generateFacility(sizes, &counts, &err)) {
        std::fprintf(stderr, "facility: %s\n", qPrintable(err.text()));
        return 1;
    }
    // Ends the run when the journal cannot be set as the start keeps it.
    if (!bench::journalAsTheStartKeepsIt())
        return 1;
    std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);

    // Ten days inclusive: the first day plus nine.
    const QDate first = sizes.firstDay, last = first.addDays(9);
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        // Only a Built result counts as ok; all three runs repeat the same period.
        const bool built = suito::buildEiyoSuitoHyo(1, 1, first, last, 0).result == suito::BuildResult::Built;
        // restart() returns the build's time and starts again, so pagesMs covers report::run
        // alone.
        const qint64 buildMs = timer.restart();
        Rep_Suito rep;
        rep.setArguments(QStringLiteral("予定・献立出納表"), first, last, 0);
        // doc may be empty, and its page count then prints as 0.
        const auto doc = report::run(rep);
        const qint64 pagesMs = timer.elapsed();
        // The rows in 栄養出納表 after this run's build.
        const int rows = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 栄養出納表")).toInt();
        std::printf("run %d: build %s %d rows %lld ms, page list %d pages %lld ms, total %lld ms\n", run + 1,
                    built ? "ok" : "FAILED", rows, buildMs, doc ? int(doc->pages.size()) : 0, pagesMs,
                    buildMs + pagesMs);
        // The PDF is written only on the first run, and after both times are taken, so rendering
        // stays out of the figures.
        if (run == 0 && argc > 1)
            report::renderToPdf(rep, QString::fromLocal8Bit(argv[1]));
    }
    return 0;
}
