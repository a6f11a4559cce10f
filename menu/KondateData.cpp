/*
 * Reads and writes the menu editor's meals (給食), dishes (給食内訳) and dish ingredient lines (献立内訳)
 * through bound SQL, reporting the first engine error through an optional DbError. Reads go
 * through 給食クエリー and are keyed by a Slot plus the mode's 区 from stateOfMode. MealCursor keeps one
 * read of a slot and a row index over it, which the stepping, moveToDish and walksOnTo only move.
 * Multi-statement writes open a Transaction first and commit only after every statement has
 * succeeded, stopping at the first failure.
 */
#include "menu/KondateData.h"

#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"

#include <QRegularExpression>

namespace kondate {

namespace {
// Copies the error only when the caller asked for one; every reader here passes a nullable err
// through it.
void fail(DbError *err, const DbError &e)
{
    if (err)
        *err = e;
}

// A Null column becomes a null QString rather than whatever the variant's text conversion would
// give.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// The columns of 給食クエリー a DishRow holds, in dishRow's order.
const QString kDishColumns = QStringLiteral("SELECT ID, 献立ID, 総数, 献立名, 献立よみ, 料理の説明, 調理方法, 備考, 食数, 順番 "
                                            "FROM 給食クエリー ");

// The indexes follow kDishColumns' column order; kondateId, sosu and syokusu stay QVariants so
// that a Null is kept.
DishRow dishRow(const db::Query &q)
{
    DishRow r;
    r.mealId = q.value(0).toInt();
    r.kondateId = q.value(1);
    r.sosu = q.value(2);
    r.name = textOf(q.value(3));
    r.yomi = textOf(q.value(4));
    r.setumei = textOf(q.value(5));
    r.ryori = textOf(q.value(6));
    r.biko = textOf(q.value(7));
    r.syokusu = q.value(8);
    r.jyunban = q.value(9).toInt();
    return r;
}

// Largest value plus one; 1 when there is none.
int nextKey(const QString &sql, const QVariantList &params, DbError *err)
{
    // Returns 0 on a failed read, which no table key uses; for a largest value of 7 it returns 8.
    DbError e;
    const QVariant max = db::scalar(sql, params, &e);
    if (e.isError()) {
        fail(err, e);
        return 0;
    }
    return max.isNull() ? 1 : max.toInt() + 1;
}
} // namespace

QString stateOfMode(int mode)
{
    return mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
}

bool readMealDishes(const Slot &slot, int mode, QList<DishRow> *out, DbError *err)
{
    DbError e;
    auto q = db::select(kDishColumns
                            + QStringLiteral("WHERE 月日 = ? AND 部門ID = ? AND 種ID = ? AND 食ID = ? AND 区 = ? "
                                             "ORDER BY 順番, 献立ID"),
                        {toDbDate(slot.date), slot.bumonId, slot.syuId, slot.syokuId, stateOfMode(mode)}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    QList<DishRow> rows;
    while (q->next())
        rows << dishRow(*q);
    *out = rows;
    return true;
}

bool MealCursor::open(const Slot &slot, int mode, DbError *err)
{
    QList<DishRow> rows;
    // The row is reset before reading, so a failed open leaves the cursor closed, empty and on row
    // 0.
    m_row = 0;
    if (!readMealDishes(slot, mode, &rows, err)) {
        m_open = false;
        m_rows.clear();
        return false;
    }
    m_open = true;
    m_slot = slot;
    m_rows = rows;
    return true;
}

bool MealCursor::reopen(int mode, std::optional<int> current, DbError *err)
{
    if (!m_open)
        return true;
    // Reads straight into m_rows; readMealDishes leaves them untouched on failure, so they are
    // cleared here.
    const bool ok = readMealDishes(m_slot, mode, &m_rows, err);
    if (!ok)
        m_rows.clear();
    m_row = 0;
    // When that dish is missing, moveToDish moves nothing and the row stays on 0.
    if (current)
        moveToDish(*current);
    return ok;
}

const DishRow *MealCursor::current() const
{
    // setRow may put the row anywhere, so both bounds are checked; on an empty list the result is
    // always null.
    return m_row >= 0 && m_row < m_rows.size() ? &m_rows[m_row] : nullptr;
}

void MealCursor::step(Step step)
{
    if (m_rows.isEmpty())
        return;
    const int last = int(m_rows.size()) - 1;
    switch (step) {
    case Step::First:
        m_row = 0;
        break;
    case Step::Previous:
        // qMin pulls a row standing past the end back first: with 3 dishes (last 2), row 5 becomes
        // 1 and row 0 stays 0.
        m_row = qMax(0, qMin(m_row, last) - 1);
        break;
    case Step::Next:
        m_row = qMin(last, m_row + 1);
        break;
    case Step::Last:
        m_row = last;
        break;
    }
}

bool MealCursor::moveToDish(int kondateId)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        // A Null 献立ID would read as 0, so the dishless row of a meal is never taken for dish 0.
        if (!m_rows[r].kondateId.isNull() && m_rows[r].kondateId.toInt() == kondateId) {
            m_row = r;
            return true;
        }
    }
    return false;
}

