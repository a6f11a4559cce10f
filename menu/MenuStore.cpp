/*
 * The store through which the menu side writes meals, dishes, ingredient lines and recipe cards
 * and tells its listeners what changed. Each method runs its statements inside write, under a
 * RowWatch Quiet guard, and then queues its own precise signal through tell. tell fires the signal
 * once db::whenStored runs it, with m_origin set to the writer of the call. Rows reported by
 * m_watch reach tellRows, which turns them into one meal span and into line and card signals.
 * Origin sets the current writer for a scope, and isOwn lets a listener know a change as its own.
 */
#include "menu/MenuStore.h"

#include "db/DatabaseRowWatch.h"
#include "db/DatabaseValues.h"

#include <QHash>
#include <QSet>

#include <utility>

MealSpan MealSpan::ofSlot(const kondate::Slot &slot)
{
    // A span of a single day with the slot's three keys.
    return MealSpan{slot.date, slot.date, slot.bumonId, slot.syuId, slot.syokuId};
}

MealSpan MealSpan::with(const MealSpan &other) const
{
    // The union of two spans. A key is kept only where both agree, and otherwise 0 means any. The
    // dates widen to the earlier first and the later last, and an invalid end on either side
    // leaves that end open. For example, 4/16 department 2 joined with 4/20 department 3 gives
    // 4/16 to 4/20 in any department.
    auto key = [](int a, int b) { return a == b ? a : 0; };
    auto earlier = [](const QDate &a, const QDate &b) { return a.isValid() && b.isValid() ? qMin(a, b) : QDate(); };
    auto later = [](const QDate &a, const QDate &b) { return a.isValid() && b.isValid() ? qMax(a, b) : QDate(); };
    return MealSpan{earlier(first, other.first), later(last, other.last), key(bumonId, other.bumonId),
                    key(syuId, other.syuId), key(syokuId, other.syokuId)};
}

bool MealSpan::covers(const kondate::Slot &slot) const
{
    // An incomplete slot is never covered, not even by a span with no limits.
    if (!slot.complete)
        return false;
    // An invalid bound is an open end.
    if (first.isValid() && slot.date < first)
        return false;
    if (last.isValid() && slot.date > last)
        return false;
    return (bumonId == 0 || bumonId == slot.bumonId) && (syuId == 0 || syuId == slot.syuId)
           && (syokuId == 0 || syokuId == slot.syokuId);
}

MenuStore *MenuStore::instance()
{
    static MenuStore store;
    return &store;
}

namespace {
const QString kMeals = QStringLiteral("給食");
const QString kDishes = QStringLiteral("給食内訳");
const QString kDishLines = QStringLiteral("献立内訳");
const QString kCards = QStringLiteral("献立カード");
const QString kCardLines = QStringLiteral("献立明細");
} // namespace

MenuStore::MenuStore()
    // The columns tellRows reads, not the rows whole: a large write (the
    // menu-file import, a purge) keeps a few values a row.
    : m_watch({kMeals + QStringLiteral("(ID, 月日, 部門ID, 種ID, 食ID)"), kDishes + QStringLiteral("(給食ID, 献立ID)"),
               kDishLines + QStringLiteral("(献立ID)"), kCards + QStringLiteral("()"),
               kCardLines + QStringLiteral("(献立ID)")},
              [this](const QList<db::RowChange> &rows) { tellRows(rows); })
{
}

bool MenuStore::write(const std::function<bool()> &statements)
{
    // While the guard lives, the watch is kept quiet about these statements, and the calling
    // method sends its own signal instead.
    const db::RowWatch::Quiet toldByTheMethod;
    return statements();
}

void MenuStore::tell(std::function<void()> notice)
{
    // The writer is captured now, because the notice runs later. std::exchange restores that
    // writer for the notice and then puts back the current one, so isOwn during the notice sees
    // the writer of this write.
    db::whenStored([this, notice = std::move(notice), origin = m_origin] {
        const QObject *now = std::exchange(m_origin, origin);
        notice();
        m_origin = now;
    });
}

