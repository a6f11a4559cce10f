// The line-builders benchmark's month (400 beds: 30 days, 3 meals, 20
// department-diet-kind pairs, 5 dishes of 6 lines) through the cooking sheet
// for submission in both modes and the cooking sheet by day: page counts,
// page-list and PDF times. Aim: each page list under 5 s.
// Run: build/bench/bench_cookingsheets

#include "support/TestSupport.h"

#include "db/PrintTable.h"
#include "bench/FacilityGenerator.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_ChoriHyo1.h"
#include "printing/SheetProcedures.h"
#include "report/ReportOutput.h"
#include "report/ReportRun.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times two steps on one timer: report::run for the page list, then report::renderToPdf after a
// restart. A failed PDF still prints its times, marked "(PDF failed)".
void measure(const char *name, report::Layout *rep, const QString &pdf)
{
    QElapsedTimer t;
    t.start();
    report::run(*rep);
    const double listMs = t.nsecsElapsed() / 1e6;
    // A run that left no document counts as 0 pages instead of ending the benchmark.
    const int pages = rep->document() ? int(rep->document()->pages.size()) : 0;
    t.restart();
    const bool written = report::renderToPdf(*rep, pdf);
    const double pdfMs = t.nsecsElapsed() / 1e6;
    std::printf("%s: %d pages, page list %.0f ms, PDF (list and file) %.0f ms%s\n", name, pages, listMs, pdfMs,
                written ? "" : " (PDF failed)");
}

} // namespace

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so the QSettings values written
    // below stay in that folder.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installStrictMessageHook();
    TestDatabase t;
    if (!t.isValid())
        return 1;
    bench::FacilitySizes sizes;
    bench::FacilityCounts counts;
    DbError err;
    // The facility is generated and then 印刷用給食 is refilled for state 予定. If either step fails, its
    // error text is printed and the run exits with 1.
    if (!bench::generateFacility(sizes, &counts, &err) || !printtable::refill(QStringLiteral("予定"), &err)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(err.text()));
        return 1;
    }
    if (!bench::journalAsTheStartKeepsIt())
        return 1;
    std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    // Measures Rep_ChoriHyo1 once with ChoriHyo/AllBumon set to 0 and once with it set to 1. sync
    // writes each value to storage before MakeChoriHyo rebuilds the sheet's tables.
    for (int allBumon : {0, 1}) {
        settings.setValue(QStringLiteral("ChoriHyo/AllBumon"), allBumon);
        settings.sync();
        qint16 mode = 1;
        if (!MakeChoriHyo(mode))
            return 1;
        measure(allBumon ? "Rep_ChoriHyo1 all departments" : "Rep_ChoriHyo1 per department",
                report::loaded<Rep_ChoriHyo1>(), t.folder() + QStringLiteral("chori1.pdf"));
    }
    // Resets the setting to 0 before the by-day sheet is measured. Unlike the loop above, no sync
    // follows this write.
    settings.setValue(QStringLiteral("ChoriHyo/AllBumon"), 0);
    auto *rep2 = report::loaded<Rep_ChoriHyo2>();
    // Only Rep_ChoriHyo2 gets a title set before it is run.
    rep2->setTitle(QStringLiteral("予定・調理表２"));
    measure("Rep_ChoriHyo2", rep2, t.folder() + QStringLiteral("chori2.pdf"));
    return 0;
}
