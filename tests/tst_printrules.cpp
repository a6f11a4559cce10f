/*
 * Checks the numeric rules behind the printed sheets against fixed rows. Amount rules take raw
 * field values as QVariants (numbers, text, nulls) and return a value together with an AmountIssue
 * naming why a line has no amount. The per-line intake rule is checked both through lineAmount and
 * through the older GetSessyuRyo/GetEiyoRyo calls that write an empty quantity back as 0. The
 * gross-amount rule runs under two rule sets on one parsed Quantity. Rounding and formatting
 * helpers are pinned value by value, and the fast amount formatter is swept against Format().
 */
#include "support/TestSupport.h"

#include "base/Format.h"
#include "db/Schema.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"
#include "ui/NoticeBox.h"

#include <QDate>

// Lets AmountIssue travel through QTest::addColumn and QFETCH; without it the data rows carrying
// an expected issue would not compile.
Q_DECLARE_METATYPE(AmountIssue)

class TestPrintRules : public QObject {
    Q_OBJECT
private slots:
    void sessyuRyo_data();
    void sessyuRyo();
    void eiyoRyo();
    void grossAmount_data();
    void grossAmount();
    void totalInSheetUnit_data();
    void totalInSheetUnit();
    void roundSuryo_data();
    void roundSuryo();
    void roundTenth_data();
    void roundTenth();
    void formatSuryo_data();
    void formatSuryo();
    void formatAmountAgreesWithFormat();
    void youbi();
    void kondateNotFound_data();
    void kondateNotFound();
    void nutrientsAreFoodColumns();
};

namespace {
// A default QVariant is null, and the rows pass it wherever a field is empty in the database.
const QVariant kNull;
// Builds a QString QVariant from UTF-8, so the Japanese quantities in the rows reach the rules as
// typed text rather than as numbers.
QVariant t(const char *s) { return QVariant(QString::fromUtf8(s)); }
} // namespace

