/*
 * Serves the one-meal copy with its queries and its single write. The slot helpers bind the four
 * slot keys (date, 部門ID, 種ID, 食ID) through one shared WHERE text and parameter list, so each
 * look-up and delete names the same meals. copyMeal works inside a Transaction: it clears the
 * destination slot, inserts a new meal, then copies the source dishes and their ingredient lines.
 * Any failure returns through fail before the commit. Errors reach the caller only when err is
 * given.
 */
#include "schedule/OneMealCopy.h"

#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"

#include <QRegularExpression>

namespace onemeal {

namespace {

// The placeholder order must match the order slotParams binds.
const QString kSlotWhere = QStringLiteral("月日 = ? AND 部門ID = ? AND 種ID = ? AND 食ID = ?");

QVariantList slotParams(const kondate::Slot &s)
{
    return {toDbDate(s.date), s.bumonId, s.syuId, s.syokuId};
}

// Always false, so a caller can write return fail(err, e); a null err drops the error.
bool fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
    return false;
}

} // namespace

bool sourceDates(int mode, QList<QDate> *out, DbError *err)
{
    // Cleared first, so a query that fails leaves the list empty.
    out->clear();
    DbError e;
    auto q = db::select(QStringLiteral("SELECT DISTINCT 月日 FROM 給食 WHERE 区 = ? ORDER BY 月日"),
                        {kondate::stateOfMode(mode)}, &e);
    if (!q)
        return fail(err, e);
    while (q->next())
        out->append(fromDbDate(q->value(0)));
    return true;
}

QList<int> destinationDays(const QDate &oldest, int year)
{
    QList<int> days;
    // An invalid oldest date, as when no source day exists, offers no destination day.
    if (!oldest.isValid())
        return days;
    // The period of the oldest day, in the month of the given year.
    const QDate start = planperiod::periodStart(year, oldest.month(), planperiod::junOfDay(oldest.day()));
    for (const QDate &d : planperiod::daysOfPeriod(start))
        days << d.day();
    return days;
}

QDate parseTypedDate(const QString &text)
{
    // Anchored at both ends, with spaces allowed only around the date; a well-formed but
    // impossible text such as 2023/2/30 builds an invalid QDate and so is rejected too.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool sourceMeal(const kondate::Slot &slot, qint32 *id, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT ID FROM 給食 WHERE ") + kSlotWhere + QStringLiteral(" ORDER BY ID"),
                                  slotParams(slot), &e);
    if (e.isError())
        return fail(err, e);
    *id = v.isNull() ? 0 : v.toInt();
    return true;
}

bool slotMealCount(const kondate::Slot &slot, int *count, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE ") + kSlotWhere, slotParams(slot), &e);
    if (e.isError())
        return fail(err, e);
    *count = v.toInt();
    return true;
}

// Lines go before dishes and dishes before meals, because the inner selects find the lines and
// dishes through meal rows that must still exist.
bool copyMeal(qint32 sourceId, const kondate::Slot &destination, int mode, qint32 *newId, DbError *err)
{
    DbError e;
    Transaction t;
    if (!t.isActive())
        return fail(err, t.error());

    // What the slot held goes first, whatever its state: a slot keeps one meal.
    const QString meals = QStringLiteral("SELECT ID FROM 給食 WHERE ") + kSlotWhere;
    const QVariantList where = slotParams(destination);
    if (!db::exec(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN (")
                      + meals + QStringLiteral("))"),
                  where, &e)
        || !db::exec(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (") + meals + QLatin1Char(')'), where, &e)
        || !db::exec(QStringLiteral("DELETE FROM 給食 WHERE ") + kSlotWhere, where, &e))
        return fail(err, e);

    const QVariant maxId = db::scalar(QStringLiteral("SELECT MAX(ID) FROM 給食"), {}, &e);
    if (e.isError())
        return fail(err, e);
    // The key is read after the slot was cleared, so a slot holding the highest key gets that
    // number back: with meals 1 to 10 and 10 in the slot, the new meal is again 10; an empty table
    // gives 1.
    const qint32 id = maxId.isNull() ? 1 : maxId.toInt() + 1;
    std::optional<QVariant> sosu;
    // sosu stays empty when the diet kind has no head-count row, and 総数 is then bound as Null.
    if (!kondate::readDietHeadCount(destination.bumonId, destination.syuId, &sosu, &e))
        return fail(err, e);
    if (!db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 区, 総数) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  {id, toDbDate(destination.date), destination.bumonId, destination.syuId, destination.syokuId,
                   kondate::stateOfMode(mode), sosu ? *sosu : QVariant()},
                  &e))
        return fail(err, e);

    struct Dish {
        qint32 id;
        QVariantList values;
    };
    QList<Dish> dishes;
    {
        // All source dishes are read, and the query is closed at the block's end, before anything
        // is inserted into the same table.
        auto q = db::select(QStringLiteral("SELECT 献立ID, 献立名, 献立よみ, 料理の説明, 調理方法, 順番 FROM 給食内訳 "
                                           "WHERE 給食ID = ? ORDER BY 順番, 献立ID"),
                            {sourceId}, &e);
        if (!q)
            return fail(err, e);
        while (q->next())
            dishes << Dish{q->value(0).toInt(), {q->value(1), q->value(2), q->value(3), q->value(4), q->value(5)}};
    }
    for (const Dish &dish : dishes) {
        // The editor's key rule, read anew for each dish.
        const int kondateId = kondate::MaxKondateID(&e);
        if (e.isError())
            return fail(err, e);
        if (!db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 料理の説明, 調理方法, 順番) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                      {kondateId, id, dish.values[0], dish.values[1], dish.values[2], dish.values[3], dish.values[4]},
                      &e)
            || !db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                                        "SELECT ?, 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行"),
                         {kondateId, dish.id}, &e))
            return fail(err, e);
    }
    if (!t.commit())
        return fail(err, t.error());
    // newId is set only after a successful commit.
    if (newId)
        *newId = id;
    return true;
}

} // namespace onemeal
