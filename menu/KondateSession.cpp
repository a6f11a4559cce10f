/*
 * Carries the menu editor's editing session: it opens the chosen slot's meal in a cursor, shows
 * the cursor's current dish, saves edits and runs the dish and meal commands through the menu
 * store. Each method that takes a notice list and is handed none calls itself with a local list,
 * then tells that list once and moves the focus through the user. Every write holds a
 * MenuStore::Origin for the session, so the store's change signals it sets off are skipped by the
 * follow handlers through isOwn. A snapshot of the dish as read or last saved lets a save with
 * nothing edited write nothing.
 */
#include "menu/KondateSession.h"

#include "db/DatabaseTransaction.h"
#include "menu/EiyoKeisan.h"
#include "menu/KondateCards.h"
#include "menu/MenuStore.h"

namespace {
// A null value shows as an empty box rather than "0"; QVariant(12) becomes "12".
QString numberText(const QVariant &v)
{
    return v.isNull() ? QString() : QString::number(v.toInt());
}

// Notice's order is icon, text, title; the title comes second here too.
Notice critical(const QString &text, const QString &title)
{
    return Notice{Notice::Icon::Critical, text, title};
}
} // namespace

// Shared by CheckDate and CopyKondateCard, so both show the same missing-day message.
Notice KondateSession::dayMissing()
{
    return critical(QStringLiteral("日付を入力して下さい．"), QStringLiteral("日付エラー"));
}

KondateSession::KondateSession(int mode, QObject *parent) : QObject(parent), m_mode(mode)
{
    m_lines.setParent(this);
    MenuStore *store = MenuStore::instance();
    connect(store, &MenuStore::dishEdited, this, &KondateSession::followDishEdit);
    connect(store, &MenuStore::headCountChanged, this, &KondateSession::followHeadCount);
    connect(store, &MenuStore::mealDishesChanged, this, &KondateSession::followMealDishes);
    connect(store, &MenuStore::mealsChanged, this, &KondateSession::followMeals);
    // Notices raised by the ingredient lines are passed on unchanged, so the screen listens to one
    // signal for both.
    connect(&m_lines, &IngredientLineSet::noticesRaised, this, &KondateSession::noticesRaised);
}

// Emits even when the mode is unchanged.
void KondateSession::setTuikaMode(int mode)
{
    m_tuikaMode = mode;
    emit tuikaModeChanged(mode);
}

// The dish key is kept by the line set (kondateId() reads it back), so this one call also keys the
// lines; idsChanged is emitted once for both keys.
void KondateSession::setIds(std::optional<int> mealId, std::optional<int> kondateId)
{
    m_mealId = mealId;
    m_lines.setKey(kondateId);
    emit idsChanged();
}

void KondateSession::showHeadCount(const QString &text)
{
    m_headCount = text;
    emit headCountShown(text);
}

// Marks the head count as stored after it is shown; unedited() compares the typed count against
// this copy.
void KondateSession::showStoredHeadCount(const QString &text)
{
    showHeadCount(text);
    m_storedHeadCount = m_headCount;
}

// With no snapshot (a new or cleared dish) this is false, so a named dish in a complete slot is
// written.
bool KondateSession::unedited() const
{
    return m_storedDish && kondateId() == m_storedDish->kondateId && slot() == m_storedDish->slot
        && m_dish == m_storedDish->dish && m_headCount == m_storedHeadCount;
}

void KondateSession::showDishCount(int count)
{
    m_dishCount = count;
    emit dishCountShown(count);
}

// --- the slot ------------------------------------------------------------------

bool KondateSession::MoveKyusyoku(const QDate &date, int bumonId, int syuId, int syokuId, int kondateId)
{
    // The new choices are read before stepping, so the walk starts from the slot's first dish.
    m_slotChoices.moveTo(date, bumonId, syuId, syokuId);
    ShowKyusyoku();
    // Step through the dishes to the one asked for, each once; when the meal
    // has no such dish the last one stays shown.
    while (m_meal.walksOnTo(kondateId)) {
        SaveKyusyoku();
        m_meal.setRow(m_meal.row() + 1);
        LoadKyusyoku();
    }
    return true;
}

