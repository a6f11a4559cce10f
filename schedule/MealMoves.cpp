/*
 * Checks the picker's two selections and makes three kinds of database change on meal rows (給食),
 * their dishes (給食内訳) and ingredient lines (献立内訳). checkSelections runs checkPane on each pane,
 * then compares the panes and ends with sharesSlot. The dialog then calls ChangeSyokubetu or
 * CopySyokubetu, and the menu index calls swapMealKeys. Each change opens one Transaction and
 * returns a Result from failed or refused at its first problem, or a default Result (Done) only
 * after the commit. GetNewID gives the new keys of the copy and the temporary key of the swap,
 * read as the largest key plus one.
 */
#include "schedule/MealMoves.h"

#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "menu/KondateData.h"

#include <QSet>

#include <cmath>

namespace mealmove {

namespace {

// The state written into every meal row the copy creates.
const QString kPlanned = QStringLiteral("予定");

QString mealText(const QString &pane)
{
    return pane + QStringLiteral("の食事を選択して下さい。");
}
QString dayText(const QString &pane)
{
    return pane + QStringLiteral("の献立日を選択して下さい。");
}

// The refusal of one pane, or "".
QString checkPane(Action action, const PaneSelection &s, const QString &pane)
{
    // The checks run in this order and the first failing one wins: department, diet kind, a day
    // row, a single day row for the swap, a day found in the selection, then a meal.
    if (!s.hasBumon)
        return pane + QStringLiteral("の部門を選択して下さい。");
    if (!s.hasSyokusyu)
        return pane + QStringLiteral("の食種を選択して下さい。");
    if (!s.daySelected)
        return dayText(pane);
    if (action == Action::Swap && s.dayRows > 1)
        return pane + QStringLiteral("の献立日が複数選択されています。\r\n食別入れ替えは、１日づつでしか実行できません。");
    // daySelected can hold while days is empty, when the first selected row has no day; that case
    // gets the same text as no day selected.
    if (s.days.isEmpty())
        return dayText(pane);
    // A selected meal column still fails when syokuIds is empty, as it is when the first pair has
    // no meal.
    if (!s.mealSelected || s.syokuIds.isEmpty())
        return mealText(pane);
    return {};
}

// The Result of a database error: failedStep names the step for the caller's error title, and
// error carries the error itself.
Result failed(const QString &step, const DbError &err)
{
    Result r;
    r.outcome = Outcome::Failed;
    r.failedStep = step;
    r.error = err;
    return r;
}

// code stays 0 unless a caller needs to tell refusals apart; in this file only swapMealKeys passes
// codes.
Result refused(const QString &text, int code = 0)
{
    Result r;
    r.outcome = Outcome::Refused;
    r.refusal = text;
    r.code = code;
    return r;
}

// The condition of one slot, its values bound in this order.
const QString kSlotWhere = QStringLiteral("月日 = ? AND 部門ID = ? AND 種ID = ? AND 食ID = ?");

// The values for kSlotWhere, in its order; the date goes through toDbDate, as every date bound in
// this file does.
QVariantList slotParams(const QDate &day, qint16 bumonId, qint16 syuId, qint16 syokuId)
{
    return {toDbDate(day), bumonId, syuId, syokuId};
}

} // namespace

QString paneName(int pane)
{
    return pane == 0 ? QStringLiteral("献立一覧（コピー元）") : QStringLiteral("献立一覧（貼り付け先）");
}

QString duplicateSlotText()
{
    return QStringLiteral("部門・食種・食事・日付が重複しています。　コピー元と貼り付け先は必ず一致しないように設定してください。");
}

// Department and diet kind must both match; after that, days and meals are checked apart. Source
// days A,B with meals 1,2 against destination days B,C with meals 2,3 is refused, because B is in
// both day lists and meal 2 is in both meal lists.
bool sharesSlot(const PaneSelection &source, const PaneSelection &destination)
{
    if (source.bumonId != destination.bumonId || source.syuId != destination.syuId)
        return false;
    const QSet<QDate> days(source.days.cbegin(), source.days.cend());
    bool day = false;
    for (const QDate &d : destination.days)
        day = day || days.contains(d);
    if (!day)
        return false;
    for (qint16 meal : destination.syokuIds)
        if (source.syokuIds.contains(meal))
            return true;
    return false;
}

// The source pane is checked before the destination, so its refusal shows first. Only the copy
// needs equal day counts, because it pairs day d with day d; the swap uses the first day only.
// Both actions need equal meal counts.
QString checkSelections(Action action, const PaneSelection &source, const PaneSelection &destination)
{
    for (int pane = 0; pane < 2; ++pane) {
        const QString text = checkPane(action, pane == 0 ? source : destination, paneName(pane));
        if (!text.isEmpty())
            return text;
    }
    if (action == Action::Copy && source.days.size() != destination.days.size())
        return QStringLiteral("コピー元と貼り付け先の日付の数が一致していません。");
    if (source.syokuIds.size() != destination.syokuIds.size())
        return QStringLiteral("コピー元と貼り付け先の食事の数が一致していません。");
    if (sharesSlot(source, destination))
        return duplicateSlotText();
    return {};
}

// out is cleared first, so it is empty after a failure. The inner joins leave out any meal whose
// department, diet kind (within its department) or meal name has no master row.
bool readDayDishes(const QDate &day, qint16 bumonId, qint16 syuId, QList<DayDish> *out, DbError *err)
{
    out->clear();
    auto q = db::select(QStringLiteral(
                            "SELECT 給食.食ID, 給食内訳.献立ID, 給食内訳.献立名 "
                            "FROM (((部門マスター INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID) "
                            "INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID) "
                            "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID) "
                            "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID "
                            "WHERE 給食.月日 = ? AND 給食.部門ID = ? AND 給食.種ID = ? "
                            "ORDER BY 給食.食ID, 給食内訳.順番, 給食内訳.献立ID"),
                        {toDbDate(day), bumonId, syuId}, err);
    if (!q)
        return false;
    while (q->next())
        out->append({qint16(q->value(0).toInt()), q->value(1).toInt(), q->value(2).toString()});
    return true;
}

// The error goes to a local DbError because err may be null; out is left untouched on failure.
bool hasMealOn(const QDate &day, qint16 bumonId, qint16 syuId, bool *out, DbError *err)
{
    DbError e;
    const QVariant v = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE 月日 = ? AND 部門ID = ? AND 種ID = ?"),
                                  {toDbDate(day), bumonId, syuId}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *out = v.toInt() > 0;
    return true;
}

// readDietHeadCount leaves v empty when the diet kind has no row; that case and a null value give
// 0. lround rounds half away from zero, so 2.5 gives 3, unlike servingsNumber.
bool GetSyokusu(qint16 bumonId, qint16 syuId, qint32 *out, DbError *err)
{
    std::optional<QVariant> v;
    if (!kondate::readDietHeadCount(bumonId, syuId, &v, err))
        return false;
    *out = !v || v->isNull() ? 0 : qint32(std::lround(v->toDouble()));
    return true;
}

// An empty table gives a null MAX and so 1; a largest key of 41 gives 42.
bool GetNewID(KeyColumn column, qint32 *out, DbError *err)
{
    const QString sql = column == KeyColumn::KyusyokuID ? QStringLiteral("SELECT MAX(ID) FROM 給食")
                                                        : QStringLiteral("SELECT MAX(献立ID) FROM 給食内訳");
    DbError e;
    const QVariant v = db::scalar(sql, {}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        return false;
    }
    *out = v.isNull() ? 1 : v.toInt() + 1;
    return true;
}

std::optional<qint16> servingsNumber(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds in the current mode, which is to nearest, half to even.
    const double whole = std::nearbyint(value);
    if (whole < 1 || whole > 32767)
        return std::nullopt;
    return qint16(whole);
}

QString servingsRefusalText()
{
    return QStringLiteral("食数に不正な文字が入力されています。");
}

QString noChangeOptionText()
{
    return QStringLiteral("献立の入れ替えの処理を選択して下さい。");
}

// --- swap ----------------------------------------------------------------------

Result ChangeSyokubetu(const ActionSide &source, const ActionSide &destination, const Progress &progress)
{
    // sides[0] is the source and sides[1] the destination, so held[s] below pairs with sides[s].
    const ActionSide *sides[2] = {&source, &destination};
    const int n = int(destination.SyokuID.size());
    // Only the first day of each side is used; n is the number of meal pairs and both meal lists
    // must have that length.
    if (source.SyokuID.size() != n || source.Days.isEmpty() || destination.Days.isEmpty())
        return refused(QStringLiteral("入れ替える献立が選択されていません。"));

    // A slot with two meal rows cannot be swapped: only one row is written
    // back, and the dishes of the other would lose their meal.
    for (int i = 0; i < n; ++i)
        for (const ActionSide *side : sides) {
            DbError err;
            const QVariant rows = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE ") + kSlotWhere,
                                             slotParams(side->Days.first(), side->BumonID, side->SyokusyuID,
                                                        side->SyokuID[i]),
                                             &err);
            if (err.isError())
                return failed(QStringLiteral("献立の確認"), err);
            // Refused before the transaction opens, so nothing has been written. The label shows
            // the day and the meal name, which is empty when SyokujiMei is shorter.
            if (rows.toInt() > 1)
                return refused(QStringLiteral("%1 %2 の献立が２件以上登録されているため入れ替えできません。")
                                   .arg(side->Days.first().toString(QStringLiteral("yyyy/M/d")),
                                        side->SyokujiMei.value(i)));
        }