namespace {

// The meal of a row of 給食 as its values name it.
MealSpan spanOfMeal(const QVariant &day, const QVariant &bumonId, const QVariant &syuId, const QVariant &syokuId)
{
    const QDate date = fromDbDate(day);
    return MealSpan{date, date, bumonId.toInt(), syuId.toInt(), syokuId.toInt()};
}

std::optional<MealSpan> mealRowSpan(const db::RowChange &row, bool before)
{
    const auto value = [&](const char *column) {
        const QString name = QString::fromUtf8(column);
        return before ? row.valueBefore(name) : row.valueAfter(name);
    };
    // A side with no values names no meal, such as the before side of an insert or the after side
    // of a delete.
    if ((before ? row.before : row.after).isEmpty())
        return std::nullopt;
    return spanOfMeal(value("月日"), value("部門ID"), value("種ID"), value("食ID"));
}

} // namespace

void MenuStore::tellRows(const QList<db::RowChange> &rows)
{
    std::optional<MealSpan> meals;
    // Every span touched widens the single span that goes out in mealsChanged.
    const auto touch = [&meals](const MealSpan &span) { meals = meals ? meals->with(span) : span; };
    // The meals the rows name, as they were and as they are: those of 給食
    // from the rows themselves (a deleted meal's too), the others read.
    QHash<int, MealSpan> known;
    for (const db::RowChange &row : rows) {
        if (row.table != kMeals)
            continue;
        // Both sides are taken, so a meal moved from one slot to another touches the old slot and
        // the new one.
        for (const bool before : {true, false}) {
            if (const std::optional<MealSpan> span = mealRowSpan(row, before)) {
                touch(*span);
                const QVariant id = before ? row.valueBefore(QStringLiteral("ID")) : row.valueAfter(QStringLiteral("ID"));
                // The meal ID is mapped to its span, so dish rows of these meals below need no
                // read.
                known.insert(id.toInt(), *span);
            }
        }
    }
    const auto touchMeal = [&](const QVariant &mealId) {
        // A null meal ID belongs to a side that has no row.
        if (mealId.isNull())
            return;
        auto it = known.constFind(mealId.toInt());
        if (it == known.cend()) {
            // A dish of no meal, or a meal that cannot be read: any meal.
            kondate::Slot slot;
            // A meal that cannot be read widens the span to every meal.
            const MealSpan span = kondate::readMealSlot(mealId.toInt(), &slot) ? MealSpan::ofSlot(slot)
                                                                              : MealSpan::everything();
            // The result is cached, so each meal ID is read at most once per batch.
            it = known.insert(mealId.toInt(), span);
        }
        touch(*it);
    };
    QSet<int> dishes, seenDishLines, seenCardLines;
    QList<int> dishLines, cardLines;
    bool cards = false;
    bool manyCardLines = false, manyDishLines = false;
    for (const db::RowChange &row : rows) {
        if (row.many) {
            // Too many rows to name: any meal, any card and its lines.
            if (row.table == kCards || row.table == kCardLines)
                cards = true;
            else
                touch(MealSpan::everything());
            manyCardLines = manyCardLines || row.table == kCardLines;
            manyDishLines = manyDishLines || row.table == kDishLines;
        } else if (row.table == kDishes) {
            touchMeal(row.valueBefore(QStringLiteral("給食ID")));
            touchMeal(row.valueAfter(QStringLiteral("給食ID")));
            // The dishes whose own rows changed are kept, so their line signals are dropped below.
            for (const QVariant &id : {row.valueBefore(QStringLiteral("献立ID")), row.valueAfter(QStringLiteral("献立ID"))})
                if (!id.isNull())
                    dishes.insert(id.toInt());
        } else if (row.table == kDishLines || row.table == kCardLines) {
            const bool ofDish = row.table == kDishLines;
            QList<int> &keys = ofDish ? dishLines : cardLines;
            QSet<int> &seen = ofDish ? seenDishLines : seenCardLines;
            // seen drops repeated keys and keys keeps the first-seen order, so each dish or card
            // gets at most one lines signal per batch.
            for (const QVariant &id : {row.valueBefore(QStringLiteral("献立ID")), row.valueAfter(QStringLiteral("献立ID"))})
                if (!id.isNull() && !seen.contains(id.toInt())) {
                    seen.insert(id.toInt());
                    keys << id.toInt();
                }
        } else if (row.table == kCards) {
            cards = true;
        }
    }
    // One mealsChanged goes out for the whole batch, carrying the union of every span touched.
    if (meals)
        emit mealsChanged(*meals);
    // A dish whose own row changed is shown again with its meal.
    if (manyDishLines)
        emit linesChanged(utiwake::Table::Kondate, 0);
    else
        for (const int id : std::as_const(dishLines))
        if (!dishes.contains(id))
            emit linesChanged(utiwake::Table::Kondate, id);
    if (manyCardLines)
        emit linesChanged(utiwake::Table::Card, 0);
    else
        for (const int id : std::as_const(cardLines))
            emit linesChanged(utiwake::Table::Card, id);
    if (cards)
        emit cardsChanged();
}

