#include "base/Format.h"

#include "base/JapaneseDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// ---------------------------------------------------------------------------
// Exact decimal form of a number. Rounding is done on these digits, never on
// the binary double, so a half in the last shown place always goes away from
// zero (2.25 -> "2.3", 1.005 -> "1.01", 2.01 * 100 -> 201).
//
// The value is 0.d1 d2 d3 ... times 10^point: the significant digits without
// leading or trailing zeros (none for zero), and how many of them stand
// before the decimal point (negative when zeros follow the point first,
// beyond the digits when zeros end the whole part). A double's form has at
// most 15 of them and an integer 20, so they stay in the object itself.

struct Decimal {
    bool negative = false;
    int point = 0;
    QVarLengthArray<char, 24> digits;

    bool isZero() const { return digits.isEmpty(); }
    int count() const { return int(digits.size()); }
    // Digits of the whole part, without leading zeros; 0 for a zero whole part.
    int wholeSize() const { return std::max(point, 0); }
    // Decimals, without trailing zeros.
    int fracSize() const { return std::max(count() - point, 0); }
    // The i-th digit of the whole part, i < wholeSize().
    char wholeDigit(int i) const { return i < count() ? digits[i] : '0'; }
    // The j-th decimal (0 the first after the point).
    char fracDigit(int j) const
    {
        const int k = point + j;
        return k >= 0 && k < count() ? digits[k] : '0';
    }
};

// digits: n decimal digits (leading and trailing zeros allowed); pointPos:
// how many of them stand before the decimal point (may be negative or
// beyond the digits).
Decimal makeDecimal(bool negative, const char *digits, qsizetype n, int pointPos)
{
    while (n > 0 && *digits == '0') {
        ++digits;
        --n;
        --pointPos;
    }
    while (n > 0 && digits[n - 1] == '0')
        --n;
    Decimal d;
    if (n == 0)
        return d;
    d.negative = negative;
    d.point = pointPos;
    d.digits.append(digits, n);
    return d;
}

// Parses "-1.2345e+02" (the output of std::to_chars in scientific form).
Decimal fromScientific(const char *first, const char *last)
{
    bool negative = false;
    if (first < last && *first == '-') {
        negative = true;
        ++first;
    }
    char digits[64]; // at most 17 digits come from to_chars
    qsizetype count = 0;
    int exponent = 0;
    for (const char *p = first; p < last; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (count < qsizetype(sizeof digits))
                digits[count++] = *p;
        } else if (*p == 'e' || *p == 'E') {
            std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), last, exponent);
            break;
        }
    }
    return makeDecimal(negative, digits, count, exponent + 1);
}

// A double holding a value read from a 32-bit single column: its binary value
// is exactly a float's and it is not whole. Such a value is shown as the single
// showed it (2.35f is 2.3499999046..., but shows and rounds as 2.35).
bool isSingleOrigin(double v)
{
    if (!std::isfinite(v) || v == std::floor(v))
        return false;
    return double(float(v)) == v;
}

// "00" "01" ... "99".
constexpr auto kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[2 * i] = char('0' + i / 10);
        t[2 * i + 1] = char('0' + i % 10);
    }
    return t;
}();

