/*
 * Splits each month into three periods: 上旬 (days 1–10), 中旬 (11–20) and 下旬 (21 to the month's end).
 * Converts between Jun values, their texts and dates. Keeps the current planning period in row ID
 * = 1 of 現在予定処理月. readPlanRow reads that row and checks the year and month, readCheckedPlanRow
 * also checks the 旬 text, and advancePlanRow writes the following period. offeredPeriods lists the
 * current period and the next two, each with a caption.
 */
#include "db/PlanPeriod.h"

#include "base/Format.h"

namespace planperiod {

// Any value other than Jo and Chu gives 下旬.
QString junText(Jun jun)
{
    switch (jun) {
    case Jun::Jo:
        return QStringLiteral("上旬");
    case Jun::Chu:
        return QStringLiteral("中旬");
    case Jun::Ge:
        break;
    }
    return QStringLiteral("下旬");
}

// Any text other than 上旬 and 中旬, empty included, reads as Ge; isJunText is what tells a real 下旬
// apart.
Jun junOfText(const QString &text)
{
    if (text == QStringLiteral("上旬"))
        return Jun::Jo;
    if (text == QStringLiteral("中旬"))
        return Jun::Chu;
    return Jun::Ge;
}

// Example: day 10 is Jo, 11 and 20 are Chu, 21 and 31 are Ge.
Jun junOfDay(int day)
{
    return day <= 10 ? Jun::Jo : day <= 20 ? Jun::Chu : Jun::Ge;
}

QDate periodStart(int year, int month, Jun jun)
{
    // The start day is 1 + 10 × the enum's value; a year or month that QDate cannot take gives an
    // invalid date.
    return QDate(year, month, 1 + 10 * int(jun));
}

QDate periodStart(const QDate &date)
{
    if (!date.isValid())
        return {};
    return periodStart(date.year(), date.month(), junOfDay(date.day()));
}

namespace {

// The number of days of daysOfPeriod (start valid).
int periodLength(const QDate &start)
{
    // Any start after the 20th runs to the month's end: 11 days in a 31-day month, 8 in a 28-day
    // February. Any earlier start counts 10 days.
    return start.day() > 20 ? start.daysInMonth() - 20 : 10;
}

} // namespace

QList<QDate> daysOfPeriod(const QDate &start)
{
    QList<QDate> days;
    if (!start.isValid())
        return days;
    const int count = periodLength(start);
    for (int i = 0; i < count; ++i)
        days << start.addDays(i);
    return days;
}

QDate periodEnd(const QDate &start)
{
    return start.isValid() ? start.addDays(periodLength(start) - 1) : QDate();
}

QDate nextPeriodStart(const QDate &start)
{
    if (!start.isValid())
        return {};
    // The period of any day is used, not only of a period's first day. For Ge, addMonths from the
    // 1st turns December into January of the next year.
    switch (junOfDay(start.day())) {
    case Jun::Jo:
        return QDate(start.year(), start.month(), 11);
    case Jun::Chu:
        return QDate(start.year(), start.month(), 21);
    case Jun::Ge:
        break;
    }
    const QDate next = QDate(start.year(), start.month(), 1).addMonths(1);
    return next;
}

ReadStatus readPlanRow(PlanRow *row, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 現在予定処理年, 現在予定処理月, 現在予定処理旬 "
                                       "FROM 現在予定処理月 WHERE ID = 1"),
                        {}, &e);
    // err is filled only when the select fails; a missing row or a bad value leaves it untouched.
    if (!q) {
        if (err)
            *err = e;
        return ReadStatus::Error;
    }
    if (!q->next())
        return ReadStatus::Missing;
    PlanRow r;
    const QVariant year = q->value(0);
    const QVariant month = q->value(1);
    const QVariant jun = q->value(2);
    bool yearOk = false, monthOk = false;
    // A Null year or month reads as 0 with its ok flag false, so the row ends as Invalid.
    r.year = year.isNull() ? 0 : year.toInt(&yearOk);
    r.month = month.isNull() ? 0 : month.toInt(&monthOk);
    r.junText = jun.isNull() ? QString() : jun.toString();
    r.jun = junOfText(r.junText);
    // The row is handed back even when it is Invalid, so the caller can show what was read.
    if (row)
        *row = r;
    if (!yearOk || !monthOk || r.year < 1 || r.year > 9999 || r.month < 1 || r.month > 12)
        return ReadStatus::Invalid;
    return ReadStatus::Ok;
}

