// Recipe-card list with ingredients over all card pages: 700 cards of 8
// lines on 10 card pages (about 100 sheets). Times the page list and the PDF.
//
//   build/bench/bench_cardlist [output.pdf]

#include "support/TestSupport.h"

#include "db/DatabaseTransaction.h"
#include "printing/CardPrintData.h"
#include "printing/Rep_KondateCardItiranHyo.h"
#include "report/ReportOutput.h"
#include "report/ReportRun.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>

namespace {

// Each card goes to one of these pages in turn; with 700 cards that is 70 cards a page.
constexpr int kPages = 10;
constexpr int kCards = 700;
constexpr int kLines = 8;
constexpr int kFoods = 200;

// Inserts every fixture row inside one transaction. If the commit fails, qFatal ends the run, so a
// half-filled database is never measured.
void fill()
{
    Transaction t;
    for (int p = 1; p <= kPages; ++p)
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (?, ?)"), {p, QStringLiteral("ページ%1").arg(p)});
    // Foods divisible by 3 get 単総区分 0 and all others get 1: for example, food 3 gets 0 and food 4
    // gets 1. The cards therefore mix both kinds of line.
    for (int f = 1; f <= kFoods; ++f)
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 使用単位, 単総区分) VALUES (?, ?, ?, 'g', ?)"),
                   {f, f, QStringLiteral("食品（ベンチ）%1").arg(f), f % 3 ? 1 : 0});
    for (int c = 1; c <= kCards; ++c) {
        // Card c goes to page (c - 1) % 10 + 1, so card 11 lands on page 1 again. The reading
        // repeats every 37 cards, so many cards share one reading.
        runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, Pg, 献立名, 献立よみ, 料理の説明) VALUES (?, ?, ?, ?, ?)"),
                   {c, (c - 1) % kPages + 1, QStringLiteral("献立カード%1").arg(c), QStringLiteral("ｹﾝﾀﾞﾃ%1").arg(c % 37),
                    QStringLiteral("説明文%1").arg(c)});
        for (int l = 1; l <= kLines; ++l)
            runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
                       {c, l, l, (c * 7 + l) % kFoods + 1, l % 4 ? QString::number(l * 5) : QStringLiteral("1/2")});
    }
    if (!t.commit())
        qFatal("fixture: %s", qPrintable(t.error().text()));
}

} // namespace

int main(int argc, char *argv[])
{
    report::keepPdfPageBuffers(); // as the program sets its heap at start
    // A platform already set in the environment is kept; otherwise the run is forced offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installStrictMessageHook();
    TestDatabase tdb;
    if (!tdb.isValid())
        return 1;
    fill();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : tdb.folder() + QStringLiteral("cardlist.pdf");

    QElapsedTimer timer;
    // The timer starts before the report is loaded, so build covers loading, setting the arguments
    // and building the page list.
    timer.start();
    auto *rep = report::loaded<Rep_KondateCardItiranHyo>();
    rep->setArguments(cardprint::kTitleByReading, cardprint::kAllPages, 1);
    const auto doc = report::run(*rep);
    // The build time is read before the null check, so it includes a failed run too.
    const qint64 build = timer.elapsed();
    if (!doc)
        return 1;
    QString error;
    if (!report::writePdf(*doc, out, &error)) {
        std::printf("PDF failed: %s\n", qPrintable(error));
        return 1;
    }
    // The PDF time printed below is total minus build.
    const qint64 total = timer.elapsed();
    std::printf("card list with ingredients: %d cards × %d lines, %lld sheets\n", kCards, kLines,
                static_cast<long long>(doc->pages.size()));
    std::printf("page list %lld ms, PDF %lld ms, together %lld ms (aim < 5000 ms), %lld bytes\n",
                static_cast<long long>(build), static_cast<long long>(total - build),
                static_cast<long long>(total), static_cast<long long>(QFileInfo(out).size()));
    return 0;
}