// 15 significant digits of a magnitude from 1e-8 up to 1e15, worked out on
// the double's exact binary value in 128-bit integers: the value times 10^s
// (s = 14 - its decimal exponent) rounded to a whole number, a half exactly
// to the even neighbour, as std::to_chars rounds. No value on its way
// through is rounded, so the digits are the ones to_chars writes.
bool fifteenDigits(double magnitude, Decimal &d)
{
    using u128 = unsigned __int128;
    static constexpr auto powers = [] {
        std::array<u128, 23> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    constexpr quint64 lowest15 = 100'000'000'000'000; // 10^14
    constexpr quint64 above15 = 1'000'000'000'000'000; // 10^15

    const quint64 bits = std::bit_cast<quint64>(magnitude);
    const int biased = int(bits >> 52);
    const quint64 mantissa = (bits & ((quint64(1) << 52) - 1)) | (quint64(1) << 52);
    const int shift = 1075 - biased; // magnitude = mantissa / 2^shift, shift from 3 to 79 here
    // floor(log10) of the magnitude, or one below it.
    int exponent10 = ((biased - 1023) * 78913) >> 18;
    for (;;) {
        const int s = 14 - exponent10;
        if (s < 0 || s >= int(powers.size()) || shift <= 0 || shift >= 127)
            return false;
        const u128 scaled = u128(mantissa) * powers[s];
        const u128 whole = scaled >> shift;
        if (whole >= above15) {
            ++exponent10;
            continue;
        }
        if (whole < lowest15) {
            --exponent10;
            continue;
        }
        const u128 rest = scaled & ((u128(1) << shift) - 1);
        const u128 half = u128(1) << (shift - 1);
        quint64 n = quint64(whole);
        if (rest > half || (rest == half && (n & 1)))
            ++n;
        d.point = exponent10 + 1;
        if (n == above15) { // 9.99...95 and up went to the next power of ten
            n = lowest15;
            ++d.point;
        }
        // Trailing zeros off, by eights and fours first (whole values have
        // many), then the digits left, two at a time from the right.
        if (n % 100'000'000 == 0)
            n /= 100'000'000;
        if (n % 10'000 == 0)
            n /= 10'000;
        while (n % 10 == 0)
            n /= 10;
        char buf[16];
        char *p = buf + sizeof buf;
        for (; n >= 10; n /= 100)
            std::memcpy(p -= 2, &kDigitPairs[2 * (n % 100)], 2);
        if (n != 0)
            *--p = char('0' + n);
        d.digits.append(p, buf + sizeof buf - p);
        return true;
    }
}

// The decimal form of a double: the shortest text of its single for values
// read from single columns, otherwise 15 significant digits, which is the
// shortest round-trip text for every value typed or stored with up to 15
// digits and drops binary artefacts of arithmetic (0.1 + 0.2 -> 0.3).
Decimal decimalOf(double v)
{
    if (v == 0)
        return {};
    const bool single = isSingleOrigin(v);
    const double magnitude = std::fabs(v);
    if (!single && magnitude >= 1e-8 && magnitude < 1e15) {
        Decimal d;
        if (fifteenDigits(magnitude, d)) {
            d.negative = v < 0;
            return d;
        }
    }
    char buf[64];
    std::to_chars_result r;
    if (single)
        r = std::to_chars(buf, buf + sizeof buf, float(v), std::chars_format::scientific);
    else
        r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14);
    return fromScientific(buf, r.ptr);
}

// A text that reads as a number: optional sign, digits (with or without
// thousands separators), optional decimals and exponent. Read exactly as
// written, without going through a double.
std::optional<Decimal> decimalOfText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*([+-]?)(\d{1,3}(?:,\d{3})+|\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch() || (m.capturedLength(2) == 0 && m.capturedLength(3) == 0))
        return std::nullopt;
    const QByteArray whole = m.captured(2).remove(QLatin1Char(',')).toLatin1();
    const QByteArray all = whole + m.captured(3).toLatin1();
    const int exponent = m.capturedLength(4) ? m.captured(4).toInt() : 0;
    return makeDecimal(m.captured(1) == QLatin1String("-"), all.constData(), all.size(),
                       int(whole.size()) + exponent);
}

