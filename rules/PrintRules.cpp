/*
 * Implements the shared amount rules. lineAmount turns an ingredient line's quantity, factor,
 * servings and head count into grams per head, and GetSessyuRyo, GetEiyoRyo and nutrientPerHead
 * wrap it for raw database values. grossAmount, totalInSheetUnit and totalUnitIssue serve the
 * cooking and order sheets. A rule that cannot compute returns a zero LineAmount carrying an
 * AmountIssue, which amountIssueText words. RoundSuryo and RoundTenth floor through floorDecimal
 * so binary error does not lose a step. formatAmount and formatAmountInto write the four builder
 * patterns digit by digit and pass other patterns and near-half values to Format, whose texts a
 * per-thread cache keeps.
 */
#include "rules/PrintRules.h"

#include "base/Format.h"
#include "base/JapaneseDate.h"
#include "base/Quantity.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"

#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Int() of a value that stands for a decimal number: floors with a small
// relative tolerance so that 200.99999999999997 (2.01 × 100) counts as 201.
double floorDecimal(double v)
{
    // The nudge grows with the magnitude: 200.99999999999997 plus about 2e-7 floors to 201, while
    // 200.9 still floors to 200.
    return std::floor(v + 1e-9 * std::max(1.0, std::fabs(v)));
}

bool isNumberNull(const QVariant &v)
{
    // Both a Null and an invalid (absent) QVariant count as no number.
    return v.isNull() || !v.isValid();
}

LineAmount noAmount(AmountIssue issue)
{
    LineAmount r;
    r.issue = issue;
    return r;
}

} // namespace

bool isTotalQuantity(const QVariant &tanSou)
{
    // fromDbBool makes an empty flag false, so such a food reads as a total quantity.
    return !fromDbBool(tanSou);
}

bool isExactAmount(const QVariant &jikkatsu)
{
    return fromDbBool(jikkatsu);
}

LineAmount lineAmount(const QVariant &souSu, const QVariant &syokuSu, const QVariant &tanSou,
                      const QVariant &suryo, const QVariant &keisu, AmountEdges edges)
{
    const auto number = [](const QVariant &v) {
        // Null maps to nullopt rather than 0, so lineAmount can tell a missing 食数 from a zero one.
        return isNumberNull(v) ? std::nullopt : std::optional<double>(v.toDouble());
    };
    return lineAmount(quantity::parse(suryo), {number(souSu), number(syokuSu), number(keisu), isTotalQuantity(tanSou)},
                      edges);
}

LineAmount lineAmount(const quantity::Quantity &q, const LineValues &line, AmountEdges edges)
{
    // In single precision every step is stored back as a float.
    const auto keep = [single = edges.singlePrecision](double v) { return single ? double(float(v)) : v; };

    // An unreadable quantity or zero denominator stops before any other check, so these issues
    // take precedence over missing servings or factor.
    if (q.kind == quantity::Kind::Unreadable)
        return noAmount(AmountIssue::QuantityUnreadable);
    if (q.kind == quantity::Kind::ZeroDenominator)
        return noAmount(AmountIssue::ZeroDenominator);

    // The ratio of the dish's servings to the meal's head count, single precision.
    float r = 0;
    const double total = line.souSu.value_or(0);
    // A head count that is Null, 0 or negative leaves r at 0: the line then computes to 0 with no
    // issue. With 総数 50 and 食数 40, r is 0.8f, about 0.80000001.
    if (total > 0) {
        if (!line.syokuSu)
            return noAmount(AmountIssue::NoServings);
        r = static_cast<float>(*line.syokuSu / total);
    }

    double a = 0;
    const double f = keep(line.keisu.value_or(0));
    // Without a factor a quantity weighs nothing: the line adds 0 and says so.
    if (f == 0 && q.value != 0)
        return noAmount(AmountIssue::NoFactor);
    if (q.kind == quantity::Kind::Fraction) {
        a = keep(f * q.value);
    } else {
        // Only plain quantities are refused here; a fraction with factor 1000 is always computed.
        if (edges.kiloOverHundredUncomputed && f == 1000 && q.value > 100)
            return noAmount(AmountIssue::KiloOverHundred);
        a = keep(f * q.value);
    }

    const double servings = line.syokuSu.value_or(0);
    // Worked case: a total of 200 with factor 1 over 40 servings gives a = 5, then 0.8f × 5 ≈
    // 4.00000006 grams per head. A per-person quantity skips this division.
    if (line.totalQuantity && servings > 0)
        a = keep(a / servings);

    LineAmount result;
    result.value = keep(static_cast<double>(r) * a);
    return result;
}

