/*
 * Builds the nutrition work table 栄養計算 from grid lines. For each line it reads the food's
 * nutrients, unit, factor, waste rate and total-quantity mark from 食品 and inserts one row, all in
 * one transaction. readTable reads the rows back in ID order, and computeTotals sums each nutrient
 * per head using lineAmount. nutrientColumns gives the same column order to every SELECT and to
 * the INSERT, so the value indexes line up across them.
 */
#include "menu/EiyoKeisan.h"

#include "base/Format.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "rules/PrintRules.h"

namespace eiyo {

namespace {
// The nutrient column names, in display order.
QStringList nutrientColumns()
{
    QStringList columns;
    for (const NutrientField &n : menuDetailNutrients())
        columns << n.column;
    // The value offsets 1 + k and 6 + k below rely on there being exactly kNutrients columns.
    Q_ASSERT(columns.size() == kNutrients);
    return columns;
}
} // namespace

const std::array<QString, kNutrients> &nutrientCaptions()
{
    // These are in the same order as nutrientColumns, so caption k names column k. The array is
    // built once.
    static const std::array<QString, kNutrients> c{
        QStringLiteral("熱　量"), QStringLiteral("水　分"), QStringLiteral("動蛋白"), QStringLiteral("植蛋白"),
        QStringLiteral("脂　質"), QStringLiteral("糖　質"), QStringLiteral("繊　維"), QStringLiteral("ｶﾙｼｳﾑ"),
        QStringLiteral("鉄"), QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("ﾋﾞﾀﾐﾝA"), QStringLiteral("ﾋﾞﾀﾐﾝB1"),
        QStringLiteral("ﾋﾞﾀﾐﾝB2"), QStringLiteral("ﾋﾞﾀﾐﾝC"), QStringLiteral("ﾋﾞﾀﾐﾝD")};
    return c;
}

bool rebuildTable(const QList<GridLine> &lines, bool *written, DbError *err)
{
    // The error is copied only when err is given. Returning here skips the commit below.
    auto fail = [err](const DbError &e) {
        if (err)
            *err = e;
        return false;
    };
    *written = false;
    Transaction tx;
    DbError e;
    // The whole table is emptied first, so afterwards it holds only the rows of this call.
    if (!db::exec(QStringLiteral("DELETE FROM 栄養計算"), {}, &e))
        return fail(e);
    const QStringList columns = nutrientColumns();
    const QString foodSql = QStringLiteral("SELECT 食品名, %1, 使用単位, 使用係数, 廃棄率, 単総区分 FROM 食品 "
                                           "WHERE 食品ID = ?")
                                .arg(columns.join(QStringLiteral(", ")));
    // With n nutrients there are n + 7 placeholders: ID, name, n nutrients, quantity, unit,
    // factor, waste and mark.
    const QString insertSql = QStringLiteral("INSERT INTO 栄養計算 (ID, 献立食品名, %1, 数量, 使用単位, 使用係数, "
                                             "廃棄率, 単総区分) VALUES (?, ?, %2?, ?, ?, ?, ?)")
                                  .arg(columns.join(QStringLiteral(", ")), QStringLiteral("?, ").repeated(kNutrients));
    for (const GridLine &line : lines) {
        // Lines without a food are skipped, and so are foods missing from 食品 below. Neither sets
        // written.
        if (line.syokuhinId == 0)
            continue;
        auto q = db::select(foodSql, {line.syokuhinId}, &e);
        if (!q)
            return fail(e);
        if (!q->next())
            continue;
        // The grid row number becomes ID, so readTable's ORDER BY ID gives the grid order back.
        QVariantList values{line.rowNo, q->value(0)};
        for (int k = 0; k < kNutrients; ++k)
            values << q->value(1 + k);
        const QVariant unit = q->value(1 + kNutrients);
        // An empty quantity is stored as "0" and an empty unit as Null. The mark is reduced to a
        // stored boolean through isTotalQuantity.
        values << (line.suryo.isEmpty() ? QStringLiteral("0") : line.suryo)
               << (unit.toString().isEmpty() ? QVariant() : unit) << q->value(2 + kNutrients)
               << q->value(3 + kNutrients) << toDbBool(isTotalQuantity(q->value(4 + kNutrients)));
        q.reset();
        if (!db::exec(insertSql, values, &e))
            return fail(e);
        *written = true;
    }
    // written may already be true when the commit fails and false is returned.
    if (!tx.commit())
        return fail(tx.error());
    return true;
}

bool EiyoTableSet(const QList<utiwake::Line> &lines, bool *written, DbError *err)
{
    QList<GridLine> grid;
    // Row numbers count from 1 by position. A Null quantity becomes an empty text, which
    // rebuildTable stores as "0".
    for (int i = 0; i < lines.size(); ++i)
        grid << GridLine{i + 1, lines[i].syokuhinId, lines[i].suryo.isNull() ? QString() : lines[i].suryo.toString()};
    return rebuildTable(grid, written, err);
}

bool readTable(QList<Row> *out, DbError *err)
{
    const QStringList columns = nutrientColumns();
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 献立食品名, 数量, 使用単位, 使用係数, 廃棄率, 単総区分, %1 FROM 栄養計算 "
                                       "ORDER BY ID")
                            .arg(columns.join(QStringLiteral(", "))),
                        {}, &e);
    if (!q) {
        if (err)
            *err = e;
        return false;
    }
    QList<Row> rows;
    while (q->next()) {
        Row r;
        r.name = q->value(0).toString();
        r.suryo = q->value(1).toString();
        r.unit = q->value(2);
        r.factor = q->value(3);
        r.haiki = q->value(4);
        r.allServings = fromDbBool(q->value(5));
        // In this SELECT the nutrients start at column 6, not at 1 as in the 食品 query.
        for (int k = 0; k < kNutrients; ++k)
            r.values[k] = q->value(6 + k);
        rows << r;
    }
    *out = rows;
    return true;
}