void TestPrintRules::sessyuRyo_data()
{
    // All five inputs are QVariants, so one row can mix null, integer and text fields.
    QTest::addColumn<QVariant>("souSu");
    QTest::addColumn<QVariant>("syokuSu");
    QTest::addColumn<QVariant>("tanSou");
    QTest::addColumn<QVariant>("suryo");
    QTest::addColumn<QVariant>("keisu");
    QTest::addColumn<double>("expected");
    QTest::addColumn<AmountIssue>("issue");
    const auto ok = AmountIssue::None;
    // 80 of 100 heads get the dish: r = 0.8 held as a single.
    const double r08 = double(0.8f);
    QTest::newRow("per person") << QVariant(100) << QVariant(80) << QVariant(1) << t("50") << QVariant(1) << r08 * 50 << ok;
    // The 4000 total is read as 50 for each of the 80 servings, so this row expects the same 0.8 ×
    // 50 as the per-person row above.
    QTest::newRow("total divided by servings") << QVariant(100) << QVariant(80) << QVariant(0) << t("4000") << QVariant(1) << r08 * 50 << ok;
    // The fraction 1/2 times factor 60 gives 30 per person; times r that is 24.
    QTest::newRow("fraction times factor") << QVariant(100) << QVariant(80) << QVariant(1) << t("1/2") << QVariant(60) << r08 * 30 << ok;
    // Blanks around the numerator, the slash and the denominator are ignored, giving the same 30 ×
    // r.
    QTest::newRow("fraction with blanks") << QVariant(100) << QVariant(80) << QVariant(1) << t(" 1 / 2 ") << QVariant(60) << r08 * 30 << ok;
    // 1/2 × 1000 = 500 in all, over 10 servings is 50, and 10 of 10 heads leaves r = 1, so 50.
    QTest::newRow("total as fraction") << QVariant(10) << QVariant(10) << QVariant(0) << t("1/2") << QVariant(1000) << 50.0 << ok;
    // A head count of 0 or null gives 0 with no issue, not a division by zero.
    QTest::newRow("head count 0") << QVariant(0) << QVariant(80) << QVariant(1) << t("50") << QVariant(1) << 0.0 << ok;
    QTest::newRow("head count null") << kNull << QVariant(80) << QVariant(1) << t("50") << QVariant(1) << 0.0 << ok;
    // No factor: the line weighs nothing and is named.
    QTest::newRow("null factor, plain") << QVariant(100) << QVariant(100) << QVariant(1) << t("50") << kNull << 0.0 << AmountIssue::NoFactor;
    // A factor of 0 is named like a null one, for plain quantities and fractions alike.
    QTest::newRow("zero factor, plain") << QVariant(100) << QVariant(100) << QVariant(1) << t("50") << QVariant(0) << 0.0 << AmountIssue::NoFactor;
    QTest::newRow("zero factor, fraction") << QVariant(10) << QVariant(10) << QVariant(1) << t("1/2") << QVariant(0) << 0.0 << AmountIssue::NoFactor;
    // With quantity 0 there is nothing to weigh, so the missing factor is not named.
    QTest::newRow("no factor, no quantity") << QVariant(10) << QVariant(10) << QVariant(1) << t("0") << kNull << 0.0 << ok;
    // A total with 0 servings gives 0 silently; a null servings field below is named as NoServings
    // instead.
    QTest::newRow("total, no servings") << QVariant(100) << QVariant(0) << QVariant(0) << t("4000") << QVariant(1) << 0.0 << ok;
    // An empty flag reads as False: 10 units for all 10 servings.
    QTest::newRow("empty kind counts as a total") << QVariant(10) << QVariant(10) << kNull << t("5") << QVariant(2) << 1.0 << ok;
    // The row named trace gives 0 with no issue, while the unreadable row below is named.
    QTest::newRow("trace") << QVariant(10) << QVariant(10) << QVariant(1) << t("若干量") << QVariant(1) << 0.0 << ok;
    // The factor-1000 rule: up to 100 computed, above it no amount.
    QTest::newRow("kilo 100") << QVariant(10) << QVariant(10) << QVariant(1) << t("100") << QVariant(1000) << 100000.0 << ok;
    // 100.5 with factor 1000 is past the limit, so the amount is 0 and the issue KiloOverHundred.
    QTest::newRow("kilo 100.5") << QVariant(10) << QVariant(10) << QVariant(1) << t("100.5") << QVariant(1000) << 0.0 << AmountIssue::KiloOverHundred;
    // 300/2 is 150, above 100, yet it is computed to 150000: in these rows the limit bites only on
    // a plain number.
    QTest::newRow("kilo fraction") << QVariant(10) << QVariant(10) << QVariant(1) << t("300/2") << QVariant(1000) << 150000.0 << ok;
    QTest::newRow("unreadable") << QVariant(10) << QVariant(10) << QVariant(1) << t("少々") << QVariant(1) << 0.0 << AmountIssue::QuantityUnreadable;
    QTest::newRow("zero denominator") << QVariant(10) << QVariant(10) << QVariant(1) << t("1/0") << QVariant(1) << 0.0 << AmountIssue::ZeroDenominator;
    QTest::newRow("fraction, null factor") << QVariant(10) << QVariant(10) << QVariant(1) << t("1/2") << kNull << 0.0 << AmountIssue::NoFactor;
    // Same shape as the zero-servings row except that the per-person flag is set and servings are
    // null; this one is named.
    QTest::newRow("servings null") << QVariant(10) << kNull << QVariant(1) << t("5") << QVariant(1) << 0.0 << AmountIssue::NoServings;
}

