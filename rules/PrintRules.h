#pragma once
// The amount rules of the daily prints, shared with the menu editor's quick
// totals and the ledgers and reports: grams per head of an ingredient line,
// its nutrients, the gross amount raised by the waste (cooking sheet and
// orders), why a line has none, the 15 nutrients of the menu detail, the
// rounding of totals, the display of quantities and weekday suffixes. The
// rules are kept exactly as each caller has always computed them; where two
// callers take an edge differently, the difference is a named parameter
// (AmountEdges, GrossEdges). menu/, printing/ and reports/ call these
// functions, never copies. This library links no Qt Widgets: a rule shows
// nothing.
//
// Values come in as QVariant (Null, a number or text) as they come from the
// database. Quantities are read by base/Quantity.h ("1/2", " 1 / 2 ",
// full-width digits, "若干量" = 0).
//
// Lines whose amount cannot be computed give 0, never the amount of the line
// before: a quantity typed but unreadable, a fraction with a zero
// denominator, a quantity whose food has no `使用係数` (empty or 0: such a
// line adds nothing, as it always has), a plain quantity above 100 when
// `使用係数` is exactly 1000, or a meal with a head count but no servings.
// lineAmount() says which, so builders can name such lines and never present
// a total that leaves them out as complete.
//
// Rounding (both rules) works on the decimal value: x + 0.9 and x × 100 are
// floored with a small relative tolerance, so 2.01 gives 2.1 under
// roundTenth() although 2.01 × 100 is 200.999… in binary. Number texts go
// through Format() (base/Format.h), which rounds half away from zero on
// the decimal value.

#include "base/Quantity.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// Why a line has no amount (None: it has one).
enum class AmountIssue {
    None,
    QuantityUnreadable,  // typed, neither a number, a fraction nor "若干量"
    ZeroDenominator,     // "a/0"
    NoFactor,            // a quantity other than 0 and `使用係数` is Null or 0
    KiloOverHundred,     // `使用係数` exactly 1000 and a plain quantity above 100
    NoServings,          // `食数` Null while `総数` is above 0
    // The gross amount (grossAmount) only:
    EmptyQuantity,       // nothing typed
    NoHeads,             // `食数` 0 and `総数` Null: no servings to raise
    NoWaste,             // `廃棄率` Null
    WasteFull,           // `廃棄率` 100 or more
    // A total that stands as typed on a sheet with a unit of its own
    // (totalUnitIssue):
    NoUseUnit,           // the food has no `使用単位`
    NoSheetFactor,       // the sheet's factor (`発注係数`, `調理係数`) is Null or not above 0
};

// Why a line has no amount, in the words of the lists the builders show
// after a build ("" for None).
QString amountIssueText(AmountIssue issue);

struct LineAmount {
    double value = 0;  // grams (or nutrient units) per head of the meal; 0 without an amount
    AmountIssue issue = AmountIssue::None;
    bool computed() const { return issue == AmountIssue::None; }
};

// How a line's quantity is read from its food's `単総区分`, by every sheet,
// total and screen (none tests the column itself): True, the quantity is per
// person; False or empty, it is the total for all servings of the dish. A
// food made before the column had its default may hold an empty flag: the
// food detail editor shows it unticked, so it counts as a total everywhere,
// and it stays empty in the file. SQL that needs the reading takes
// schema::totalQuantitySql (db/Schema.h), which the saved views use.
bool isTotalQuantity(const QVariant &tanSou);
inline bool isPerPersonQuantity(const QVariant &tanSou)
{
    return !isTotalQuantity(tanSou);
}

// How the cooking sheets and the order sheets read a food's `実括区分`
// ("実量"): True, a total keeps its tenth (RoundTenth); False or empty, it
// is rounded to steps for buying (RoundSuryo), on every sheet alike and as
// the food detail editor shows the box. Like every flag it is read by
// fromDbBool (db/DatabaseValues.h; in SQL schema::isTrueSql): any number
// but 0 is True.
bool isExactAmount(const QVariant &jikkatsu);