bool isJunText(const QString &text)
{
    return text == QStringLiteral("上旬") || text == QStringLiteral("中旬") || text == QStringLiteral("下旬");
}

PlanCheck checkPlanValues(int year, int month, const QString &junText)
{
    if (year < 1 || year > 9999)
        return PlanCheck::BadYear;
    if (month < 1 || month > 12)
        return PlanCheck::BadMonth;
    if (!isJunText(junText))
        return PlanCheck::BadJun;
    return PlanCheck::Ok;
}

ReadStatus readCheckedPlanRow(PlanRow *row, DbError *err)
{
    PlanRow r;
    const ReadStatus status = readPlanRow(&r, err);
    if (row)
        *row = r;
    // readPlanRow reads an unknown or Null 旬 text as Ge; this step refuses that text through
    // isJunText.
    if (status == ReadStatus::Ok && checkPlanValues(r.year, r.month, r.junText) != PlanCheck::Ok)
        return ReadStatus::Invalid;
    return status;
}

QString planRowMissingText()
{
    return QStringLiteral("処理月が登録されていないため実行できません．");
}

QString planRowMissingTitle()
{
    return QStringLiteral("実行エラー");
}

// Jo and Chu only step the 旬; Ge rolls the month. Example: 2024, 12, Ge becomes 2025, 1, Jo.
void nextPeriod(int *year, int *month, Jun *jun)
{
    switch (*jun) {
    case Jun::Jo:
        *jun = Jun::Chu;
        return;
    case Jun::Chu:
        *jun = Jun::Ge;
        return;
    case Jun::Ge:
        break;
    }
    *jun = Jun::Jo;
    if (*month >= 12) {
        *month = 1;
        ++*year;
    } else {
        ++*month;
    }
}

ReadStatus advancePlanRow(DbError *err)
{
    PlanRow row;
    const ReadStatus status = readCheckedPlanRow(&row, err);
    if (status != ReadStatus::Ok)
        return status;
    int year = row.year, month = row.month;
    Jun jun = row.jun;
    nextPeriod(&year, &month, &jun);
    if (checkPlanValues(year, month, junText(jun)) != PlanCheck::Ok)
        return ReadStatus::Invalid; // past the year 9999: nothing to advance to
    // The 旬 is written as its text, the form that readPlanRow and isJunText read back.
    if (!db::exec(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = ?, 現在予定処理月 = ?, "
                                 "現在予定処理旬 = ? WHERE ID = 1"),
                  {year, month, junText(jun)}, err))
        return ReadStatus::Error;
    return ReadStatus::Ok;
}

std::array<OfferedPeriod, 3> offeredPeriods(int year, int month, Jun jun)
{
    std::array<OfferedPeriod, 3> out;
    // Example: 2024, 12, Ge gives the starts 2024-12-21, 2025-01-01 and 2025-01-11. An invalid
    // first start leaves all three invalid with empty captions, since nextPeriodStart keeps an
    // invalid date invalid.
    QDate start = periodStart(year, month, jun);
    for (auto &period : out) {
        period.start = start;
        period.caption = start.isValid() ? periodTextOfDate(start) : QString();
        start = nextPeriodStart(start);
    }
    return out;
}

std::array<OfferedPeriod, 3> offeredPeriods(const PlanRow &row)
{
    return offeredPeriods(row.year, row.month, row.jun);
}

QString fullWidthNumber(int number)
{
    return toFullWidth(QString::number(number));
}

QString periodCaption(int month, Jun jun)
{
    return fullWidthNumber(month) + QStringLiteral("月") + junText(jun);
}

QString periodTextOfDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    // The caption is built from the month and the 旬 that the day falls in, so any day of a period
    // gives that period's caption.
    return periodCaption(date.month(), junOfDay(date.day()));
}

} // namespace planperiod
