/*
 * Turns dates into Japanese era names and years by scanning a newest-first table of era first
 * days, gives weekday names from a fixed string of day characters, and pulls a date, with any
 * time, out of a QVariant holding a date, a date-time or text. The functions share only the era
 * table and need no order of calls.
 */
#include "base/JapaneseDate.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QVariant>

namespace {

struct EraStart {
    int y, m, d;
    const char16_t *name;
    const char *initial;
};

// Newest first.
constexpr EraStart kEras[] = {
    {2019, 5, 1, u"令和", "R"},
    {1989, 1, 8, u"平成", "H"},
    {1926, 12, 25, u"昭和", "S"},
    {1912, 7, 30, u"大正", "T"},
    {1868, 1, 1, u"明治", "M"},
};

} // namespace

JapaneseEra japaneseEra(const QDate &date)
{
    if (!date.isValid())
        return {};
    for (const EraStart &era : kEras) {
        const QDate first(era.y, era.m, era.d);
        // The table is newest first, so the first era whose first day is not after the date is its
        // era: 1989-01-07 falls before 平成 and gives 昭和, year 1989 - 1926 + 1 = 64.
        if (date >= first)
            return {QString::fromUtf16(era.name), QString::fromLatin1(era.initial),
                    date.year() - era.y + 1};
    }
    return {};
}

QString japaneseWeekdayShort(const QDate &date)
{
    static const char16_t names[] = u"月火水木金土日"; // dayOfWeek 1 = Monday
    if (!date.isValid())
        return {};
    // Monday (1) picks the first character 月 and Sunday (7) the last, 日.
    return QString(QChar(names[date.dayOfWeek() - 1]));
}

QString japaneseWeekdayLong(const QDate &date)
{
    if (!date.isValid())
        return {};
    return japaneseWeekdayShort(date) + QStringLiteral("曜日");
}

QDate dateOfValue(const QVariant &value, QTime *time)
{
    if (time)
        *time = QTime();
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (time)
            *time = dt.time();
        return dt.date();
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        break;
    default:
        return {};
    }
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})(?:-(\d{1,2})-(\d{1,2})|/(\d{1,2})/(\d{1,2})|年(\d{1,2})月(\d{1,2})日)(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(value.toString());
    if (!m.hasMatch())
        return {};
    int month = 0, day = 0;
    // Only one of the three pairs of groups matches; for "2024/4/1" groups 4 and 5 give month 4
    // and day 1.
    for (int g = 2; g <= 6; g += 2) {
        if (m.capturedLength(g)) {
            month = m.captured(g).toInt();
            day = m.captured(g + 1).toInt();
        }
    }
    const QDate date(m.captured(1).toInt(), month, day);
    if (date.isValid() && time && m.capturedLength(8))
        *time = QTime(m.captured(8).toInt(), m.captured(9).toInt(), m.captured(10).toInt());
    return date;
}
