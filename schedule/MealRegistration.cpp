/*
 * Housekeeping of meal rows (給食) and, through them, their dishes and ingredient lines. It derives
 * cutoffs from the newest 固定 day, counts and purges rows older than a cutoff, moves the plan
 * period, turns 予定 rows in a date range into 保留 and turns 実施 rows into 固定. Each writing function
 * opens one Transaction and commits only when every step succeeded. Errors reach the caller
 * through the optional err, and the counting functions return -1.
 */
#include "schedule/MealRegistration.h"

#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"
#include "db/PrintTable.h"

namespace schedule {

namespace {

void fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

} // namespace

// The same day one year earlier, built from the first of the month so the day is never invalid. A
// newest fixed Feb 29 gives Mar 1 of the year before, and a Mar 31 gives Mar 31. An invalid input
// gives an invalid date.
QDate koteiCutoff(const QDate &newestFixed)
{
    if (!newestFixed.isValid())
        return {};
    return QDate(newestFixed.year() - 1, newestFixed.month(), 1).addDays(newestFixed.day() - 1);
}

// The first of the same month one year earlier; an invalid input gives an invalid cutoff.
QDate kurikosiCutoff(const QDate &newestFixed)
{
    if (!newestFixed.isValid())
        return {};
    return QDate(newestFixed.year() - 1, newestFixed.month(), 1);
}

bool newestFixedDate(QDate *out, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT MAX(月日) FROM 給食 WHERE 区 = '固定'"), {}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = fromDbDate(v);
    return true;
}

int countMealsBefore(const QDate &cutoff, DbError *err)
{
    const QVariant n = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE 月日 < ?"), {toDbDate(cutoff)}, err);
    // -1 when the scalar comes back invalid, as on a database error.
    return n.isValid() ? n.toInt() : -1;
}

bool purgeMealsBefore(const QDate &cutoff, DbError *err)
{
    // An invalid cutoff deletes nothing and counts as success.
    if (!cutoff.isValid())
        return true;
    const QVariantList c{toDbDate(cutoff)};
    Transaction tx;
    if (!tx.isActive()) {
        fail(err, tx.error());
        return false;
    }
    DbError e;
    // The print table's stamp cleared once, then the rows deleted without
    // the triggers, which would clear it again for each of them.
    bool ok = printtable::clearStamp(&e);
    if (ok) {
        // The guard lives only in this block, so it ends before the commit.
        const printtable::TriggersOff off;
        ok = db::exec(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN "
                                     "(SELECT ID FROM 給食 WHERE 月日 < ?))"),
                      c, &e)
             && db::exec(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (SELECT ID FROM 給食 WHERE 月日 < ?)"), c, &e)
             && db::exec(QStringLiteral("DELETE FROM 給食 WHERE 月日 < ?"), c, &e);
    }
    ok = ok && tx.commit();
    if (ok)
        return true;
    // e is still empty when only the commit failed, so the transaction's error is taken instead.
    if (!e.isError())
        e = tx.error();
    tx.rollback();
    fail(err, e);
    return false;
}

planperiod::ReadStatus advancePlanPeriod(DbError *err)
{
    Transaction tx;
    DbError e;
    const planperiod::ReadStatus status = planperiod::advancePlanRow(&e);
    if (status == planperiod::ReadStatus::Error) {
        fail(err, e);
        return status;
    }
    // Only Ok is committed. Any status other than Ok or Error is returned as it is, with nothing
    // committed.
    if (status == planperiod::ReadStatus::Ok && !tx.commit()) {
        fail(err, tx.error());
        return planperiod::ReadStatus::Error;
    }
    return status;
}

int countMealsInState(const QString &state, DbError *err)
{
    const QVariant n = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE 区 = ?"), {state}, err);
    return n.isValid() ? n.toInt() : -1;
}

int holdPlannedMeals(const QDate &first, const QDate &last, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        fail(err, tx.error());
        return -1;
    }
    DbError e;
    const QVariantList bounds{QStringLiteral("予定"), toDbDate(first), toDbDate(last)};
    const QVariant n = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE 区 = ? AND 月日 >= ? AND 月日 <= ?"),
                                  bounds, &e);
    if (!n.isValid()) {
        fail(err, e);
        return -1;
    }
    const int planned = n.toInt();
    // With no planned meal in the range, nothing is written and the plan period is not advanced.
    if (planned == 0)
        return 0;
    // The state change and the plan period's advance commit together or not at all.
    if (!db::exec(QStringLiteral("UPDATE 給食 SET 区 = '保留' WHERE 区 = ? AND 月日 >= ? AND 月日 <= ?"), bounds, &e)
        || planperiod::advancePlanRow(&e) != planperiod::ReadStatus::Ok || !tx.commit()) {
        if (!e.isError())
            e = tx.error();
        tx.rollback();
        fail(err, e);
        return -1;
    }
    return planned;
}

int fixServedMeals(DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        fail(err, tx.error());
        return -1;
    }
    DbError e;
    const int served = countMealsInState(QStringLiteral("実施"), &e);
    // With no served meals the function returns 0 and writes nothing; -1 reports the count's
    // error.
    if (served <= 0) {
        if (served < 0)
            fail(err, e);
        return served;
    }
    if (!db::exec(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 区 = '実施'"), {}, &e) || !tx.commit()) {
        if (!e.isError())
            e = tx.error();
        tx.rollback();
        fail(err, e);
        return -1;
    }
    return served;
}

} // namespace schedule