// --- the user ---------------------------------------------------------------------

void KondateSession::tell(const Notices &notices)
{
    // An empty list is not passed on, and with no user the messages are dropped.
    if (m_user && !notices.isEmpty())
        m_user->tell(notices);
}

void KondateSession::focus(KondateUser::Focus where)
{
    if (m_user)
        m_user->focus(where);
}

bool KondateSession::ask(const QString &text, const QString &title)
{
    // With no user this is false, so every question is answered no.
    return m_user && m_user->ask(Notice{Notice::Icon::Information, text, title});
}

// --- the checks, told ---------------------------------------------------------

bool KondateSession::CheckDate()
{
    // Only the date is checked; the department, diet kind and meal are not.
    if (slot().date.isValid())
        return true;
    tell({dayMissing()});
    focus(KondateUser::Focus::Days);
    return false;
}

bool KondateSession::CheckKondateInput()
{
    // Only the first failing field is told and focused: the name before the servings.
    if (m_dish.name.isEmpty()) {
        tell({critical(QStringLiteral("献立名を入力して下さい．"), QStringLiteral("献立名エラー"))});
        focus(KondateUser::Focus::DishName);
        return false;
    }
    // Servings are a whole number; a decimal is refused like any other text.
    if (!kondate::wholeNumber(m_dish.syokusuText, 0, 9999)) {
        tell({critical(QStringLiteral("食数を入力して下さい．"), QStringLiteral("食数エラー"))});
        focus(KondateUser::Focus::Servings);
        return false;
    }
    return true;
}

void KondateSession::CheckTuikaMode()
{
    // Returns quietly when a dish is shown or the add mode is 1; it tells but returns nothing, so
    // callers cannot stop on it.
    if (kondateId() || m_tuikaMode == 1)
        return;
    tell({critical(QStringLiteral("追加の場合は『献立追加』ボタンをクリックしてください．"), QStringLiteral("献立エラー"))});
    focus(KondateUser::Focus::Days);
}

void KondateSession::enterDishField(kondate::DishField field)
{
    using F = kondate::DishField;
    // For example, Setumei checks the day and then the add mode without hiding the pickers; a
    // field outside these five only checks the add mode.
    const bool nameFields = field == F::Name || field == F::Yomi || field == F::Servings;
    if (nameFields && m_user)
        m_user->hidePickers();
    if (nameFields || field == F::Setumei || field == F::Ryori)
        CheckDate();
    CheckTuikaMode();
}

// --- reading and writing the shown meal -------------------------------------

Notices KondateSession::takeUpHeldMeals()
{
    const MenuStore::Origin own(this);
    int changed = 0;
    DbError err;
    if (!MenuStore::instance()->takeUpHeldMeals(&changed, &err))
        return {dbErrorNotice(QStringLiteral("保留献立を実施献立にできませんでした。"), err)};
    // Success is an empty list.
    return {};
}

