#pragma once
// The database steps of the order print screen, kept apart from its widgets.

#include "db/Database.h"

#include <QStringList>

#include <optional>

namespace orderprint {

// Names of 食事名 in 食ID order.
std::optional<QStringList> mealNames(DbError *err);

// The meal-name list of 業者用（形式１）: six slots 0..5, slot 0 unused, slots 1
// to 5 the first five names in 食ID order, empty when there are fewer. Names
// beyond the fifth have no column on the sheet and are left out.
QStringList mealNameSlots(const QStringList &names);

// The formulas of 業者用（形式２）: "Syokubetu1='朝食'", ... one per name.
QStringList mealFormulas(const QStringList &names);

} // namespace orderprint

// Removes from 発注 every line of a food whose group is not marked for
// receiving checks (食品群.検収 not 1; Null counts as 1). Lines of a food
// without a 食品 row, or whose group has no 食品群 row, stay. One
// transaction with bound values: on an error nothing is removed and the
// error is returned.
bool DeleteHiKensyu(DbError *err = nullptr);