void TestPrintRules::sessyuRyo()
{
    QFETCH(QVariant, souSu);
    QFETCH(QVariant, syokuSu);
    QFETCH(QVariant, tanSou);
    QFETCH(QVariant, suryo);
    QFETCH(QVariant, keisu);
    QFETCH(double, expected);
    QFETCH(AmountIssue, issue);

    // lineAmount returns the value and the issue together, and both are compared.
    const LineAmount a = lineAmount(souSu, syokuSu, tanSou, suryo, keisu);
    QCOMPARE(a.issue, issue);
    QCOMPARE(a.value, expected);

    // A line with no amount never takes over the line before's: run a
    // computable line first, then this one through the named rule.
    QVariant first = t("50");
    // Primes the rule with a line that does have an amount, so the next call shows whether a
    // failing line returns stale state.
    QVERIFY(GetSessyuRyo(100, 100, 1, first, 1, 0) > 0);
    // A copy, because GetSessyuRyo takes the quantity by reference; for every row here it must
    // come back unchanged.
    QVariant typed = suryo;
    QCOMPARE(GetSessyuRyo(souSu, syokuSu, tanSou, typed, keisu, 10), expected);
    QCOMPARE(typed, suryo);
}

void TestPrintRules::eiyoRyo()
{
    // Empty quantities become 0 in the caller's variable.
    for (const QVariant &empty : {kNull, QVariant(QString())}) {
        // Both a null and an empty string read as 0 and are written back as the integer 0, not as
        // text.
        QVariant q = empty;
        QCOMPARE(GetSessyuRyo(100, 80, 1, q, 1, 0), 0.0);
        QCOMPARE(q, QVariant(0));
        q = empty;
        QCOMPARE(GetEiyoRyo(200, 100, 80, 1, q, 1, 0), 0.0);
        QCOMPARE(q, QVariant(0));
    }
    QVariant q = t("50");
    // 200 with quantity 50 for 100 of 100 heads gives 100.
    QCOMPARE(GetEiyoRyo(200, 100, 100, 1, q, 1, 0), 100.0);
    // A null first argument gives 0, as does a zero denominator below.
    QCOMPARE(GetEiyoRyo(kNull, 100, 100, 1, q, 1, 0), 0.0);
    q = t("1/0");
    QCOMPARE(GetEiyoRyo(200, 100, 100, 1, q, 1, 0), 0.0);
}

