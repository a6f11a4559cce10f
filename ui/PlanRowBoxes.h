#pragma once
// Reading the plan row for a screen: the boxes shown when it cannot be used.
// The row itself and its rules are in db/PlanPeriod.h.

#include "db/PlanPeriod.h"

#include <functional>

namespace planperiod {

// Reads the plan row. True with row filled when it is usable; otherwise
// false after a box: a database error through dbError (the screen's own
// error box), a missing or unusable row with planRowMissingText() titled
// planRowMissingTitle().
bool readPlanRowOrTell(PlanRow *row, const std::function<void(const DbError &)> &dbError);

} // namespace planperiod
