/*
 * Reads the food groups and a group's foods for the picker with bound queries, and turns a kana
 * button's condition into a GLOB pattern. kanaRange parses the condition text, kanaCondition
 * builds the WHERE fragment and its parameter, and readGroupFoods joins these with the group code.
 * On a query error the output list is left untouched and the error is passed back.
 */
#include "menu/FoodPickers.h"

#include "rules/PrintRules.h"

#include <QRegularExpression>

namespace pickers {

bool readFoodGroups(QList<Group> *out, DbError *err)
{
    DbError e;
    // The inner join keeps only groups whose 分類ID exists in 食品分類.
    auto q = db::select(QStringLiteral("SELECT 食品群.食品群名, 食品群.群コード FROM 食品分類 INNER JOIN 食品群 "
                                       "ON 食品分類.分類ID = 食品群.分類ID ORDER BY 食品群.順, 食品群.群コード"),
                        {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<Group> groups;
    while (q->next())
        groups << Group{q->value(0).isNull() ? QString() : q->value(0).toString(), q->value(1).toInt()};
    *out = groups;
    return true;
}

KanaRange kanaRange(const QString &kanaJyoken)
{
    // The text is trimmed first. For example, "Like '[ｱ-ｵ]*'" gives ｱ and ｵ, and "Like 'ﾜ*'" gives
    // ﾜ twice. Any other text gives an empty range.
    static const QRegularExpression range(QStringLiteral("^Like '\\[(.)-(.)\\]\\*'$"));
    static const QRegularExpression single(QStringLiteral("^Like '(.)\\*'$"));
    const QString t = kanaJyoken.trimmed();
    if (const auto m = range.match(t); m.hasMatch())
        return {m.captured(1), m.captured(2)};
    if (const auto m = single.match(t); m.hasMatch())
        return {m.captured(1), m.captured(1)};
    return {};
}

QString kanaCondition(const QString &column, const QString &kanaJyoken, QVariantList *params)
{
    const KanaRange kana = kanaRange(kanaJyoken);
    if (kana.isEmpty())
        return {};
    *params << (kana.first == kana.last ? kana.first + QStringLiteral("*")
                                        : QStringLiteral("[%1-%2]*").arg(kana.first, kana.last));
    return column + QStringLiteral(" GLOB ?");
}

QString unitText(const QVariant &unit, const QVariant &factor)
{
    // A factor of 0 or Null gives an empty text even when a unit is set. For example, unit 本 with
    // factor 200 gives "本 (200)".
    if (factor.isNull() || factor.toDouble() == 0)
        return {};
    return (unit.isNull() ? QString() : unit.toString()) + QStringLiteral(" (") + QString::number(factor.toDouble())
           + QStringLiteral(")");
}

bool readGroupFoods(int groupCode, const QString &kanaJyoken, QList<Food> *out, DbError *err)
{
    QString sql = QStringLiteral("SELECT 食品ID, 食品名, 単総区分, 使用係数, 使用単位 FROM 食品 WHERE 群コード = ?");
    QVariantList params{groupCode};
    if (const QString kana = kanaCondition(QStringLiteral("食品よみ"), kanaJyoken, &params); !kana.isEmpty())
        sql += QStringLiteral(" AND ") + kana;
    // 食品ID breaks ties between equal readings, so the order is the same on every read.
    sql += QStringLiteral(" ORDER BY 食品よみ COLLATE JAPANESE, 食品ID");
    DbError e;
    auto q = db::select(sql, params, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<Food> foods;
    while (q->next()) {
        Food f;
        f.id = q->value(0).toInt();
        f.name = q->value(1).isNull() ? QString() : q->value(1).toString();
        f.mark = isTotalQuantity(q->value(2)) ? QStringLiteral("*") : QStringLiteral(" ");
        f.unitText = unitText(q->value(4), q->value(3));
        foods << f;
    }
    *out = foods;
    return true;
}

bool groupOfFood(int syokuhinId, int *group, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT 群コード FROM 食品 WHERE 食品ID = ?"), {syokuhinId}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *group = v.isNull() ? 0 : v.toInt();
    return true;
}

} // namespace pickers