// The decimal digits of n, written to end at `end`; returns where they begin.
char *writeDigits(quint64 n, char *end)
{
    do {
        *--end = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

std::optional<Decimal> decimalOfValue(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Double:
        return decimalOf(value.toDouble());
    case QMetaType::Float:
        return decimalOf(double(value.toFloat()));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar: {
        const qlonglong n = value.toLongLong();
        char buf[24];
        char *end = buf + sizeof buf;
        const char *begin = writeDigits(n < 0 ? 0 - quint64(n) : quint64(n), end);
        return makeDecimal(n < 0, begin, end - begin, int(end - begin));
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar: {
        char buf[24];
        char *end = buf + sizeof buf;
        const char *begin = writeDigits(value.toULongLong(), end);
        return makeDecimal(false, begin, end - begin, int(end - begin));
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return decimalOfText(value.toString());
    default:
        return std::nullopt;
    }
}

// Multiplies by 10^n (percent formats).
void shift(Decimal &d, int n)
{
    if (!d.isZero())
        d.point += n;
}

// Rounds to the given number of decimals, a half going away from zero.
void roundTo(Decimal &d, int places)
{
    if (d.fracSize() <= places)
        return;
    const int keep = d.point + places; // digits kept, before the carry
    const bool up = keep >= 0 && d.digits[keep] >= '5';
    if (keep <= 0) {
        if (!up) {
            d = Decimal();
            return;
        }
        d.digits.resize(1);
        d.digits[0] = '1';
        d.point = 1 - places;
        return;
    }
    d.digits.resize(keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[i] == '9')
            d.digits[i--] = '0';
        if (i < 0) {
            d.digits.resize(1);
            d.digits[0] = '1';
            ++d.point;
            return;
        }
        ++d.digits[i];
    }
    qsizetype n = keep;
    while (d.digits[n - 1] == '0')
        --n;
    d.digits.resize(n);
}

QString plainText(const Decimal &d)
{
    QString s;
    if (d.negative)
        s += QLatin1Char('-');
    if (d.wholeSize() == 0)
        s += QLatin1Char('0');
    for (int i = 0; i < d.wholeSize(); ++i)
        s += QLatin1Char(d.wholeDigit(i));
    if (d.fracSize() > 0) {
        s += QLatin1Char('.');
        for (int j = 0; j < d.fracSize(); ++j)
            s += QLatin1Char(d.fracDigit(j));
    }
    return s;
}

// The text of a value without a pattern: numbers as the platform writes them
// when joined to a text (no separators, "0.5", exponent form such as 1E+15
// or 1E-05 for very large or small magnitudes), dates as "yyyy/MM/dd".
QString generalText(const QVariant &value)
{
    const int type = value.metaType().id();
    if (type == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (type == QMetaType::QDate || type == QMetaType::QDateTime) {
        QTime time;
        const QDate date = dateOfValue(value, &time);
        QString s = date.toString(QStringLiteral("yyyy/MM/dd"));
        if (time.isValid() && time != QTime(0, 0))
            s += time.toString(QStringLiteral(" H:mm:ss"));
        return s;
    }
    if (type == QMetaType::QString || type == QMetaType::QByteArray)
        return value.toString();
    const std::optional<Decimal> d = decimalOfValue(value);
    if (!d)
        return value.toString();
    const bool floating = type == QMetaType::Double || type == QMetaType::Float;
    const int maxExponent = floating && isSingleOrigin(value.toDouble()) ? 7 : 15;
    const int exponent = d->point - 1; // of the first digit
    if (!floating || d->isZero() || (exponent < maxExponent && exponent >= -4))
        return plainText(*d);
    // Mantissa d.ddd, then E, the sign and at least two digits.
    Decimal mantissa = *d;
    shift(mantissa, -exponent);
    return plainText(mantissa) + QLatin1Char('E') + (exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        + QStringLiteral("%1").arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
}

// ---------------------------------------------------------------------------
// Patterns.

// Splits at ";" outside quoted text and backslash literals.
QStringList sections(const QString &pattern)
{
    QStringList out;
    QString current;
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            current += c;
            current += pattern[++i];
            continue;
        } else if (!quoted && c == QLatin1Char(';')) {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

enum class PatternKind { Text, Number, Date, Literal };

bool isDateLetter(QChar c)
{
    return QStringLiteral("ymdaeghns").contains(c.toLower());
}

PatternKind classify(const QString &pattern)
{
    bool quoted = false, number = false, date = false;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('\\')) {
            ++i;
        } else if (c == QLatin1Char('@') || c == QLatin1Char('&')) {
            return PatternKind::Text;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            number = true;
        } else if (isDateLetter(c)) {
            date = true;
        }
    }
    return number ? PatternKind::Number : date ? PatternKind::Date : PatternKind::Literal;
}

// One literal or placeholder of a pattern section.
struct Token {
    enum Kind { Literal, Zero, Hash, Point, Separator, At, Amp } kind;
    QString text;
};

// Reads quoted text and backslash literals; other characters come to
// classify() one by one, which returns the token kind (or Literal).
template <typename Classify>
QList<Token> tokenize(const QString &section, Classify classifyChar)
{
    QList<Token> tokens;
    auto literal = [&tokens](const QString &text) {
        if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
            tokens.last().text += text;
        else
            tokens.append({Token::Literal, text});
    };
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(section.size()) : end;
            literal(section.mid(i + 1, stop - i - 1));
            i = stop;
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                literal(QString(section[++i]));
        } else {
            const Token::Kind kind = classifyChar(c);
            if (kind == Token::Literal)
                literal(QString(c));
            else
                tokens.append({kind, QString(c)});
        }
    }
    return tokens;
}

// ---------------------------------------------------------------------------
// Numbers: "0" and "#" digit places, "." decimal point, "," between whole-part
// places for thousands separators, "%" percent, anything else literal.

// A number section read: its tokens and what its places are.
struct NumberSection {
    bool empty = true; // the section's text is empty
    QList<Token> tokens;
    bool grouping = false;
    bool percent = false;
    int wholePlaces = 0;
    int fracPlaces = 0;
    QList<Token::Kind> fracKinds;
};

NumberSection readNumberSection(const QString &section)
{
    NumberSection out;
    out.empty = section.isEmpty();
    bool &grouping = out.grouping, &percent = out.percent;
    bool seenPoint = false, seenDigit = false;
    out.tokens = tokenize(section, [&](QChar c) {
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            seenDigit = true;
            return c == QLatin1Char('0') ? Token::Zero : Token::Hash;
        }
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            return Token::Point;
        }
        if (c == QLatin1Char(',') && seenDigit && !seenPoint) {
            grouping = true;
            return Token::Separator;
        }
        if (c == QLatin1Char('%'))
            percent = true;
        return Token::Literal;
    });

    bool afterPoint = false;
    for (const Token &t : std::as_const(out.tokens)) {
        if (t.kind == Token::Point)
            afterPoint = true;
        else if (t.kind == Token::Zero || t.kind == Token::Hash) {
            if (afterPoint) {
                ++out.fracPlaces;
                out.fracKinds << t.kind;
            } else {
                ++out.wholePlaces;
            }
        }
    }
    return out;
}