// The gross amount of a per-person line, as the cooking sheet and the
// orders take it (servings, quantity, use factor, waste).
void TestPrintRules::grossAmount_data()
{
    // Each row carries the expected value and issue under both rule sets, so one row shows where
    // they part.
    QTest::addColumn<QVariant>("syokuSu");
    QTest::addColumn<QVariant>("souSu");
    QTest::addColumn<QVariant>("suryo");
    QTest::addColumn<QVariant>("keisu");
    QTest::addColumn<QVariant>("haikiritu");
    QTest::addColumn<double>("cooking");
    QTest::addColumn<AmountIssue>("cookingIssue");
    QTest::addColumn<double>("order");
    QTest::addColumn<AmountIssue>("orderIssue");
    const auto ok = AmountIssue::None;

    // 120 × 35 = 4200 g, raised for 10% waste as 4200 × 100 / 90 ≈ 4666.67, the same under both
    // rule sets.
    QTest::newRow("120 servings of 35 g, waste 10") << QVariant(120) << QVariant(200) << t("35") << QVariant(1)
                                                    << QVariant(10) << 120 * 35 * 100 / 90.0 << ok
                                                    << 120 * 35 * 100 / 90.0 << ok;
    // 1/2 × 80 = 40 per serving, times 10 servings = 400.
    QTest::newRow("fraction of a unit") << QVariant(10) << QVariant(10) << t("1/2") << QVariant(80) << QVariant(0)
                                        << 400.0 << ok << 400.0 << ok;
    // With 0 servings the head count 30 is used instead: 30 × 10 = 300.
    QTest::newRow("no servings: the head count") << QVariant(0) << QVariant(30) << t("10") << QVariant(1)
                                                 << QVariant(0) << 300.0 << ok << 300.0 << ok;
    // The edges the two take differently.
    QTest::newRow("no use factor") << QVariant(10) << QVariant(10) << t("5") << kNull << QVariant(0) << 50.0 << ok
                                   << 0.0 << AmountIssue::NoFactor;
    // A factor of 0 cooks as 10 × 5 = 50 like a null one, but the order gives 0 without naming it,
    // unlike the null row above it.
    QTest::newRow("use factor 0") << QVariant(10) << QVariant(10) << t("5") << QVariant(0) << QVariant(0) << 50.0
                                  << ok << 0.0 << ok;
    // Lines without an amount.
    QTest::newRow("nothing typed") << QVariant(10) << QVariant(10) << t("") << QVariant(1) << QVariant(0) << 0.0
                                   << AmountIssue::EmptyQuantity << 0.0 << AmountIssue::EmptyQuantity;
    QTest::newRow("unreadable") << QVariant(10) << QVariant(10) << t("少々") << QVariant(1) << QVariant(0) << 0.0
                                << AmountIssue::QuantityUnreadable << 0.0 << AmountIssue::QuantityUnreadable;
    QTest::newRow("servings null") << kNull << QVariant(10) << t("5") << QVariant(1) << QVariant(0) << 0.0
                                   << AmountIssue::NoServings << 0.0 << AmountIssue::NoServings;
    // Zero servings falls back to the head count; when that is null too the line is named NoHeads.
    QTest::newRow("no servings, no head count") << QVariant(0) << kNull << t("5") << QVariant(1) << QVariant(0)
                                                << 0.0 << AmountIssue::NoHeads << 0.0 << AmountIssue::NoHeads;
    QTest::newRow("waste null") << QVariant(10) << QVariant(10) << t("5") << QVariant(1) << kNull << 0.0
                                << AmountIssue::NoWaste << 0.0 << AmountIssue::NoWaste;
    // Waste 100 would leave nothing of the food (the ×100/(100−waste) of the first row), so it is
    // named WasteFull with 0.
    QTest::newRow("waste 100") << QVariant(10) << QVariant(10) << t("5") << QVariant(1) << QVariant(100) << 0.0
                               << AmountIssue::WasteFull << 0.0 << AmountIssue::WasteFull;
}

void TestPrintRules::grossAmount()
{
    QFETCH(QVariant, syokuSu);
    QFETCH(QVariant, souSu);
    QFETCH(QVariant, suryo);
    QFETCH(QVariant, keisu);
    QFETCH(QVariant, haikiritu);
    QFETCH(double, cooking);
    QFETCH(AmountIssue, cookingIssue);
    QFETCH(double, order);
    QFETCH(AmountIssue, orderIssue);
    // Parsed once, so any difference between the two results comes from the rule set alone.
    const quantity::Quantity q = quantity::parse(suryo);
    // The leading :: reaches the free function, which the slot of the same name would otherwise
    // hide.
    const LineAmount c = ::grossAmount(q, syokuSu, souSu, keisu, haikiritu, kCookingSheetGross);
    QCOMPARE(c.issue, cookingIssue);
    QCOMPARE(c.value, cooking);
    const LineAmount o = ::grossAmount(q, syokuSu, souSu, keisu, haikiritu, kOrderGross);
    QCOMPARE(o.issue, orderIssue);
    QCOMPARE(o.value, order);
}