// --- the editor's meals and dishes ---------------------------------------------

bool MenuStore::saveMealAndDish(const kondate::Slot &slot, int mode, int sosu, std::optional<int> kondateId,
                                const kondate::DishInput &dish, int *mealId, int *savedKondateId, DbError *err)
{
    int meal = 0, saved = 0;
    if (!write([&] { return kondate::saveMealAndDish(slot, mode, sosu, kondateId, dish, &meal, &saved, err); }))
        return false;
    if (mealId)
        *mealId = meal;
    if (savedKondateId)
        *savedKondateId = saved;
    // An existing dish saved under its own ID gets dishEdited and headCountChanged. A new dish,
    // whose kondateId is nullopt and so never equals saved (say 57), gets mealsChanged for its
    // slot instead.
    if (kondateId == saved) {
        const DishEdit edit{saved, dish.name, kondate::syokusuValue(dish.syokusuText)};
        tell([this, edit, meal, sosu] {
            emit dishEdited(edit);
            emit headCountChanged(meal, sosu);
        });
    } else {
        tell([this, span = MealSpan::ofSlot(slot)] { emit mealsChanged(span); });
    }
    return true;
}

bool MenuStore::deleteDish(const kondate::Slot &slot, int kondateId, bool *found, DbError *err)
{
    bool deleted = false;
    if (!write([&] { return kondate::deleteDish(kondateId, &deleted, err); }))
        return false;
    if (found)
        *found = deleted;
    // Nothing is signalled when no row was deleted.
    if (deleted)
        tell([this, span = MealSpan::ofSlot(slot)] { emit mealsChanged(span); });
    return true;
}

bool MenuStore::changeHeadCount(const kondate::Slot &slot, int mode, int sosu, DbError *err)
{
    if (!write([&] { return kondate::changeHeadCount(slot, mode, sosu, err); }))
        return false;
    tell([this, span = MealSpan::ofSlot(slot)] { emit mealsChanged(span); });
    return true;
}

bool MenuStore::deleteMeals(const kondate::Slot &slot, int mode, DbError *err)
{
    if (!write([&] { return kondate::deleteMeals(slot, mode, err); }))
        return false;
    tell([this, span = MealSpan::ofSlot(slot)] { emit mealsChanged(span); });
    return true;
}

bool MenuStore::takeUpHeldMeals(int *changed, DbError *err)
{
    int count = 0;
    if (!write([&] { return kondate::takeUpHeldMeals(&count, err); }))
        return false;
    if (changed)
        *changed = count;
    // The signal goes out only when at least one meal changed, and then for every meal.
    if (count > 0)
        tell([this] { emit mealsChanged(MealSpan::everything()); });
    return true;
}

// --- a stored dish or meal edited in a list ----------------------------------------

