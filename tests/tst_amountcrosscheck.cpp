#include "support/TestSupport.h"

#include "menu/EiyoKeisan.h"
#include "menu/FoodPickers.h"
#include "menu/IngredientLines.h"
#include "platform/Database.h"
#include "printing/BuilderSupport.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/OrderBuilders.h"
#include "reports/GetujiBuilder.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"
#include "reports/SuitoBuilder.h"
#include "rules/PrintRules.h"

#include <algorithm>

// One ingredient line, put through the three places that compute what a
// person of the meal eats from it: the menu editor's quick totals, the menu
// detail sheet and the ten-day ledger. The sheet and the ledger apply the
// grams rule as the prints do; the quick totals with the window's edges
// (kQuickTotals), so they agree with the prints except where a row says so.
//
// Then one line whose food's 単総区分 is empty, False or True, put through
// every sheet, total and screen that reads the flag: each gives one figure
// per reading, and an empty flag reads as False.

namespace {

const QDate kDay(2024, 4, 1);

// A typed line of one dish of one meal, and the food it uses.
struct Line {
    int heads = 0;          // 給食.総数
    int servings = 0;       // 給食内訳.食数
    QString quantity;       // 献立内訳.数量
    QVariant factor;        // 食品.使用係数
    bool perPerson = true;  // 食品.単総区分
    QVariant kcal, water, vb1;  // per 100 g
};

} // namespace

Q_DECLARE_METATYPE(Line)

namespace {

void store(const Line &l)
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (10, '穀類', 1, 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量, 水分, VB1) "
                              "VALUES (101, '米', 10, ?, ?, ?, ?, ?)"),
               {toDbBool(l.perPerson), l.factor, l.kcal, l.water, l.vb1});
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, ?, 1, 1, 1, ?, '予定')"),
               {toDbDate(kDay), l.heads});
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES (1001, 1, 'ご飯', ?, 0)"),
               {l.servings});
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1001, 1, 1, 101, ?)"),
               {l.quantity});
}

// Energy, water and vitamin B1 per head, each in its print format.
QStringList quickTotals(const Line &l)
{
    bool written = false;
    if (!eiyo::rebuildTable({{1, 101, l.quantity}}, &written) || !written)
        return {QStringLiteral("rebuild failed")};
    QList<eiyo::Row> rows;
    if (!eiyo::readTable(&rows))
        return {QStringLiteral("read failed")};
    const eiyo::Totals t = eiyo::computeTotals(rows, QString::number(l.heads), QString::number(l.servings));
    return {eiyo::totalText(0, t.values[0]), eiyo::totalText(1, t.values[1]), eiyo::totalText(11, t.values[11])};
}

// Grams, energy, water and vitamin B1 of the menu detail's one row.
QStringList menuDetail()
{
    auto q = db::select(QStringLiteral("SELECT 換算摂取量, 熱量, 水分, VB1 FROM 印刷献立明細"));
    if (!q || !q->next())
        return {QStringLiteral("no row")};
    // 水分 is a number column: shown again in its format.
    return {q->value(0).toString(), q->value(1).toString(), formatAmount(q->value(2).toDouble(), QStringLiteral("##0.0")),
            q->value(3).toString()};
}

// The same of the ledger's first day: the food group's grams, then the
// nutrient rows 熱量 (0), 水分 (1) and VB1 (12).
QStringList ledgerDay()
{
    auto cell = [](int mode, int order) {
        return db::scalar(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE 部門ID = 1 AND 食種ID = 1 AND モード = ? "
                                         "AND 順番 = ?"),
                          {mode, order})
            .toString();
    };
    return {cell(2, 16), cell(1, 0), cell(1, 1), cell(1, 12)};
}

