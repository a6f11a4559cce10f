#include "menu/MenuStore.h"

MealSpan MealSpan::ofSlot(const kondate::Slot &slot)
{
    return MealSpan{slot.date, slot.date, slot.bumonId, slot.syuId, slot.syokuId};
}

MealSpan MealSpan::with(const MealSpan &other) const
{
    auto key = [](int a, int b) { return a == b ? a : 0; };
    auto earlier = [](const QDate &a, const QDate &b) { return a.isValid() && b.isValid() ? qMin(a, b) : QDate(); };
    auto later = [](const QDate &a, const QDate &b) { return a.isValid() && b.isValid() ? qMax(a, b) : QDate(); };
    return MealSpan{earlier(first, other.first), later(last, other.last), key(bumonId, other.bumonId),
                    key(syuId, other.syuId), key(syokuId, other.syokuId)};
}

bool MealSpan::covers(const kondate::Slot &slot) const
{
    if (!slot.complete)
        return false;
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

void MenuStore::tell(std::function<void()> notice)
{
    if (m_depth > 0)
        m_pending << std::move(notice);
    else
        notice();
}

// --- the editor's meals and dishes ---------------------------------------------

bool MenuStore::saveMealAndDish(const kondate::Slot &slot, int mode, int sosu, std::optional<int> kondateId,
                                const kondate::DishInput &dish, int *mealId, int *savedKondateId, DbError *err)
{
    int meal = 0, saved = 0;
    if (!kondate::saveMealAndDish(slot, mode, sosu, kondateId, dish, &meal, &saved, err))
        return false;
    if (mealId)
        *mealId = meal;
    if (savedKondateId)
        *savedKondateId = saved;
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
    if (!kondate::deleteDish(kondateId, &deleted, err))
        return false;
    if (found)
        *found = deleted;
    if (deleted)
        tell([this, span = MealSpan::ofSlot(slot)] { emit mealsChanged(span); });
    return true;
}

bool MenuStore::changeHeadCount(const kondate::Slot &slot, int mode, int sosu, DbError *err)
{
    return changeMeals(MealSpan::ofSlot(slot), [&] { return kondate::changeHeadCount(slot, mode, sosu, err); });
}

bool MenuStore::deleteMeals(const kondate::Slot &slot, int mode, DbError *err)
{
    return changeMeals(MealSpan::ofSlot(slot), [&] { return kondate::deleteMeals(slot, mode, err); });
}

bool MenuStore::takeUpHeldMeals(int *changed, DbError *err)
{
    int count = 0;
    if (!kondate::takeUpHeldMeals(&count, err))
        return false;
    if (changed)
        *changed = count;
    if (count > 0)
        tell([this] { emit mealsChanged(MealSpan::everything()); });
    return true;
}

// --- a stored dish or meal edited in a list ----------------------------------------

bool MenuStore::renameDish(int kondateId, const QString &name, DbError *err)
{
    if (!kondate::updateDishName(kondateId, name, err))
        return false;
    tell([this, edit = DishEdit{kondateId, name, std::nullopt}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::setServings(int kondateId, int servings, DbError *err)
{
    if (!kondate::updateServings(kondateId, servings, err))
        return false;
    tell([this, edit = DishEdit{kondateId, std::nullopt, servings}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::setHeadCount(int mealId, int sosu, DbError *err)
{
    if (!kondate::updateHeadCount(mealId, sosu, err))
        return false;
    tell([this, mealId, sosu] { emit headCountChanged(mealId, sosu); });
    return true;
}

bool MenuStore::editDish(int kondateId, const QString &name, int servings, DbError *err)
{
    if (!kondate::updateDishNameAndServings(kondateId, name, servings, err))
        return false;
    tell([this, edit = DishEdit{kondateId, name, servings}] { emit dishEdited(edit); });
    return true;
}

bool MenuStore::writeDishOrder(int mealId, const QList<int> &kondateIds, const QList<int> &order, DbError *err)
{
    return changeMealDishes(mealId, [&] { return kondate::writeDishOrder(kondateIds, order, err); });
}

// --- ingredient lines --------------------------------------------------------------

bool MenuStore::placeFood(utiwake::Table table, int key, const QList<utiwake::Line> &lines, int at, int syokuhinId,
                          DbError *err)
{
    if (!utiwake::placeFood(table, key, lines, at, syokuhinId, err))
        return false;
    tell([this, table, key] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::saveLine(utiwake::Table table, const utiwake::Line &line, int kou, const QVariant &suryo,
                         DbError *err)
{
    if (!utiwake::saveLine(table, line, kou, suryo, err))
        return false;
    tell([this, table, key = line.kondateId] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::deleteLine(utiwake::Table table, const utiwake::Line &line, DbError *err)
{
    if (!utiwake::deleteLine(table, line, err))
        return false;
    tell([this, table, key = line.kondateId] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::renumber(utiwake::Table table, int key, const QList<utiwake::Line> &ordered, DbError *err)
{
    if (!utiwake::renumber(table, ordered, err))
        return false;
    tell([this, table, key] { emit linesChanged(table, key); });
    return true;
}

bool MenuStore::copyCardLinesToDish(int cardId, int kondateId, int *copied, DbError *err)
{
    if (!kondatecard::copyCardLinesToDish(cardId, kondateId, copied, err))
        return false;
    tell([this, kondateId] { emit linesChanged(utiwake::Table::Kondate, kondateId); });
    return true;
}

// --- recipe cards --------------------------------------------------------------------

bool MenuStore::saveCard(const kondatecard::Card &card, DbError *err)
{
    if (!kondatecard::saveCard(card, err))
        return false;
    tell([this] { emit cardsChanged(); });
    return true;
}

bool MenuStore::deleteCard(int id, DbError *err)
{
    if (!kondatecard::deleteCard(id, err))
        return false;
    tell([this, id] {
        emit linesChanged(utiwake::Table::Card, id);
        emit cardsChanged();
    });
    return true;
}

bool MenuStore::registerDish(const kondatecard::Card &texts, int kondateId, int replaceId, int *newId, DbError *err)
{
    if (!kondatecard::registerDish(texts, kondateId, replaceId, newId, err))
        return false;
    tell([this, replaceId] {
        if (replaceId != 0)
            emit linesChanged(utiwake::Table::Card, replaceId);
        emit cardsChanged();
    });
    return true;
}

void MenuStore::recheckCards()
{
    tell([this] { emit cardsChanged(); });
}

// --- changes whose statements live in other folders ---------------------------------

bool MenuStore::changeMeals(const MealSpan &span, const std::function<bool()> &write)
{
    if (!write())
        return false;
    tell([this, span] { emit mealsChanged(span); });
    return true;
}

bool MenuStore::changeMealDishes(int mealId, const std::function<bool()> &write)
{
    if (!write())
        return false;
    tell([this, mealId] { emit mealDishesChanged(mealId); });
    return true;
}

// --- transactions and writers ----------------------------------------------------------

MenuStore::Change::Change()
{
    MenuStore *store = instance();
    ++store->m_depth;
    m_mark = store->m_pending.size();
}

MenuStore::Change::~Change()
{
    if (m_open)
        rollback();
}

bool MenuStore::Change::commit(DbError *err)
{
    const bool committed = m_tx.commit(err);
    end(committed);
    return committed;
}

void MenuStore::Change::rollback()
{
    m_tx.rollback();
    end(false);
}

void MenuStore::Change::end(bool told)
{
    if (!m_open)
        return;
    m_open = false;
    MenuStore *store = instance();
    --store->m_depth;
    if (!told) {
        store->m_pending.resize(m_mark);
        return;
    }
    if (store->m_depth > 0)
        return;
    // Told in order; a listener's own change made meanwhile is told at once.
    const QList<std::function<void()>> notices = std::exchange(store->m_pending, {});
    for (const auto &notice : notices)
        notice();
}

MenuStore::Origin::Origin(const QObject *writer) : m_previous(instance()->m_origin)
{
    instance()->m_origin = writer;
}

MenuStore::Origin::~Origin()
{
    instance()->m_origin = m_previous;
}

bool MenuStore::isOwn(const QObject *listener) const
{
    for (const QObject *o = listener; o; o = o->parent())
        if (o == m_origin)
            return true;
    return false;
}