bool MealCursor::walksOnTo(int kondateId) const
{
    // With dishes 5, 8 and 9, asking for 8 is true on row 0 and false on row 1; asking for 4 stays
    // true until row 2, the last.
    return m_row < m_rows.size() - 1 && m_rows.at(m_row).kondateId.toInt() != kondateId;
}

bool readDietHeadCount(int bumonId, int syuId, std::optional<QVariant> *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 食数 FROM 食種 WHERE 部門ID = ? AND 種ID = ?"), {bumonId, syuId}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    // No 食種 row gives nullopt; a row whose 食数 is Null still gives a value holding that Null.
    if (q->next())
        *out = q->value(0);
    else
        *out = std::nullopt;
    return true;
}

bool readMealSlot(int mealId, Slot *out, DbError *err)
{
    DbError e;
    auto q = db::select(QStringLiteral("SELECT 月日, 部門ID, 種ID, 食ID FROM 給食 WHERE ID = ?"), {mealId}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    // No such meal returns false without touching err, so callers tell it from a read failure by
    // err.
    if (!q->next())
        return false;
    *out = Slot{fromDbDate(q->value(0)), q->value(1).toInt(), q->value(2).toInt(), q->value(3).toInt()};
    return true;
}

bool readDishNoPrint(int kondateId, bool *out, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT 献立印刷 FROM 給食内訳 WHERE 献立ID = ?"), {kondateId}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = fromDbBool(v);
    return true;
}

int MaxKondateID(DbError *err)
{
    return nextKey(QStringLiteral("SELECT MAX(献立ID) FROM 給食内訳"), {}, err);
}

int MaxJyunban(int mealId, DbError *err)
{
    return nextKey(QStringLiteral("SELECT MAX(順番) FROM 給食内訳 WHERE 給食ID = ?"), {mealId}, err);
}

std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    // At most nine digits, so toInt cannot overflow an int; signs, decimals and inner spaces never
    // match.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    // Surrounding spaces are dropped, so " 007 " gives 7.
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        return std::nullopt;
    const int value = t.toInt();
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

int syokusuValue(const QString &text)
{
    // "abc", "" and "10000" all store 0.
    return wholeNumber(text, 0, 9999).value_or(0);
}

QString &DishInput::text(DishField field)
{
    // Biko falls through to the shared return so that every path returns a reference.
    switch (field) {
    case DishField::Name: return name;
    case DishField::Yomi: return yomi;
    case DishField::Servings: return syokusuText;
    case DishField::Setumei: return setumei;
    case DishField::Ryori: return ryori;
    case DishField::Biko: break;
    }
    return biko;
}

bool saveMealAndDish(const Slot &slot, int mode, int sosu, std::optional<int> kondateId,
                     const DishInput &dish, int *mealId, int *savedKondateId, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        fail(err, tx.error());
        return false;
    }
    DbError e;
    // The meal is looked up by slot without 区, so one meal serves the slot in any state; with
    // several, the lowest ID wins.
    const QVariant found = db::scalar(QStringLiteral("SELECT ID FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 種ID = ? "
                                                     "AND 食ID = ? ORDER BY ID LIMIT 1"),
                                      {toDbDate(slot.date), slot.bumonId, slot.syuId, slot.syokuId}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    int meal = 0;
    if (found.isNull()) {
        // A new meal takes MAX(ID)+1 and is created in the mode's state with the typed head count.
        meal = nextKey(QStringLiteral("SELECT MAX(ID) FROM 給食"), {}, &e);
        if (e.isError()
            || !db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {meal, toDbDate(slot.date), slot.bumonId, slot.syuId, slot.syokuId, sosu,
                          stateOfMode(mode)},
                         &e)) {
            fail(err, e);
            return false;
        }
    } else {
        meal = found.toInt();
        // The state of an existing meal is never changed here.
        if (!db::exec(QStringLiteral("UPDATE 給食 SET 総数 = ? WHERE ID = ?"), {sosu, meal}, &e)) {
            fail(err, e);
            return false;
        }
    }

    // A dish counts as existing only when it belongs to this meal; a kondateId of another meal or
    // of a deleted dish makes a new dish.
    bool existing = false;
    if (kondateId) {
        const QVariant hit = db::scalar(QStringLiteral("SELECT 献立ID FROM 給食内訳 WHERE 給食ID = ? AND 献立ID = ?"),
                                        {meal, *kondateId}, &e);
        if (e.isError()) {
            fail(err, e);
            return false;
        }
        existing = !hit.isNull();
    }
    // Shared by the UPDATE and the INSERT in that column order; the typed servings are stored
    // through syokusuValue.
    const QVariantList values{meal, dish.name, dish.yomi, syokusuValue(dish.syokusuText), dish.setumei,
                              dish.ryori, dish.biko, toDbBool(dish.noPrint)};
    int dishKey = 0;
    if (existing) {
        dishKey = *kondateId;
        QVariantList params = values;
        params << dishKey;
        if (!db::exec(QStringLiteral("UPDATE 給食内訳 SET 給食ID = ?, 献立名 = ?, 献立よみ = ?, 食数 = ?, "
                                     "料理の説明 = ?, 調理方法 = ?, 備考 = ?, 献立印刷 = ? WHERE 献立ID = ?"),
                      params, &e)) {
            fail(err, e);
            return false;
        }
    } else {
        dishKey = MaxKondateID(&e);
        // MaxJyunban is skipped after a failed key read; the single check below catches an error
        // from either.
        const int order = e.isError() ? 0 : MaxJyunban(meal, &e);
        QVariantList params{dishKey};
        // The new key leads and the 順番 trails, matching the INSERT's column list.
        params << values << order;
        if (e.isError()
            || !db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, "
                                        "調理方法, 備考, 献立印刷, 順番) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         params, &e)) {
            fail(err, e);
            return false;
        }
    }
    if (!tx.commit()) {
        fail(err, tx.error());
        return false;
    }
    // The keys are handed back only after the commit, so on any failure the caller's variables
    // keep their values.
    if (mealId)
        *mealId = meal;
    if (savedKondateId)
        *savedKondateId = dishKey;
    return true;
}