// にんじん 1000 g in みそ汁 for 50 servings of a meal of 50 heads on 1 April
// 2024, planned (the menu detail, the cooking sheet, the orders, the
// ledger) and closed (the monthly and facility reports), and on a recipe
// card; the food is used in g, cooked and ordered in kg, 37 kcal in 100 g.
void storeCarrot(const QVariant &flag)
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 一括発注) VALUES (1, '本館', 'はい')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (120, '緑黄色野菜', 1, 12)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 発在区分, 実括区分, 商店1ID, "
                              "使用単位, 使用係数, 調理単位, 調理係数, 発注単位, 発注係数, 廃棄率, 熱量) "
                              "VALUES (101, 'にんじん', 120, ?, 1, 1, 1, 'g', 1, 'kg', 1000, 'kg', 1000, 0, 37)"),
               {flag});
    for (const int meal : {1, 2}) {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, 1, 1, 1, 50, ?)"),
                   {meal, toDbDate(kDay), meal == 1 ? QStringLiteral("予定") : QStringLiteral("固定")});
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES (?, ?, 'みそ汁', 50, 0)"),
                   {1000 + meal, meal});
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 101, '1000')"),
                   {1000 + meal});
    }
    runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (7, 1, 1, 101, '1000')"));
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2024, 現在予定処理月 = 4, 現在予定処理旬 = '上旬'"));
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202404, 250)"));
}

QString cellOf(const QString &sql)
{
    return db::scalar(sql).toString();
}

// The figures of the line on every sheet and total, then the marks of the
// screens, each as "where=figure".
QStringList carrotFigures()
{
    QStringList out;
    bool written = false;
    QList<eiyo::Row> rows;
    if (eiyo::rebuildTable({{1, 101, QStringLiteral("1000")}}, &written) && eiyo::readTable(&rows))
        out << QStringLiteral("栄養計算 熱量=")
                   + eiyo::totalText(0, eiyo::computeTotals(rows, QStringLiteral("50"), QStringLiteral("50")).values[0]);

    if (buildKondateMeisai(1).built)
        out << QStringLiteral("献立明細表 摂取量=") + cellOf(QStringLiteral("SELECT 換算摂取量 FROM 印刷献立明細"))
            << QStringLiteral("献立明細表 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 印刷献立明細"));

    if (suito::buildEiyoSuitoHyo(1, 1, kDay, kDay.addDays(9), 0).result == suito::BuildResult::Built) {
        // モード 2 順番 16: the first food group; モード 1 順番 0: 熱量.
        out << QStringLiteral("栄養出納表 緑黄色野菜=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 2 AND 順番 = 16"))
            << QStringLiteral("栄養出納表 熱量=")
                   + cellOf(QStringLiteral("SELECT 日付1 FROM 栄養出納表 WHERE モード = 1 AND 順番 = 0"));
    }

    if (getuji::buildEiyoKanriJyokyo(2024, 4, 0, 1).result == getuji::BuildResult::Built) {
        out << QStringLiteral("月次 純使用=") + cellOf(QStringLiteral("SELECT 純使用 FROM 栄養管理状況 WHERE 群ID = 120"))
            << QStringLiteral("月次 熱量=") + cellOf(QStringLiteral("SELECT 熱量 FROM 栄養管理状況 WHERE 群ID = 120"));
        Rep_SyudanKyusyokuHoukokuSyo_H15_10 facility;
        facility.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 1);
        if (const auto doc = facility.run(); doc && !doc->pages.isEmpty()) {
            const report::Page &page = doc->pages.first();
            out << QStringLiteral("報告書 緑黄色野菜=") + page.textsOf(QStringLiteral("F緑黄色野菜2")).value(0)
                << QStringLiteral("報告書 熱量=") + page.textsOf(QStringLiteral("F熱量計")).value(0);
        }
    }

    if (buildChoriHyo(1).built)
        out << QStringLiteral("調理表 一人分=") + cellOf(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表"))
            << QStringLiteral("調理表 総使用量=") + cellOf(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表"));

    if (buildOrders(OrderKind::PHattyu1, 1, 1, 0).built)
        out << QStringLiteral("業者用発注表=") + cellOf(QStringLiteral("SELECT 食別1発注量 FROM P_発注"));
    if (buildOrders(OrderKind::Hattyu, 1, 1, 0).built)
        out << QStringLiteral("発注表=") + formatAmount(db::scalar(QStringLiteral("SELECT 発注量 FROM 発注")).toDouble(),
                                                         QStringLiteral("##0.0"));

    // The menu editor's and the card editor's 総量, the food picker's mark.
    QList<utiwake::Line> lines, cardLines;
    if (utiwake::loadLines(utiwake::Table::Kondate, 1001, &lines) && utiwake::loadLines(utiwake::Table::Card, 7, &cardLines))
        out << QStringLiteral("献立 総量=%1,%2").arg(lines.value(0).souryo.toString(), cardLines.value(0).souryo.toString());
    out << QStringLiteral("献立内訳クエリー 総量=") + cellOf(QStringLiteral("SELECT 総量 FROM 献立内訳クエリー WHERE 献立ID = 1001"))
        << QStringLiteral("献立明細クエリー 総量=") + cellOf(QStringLiteral("SELECT 総量 FROM 献立明細クエリー"));
    QList<pickers::Food> foods;
    if (pickers::readGroupFoods(120, QString(), &foods))
        out << QStringLiteral("食品一覧 総=") + foods.value(0).mark;
    return out;
}

} // namespace