    Transaction t;
    if (!t.isActive())
        return failed(QStringLiteral("トランザクション開始"), t.error());
    for (int i = 0; i < n; ++i) {
        if (progress)
            progress(i + 1, n);
        // A slot's meal key, 総数 and 区; id -1 means the slot had no meal row with dishes.
        struct Held {
            qint32 id = -1;
            QVariant sosu;
            QVariant kubun;
        } held[2];
        for (int s = 0; s < 2; ++s) {
            const ActionSide &side = *sides[s];
            const QVariantList where = slotParams(side.Days.first(), side.BumonID, side.SyokusyuID, side.SyokuID[i]);
            DbError err;
            // The EXISTS clause skips a meal row without dishes, so that slot keeps id -1, but the
            // delete below still removes the row.
            auto q = db::select(QStringLiteral("SELECT 給食.ID, 給食.総数, 給食.区 FROM 給食 WHERE ") + kSlotWhere
                                    + QStringLiteral(" AND EXISTS (SELECT 1 FROM 給食内訳 WHERE 給食内訳.給食ID = 給食.ID)"),
                                where, &err);
            if (!q)
                return failed(QStringLiteral("献立の読込"), err);
            // Only the first row is read; the check above allows at most one.
            if (q->next()) {
                held[s].id = q->value(0).toInt();
                held[s].sosu = q->value(1);
                held[s].kubun = q->value(2);
            }
            // Ends the read before the same table is written.
            q.reset();
            // Both slots are emptied before either is refilled, because each insert below reuses
            // the key of the row deleted from the other slot.
            if (!db::exec(QStringLiteral("DELETE FROM 給食 WHERE ") + kSlotWhere, where, &err))
                return failed(QStringLiteral("給食の削除"), err);
        }
        // Each slot gets the other slot's key. The dish rows point at that key and are not
        // touched, so they move with it: source key 10 and destination key 20 leave row 20 in the
        // source slot and row 10 in the destination slot.
        for (int s = 0; s < 2; ++s) {
            const Held &mine = held[s];
            const Held &other = held[1 - s];
            // The other slot was empty, so this slot is left with no row.
            if (other.id == -1)
                continue;
            const ActionSide &side = *sides[s];
            const QDate day = side.Days.first();
            // A meal moved into an empty slot keeps its own state and takes
            // the slot's default head count.
            const QVariant sosu = mine.id != -1 ? mine.sosu : QVariant(side.Sousu);
            const QVariant kubun = mine.id != -1 ? mine.kubun : other.kubun;
            DbError err;
            if (!db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          {other.id, toDbDate(day), side.BumonID, side.SyokusyuID, side.SyokuID[i], sosu, kubun},
                          &err))
                return failed(QStringLiteral("給食の追加"), err);
        }
    }
    // The swap counts as done only after the commit; a failed commit reports the step 確定.
    if (!t.commit())
        return failed(QStringLiteral("確定"), t.error());
    return {};
}

