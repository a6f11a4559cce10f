#pragma once
// The one place that knows the Japanese calendar details the program shows:
// eras (明治 to 令和 with their first days) and weekday names. Qt has no
// Japanese era calendar. The format function (Format.h) uses these; call
// them directly only where no format pattern fits.

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>

struct JapaneseEra {
    QString name;      // "平成"
    QString initial;   // "H" (the letter of pattern "g")
    int year = 0;      // year of the era, 1 on its first day (no "元年")
    bool isValid() const { return year > 0; }
};

// The era of a date. Eras begin on 1868-01-01 (明治: Meiji 1 is the whole of
// 1868 in the system calendars), 1912-07-30 (大正), 1926-12-25 (昭和),
// 1989-01-08 (平成) and 2019-05-01 (令和). Before 1868 or for an invalid date
// the result is not valid.
JapaneseEra japaneseEra(const QDate &date);

// "日", "月", "火", "水", "木", "金", "土" (pattern "aaa"); empty for an invalid date.
QString japaneseWeekdayShort(const QDate &date);
// "日曜日" .. "土曜日" (pattern "aaaa").
QString japaneseWeekdayLong(const QDate &date);

// A date held by a value: QDate, QDateTime, or a text "yyyy-MM-dd" (as the
// database stores dates, optionally followed by a time), "yyyy/M/d" or
// "yyyy年M月d日". The time part, if any, goes to *time. Invalid when the value
// holds no date.
QDate dateOfValue(const QVariant &value, QTime *time = nullptr);