class TestAmountCrossCheck : public QObject {
    Q_OBJECT

private slots:
    void sameLinesEverywhere_data();
    void sameLinesEverywhere();
    void oneReadingOfTheFlag_data();
    void oneReadingOfTheFlag();
};

void TestAmountCrossCheck::sameLinesEverywhere_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QStringList>("prints");  // grams, 熱量, 水分, VB1 of the menu detail and the ledger
    QTest::addColumn<QStringList>("quick");   // 熱量, 水分, VB1 of the quick totals where they differ
    QTest::addColumn<bool>("named");          // the prints name the line after the build

    const QVariant none;
    // 50 g for each of 80 servings of a meal of 100 heads: 40 g a head.
    QTest::newRow("per person") << Line{100, 80, "50", 1, true, 356, 14.9, 0.08}
                                << QStringList{"40.0", "142", "6.0", "0.03"} << QStringList{}
                                << false;
    QTest::newRow("for all servings") << Line{100, 80, "4000", 1, false, 356, 14.9, 0.08}
                                      << QStringList{"40.0", "142", "6.0", "0.03"}
                                      << QStringList{} << false;
    QTest::newRow("fraction of a unit") << Line{10, 10, "1/2", 60, true, 100, 50, 1}
                                        << QStringList{"30.0", "30", "15.0", "0.30"}
                                        << QStringList{} << false;
    QTest::newRow("a quarter of the heads") << Line{120, 30, "900", 1, false, 200, 80, 0.1}
                                            << QStringList{"7.5", "15", "6.0", "0.01"}
                                            << QStringList{} << false;
    QTest::newRow("empty nutrient") << Line{10, 10, "100", 1, true, none, 20, none}
                                    << QStringList{"100.0", "0", "20.0", "0.00"} << QStringList{}
                                    << false;
    QTest::newRow("no head count") << Line{0, 10, "100", 1, true, 356, 14.9, 0.08}
                                   << QStringList{"0.0", "0", "0.0", "0.00"} << QStringList{}
                                   << false;
    // Lines without an amount add nothing anywhere; the prints name them.
    QTest::newRow("no use factor") << Line{10, 10, "100", none, true, 356, 14.9, 0.08}
                                   << QStringList{"0.0", "0", "0.0", "0.00"} << QStringList{}
                                   << true;
    QTest::newRow("unreadable quantity") << Line{10, 10, "少々", 1, true, 356, 14.9, 0.08}
                                         << QStringList{"0.0", "0", "0.0", "0.00"}
                                         << QStringList{} << true;
    QTest::newRow("factor 1000, 100 units") << Line{1, 1, "100", 1000, true, 0.1, 0.01, 0.001}
                                            << QStringList{"100000.0", "100", "10.0", "1.00"}
                                            << QStringList{} << false;
    // The one edge where the rules differ: the prints compute no amount for
    // a factor of 1000 with more than 100 units, the quick totals count it.
    QTest::newRow("factor 1000, above 100 units") << Line{1, 1, "150", 1000, true, 0.1, 0.01, 0.001}
                                                  << QStringList{"0.0", "0", "0.0", "0.00"}
                                                  << QStringList{"150", "15.0", "1.50"} << true;
}