namespace {
float numberOf(const QVariant &v)
{
    // Null, or text that is not a number after trimming, counts as 0. For example, " 12.5 " gives
    // 12.5f and "abc" gives 0.
    if (v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? float(d) : 0;
}
} // namespace

Totals computeTotals(const QList<Row> &rows, const QVariant &sosuValue, const QVariant &syokusuValue)
{
    Totals t;
    // The header's counts and the grid's factors as the window reads them:
    // single-precision numbers, anything unreadable 0.
    const double sosu = numberOf(sosuValue);
    const double syokusu = numberOf(syokusuValue);
    for (int r = 0; r < rows.size(); ++r) {
        const Row &row = rows[r];
        const LineAmount amount = lineAmount(sosu, syokusu, toDbBool(!row.allServings), row.suryo,
                                             double(numberOf(row.factor)), kQuickTotals);
        // Flagged rows are still summed below with whatever amount lineAmount gave. Unreadable
        // quantities and zero denominators share one list, and a missing factor has its own.
        if (amount.issue == AmountIssue::QuantityUnreadable || amount.issue == AmountIssue::ZeroDenominator)
            t.unreadableRows << r;
        if (amount.issue == AmountIssue::NoFactor)
            t.noFactorRows << r;
        for (int k = 0; k < kNutrients; ++k) {
            const QVariant &v = row.values[k];
            if (v.isNull())
                continue;
            // Null nutrients are skipped. Each addition is done in double and narrowed back to
            // float, so the sum builds up in single precision.
            t.values[k] = float(nutrientPerHead(double(numberOf(v)), amount.value) + double(t.values[k]));
        }
    }
    return t;
}

QString totalText(int nutrient, float value)
{
    // Each total uses its own nutrient's format. nutrient must be a valid index for
    // menuDetailNutrients().at.
    return Format(QVariant(double(value)), menuDetailNutrients().at(nutrient).format);
}

QStringList foodNames(const QList<Row> &rows, const QList<int> &indexes)
{
    QStringList names;
    // Out-of-range indexes are ignored, and a name shared by several rows is listed once, in
    // first-seen order.
    for (int r : indexes)
        if (r >= 0 && r < rows.size() && !names.contains(rows[r].name))
            names << rows[r].name;
    return names;
}

} // namespace eiyo
