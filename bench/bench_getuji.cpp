// The monthly work on a facility's year: 月次印刷's open and the month's
// nutrition sheet (栄養管理状況), on the 400-bed year (bench::yearOf400Beds():
// 10 departments x 5 diet kinds x 3 meals x 4 dishes x 6 lines a day, 365
// days from April 2026) and on 4x its departments. Every meal from May 2026
// on is closed and April planned (the plan period April 上旬), as a kitchen
// stands a year on: eleven closed months, the newest (March 2027) first on
// the screen.
//
// For each scale, the median of the rounds of:
//   closed months  the months 月次印刷 lists (getuji::closedMonths); baseline:
//                  the statement over every closed meal's month
//                  (SELECT DISTINCT strftime(...)), its rows checked against
//                  the list;
//   open           月次印刷 opened (its months, the newest month's costs of
//                  every department's diet kinds, the departments), painted
//                  and closed again;
//   build          the newest month's sheet of department 1
//                  (getuji::buildEiyoKanriJyokyo); baseline: the
//                  department's closed lines of the month read bare by a
//                  statement of its own, every column the builder reads;
//   page list      the monthly status report's pages (Rep_EiyoKanriJyokyo);
// then the growth 1x -> 4x. What the screen and the sheet show are the same
// at both scales but for the cost grid, which lists every department's diet
// kinds.
//
// The instructions of one call, for a profiler (a warm-up call, then one
// call inside measured()):
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measured*' \
//       build/bench/bench_getuji --profile months|open|build|pages <scale>
//
// The sheet's content, to compare two versions of the builder:
//   build/bench/bench_getuji --digest <scale> [status.pdf facility.pdf]
// prints a digest of the work tables of every closed month (departments 1
// and the last) and of both reports' pages of the newest month, and writes
// those reports' PDFs when named.
//
// Every page item of those reports, every field, to compare two versions of
// the report engine (diff the files):
//   build/bench/bench_getuji --pages <scale> <file>
// writes, for every closed month of departments 1 and the last, the pages of
// both reports (the facility's with and without its departments) as a run
// lays them out, and fails when the preview's spool (report::PageStore) gives
// back pages that differ from them.
//
// The generated databases are kept in a cache folder outside the source tree
// (ZENBAKO_BENCH_CACHE, else <temp>/zenbako-bench), "getuji-<scale>x.mdb", made
// again when missing: delete them after the generator changes.
//
// Run: build/bench/bench_getuji [scales] [rounds]   (default: 1,4 and 5 rounds)

#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"

#include "app/StartRefusalText.h"
#include "db/Database.h"
#include "db/DatabaseJournal.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseValues.h"
#include "db/Schema.h"
#include "report/ReportOutput.h"
#include "report/ReportPages.h"
#include "report/ReportRun.h"
#include "reports/FormGetujiPrint.h"
#include "reports/GetujiBuilder.h"
#include "reports/GetujiCosts.h"
#include "reports/Rep_EiyoKanriJyokyo.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"
#include "ui/Screens.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

constexpr int kYear = 2027, kMonth = 3;   // the newest closed month
constexpr int kBumon = 1;
const QString kClosed = QStringLiteral("固定");

// --- the database of a scale -------------------------------------------------

QString databaseOf(int scale)
{
    return bench::cacheFolder() + QStringLiteral("/getuji-%1x.mdb").arg(scale);
}

// The year generated, every meal from May 2026 on closed, under a name of
// its own until complete.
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
    const bool ok = db::exec(QStringLiteral("UPDATE 給食 SET 区 = ? WHERE 月日 >= '2026-05-01'"), {kClosed}, &err);
    db::close();
    if (!ok) {
        bench::fail(QStringLiteral("database: ") + err.text());
        return false;
    }
    std::printf("generated %dx: %d meals, %d lines in %.0f s (kept as %s)\n", scale, counts.mealRows,
                counts.lineRows, t.elapsed() / 1000.0, qPrintable(path));
    std::fflush(stdout);
    return QFile::rename(partial, path);
}