// --- copy ----------------------------------------------------------------------

namespace {

// The meals of meal i of one side over its range: all rows, any state.
const QString kRangeWhere = QStringLiteral("部門ID = ? AND 種ID = ? AND 食ID = ? AND 月日 BETWEEN ? AND ?");

// BETWEEN covers every date from the first listed day to the last, including days in between that
// were not selected.
QVariantList rangeParams(const ActionSide &side, int i)
{
    return {side.BumonID, side.SyokusyuID, side.SyokuID[i], toDbDate(side.Days.first()), toDbDate(side.Days.last())};
}

// The first meal of a slot: found false when there is none.
bool firstMeal(const QDate &day, const ActionSide &side, int i, bool *found, qint32 *id, QVariant *sosu,
               DbError *err)
{
    // The lowest ID wins when a slot holds several meal rows. sosu may be null when the caller
    // does not need the head count.
    auto q = db::select(QStringLiteral("SELECT ID, 総数 FROM 給食 WHERE ") + kSlotWhere + QStringLiteral(" ORDER BY ID"),
                        slotParams(day, side.BumonID, side.SyokusyuID, side.SyokuID[i]), err);
    if (!q)
        return false;
    *found = q->next();
    if (*found) {
        *id = q->value(0).toInt();
        if (sosu)
            *sosu = q->value(1);
    }
    return true;
}

} // namespace