// Where the menu editor's quick totals apply the grams rule otherwise than
// the prints, the ledger and the monthly report (kPrintAmounts).
struct AmountEdges {
    // The prints compute no amount for 使用係数 exactly 1000 and a plain
    // quantity above 100; the quick totals count such a line as typed.
    bool kiloOverHundredUncomputed = true;
    // The quick totals hold the use factor and the line amount in single
    // precision after every step (each product formed in double); the prints
    // keep the line amount in double. The ratio is single in both.
    bool singlePrecision = false;
};
inline constexpr AmountEdges kPrintAmounts{};
inline constexpr AmountEdges kQuickTotals{false, true};

// Grams per head of the meal for one ingredient line (総数: head count of the
// meal, 食数: servings of the dish, 単総区分 as isTotalQuantity reads it,
// 数量 as typed, 使用係数: grams per use unit).
LineAmount lineAmount(const QVariant &souSu, const QVariant &syokuSu, const QVariant &tanSou,
                      const QVariant &suryo, const QVariant &keisu, AmountEdges edges = kPrintAmounts);

// The same rule on a line already read, for a builder that steps through
// thousands of lines and reads each quantity text once: the quantity parsed
// (quantity::parse), each number as QVariant::toDouble reads it or nothing
// for Null, and isTotalQuantity of the food's `単総区分`.
struct LineValues {
    std::optional<double> souSu, syokuSu, keisu;
    bool totalQuantity = true;
};
LineAmount lineAmount(const quantity::Quantity &suryo, const LineValues &line, AmountEdges edges = kPrintAmounts);

// Where the order builders raise a line by its waste otherwise than the
// cooking sheet (kCookingSheetGross).
struct GrossEdges {
    // Orders refuse a food whose `使用係数` is Null (an order in an unknown
    // unit) and multiply by any other factor; the cooking sheet takes the
    // quantity as grams when the factor is Null, 0 or below.
    bool refuseMissingFactor = false;
    // Orders take the servings as a 16-bit whole number.
    bool servings16Bit = false;
    // Orders raise the per-person amount by 100 ÷ (100 − 廃棄率) before the
    // servings multiply it; the cooking sheet multiplies out and divides
    // last. Kept apart: at an exact 0.1 or 0.5 the two round differently.
    bool raiseBeforeServings = false;
};
inline constexpr GrossEdges kCookingSheetGross{};
inline constexpr GrossEdges kOrderGross{true, true, true};

// What's wrong with a typed quantity for the gross amount and the orders'
// typed totals: EmptyQuantity, QuantityUnreadable, ZeroDenominator or None.
AmountIssue quantityIssue(const quantity::Quantity &q);

// The gross amount, in use-unit grams, of a line whose quantity is per
// person, for all servings of the dish: servings (`食数`, or the meal's
// `総数` when `食数` is 0) × quantity × `使用係数`, raised by the waste
// `廃棄率` (percent): × 100 ÷ (100 − `廃棄率`). A food with 廃棄率 20 needs
// 1.25 times its edible weight. No amount (and why) for an empty or
// unreadable quantity, `食数` Null, no servings, `廃棄率` Null or 100 or
// more, and (orders) a Null `使用係数`.
LineAmount grossAmount(const quantity::Quantity &q, const QVariant &syokuSu, const QVariant &souSu,
                       const QVariant &keisu, const QVariant &haikiritu, GrossEdges edges);

// A total line's quantity (`単総区分` False: for all servings of the dish) in
// the unit a sheet prints it in: the order unit (`発注単位`, `発注係数`) or the
// cooking unit (`調理単位`, `調理係数`). The quantity of every line is in the
// use unit (the grams rule multiplies totals by `使用係数` too), so a total
// typed as 60 of a food used in g and ordered in kg is 60 × 使用係数 ÷
// 発注係数 = 0.06 kg, not 60 kg. Unrounded; the sheet rounds it as it rounds
// its per-person amounts. No value, and the typed total stands as it always
// has, when either unit is empty (after trimming), the two units are the
// same, either factor is Null or not above 0, or the quantity is no number
// (empty, unreadable, a zero denominator).
std::optional<double> totalInSheetUnit(const quantity::Quantity &q, const QVariant &useUnit,
                                       const QVariant &useKeisu, const QVariant &sheetUnit,
                                       const QVariant &sheetKeisu);

