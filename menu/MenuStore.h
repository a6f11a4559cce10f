#pragma once
// What changed of the meals, dishes, their ingredient lines and the recipe
// cards, told to every open screen once it is stored (the signals): each
// screen reads again what it shows and a notice touches, so no screen calls
// another to show a change.
//
// The store learns of every change of 給食, 給食内訳, 献立内訳, 献立カード and
// 献立明細 from the database itself (a db::RowWatch on the program's
// connection), whoever writes them, so no writer can change them unseen.
// The editors' and lists' edits go through its typed methods, which tell
// the precise notice of the edit (a dish renamed: dishEdited, not the whole
// meal again); any other write (a copy, a swap, an import, the meal
// registration, a purge) is told from its rows: mealsChanged with the days,
// department, diet kind and meal of the meals it touched, linesChanged of a
// dish or card whose lines alone changed, cardsChanged.
//
//     MenuStore *store = MenuStore::instance();
//     connect(store, &MenuStore::mealsChanged, this, [this](const MealSpan &span) {
//         if (span.covers(m_slot))
//             showAgain();
//     });
//     DbError err;
//     if (!store->renameDish(kondateId, name, &err))   // dishEdited({kondateId, name})
//         ...
//
// Changes made together go into one Transaction (db/DatabaseTransaction.h):
// every notice waits for the outermost commit and is dropped with a
// rollback, so no screen is told of a change the file does not hold. A
// writer that follows its own change itself declares itself with an Origin;
// a listener skips what it or its owner wrote (isOwn).

#include "db/Database.h"
#include "db/DatabaseRowWatch.h"
#include "menu/IngredientLines.h"
#include "menu/KondateCards.h"
#include "menu/KondateData.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The meals a change touched: the days first to last of a department and a
// diet kind at one meal of the day. A key of 0 stands for any; without days
// every day.
struct MealSpan {
    QDate first, last;
    int bumonId = 0;
    int syuId = 0;
    int syokuId = 0;

    static MealSpan everything() { return {}; }
    static MealSpan ofSlot(const kondate::Slot &slot);
    // The smallest span holding both.
    MealSpan with(const MealSpan &other) const;
    // The meal of a complete slot lies in the span.
    bool covers(const kondate::Slot &slot) const;
};

// What a screen changed of a stored dish: its name, its servings or both.
struct DishEdit {
    int kondateId = 0;
    std::optional<QString> name;
    std::optional<int> servings;
};

class MenuStore : public QObject {
    Q_OBJECT
public:
    // The program's store (one connection, one thread).
    static MenuStore *instance();

    // --- the editor's meals and dishes ---------------------------------
    // kondate::saveMealAndDish: a dish added tells mealsChanged of the slot,
    // a dish written again dishEdited and headCountChanged.
    bool saveMealAndDish(const kondate::Slot &slot, int mode, int sosu, std::optional<int> kondateId,
                         const kondate::DishInput &dish, int *mealId, int *savedKondateId, DbError *err = nullptr);
    // kondate::deleteDish of a dish of the slot's meal.
    bool deleteDish(const kondate::Slot &slot, int kondateId, bool *found, DbError *err = nullptr);
    // kondate::changeHeadCount and kondate::deleteMeals of the slot.
    bool changeHeadCount(const kondate::Slot &slot, int mode, int sosu, DbError *err = nullptr);
    bool deleteMeals(const kondate::Slot &slot, int mode, DbError *err = nullptr);
    // kondate::takeUpHeldMeals: every meal may have changed its state.
    bool takeUpHeldMeals(int *changed, DbError *err = nullptr);

    // --- a stored dish or meal edited in a list --------------------------
    bool renameDish(int kondateId, const QString &name, DbError *err = nullptr);
    bool setServings(int kondateId, int servings, DbError *err = nullptr);
    bool setHeadCount(int mealId, int sosu, DbError *err = nullptr);
    bool editDish(int kondateId, const QString &name, int servings, DbError *err = nullptr);
    // 順番 of the meal's dishes (kondate::writeDishOrder, the one writer of
    // 給食内訳.順番): mealDishesChanged.
    bool writeDishOrder(int mealId, const QList<int> &kondateIds, const QList<int> &order, DbError *err = nullptr);

    // --- ingredient lines (utiwake::) ------------------------------------
    bool placeFood(utiwake::Table table, int key, const QList<utiwake::Line> &lines, int at, int syokuhinId,
                   DbError *err = nullptr);
    bool saveLine(utiwake::Table table, const utiwake::Line &line, int kou, const QVariant &suryo,
                  DbError *err = nullptr);
    bool deleteLine(utiwake::Table table, const utiwake::Line &line, DbError *err = nullptr);
    bool renumber(utiwake::Table table, int key, const QList<utiwake::Line> &ordered, DbError *err = nullptr);
    bool copyCardLinesToDish(int cardId, int kondateId, int *copied = nullptr, DbError *err = nullptr);

    // --- recipe cards (kondatecard::) -------------------------------------
    bool saveCard(const kondatecard::Card &card, DbError *err = nullptr);
    bool deleteCard(int id, DbError *err = nullptr);
    bool registerDish(const kondatecard::Card &texts, int kondateId, int replaceId, int *newId, DbError *err = nullptr);
    // Tells cardsChanged without a write: a screen that had the user choose
    // among the stored cards, and changed none, has the open card lists show
    // the cards as they stand now.
    void recheckCards();

    // The writer of the changes made while it lives (nests).
    class Origin {
    public:
        explicit Origin(const QObject *writer);
        ~Origin();
        Origin(const Origin &) = delete;
        Origin &operator=(const Origin &) = delete;

    private:
        const QObject *m_previous;
    };
    // True while listener, or an owner of it, writes the change told now.
    bool isOwn(const QObject *listener) const;

signals:
    // Meals of the span were added, replaced, deleted, swapped or changed
    // their state, with their dishes and lines (a write the store did not
    // make: the span of the meals whose rows, or whose dishes' rows, it
    // wrote).
    void mealsChanged(const MealSpan &span);
    // The dishes of a meal were added, deleted or put in another order.
    void mealDishesChanged(int mealId);
    // A stored dish's name or servings changed.
    void dishEdited(const DishEdit &edit);
    void headCountChanged(int mealId, int headCount);
    // The lines of a dish (utiwake::Table::Kondate) or card changed (of a
    // dish whose meal and dish rows stayed as they were, from a write the
    // store did not make); key 0: of any dish or card (a write too large
    // to name them).
    void linesChanged(utiwake::Table table, int key);
    // Recipe cards were added, changed or deleted.
    void cardsChanged();

private:
    MenuStore();
    // Runs a typed method's write: its rows are told by the method.
    static bool write(const std::function<bool()> &statements);
    // Tells a change once it is stored (db::whenStored), as written by the
    // Origin of now.
    void tell(std::function<void()> notice);
    // Tells what a write the store did not make changed.
    void tellRows(const QList<db::RowChange> &rows);

    const QObject *m_origin = nullptr;
    db::RowWatch m_watch;
};
