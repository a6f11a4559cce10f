#pragma once
// The copy by diet kind without a screen: the checks of the destination and
// the copy itself. The copy clears every meal of the destination (any
// state, with its dishes and lines) and writes the source meals with their
// dishes and lines under new keys as "予定" meals of the destination
// department and diet kind, all in one transaction with bound values (Null
// stays Null, Yes/No as 0/1). A failure leaves the database as it was.

#include "db/Database.h"

#include <QDate>

namespace dietkindcopy {

// Meals of a department and diet kind over days, of one meal of the day or
// of all (syokuId 0).
struct MealRange {
    QDate first;
    QDate last;
    int bumonId = 0;
    int syuId = 0;
    int syokuId = 0;
};

// Whether the range holds a meal with a dish (any state).
bool hasMealWithDish(const MealRange &range, bool *out, DbError *err = nullptr);
// The number of meals of the range (any state, with or without dishes).
bool countMeals(const MealRange &range, int *out, DbError *err = nullptr);

struct CopyPlan {
    MealRange source;      // the source meals (any state)
    MealRange destination; // cleared first; its keys go to the copies
    // One day: every copy is dated destination.first. Otherwise each copy
    // keeps its source meal's day.
    bool oneDay = false;
    // Servings and head counts copied (true) or written as 0.
    bool withCounts = true;
};

// Runs the copy; copied receives the number of meals written.
bool copyMeals(const CopyPlan &plan, int *copied, DbError *err = nullptr);

} // namespace dietkindcopy
