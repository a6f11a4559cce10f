// A facility's month on paper: the menu detail (献立明細表, every line of
// the planned month with its nutrients, A4 landscape) and the cooking sheet
// of every department (調理表２, a sheet per department, diet kind and day;
// the builder with "AllBumon" on, as the main menu's set-up leaves it) of the
// planned month of
// the 400-bed facility's year (bench::yearOf400Beds(), every meal before
// March 2027 closed, March planned: 4,500 meals and 108,000 lines at 1x) and
// of 4x its departments.
//
// For each sheet and scale, in child runs of their own (bench/ChildRun.h),
// so that each peak memory belongs to its operation:
//   build     the sheet's builder (the work table refilled);
//   layout    build, then the layout with its pages thrown away: the page
//             list alone;
//   to PDF    build, then layout and PDF file page by page
//             (report::renderToPdf): total time and peak memory;
//   bare      build and layout as above, each page, as the run hands it
//             over, drawn by a bare QPainter on a QPdfWriter (each text with
//             drawText in its box, each line and box): the time of the
//             drawing alone, the painter every engine's PDF is measured
//             against;
//   preview   build, then the preview: the time until its first page is on
//             the screen, until its last page is laid out, and page moves
//             once it is (the slowest and the median); the size of its page
//             spool at the end; and, from its first page on, a dish renamed
//             every 20 ms as its editor saves it: the longest of those
//             writes (the first, and the same write alone after the run).
// Each round runs "to PDF" and "bare" one after the other; the ratio
// (build + layout + PDF) / bare drawing is taken round by round and its
// median printed with its range.
//
// The generated databases are kept in a cache folder outside the source tree
// (ZENBAKO_BENCH_CACHE, else <temp>/zenbako-bench), one file per scale, made
// again when missing: delete them after the generator changes.
//
// Run: build/bench/bench_monthsheets [scales] [rounds] [menudetail|cooking]
//      (default: 1,4, 3 rounds, both sheets)

#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"

#include "db/PrintTable.h"
#include "app/StartRefusalText.h"
#include "db/Database.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_KondateMeisai.h"
#include "printing/SheetProcedures.h"
#include "report/PrinterControl.h"
#include "report/ReportControl.h"
#include "report/ReportOutput.h"
#include "report/ReportPages.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const QString kMenuDetail = QStringLiteral("menudetail");
const QString kCooking = QStringLiteral("cooking");

