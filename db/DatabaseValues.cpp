#include "db/DatabaseValues.h"

#include <QString>
#include <QStringView>

QVariant toDbDate(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QVariant toDbDateTime(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    return dateTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

namespace {

// The digits of text[from, from + count) as a number; -1 unless all are ASCII
// digits.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int n = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

} // namespace

QDate fromDbDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDate)
        return value.toDate();
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().date();
    const QString text = value.toString();
    const QStringView day = QStringView(text).left(10);
    // The form the file keeps, "YYYY-MM-DD", read by its digits (a list of
    // a year's meals reads thousands); QDate gives an impossible day, as the
    // format's reading does, no date. Any other text is read by the format.
    if (day.size() == 10 && day[4] == u'-' && day[7] == u'-') {
        const int year = digitsAt(day, 0, 4), month = digitsAt(day, 5, 2), dayOfMonth = digitsAt(day, 8, 2);
        if (year >= 0 && month >= 0 && dayOfMonth >= 0)
            return QDate(year, month, dayOfMonth);
    }
    return QDate::fromString(day.toString(), QStringLiteral("yyyy-MM-dd"));
}

QDateTime fromDbDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QString text = value.toString();
    if (text.size() <= 10)
        return QDateTime(fromDbDate(value), QTime(0, 0));
    return QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant toDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return QVariant(QMetaType(QMetaType::Int));
    return fromDbBool(value) ? 1 : 0;
}

namespace {

bool isSqlBlank(QChar c)
{
    // The characters SQLite's trim() is given in schema::isTrueSql.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// A text that is a decimal number whole, as SQLite takes a text for a number
// column: sign, digits with at most one point, an exponent ("-1", "0.5",
// ".5", "1e3"); no hexadecimal, no "inf" or "nan".
bool wholeNumberText(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto digits = [&] {
        const qsizetype from = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i - from;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && t[i] == u'.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        if (digits() == 0)
            return false;
    }
    return i == n;
}

} // namespace

bool fromDbBool(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return false;
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::QString: {
        const QString s = value.toString();
        qsizetype from = 0, to = s.size();
        while (from < to && isSqlBlank(s[from]))
            ++from;
        while (to > from && isSqlBlank(s[to - 1]))
            --to;
        const QStringView t = QStringView(s).mid(from, to - from);
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        if (!wholeNumberText(t))
            return false;
        // A number beyond a double's range reads as infinity, one too
        // small as 0, as in SQLite.
        return t.toDouble() != 0.0;
    }
    case QMetaType::QByteArray:
        return false;  // a blob is no flag
    default:
        return value.toDouble() != 0.0;
    }
}
