#pragma once
// The plan period: the current ten-day period (旬) kept in row ID 1 of
// 現在予定処理月, the three periods the screens offer from it, and the days
// of a period. One place for the rule, so the menu editor, the schedule
// tools, the import and the ledger screens list the same days.
//
// A 旬 is "上旬" (days 1-10), "中旬" (11-20) or "下旬" (21 to the month's
// last day). The offered periods are the current one and the next two, each
// captioned with the month in full-width digits and "月上旬", "月中旬" or
// "月下旬".

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

namespace planperiod {

// The three parts of a month, in order.
enum class Jun { Jo = 0, Chu = 1, Ge = 2 };

// "上旬", "中旬" or "下旬".
QString junText(Jun jun);
// The stored 現在予定処理旬: "上旬" and "中旬" as themselves, any other text
// (Null and blanks included) as 下旬, as the editor always read it.
Jun junOfText(const QString &text);
// The part of the month a day falls in.
Jun junOfDay(int day);
// The first day of the period holding date (invalid for an invalid date).
QDate periodStart(const QDate &date);
// The first day of a period of year/month (invalid when year/month is).
QDate periodStart(int year, int month, Jun jun);

// The consecutive days from start: ten, or when start's day is above 20 the
// month's last day minus 20 (8 to 11). For a period's first day these are
// the days of that period; an invalid start gives no days.
QList<QDate> daysOfPeriod(const QDate &start);
// The last of those days: the period's last day for its first day (invalid
// for an invalid start).
QDate periodEnd(const QDate &start);

// The row ID 1 of 現在予定処理月 as read.
struct PlanRow {
    int year = 0;
    int month = 0;
    Jun jun = Jun::Ge;
    QString junText; // as stored ("" for Null)
    // The period's first day; valid only when the row is usable.
    QDate start() const { return periodStart(year, month, jun); }
};

enum class ReadStatus {
    Ok,      // row found with a year of 1 to 9999 and a month of 1 to 12
    Missing, // no row ID 1
    Invalid, // a row whose year or month cannot form a date (Null included)
    Error    // the statement failed (err filled)
};

// Reads and checks the plan row. Ok fills row; Invalid fills what was read.
ReadStatus readPlanRow(PlanRow *row, DbError *err = nullptr);

// The check of a plan row's values, shared by every writer and by the strict
// readers: a year of 1 to 9999, a month of 1 to 12 and a 旬 text that is one
// of "上旬", "中旬" and "下旬".
enum class PlanCheck { Ok, BadYear, BadMonth, BadJun };
bool isJunText(const QString &text);
PlanCheck checkPlanValues(int year, int month, const QString &junText);

// readPlanRow that also refuses a 旬 text other than the three (Invalid):
// for the code that moves meals or the period by the row, where a guessed
// 旬 would register or write the wrong days.
ReadStatus readCheckedPlanRow(PlanRow *row, DbError *err = nullptr);

// The message and title of a missing or unusable plan row.
QString planRowMissingText();  // "処理月が登録されていないため実行できません．"
QString planRowMissingTitle(); // "実行エラー"

// The period after year/month/jun: the next 旬 of the month, or 上旬 of the
// next month (of January of the next year after December).
void nextPeriod(int *year, int *month, Jun *jun);

// Advances the stored row by one 旬, inside the caller's transaction when
// there is one. Missing and Invalid write nothing; Error fills err.
ReadStatus advancePlanRow(DbError *err = nullptr);

// One offered period: the button caption and its first day.
struct OfferedPeriod {
    QString caption;
    QDate start;
};

// The current period of the row and the next two, in order; a period after
// 下旬 of December is in January of the next year.
std::array<OfferedPeriod, 3> offeredPeriods(const PlanRow &row);
std::array<OfferedPeriod, 3> offeredPeriods(int year, int month, Jun jun);

// The period that follows the one starting on start (its first day).
QDate nextPeriodStart(const QDate &start);

// A number in full-width digits: 4 gives "４", 12 gives "１２".
QString fullWidthNumber(int number);
// The caption of a period: the month in full-width digits and "月上旬",
// "月中旬" or "月下旬" ("４月上旬").
QString periodCaption(int month, Jun jun);
// The period text of a date, periodCaption of its month and day. An invalid
// date gives "".
QString periodTextOfDate(const QDate &date);

} // namespace planperiod

using planperiod::fullWidthNumber;
using planperiod::periodTextOfDate;