// A number's text is made in this buffer, then turned into a QString once.
using TextBuffer = QVarLengthArray<char16_t, 64>;

// Writes d (not negative, already rounded to the section's decimals) by the
// section's places. touched: set once anything, also an empty literal, is
// written (a text nothing was written to stays a null QString).
void writeNumberSection(const NumberSection &section, const Decimal &d, TextBuffer &out, bool &touched)
{
    const bool grouping = section.grouping;
    const int wholePlaces = section.wholePlaces, fracPlaces = section.fracPlaces;
    const QList<Token::Kind> &fracKinds = section.fracKinds;

    const int n = d.wholeSize();
    int shownFrac = fracPlaces;
    while (shownFrac > 0 && fracKinds[shownFrac - 1] == Token::Hash && d.fracDigit(shownFrac - 1) == '0')
        --shownFrac;

    auto emitDigit = [&](char digit, int position) {
        out.append(char16_t(digit));
        if (grouping && position > 0 && position % 3 == 0)
            out.append(u',');
        touched = true;
    };
    int wholeIndex = 0, fracIndex = 0;
    bool afterPoint = false;
    for (const Token &t : section.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out.append(reinterpret_cast<const char16_t *>(t.text.constData()), t.text.size());
            touched = touched || !t.text.isNull();
            break;
        case Token::Separator: // written by emitDigit where the digits need one
        case Token::At:
        case Token::Amp:
            break;
        case Token::Point:
            if (wholePlaces == 0)
                for (int i = 0; i < n; ++i)
                    emitDigit(d.wholeDigit(i), n - 1 - i);
            out.append(u'.');
            touched = true;
            afterPoint = true;
            break;
        case Token::Zero:
        case Token::Hash:
            if (afterPoint) {
                if (fracIndex < shownFrac) {
                    out.append(char16_t(d.fracDigit(fracIndex)));
                    touched = true;
                }
                ++fracIndex;
                break;
            }
            {
                const int position = wholePlaces - 1 - wholeIndex;
                if (wholeIndex == 0) // the first place takes every digit beyond the places
                    for (int i = 0; i < n - wholePlaces; ++i)
                        emitDigit(d.wholeDigit(i), n - 1 - i);
                if (position < n)
                    emitDigit(d.wholeDigit(n - 1 - position), position);
                else if (t.kind == Token::Zero)
                    emitDigit('0', position);
                ++wholeIndex;
            }
            break;
        }
    }
}

