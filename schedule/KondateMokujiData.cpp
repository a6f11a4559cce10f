/*
 * Reads and edits the data behind a menu outline for one state (区). The state's days and
 * department branches are listed cheaply by recursive seeks, while readBranchRecords loads the
 * dish rows of an opened branch. firstNewLevel tells which outline level each sorted record
 * starts. RowKeys::identity keys the rows, and CollapseMemory stores collapse states under those
 * keys. Dish reordering and branch deletes run inside a Transaction and are committed only when
 * every step succeeds.
 */
#include "schedule/KondateMokujiData.h"

#include "base/Format.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "menu/MenuStore.h"

#include <QSqlError>

namespace mokuji {

namespace {
// Copies the error only when the caller passed a place for it.
void fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

// A database Null becomes a null QString instead of "0" or other converted text.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

bool run(const QString &sql, const QVariantList &params, DbError *err)
{
    return db::exec(sql, params, err);
}

bool commit(Transaction &tx, DbError *err)
{
    if (tx.commit())
        return true;
    fail(err, tx.error());
    return false;
}

// The outline's meals: those of the state whose department, diet kind and
// meal name exist.
const QString kOutlineFrom = QStringLiteral(
    "FROM 部門マスター INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID "
    "INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID "
    "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID ");

// There is one Record per dish, because the inner join on 給食内訳 drops meals without dishes. The
// sort by day, department, diet kind, meal, order and dish id is the order firstNewLevel depends
// on. On error *out is left unchanged.
bool readRecordsWhere(const QString &where, const QVariantList &params, QList<Record> *out, DbError *err)
{
    DbError e;
    auto q = db::select(
        QStringLiteral("SELECT 給食.ID, 給食.月日, 給食.部門ID, 部門マスター.部門名, 給食.種ID, 食種.食種名, "
                       "給食.食ID, 食事名.食事名, 給食.総数, 給食内訳.献立ID, 給食内訳.献立名, 給食内訳.順番, "
                       "給食内訳.食数 ")
            + kOutlineFrom + QStringLiteral("INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID ") + where
            + QStringLiteral(" ORDER BY 給食.月日, 給食.部門ID, 給食.種ID, 給食.食ID, 給食内訳.順番, 給食内訳.献立ID"),
        params, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<Record> list;
    while (q->next()) {
        Record r;
        r.mealId = q->value(0).toInt();
        r.date = fromDbDate(q->value(1));
        r.bumonId = q->value(2).toInt();
        r.bumonName = textOf(q->value(3));
        r.syuId = q->value(4).toInt();
        r.syuName = textOf(q->value(5));
        r.syokuId = q->value(6).toInt();
        r.syokuName = textOf(q->value(7));
        // The total is kept as a QVariant, so a Null stays apart from 0.
        r.sosu = q->value(8);
        r.kondateId = q->value(9).toInt();
        r.kondateName = textOf(q->value(10));
        r.jyunban = q->value(11).toInt();
        r.syokusu = q->value(12);
        list << r;
    }
    if (q->lastError().isValid()) {
        fail(err, db::errorOf(q->lastError()));
        return false;
    }
    *out = std::move(list);
    return true;
}
} // namespace

// Builds the key of a row from its level. Example: a department row with department 3 gives "<ISO
// day>,3", and a meal row adds diet kind, meal and 給食ID. Root gives "", the key CollapseMemory
// seeds with 0. Any level other than those named falls to the six-value dish form.
QString RowKeys::identity() const
{
    if (level <= RootLevel)
        return QString();
    QStringList items{date.toString(Qt::ISODate)};
    const int values[] = {bumonId, syuId, syokuId, kyusyokuId, kondateId, jyunban};
    // Day 1 item, department 2, diet kind 3, meal 5 (with 給食ID), dish 7.
    const int count = level == DayLevel ? 0 : level == BumonLevel ? 1 : level == SyokusyuLevel ? 2
                    : level == MealLevel ? 4 : 6;
    for (int i = 0; i < count; ++i)
        items << QString::number(values[i]);
    return items.join(QLatin1Char(','));
}

bool readRecords(const QString &state, QList<Record> *out, DbError *err)
{
    return readRecordsWhere(QStringLiteral("WHERE 給食.区 = ?"), {state}, out, err);
}

bool readBranchRecords(const QString &state, const QDate &date, int bumonId, QList<Record> *out, DbError *err)
{
    // "IS ?" lets a Null day match Null rows, which "=" would not.
    return readRecordsWhere(QStringLiteral("WHERE 給食.月日 IS ? AND 給食.部門ID = ? AND 給食.区 = ?"),
                            {toDbDate(date), bumonId, state}, out, err);
}

namespace {

// The outline's days and branches are found by seeks, so that their cost
// follows the rows listed, not the meals of the state: the days of the
// state one seek each (給食_区月日部門種), the departments with meals on a day one
// seek each (給食_枠), and for each of those one listed meal. A meal counts
// with one dish; the dishes themselves are read when the branch is opened.
// A day may be Null, as the read of every dish lists it.

// days(d): the days of the state, the Null day first (parameters: the state
// three times).
const QString kDaysOfState = QStringLiteral(
    "day(d) AS (SELECT (SELECT MIN(月日) FROM 給食 WHERE 区 = ?) "
    "  UNION ALL SELECT (SELECT MIN(月日) FROM 給食 WHERE 区 = ? AND 月日 > day.d) FROM day "
    "  WHERE day.d IS NOT NULL), "
    "days(d) AS (SELECT NULL WHERE EXISTS (SELECT 1 FROM 給食 WHERE 区 = ? AND 月日 IS NULL) "
    "  UNION ALL SELECT d FROM day WHERE d IS NOT NULL)");

// days(d): one day (parameter: the day).
const QString kOneDay = QStringLiteral("days(d) AS (SELECT ?)");

// branch(d, b): the departments with a meal of any state on each day of
// days.
const QString kDepartmentsOfDays = QStringLiteral(
    "branch(d, b) AS (SELECT d, (SELECT MIN(部門ID) FROM 給食 WHERE 月日 IS days.d) FROM days "
    "  UNION ALL SELECT d, (SELECT MIN(部門ID) FROM 給食 WHERE 月日 IS branch.d AND 部門ID > branch.b) "
    "  FROM branch WHERE branch.b IS NOT NULL)");

// A meal of the state of department branch.b on day branch.d with its diet
// kind, meal name and a dish, %1 adding to what the dish must be (parameter:
// the state); the unary + keeps the state's index from the search of the
// department's meals.
const QString kListedMealOfBranch = QStringLiteral(
    "EXISTS (SELECT 1 FROM 給食 "
    "  INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID "
    "  INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID "
    "  WHERE 給食.月日 IS branch.d AND 給食.部門ID = branch.b AND +給食.区 = ? "
    "  AND EXISTS (SELECT 1 FROM 給食内訳 WHERE 給食内訳.給食ID = 給食.ID%1))");

// The branches of the days (days(d), made by daysSql with daysParams),
// listed by day and department.
bool readBranchesOf(const QString &daysSql, const QVariantList &daysParams, const QString &state, QList<Branch> *out,
                    DbError *err)
{
    // Parameters are bound in text order: first the days' parameters, then the state for the
    // listed-meal check. The final step of each day's recursion has a Null department and is
    // dropped by the join with 部門マスター.
    DbError e;
    auto q = db::select(QStringLiteral("WITH RECURSIVE ") + daysSql + QStringLiteral(", ") + kDepartmentsOfDays
                            + QStringLiteral(" SELECT branch.d, branch.b, 部門マスター.部門名 FROM branch "
                                             "INNER JOIN 部門マスター ON 部門マスター.部門ID = branch.b WHERE ")
                            + kListedMealOfBranch.arg(QString()) + QStringLiteral(" ORDER BY branch.d, branch.b"),
                        daysParams + QVariantList{state}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<Branch> list;
    while (q->next())
        list << Branch{fromDbDate(q->value(0)), q->value(1).toInt(), textOf(q->value(2))};
    if (q->lastError().isValid()) {
        fail(err, db::errorOf(q->lastError()));
        return false;
    }
    *out = std::move(list);
    return true;
}

} // namespace

// Takes four parameters: three for the days and one for the check that keeps only days with a meal
// of the state that has a dish and existing department, diet kind and meal name.
bool readDays(const QString &state, QList<QDate> *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("WITH RECURSIVE ") + kDaysOfState
                            + QStringLiteral(" SELECT d FROM days WHERE EXISTS (SELECT 1 FROM 給食 "
                                             "INNER JOIN 部門マスター ON 部門マスター.部門ID = 給食.部門ID "
                                             "INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID "
                                             "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID "
                                             "WHERE 給食.月日 IS days.d AND 給食.区 = ? "
                                             "AND EXISTS (SELECT 1 FROM 給食内訳 WHERE 給食内訳.給食ID = 給食.ID)) "
                                             "ORDER BY d"),
                        {state, state, state, state}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<QDate> list;
    while (q->next())
        list << fromDbDate(q->value(0));
    if (q->lastError().isValid()) {
        fail(err, db::errorOf(q->lastError()));
        return false;
    }
    *out = std::move(list);
    return true;
}

bool readBranches(const QString &state, QList<Branch> *out, DbError *err)
{
    return readBranchesOf(kDaysOfState, {state, state, state}, state, out, err);
}

bool readBranches(const QString &state, const QDate &date, QList<Branch> *out, DbError *err)
{
    return readBranchesOf(kOneDay, {toDbDate(date)}, state, out, err);
}

// Lists the departments on the day that have a listed meal with a dish, but no listed meal with a
// dish id at or below "above". Example: with above 120, a department with dishes 121 and 122 is
// listed, and one with 118 and 121 is not.
bool readNewBranches(const QString &state, const QDate &date, int above, QList<int> *bumonIds, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("WITH RECURSIVE ") + kOneDay + QStringLiteral(", ") + kDepartmentsOfDays
                            + QStringLiteral(" SELECT branch.b FROM branch "
                                             "INNER JOIN 部門マスター ON 部門マスター.部門ID = branch.b WHERE ")
                            + kListedMealOfBranch.arg(QString()) + QStringLiteral(" AND NOT ")
                            + kListedMealOfBranch.arg(QStringLiteral(" AND 給食内訳.献立ID <= ?"))
                            + QStringLiteral(" ORDER BY branch.b"),
                        {toDbDate(date), state, state, above}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<int> list;
    while (q->next())
        list << q->value(0).toInt();
    if (q->lastError().isValid()) {
        fail(err, db::errorOf(q->lastError()));
        return false;
    }
    *bumonIds = std::move(list);
    return true;
}

// MAX over an empty table is Null, which becomes 0 here.
bool lastDishId(int *out, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT MAX(献立ID) FROM 給食内訳"), {}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = v.toInt();
    return true;
}

// Example: after a record of the same day and department but another diet kind, this gives
// SyokusyuLevel, so the rows from the diet kind down start fresh.
int firstNewLevel(const Record *prev, const Record &rec)
{
    if (!prev || prev->date != rec.date)
        return DayLevel;
    if (prev->bumonId != rec.bumonId)
        return BumonLevel;
    if (prev->syuId != rec.syuId)
        return SyokusyuLevel;
    if (prev->syokuId != rec.syokuId)
        return MealLevel;
    return DishLevel;
}

// Takes one to five ASCII digits after trimming, with a value from 1 to 32767. "00012" gives 12,
// while "40000", "-3", "0" and full-width digits give nothing.
std::optional<int> countValue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 5)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    const int v = t.toInt();
    if (v < 1 || v > 32767)
        return std::nullopt;
    return v;
}

// The meal's stored dishes are read first. A meal with none gives NoDishes, and an id not among
// them gives UnknownDish with that id. Early returns leave the transaction uncommitted.
OrderResult writeDishOrder(int mealId, const QList<int> &kondateIds, int *badId, DbError *err)
{
    Transaction tx;
    DbError e;
    QList<int> stored;
    {
        auto q = db::select(QStringLiteral("SELECT 献立ID FROM 給食内訳 WHERE 給食ID = ?"), {mealId}, &e);
        if (!q) {
            fail(err, e);
            return OrderResult::Error;
        }
        while (q->next())
            stored << q->value(0).toInt();
    }
    if (stored.isEmpty())
        return OrderResult::NoDishes;
    for (int id : kondateIds) {
        if (!stored.contains(id)) {
            if (badId)
                *badId = id;
            return OrderResult::UnknownDish;
        }
    }
    // Numbered 1, 2, ... in the order given, by the one writer of 順番.
    QList<int> order;
    // Example: ids [42, 17, 30] get orders 1, 2 and 3 in that sequence.
    for (int number = 1; number <= int(kondateIds.size()); ++number)
        order << number;
    if (!MenuStore::instance()->writeDishOrder(mealId, kondateIds, order, err))
        return OrderResult::Error;
    return commit(tx, err) ? OrderResult::Ok : OrderResult::Error;
}

// found starts true and becomes false when no matching meals exist (returns true, nothing changed)
// or when the level is not handled (returns false).
bool deleteBranch(const RowKeys &keys, const QString &state, bool *found, DbError *err)
{
    *found = true;
    Transaction tx;
    DbError e;
    if (keys.level == BumonLevel || keys.level == SyokusyuLevel) {
        // Only the meals of the state the index shows: a closed ("固定") or
        // held meal of the same day is not part of the outline.
        QString meals = QStringLiteral("SELECT ID FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 区 = ?");
        QVariantList params{toDbDate(keys.date), keys.bumonId, state};
        if (keys.level == SyokusyuLevel) {
            meals += QStringLiteral(" AND 種ID = ?");
            params << keys.syuId;
        }
        const QVariant n = db::scalar(QStringLiteral("SELECT COUNT(*) FROM (") + meals + QStringLiteral(")"),
                                      params, &e);
        if (e.isError()) {
            fail(err, e);
            return false;
        }
        if (n.toInt() == 0) {
            *found = false;
            return true;
        }
        // Rows are deleted child first: dish lines, then dishes, then the meals. At no step do
        // rows point at removed parents.
        return run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 "
                                  "WHERE 給食ID IN (")
                       + meals + QStringLiteral("))"),
                   params, err)
            && run(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (") + meals + QStringLiteral(")"), params,
                   err)
            && run(QStringLiteral("DELETE FROM 給食 WHERE ID IN (") + meals + QStringLiteral(")"), params, err)
            && commit(tx, err);
    }
    // A meal row deletes its dishes and dish lines but keeps its 給食 row.
    if (keys.level == MealLevel)
        return run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN "
                                  "(SELECT 献立ID FROM 給食内訳 WHERE 給食ID = ?)"),
                   {keys.kyusyokuId}, err)
            && run(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID = ?"), {keys.kyusyokuId}, err)
            && commit(tx, err);
    if (keys.level == DishLevel)
        return run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {keys.kondateId}, err)
            && run(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = ?"), {keys.kondateId}, err)
            && commit(tx, err);
    *found = false;
    return false;
}

QString rowLabel(const QDate &date, const QString &text)
{
    return Format(date, QStringLiteral("ggge年m月d日")) + QStringLiteral("の") + text;
}

// The empty key, the root's identity, starts with state 0.
CollapseMemory::CollapseMemory()
{
    m_states.insert(QString(), 0);
}

// Only the first state given for a key is kept, and later adds of the same key are ignored.
void CollapseMemory::add(const QString &key, qint16 state)
{
    if (!m_states.contains(key))
        m_states.insert(key, state);
}

// An unknown key reads as 0.
qint16 CollapseMemory::GetCollapseState(const QString &key) const
{
    return m_states.value(key, 0);
}

} // namespace mokuji