QString amountIssueText(AmountIssue issue)
{
    switch (issue) {
    case AmountIssue::None:
        return QString();
    case AmountIssue::QuantityUnreadable:
        return QStringLiteral("数量を数として読めません");
    case AmountIssue::ZeroDenominator:
        return QStringLiteral("分数の分母が0です");
    case AmountIssue::NoFactor:
        return QStringLiteral("使用係数が登録されていません");
    case AmountIssue::KiloOverHundred:
        return QStringLiteral("使用係数1000で数量が100を超えています");
    case AmountIssue::NoServings:
        return QStringLiteral("食数が入力されていません");
    case AmountIssue::EmptyQuantity:
        return QStringLiteral("数量が入力されていません");
    case AmountIssue::NoHeads:
        return QStringLiteral("給食の総数が入力されていません");
    case AmountIssue::NoWaste:
        return QStringLiteral("廃棄率が登録されていません");
    case AmountIssue::WasteFull:
        return QStringLiteral("廃棄率が100以上です");
    case AmountIssue::NoUseUnit:
        return QStringLiteral("使用単位が登録されていません");
    case AmountIssue::NoSheetFactor:
        return QStringLiteral("単位の係数が登録されていません");
    }
    return QString();
}

AmountIssue quantityIssue(const quantity::Quantity &q)
{
    switch (q.kind) {
    case quantity::Kind::Empty:
        return AmountIssue::EmptyQuantity;
    case quantity::Kind::Unreadable:
        return AmountIssue::QuantityUnreadable;
    case quantity::Kind::ZeroDenominator:
        return AmountIssue::ZeroDenominator;
    default:
        return AmountIssue::None;
    }
}

LineAmount grossAmount(const quantity::Quantity &q, const QVariant &syokuSu, const QVariant &souSu,
                       const QVariant &keisu, const QVariant &haikiritu, GrossEdges edges)
{
    // Checks run in this order, so an empty quantity reports EmptyQuantity even when 食数 or 廃棄率 is
    // also missing.
    if (const AmountIssue issue = quantityIssue(q); issue != AmountIssue::None)
        return noAmount(issue);
    if (syokuSu.isNull())
        return noAmount(AmountIssue::NoServings);
    // With 16-bit servings a fractional 食数 such as 0.5 counts as 0 and falls back to 総数.
    const bool noServings = edges.servings16Bit ? syokuSu.toLongLong() == 0 : syokuSu.toDouble() == 0;
    const QVariant servings = noServings ? souSu : syokuSu;
    if (servings.isNull())
        return noAmount(AmountIssue::NoHeads);
    if (edges.refuseMissingFactor && keisu.isNull())
        return noAmount(AmountIssue::NoFactor);
    if (haikiritu.isNull())
        return noAmount(AmountIssue::NoWaste);
    const double waste = haikiritu.toDouble();
    if (waste >= 100)
        return noAmount(AmountIssue::WasteFull);
    const double f = keisu.isNull() ? 0 : keisu.toDouble();
    // Orders always multiply by the factor, even 0 or negative; the cooking sheet uses the factor
    // only when it is above 0.
    const double perPerson = edges.refuseMissingFactor || f > 0 ? q.value * f : q.value;
    // The qint16 cast truncates orders' servings and wraps counts above 32767.
    const double s = edges.servings16Bit ? double(qint16(servings.toLongLong())) : servings.toDouble();
    LineAmount result;
    // Waste 20, 50 g per person, factor 1, 10 servings: 10 × (50 × 1.25) and 10 × 50 × 100 ÷ 80
    // both give 625. Only at some decimal edges do the two orders differ.
    result.value = edges.raiseBeforeServings ? s * (perPerson * (100 / (100 - waste)))
                                             : s * perPerson * 100 / (100 - waste);
    return result;
}