// A total line's quantity, in use units, in the unit of the order or
// cooking sheet; -1: no conversion, the typed total stands. unitIssue: why
// a total that stands is not in the sheet's unit (the sheets name its line).
void TestPrintRules::totalInSheetUnit_data()
{
    QTest::addColumn<QVariant>("suryo");
    QTest::addColumn<QVariant>("useUnit");
    QTest::addColumn<QVariant>("useKeisu");
    QTest::addColumn<QVariant>("sheetUnit");
    QTest::addColumn<QVariant>("sheetKeisu");
    QTest::addColumn<double>("expected");
    QTest::addColumn<AmountIssue>("unitIssue");
    // −1 marks rows where no converted value is expected; the test turns it into has_value() ==
    // false.
    const double none = -1;
    const auto ok = AmountIssue::None;
    const QVariant g = t("g"), kg = t("kg"), one(1), kilo(1000);
    // 60 g × use factor 1 / sheet factor 1000 = 0.06 kg.
    QTest::newRow("60 g in kg") << t("60") << g << one << kg << kilo << 0.06 << ok;
    QTest::newRow("600 g in kg") << t("600") << g << one << kg << kilo << 0.6 << ok;
    QTest::newRow("1500 g in kg") << t("1500") << g << one << kg << kilo << 1.5 << ok;
    // 2 kg × 1000 / 1 = 2000 g.
    QTest::newRow("2 kg in g") << t("2") << kg << kilo << g << one << 2000.0 << ok;
    // 3/2 bags × 500 / 1000 = 0.75 kg.
    QTest::newRow("fraction of a bag in kg") << t(" 3 / 2 ") << t("袋") << QVariant(500) << kg << kilo << 0.75 << ok;
    QTest::newRow("trace") << t("若干量") << g << one << kg << kilo << 0.0 << ok;
    // Units are compared after trimming both ASCII spaces and the full-width space after kg.
    QTest::newRow("units trimmed") << t("60") << t(" g") << one << t("kg　") << kilo << 0.06 << ok;
    // The typed total stands, already in the sheet's unit or with no unit
    // on the sheet.
    QTest::newRow("same units") << t("60") << g << one << g << kilo << none << ok;
    // Equal units after trimming leave the total standing even though the factors (1 and 1000)
    // differ.
    QTest::newRow("same units after trimming") << t("60") << t("g ") << one << t("　g") << kilo << none << ok;
    // A sheet unit that is blank after trimming counts as none: the total stands with no issue.
    QTest::newRow("blank sheet unit") << t("60") << g << one << t("　") << kilo << none << ok;
    QTest::newRow("no units at all") << t("60") << kNull << kNull << kNull << kNull << none << ok;
    // The typed total stands in another unit than the sheet's.
    QTest::newRow("no use unit") << t("60") << kNull << one << kg << kilo << none << AmountIssue::NoUseUnit;
    // An empty string is as missing a use unit as a null.
    QTest::newRow("empty use unit") << t("60") << t("") << one << kg << kilo << none << AmountIssue::NoUseUnit;
    QTest::newRow("no use unit nor factors") << t("300") << kNull << kNull << kg << kNull << none << AmountIssue::NoUseUnit;
    // A sheet factor of 0 or null stops the conversion and is named NoSheetFactor.
    QTest::newRow("sheet factor 0") << t("60") << g << one << kg << QVariant(0) << none << AmountIssue::NoSheetFactor;
    QTest::newRow("sheet factor null") << t("60") << g << one << kg << kNull << none << AmountIssue::NoSheetFactor;
    // A use factor of 0, below 0 or null is named NoFactor.
    QTest::newRow("use factor 0") << t("60") << g << QVariant(0) << kg << kilo << none << AmountIssue::NoFactor;
    QTest::newRow("use factor negative") << t("60") << g << QVariant(-1) << kg << kilo << none << AmountIssue::NoFactor;
    QTest::newRow("use factor null") << t("60") << g << kNull << kg << kilo << none << AmountIssue::NoFactor;
    // No amount to convert: 0 in any unit, or named as a line without one.
    QTest::newRow("0 without use unit") << t("0") << kNull << one << kg << kilo << none << ok;
    QTest::newRow("trace without use unit") << t("若干量") << kNull << one << kg << kilo << none << ok;
    // Text with no number, a zero denominator and an empty field all stand unconverted and
    // unnamed.
    QTest::newRow("no number") << t("適量") << g << one << kg << kilo << none << ok;
    QTest::newRow("zero denominator") << t("1/0") << g << one << kg << kilo << none << ok;
    QTest::newRow("nothing typed") << t("") << g << one << kg << kilo << none << ok;
}