int KondateSession::ShowKyusyoku(Notices *notices)
{
    // Collecting first and telling once puts every message of the read in a single call to the
    // user.
    if (!notices) {
        Notices told;
        const int count = ShowKyusyoku(&told);
        tell(told);
        return count;
    }
    const kondate::Slot s = slot();
    // An incomplete slot opens nothing: the counter shows 0 and the shown dish is left as it is.
    if (!s.complete) {
        showDishCount(0);
        return 0;
    }
    DbError err;
    if (!m_meal.open(s, m_mode, &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立を読めませんでした。"), err);
        showDishCount(0);
        return 0;
    }
    const int count = int(m_meal.rows().size());
    showDishCount(count);
    if (count > 0) {
        // The head count comes from the first row's total and is marked stored, so leaving the
        // meal unedited writes nothing.
        showStoredHeadCount(numberText(m_meal.rows().first().sosu));
        LoadKyusyoku(notices);
    } else {
        // With no dishes the fields are cleared and the diet kind's count is proposed; it is shown
        // but not marked stored.
        clear();
        std::optional<QVariant> headCount;
        if (!kondate::readDietHeadCount(s.bumonId, s.syuId, &headCount, &err))
            *notices << dbErrorNotice(QStringLiteral("食種の食数を読めませんでした。"), err);
        else if (headCount)
            showHeadCount(numberText(*headCount));
    }
    return count;
}

void KondateSession::LoadKyusyoku(Notices *notices)
{
    if (!notices) {
        Notices told;
        LoadKyusyoku(&told);
        tell(told);
        return;
    }
    // The snapshot is dropped first, so any path below that shows no stored dish leaves nothing
    // counted as unedited.
    m_storedDish.reset();
    if (!m_meal.current()) {
        // No current row: both keys are cleared, but the dish fields keep what they held.
        setIds(std::nullopt, std::nullopt);
    } else {
        kondate::DishRow r = *m_meal.current();
        // The dish as stored now (it may have been saved since the meal was read).
        if (!r.kondateId.isNull()) {
            bool found = false;
            kondate::DishRow now;
            DbError err;
            // If the re-read fails or finds nothing, the row as the cursor read it is shown.
            if (kondate::readDish(r.kondateId.toInt(), &now, &found, &err) && found)
                r = now;
        }
        if (r.kondateId.isNull()) {
            setIds(r.mealId, std::nullopt);
        } else {
            const int kondateId = r.kondateId.toInt();
            setIds(r.mealId, kondateId);
            m_dish.name = r.name;
            m_dish.yomi = r.yomi;
            m_dish.setumei = r.setumei;
            m_dish.ryori = r.ryori;
            m_dish.biko = r.biko;
            // Null servings show as "0".
            m_dish.syokusuText = QString::number(r.syokusu.isNull() ? 0 : r.syokusu.toInt());
            bool noPrint = false;
            DbError err;
            // A failed read adds a notice and leaves the no-print mark off.
            if (!kondate::readDishNoPrint(kondateId, &noPrint, &err))
                *notices << dbErrorNotice(QStringLiteral("献立を読めませんでした。"), err);
            m_dish.noPrint = noPrint;
            emit dishShown();
            // Taken after dishShown and with the slot as it is now, so unedited() compares like
            // with like.
            m_storedDish = StoredDish{kondateId, slot(), m_dish};
        }
    }
    *notices << m_lines.load();
}

bool KondateSession::SaveKyusyoku(Notices *notices, bool *headCountRefused)
{
    if (!notices) {
        Notices told;
        bool refused = false;
        const bool saved = SaveKyusyoku(&told, &refused);
        tell(told);
        // The focus moves only after the messages are told, so it lands on the head count box.
        if (refused)
            focus(KondateUser::Focus::HeadCount);
        if (headCountRefused)
            *headCountRefused = refused;
        return saved;
    }
    if (headCountRefused)
        *headCountRefused = false;
    // Nothing to write counts as success; the counter is still refreshed from the database.
    if (m_dish.name.isEmpty() || !slot().complete || unedited()) {
        showDishCount(countDishes());
        return true;
    }
    // The head count is checked before anything is written.
    const auto sosu = kondate::wholeNumber(m_headCount, 0, 9999);
    // Refused before the store is called, so neither meal nor dish is written.
    if (!sosu) {
        *notices << critical(QStringLiteral("総数を入力して下さい．"), QStringLiteral("総数エラー"));
        if (headCountRefused)
            *headCountRefused = true;
        return false;
    }
    // No key before the save means the store inserts a new dish.
    const std::optional<int> shown = kondateId();
    int mealId = 0, savedId = 0;
    DbError err;
    const MenuStore::Origin own(this);
    if (!MenuStore::instance()->saveMealAndDish(slot(), m_mode, *sosu, shown, m_dish, &mealId, &savedId, &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立を保存できませんでした。"), err);
        showDishCount(countDishes());
        return false;
    }
    // Keys, snapshot and stored head count all follow the save, so a second save with no edits
    // writes nothing.
    setIds(mealId, savedId);
    m_storedDish = StoredDish{savedId, slot(), m_dish};
    m_storedHeadCount = m_headCount;
    // A new dish joins the meal recordset as its current row, so the
    // stepping buttons reach it as the counter counts it.
    if (!shown && m_meal.isOpen() && m_meal.slot() == slot())
        reopenMeal(notices, savedId);
    else
        showDishCount(countDishes());
    return true;
}

void KondateSession::proposeDietHeadCount(Notices *notices)
{
    // The diet kind's head count, looked up by department and diet kind.
    std::optional<QVariant> count;
    DbError err;
    if (!kondate::readDietHeadCount(slot().bumonId, slot().syuId, &count, &err)) {
        *notices << dbErrorNotice(QStringLiteral("食種の食数を読めませんでした。"), err);
        return;
    }
    // No registered count shows "0"; a registered count replaces the head count only when the
    // servings text is filled. Example: registered 40 with servings "" keeps the typed head count;
    // with servings "30" it shows "40".
    if (!count)
        showHeadCount(QStringLiteral("0"));
    else if (!m_dish.syokusuText.isEmpty())
        showHeadCount(numberText(*count));
}

void KondateSession::clear()
{
    // The keys are reset before dishShown, so panels drawing on that signal already see no dish;
    // the lines are emptied last.
    m_storedDish.reset();
    setIds(std::nullopt, std::nullopt);
    m_dish = kondate::DishInput();
    emit dishShown();
    m_lines.clear();
}

int KondateSession::countDishes() const
{
    // A cursor never opened counts 0 without reading; the count uses the cursor's slot, not the
    // current choices.
    if (!m_meal.isOpen())
        return 0;
    DbError err;
    return kondate::countMealDishes(m_meal.slot(), m_mode, &err);
}

void KondateSession::reopenMeal(Notices *notices, std::optional<int> current)
{
    if (!m_meal.isOpen())
        return;
    DbError err;
    if (!m_meal.reopen(m_mode, current, &err))
        *notices << dbErrorNotice(QStringLiteral("献立を読めませんでした。"), err);
    // The counter takes the cursor's row count even after a failed re-read.
    showDishCount(int(m_meal.rows().size()));
}

// --- the dish and meal commands ----------------------------------------------

void KondateSession::deleteShownDish(Notices *notices)
{
    const std::optional<int> id = kondateId();
    if (!id)
        return;
    const MenuStore::Origin own(this);
    bool found = false;
    DbError err;
    // Three outcomes: a database error is told; a dish already gone makes the slot be read again;
    // a delete clears the dish and re-reads the meal with its first dish current.
    if (!MenuStore::instance()->deleteDish(slot(), *id, &found, &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立を削除できませんでした。"), err);
    } else if (!found) {
        // Deleted meanwhile by another screen: show the slot as it is.
        ShowKyusyoku(notices);
    } else {
        clear();
        reopenMeal(notices);
    }
}

std::optional<KondateSession::Question>
KondateSession::headCountQuestion(const QString &dayText, const QString &bumonText, const QString &syokusyuText,
                                  const QString &syokujiText, Notices *notices) const
{
    // An incomplete slot gives no question and no notice.
    if (!slot().complete)
        return std::nullopt;
    // Checked in this order: the read error, then no meals, then the head count, so a bad count is
    // reported only when there are meals to change.
    const auto sosu = kondate::wholeNumber(m_headCount, 0, 9999);
    DbError err;
    const int meals = kondate::countSlotMeals(slot(), m_mode, &err);
    if (err.isError()) {
        *notices << dbErrorNotice(QStringLiteral("献立を読めませんでした。"), err);
    } else if (meals == 0) {
        *notices << critical(kondate::stateOfMode(m_mode) + QStringLiteral("献立がないため変更できませんでした．"),
                             QStringLiteral("変更エラー"));
    } else if (!sosu) {
        *notices << critical(QStringLiteral("総数を入力して下さい．"), QStringLiteral("総数エラー"));
        // A refused count returns a Question with empty text; the caller reads the flag to move
        // the focus.
        Question refused;
        refused.headCountRefused = true;
        return refused;
    } else {
        return Question{QStringLiteral("〔%1〕〔%2〕〔%3〕〔%4〕の食数を〔%5〕に変更します\n\rよろしいですか？")
                            .arg(dayText, bumonText, syokusyuText, syokujiText, m_headCount),
                        QStringLiteral("食数の変更")};
    }
    return std::nullopt;
}

void KondateSession::changeHeadCount(Notices *notices)
{
    // The count is parsed again here; either way the shown dish is re-read afterwards with its
    // lines.
    const auto sosu = kondate::wholeNumber(m_headCount, 0, 9999);
    const MenuStore::Origin own(this);
    DbError err;
    if (!sosu || !MenuStore::instance()->changeHeadCount(slot(), m_mode, *sosu, &err))
        *notices << dbErrorNotice(QStringLiteral("食数を変更できませんでした。"), err);
    else
        m_storedHeadCount = m_headCount;
    LoadKyusyoku(notices);
}

std::optional<KondateSession::Question>
KondateSession::deleteMealsQuestion(const QString &dayText, const QString &bumonText, const QString &syokusyuText,
                                    const QString &syokujiText, Notices *notices) const
{
    if (!slot().complete)
        return std::nullopt;
    DbError err;
    const int meals = kondate::countSlotMeals(slot(), m_mode, &err);
    if (err.isError()) {
        *notices << dbErrorNotice(QStringLiteral("献立を読めませんでした。"), err);
        return std::nullopt;
    }
    // No meals gives no question and, unlike headCountQuestion, no notice.
    if (meals == 0)
        return std::nullopt;
    return Question{QStringLiteral("〔%1〕〔%2〕〔%3〕〔%4〕を削除します\n\rよろしいですか？")
                        .arg(dayText, bumonText, syokusyuText, syokujiText),
                    kondate::stateOfMode(m_mode) + QStringLiteral("献立の食別削除")};
}

void KondateSession::deleteMeals(Notices *notices)
{
    const MenuStore::Origin own(this);
    DbError err;
    if (!MenuStore::instance()->deleteMeals(slot(), m_mode, &err))
        *notices << dbErrorNotice(QStringLiteral("食別削除できませんでした。"), err);
    else
        clear();
}

bool KondateSession::makeEiyoKeisan(Notices *notices)
{
    bool written = false;
    DbError err;
    if (!eiyo::EiyoTableSet(m_lines.lines(), &written, &err)) {
        *notices << dbErrorNotice(QStringLiteral("栄養計算の表を作れませんでした。"), err);
        return false;
    }
    // False both on a failed build and when no line with a food was written.
    return written;
}

bool KondateSession::CopyKondateCard(int cardId, Notices *notices, bool *headCountRefused)
{
    if (!notices) {
        Notices told;
        bool refused = false;
        const bool copied = CopyKondateCard(cardId, &told, &refused);
        tell(told);
        // A missing day takes the focus before a refused head count; a copy then hides the pickers
        // and focuses the name.
        if (!slot().date.isValid())
            focus(KondateUser::Focus::Days);
        else if (refused)
            focus(KondateUser::Focus::HeadCount);
        if (headCountRefused)
            *headCountRefused = refused;
        if (copied) {
            if (m_user)
                m_user->hidePickers();
            focus(KondateUser::Focus::DishName);
        }
        return copied;
    }
    if (headCountRefused)
        *headCountRefused = false;
    // The lines need a saved dish of a chosen day.
    if (!slot().date.isValid()) {
        *notices << dayMissing();
        return false;
    }
    // With no user the question is answered no, so a named dish is never replaced and nothing is
    // told.
    if (!m_dish.name.isEmpty()
        && !ask(QStringLiteral("献立名がすでに登録されています．\n\r献立名と食品を置き換えますか？"),
                QStringLiteral("問い合わせ")))
        return false;
    kondatecard::Card card;
    bool found = false;
    DbError err;
    if (!kondatecard::readCard(cardId, &card, &found, &err)) {
        *notices << dbErrorNotice(QStringLiteral("献立カードを読めませんでした。"), err);
        return false;
    }
    // A missing card and a card without a name give the same notice.
    if (!found || card.name.isEmpty()) {
        *notices << critical(QStringLiteral("献立名のある献立カードを選択して下さい．"), QStringLiteral("ｶｰﾄﾞ複写エラー"));
        return false;
    }

    // The session as it is, put back when the copy does not go through: the
    // save of a new dish adds it to the meal's dishes the steps walk, which
    // the rollback takes out of the file again.
    const std::optional<int> mealBefore = m_mealId, dishBefore = kondateId();
    const kondate::DishInput before = m_dish;
    const kondate::MealCursor mealRowsBefore = m_meal;
    const std::optional<StoredDish> storedBefore = m_storedDish;
    const QString storedHeadCountBefore = m_storedHeadCount;
    const int countBefore = m_dishCount;
    // Restoring re-emits the signals, so every panel shows the old dish, keys and counter again.
    auto restore = [&] {
        m_meal = mealRowsBefore;
        setIds(mealBefore, dishBefore);
        m_dish = before;
        emit dishShown();
        m_storedDish = storedBefore;
        m_storedHeadCount = storedHeadCountBefore;
        showDishCount(countBefore);
    };

    // Only the texts come from the card; servings and the no-print mark stay as typed.
    m_dish.name = card.name;
    m_dish.yomi = card.yomi;
    m_dish.setumei = card.setumei;
    m_dish.ryori = card.ryori;
    m_dish.biko = card.biko;
    emit dishShown();
    {
        // The dish's texts and its lines are written together or not at all;
        // other screens are told once both are stored.
        const MenuStore::Origin own(this);
        Transaction change;
        // A save that returns true yet leaves no key (a slot with a day but not complete, where
        // nothing is written) is rolled back too, so lines are only copied into a stored dish.
        if (!SaveKyusyoku(notices, headCountRefused) || !kondateId()) {
            change.rollback();
            restore();
            return false;
        }
        if (!MenuStore::instance()->copyCardLinesToDish(cardId, *kondateId(), nullptr, &err) || !change.commit()) {
            // When the copy succeeded but the commit failed, the copy left no error, so the
            // transaction's own error is reported.
            if (!err.isError())
                err = change.error();
            change.rollback();
            restore();
            *notices << dbErrorNotice(QStringLiteral("献立カードを複写できませんでした。"), err);
            return false;
        }
    }
    *notices << m_lines.load();
    return true;
}

// --- what other screens stored ----------------------------------------------

void KondateSession::followDishEdit(const DishEdit &edit)
{
    // Own changes and edits to other dishes are skipped.
    if (MenuStore::instance()->isOwn(this) || kondateId() != edit.kondateId)
        return;
    if (edit.name)
        m_dish.name = *edit.name;
    if (edit.servings)
        m_dish.syokusuText = QString::number(*edit.servings);
    emit dishShown();
    // The snapshot follows as well, so a change another screen stored is not taken for a local
    // edit and written back.
    if (m_storedDish) {
        m_storedDish->dish.name = m_dish.name;
        m_storedDish->dish.syokusuText = m_dish.syokusuText;
    }
}

void KondateSession::followHeadCount(int mealId, int headCount)
{
    if (!MenuStore::instance()->isOwn(this) && m_mealId == mealId)
        showStoredHeadCount(QString::number(headCount));
}

void KondateSession::followMealDishes(int mealId)
{
    // Followed only when the open cursor's first row belongs to that meal.
    if (MenuStore::instance()->isOwn(this) || !m_meal.isOpen() || m_meal.rows().isEmpty()
        || m_meal.rows().first().mealId != mealId)
        return;
    // The shown dish stays shown, the steps walk the dishes as stored now.
    Notices notices;
    const std::optional<int> shown = kondateId();
    reopenMeal(&notices, shown);
    const kondate::DishRow *current = m_meal.current();
    // The dish is re-read only when the current row is no longer the shown dish; with no shown
    // dish, value_or(0) makes a keyed row differ.
    if (!current || current->kondateId.isNull() || current->kondateId.toInt() != shown.value_or(0))
        LoadKyusyoku(&notices);
    if (!notices.isEmpty())
        emit noticesRaised(notices);
}

void KondateSession::followMeals(const MealSpan &span)
{
    // Changes outside the shown slot are skipped; any edit not yet saved is replaced by what is
    // stored.
    if (MenuStore::instance()->isOwn(this) || !span.covers(slot()))
        return;
    // Redraw: the slot as stored now, nothing saved first.
    Notices notices;
    ShowKyusyoku(&notices);
    if (!notices.isEmpty())
        emit noticesRaised(notices);
}
