// Report engine benchmark: 100 A4 pages of 40 rows × 8 columns of Japanese
// text, built into a page list and written to a PDF file. Prints the times
// and the size of the file.
//
//   build/bench/bench_report_pdf [output.pdf]

#include "platform/Report.h"
#include "platform/ReportOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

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

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : dir.filePath(QStringLiteral("bench.pdf"));

    BenchLayout layout;
    QElapsedTimer timer;
    timer.start();
    const auto doc = layout.run();
    const qint64 buildMs = timer.elapsed();
    if (!doc || doc->pages.size() != kPages) {
        std::fprintf(stderr, "unexpected page count %d\n", doc ? int(doc->pages.size()) : -1);
        return 1;
    }
    QString error;
    timer.restart();
    if (!report::writePdf(*doc, path, &error)) {
        std::fprintf(stderr, "PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    const qint64 pdfMs = timer.elapsed();
    std::printf("pages: %d (%d rows x %d columns each)\n", int(doc->pages.size()), kRowsPerPage, kColumns);
    std::printf("page list: %lld ms\n", buildMs);
    std::printf("PDF write: %lld ms\n", pdfMs);
    std::printf("total: %lld ms\n", buildMs + pdfMs);
    std::printf("PDF size: %lld bytes\n", QFileInfo(path).size());
    return 0;
}
