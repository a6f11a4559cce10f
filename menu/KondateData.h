#pragma once
// The meals (給食) and dishes (給食内訳) of the menu editor without a screen:
// reading the dishes of a slot, the diet kind's default head count, saving
// the meal and the shown dish, the key allocation, the 保留 to 実施 step and
// the slot lists. Every write runs in one transaction with bound values; a
// failure leaves the database as it was and reports the engine's error.

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace kondate {

// 区 of the meals the editor shows and creates: "予定" in planned mode (1),
// "実施" otherwise.
QString stateOfMode(int mode);

// One meal slot: a day, a department, a diet kind and a meal of the day.
struct Slot {
    QDate date;
    int bumonId = 0;
    int syuId = 0;
    int syokuId = 0;
    bool complete = false; // a day and all three lists chosen
    bool operator==(const Slot &) const = default;
};

// One row of 給食クエリー: a dish of the shown meal.
struct DishRow {
    int mealId = 0;
    QVariant kondateId; // Null when the meal has no dish
    QVariant sosu;
    QString name, yomi, setumei, ryori, biko;
    QVariant syokusu;
    int jyunban = 0;
};

// The dishes of the slot's meal in the mode's state, ordered by 順番.
bool readMealDishes(const Slot &slot, int mode, QList<DishRow> *out, DbError *err = nullptr);

// The editor's meal recordset: the dishes of the slot it was last read for,
// in 順番 order, with the shown dish as its current row. The row may stand
// past the last dish (no current dish); the stepping never puts it there.
class MealCursor {
public:
    // The stepping buttons |◀ ◀ ▶ ▶|, in their order.
    enum class Step { First, Previous, Next, Last };

    // Reads the slot's dishes in the mode's state; the first becomes
    // current. On a failure the cursor is closed and holds no dish.
    bool open(const Slot &slot, int mode, DbError *err = nullptr);
    // Reads the dishes of the slot last opened again; the dish with the
    // 献立ID current becomes the current row, else the first. Nothing when
    // the cursor is not open; on a failure it stays open and holds no dish.
    bool reopen(int mode, std::optional<int> current = std::nullopt, DbError *err = nullptr);

    bool isOpen() const { return m_open; }
    const Slot &slot() const { return m_slot; }
    const QList<DishRow> &rows() const { return m_rows; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    // The current dish; null when the row stands on none.
    const DishRow *current() const;

    // One step of the stepping buttons: the first and last dish stay put
    // ("previous" on the first shows the first again); nothing on a meal
    // without dishes.
    void step(Step step);
    // The dish with that 献立ID becomes current; false, nothing moved, when
    // the meal has no such dish.
    bool moveToDish(int kondateId);
    // The walk of a move to a dish: true while the current dish is another
    // one and a later dish follows, so the walk ends on the last dish when
    // the meal does not hold the one asked for.
    bool walksOnTo(int kondateId) const;

private:
    bool m_open = false;
    Slot m_slot;
    QList<DishRow> m_rows;
    int m_row = 0;
};

// 食数 of the diet kind 部門ID + 種ID; no value when the diet kind is not
// registered (the value itself may be Null). The one reading of a diet
// kind's head count: the editor, the copies and the menu-file import read
// it here.
bool readDietHeadCount(int bumonId, int syuId, std::optional<QVariant> *out, DbError *err = nullptr);

// The slot of the meal with that 給食.ID (its day, department, diet kind
// and meal of the day); false when it cannot be read or there is no such
// meal.
bool readMealSlot(int mealId, Slot *out, DbError *err = nullptr);

// 献立印刷 of a dish: true when it is neither Null nor 0.
bool readDishNoPrint(int kondateId, bool *out, DbError *err = nullptr);

// Largest 給食内訳.献立ID plus one (1 for an empty table).
int MaxKondateID(DbError *err = nullptr);
// Largest 順番 of the meal's dishes plus one (1 when it has none).
int MaxJyunban(int mealId, DbError *err = nullptr);

// A whole number from min to max in text ("" and anything else: no value).
std::optional<int> wholeNumber(const QString &text, int min, int max);
// The servings of a dish as stored: a whole number 0 to 9999, else 0.
int syokusuValue(const QString &text);

// The text fields of a dish: the editor's boxes say which one was typed
// into, and the session stores it there.
enum class DishField { Name, Yomi, Servings, Setumei, Ryori, Biko };

// The shown dish as the editor's fields hold it.
struct DishInput {
    QString name, yomi, syokusuText, setumei, ryori, biko;
    bool noPrint = false;
    bool operator==(const DishInput &) const = default;
    // The text of a field (the servings as typed).
    QString &text(DishField field);
};

// Saves the meal of the slot with its head count and the shown dish, in one
// transaction: the meal is found by slot in any state or created in the
// mode's state with key Max+1; the dish is updated when kondateId names a
// dish of that meal, otherwise added with 献立ID Max+1 and the next 順番.
// mealId and kondateId receive the keys written.
bool saveMealAndDish(const Slot &slot, int mode, int sosu, std::optional<int> kondateId,
                     const DishInput &dish, int *mealId, int *savedKondateId, DbError *err = nullptr);

// The number of dishes of the slot's meal in the mode's state.
int countMealDishes(const Slot &slot, int mode, DbError *err = nullptr);

// Served mode's first step: when no meal is "実施", every "保留" meal
// becomes "実施", all in one transaction. changed receives the count.
bool takeUpHeldMeals(int *changed, DbError *err = nullptr);

// The earliest "実施" day (invalid when there is none).
bool earliestServedDate(QDate *out, DbError *err = nullptr);

// An entry of a list of food pages, food groups or foods (SyokuhinPages.h):
// its text and its key. The slot lists (departments, diet kinds, meals) are
// PickEntry lists (masters/MasterLists.h).
struct ListEntry {
    QString text;
    int id = 0;
};

// A typed day ("mm月dd日", "m月d日" or "m/d") read in year; invalid when it
// names no real day of that year.
QDate parseTypedDay(const QString &text, int year);
// The entry text of a day: "mm月dd日".
QString dayEntryText(const QDate &date);

} // namespace kondate

namespace kondate {

// The dish of 給食クエリー with that 献立ID; found false when it is gone.
bool readDish(int kondateId, DishRow *out, bool *found, DbError *err = nullptr);

// 献立削除: deletes the dish with its ingredient lines, and its meal when no
// dish is left, in one transaction. found is false (nothing deleted) when
// the dish no longer exists.
bool deleteDish(int kondateId, bool *found, DbError *err = nullptr);

// The meals of the slot in the mode's state (normally one).
int countSlotMeals(const Slot &slot, int mode, DbError *err = nullptr);

// 総数変更: sets 総数 of the slot's meals in the mode's state and 食数 of all
// their dishes, in one transaction.
bool changeHeadCount(const Slot &slot, int mode, int sosu, DbError *err = nullptr);

// 食別削除: deletes the slot's meals in the mode's state with their dishes
// and lines, in one transaction.
bool deleteMeals(const Slot &slot, int mode, DbError *err = nullptr);

} // namespace kondate

namespace kondate {

// The dish list's order rule: the edited dish (at editedIndex of the list)
// takes number, clamped to 1..n; the others take the remaining numbers
// 1..n in list order. Returns the new 順番 of each dish in list order.
QList<int> dishOrder(int count, int editedIndex, int number);

// Writes 順番 of the dishes (献立IDs in list order), in one transaction: the
// one writer of 給食内訳.順番, called by MenuStore::writeDishOrder only.
bool writeDishOrder(const QList<int> &kondateIds, const QList<int> &order, DbError *err = nullptr);

// The dish list's edits of one dish: its name and servings.
bool updateDishNameAndServings(int kondateId, const QString &name, int syokusu, DbError *err = nullptr);
// The menu index's edits: a dish's name or servings, a meal's head count.
bool updateDishName(int kondateId, const QString &name, DbError *err = nullptr);
bool updateServings(int kondateId, int syokusu, DbError *err = nullptr);
bool updateHeadCount(int mealId, int sosu, DbError *err = nullptr);

} // namespace kondate