// parts: every section of the pattern, read.
QString formatNumber(Decimal d, const std::vector<NumberSection> &parts)
{
    const bool negative = d.negative;
    d.negative = false;
    const NumberSection *section = &parts[0];
    bool minus = negative;
    if (parts.size() >= 3 && d.isZero() && !parts[2].empty) {
        section = &parts[2];
    } else if (negative && parts.size() >= 2 && !parts[1].empty) {
        section = &parts[1];
        minus = false;
    }
    if (section->percent)
        shift(d, 2);
    roundTo(d, section->fracPlaces);
    TextBuffer out;
    // A negative value that rounds to zero shows no minus sign ("0.0", not "-0.0").
    if (minus && !d.isZero())
        out.append(u'-');
    bool touched = !out.isEmpty();
    writeNumberSection(*section, d, out, touched);
    if (!touched)
        return QString();
    return QString(reinterpret_cast<const QChar *>(out.constData()), out.size());
}

// ---------------------------------------------------------------------------
// Dates: yyyy, yy, y (day of year), m, mm, mmm, mmmm, d, dd, ddd, dddd,
// aaa (日), aaaa (日曜日), g (H), gg (平), ggg (平成), e, ee (era year), h, hh,
// n, nn, s, ss; "m" right after an hour or before seconds means minutes.