void TestPrintRules::totalInSheetUnit()
{
    QFETCH(QVariant, suryo);
    QFETCH(QVariant, useUnit);
    QFETCH(QVariant, useKeisu);
    QFETCH(QVariant, sheetUnit);
    QFETCH(QVariant, sheetKeisu);
    QFETCH(double, expected);
    QFETCH(AmountIssue, unitIssue);
    const quantity::Quantity q = quantity::parse(suryo);
    const std::optional<double> got = ::totalInSheetUnit(q, useUnit, useKeisu, sheetUnit, sheetKeisu);
    // A converted value must exist exactly when the row expects one, and only then is it compared.
    QCOMPARE(got.has_value(), expected >= 0);
    if (got)
        QCOMPARE(*got, expected);
    // The issue is checked on the same inputs for every row, so converting rows must report None.
    QCOMPARE(::totalUnitIssue(q, useUnit, useKeisu, sheetUnit, sheetKeisu), unitIssue);
}

void TestPrintRules::roundSuryo_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // RoundSuryo takes its argument by reference and can leave there a different value from the
    // one it returns.
    QTest::addColumn<double>("writtenBack");
    QTest::newRow("10.05") << 10.05 << 10.0 << 10.0;
    // 10.1 returns 10 but leaves 11 behind, while 10.05 leaves 10: the two results part here.
    QTest::newRow("10.1") << 10.1 << 10.0 << 11.0;
    QTest::newRow("3.05 drops") << 3.05 << 3.0 << 3.0;
    QTest::newRow("3.1 rounds up") << 3.1 << 4.0 << 4.0;
    QTest::newRow("10 stays") << 10.0 << 10.0 << 10.0;
    QTest::newRow("15") << 15.0 << 20.0 << 15.0;
    QTest::newRow("14") << 14.0 << 10.0 << 14.0;
    QTest::newRow("95") << 95.0 << 100.0 << 95.0;
    QTest::newRow("100 stays") << 100.0 << 100.0 << 100.0;
    QTest::newRow("99.1 reaches 100") << 99.1 << 100.0 << 100.0;
    // 104.2 returns 110 and leaves 105.
    QTest::newRow("104.2") << 104.2 << 110.0 << 105.0;
    QTest::newRow("994") << 994.0 << 990.0 << 994.0;
    QTest::newRow("1000 stays") << 1000.0 << 1000.0 << 1000.0;
    QTest::newRow("1049") << 1049.0 << 1000.0 << 1049.0;
    QTest::newRow("1050") << 1050.0 << 1100.0 << 1050.0;
    QTest::newRow("9950") << 9950.0 << 10000.0 << 9950.0;
    QTest::newRow("10000 stays") << 10000.0 << 10000.0 << 10000.0;
    QTest::newRow("10499") << 10499.0 << 10000.0 << 10499.0;
    QTest::newRow("99500") << 99500.0 << 100000.0 << 99500.0;
    QTest::newRow("100000 stays") << 100000.0 << 100000.0 << 100000.0;
    QTest::newRow("150000") << 150000.0 << 150000.0 << 150000.0;
    QTest::newRow("155000") << 155000.0 << 160000.0 << 155000.0;
    QTest::newRow("0.1") << 0.1 << 1.0 << 1.0;
    QTest::newRow("0") << 0.0 << 0.0 << 0.0;
    // A total that stands for 2.1 but is computed just below it: 3 servings
    // of 0.7 g are 2.0999999999999996, and it rounds as 2.1 does.
    const double threeOfPointSeven =
        ::grossAmount(quantity::parse(t("0.7")), 3, 3, 1, 0, kCookingSheetGross).value;
    // Guards the row below: were the sum not under 2.1, it would test nothing.
    QVERIFY(threeOfPointSeven < 2.1);
    QTest::newRow("3 × 0.7 just below 2.1") << threeOfPointSeven << 3.0 << 3.0;
}

