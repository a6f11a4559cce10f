/*
 * Keeps the editor's MealSlot in step with the user's choices. Loads fill the periods, days and
 * three key lists through listDays and listEntries, which clear the choice and emit slotChanged.
 * Each choice then asks the session to show or save the slot. Choosing a department reloads the
 * diet kinds for its key before the slot is shown, so the departments must be loaded first. While
 * m_moving is set, as moveTo sets it, chooseDay and choose only set indexes and skip ShowKyusyoku.
 */
#include "menu/SlotChoices.h"

#include "db/PlanPeriod.h"
#include "menu/KondateSession.h"

#include <QSettings>

SlotChoices::SlotChoices(KondateSession *session) : m_session(session) {}

void SlotChoices::setSlot(const kondate::Slot &slot)
{
    MealSlot &m = m_mealSlot;
    // An invalid date lists no day and leaves dayIndex at -1. Each list gets one entry holding
    // only its key, chosen at 0 only when the slot is complete.
    m.days = slot.date.isValid() ? QList<QDate>{slot.date} : QList<QDate>{};
    m.dayIndex = m.days.isEmpty() ? -1 : 0;
    m.dayText = m.days.isEmpty() ? QString() : kondate::dayEntryText(slot.date);
    const int keys[] = {slot.bumonId, slot.syuId, slot.syokuId};
    for (int list = 0; list < 3; ++list) {
        m.entries[list] = {PickEntry{keys[list], QVariant()}};
        m.chosen[list] = slot.complete ? 0 : -1;
    }
    emit slotChanged();
}

SlotChoices::Texts SlotChoices::texts() const
{
    const MealSlot &m = m_mealSlot;
    return {m.dayText, m.text(MealSlot::Bumon), m.text(MealSlot::Syokusyu), m.text(MealSlot::SyokuBetu)};
}

void SlotChoices::listEntries(MealSlot::List list, const QList<PickEntry> &entries)
{
    m_mealSlot.entries[list] = entries;
    m_mealSlot.chosen[list] = -1;
    emit slotChanged();
}

void SlotChoices::listDays(const QList<QDate> &days, bool fitted)
{
    m_mealSlot.days = days;
    m_mealSlot.dayIndex = -1;
    m_mealSlot.dayText.clear();
    m_mealSlot.daysFitted = fitted;
    emit slotChanged();
}

void SlotChoices::loadPeriods()
{
    MealSlot &m = m_mealSlot;
    if (m_session->planned()) {
        // Without a usable plan row the day list stays empty and the period
        // buttons do nothing: no slot is complete, so nothing is saved.
        planperiod::PlanRow row;
        DbError err;
        switch (planperiod::readPlanRow(&row, &err)) {
        case planperiod::ReadStatus::Ok:
            break;
        case planperiod::ReadStatus::Error:
            m_session->tell({dbErrorNotice(QStringLiteral("処理月を読めませんでした。"), err)});
            return;
        case planperiod::ReadStatus::Missing:
        case planperiod::ReadStatus::Invalid:
            m_session->tell({Notice{Notice::Icon::Critical, planperiod::planRowMissingText(),
                                    planperiod::planRowMissingTitle()}});
            return;
        }
        m.year = row.year;
        m.month = row.month;
        // The loop reads periods[0] to periods[2], so offeredPeriods must give at least three. The
        // first period's days are listed with none chosen and not fitted.
        const auto periods = planperiod::offeredPeriods(row);
        for (int i = 0; i < 3; ++i) {
            m.periodCaptions[i] = periods[i].caption;
            m.syunStartDates[i] = periods[i].start;
        }
        m.periodKnown = true;
        listDays(planperiod::daysOfPeriod(periods[0].start), false);
        return;
    }
    // Served mode starts from an empty day list, so a failed read or an absent date leaves no days
    // and periodKnown unchanged.
    listDays({}, false);
    QDate first;
    DbError err;
    if (!kondate::earliestServedDate(&first, &err)) {
        m_session->tell({dbErrorNotice(QStringLiteral("実施献立の日付を読めませんでした。"), err)});
    } else if (first.isValid()) {
        m.syunStart = first;
        m.year = first.year();
        listDays(planperiod::daysOfPeriod(planperiod::periodStart(first)), false);
        m.periodKnown = true;
    }
    // Every served-mode path reaches this caption, whether or not a date was read.
    m.periodCaptions[0] = QStringLiteral("実施献立日");
    emit slotChanged();
}