// section: the pattern's first section.
QString formatDate(const QDate &date, const QTime &time, const QString &section)
{
    static const char *const monthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    static const char *const monthLong[] = {"January", "February", "March", "April",
                                            "May", "June", "July", "August",
                                            "September", "October", "November", "December"};
    static const char *const dayShort[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const dayLong[] = {"Monday", "Tuesday", "Wednesday", "Thursday",
                                          "Friday", "Saturday", "Sunday"};
    const JapaneseEra era = japaneseEra(date);
    const QTime clock = time.isValid() ? time : QTime(0, 0);
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };

    QString out;
    QChar previousToken;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('"')) {
            const int end = section.indexOf(QLatin1Char('"'), i + 1);
            const int stop = end < 0 ? int(section.size()) : end;
            out += section.mid(i + 1, stop - i - 1);
            i = stop;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            if (i + 1 < section.size())
                out += section[++i];
            continue;
        }
        const QChar letter = c.toLower();
        if (!isDateLetter(c)) {
            out += c;
            continue;
        }
        int run = 1;
        while (i + run < section.size() && section[i + run].toLower() == letter)
            ++run;
        // Longest token the letter forms, the rest of the run is read again.
        auto take = [&](std::initializer_list<int> lengths) {
            for (int len : lengths)
                if (run >= len)
                    return len;
            return 0;
        };
        int len = 0;
        QString text;
        switch (letter.unicode()) {
        case 'y':
            len = take({4, 2, 1});
            text = len == 4 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'))
                 : len == 2 ? two(date.year() % 100)
                            : QString::number(date.dayOfYear());
            break;
        case 'm': {
            len = take({4, 3, 2, 1});
            int next = i + len;
            while (next < section.size() && !section[next].isLetter())
                ++next;
            const bool minutes = len <= 2
                && (previousToken == QLatin1Char('h')
                    || (next < section.size() && section[next].toLower() == QLatin1Char('s')));
            if (minutes)
                text = len == 2 ? two(clock.minute()) : QString::number(clock.minute());
            else if (len == 4)
                text = QLatin1String(monthLong[date.month() - 1]);
            else if (len == 3)
                text = QLatin1String(monthShort[date.month() - 1]);
            else
                text = len == 2 ? two(date.month()) : QString::number(date.month());
            break;
        }
        case 'd':
            len = take({4, 3, 2, 1});
            text = len == 4 ? QLatin1String(dayLong[date.dayOfWeek() - 1])
                 : len == 3 ? QLatin1String(dayShort[date.dayOfWeek() - 1])
                 : len == 2 ? two(date.day())
                            : QString::number(date.day());
            break;
        case 'a':
            len = take({4, 3});
            if (len)
                text = len == 4 ? japaneseWeekdayLong(date) : japaneseWeekdayShort(date);
            break;
        case 'g':
            len = take({3, 2, 1});
            if (era.isValid())
                text = len == 3 ? era.name : len == 2 ? era.name.left(1) : era.initial;
            break;
        case 'e': {
            len = take({2, 1});
            const int year = era.isValid() ? era.year : date.year();
            text = len == 2 ? two(year) : QString::number(year);
            break;
        }
        case 'h':
            len = take({2, 1});
            text = len == 2 ? two(clock.hour()) : QString::number(clock.hour());
            break;
        case 'n':
            len = take({2, 1});
            text = len == 2 ? two(clock.minute()) : QString::number(clock.minute());
            break;
        case 's':
            len = take({2, 1});
            text = len == 2 ? two(clock.second()) : QString::number(clock.second());
            break;
        }
        if (len == 0) { // a letter that forms no token here ("a", "aa") is literal
            out += section.mid(i, run);
            i += run - 1;
            continue;
        }
        out += text;
        previousToken = letter;
        i += len - 1;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Character places: "@" a character or a blank, "&" a character or nothing.
// Places fill from the right; when the text is longer than the places, the
// first place takes the surplus, so nothing is cut off.

// A section of character places read: its tokens and how many places.
struct TextSection {
    QList<Token> tokens;
    int places = 0;
};

TextSection readTextSection(const QString &section)
{
    TextSection out;
    out.tokens = tokenize(section, [](QChar c) {
        return c == QLatin1Char('@') ? Token::At : c == QLatin1Char('&') ? Token::Amp : Token::Literal;
    });
    for (const Token &t : std::as_const(out.tokens))
        out.places += t.kind == Token::At || t.kind == Token::Amp;
    return out;
}

// parts: every section of the pattern, read.
QString formatText(const QString &text, const std::vector<TextSection> &parts)
{
    const TextSection &section = text.isEmpty() && parts.size() >= 2 ? parts[1] : parts[0];
    const QList<Token> &tokens = section.tokens;
    QStringList chars; // one entry per character, surrogate pairs kept whole
    for (int i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            chars << text.mid(i++, 2);
        else
            chars << QString(text[i]);
    }
    const int places = section.places;
    const int count = int(chars.size());
    const int missing = places - count; // > 0: the leftmost places stay empty
    QString out;
    int place = 0;
    for (const Token &t : tokens) {
        if (t.kind == Token::Literal) {
            out += t.text;
            continue;
        }
        if (place == 0 && missing < 0)
            for (int k = 0; k < -missing; ++k)
                out += chars[k];
        const int index = place - missing;
        if (index >= 0 && index < count)
            out += chars[index];
        else if (t.kind == Token::At)
            out += QLatin1Char(' ');
        ++place;
    }
    return out;
}