Result CopySyokubetu(const ActionSide &source, const ActionSide &destination, const CopyOptions &options,
                     const Progress &progress)
{
    // n meal pairs and m day pairs; source day d pairs with destination day d.
    const int n = int(destination.SyokuID.size());
    const int m = int(destination.Days.size());
    if (source.SyokuID.size() != n || source.Days.size() != m || m == 0)
        return refused(QStringLiteral("複写する献立が選択されていません。"));

    Transaction t;
    if (!t.isActive())
        return failed(QStringLiteral("トランザクション開始"), t.error());
    for (int i = 0; i < n; ++i) {
        if (progress)
            progress(i + 1, n);
        DbError err;
        // The deletes go child first: ingredient lines, then dishes, then meals. Each subquery
        // finds its rows through meal rows that the last delete removes. All three statements bind
        // the same five values.
        if (options.erase) {
            const QVariantList where = rangeParams(destination, i);
            const QString meals = QStringLiteral("SELECT ID FROM 給食 WHERE ") + kRangeWhere;
            const QString dishes = QStringLiteral("SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN (") + meals + QLatin1Char(')');
            if (!db::exec(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (") + dishes + QLatin1Char(')'), where, &err)
                || !db::exec(QStringLiteral("DELETE FROM 給食内訳 WHERE 給食ID IN (") + meals + QLatin1Char(')'), where, &err)
                || !db::exec(QStringLiteral("DELETE FROM 給食 WHERE ") + kRangeWhere, where, &err))
                return failed(QStringLiteral("貼り付け先の献立消去"), err);
        }
        // Keys are read once per meal pair and then counted up locally, because the rows inserted
        // below are not read back. The next pair reads MAX again inside the same transaction.
        qint32 nextMeal = 0;
        qint32 nextDish = 0;
        if (!GetNewID(KeyColumn::KyusyokuID, &nextMeal, &err) || !GetNewID(KeyColumn::KondateID, &nextDish, &err))
            return failed(QStringLiteral("新しいIDの取得"), err);

        for (int d = 0; d < m; ++d) {
            bool found = false;
            qint32 sourceMeal = 0;
            QVariant sourceSosu;
            if (!firstMeal(source.Days[d], source, i, &found, &sourceMeal, &sourceSosu, &err))
                return failed(QStringLiteral("コピー元の献立読込"), err);
            // A source day without this meal copies nothing, and its destination day is left as it
            // is.
            if (!found)
                continue;
            qint32 target = 0;
            // The destination's 総数 is not needed, because an existing meal keeps its own.
            if (!firstMeal(destination.Days[d], destination, i, &found, &target, nullptr, &err))
                return failed(QStringLiteral("貼り付け先の献立読込"), err);
            if (!found) {
                target = nextMeal++;
                // Bulk servings replace the source meal's 総数 on a created meal.
                const QVariant sosu = options.servings ? QVariant(*options.servings) : sourceSosu;
                if (!db::exec(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                              {target, toDbDate(destination.Days[d]), destination.BumonID, destination.SyokusyuID,
                               destination.SyokuID[i], sosu, kPlanned},
                              &err))
                    return failed(QStringLiteral("給食の追加"), err);
            }
            const QVariant last = db::scalar(QStringLiteral("SELECT MAX(順番) FROM 給食内訳 WHERE 給食ID = ?"),
                                             {target}, &err);
            if (err.isError())
                return failed(QStringLiteral("貼り付け先の献立読込"), err);
            // Copies go after the dishes already there. A destination meal whose highest 順番 is 3
            // gets its copies at 4, 5 and so on; an empty meal starts at 1.
            int position = last.isNull() ? 1 : last.toInt() + 1;

            struct Dish {
                qint32 id;
                QVariantList values; // 献立名 … 献立印刷 but 順番
            };
            // Every source dish is read, and the query closed, before any insert into 給食内訳.
            QList<Dish> dishes;
            {
                auto q = db::select(QStringLiteral("SELECT 献立ID, 献立名, 献立よみ, 食数, 料理の説明, 調理方法, 備考, "
                                                   "献立印刷 FROM 給食内訳 WHERE 給食ID = ? ORDER BY 順番, 献立ID"),
                                    {sourceMeal}, &err);
                if (!q)
                    return failed(QStringLiteral("コピー元の献立読込"), err);
                while (q->next()) {
                    Dish dish{q->value(0).toInt(), {}};
                    // Columns 1 to 7 become values[0] (献立名) to values[6] (献立印刷); values[2] is 食数.
                    for (int c = 1; c <= 7; ++c)
                        dish.values << q->value(c);
                    dishes << dish;
                }
            }
            for (Dish &dish : dishes) {
                const qint32 newDish = nextDish++;
                // Bulk servings also override each copied dish's 食数.
                const QVariant syokusu = options.servings ? QVariant(*options.servings) : dish.values[2];
                if (!db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 料理の説明, "
                                             "調理方法, 備考, 順番, 献立印刷) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                              {newDish, target, dish.values[0], dish.values[1], syokusu, dish.values[3],
                               dish.values[4], dish.values[5], position++, dish.values[6]},
                              &err))
                    return failed(QStringLiteral("給食内訳の追加"), err);
                // The source dish's ingredient lines are copied under the new dish key in one
                // statement.
                if (!db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                                             "SELECT ?, 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行"),
                              {newDish, dish.id}, &err))
                    return failed(QStringLiteral("献立内訳の追加"), err);
            }
        }
    }
    if (!t.commit())
        return failed(QStringLiteral("確定"), t.error());
    return {};
}