double msSince(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

QString number(double v)
{
    return QString::number(v, 'f', 1);
}

// --- the database of a scale -------------------------------------------------

QString databaseOf(int scale)
{
    return bench::cacheFolder() + QStringLiteral("/month-%1x.mdb").arg(scale);
}

// The year generated and closed up to March 2027, March planned and the print
// copy of the planned meals filled, under a name of its own until complete.
bool makeDatabase(int scale, const QString &path)
{
    QDir().mkpath(bench::cacheFolder());
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    bench::FacilityCounts counts;
    QElapsedTimer t;
    t.start();
    if (!bench::createGenerated(partial, sizes, &counts))
        return false;
    DbError err;
    const bool ok = db::exec(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2027-03-01'"), {}, &err)
                    && db::exec(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2027, 現在予定処理月 = 3, "
                                               "現在予定処理旬 = '上旬'"), {}, &err)
                    && printtable::refill(QStringLiteral("予定"), &err);
    db::close();
    if (!ok) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    std::printf("generated %dx: %d meals, %d lines in %.0f s (kept as %s)\n", scale, counts.mealRows,
                counts.lineRows, t.elapsed() / 1000.0, qPrintable(path));
    std::fflush(stdout);
    return QFile::rename(partial, path);
}

// --- child runs ------------------------------------------------------------------

// Opened as the program's start-up leaves it: with the schema's indexes (a
// database kept from before an index was added gets it here) and the journal
// of its folder (the write-ahead log on a local disk).
bool openDatabase(const QString &path)
{
    DbError err;
    if (!db::open(path, &err) || !schema::ensureIndexes(g_DB(), &err)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    if (db::StartRefusal why; !db::settleJournal(&why)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(startup::startRefusalText(why)));
        return false;
    }
    return true;
}

// The sheet's builder; its notices (lines it could not compute) are counted.
bool buildSheet(const QString &sheet, double *ms)
{
    QSettings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"))
        .setValue(QStringLiteral("ChoriHyo/AllBumon"), 1);
    QElapsedTimer t;
    t.start();
    const printing::BuildOutcome outcome = sheet == kMenuDetail ? buildKondateMeisai(1) : buildChoriHyo(1);
    *ms = msSince(t);
    if (!outcome.built) {
        std::fprintf(stderr, "the builder found nothing or failed\n");
        return false;
    }
    return true;
}

// The sheet's layout, set up as the main menu shows it.
report::Layout *layoutOf(const QString &sheet)
{
    if (sheet == kCooking) {
        auto *layout = report::loaded<Rep_ChoriHyo2>();
        layout->setTitle(QStringLiteral("予定・調理表２"));
        return layout;
    }
    auto *layout = report::loaded<Rep_KondateMeisai>();
    report::ReportRequest request;
    request.reportFileName = Rep_KondateMeisai::fileName();
    request.formulas << QStringLiteral("Title='予定・献立明細表'");
    layout->setRequest(request);
    // The main menu switches the program's printer to A4 landscape around it.
    SetPrinterPaper(QStringLiteral("A4横"));
    return layout;
}

// The pages drawn by a bare QPainter: each text in its font with drawText in
// its box less the engine's 30 twips each side, each side of its border, each
// line, box and picture.
void paintBare(QPainter &p, const report::Page &page);

// The bare painter on a QPdfWriter as a sink of the run: only its drawing is
// timed.
class BareOutput : public report::PageSink {
public:
    explicit BareOutput(const QString &path) : m_path(path) {}
    bool begin(const QString &title, const report::PageSetup &setup) override
    {
        m_writer = std::make_unique<QPdfWriter>(m_path);
        m_writer->setResolution(report::kTwipsPerInch);
        m_writer->setPageLayout(setup.pageLayout());
        m_writer->setTitle(title);
        m_painter.begin(m_writer.get());
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        return true;
    }
    bool addPage(report::Page &page) override
    {
        QElapsedTimer t;
        t.start();
        if (m_pages++ > 0)
            m_writer->newPage();
        paintBare(m_painter, page);
        m_ns += t.nsecsElapsed();
        return true;
    }
    bool end() override
    {
        QElapsedTimer t;
        t.start();
        m_painter.end();
        m_writer.reset();
        m_ns += t.nsecsElapsed();
        return true;
    }
    double ms() const { return m_ns / 1e6; }
    int pages() const { return m_pages; }

private:
    QString m_path;
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    qint64 m_ns = 0;
    int m_pages = 0;
};

// Pages counted and dropped.
class CountOutput : public report::PageSink {
public:
    bool addPage(report::Page &) override
    {
        ++pages;
        return true;
    }
    int pages = 0;
};

void paintBare(QPainter &p, const report::Page &page)
{
    for (const report::PageItem &item : page.items) {
        switch (item.kind) {
        case report::PageItem::Kind::Text: {
            const QRectF r = item.rect;
            if (item.fill.isValid())
                p.fillRect(r, item.fill);
            if (!item.text.isEmpty()) {
                QFont font(item.fontFamily.isEmpty() ? report::kGothic : item.fontFamily);
                font.setPixelSize(qMax(1, qRound(item.pointSize * 20)));
                font.setBold(item.bold);
                font.setKerning(false);
                font.setHintingPreference(QFont::PreferNoHinting);
                p.setFont(font);
                p.setPen(item.textColor);
                const int wrap = item.multiLine ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
                p.drawText(r.adjusted(30, 0, -30, 0), int(item.alignment) | wrap, item.text);
            }
            auto side = [&](int width, QPointF a, QPointF b) {
                if (width <= 0)
                    return;
                p.setPen(QPen(item.lineColor, width, Qt::SolidLine, Qt::SquareCap));
                p.drawLine(a, b);
            };
            side(item.borderLeft, r.topLeft(), QPointF(r.left(), r.bottom() + 1));
            side(item.borderTop, r.topLeft(), QPointF(r.right() + 1, r.top()));
            side(item.borderRight, QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.bottom() + 1));
            side(item.borderBottom, QPointF(r.left(), r.bottom() + 1), QPointF(r.right() + 1, r.bottom() + 1));
            break;
        }
        case report::PageItem::Kind::Line:
            if (item.lineWidth > 0) {
                p.setPen(QPen(item.lineColor, item.lineWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(item.line);
            }
            break;
        case report::PageItem::Kind::Rect:
            if (item.fill.isValid())
                p.fillRect(QRectF(item.rect), item.fill);
            if (item.lineWidth > 0) {
                p.setPen(QPen(item.lineColor, item.lineWidth));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(item.rect));
            }
            break;
        case report::PageItem::Kind::Picture:
            if (!item.image.isNull())
                p.drawImage(QRectF(item.rect), item.image);
            break;
        }
    }
}

int childMain(int argc, char *argv[])
{
    const QString task = QString::fromLocal8Bit(argv[2]);
    const QString sheet = QString::fromLocal8Bit(argv[3]);
    if (!openDatabase(QString::fromLocal8Bit(argv[4])))
        return 1;
    QTemporaryDir out;
    double buildMs = 0;
    if (!buildSheet(sheet, &buildMs))
        return 1;
    if (task == QStringLiteral("build")) {
        bench::reportFromChild({{QStringLiteral("ms"), number(buildMs)}});
        return 0;
    }
    report::Layout *layout = layoutOf(sheet);
    QElapsedTimer t;
    t.start();

    if (task == QStringLiteral("layout")) {
        CountOutput pages;
        const report::RunResult r = layout->execute(pages);
        const double ms = msSince(t);
        if (!r.hasPages())
            return bench::fail(QStringLiteral("no pages"));
        bench::reportFromChild({{QStringLiteral("ms"), number(ms)}, {QStringLiteral("pages"), QString::number(pages.pages)}});
        return 0;
    }
    if (task == QStringLiteral("pdf")) {
        const QString pdf = out.filePath(QStringLiteral("sheet.pdf"));
        QString error;
        if (!report::renderToPdf(*layout, pdf, &error))
            return bench::fail(QStringLiteral("PDF: ") + error);
        const double ms = msSince(t);
        bench::reportFromChild({{QStringLiteral("ms"), number(buildMs + ms)},
                                {QStringLiteral("build_ms"), number(buildMs)},
                                {QStringLiteral("pdf_ms"), number(ms)},
                                {QStringLiteral("pdf_mb"), number(bench::fileMb(pdf))}});
        return 0;
    }
    if (task == QStringLiteral("bare")) {
        BareOutput bare(out.filePath(QStringLiteral("bare.pdf")));
        const report::RunResult r = layout->execute(bare);
        if (!r.hasPages())
            return bench::fail(QStringLiteral("no pages"));
        bench::reportFromChild({{QStringLiteral("ms"), number(bare.ms())},
                                {QStringLiteral("pages"), QString::number(bare.pages())}});
        return 0;
    }
    if (task == QStringLiteral("preview")) {
        if (!report::showPreview(*layout))
            return bench::fail(QStringLiteral("no preview"));
        report::PreviewWindow *preview = report::previewWindow(*layout);
        while (preview->pageCount() < 1)
            QCoreApplication::processEvents();
        preview->grab();
        const double firstMs = msSince(t);
        // While the rest is laid out as the preview does it, between events,
        // a dish is renamed every 20 ms as its editor saves it (a write
        // transaction of the program's connection; the name it had, so the
        // database stays as generated): how long each write holds the
        // window.
        const QVariant dish = db::scalar(QStringLiteral("SELECT min(献立ID) FROM 給食内訳"));
        const QVariant name = db::scalar(QStringLiteral("SELECT 献立名 FROM 給食内訳 WHERE 献立ID = ?"), {dish});
        auto rename = [&] {
            QElapsedTimer w;
            w.start();
            Transaction transaction(g_DB(), Transaction::Lock::Write);
            DbError err;
            if (!db::exec(QStringLiteral("UPDATE 給食内訳 SET 献立名 = ? WHERE 献立ID = ?"), {name, dish}, &err)
                || !transaction.commit(&err))
                std::fprintf(stderr, "rename: %s\n", qPrintable(err.text()));
            return msSince(w);
        };
        QList<double> waits;
        QTimer writes;
        QObject::connect(&writes, &QTimer::timeout, [&] {
            if (layout->isRunning())
                waits << rename();
        });
        writes.start(20);
        while (layout->isRunning())
            QCoreApplication::processEvents();
        writes.stop();
        const double allMs = msSince(t);
        // The same write with no preview running, for comparison.
        QList<double> alone;
        for (int i = 0; i < 5; ++i)
            alone << rename();
        const auto *store = dynamic_cast<const report::PageStore *>(preview->pages());
        const double spoolMb = store ? store->spoolBytes() / (1024.0 * 1024.0) : -1;
        // Page moves once the page count is known: forward, far, back.
        QCoreApplication::processEvents();
        const int n = preview->pageCount();
        QList<double> moves;
        for (int target : {1, 2, n / 2, n - 1, n / 3, 0, n - 2, 3 * n / 4}) {
            QElapsedTimer m;
            m.start();
            preview->setCurrentPage(target);
            preview->grab();
            moves << msSince(m);
        }
        bench::reportFromChild({{QStringLiteral("ms"), number(firstMs)},
                                {QStringLiteral("all_ms"), number(allMs)},
                                {QStringLiteral("move_ms"), number(bench::median(moves))},
                                {QStringLiteral("move_max_ms"), number(*std::max_element(moves.begin(), moves.end()))},
                                {QStringLiteral("pages"), QString::number(n)},
                                {QStringLiteral("spool_mb"), number(spoolMb)},
                                {QStringLiteral("writes"), QString::number(waits.size())},
                                {QStringLiteral("write_first_ms"), number(waits.isEmpty() ? -1 : waits.first())},
                                {QStringLiteral("write_max_ms"),
                                 number(waits.isEmpty() ? -1 : *std::max_element(waits.begin(), waits.end()))},
                                {QStringLiteral("write_alone_ms"), number(*std::max_element(alone.begin(), alone.end()))}});
        return 0;
    }
    return bench::fail(QStringLiteral("unknown task ") + task);
}

// --- the parent ---------------------------------------------------------------------

bool measureSheet(const QString &sheet, const char *title, int scale, int rounds)
{
    const QString db = databaseOf(scale);
    const int timeout = 1800;
    std::printf("\n%s, %dx\n", title, scale);
    std::fflush(stdout);

    const bench::Measured build = bench::measure({QStringLiteral("build"), sheet, db}, rounds, timeout);
    if (!build.ok())
        return bench::fail(QStringLiteral("build: ") + build.problem) == 0;
    std::printf("  build                        %8.0f ms                peak %6.0f MB\n", build.ms, build.mb);
    const bench::Measured layout = bench::measure({QStringLiteral("layout"), sheet, db}, 1, timeout);
    if (!layout.ok())
        return bench::fail(QStringLiteral("layout: ") + layout.problem) == 0;
    std::printf("  layout (page list only)      %8.0f ms  %5.0f pages   peak %6.0f MB\n", layout.ms,
                layout.number(QStringLiteral("pages")), layout.mb);
    const bench::Measured preview = bench::measure({QStringLiteral("preview"), sheet, db}, 1, timeout);
    if (!preview.ok())
        return bench::fail(QStringLiteral("preview: ") + preview.problem) == 0;
    std::printf("  preview: first page          %8.0f ms after the build, every page %.0f ms; page move %.0f ms"
                " (slowest %.0f ms); peak %.0f MB\n",
                preview.ms, preview.number(QStringLiteral("all_ms")), preview.number(QStringLiteral("move_ms")),
                preview.number(QStringLiteral("move_max_ms")), preview.mb);
    std::printf("  preview: a write meanwhile   %8.1f ms at the longest (the first %.1f ms; %.0f writes, one every"
                " 20 ms while it lays out; alone %.1f ms)\n",
                preview.number(QStringLiteral("write_max_ms")), preview.number(QStringLiteral("write_first_ms")),
                preview.number(QStringLiteral("writes")), preview.number(QStringLiteral("write_alone_ms")));
    std::printf("  preview: page spool          %8.1f MB at its last page\n", preview.number(QStringLiteral("spool_mb")));
    std::fflush(stdout);

    QList<double> totals, bares, ratios;
    double peak = 0;
    bench::ChildResult last;
    for (int round = 0; round < rounds; ++round) {
        const bench::ChildResult pdf = bench::runChild({QStringLiteral("pdf"), sheet, db}, timeout);
        const bench::ChildResult bare = bench::runChild({QStringLiteral("bare"), sheet, db}, timeout);
        if (!pdf.finished || !bare.finished)
            return bench::fail(QStringLiteral("PDF: ") + pdf.problem + bare.problem) == 0;
        totals << pdf.number(QStringLiteral("ms"));
        bares << bare.number(QStringLiteral("ms"));
        ratios << totals.last() / qMax(1.0, bares.last());
        peak = std::max(peak, pdf.number(QStringLiteral("hwm_kb")) / 1024.0);
        last = pdf;
    }
    std::printf("  to PDF (build+layout+PDF)    %8.0f ms  (build %.0f, layout and PDF %.0f ms in the last round)"
                "  %.1f MB file (page spool of the preview %.1f MB)\n",
                bench::median(totals), last.number(QStringLiteral("build_ms")), last.number(QStringLiteral("pdf_ms")),
                last.number(QStringLiteral("pdf_mb")), preview.number(QStringLiteral("spool_mb")));
    std::printf("  bare QPainter, same pages    %8.0f ms\n", bench::median(bares));
    std::printf("  ratio to the bare painter    %8.2f  (median of %d rounds; %.2f to %.2f)\n", bench::median(ratios),
                rounds, *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("  peak memory to PDF           %8.0f MB\n", peak);
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    if (bench::isChild(argc, argv)) {
        bench::prepareApplication();
        QApplication app(argc, argv);
        installStrictMessageHook();
        return childMain(argc, argv);
    }
    // Settings of this run stay in a folder of its own; the children share it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    bench::prepareApplication();
    QApplication app(argc, argv);
    installStrictMessageHook();
    const QList<int> scales = bench::scalesFromArguments(argc, argv);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();

    for (int scale : scales) {
        const QString db = databaseOf(scale);
        if (!QFile::exists(db) && !makeDatabase(scale, db))
            return 1;
        if ((only.isEmpty() || only == kMenuDetail)
            && !measureSheet(kMenuDetail, "menu detail (献立明細表), the planned month", scale, rounds))
            return 1;
        if ((only.isEmpty() || only == kCooking)
            && !measureSheet(kCooking, "cooking sheet of every department (調理表２), the planned month", scale, rounds))
            return 1;
    }
    return 0;
}