// Why a total that totalInSheetUnit leaves as typed is not in the sheet's
// unit, so that the sheet names its line after the build: NoUseUnit (the
// food has no `使用単位`), NoFactor (`使用係数` Null or not above 0) or
// NoSheetFactor (the sheet's factor Null or not above 0), the units being
// different. None when the total is converted or needs no conversion (the
// sheet has no unit, or the food's use unit is the sheet's), and for a
// quantity that is 0 or no number (the lists of lines without an amount
// name those).
AmountIssue totalUnitIssue(const quantity::Quantity &q, const QVariant &useUnit, const QVariant &useKeisu,
                           const QVariant &sheetUnit, const QVariant &sheetKeisu);

// The rules under their own names. Both set an empty or Null `数量` to 0 (the
// caller's variable changes, as before); `廃棄率` is taken and not used.
double GetSessyuRyo(const QVariant &souSu, const QVariant &syokuSu, const QVariant &tanSou,
                    QVariant &suryo, const QVariant &keisu, const QVariant &haikiritu);
// Nutrient per head: (nutrient per 100 g, or 0 when Null) × grams per head × 0.01.
// A builder that takes several nutrients of a line computes the grams once
// (GetSessyuRyo) and each nutrient with nutrientPerHead, which is the same
// arithmetic.
double nutrientPerHead(double per100, double grams);
double GetEiyoRyo(const QVariant &eiyo, const QVariant &souSu, const QVariant &syokuSu,
                  const QVariant &tanSou, QVariant &suryo, const QVariant &keisu,
                  const QVariant &haikiritu);

// Rounds an order or total amount to practical steps. x becomes Int(x + 0.9)
// (a fraction of 0.1 or more rounds up); the result rounds that to steps of
// 10 (10 < x < 1000), 100 (1000 < x < 10000), 1000 (10000 < x < 100000) or
// 10000 (above 100000), halves up; other values are returned as they are.
double RoundSuryo(double &x);
// The one-decimal companion rule: raises x to the next tenth, ignoring what
// lies below a hundredth (1.21 and 1.23 give 1.3; 1.201 and 1.2 give 1.2).
double RoundTenth(double x);

// Display of a quantity: Null or empty text gives the number 0; a whole number
// (or a text reading as one) the text in "##0.0" ("12" -> "12.0"); anything
// else (12.5, "1/2", other texts) is returned unchanged.
QVariant FormatSuryo(const QVariant &v);

// Format(v, pattern) for the builders' number patterns "###0", "##0",
// "##0.0" and "##0.00", computed without the general formatter where the
// result is plain (same text, half away from zero on the decimal value);
// other patterns and values near a half go through Format().
QString formatAmount(double v, const QString &pattern);

// A pattern read once, for a builder that formats many values with it.
struct AmountFormat {
    explicit AmountFormat(const QString &pattern);
    QString pattern;
    int kind = -1;  // "###0", "##0", "##0.0", "##0.00": 0 to 3; any other pattern: -1
};
// formatAmount(v, f.pattern) as UTF-8 in out (its old text replaced, its
// capacity kept), for binding without a QString.
void formatAmountInto(QByteArray &out, double v, const AmountFormat &f);

// "(日)" .. "(土)" for the weekday of d (a QDate or a database date text);
// empty text for Null or an invalid date.
QString GetYoubi(const QVariant &d);

// One nutrient column of `食品` and its print format.
struct NutrientField {
    QString column;  // the column name (half-width letters: "VA効力", "VB1")
    QString format;  // Format() pattern
};
// The 15 nutrients of the menu detail and of the menu editor's quick totals,
// in print order (熱量 "###0", which prints as "##0" does).
const QList<NutrientField> &menuDetailNutrients();