namespace {

// A total's conversion from the use unit into a sheet's unit: both units
// trimmed, both factors (0 for Null).
struct UnitConversion {
    QString from, to;
    double useFactor = 0, sheetFactor = 0;
};

UnitConversion unitConversion(const QVariant &useUnit, const QVariant &useKeisu, const QVariant &sheetUnit,
                              const QVariant &sheetKeisu)
{
    // Units are compared after trimming, so "g " and "g" are the same unit and need no conversion.
    auto unit = [](const QVariant &v) { return isNumberNull(v) ? QString() : v.toString().trimmed(); };
    auto factor = [](const QVariant &v) { return isNumberNull(v) ? 0.0 : v.toDouble(); };
    return {unit(useUnit), unit(sheetUnit), factor(useKeisu), factor(sheetKeisu)};
}

} // namespace

std::optional<double> totalInSheetUnit(const quantity::Quantity &q, const QVariant &useUnit,
                                       const QVariant &useKeisu, const QVariant &sheetUnit,
                                       const QVariant &sheetKeisu)
{
    if (!q.isValue())
        return std::nullopt;
    const UnitConversion c = unitConversion(useUnit, useKeisu, sheetUnit, sheetKeisu);
    if (c.from.isEmpty() || c.to.isEmpty() || c.from == c.to)
        return std::nullopt;
    // Written as !(x > 0) so that 0, negatives and a NaN all fail.
    if (!(c.useFactor > 0) || !(c.sheetFactor > 0))
        return std::nullopt;
    return q.value * c.useFactor / c.sheetFactor;
}

AmountIssue totalUnitIssue(const quantity::Quantity &q, const QVariant &useUnit, const QVariant &useKeisu,
                           const QVariant &sheetUnit, const QVariant &sheetKeisu)
{
    if (!q.isValue() || q.value == 0)
        return AmountIssue::None;
    const UnitConversion c = unitConversion(useUnit, useKeisu, sheetUnit, sheetKeisu);
    // Unlike totalInSheetUnit, an empty sheet unit returns None before the use unit is tested. So
    // a missing 使用単位 is reported only when the sheet has a unit.
    if (c.to.isEmpty() || c.from == c.to)
        return AmountIssue::None;
    if (c.from.isEmpty())
        return AmountIssue::NoUseUnit;
    if (!(c.useFactor > 0))
        return AmountIssue::NoFactor;
    if (!(c.sheetFactor > 0))
        return AmountIssue::NoSheetFactor;
    return AmountIssue::None;
}

static void zeroEmptyQuantity(QVariant &suryo)
{
    // Text that holds only spaces is not empty here and stays as typed.
    if (suryo.isNull() || !suryo.isValid()
        || (suryo.typeId() == QMetaType::QString && suryo.toString().isEmpty()))
        suryo = 0;
}

double GetSessyuRyo(const QVariant &souSu, const QVariant &syokuSu, const QVariant &tanSou,
                    QVariant &suryo, const QVariant &keisu, const QVariant & /*haikiritu*/)
{
    zeroEmptyQuantity(suryo);
    return lineAmount(souSu, syokuSu, tanSou, suryo, keisu).value;
}

