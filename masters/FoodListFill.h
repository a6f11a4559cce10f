#pragma once
// Reading the foods of one food group for the food list's grid: one query,
// every cell formatted as the grid shows it.

#include "db/Database.h"

#include <QList>
#include <QStringList>

namespace foodlist {

// The order of the list: by reading (sort box "食品名") or by code ("食品番号").
enum class SortOrder { ByReading, ByCode };

// The texts of the sort box, in its order.
QString sortText(SortOrder order);
// The order of a sort-box text; false when the text is neither item.
bool sortOrderOf(const QString &text, SortOrder *order);

struct GroupFoods {
    enum Status { Filled, Empty, Failed };
    Status status = Empty;
    // One entry per food in list order, each with the 45 stored values of the
    // grid's columns (columns 1 and 43 invalid). The grid formats a cell when
    // it is first shown or read (foodgrid::cellText).
    QList<QVariantList> rows;
    DbError error;
    // The cell text of a row and column.
    QString text(int row, int column) const;
};

// The statement that lists a group, the group bound as its one value.
QString groupStatement(SortOrder order);

GroupFoods loadGroupFoods(int groupCode, SortOrder order);

} // namespace foodlist