// --- key exchange of the menu index --------------------------------------------

Result swapMealKeys(qint32 firstId, qint32 secondId)
{
    // Codes: 1 for the same key, 3 when neither row exists, 4 when the first is missing, 6 when
    // the second is missing.
    if (firstId == secondId)
        return refused(QStringLiteral("同じ食事は入れ替えできません。"), 1);
    Transaction t;
    if (!t.isActive())
        return failed(QStringLiteral("トランザクション開始"), t.error());
    DbError err;
    qint32 temporary = 0;
    // The temporary key is the largest 給食.ID plus one, so no row holds it when the first update
    // runs.
    if (!GetNewID(KeyColumn::KyusyokuID, &temporary, &err))
        return failed(QStringLiteral("ダミーの給食.ID取得"), err);
    const QVariant first = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE ID = ?"), {firstId}, &err);
    if (err.isError())
        return failed(QStringLiteral("給食の読込"), err);
    const QVariant second = db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE ID = ?"), {secondId}, &err);
    if (err.isError())
        return failed(QStringLiteral("給食の読込"), err);
    // Both counts are read before any update, so every refusal leaves the table unchanged.
    if (first.toInt() == 0 && second.toInt() == 0)
        return refused(QStringLiteral("入れ替えに失敗しました。給食テーブルに該当するIDがありませんでした。"), 3);
    if (first.toInt() == 0)
        return refused(QStringLiteral("入れ替えに失敗しました。給食テーブルに入れ替え元のIDがありませんでした。"), 4);
    if (second.toInt() == 0)
        return refused(QStringLiteral("入れ替えに失敗しました。給食テーブルに入れ替え先のIDがありませんでした。"), 6);
    const QString update = QStringLiteral("UPDATE 給食 SET ID = ? WHERE ID = ?");
    // Three renames through the temporary key. With keys 10 and 20 and temporary 51, 10 becomes
    // 51, 20 becomes 10, then 51 becomes 20. The dish rows keep their 給食ID, so they now belong to
    // the other slot.
    if (!db::exec(update, {temporary, firstId}, &err) || !db::exec(update, {firstId, secondId}, &err)
        || !db::exec(update, {secondId, temporary}, &err))
        return failed(QStringLiteral("給食.IDの更新"), err);
    if (!t.commit())
        return failed(QStringLiteral("確定"), t.error());
    return {};
}

} // namespace mealmove