double GetEiyoRyo(const QVariant &eiyo, const QVariant &souSu, const QVariant &syokuSu,
                  const QVariant &tanSou, QVariant &suryo, const QVariant &keisu,
                  const QVariant & /*haikiritu*/)
{
    zeroEmptyQuantity(suryo);
    // Each call recomputes lineAmount; nutrientPerHead alone is the per-nutrient step once the
    // grams are known.
    return nutrientPerHead(isNumberNull(eiyo) ? 0 : eiyo.toDouble(), lineAmount(souSu, syokuSu, tanSou, suryo, keisu).value);
}

double nutrientPerHead(double per100, double grams)
{
    return per100 * grams * 0.01;
}

double RoundSuryo(double &x)
{
    // x is overwritten with Int(x + 0.9), which the caller sees. 23.05 gives 23 and then 20; 24.2
    // gives 25 and then 30.
    x = floorDecimal(x + 0.9);
    const double v = x;
    // The ranges are open, so exactly 10, 100, 1000, 10000 and 100000 are returned unchanged, as
    // is anything at or below 10.
    if (v > 10 && v < 100)
        return std::floor((v + 5) / 10) * 10;
    if (v > 100 && v < 1000)
        return std::floor((v + 5) / 10) * 10;
    if (v > 1000 && v < 10000)
        return std::floor((v + 50) / 100) * 100;
    if (v > 10000 && v < 100000)
        return std::floor((v + 500) / 1000) * 1000;
    if (v > 100000)
        return std::floor((v + 5000) / 10000) * 10000;
    return v;
}

double RoundTenth(double x)
{
    // 2.01 × 100 is floored to 201 rather than 200, then (201 + 9) ÷ 10 floors to 21, giving 2.1.
    const double hundredths = floorDecimal(x * 100);
    return std::floor((hundredths + 9) / 10) / 10;
}

AmountFormat::AmountFormat(const QString &p) : pattern(p)
{
    // Any other pattern, including one differing only in spaces, leaves kind at -1 and takes the
    // general path.
    if (p == QLatin1String("###0"))
        kind = 0;
    else if (p == QLatin1String("##0"))
        kind = 1;
    else if (p == QLatin1String("##0.0"))
        kind = 2;
    else if (p == QLatin1String("##0.00"))
        kind = 3;
}

namespace {

// The plain text of v under a builder's pattern (kind 0 to 3) into buf,
// written backwards from its end; the first character's index, or -1 where
// the general formatter decides (near a half, out of range).
int plainAmount(double v, int kind, char (&buf)[32])
{
    // Kinds 0 and 1 ("###0" and "##0") both print no decimals, so they give the same text.
    static const int placesOf[] = {0, 0, 1, 2};
    const int decimals = placesOf[kind];
    if (!std::isfinite(v) || std::fabs(v) >= 1e12)
        return -1;
    static const double scale[] = {1, 10, 100};
    const double s = std::fabs(v) * scale[decimals];
    const double whole = std::floor(s);
    const double frac = s - whole;
    // Near a half the decimal value decides (2.25, a single's 2.35f): leave
    // it to the general formatter.
    if (std::fabs(frac - 0.5) <= 1e-9 + s * 2.5e-7)
        return -1;
    // Example: 12.34 under kind 2 gives s 123.4, units 123, text "12.3".
    qint64 units = qint64(whole) + (frac > 0.5 ? 1 : 0);
    // Digits written backwards: decimals, point, whole part.
    int pos = sizeof buf;
    for (int d = 0; d < decimals; ++d) {
        buf[--pos] = char('0' + units % 10);
        units /= 10;
    }
    if (decimals > 0)
        buf[--pos] = '.';
    do {
        buf[--pos] = char('0' + units % 10);
        units /= 10;
    } while (units > 0);
    // The sign is written only when the rounded value is not zero, so -0.04 under "##0.0" prints
    // "0.0", not "-0.0".
    if (v < 0 && (qint64(whole) != 0 || frac > 0.5))
        buf[--pos] = '-';
    return pos;
}

// Format() of a value the plain path leaves to it. Builders meet the same
// halves over and over (a nutrient of 0.25 for 20 g), so each thread keeps
// the texts it made, a bounded number per pattern.
const QString &generalAmount(double v, const AmountFormat &f)
{
    // There is one cache per kind. Keys are the bit patterns, so 0.0 and -0.0 are separate
    // entries. When a cache reaches 4096 texts it is emptied rather than trimmed.
    thread_local QHash<quint64, QString> made[4];
    QHash<quint64, QString> &texts = made[f.kind];
    const quint64 key = std::bit_cast<quint64>(v);
    auto it = texts.constFind(key);
    if (it != texts.constEnd())
        return *it;
    if (texts.size() >= 4096)
        texts.clear();
    // The returned reference points into this cache, so both callers copy it before the thread's
    // next call can clear or grow it.
    return *texts.insert(key, Format(v, f.pattern));
}

} // namespace

