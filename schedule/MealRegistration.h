#pragma once
// The meal states the schedule moves, without a screen: the planned
// registration ("予定" → "保留", with the advance of the plan period), the
// served registration ("実施" → "固定"), the counts the screens ask before
// them, and the purges of meals a year older than the newest closed ("固定")
// meal.
//
// Every write runs in one transaction: a failed step leaves the database as
// it was and hands the error back. Dates are bound as ISO text, never written
// into statements.

#include "db/Database.h"
#include "db/PlanPeriod.h"

#include <QDate>
#include <QString>

namespace schedule {

// The cut-off of the purge after each planned registration: one year back
// from newestFixed, a day beyond the month's end carrying over (29 February
// gives 1 March of the year before). Meals dated before it go.
QDate koteiCutoff(const QDate &newestFixed);
// The cut-off of "給食データ更新": the first day of newestFixed's month, one
// year back.
QDate kurikosiCutoff(const QDate &newestFixed);

// The date of the newest "固定" meal in *out (invalid when there is none);
// false on a database error.
bool newestFixedDate(QDate *out, DbError *err = nullptr);
// How many meals of any state are dated before cutoff (-1 on an error).
int countMealsBefore(const QDate &cutoff, DbError *err = nullptr);
// Deletes every meal dated before cutoff with its dishes and their
// ingredient lines (lines, then dishes, then meals), in one transaction.
bool purgeMealsBefore(const QDate &cutoff, DbError *err = nullptr);

// Advances the plan period by one 旬 in a transaction of its own: Ok when it
// advanced; Missing (no row) and Invalid (a row that cannot be used) change
// nothing; Error fills err (a failed commit included) and changes nothing.
planperiod::ReadStatus advancePlanPeriod(DbError *err = nullptr);

// How many meals are in state (-1 on an error).
int countMealsInState(const QString &state, DbError *err = nullptr);

// The planned registration's write: the "予定" meals dated first to last
// (both included) become "保留" and the plan period advances by one 旬, in
// one transaction. Returns how many planned meals the period held: 0 writes
// nothing; -1 on an error (err filled; an advance refused without an engine
// error leaves err as the transaction gives it), with nothing written.
int holdPlannedMeals(const QDate &first, const QDate &last, DbError *err = nullptr);

// The served registration's write: every "実施" meal becomes "固定", in one
// transaction. Returns how many there were: 0 writes nothing; -1 on an error
// (err filled), with nothing written.
int fixServedMeals(DbError *err = nullptr);

} // namespace schedule
