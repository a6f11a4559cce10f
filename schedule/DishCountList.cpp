/*
 * Serves the dish-count list with two queries. readDishCounts inner-joins 給食 to 部門マスター, 食種, 食事名
 * and 給食内訳, so a meal without dishes or without a matching master row drops out. It then groups
 * per meal to count its 献立ID rows. plannedRange reads the earliest and latest 月日 over all '予定'
 * meals.
 */
#include "schedule/DishCountList.h"

#include "db/DatabaseValues.h"

namespace dishcount {

bool readDishCounts(const ListFilter &filter, QList<ListedMeal> *out, DbError *err)
{
    QString sql = QStringLiteral(
        "SELECT 給食.ID, 給食.月日, 食種.食種名, 食事名.食事名, COUNT(給食内訳.献立ID) "
        "FROM 部門マスター INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID "
        "INNER JOIN 食種 ON 給食.部門ID = 食種.部門ID AND 給食.種ID = 食種.種ID "
        "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
        "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID "
        "WHERE 給食.月日 >= ? AND 給食.月日 <= ? AND 給食.部門ID = ? AND 給食.種ID = ? ");
    QVariantList params{toDbDate(filter.first), toDbDate(filter.last), filter.bumonId, filter.syuId};
    // 食ID is filtered only when nonzero; the value is appended in the same order as the
    // placeholder.
    if (filter.syokuId != 0) {
        sql += QStringLiteral("AND 給食.食ID = ? ");
        params << filter.syokuId;
    }
    // planned selects 区 '予定' only; otherwise every other 区 is listed.
    sql += filter.planned ? QStringLiteral("AND 給食.区 = '予定' ") : QStringLiteral("AND 給食.区 <> '予定' ");
    // 給食.食ID is grouped on because the ORDER BY uses it.
    sql += QStringLiteral("GROUP BY 給食.ID, 給食.月日, 食種.食種名, 食事名.食事名, 給食.食ID "
                          "ORDER BY 給食.月日, 給食.食ID, 給食.ID");
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    // Rows go into a local list that is moved into *out only after all are read, so *out is
    // untouched when the select fails.
    QList<ListedMeal> list;
    while (q->next()) {
        ListedMeal m;
        m.mealId = q->value(0).toInt();
        m.date = fromDbDate(q->value(1));
        m.syuName = q->value(2).toString();
        m.syokuName = q->value(3).toString();
        m.dishes = q->value(4).toInt();
        list << m;
    }
    *out = std::move(list);
    return true;
}

bool plannedRange(QDate *first, QDate *last, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT MIN(月日), MAX(月日) FROM 給食 WHERE 区 = '予定'"), {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    *first = QDate();
    *last = QDate();
    // Both dates were reset above, so they stay invalid if no row comes back.
    if (q->next()) {
        *first = fromDbDate(q->value(0));
        *last = fromDbDate(q->value(1));
    }
    return true;
}

} // namespace dishcount