// Opened as the program's start-up leaves it: the schema's indexes and the
// journal of its folder.
bool openDatabase(int scale)
{
    const QString path = databaseOf(scale);
    if (!QFile::exists(path) && !makeDatabase(scale, path))
        return false;
    DbError err;
    if (!db::open(path, &err) || !schema::ensureIndexes(g_DB(), &err)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    if (db::StartRefusal why; !db::settleJournal(&why)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(startup::startRefusalText(why)));
        return false;
    }
    // Every diet kind of the month has its cost row, as printing leaves it.
    const auto rows = getuji::monthCostRows(kYear, kMonth, &err);
    if (!rows || !getuji::addMissingCosts(*rows, getuji::monthKey(kYear, kMonth), &err)) {
        std::fprintf(stderr, "costs: %s\n", qPrintable(err.text()));
        return false;
    }
    return true;
}

// --- the work measured -------------------------------------------------------

// The months as the screen listed them before: every closed meal's month.
bool monthsBefore(QList<getuji::ClosedMonth> *months)
{
    auto q = db::select(QStringLiteral("SELECT DISTINCT CAST(strftime('%Y', 月日) AS INTEGER) AS 年,"
                                       " CAST(strftime('%m', 月日) AS INTEGER) AS 月 FROM 給食"
                                       " WHERE 区 = ? AND 月日 IS NOT NULL ORDER BY 年 DESC, 月 DESC"),
                        {kClosed});
    if (!q)
        return false;
    months->clear();
    while (q->next())
        *months << getuji::ClosedMonth{q->value(0).toInt(), q->value(1).toInt()};
    return true;
}

bool closedMonths()
{
    return getuji::closedMonths().has_value();
}

bool openGetujiPrint()
{
    FormGetujiPrint::Show();
    QWidget *screen = FormGetujiPrint::loadedScreen();
    if (!screen)
        return false;
    screen->grab();   // painted, as it shows
    delete screen;
    return true;
}

bool build()
{
    return getuji::buildEiyoKanriJyokyo(kYear, kMonth, 0, kBumon).result == getuji::BuildResult::Built;
}

// The department's closed lines of the month, every column the builder reads.
bool linesBare(int *count)
{
    QString nutrients;
    for (const getuji::NutrientColumn &c : getuji::nutrientColumns())
        nutrients += QStringLiteral(", f.") + db::quoteIdentifier(c.column);
    db::Prepared q(QStringLiteral("SELECT m.種ID, f.群コード, m.総数, d.食数, f.単総区分, l.数量, f.使用係数, f.廃棄率,"
                                  " d.献立印刷") + nutrients + QStringLiteral(
                       " FROM 給食 m JOIN 給食内訳 d ON d.給食ID = m.ID JOIN 献立内訳 l ON l.献立ID = d.献立ID"
                       " JOIN 食品 f ON f.食品ID = l.食品ID"
                       " WHERE m.区 = ? AND m.月日 >= ? AND m.月日 < ? AND m.部門ID = ?"));
    const QDate first(kYear, kMonth, 1);
    DbError err;
    if (!q.open({kClosed, toDbDate(first), toDbDate(first.addMonths(1)), kBumon}, &err))
        return false;
    int n = 0;
    while (q.next(&err))
        ++n;
    *count = n;
    return !err.isError();
}

bool pages(int *count = nullptr)
{
    Rep_EiyoKanriJyokyo rep;
    rep.setArguments(kYear, kMonth, 0);
    const auto doc = report::run(rep);
    if (count)
        *count = doc ? int(doc->pages.size()) : 0;
    return doc.has_value();
}

// Kept out of line, so that a profiler can collect inside it alone.
[[gnu::noinline]] bool measured(const std::function<bool()> &work)
{
    return work();
}

// The median of the rounds in milliseconds; -1 when a round failed.
double timed(int rounds, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times << t.nsecsElapsed() / 1e6;
    }
    return bench::median(times);
}

// --- the sheet's content -----------------------------------------------------

