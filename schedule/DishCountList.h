#pragma once
// The dish-count list of the copy by diet kind without a screen: the meals of
// one department, diet kind and meal (or all meals) over a range of days,
// each with its number of dishes, and the range of the planned meals.

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>

namespace dishcount {

struct ListFilter {
    QDate first;
    QDate last;
    int bumonId = 0;
    int syuId = 0;
    int syokuId = 0;     // 0: every meal of the day
    bool planned = true; // true: 区 "予定"; false: every other state
};

struct ListedMeal {
    int mealId = 0;
    QDate date;
    QString syuName;
    QString syokuName;
    int dishes = 0;
};

// The meals that have dishes and whose department, diet kind and meal name
// exist, by day and meal.
bool readDishCounts(const ListFilter &filter, QList<ListedMeal> *out, DbError *err = nullptr);

// The first and last day of all planned meals (both invalid when there is
// none).
bool plannedRange(QDate *first, QDate *last, DbError *err = nullptr);

} // namespace dishcount