// A number read as a date: days since 1899-12-30, the fraction the time of day.
QDate dateOfSerial(const Decimal &d, QTime *time)
{
    const double v = plainText(d).toDouble();
    if (!std::isfinite(v) || std::fabs(v) > 3e6)
        return {};
    const double days = std::floor(v);
    *time = QTime(0, 0).addSecs(int(std::lround((v - days) * 86400.0)) % 86400);
    return QDate(1899, 12, 30).addDays(qint64(days));
}

// ---------------------------------------------------------------------------
// A pattern read once: what Format needs of it whatever the value.

struct Pattern {
    PatternKind kind = PatternKind::Literal;
    QString firstSection;                // dates
    std::vector<NumberSection> numbers;  // numbers (and literals, which a number may meet)
    std::vector<TextSection> texts;      // character places
};

Pattern readPattern(const QString &text)
{
    Pattern p;
    p.kind = classify(text);
    const QStringList parts = sections(text);
    p.firstSection = parts.first();
    if (p.kind == PatternKind::Text) {
        for (const QString &part : parts)
            p.texts.push_back(readTextSection(part));
    } else if (p.kind == PatternKind::Number || p.kind == PatternKind::Literal) {
        for (const QString &part : parts)
            p.numbers.push_back(readNumberSection(part));
    }
    return p;
}

// The patterns read so far, by their text: a sheet formats thousands of
// values through a few dozen patterns. Read-only once made; a program that
// makes patterns without end starts the table afresh now and then.
const Pattern &patternOf(const QString &text)
{
    constexpr qsizetype kMostPatterns = 1024;
    thread_local QHash<QString, Pattern> read;
    auto it = read.constFind(text);
    if (it != read.constEnd())
        return *it;
    if (read.size() >= kMostPatterns)
        read.clear();
    return *read.insert(text, readPattern(text));
}

QString formatWith(const QVariant &value, const Pattern &pattern)
{
    const PatternKind kind = pattern.kind;
    if (kind == PatternKind::Text)
        return formatText(generalText(value), pattern.texts);

    QTime time;
    const QDate date = dateOfValue(value, &time);
    if (date.isValid() && kind != PatternKind::Number)
        return formatDate(date, time, pattern.firstSection);

    if (const std::optional<Decimal> number = decimalOfValue(value)) {
        if (kind == PatternKind::Date) {
            const QDate serial = dateOfSerial(*number, &time);
            return serial.isValid() ? formatDate(serial, time, pattern.firstSection) : generalText(value);
        }
        return formatNumber(*number, pattern.numbers);
    }
    // A text that is neither number nor date (a typed fraction such as
    // "1/2", a name) is returned as it is.
    return generalText(value);
}

bool isGeneral(const QString &pattern)
{
    static const QLatin1String general("General Number");
    return pattern.isEmpty()
        || (pattern.size() == general.size() && pattern.compare(general, Qt::CaseInsensitive) == 0);
}

} // namespace

QString Format(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isGeneral(pattern))
        return generalText(value);
    return formatWith(value, patternOf(pattern));
}

QString formatReadingPatternAnew(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (isGeneral(pattern))
        return generalText(value);
    return formatWith(value, readPattern(pattern));
}

