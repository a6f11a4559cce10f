#pragma once
// Tells other screens that the food master may have changed: the food list
// emits foodListChanged() when it unloads (whoever opened it), so that the
// menu editor refills its own food list from the database. Connect to
// FoodListNotifier::instance().

#include <QObject>

class FoodListNotifier : public QObject {
    Q_OBJECT
public:
    static FoodListNotifier *instance();

signals:
    void foodListChanged();

private:
    using QObject::QObject;
};
