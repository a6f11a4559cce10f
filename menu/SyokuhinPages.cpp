/*
 * Reads the food pages, the food groups and one page's foods as text-and-key entries through one
 * shared reader; each public function only picks the SQL and its order.
 */
#include "menu/SyokuhinPages.h"

#include "db/Database.h"

namespace syokuhinpage {

namespace {
// Column 0 becomes the key through toInt and column 1 the text, an empty QString when Null. out is
// written only on success, and err only on failure and only when given.
bool readList(const QString &sql, const QVariantList &params, QList<kondate::ListEntry> *out, DbError *err)
{
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<kondate::ListEntry> list;
    while (q->next())
        list << kondate::ListEntry{q->value(1).isNull() ? QString() : q->value(1).toString(), q->value(0).toInt()};
    *out = list;
    return true;
}
} // namespace

bool readPages(QList<kondate::ListEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT Pg, ページ名 FROM ｾﾚｸﾀ品 ORDER BY Pg"), {}, out, err);
}

bool readGroups(QList<kondate::ListEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT 群コード, 食品群名 FROM 食品群 ORDER BY 群コード"), {}, out, err);
}

bool readGroupsInPrintOrder(QList<kondate::ListEntry> *out, DbError *err)
{
    return readList(QStringLiteral("SELECT 群コード, 食品群名 FROM 食品群 ORDER BY 順"), {}, out, err);
}

bool readFoods(int pg, Order order, QList<kondate::ListEntry> *out, DbError *err)
{
    // Both orders leave out rows whose 食品ID is Null. The reading order breaks ties between equal
    // 食品よみ by 食品ID, so the order is fixed.
    if (order == Order::Id)
        return readList(QStringLiteral("SELECT 食品ID, 食品名 FROM 食品 WHERE Pg = ? AND 食品ID IS NOT NULL "
                                       "ORDER BY 食品ID"),
                        {pg}, out, err);
    return readList(QStringLiteral("SELECT 食品ID, 食品名 FROM 食品 WHERE Pg = ? AND 食品ID IS NOT NULL "
                                   "ORDER BY 食品よみ COLLATE JAPANESE, 食品ID"),
                    {pg}, out, err);
}

} // namespace syokuhinpage