void TestAmountCrossCheck::sameLinesEverywhere()
{
    QFETCH(Line, line);
    QFETCH(QStringList, prints);
    QFETCH(QStringList, quick);
    QFETCH(bool, named);
    TestDatabase database;
    QVERIFY(database.isValid());
    store(line);

    const printing::BuildOutcome sheetBuilt = buildKondateMeisai(1);
    QVERIFY(sheetBuilt.built);
    QCOMPARE(sheetBuilt.notices.size(), named ? 1 : 0);  // the line named after the build
    printing::LineProblems problems;
    QCOMPARE(suito::buildEiyoSuitoHyo(1, 1, kDay, kDay.addDays(9), 0, &problems).result, suito::BuildResult::Built);
    QCOMPARE(problems.isEmpty(), !named);

    const QStringList sheet = menuDetail(), ledger = ledgerDay(), totals = quickTotals(line);
    QCOMPARE(sheet, prints);
    QCOMPARE(ledger, sheet);
    // The quick totals give the prints' figures unless the row says otherwise.
    QCOMPARE(totals, quick.isEmpty() ? sheet.mid(1) : quick);
}

void TestAmountCrossCheck::oneReadingOfTheFlag_data()
{
    QTest::addColumn<QVariant>("flag");
    QTest::addColumn<QStringList>("figures");
    // For all 50 servings: 20 g and 7 kcal a head; 1 kg to cook and order.
    const QStringList total{"栄養計算 熱量=7", "献立明細表 摂取量=20.0", "献立明細表 熱量=7",
                            "栄養出納表 緑黄色野菜=20.0", "栄養出納表 熱量=7", "月次 純使用=20", "月次 熱量=7",
                            "報告書 緑黄色野菜=20.0 ", "報告書 熱量=7 ", "調理表 一人分=", "調理表 総使用量=1.0",
                            "業者用発注表=1.0", "発注表=1.0", "献立 総量=1,1", "献立内訳クエリー 総量=1",
                            "献立明細クエリー 総量=1", "食品一覧 総=*"};
    // Each person: 1000 g and 370 kcal a head; 50 kg to cook and order.
    const QStringList perPerson{"栄養計算 熱量=370", "献立明細表 摂取量=1000.0", "献立明細表 熱量=370",
                                "栄養出納表 緑黄色野菜=1000.0", "栄養出納表 熱量=370", "月次 純使用=1000",
                                "月次 熱量=370", "報告書 緑黄色野菜=1000.0 ", "報告書 熱量=370 ",
                                "調理表 一人分=1000.0", "調理表 総使用量=50.0", "業者用発注表=50.0", "発注表=50.0",
                                "献立 総量=0,0", "献立内訳クエリー 総量=0", "献立明細クエリー 総量=0", "食品一覧 総= "};
    QTest::newRow("empty") << QVariant() << total;
    QTest::newRow("False") << QVariant(0) << total;
    QTest::newRow("True") << QVariant(1) << perPerson;
    QTest::newRow("True stored as -1") << QVariant(-1) << perPerson;
}

// Every reader of the flag goes through the one rule (isTotalQuantity, and
// schema::totalQuantitySql in SQL); the stored flag stays as it was.
void TestAmountCrossCheck::oneReadingOfTheFlag()
{
    QFETCH(QVariant, flag);
    QFETCH(QStringList, figures);
    TestDatabase database;
    QVERIFY(database.isValid());
    storeCarrot(flag);
    MessageScript script;
    const QStringList got = carrotFigures();
    VERIFY_MESSAGES(script);
    QStringList wrong;
    for (int i = 0; i < std::max(got.size(), figures.size()); ++i)
        if (got.value(i) != figures.value(i))
            wrong << QStringLiteral("「%1」, expected 「%2」").arg(got.value(i), figures.value(i));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
    const QVariant stored = db::scalar(QStringLiteral("SELECT 単総区分 FROM 食品 WHERE 食品ID = 101"));
    QCOMPARE(stored.isNull(), flag.isNull());
    QCOMPARE(stored.toInt(), flag.toInt());
}

ZENBAKO_TEST_MAIN(TestAmountCrossCheck)
#include "tst_amountcrosscheck.moc"
