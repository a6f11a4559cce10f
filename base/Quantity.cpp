/*
 * Reads typed quantities: numeric QVariants are taken as they stand, while text is narrowed from
 * full-width forms, trimmed, and tested as the trace, a plain number or a fraction split at its
 * first slash. Each number goes through a strict scanner that checks sign, thousands grouping and
 * decimal point before converting with std::from_chars. readTyped and the typing-character tests
 * narrow the forms a quantity cell accepts, and valueOf reduces a parse to the number that totals
 * use.
 */
#include "base/Quantity.h"

#include <algorithm>
#include <charconv>


namespace quantity {

QString narrow(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // Full-width forms lie 0xFEE0 above ASCII, so "１" U+FF11 becomes U+0031 "1".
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

// A decimal number: [+-] digits [. digits] (or [+-] . digits), or with
// thousands separators between groups of three digits. Blanks around it are
// allowed; the text is already narrowed.
static std::optional<double> readNarrowNumber(QStringView t)
{
    t = t.trimmed();
    qsizetype i = 0;
    const qsizetype n = t.size();
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    int intDigits = 0;
    int groupDigits = 0;   // digits since the last separator
    bool grouped = false;
    for (; i < n; ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++intDigits;
            ++groupDigits;
        } else if (c == QLatin1Char(',')) {
            // Separators: 1-3 digits before the first, exactly 3 between.
            if (intDigits == 0 || (grouped ? groupDigits != 3 : groupDigits > 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            break;
        }
    }
    // For "1,000.5" the comma follows one digit and "000" closes the last group with three, so it
    // passes; "12,34" ends with two here, and "1234,567" already failed at the comma after four
    // digits.
    if (grouped && groupDigits != 3)
        return std::nullopt;
    int fracDigits = 0;
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        for (; i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); ++i)
            ++fracDigits;
    }
    // Trailing text or no digit at all, as in "+" or ".", is unreadable; "5." and ".5" pass.
    if (i != n || intDigits + fracDigits == 0)
        return std::nullopt;
    // Only ASCII sign, digits, separators and point are left: read them as
    // Latin-1 without the separators (correctly rounded, as QString::toDouble
    // reads them). A leading "+" is no part of what from_chars reads.
    char buf[64];
    const QStringView digits = t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    if (digits.size() > qsizetype(sizeof buf)) {
        QString plain = t.toString();
        plain.remove(QLatin1Char(','));
        bool ok = false;
        const double v = plain.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }
    int len = 0;
    for (const QChar c : digits)
        if (c != QLatin1Char(','))
            buf[len++] = char(c.unicode());
    double v = 0;
    const std::from_chars_result r = std::from_chars(buf, buf + len, v);
    if (r.ec != std::errc() || r.ptr != buf + len)
        return std::nullopt;
    return v;
}

// Any character at or above U+3000 calls for narrowing; plain ASCII text skips the copy.
static bool needsNarrowing(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x3000)
            return true;
    return false;
}

std::optional<double> readNumber(const QString &text)
{
    return readNarrowNumber(needsNarrowing(text) ? narrow(text) : text);
}

Quantity parse(const QVariant &typed)
{
    Quantity q;
    if (typed.isNull() || !typed.isValid())
        return q;
    // Only these numeric types skip the text reading; any other value, a bool included, is read
    // through its text.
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
    QString t = typed.toString();
    if (needsNarrowing(t))
        t = narrow(t);
    t = trimBlanks(t);
    if (t.isEmpty())
        return q;
    if (t == kTrace) {
        q.kind = Kind::Trace;
        return q;
    }
    // For "1/2/3" the denominator text "2/3" stops the scanner at the slash and is unreadable.
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        if (const auto v = readNarrowNumber(t)) {
            q.kind = Kind::Number;
            q.value = *v;
        } else {
            q.kind = Kind::Unreadable;
        }
        return q;
    }
    const auto n = readNarrowNumber(QStringView(t).left(slash));
    const auto d = readNarrowNumber(QStringView(t).mid(slash + 1));
    if (!n || !d) {
        q.kind = Kind::Unreadable;
        return q;
    }
    // "-0" compares equal to 0 too, so "3/-0" is a zero denominator, with its value left at 0.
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

bool isTypingChar(QChar c)
{
    // No sign or separator: "-3" and "1,000" parse but cannot be typed into a cell.
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') || c == QLatin1Char('/')
           || c == QLatin1Char(' ');
}

bool isTypingText(const QString &narrowed)
{
    return std::all_of(narrowed.begin(), narrowed.end(), isTypingChar);
}

std::optional<QString> readTyped(const QString &typed)
{
    const QString t = narrow(typed).trimmed();
    if (!isTypingText(t))
        return std::nullopt;
    // The trace cannot get here, as its characters are not typing characters; "3/" and "1/0" are
    // rejected, and a blank entry gives Empty and so the empty text.
    switch (parse(t).kind) {
    case Kind::Empty:
    case Kind::Number:
    case Kind::Fraction:
        return t;
    default:
        return std::nullopt;
    }
}

std::optional<double> valueOf(const QVariant &typed)
{
    const Quantity q = parse(typed);
    if (!q.isValue())
        return std::nullopt;
    return q.value;
}

} // namespace quantity
