#pragma once
// The days with closed meals (給食 rows of 区 "固定"), for the calendar of
// fixed days.

#include "db/Database.h"

#include <QDate>

namespace fixeddays {

// The number of closed meals of the day, in any department, diet kind and
// meal. The day is bound as a date, never written into the statement.
bool countFixedMeals(const QDate &day, int *count, DbError *err = nullptr);

} // namespace fixeddays
