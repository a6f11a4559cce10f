/*
 * Reads the meal names for the order print screen and shapes them into the two forms its sheets
 * use: a list of slots and a list of formulas. It also clears 発注 of the foods whose group is not
 * checked on receipt. Only DeleteHiKensyu writes, and it does so inside its own transaction.
 */
#include "printing/OrderPrintSteps.h"

#include "db/DatabaseTransaction.h"
#include "masters/MasterLists.h"

namespace orderprint {

std::optional<QStringList> mealNames(DbError *err)
{
    QList<PickEntry> meals;
    // A failed read passes its error through err and returns no list at all, not an empty one.
    if (!mealname::readPickList(&meals, err))
        return std::nullopt;
    QStringList names;
    for (const PickEntry &m : meals)
        names << m.name.toString();
    return names;
}

QStringList mealNameSlots(const QStringList &names)
{
    // Six empty slots come first, so the names 朝食, 昼食 give "", 朝食, 昼食 and three empty strings.
    QStringList list(6);
    for (int i = 0; i < names.size() && i < 5; ++i)
        list[i + 1] = names.at(i);
    return list;
}

QStringList mealFormulas(const QStringList &names)
{
    QStringList formulas;
    for (int i = 0; i < names.size(); ++i)
        formulas << QStringLiteral("Syokubetu%1='%2'").arg(i + 1).arg(names.at(i));
    return formulas;
}

} // namespace orderprint

bool DeleteHiKensyu(DbError *err)
{
    DbError local;
    DbError *e = err ? err : &local;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    auto q = db::select(QStringLiteral(
                            "SELECT DISTINCT 発注.食品ID, 食品群.検収 FROM 発注 "
                            "INNER JOIN 食品 ON 発注.食品ID = 食品.食品ID "
                            "INNER JOIN 食品群 ON 食品群.群コード = 食品.群コード"),
                        {}, e);
    if (!q)
        return false;
    QVariantList foods;
    while (q->next()) {
        const QVariant kensyu = q->value(1);
        // A Null 検収 counts as 1 and keeps the food; the contains check keeps each food in the list
        // only once.
        const int mark = kensyu.isNull() ? 1 : kensyu.toInt();
        if (mark != 1 && !foods.contains(q->value(0)))
            foods << q->value(0);
    }
    // The read ends here, before the deletes change 発注.
    q.reset();
    for (const QVariant &food : std::as_const(foods))
        if (!db::exec(QStringLiteral("DELETE FROM 発注 WHERE 食品ID = ?"), {food}, e))
            return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}
