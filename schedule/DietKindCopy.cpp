/*
 * Reads, counts and copies 給食 rows of a MealRange through db::scalar, db::select and db::exec with
 * bound values. rangeCondition builds the WHERE text and appends its values to the caller's list
 * in placeholder order, so each query keeps its condition and parameters in step. copyMeals works
 * inside one Transaction. It reads the source meals, deletes the destination's 献立内訳, 給食内訳 and 給食
 * rows, and takes the next free keys once. It then writes each copy's lines, dishes and meal under
 * increasing keys and commits. A failed step returns false before the commit.
 */
#include "schedule/DietKindCopy.h"

#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"

#include <QList>

namespace dietkindcopy {

namespace {
// Copies e into err only when the caller passed one; err may be null because every public function
// defaults it to nullptr.
void fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

// The meals of a range: the condition and its values.
QString rangeCondition(const MealRange &r, QVariantList *params)
{
    QString where = QStringLiteral("月日 >= ? AND 月日 <= ? AND 部門ID = ? AND 種ID = ?");
    *params << toDbDate(r.first) << toDbDate(r.last) << r.bumonId << r.syuId;
    // syokuId 0 means every meal of the day, so the 食ID test is added only for a nonzero value.
    // Its value is appended after the four range values, matching the placeholders' order.
    if (r.syokuId != 0) {
        where += QStringLiteral(" AND 食ID = ?");
        *params << r.syokuId;
    }
    return where;
}

// Returns one more than the query's scalar, or 1 when it is Null, as for an empty table. For
// example, MAX(ID) 41 gives 42. On a failed query *ok is false and callers stop without using the
// result.
int nextKey(const QString &sql, DbError *err, bool *ok)
{
    DbError e;
    const QVariant max = db::scalar(sql, {}, &e);
    *ok = !e.isError();
    if (!*ok)
        fail(err, e);
    return max.isNull() ? 1 : max.toInt() + 1;
}

// What copyMeals keeps of a source 給食 row. id finds its dishes, date dates the copy when oneDay is
// off, and syokuId is written to the copy. 総数 is kept as a QVariant, so a Null stays Null when
// counts are copied.
struct SourceMeal {
    int id = 0;
    QDate date;
    int syokuId = 0;
    QVariant sosu;
};
} // namespace

// Counts the range's meals that have at least one 給食内訳 row. *out is written only on success.
bool hasMealWithDish(const MealRange &range, bool *out, DbError *err)
{
    QVariantList params;
    const QString where = rangeCondition(range, &params);
    DbError e;
    const QVariant n = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ") + where
                                      + QStringLiteral(" AND EXISTS (SELECT 1 FROM 給食内訳 WHERE 給食内訳.給食ID = 給食.ID)"),
                                  params, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = n.toInt() > 0;
    return true;
}

// Counts every 給食 row of the range, whatever its 区 and whether or not it has dishes. *out is
// written only on success.
bool countMeals(const MealRange &range, int *out, DbError *err)
{
    QVariantList params;
    const QString where = rangeCondition(range, &params);
    DbError e;
    const QVariant n = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ") + where, params, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = n.toInt();
    return true;
}

// *copied is zeroed first and counts meals as their 給食 row is inserted. It is reset to 0 when the
// commit fails.
bool copyMeals(const CopyPlan &plan, int *copied, DbError *err)
{
    *copied = 0;
    Transaction tx;
    // Nothing is read or written unless the transaction opened.
    if (!tx.isActive()) {
        fail(err, tx.error());
        return false;
    }
    DbError e;

    // The source meals, read before the destination is cleared.
    QList<SourceMeal> sources;
    {
        QVariantList params;
        const QString where = rangeCondition(plan.source, &params);
        // The order by day, 食ID, then ID is the order in which the copies receive their new keys.
        auto q = db::select(QStringLiteral("SELECT ID, 月日, 食ID, 総数 FROM 給食 WHERE ") + where
                                + QStringLiteral(" ORDER BY 月日, 食ID, ID"),
                            params, &e);
        if (!q) {
            fail(err, e);
            return false;
        }
        while (q->next())
            sources << SourceMeal{q->value(0).toInt(), fromDbDate(q->value(1)), q->value(2).toInt(), q->value(3)};
    }

    // Clear the destination: lines, dishes, meals.
    QVariantList params;
    // meals is the text of a subquery shared by all three deletes. One params list fits each
    // statement because each holds that subquery's placeholders exactly once. Lines go first, then
    // dishes, then meals, because each delete finds its rows through the table deleted after it.
    const QString meals = QStringLiteral("SELECT ID FROM 給食 WHERE ") + rangeCondition(plan.destination, &params);
    // The || chain stops at the first failing delete; db::exec writes its own error into err.
    if (!db::exec(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN (")
                      + meals + QStringLiteral("))"),
                  params, err)
        || !db::exec(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (") + meals + QStringLiteral(")"), params, err)
        || !db::exec(QStringLiteral("DELETE FROM 給食 WHERE ID IN (") + meals + QStringLiteral(")"), params, err))
        return false;

    // New keys, read once: the copies are numbered on from them.
    bool ok = true;
    // Read after the deletes, so the maximum is taken over the rows that remain.
    int mealKey = nextKey(QStringLiteral("SELECT MAX(ID) FROM 給食"), err, &ok);
    if (!ok)
        return false;
    int dishKey = nextKey(QStringLiteral("SELECT MAX(献立ID) FROM 給食内訳"), err, &ok);
    if (!ok)
        return false;

    const QVariant zero(0);
    for (const SourceMeal &meal : sources) {
        // With a destination 食ID set, only source meals with that same 食ID are copied; with 0,
        // every source meal is copied.
        if (plan.destination.syokuId != 0 && meal.syokuId != plan.destination.syokuId)
            continue;
        // A source dish's old 献立ID, used to find its lines, and the column values its copy is
        // written with.
        struct Dish {
            int id;
            QVariantList values; // 献立名 ... 献立印刷 in insert order after the keys
        };
        QList<Dish> dishes;
        {
            auto q = db::select(QStringLiteral("SELECT 献立ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, 順番, "
                                               "献立印刷 FROM 給食内訳 WHERE 給食ID = ? ORDER BY 順番, 献立ID"),
                                {meal.id}, &e);
            if (!q) {
                fail(err, e);
                return false;
            }
            // With withCounts off, 食数 is written as 0 instead of the read value. 献立印刷 goes through
            // toDbBool so it is stored as a Yes/No value.
            while (q->next())
                dishes << Dish{q->value(0).toInt(),
                               {q->value(1), q->value(2), plan.withCounts ? q->value(3) : zero, q->value(4),
                                q->value(5), q->value(6), q->value(7), toDbBool(q->value(8))}};
        }
        for (const Dish &dish : dishes) {
            QList<QVariantList> lines;
            {
                auto q = db::select(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? "
                                                   "ORDER BY 行"),
                                    {dish.id}, &e);
                if (!q) {
                    fail(err, e);
                    return false;
                }
                // Each line is rebound to dishKey, the key its dish's copy will get, and keeps 行,
                // 項, 食品ID and 数量.
                while (q->next())
                    lines << QVariantList{dishKey, q->value(0), q->value(1), q->value(2), q->value(3)};
            }
            for (const QVariantList &line : lines)
                if (!db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
                              line, err))
                    return false;
            // dishKey and mealKey go ahead of dish.values to match the column list. mealKey is
            // used here before its 給食 row is inserted below.
            if (!db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, "
                                         "調理方法, 備考, 順番, 献立印刷) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          QVariantList{dishKey, mealKey} + dish.values, err))
                return false;
            // dishKey runs on across all meals. Starting at 101, two meals of three dishes each
            // get 101–103 and 104–106.
            ++dishKey;
        }
        // With oneDay, every copy lands on destination.first; for example, source meals on three
        // different days all get that one date.
        const QDate day = plan.oneDay ? plan.destination.first : meal.date;
        // Each copy is written as a '予定' meal with the destination's 部門ID and 種ID but the source
        // meal's 食ID. 総数 follows withCounts just as 食数 does.
        if (!db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                     "VALUES (?, ?, ?, ?, ?, ?, '予定')"),
                      {mealKey, toDbDate(day), plan.destination.bumonId, plan.destination.syuId, meal.syokuId,
                       plan.withCounts ? meal.sosu : zero},
                      err))
            return false;
        ++mealKey;
        ++*copied;
    }
    // A failed commit is reported from the transaction, and the count is dropped so no meals are
    // claimed as written.
    if (!tx.commit()) {
        fail(err, tx.error());
        *copied = 0;
        return false;
    }
    return true;
}

} // namespace dietkindcopy
