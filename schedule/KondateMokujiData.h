#pragma once
// The data of the menu index (献立一覧表) without a screen: the dishes of
// every meal of one state with their day, department, diet kind and meal,
// the renumbering of a meal's dishes and the deletion of a branch of the
// outline (the in-place corrections of a name or a count are the menu
// store's, menu/MenuStore.h). Every write binds its values and runs
// in one transaction; a failure leaves the database as it was.

#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace mokuji {

// Outline levels of the index.
enum Level { RootLevel = 0, DayLevel = 1, BumonLevel = 2, SyokusyuLevel = 3, MealLevel = 4, DishLevel = 5 };

// The keys of one outline row, as typed values. A row carries the keys down
// to its own level; the others stay 0 (the date invalid on the root row).
struct RowKeys {
    int level = RootLevel;
    QDate date;
    int bumonId = 0;
    int syuId = 0;
    int syokuId = 0;
    int kyusyokuId = 0; // 給食.ID
    int kondateId = 0;  // 給食内訳.献立ID
    int jyunban = 0;    // 順番 as read when the outline was built

    // The row's identity across a rebuild: its keys down to its level joined
    // by "," (the date as yyyy-MM-dd); "" for the root.
    QString identity() const;
};

// One dish with its meal, as the index lists it.
struct Record {
    int mealId = 0;
    QDate date;
    int bumonId = 0;
    QString bumonName;
    int syuId = 0;
    QString syuName;
    int syokuId = 0;
    QString syokuName;
    QVariant sosu; // 給食.総数 (may be Null)
    int kondateId = 0;
    QString kondateName;
    int jyunban = 0;
    QVariant syokusu; // 給食内訳.食数 (may be Null)
};

// The dishes of every meal in state (区) whose department, diet kind and
// meal name exist, by day, department, diet kind, meal and 順番. Meals
// without a dish are not listed.
bool readRecords(const QString &state, QList<Record> *out, DbError *err = nullptr);
// The same for one day's department: the records of one branch.
bool readBranchRecords(const QString &state, const QDate &date, int bumonId, QList<Record> *out,
                       DbError *err = nullptr);

// The days readRecords would list, once each, in its order.
bool readDays(const QString &state, QList<QDate> *out, DbError *err = nullptr);

// A department of a day in the outline: the day, department and name of
// every branch readRecords would list, once each, by day and department.
struct Branch {
    QDate date;
    int bumonId = 0;
    QString bumonName;
};
bool readBranches(const QString &state, QList<Branch> *out, DbError *err = nullptr);
// The same for one day.
bool readBranches(const QString &state, const QDate &date, QList<Branch> *out, DbError *err = nullptr);
// The departments of the day's branches whose every dish listed is above
// dish key `above` (none listed at or below it): the branches an outline
// that knew the dishes up to that key did not have.
bool readNewBranches(const QString &state, const QDate &date, int above, QList<int> *bumonIds,
                     DbError *err = nullptr);

// The largest dish key (給食内訳.献立ID) stored now; 0 without dishes. A
// dish made later has a larger one.
bool lastDishId(int *out, DbError *err = nullptr);

// The first outline level at which rec starts a new branch after prev (1 day,
// 2 department, 3 diet kind, 4 meal), or 5 for a further dish of the same
// meal. The first record (no prev) starts at 1.
int firstNewLevel(const Record *prev, const Record &rec);

// A head count or servings typed into the index: digits only, 1 to 32767
// (the column holds 16 bits); anything else gives no value.
std::optional<int> countValue(const QString &text);

// Renumbers the dishes of meal mealId 1, 2, ... in the order of kondateIds,
// in one transaction, through the menu store's writer of 順番
// (MenuStore::writeDishOrder). NoDishes: the meal has no dish stored; UnknownDish:
// badId is not a dish of that meal (nothing written).
enum class OrderResult { Ok, NoDishes, UnknownDish, Error };
OrderResult writeDishOrder(int mealId, const QList<int> &kondateIds, int *badId, DbError *err = nullptr);

// Deletes the branch of an outline row, in one transaction, lines before
// dishes before meals:
// - department (level 2): that day's meals of the department in state;
// - diet kind (level 3): that day's meals of the diet kind in state;
// - meal (level 4): the dishes of meal keys.kyusyokuId (the meal row and its
//   head count stay);
// - dish (level 5): the dish keys.kondateId.
// found is false when a department or diet-kind row found no meal (nothing
// deleted). Other levels delete nothing and return false.
bool deleteBranch(const RowKeys &keys, const QString &state, bool *found, DbError *err = nullptr);

// The name of a row for the deletion question: the day as "ggge年m月d日",
// "の" and the row's text.
QString rowLabel(const QDate &date, const QString &text);

// The open and closed nodes of an outline before a rebuild, by row
// identity. It starts with the empty key (the root) in state 0, and the first
// state added for a key is kept.
class CollapseMemory {
public:
    CollapseMemory();
    // state: 0 expanded, 2 collapsed, -1 never reported.
    void add(const QString &key, qint16 state);
    // The state saved for key; 0 (expanded) for a key not saved.
    qint16 GetCollapseState(const QString &key) const;

private:
    QHash<QString, qint16> m_states;
};

} // namespace mokuji
