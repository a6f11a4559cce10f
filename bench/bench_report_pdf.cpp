// Report engine benchmark: 100 A4 pages of 40 rows × 8 columns of Japanese
// text, built into a page list and written to a PDF file by the engine
// (report::writePdf) and, in the same run, by a bare QPainter on a
// QPdfWriter. Prints the times, the ratio engine ÷ bare painter (the median
// of several rounds, each round writing both, so that a drift of the
// machine's speed cancels out) and the sizes of the files.
//
// The bare painter draws the same pages: every text in the same font with
// drawText in the same rectangle and alignment, every line of a box, to a
// file. Half of this benchmark's texts are wider than their column; the
// engine cuts them at the box's side, and the bare painter lets drawText cut
// them at its rectangle (drawText's own clip, without Qt::TextDontClip), so
// both put the same texts on the page and cut the same ones. For reference
// the ratio to a bare painter that cuts nothing (Qt::TextDontClip) is
// printed too: the difference is the cost of the cut in a PDF (a clip path
// and the graphics state written again for each cut text).
//
//   build/bench/bench_report_pdf [output.pdf]
//   build/bench/bench_report_pdf --engine|--bare [output.pdf]
//       one warm-up write and one measured write of that kind only, for a
//       profiler: valgrind --tool=callgrind --collect-atstart=no
//       --toggle-collect='*measuredWrite*' build/bench/bench_report_pdf --engine

#include "bench/ChildRun.h"
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/ReportRun.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kPages = 100;
constexpr int kRowsPerPage = 40;
constexpr int kColumns = 8;

class BenchLayout : public report::Layout {
protected:
    void initialize() override
    {
        setCaption(QStringLiteral("ベンチマーク"));
        pageSetup() = report::PageSetup::a4Portrait();
        report::Band &ph = pageHeader(600);
        ph.addLabel(QStringLiteral("FTitle"), {0, 0, 8000, 400}, QStringLiteral("献立材料一覧（ベンチマーク）"))
            .size(14.5).bold();
        addPrintDateAndPage(ph, 8787);
        // 40 rows of 370 twips fit the page below the header.
        report::Group &g = addGroup(QStringLiteral("PageGroup"));
        g.keyFunction([this] { return QVariantList{currentRow() / kRowsPerPage}; });
        g.footer().setNewPageAfter();
        detail().setHeight(370);
        for (int c = 0; c < kColumns; ++c) {
            auto &box = detail().addTextBox(QStringLiteral("F%1").arg(c), {c * 1330, 0, 1330, 370})
                            .bind(QStringLiteral("c%1").arg(c))
                            .border(Qt::LeftEdge | Qt::BottomEdge | (c == kColumns - 1 ? Qt::RightEdge : Qt::Edges()));
            if (c % 2)
                box.mincho();
        }
    }
    bool loadData(report::Recordset &data, DbError *) override
    {
        static const QStringList words{QStringLiteral("鶏肉の照り焼き"), QStringLiteral("ほうれん草"),
                                       QStringLiteral("味噌汁（豆腐）"), QStringLiteral("白飯"),
                                       QStringLiteral("ｶﾞｰﾘｯｸﾄｰｽﾄ"), QStringLiteral("牛乳２００ml"),
                                       QStringLiteral("筑前煮"), QStringLiteral("りんごゼリー")};
        QStringList columns;
        for (int c = 0; c < kColumns; ++c)
            columns << QStringLiteral("c%1").arg(c);
        QList<QVariantList> rows;
        for (int r = 0; r < kPages * kRowsPerPage; ++r) {
            QVariantList row;
            for (int c = 0; c < kColumns; ++c)
                row << QStringLiteral("%1%2").arg(words.at((r + c) % words.size())).arg(r % 97);
            rows << row;
        }
        data = report::Recordset(columns, rows);
        return true;
    }
};

