#include "support/TestSupport.h"

#include "menu/EiyoKeisan.h"
#include "platform/Database.h"
#include "printing/BuilderSupport.h"
#include "printing/KondateMeisaiBuilder.h"
#include "reports/SuitoBuilder.h"
#include "rules/PrintRules.h"

// One ingredient line, put through the three places that compute what a
// person of the meal eats from it: the menu editor's quick totals, the menu
// detail sheet and the ten-day ledger. The sheet and the ledger apply the
// grams rule as the prints do; the quick totals with the window's edges
// (kQuickTotals), so they agree with the prints except where a row says so.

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

} // namespace

class TestAmountCrossCheck : public QObject {
    Q_OBJECT

private slots:
    void sameLinesEverywhere_data();
    void sameLinesEverywhere();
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

ZENBAKO_TEST_MAIN(TestAmountCrossCheck)
#include "tst_amountcrosscheck.moc"