int countMealDishes(const Slot &slot, int mode, DbError *err)
{
    DbError e;
    const QVariant n = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食クエリー WHERE 月日 = ? AND 部門ID = ? "
                                                 "AND 種ID = ? AND 食ID = ? AND 区 = ?"),
                                  {toDbDate(slot.date), slot.bumonId, slot.syuId, slot.syokuId, stateOfMode(mode)},
                                  &e);
    if (e.isError()) {
        fail(err, e);
        return 0;
    }
    // A failure also returns 0, like an empty meal; only err tells them apart.
    return n.toInt();
}

bool takeUpHeldMeals(int *changed, DbError *err)
{
    Transaction tx;
    if (!tx.isActive()) {
        fail(err, tx.error());
        return false;
    }
    DbError e;
    const QVariant served = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '実施'"), {}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    int n = 0;
    // Held meals are taken up only while no meal at all is 実施; otherwise nothing changes and
    // changed receives 0.
    if (served.toInt() == 0) {
        auto q = db::select(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '保留'"), {}, &e);
        if (!q || !q->next()) {
            fail(err, e);
            return false;
        }
        n = q->value(0).toInt();
        // The count's query is released before the UPDATE runs inside the same transaction.
        q.reset();
        if (n > 0 && !db::exec(QStringLiteral("UPDATE 給食 SET 区 = '実施' WHERE 区 = '保留'"), {}, &e)) {
            fail(err, e);
            return false;
        }
    }
    if (!tx.commit()) {
        fail(err, tx.error());
        return false;
    }
    if (changed)
        *changed = n;
    return true;
}

bool earliestServedDate(QDate *out, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT MIN(月日) FROM 給食 WHERE 区 = '実施'"), {}, &e);
    if (e.isError()) {
        fail(err, e);
        return false;
    }
    *out = fromDbDate(v);
    return true;
}

QDate parseTypedDay(const QString &text, int year)
{
    // Month and day take one or two digits each, split by 月 or "/", with an optional 日 and free
    // spaces around them.
    static const QRegularExpression re(
        QStringLiteral("^\\s*([0-9]{1,2})\\s*(?:月|/)\\s*([0-9]{1,2})\\s*日?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return {};
    // The QDate stays invalid when the numbers name no real day of that year, such as 2月30日 or
    // month 13.
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

QString dayEntryText(const QDate &date)
{
    // MM and dd pad with zeros: month 3, day 7 gives "03月07日".
    return date.toString(QStringLiteral("MM月dd日"));
}

} // namespace kondate

namespace kondate {

namespace {
// The IDs of the slot's meals in one state; the write statements below use it as a subquery.
const QString kSlotMeals = QStringLiteral("SELECT ID FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 種ID = ? AND 食ID = ? "
                                          "AND 区 = ?");

QVariantList slotParams(const Slot &slot, int mode)
{
    // Five values in kSlotMeals' placeholder order; callers put their own values in front of them.
    return {toDbDate(slot.date), slot.bumonId, slot.syuId, slot.syokuId, stateOfMode(mode)};
}

bool run(const QString &sql, const QVariantList &params, DbError *err)
{
    DbError e;
    if (db::exec(sql, params, &e))
        return true;
    if (err)
        *err = e;
    return false;
}
} // namespace

bool readDish(int kondateId, DishRow *out, bool *found, DbError *err)
{
    DbError e;
    auto q = db::select(kDishColumns + QStringLiteral("WHERE 献立ID = ?"), {kondateId}, &e);
    if (!q) {
        fail(err, e);
        return false;
    }
    *found = q->next();
    if (*found)
        *out = dishRow(*q);
    return true;
}

bool deleteDish(int kondateId, bool *found, DbError *err)
{
    Transaction tx;
    DbError e;
    // Reads the dish's meal first, as the meal must be known for the last DELETE.
    const QVariant meal = db::scalar(QStringLiteral("SELECT 給食ID FROM 給食内訳 WHERE 献立ID = ?"), {kondateId}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *found = !meal.isNull();
    if (!*found)
        return true;
    // Ingredient lines go first, then the dish, then the meal only when the NOT EXISTS finds no
    // dish left, which is why the meal ID is bound twice.
    if (!run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {kondateId}, err)
        || !run(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = ?"), {kondateId}, err)
        || !run(QStringLiteral("DELETE FROM 給食 WHERE ID = ? AND NOT EXISTS "
                               "(SELECT 1 FROM 給食内訳 WHERE 給食ID = ?)"),
                {meal, meal}, err))
        return false;
    return tx.commit(err);
}

int countSlotMeals(const Slot &slot, int mode, DbError *err)
{
    DbError e;
    // Counts by wrapping kSlotMeals in a COUNT(*) subquery, so both always select the same meals.
    const QVariant n = db::scalar(QStringLiteral("SELECT COUNT(*) FROM (") + kSlotMeals + QStringLiteral(")"),
                                  slotParams(slot, mode), &e);
    if (e.isError() && err)
        *err = e;
    return n.toInt();
}

bool changeHeadCount(const Slot &slot, int mode, int sosu, DbError *err)
{
    Transaction tx;
    QVariantList dishParams{sosu};
    dishParams << slotParams(slot, mode);
    QVariantList mealParams{sosu};
    mealParams << slotParams(slot, mode);
    // Each list is sosu followed by the slot values, matching SET ? then the subquery's five
    // placeholders; dishes are updated before their meals.
    if (!run(QStringLiteral("UPDATE 給食内訳 SET 食数 = ? WHERE 給食ID IN (") + kSlotMeals + QStringLiteral(")"),
             dishParams, err)
        || !run(QStringLiteral("UPDATE 給食 SET 総数 = ? WHERE ID IN (") + kSlotMeals + QStringLiteral(")"), mealParams,
                err))
        return false;
    return tx.commit(err);
}

bool deleteMeals(const Slot &slot, int mode, DbError *err)
{
    Transaction tx;
    const QVariantList p = slotParams(slot, mode);
    // Lines, then dishes, then meals: each subquery still reaches the slot's meals through 給食,
    // which is emptied last.
    if (!run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN (")
                 + kSlotMeals + QStringLiteral("))"),
             p, err)
        || !run(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (") + kSlotMeals + QStringLiteral(")"), p, err)
        || !run(QStringLiteral("DELETE FROM 給食 WHERE ID IN (") + kSlotMeals + QStringLiteral(")"), p, err))
        return false;
    return tx.commit(err);
}

} // namespace kondate

namespace kondate {

QList<int> dishOrder(int count, int editedIndex, int number)
{
    QList<int> order;
    if (count <= 0)
        return order;
    // The number is clamped to 1..count, so 0 gives 1 and 9 in a list of 4 gives 4.
    const int n = qBound(1, number, count);
    int next = 1;
    for (int i = 0; i < count; ++i) {
        if (i == editedIndex) {
            order << n;
            continue;
        }
        // The free numbers skip the one the edited dish took: count 4, editedIndex 2, number 1
        // gives 2, 3, 1, 4.
        if (next == n)
            ++next;
        order << next++;
    }
    return order;
}

bool writeDishOrder(const QList<int> &kondateIds, const QList<int> &order, DbError *err)
{
    Transaction tx;
    // Pairs are written up to the shorter of the two lists; extra IDs or numbers are left out.
    for (int i = 0; i < kondateIds.size() && i < order.size(); ++i)
        if (!run(QStringLiteral("UPDATE 給食内訳 SET 順番 = ? WHERE 献立ID = ?"), {order[i], kondateIds[i]}, err))
            return false;
    return tx.commit(err);
}

bool updateDishNameAndServings(int kondateId, const QString &name, int syokusu, DbError *err)
{
    return run(QStringLiteral("UPDATE 給食内訳 SET 献立名 = ?, 食数 = ? WHERE 献立ID = ?"), {name, syokusu, kondateId},
               err);
}

bool updateDishName(int kondateId, const QString &name, DbError *err)
{
    return run(QStringLiteral("UPDATE 給食内訳 SET 献立名 = ? WHERE 献立ID = ?"), {name, kondateId}, err);
}

bool updateServings(int kondateId, int syokusu, DbError *err)
{
    return run(QStringLiteral("UPDATE 給食内訳 SET 食数 = ? WHERE 献立ID = ?"), {syokusu, kondateId}, err);
}

bool updateHeadCount(int mealId, int sosu, DbError *err)
{
    return run(QStringLiteral("UPDATE 給食 SET 総数 = ? WHERE ID = ?"), {sosu, mealId}, err);
}

} // namespace kondate