// The pages drawn with a bare QPainter on a QPdfWriter that writes straight
// to its file: each text in its font, in its rectangle (the box less the
// engine's 30 twips each side) with its alignment, and the lines of its box;
// no save file, no checks. With cut, drawText cuts a text at its rectangle
// where it does not fit; without, nothing is cut.
static double writeBare(const report::Document &doc, const QString &path, bool cut)
{
    QElapsedTimer timer;
    timer.start();
    QPdfWriter writer(path);
    writer.setResolution(report::kTwipsPerInch);
    writer.setPageLayout(doc.setup.pageLayout());
    writer.setTitle(doc.title);
    QPainter p(&writer);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int clip = cut ? 0 : int(Qt::TextDontClip);
    for (int i = 0; i < doc.pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        for (const report::PageItem &item : doc.pages.at(i).items) {
            if (item.kind == report::PageItem::Kind::Text) {
                if (!item.text.isEmpty()) {
                    QFont font(item.fontFamily.isEmpty() ? report::kGothic : item.fontFamily);
                    font.setPixelSize(qMax(1, qRound(item.pointSize * 20)));
                    font.setBold(item.bold);
                    font.setKerning(false);
                    font.setHintingPreference(QFont::PreferNoHinting);
                    p.setFont(font);
                    p.setPen(item.textColor);
                    p.drawText(QRectF(item.rect).adjusted(30, 0, -30, 0),
                               int(item.alignment) | Qt::TextSingleLine | clip, item.text);
                }
                const QRectF r = item.rect;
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
            } else if (item.kind == report::PageItem::Kind::Line && item.lineWidth > 0) {
                p.setPen(QPen(item.lineColor, item.lineWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(item.line);
            }
        }
    }
    p.end();
    return timer.nsecsElapsed() / 1e6;
}

static double writeEngine(const report::Document &doc, const QString &path, QString *error)
{
    QElapsedTimer timer;
    timer.start();
    if (!report::writePdf(doc, path, error))
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

// Kept out of line, so that a profiler can collect inside it alone
// (valgrind --tool=callgrind --toggle-collect='*measuredWrite*').
template<typename Write>
[[gnu::noinline]] double measuredWrite(Write write)
{
    return write();
}

// The times of one kind of write over the rounds, and the engine's time
// divided by this kind's, round by round.
struct Series {
    QList<double> ms, ratio;
    void add(double t, double engine)
    {
        ms << t;
        ratio << engine / qMax(1e-3, t);
    }
    QString ratios() const
    {
        return QStringLiteral("%1 (median of %2 rounds; %3 to %4)")
            .arg(bench::median(ratio), 0, 'f', 2)
            .arg(ratio.size())
            .arg(*std::min_element(ratio.begin(), ratio.end()), 0, 'f', 2)
            .arg(*std::max_element(ratio.begin(), ratio.end()), 0, 'f', 2);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QStringList args = app.arguments().mid(1);
    // --engine / --bare: writes of that kind only (for a profiler).
    const bool engineOnly = args.removeAll(QStringLiteral("--engine")) > 0;
    const bool bareOnly = args.removeAll(QStringLiteral("--bare")) > 0;
    const QString path = !args.isEmpty() ? args.first() : dir.filePath(QStringLiteral("bench.pdf"));
    const QString barePath = dir.filePath(QStringLiteral("bare.pdf"));

    BenchLayout layout;
    QElapsedTimer timer;
    timer.start();
    const auto doc = report::run(layout);
    const qint64 buildMs = timer.elapsed();
    if (!doc || doc->pages.size() != kPages) {
        std::fprintf(stderr, "unexpected page count %d\n", doc ? int(doc->pages.size()) : -1);
        return 1;
    }
    QString error;
    if (engineOnly || bareOnly) {
        // A warm-up write first (fonts found and loaded), then the one that
        // counts: a profiler can be told to collect inside measuredWrite only.
        auto write = [&] { return engineOnly ? writeEngine(*doc, path, &error) : writeBare(*doc, path, true); };
        write();
        const double ms = measuredWrite(write);
        if (ms < 0) {
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("%s: %.0f ms\n", engineOnly ? "engine" : "bare painter", ms);
        return 0;
    }

    int texts = 0, cut = 0;
    for (const report::Page &page : doc->pages) {
        for (const report::PageItem &item : page.items) {
            if (item.kind == report::PageItem::Kind::Text && !item.text.isEmpty()) {
                ++texts;
                cut += report::textFitsBox(item) ? 0 : 1;
            }
        }
    }

    // A warm-up write of each kind, then rounds of all three, each round in
    // another order.
    constexpr int kRounds = 11;
    const QString uncutPath = dir.filePath(QStringLiteral("bare-uncut.pdf"));
    if (writeEngine(*doc, path, &error) < 0) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    writeBare(*doc, barePath, true);
    writeBare(*doc, uncutPath, false);
    QList<double> engineMs;
    Series bare, uncut;
    for (int round = 0; round < kRounds; ++round) {
        double e = -1, b = -1, u = -1;
        for (int k = 0; k < 3; ++k) {
            switch ((round + k) % 3) {
            case 0: e = writeEngine(*doc, path, &error); break;
            case 1: b = writeBare(*doc, barePath, true); break;
            case 2: u = writeBare(*doc, uncutPath, false); break;
            }
        }
        if (e < 0) {
            std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
            return 1;
        }
        engineMs << e;
        bare.add(b, e);
        uncut.add(u, e);
    }
    std::printf("pages: %d (%d rows x %d columns each; %d of %d texts wider than their box, cut)\n",
                int(doc->pages.size()), kRowsPerPage, kColumns, cut, texts);
    std::printf("page list: %lld ms\n", buildMs);
    std::printf("PDF write (median of %d rounds): engine %.0f ms, bare painter %.0f ms, bare painter cutting "
                "nothing %.0f ms\n",
                kRounds, bench::median(engineMs), bench::median(bare.ms), bench::median(uncut.ms));
    std::printf("ratio engine / bare painter: %s\n", qPrintable(bare.ratios()));
    std::printf("ratio engine / bare painter cutting nothing: %s\n", qPrintable(uncut.ratios()));
    std::printf("PDF size: engine %lld bytes, bare painter %lld bytes, cutting nothing %lld bytes\n",
                QFileInfo(path).size(), QFileInfo(barePath).size(), QFileInfo(uncutPath).size());
    return 0;
}
