#pragma once
// The 19 small class icons of the food-class outline (16 x 16), drawn by the
// program. The food list and the move dialog share them.

#include <QIcon>

inline constexpr int kFoodClassIconCount = 19;

// Image number 1..19; an empty icon for any other number.
QIcon foodClassIcon(int imageNo);

// The outline's step per level: wide enough that a group's name starts right
// of its class's icon and name, so groups read as inside their class.
inline constexpr int kFoodOutlineIndent = 32;