void addRows(QCryptographicHash *hash, const QString &sql)
{
    auto q = db::select(sql);
    while (q && q->next())
        for (int c = 0; c < q->record().count(); ++c) {
            const QVariant v = q->value(c);
            hash->addData(QStringLiteral("%1:%2|").arg(v.typeName(), v.isNull() ? QStringLiteral("Null") : v.toString()).toUtf8());
        }
}

QByteArray tablesDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    addRows(&hash, QStringLiteral("SELECT * FROM 栄養管理状況ヘッダ ORDER BY rowid"));
    addRows(&hash, QStringLiteral("SELECT * FROM 栄養管理状況 ORDER BY rowid"));
    return hash.result().toHex().left(16);
}

QByteArray pagesDigest(report::Layout &layout, int *count)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const auto doc = report::run(layout);
    *count = doc ? int(doc->pages.size()) : 0;
    if (doc)
        for (const report::Page &page : doc->pages)
            for (const report::PageItem &item : page.items)
                hash.addData(QStringLiteral("%1 %2 %3,%4,%5,%6 %7|")
                                 .arg(int(item.kind))
                                 .arg(item.name)
                                 .arg(item.rect.x())
                                 .arg(item.rect.y())
                                 .arg(item.rect.width())
                                 .arg(item.rect.height())
                                 .arg(item.text)
                                 .toUtf8());
    return hash.result().toHex().left(16);
}

int digest(int scale, const QStringList &pdfs)
{
    if (!openDatabase(scale))
        return 1;
    const int lastBumon = db::scalar(QStringLiteral("SELECT MAX(部門ID) FROM 部門マスター")).toInt();
    const auto months = getuji::closedMonths();
    if (!months)
        return bench::fail(QStringLiteral("no months"));
    for (const getuji::ClosedMonth &m : *months)
        for (int bumon : {kBumon, lastBumon}) {
            const auto outcome = getuji::buildEiyoKanriJyokyo(m.year, m.month, 0, bumon);
            std::printf("%d/%02d department %d: %s %s\n", m.year, m.month, bumon,
                        outcome.result == getuji::BuildResult::Built ? "built" : "NOT BUILT", tablesDigest().constData());
        }
    if (!build())
        return bench::fail(QStringLiteral("build failed"));
    int count = 0;
    Rep_EiyoKanriJyokyo status;
    status.setArguments(kYear, kMonth, 0);
    const QByteArray statusDigest = pagesDigest(status, &count);
    std::printf("status report: %d pages %s\n", count, statusDigest.constData());
    if (pdfs.size() == 2 && !report::renderToPdf(status, pdfs.at(0)))
        return bench::fail(QStringLiteral("no PDF"));
    Rep_SyudanKyusyokuHoukokuSyo_H15_10 facility;
    facility.setArguments(getuji::eraMonthText(kYear, kMonth), kYear, kMonth, 1);
    const QByteArray facilityDigest = pagesDigest(facility, &count);
    std::printf("facility report: %d pages %s\n", count, facilityDigest.constData());
    if (pdfs.size() == 2 && !report::renderToPdf(facility, pdfs.at(1)))
        return bench::fail(QStringLiteral("no PDF"));
    return 0;
}

