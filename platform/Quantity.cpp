/*
 * Reads amounts typed into cells. narrow folds full-width ASCII characters and the ideographic
 * blank to half-width, readNumber accepts plain or comma-grouped decimals, and parse sorts a value
 * into number, trace, fraction, zero denominator or unreadable, or leaves the default Quantity for
 * null, invalid or blank input. valueOf reduces this to a double whenever the Quantity reports
 * isValue.
 */
#include "platform/Quantity.h"

#include <QRegularExpression>

namespace quantity {

QString narrow(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Full-width ASCII sits 0xFEE0 above ASCII: "１" (U+FF11) becomes "1" (U+0031).
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QLatin1Char(' ');
    }
    return out;
}

static QString trimBlanks(const QString &text)
{
    // QString::trimmed() also removes the ideographic blank, but the text is
    // narrowed first anyway.
    return text.trimmed();
}

std::optional<double> readNumber(const QString &text)
{
    // Accepts "12", "12.", ".5" and a leading sign.
    static const QRegularExpression plain(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // Groups must be exactly three digits: "1,234.5" reads as 1234.5, while "12,34" matches
    // neither pattern and is rejected.
    static const QRegularExpression grouped(QStringLiteral("^[+-]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    QString t = trimBlanks(narrow(text));
    if (grouped.match(t).hasMatch())
        t.remove(QLatin1Char(','));
    else if (!plain.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

Quantity parse(const QVariant &typed)
{
    Quantity q;
    if (typed.isNull() || !typed.isValid())
        return q;
    // Values that already hold a number are taken directly, without any text parsing.
    switch (typed.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        q.kind = Kind::Number;
        q.value = typed.toDouble();
        return q;
    default:
        break;
    }
    const QString t = trimBlanks(narrow(typed.toString()));
    if (t.isEmpty())
        return q;
    // Compared after narrowing and trimming, so a full-width or padded form of kTrace matches too.
    if (t == kTrace) {
        q.kind = Kind::Trace;
        return q;
    }
    // The text is split at the first slash only, so "1/2/3" has denominator text "2/3", which is
    // unreadable.
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        if (const auto v = readNumber(t)) {
            q.kind = Kind::Number;
            q.value = *v;
        } else {
            q.kind = Kind::Unreadable;
        }
        return q;
    }
    const auto n = readNumber(t.left(slash));
    const auto d = readNumber(t.mid(slash + 1));
    if (!n || !d) {
        q.kind = Kind::Unreadable;
        return q;
    }
    // "3/0" is kept apart from unreadable text; "3/4" goes on to give value 0.75.
    if (*d == 0) {
        q.kind = Kind::ZeroDenominator;
        return q;
    }
    q.kind = Kind::Fraction;
    q.numerator = *n;
    q.denominator = *d;
    q.value = *n / *d;
    return q;
}

std::optional<double> valueOf(const QVariant &typed)
{
    const Quantity q = parse(typed);
    if (!q.isValue())
        return std::nullopt;
    return q.value;
}

} // namespace quantity