bool MenuStore::renameDish(int kondateId, const QString &name, DbError *err)
{
    if (!write([&] { return kondate::updateDishName(kondateId, name, err); }))
        return false;
    // Servings is left as nullopt, so a listener knows that only the name changed.
    tell([this, edit = DishEdit{kondateId, name, std::nullopt}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::setServings(int kondateId, int servings, DbError *err)
{
    if (!write([&] { return kondate::updateServings(kondateId, servings, err); }))
        return false;
    // The name is left as nullopt, so only the servings changed.
    tell([this, edit = DishEdit{kondateId, std::nullopt, servings}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::setHeadCount(int mealId, int sosu, DbError *err)
{
    if (!write([&] { return kondate::updateHeadCount(mealId, sosu, err); }))
        return false;
    tell([this, mealId, sosu] { emit headCountChanged(mealId, sosu); });
    return true;
}

bool MenuStore::editDish(int kondateId, const QString &name, int servings, DbError *err)
{
    if (!write([&] { return kondate::updateDishNameAndServings(kondateId, name, servings, err); }))
        return false;
    tell([this, edit = DishEdit{kondateId, name, servings}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::writeDishOrder(int mealId, const QList<int> &kondateIds, const QList<int> &order, DbError *err)
{
    if (!write([&] { return kondate::writeDishOrder(kondateIds, order, err); }))
        return false;
    // mealId is used only by the signal; the write itself takes just the dish IDs and their order.
    tell([this, mealId] { emit mealDishesChanged(mealId); });
    return true;
}

// --- ingredient lines --------------------------------------------------------------

bool MenuStore::placeFood(utiwake::Table table, int key, const QList<utiwake::Line> &lines, int at, int syokuhinId,
                          DbError *err)
{
    if (!write([&] { return utiwake::placeFood(table, key, lines, at, syokuhinId, err); }))
        return false;
    tell([this, table, key] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::saveLine(utiwake::Table table, const utiwake::Line &line, int kou, const QVariant &suryo,
                         DbError *err)
{
    if (!write([&] { return utiwake::saveLine(table, line, kou, suryo, err); }))
        return false;
    // The dish or card key comes from the line itself.
    tell([this, table, key = line.kondateId] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::deleteLine(utiwake::Table table, const utiwake::Line &line, DbError *err)
{
    if (!write([&] { return utiwake::deleteLine(table, line, err); }))
        return false;
    tell([this, table, key = line.kondateId] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::renumber(utiwake::Table table, int key, const QList<utiwake::Line> &ordered, DbError *err)
{
    if (!write([&] { return utiwake::renumber(table, ordered, err); }))
        return false;
    tell([this, table, key] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::copyCardLinesToDish(int cardId, int kondateId, int *copied, DbError *err)
{
    if (!write([&] { return kondatecard::copyCardLinesToDish(cardId, kondateId, copied, err); }))
        return false;
    tell([this, kondateId] { emit linesChanged(utiwake::Table::Kondate, kondateId); });
    return true;
}

// --- recipe cards --------------------------------------------------------------------

bool MenuStore::saveCard(const kondatecard::Card &card, DbError *err)
{
    if (!write([&] { return kondatecard::saveCard(card, err); }))
        return false;
    tell([this] { emit cardsChanged(); });
    return true;
}

bool MenuStore::deleteCard(int id, DbError *err)
{
    if (!write([&] { return kondatecard::deleteCard(id, err); }))
        return false;
    // The deleted card's lines and the card list are both signalled, since both change.
    tell([this, id] {
        emit linesChanged(utiwake::Table::Card, id);
        emit cardsChanged();
    });
    return true;
}

bool MenuStore::registerDish(const kondatecard::Card &texts, int kondateId, int replaceId, int *newId, DbError *err)
{
    if (!write([&] { return kondatecard::registerDish(texts, kondateId, replaceId, newId, err); }))
        return false;
    tell([this, replaceId] {
        // replaceId 0 means no card was replaced, so only the card list is signalled.
        if (replaceId != 0)
            emit linesChanged(utiwake::Table::Card, replaceId);
        emit cardsChanged();
    });
    return true;
}

void MenuStore::recheckCards()
{
    // Nothing is written: the call only queues cardsChanged behind any pending stores.
    tell([this] { emit cardsChanged(); });
}

// --- writers ----------------------------------------------------------------------------

MenuStore::Origin::Origin(const QObject *writer) : m_previous(instance()->m_origin)
{
    // The previous writer is kept and put back by the destructor, so nested Origins unwind in
    // order.
    instance()->m_origin = writer;
}

MenuStore::Origin::~Origin()
{
    instance()->m_origin = m_previous;
}

bool MenuStore::isOwn(const QObject *listener) const
{
    // The listener counts as the writer when it or any of its parents is m_origin; with no writer
    // set, the answer is always false.
    for (const QObject *o = listener; o; o = o->parent())
        if (o == m_origin)
            return true;
    return false;
}