// On a failed read the list keeps its old entries and choice. Only a successful read replaces
// them, through listEntries, which unchooses.
bool SlotChoices::readList(MealSlot::List list, const std::function<bool(QList<PickEntry> *, DbError *)> &read,
                           const QString &errorText)
{
    QList<PickEntry> entries;
    DbError err;
    if (!read(&entries, &err)) {
        m_session->tell({dbErrorNotice(errorText, err)});
        return false;
    }
    listEntries(list, entries);
    return true;
}

void SlotChoices::loadBumon()
{
    // Choosing the first department goes through choose, which loads its diet kinds and shows the
    // slot.
    if (readList(MealSlot::Bumon, [](QList<PickEntry> *out, DbError *err) { return department::readPickList(out, err); },
                 QStringLiteral("部門を読めませんでした。"))
        && !m_mealSlot.entries[MealSlot::Bumon].isEmpty())
        choose(MealSlot::Bumon, 0);
}

void SlotChoices::loadSyokusyu()
{
    // Without a chosen department there is no key to read diet kinds for, and the old list stays.
    if (m_mealSlot.chosen[MealSlot::Bumon] < 0)
        return;
    // before is taken before readList resets the choice to -1, so the place can be kept. With 5
    // kinds and before 3, index 3 is chosen; with 2 kinds and before 3, index 0 is chosen.
    const int before = m_mealSlot.chosen[MealSlot::Syokusyu];
    const int bumonId = m_mealSlot.key(MealSlot::Bumon);
    if (!readList(MealSlot::Syokusyu,
                  [bumonId](QList<PickEntry> *out, DbError *err) { return dietkind::readPickList(bumonId, out, err); },
                  QStringLiteral("食種を読めませんでした。")))
        return;
    const int size = int(m_mealSlot.entries[MealSlot::Syokusyu].size());
    if (size > 0)
        choose(MealSlot::Syokusyu, before != -1 && before < size ? before : 0);
}

void SlotChoices::loadSyokuji()
{
    if (readList(MealSlot::SyokuBetu, [](QList<PickEntry> *out, DbError *err) { return mealname::readPickList(out, err); },
                 QStringLiteral("食事名を読めませんでした。"))
        && !m_mealSlot.entries[MealSlot::SyokuBetu].isEmpty())
        choose(MealSlot::SyokuBetu, 0);
}

void SlotChoices::choosePeriod(int index)
{
    MealSlot &m = m_mealSlot;
    if (!m.periodKnown || index < 0 || index > 2)
        return;
    m.markedPeriod = index;
    emit slotChanged();
    // What is shown is saved before the period changes.
    m_session->SaveKyusyoku();
    listPeriod(index);
}

void SlotChoices::listPeriod(int index)
{
    MealSlot &m = m_mealSlot;
    if (!m.periodKnown || index < 0 || index > 2)
        return;
    // In served mode, period 0 keeps the syunStart that loadPeriods or takePickedDay set;
    // syunStartDates is filled only in planned mode.
    if (index != 0 || m_session->planned())
        m.syunStart = m.syunStartDates[index];
    listDays(planperiod::daysOfPeriod(m.syunStart), true);
    chooseDay(0);
}

void SlotChoices::chooseDay(int index)
{
    MealSlot &m = m_mealSlot;
    // An index past the list is ignored. -1 clears the day and returns before showing or
    // remembering.
    if (index >= m.days.size())
        return;
    m.dayIndex = index;
    m.dayText = index >= 0 ? kondate::dayEntryText(m.days[index]) : QString();
    emit slotChanged();
    if (index < 0)
        return;
    if (!m_moving)
        m_session->ShowKyusyoku();
    rememberDay();
}

void SlotChoices::choose(MealSlot::List list, int index)
{
    MealSlot &m = m_mealSlot;
    if (index >= m.entries[list].size())
        return;
    m.chosen[list] = index;
    emit slotChanged();
    // While moveTo runs, only the index is set: no diet kinds load and nothing is shown.
    if (index < 0 || m_moving)
        return;
    switch (list) {
    case MealSlot::Bumon:
        loadSyokusyu();
        m_session->ShowKyusyoku();
        break;
    case MealSlot::Syokusyu:
        // The head count is proposed only when ShowKyusyoku returns 0 and both the department and
        // the diet kind are still chosen, as read after that call.
        if (m_session->ShowKyusyoku() == 0 && m.chosen[MealSlot::Syokusyu] >= 0 && m.chosen[MealSlot::Bumon] >= 0) {
            Notices notices;
            m_session->proposeDietHeadCount(&notices);
            m_session->tell(notices);
        }
        break;
    case MealSlot::SyokuBetu:
        m_session->ShowKyusyoku();
        break;
    }
}

