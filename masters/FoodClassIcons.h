#pragma once
// The 19 small class icons of the food-class outline (16 x 16), drawn by the
// program. The food list and the move dialog share them.

#include <QIcon>

inline constexpr int kFoodClassIconCount = 19;

// Image number 1..19; an empty icon for any other number.
QIcon foodClassIcon(int imageNo);
