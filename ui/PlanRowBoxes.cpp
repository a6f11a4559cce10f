/*
 * Reads the plan row, and when it cannot be used shows the right box and returns false.
 */
#include "ui/PlanRowBoxes.h"

#include "ui/WinLib.h"

namespace planperiod {

bool readPlanRowOrTell(PlanRow *row, const std::function<void(const DbError &)> &dbError)
{
    DbError err;
    // Database errors go to the caller's own box; a missing row and an invalid row share one box.
    switch (readPlanRow(row, &err)) {
    case ReadStatus::Ok:
        return true;
    case ReadStatus::Error:
        dbError(err);
        return false;
    case ReadStatus::Missing:
    case ReadStatus::Invalid:
        break;
    }
    MsgCritical(planRowMissingText(), planRowMissingTitle());
    return false;
}

} // namespace planperiod