void SlotChoices::typeDay(const QString &text)
{
    // No slotChanged here, so dayIndex keeps its old value until takeTypedDay parses the text.
    m_mealSlot.dayText = text;
}

bool SlotChoices::takeTypedDay()
{
    MealSlot &m = m_mealSlot;
    // Blank text returns false without a notice or focus change.
    if (m.dayText.trimmed().isEmpty())
        return false;
    const QDate day = m.date();
    if (!day.isValid()) {
        m_session->tell({KondateSession::dayMissing()});
        m_session->focus(KondateUser::Focus::Days);
        return false;
    }
    // A typed day chooses its entry of the list.
    const int i = m.indexOfDay(day);
    // A valid date that is not listed leaves dayIndex and the typed text as they are, and still
    // goes on to show the slot and return true.
    if (i >= 0) {
        m.dayIndex = i;
        m.dayText = kondate::dayEntryText(day);
    }
    emit slotChanged();
    m_session->ShowKyusyoku();
    m_session->focus(KondateUser::Focus::Syokusyu);
    return true;
}

bool SlotChoices::chooseListedDay(const QDate &date)
{
    const int i = m_mealSlot.indexOfDay(date);
    if (i < 0)
        return false;
    chooseDay(i);
    return true;
}

bool SlotChoices::takePickedDay(const QDate &date)
{
    // A refused save returns before year, syunStart or the day list change.
    if (!date.isValid() || !m_session->SaveKyusyoku())
        return false;
    MealSlot &m = m_mealSlot;
    m.year = date.year();
    m.syunStart = planperiod::periodStart(date);
    if (!m_session->planned())
        m.periodKnown = true; // served mode's one button lists from SyunStart
    listDays(planperiod::daysOfPeriod(m.syunStart), true);
    // chooseListedDay returns false when the date is not among the period's listed days.
    return chooseListedDay(date);
}

void SlotChoices::moveTo(const QDate &date, int bumonId, int syuId, int syokuId)
{
    MealSlot &m = m_mealSlot;
    m_moving = true;
    m.dayIndex = -1;
    m.dayText.clear();
    // Every choice is cleared first, so a key missing from its list stays at -1.
    m.chosen = {-1, -1, -1};
    emit slotChanged();
    if (m_session->planned() && m.periodKnown)
        choosePeriod(m.periodOf(date));
    // listPeriod chose day 0; this clears it, so a date not in the month's list leaves no day
    // chosen.
    chooseDay(-1);
    const int day = m.indexOfMonthDay(date);
    if (day >= 0)
        chooseDay(day);
    const int bumon = m.indexOfKey(MealSlot::Bumon, bumonId);
    if (bumon >= 0)
        choose(MealSlot::Bumon, bumon);
    // loadSyokusyu's own choice is overwritten by the key look-up, giving -1 when syuId is not
    // listed.
    loadSyokusyu();
    m.chosen[MealSlot::Syokusyu] = m.indexOfKey(MealSlot::Syokusyu, syuId);
    emit slotChanged();
    choose(MealSlot::SyokuBetu, m.indexOfKey(MealSlot::SyokuBetu, syokuId));
    m_moving = false;
}

void SlotChoices::rememberDay() const
{
    // The day is remembered with the current calendar year.
    const MealSlot &m = m_mealSlot;
    if (m.dayIndex < 0)
        return;
    const QDate chosen = m.days[m.dayIndex];
    // When the chosen month and day do not exist in the current year, as with 29 February, the
    // date is invalid and the chosen date is written unchanged.
    const QDate remembered(QDate::currentDate().year(), chosen.month(), chosen.day());
    QSettings settings;
    // Planned and served modes keep separate remembered days.
    settings.setValue(QStringLiteral("LastKondateDate/")
                          + (m_session->planned() ? QStringLiteral("Plan") : QStringLiteral("Effect")),
                      remembered.isValid() ? remembered.toString(QStringLiteral("yyyy/MM/dd"))
                                           : chosen.toString(QStringLiteral("yyyy/MM/dd")));
}