void TestPrintRules::roundSuryo()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    QFETCH(double, writtenBack);
    // A copy, so the value RoundSuryo writes back can be compared with writtenBack.
    double v = x;
    QCOMPARE(RoundSuryo(v), expected);
    QCOMPARE(v, writtenBack);
}

void TestPrintRules::roundTenth_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // A non-zero hundredths digit raises the tenth (1.21 to 1.3), while digits past the hundredths
    // do not (1.201 stays 1.2).
    QTest::newRow("1.21") << 1.21 << 1.3;
    QTest::newRow("1.23") << 1.23 << 1.3;
    QTest::newRow("1.201") << 1.201 << 1.2;
    QTest::newRow("1.2") << 1.2 << 1.2;
    // Binary 2.01 * 100 is 200.999...; the decimal value counts.
    QTest::newRow("2.01") << 2.01 << 2.1;
    QTest::newRow("2.51") << 2.51 << 2.6;
    QTest::newRow("4.31") << 4.31 << 4.4;
    // 0.06 rounds up to 0.1, not down to 0.
    QTest::newRow("0.06") << 0.06 << 0.1;
    QTest::newRow("12345.67") << 12345.67 << 12345.7;
}

void TestPrintRules::roundTenth()
{
    QFETCH(double, x);
    QFETCH(double, expected);
    QCOMPARE(RoundTenth(x), expected);
}

void TestPrintRules::formatSuryo_data()
{
    QTest::addColumn<QVariant>("v");
    QTest::addColumn<QVariant>("expected");
    // A whole number becomes the text "12.0" whatever its type, while non-whole values keep their
    // own type and fractions or words pass through.
    QTest::newRow("12") << QVariant(12) << QVariant(QStringLiteral("12.0"));
    QTest::newRow("12 as double") << QVariant(12.0) << QVariant(QStringLiteral("12.0"));
    QTest::newRow("\"12\"") << t("12") << QVariant(QStringLiteral("12.0"));
    QTest::newRow("\"0\"") << t("0") << QVariant(QStringLiteral("0.0"));
    QTest::newRow("12.5") << QVariant(12.5) << QVariant(12.5);
    QTest::newRow("\"12.5\"") << t("12.5") << t("12.5");
    QTest::newRow("\"1/2\"") << t("1/2") << t("1/2");
    QTest::newRow("text") << t("若干量") << t("若干量");
    // Null and empty both become the integer 0, not text.
    QTest::newRow("null") << kNull << QVariant(0);
    QTest::newRow("empty") << QVariant(QString()) << QVariant(0);
}

void TestPrintRules::formatSuryo()
{
    QFETCH(QVariant, v);
    QFETCH(QVariant, expected);
    const QVariant got = FormatSuryo(v);
    // The types are compared first, so a result equal in value but of another type fails the row.
    QCOMPARE(got.typeId(), expected.typeId());
    QCOMPARE(got, expected);
}