double formattedNumber(double value, const QString &pattern)
{
    // The pattern's decimals, or -1 for a pattern with anything but digit
    // places (separators, literals, sections, percent), which Format reads.
    int decimals = 0;
    bool point = false, places = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('#') || c == QLatin1Char('0')) {
            places = true;
            decimals += point ? 1 : 0;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            places = false;
            break;
        }
    }
    if (!places || !std::isfinite(value))
        return Format(value, pattern).toDouble();
    // As formatNumber makes the text: the decimal form rounded, no minus
    // sign on a value that rounds to zero; then read back as the text is.
    Decimal d = decimalOf(value);
    const bool negative = d.negative;
    d.negative = false;
    roundTo(d, decimals);
    if (d.isZero())
        return 0.0;
    // The digits as a whole number times a power of ten. Both exact doubles
    // (at most 15 digits, a power up to 10^22), one multiplication or
    // division rounds the way reading the text does.
    static constexpr auto powers = [] {
        std::array<double, 23> p{};
        p[0] = 1;
        for (std::size_t i = 1; i < p.size(); ++i)
            p[i] = p[i - 1] * 10;
        return p;
    }();
    const int scale = d.point - d.count();
    if (d.count() <= 15 && std::abs(scale) < int(powers.size())) {
        quint64 whole = 0;
        for (const char c : d.digits)
            whole = whole * 10 + quint64(c - '0');
        const double magnitude = scale >= 0 ? double(whole) * powers[scale] : double(whole) / powers[-scale];
        return negative ? -magnitude : magnitude;
    }
    char buf[400];
    if (d.wholeSize() + d.fracSize() + 3 > int(sizeof buf))
        return Format(value, pattern).toDouble();
    char *p = buf;
    if (negative)
        *p++ = '-';
    if (d.wholeSize() == 0)
        *p++ = '0';
    for (int i = 0; i < d.wholeSize(); ++i)
        *p++ = d.wholeDigit(i);
    if (d.fracSize() > 0) {
        *p++ = '.';
        for (int j = 0; j < d.fracSize(); ++j)
            *p++ = d.fracDigit(j);
    }
    double out = 0;
    std::from_chars(buf, p, out);
    return out;
}

// ---------------------------------------------------------------------------
// Full width: ASCII blank -> U+3000, "!".."~" -> U+FF01..U+FF5E, half-width
// katakana -> katakana, a voiced or semi-voiced mark joined to its kana
// ("ｶﾞ" -> "ガ", "ﾊﾟ" -> "パ", "ｳﾞ" -> "ヴ").

QString toFullWidth(const QString &text)
{
    // U+FF61 .. U+FF9F
    static const char16_t kana[] =
        u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
        u"ハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
    static_assert(sizeof kana / sizeof kana[0] == 0xFF9F - 0xFF61 + 2);

    QString out;
    out.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u' ') {
            out += QChar(0x3000);
        } else if (c >= 0x21 && c <= 0x7E) {
            out += QChar(char16_t(c + 0xFEE0));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            char16_t k = kana[c - 0xFF61];
            const char16_t mark = i + 1 < text.size() ? text[i + 1].unicode() : 0;
            const bool voicable = (k >= u'カ' && k <= u'ト') || (k >= u'ハ' && k <= u'ホ');
            const bool semiVoicable = k >= u'ハ' && k <= u'ホ';
            // In カ..ト and ハ..ホ every voiceless kana is followed by its voiced
            // form (and in ハ..ホ by the semi-voiced one): ガ = カ + 1, パ = ハ + 2.
            // ッ (small tsu) lies in that range but has no voiced form.
            if (mark == 0xFF9E && k == u'ウ') {
                k = u'ヴ';
                ++i;
            } else if (mark == 0xFF9E && voicable && k != u'ッ') {
                ++k;
                ++i;
            } else if (mark == 0xFF9F && semiVoicable) {
                k += 2;
                ++i;
            }
            out += QChar(k);
        } else {
            out += text[i];
        }
    }
    return out;
}

QString singleText(double value)
{
    const double f = static_cast<double>(static_cast<float>(value));
    if (f == 0.0)
        return QStringLiteral("0");
    QString s = QString::number(f, 'g', 7);
    if (s.contains(QLatin1Char('e'))) {
        // Plain digits, as a list shows them, for very large or small values.
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(f))));
        const int decimals = std::max(0, 6 - exponent);
        s = QString::number(f, 'f', decimals);
        if (s.contains(QLatin1Char('.'))) {
            while (s.endsWith(QLatin1Char('0')))
                s.chop(1);
            if (s.endsWith(QLatin1Char('.')))
                s.chop(1);
        }
    }
    return s;
}