// A page, an item a line: every field of the item.
QString pageText(const report::Page &page)
{
    auto escaped = [](QString t) {
        return t.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
            .replace(QLatin1Char('\t'), QLatin1String("\\t"))
            .replace(QLatin1Char('\n'), QLatin1String("\\n"))
            .replace(QLatin1Char('\r'), QLatin1String("\\r"));
    };
    auto number = [](double v) { return QString::number(v, 'g', 17); };
    QString out = QStringLiteral("page %1, %2 items\n").arg(page.number).arg(page.items.size());
    for (const report::PageItem &i : page.items) {
        const QStringList fields{
            QString::number(int(i.kind)), escaped(i.name), escaped(i.band),
            QStringLiteral("%1,%2,%3,%4").arg(i.rect.x()).arg(i.rect.y()).arg(i.rect.width()).arg(i.rect.height()),
            number(i.line.x1()) + QLatin1Char(',') + number(i.line.y1()) + QLatin1Char(',') + number(i.line.x2())
                + QLatin1Char(',') + number(i.line.y2()),
            escaped(i.text), i.fontFamily, number(i.pointSize), QString::number(i.bold),
            QString::number(int(i.alignment)), QString::number(i.multiLine), i.textColor.name(QColor::HexArgb),
            QStringLiteral("%1,%2,%3,%4").arg(i.borderLeft).arg(i.borderTop).arg(i.borderRight).arg(i.borderBottom),
            QString::number(i.lineWidth), i.lineColor.name(QColor::HexArgb),
            i.fill.isValid() ? i.fill.name(QColor::HexArgb) : QStringLiteral("none"),
            i.image.isNull() ? QStringLiteral("-")
                             : QStringLiteral("%1x%2 %3")
                                   .arg(i.image.width())
                                   .arg(i.image.height())
                                   .arg(QString::fromLatin1(
                                       QCryptographicHash::hash(QByteArrayView(i.image.constBits(), i.image.sizeInBytes()),
                                                                QCryptographicHash::Sha1)
                                           .toHex()))};
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out;
}

// The layout's pages as a run lays them out, checked against those the
// preview's spool gives back; "" and a failure when they differ.
QString layoutText(report::Layout &layout, bool *ok)
{
    const report::RunResult result = layout.execute();
    if (!result.hasPages() || !layout.document())
        return QStringLiteral("no pages: %1 %2\n").arg(int(result.status)).arg(result.message);
    QString ran;
    for (const report::Page &page : layout.document()->pages)
        ran += pageText(page);
    report::PageStore store;
    if (!layout.execute(store).hasPages()) {
        bench::fail(QStringLiteral("the run into the spool failed"));
        *ok = false;
        return {};
    }
    QString spooled;
    for (int i = 0; i < store.pageCount(); ++i)
        spooled += pageText(store.page(i));
    if (spooled != ran) {
        bench::fail(QStringLiteral("the spool gives back other pages than the run laid out"));
        *ok = false;
        return {};
    }
    return ran;
}

int pagesDump(int scale, const QString &path)
{
    if (!openDatabase(scale))
        return 1;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return bench::fail(QStringLiteral("cannot write %1").arg(path));
    QTextStream out(&file);
    const int lastBumon = db::scalar(QStringLiteral("SELECT MAX(部門ID) FROM 部門マスター")).toInt();
    const auto months = getuji::closedMonths();
    if (!months)
        return bench::fail(QStringLiteral("no months"));
    bool ok = true;
    int pages = 0;
    for (const getuji::ClosedMonth &m : *months)
        for (int bumon : {kBumon, lastBumon}) {
            const auto outcome = getuji::buildEiyoKanriJyokyo(m.year, m.month, 0, bumon);
            if (outcome.result != getuji::BuildResult::Built) {
                out << QStringLiteral("%1/%2 department %3: not built\n").arg(m.year).arg(m.month).arg(bumon);
                continue;
            }
            Rep_EiyoKanriJyokyo status;
            status.setArguments(qint16(m.year), qint16(m.month), 0);
            out << QStringLiteral("== %1/%2 department %3: status report\n").arg(m.year).arg(m.month).arg(bumon)
                << layoutText(status, &ok);
            pages += status.document() ? int(status.document()->pages.size()) : 0;
            for (qint16 printBumon : {0, 1}) {
                Rep_SyudanKyusyokuHoukokuSyo_H15_10 facility;
                facility.setArguments(getuji::eraMonthText(m.year, m.month), qint16(m.year), qint16(m.month),
                                      printBumon);
                out << QStringLiteral("== %1/%2 department %3: facility report, departments %4\n")
                           .arg(m.year)
                           .arg(m.month)
                           .arg(bumon)
                           .arg(printBumon)
                    << layoutText(facility, &ok);
                pages += facility.document() ? int(facility.document()->pages.size()) : 0;
            }
            if (!ok)
                return 1;
        }
    std::printf("%d pages written to %s\n", pages, qPrintable(path));
    return 0;
}

int profile(const QString &what, int scale)
{
    std::function<bool()> work;
    if (what == QStringLiteral("months"))
        work = closedMonths;
    else if (what == QStringLiteral("open"))
        work = openGetujiPrint;
    else if (what == QStringLiteral("build"))
        work = build;
    else if (what == QStringLiteral("pages"))
        work = [] { return pages(); };
    if (!work)
        return bench::fail(QStringLiteral("--profile months|open|build|pages <scale>"));
    if (!openDatabase(scale) || !work() || !measured(work))
        return bench::fail(QStringLiteral("failed"));
    return 0;
}

struct Figures {
    double months = -1, monthsBefore = -1, open = -1, build = -1, lines = -1, pages = -1;
    int lineCount = 0;
};

bool measureScale(int scale, int rounds, Figures *f)
{
    if (!openDatabase(scale))
        return false;
    const int meals = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食")).toInt();
    std::printf("\n== %dx: %d meals, the sheet of %d/%d, department %d\n", scale, meals, kYear, kMonth, kBumon);

    QList<getuji::ClosedMonth> before;
    const auto months = getuji::closedMonths();
    if (!months || !monthsBefore(&before))
        return false;
    bool same = months->size() == before.size();
    for (int i = 0; same && i < before.size(); ++i)
        same = months->at(i).year == before.at(i).year && months->at(i).month == before.at(i).month;
    if (!same) {
        bench::fail(QStringLiteral("the closed months differ from the statement before"));
        return false;
    }

    f->months = timed(rounds, closedMonths);
    f->monthsBefore = timed(rounds, [&] { return monthsBefore(&before); });
    f->open = timed(rounds, openGetujiPrint);
    f->build = timed(rounds, build);
    f->lines = timed(rounds, [&] { return linesBare(&f->lineCount); });
    int pageCount = 0;
    f->pages = timed(rounds, [&] { return pages(&pageCount); });
    std::printf("  closed months (%lld)        %8.2f ms   before %8.2f ms   ratio %6.3f\n", qlonglong(months->size()),
                f->months, f->monthsBefore, f->months / f->monthsBefore);
    std::printf("  open 月次印刷                %8.2f ms\n", f->open);
    std::printf("  build (%d lines)          %8.2f ms   lines bare %6.2f ms   ratio %6.2f   %.2f us a line\n",
                f->lineCount, f->build, f->lines, f->build / f->lines, 1000 * f->build / qMax(1, f->lineCount));
    std::printf("  page list (%d pages)         %8.2f ms\n", pageCount, f->pages);
    std::fflush(stdout);
    db::close();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.path().toUtf8());
    bench::prepareApplication();
    QApplication app(argc, argv);
    installStrictMessageHook();
    // The screen brings the main menu back as it closes.
    registerScreen(screens::FormMenu, [](const QVariantList &) {});

    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (first == QStringLiteral("--profile") && argc > 3)
        return profile(QString::fromLocal8Bit(argv[2]), atoi(argv[3]));
    if (first == QStringLiteral("--pages") && argc > 3)
        return pagesDump(atoi(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (first == QStringLiteral("--digest") && argc > 2)
        return digest(atoi(argv[2]), argc > 4 ? QStringList{QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])}
                                              : QStringList{});

    const QList<int> scales = bench::scalesFromArguments(argc, argv);
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QMap<int, Figures> byScale;
    for (int scale : scales)
        if (scale <= 0 || !measureScale(scale, rounds, &byScale[scale]))
            return 1;
    if (byScale.contains(1) && byScale.contains(4)) {
        const Figures &a = byScale[1], &b = byScale[4];
        std::printf("\n== growth 1x -> 4x\n");
        std::printf("  closed months  %5.2f (before %5.2f)\n", b.months / a.months, b.monthsBefore / a.monthsBefore);
        std::printf("  open           %5.2f\n", b.open / a.open);
        std::printf("  build          %5.2f (lines bare %5.2f)\n", b.build / a.build, b.lines / a.lines);
        std::printf("  page list      %5.2f\n", b.pages / a.pages);
    }
    return 0;
}