void TestPrintRules::formatAmountAgreesWithFormat()
{
    // The builders' fast formatter must give Format()'s text for every value:
    // a sweep over thousandths (halves included), singles, and wide values;
    // as a QString and as UTF-8, and again once the halves it leaves to
    // Format() are kept.
    QList<double> values;
    for (int k = -3000; k <= 30000; ++k)
        values << k / 1000.0;
    for (int k = 0; k < 5000; ++k) {
        // Single-precision products, long quotients and negative half-thousandths, all values the
        // rules can produce.
        values << double(float(k * 0.37f)) << k * 1234.5678 / 7.0 << double(float(k / 200.0f)) << -k * 0.0005;
        // The same 0.8 ratio as lineAmount's rows, times various amounts.
        values << double(float(80) / float(100)) * k * 0.61;
    }
    // Values on or just beside rounding halves, a very wide value, and the 4666.67 gross of the
    // waste row.
    values << 99.95 << 9.995 << 0.049999 << 1e11 + 0.5 << 2.01 * 100 << 4666.666666 << 142.4;
    QByteArray utf8;
    // Both passes run the same values, so only state the formatter keeps between calls can make
    // the second differ.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char *pattern : {"###0", "##0", "##0.0", "##0.00"}) {
            const QString p = QString::fromLatin1(pattern);
            // Parsed once per pattern and reused for every value, while formatAmount takes the
            // pattern text on each call.
            const AmountFormat f(p);
            for (double v : values) {
                const QString fast = formatAmount(v, p);
                const QString slow = Format(v, p);
                // The same buffer is reused, so each call must leave only this value's text in it.
                formatAmountInto(utf8, v, f);
                if (fast != slow || QString::fromUtf8(utf8) != slow)
                    QFAIL(qPrintable(QStringLiteral("%1 under %2: %3 (UTF-8 %4), Format gives %5")
                                         .arg(v, 0, 'g', 17)
                                         .arg(p, fast, QString::fromUtf8(utf8), slow)));
            }
        }
    }
    // Grouping is checked apart from the sweep: 1234.5 rounds half up to 1235 and gains a comma.
    QCOMPARE(formatAmount(1234.5, QStringLiteral("#,##0")), QStringLiteral("1,235"));
    formatAmountInto(utf8, 1234.5, AmountFormat(QStringLiteral("#,##0")));
    QCOMPARE(utf8, QByteArray("1,235"));
}

void TestPrintRules::youbi()
{
    QCOMPARE(GetYoubi(QDate(2003, 4, 1)), QStringLiteral("(火)"));
    // GetYoubi takes a QDate or ISO date text, and a null gives an empty string.
    QCOMPARE(GetYoubi(QStringLiteral("2003-04-06")), QStringLiteral("(日)"));
    QCOMPARE(GetYoubi(QDate(2003, 4, 5)), QStringLiteral("(土)"));
    QCOMPARE(GetYoubi(kNull), QString());
}

void TestPrintRules::kondateNotFound_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("planned") << 1 << "予定献立が見つかりません．" << "予定・調理表エラー";
    QTest::newRow("served") << 2 << "実施献立が見つかりません．" << "実施・調理表エラー";
    // Any mode other than 1 gets the served wording and title.
    QTest::newRow("other") << 0 << "実施献立が見つかりません．" << "実施・調理表エラー";
}

void TestPrintRules::kondateNotFound()
{
    QFETCH(int, mode);
    QFETCH(QString, text);
    QFETCH(QString, title);
    MessageScript ms;
    // The script answers the one box with Ok, so showNotice returns and the box can be inspected.
    ms.answer(QMessageBox::Ok);
    showNotice(printing::kondateNotFound(qint16(mode)));
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().size(), 1);
    QCOMPARE(ms.shown().at(0).text, text);
    QCOMPARE(ms.shown().at(0).title, title);
    QCOMPARE(ms.shown().at(0).icon, QMessageBox::Critical);
}

void TestPrintRules::nutrientsAreFoodColumns()
{
    const QList<NutrientField> &nutrients = menuDetailNutrients();
    // Each of the 15 nutrient fields needs a format and a column of the same name in both the 食品
    // and 印刷献立明細 tables.
    QCOMPARE(nutrients.size(), 15);
    for (const NutrientField &n : nutrients) {
        QVERIFY2(!n.format.isEmpty(), qPrintable(n.column));
        QVERIFY2(schema::column(QStringLiteral("食品"), n.column), qPrintable(n.column));
        QVERIFY2(schema::column(QStringLiteral("印刷献立明細"), n.column), qPrintable(n.column));
    }
}

ZENBAKO_TEST_MAIN(TestPrintRules)
#include "tst_printrules.moc"
