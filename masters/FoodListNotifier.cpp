#include "masters/FoodListNotifier.h"

// A single notifier, built on its first call and shared by every caller.
FoodListNotifier *FoodListNotifier::instance()
{
    static FoodListNotifier notifier;
    return &notifier;
}
