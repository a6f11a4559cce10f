/*
 * Reads one food group for the food list grid and sets the names of the sort order. The select
 * lists only the grid columns that carry a value kind, in grid column order. loadGroupFoods
 * spreads each record back into a 45-slot row in that same order, and leaves formatting to
 * cellText when a cell is read.
 */
#include "masters/FoodListFill.h"

#include "masters/FoodGridColumns.h"

#include <QSqlError>

namespace foodlist {

QString sortText(SortOrder order)
{
    return order == SortOrder::ByReading ? QStringLiteral("食品名") : QStringLiteral("食品番号");
}

bool sortOrderOf(const QString &text, SortOrder *order)
{
    // A failed match leaves *order untouched.
    if (text == sortText(SortOrder::ByReading)) {
        *order = SortOrder::ByReading;
        return true;
    }
    if (text == sortText(SortOrder::ByCode)) {
        *order = SortOrder::ByCode;
        return true;
    }
    return false;
}

QString groupStatement(SortOrder order)
{
    QStringList fields;
    // Fields are listed in grid column order, which is the order loadGroupFoods relies on when it
    // reads them back by position.
    for (const foodgrid::Column &c : foodgrid::columns())
        if (c.kind != foodgrid::ValueKind::None)
            fields << db::quoteIdentifier(c.field);
    // Ties (equal readings, foods without code) keep the order of entry.
    const QString orderBy = order == SortOrder::ByReading
        ? QStringLiteral(" ORDER BY \"食品よみ\" COLLATE JAPANESE, \"食品番号\"")
        : QStringLiteral(" ORDER BY \"食品ID\", \"食品番号\"");
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", "))
        + QStringLiteral(" FROM \"食品\" WHERE \"群コード\" = ?") + orderBy;
}

QString GroupFoods::text(int row, int column) const
{
    // Formats on each call. row and column must be in range.
    return foodgrid::cellText(column, rows.at(row).at(column));
}

GroupFoods loadGroupFoods(int groupCode, SortOrder order)
{
    GroupFoods out;
    auto q = db::select(groupStatement(order), {groupCode}, &out.error);
    if (!q) {
        out.status = GroupFoods::Failed;
        return out;
    }
    // Which query column feeds which grid column.
    QList<int> gridColumnOf;
    // Query column i feeds grid column gridColumnOf[i]. For example, if only columns 2, 3 and 5
    // have a kind, query columns 0, 1 and 2 land in grid columns 2, 3 and 5.
    for (int c = 0; c < foodgrid::kColumnCount; ++c)
        if (foodgrid::columns()[c].kind != foodgrid::ValueKind::None)
            gridColumnOf << c;
    while (q->next()) {
        // Grid columns with no field stay invalid QVariants.
        QVariantList cells(foodgrid::kColumnCount);
        for (int i = 0; i < gridColumnOf.size(); ++i)
            cells[gridColumnOf.at(i)] = q->value(i);
        out.rows << cells;
    }
    // An error raised partway through reading marks the whole load as Failed, even if some rows
    // were already read.
    if (q->lastError().isValid()) {
        out.error = db::errorOf(q->lastError());
        out.status = GroupFoods::Failed;
        return out;
    }
    out.status = out.rows.isEmpty() ? GroupFoods::Empty : GroupFoods::Filled;
    return out;
}

} // namespace foodlist