QString formatAmount(double v, const QString &pattern)
{
    const AmountFormat f(pattern);
    // Patterns outside the four kinds go to Format on every call, without the cache.
    if (f.kind < 0)
        return Format(v, pattern);
    char buf[32];
    const int pos = plainAmount(v, f.kind, buf);
    if (pos < 0)
        return generalAmount(v, f);
    return QString::fromLatin1(buf + pos, int(sizeof buf) - pos);
}

void formatAmountInto(QByteArray &out, double v, const AmountFormat &f)
{
    char buf[32];
    // A pattern outside the four kinds skips the plain writer and the cache alike.
    const int pos = f.kind < 0 ? -1 : plainAmount(v, f.kind, buf);
    if (pos < 0) {
        const QString text = f.kind < 0 ? Format(v, f.pattern) : generalAmount(v, f);
        out.resize(0);
        out.append(text.toUtf8());
        return;
    }
    out.resize(0);
    // The plain digits are ASCII, so they append as UTF-8 unchanged.
    out.append(buf + pos, qsizetype(sizeof buf) - pos);
}

QVariant FormatSuryo(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString();
        if (t.isEmpty())
            return 0;
        const auto n = quantity::readNumber(t);
        // Only a text read as a whole number is reformatted; "1/2" and other texts return as
        // stored.
        if (n && *n == std::floor(*n))
            return formatAmount(*n, QStringLiteral("##0.0"));
        return v;
    }
    bool ok = false;
    // A value that does not convert to a number is returned unchanged.
    const double n = v.toDouble(&ok);
    if (ok && n == std::floor(n))
        return formatAmount(n, QStringLiteral("##0.0"));
    return v;
}

QString GetYoubi(const QVariant &d)
{
    const QDate date = dateOfValue(d);
    if (!date.isValid())
        return QString();
    static const char16_t *const names[] = {u"(月)", u"(火)", u"(水)", u"(木)",
                                            u"(金)", u"(土)", u"(日)"};
    // QDate::dayOfWeek runs from 1 for Monday to 7 for Sunday, so the table starts at (月).
    return QString::fromUtf16(names[date.dayOfWeek() - 1]);
}

const QList<NutrientField> &menuDetailNutrients()
{
    // The list is built on first call and shared; callers receive a reference to it.
    static const QList<NutrientField> list = {
        {QStringLiteral("熱量"), QStringLiteral("###0")},
        {QStringLiteral("水分"), QStringLiteral("##0.0")},
        {QStringLiteral("動物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("脂質"), QStringLiteral("##0.0")},
        {QStringLiteral("糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("繊維"), QStringLiteral("##0.0")},
        {QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("鉄"), QStringLiteral("##0.0")},
        {QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("VA効力"), QStringLiteral("##0")},
        {QStringLiteral("VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("VB2"), QStringLiteral("##0.00")},
        {QStringLiteral("VC"), QStringLiteral("##0")},
        {QStringLiteral("VD"), QStringLiteral("##0")},
    };
    return list;
}
