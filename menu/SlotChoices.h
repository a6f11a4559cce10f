#pragma once
// The menu editor's slot as the user chooses it: the loads of the plan
// periods and the department, diet kind and meal lists, and every choice the
// slot bar hands in (a period, a day listed, typed or picked in the
// calendar, an entry of a list), each said by slotChanged. The slot's values
// are a MealSlot (menu/MealSlot.h).
//
// The choices belong to the editing session (KondateSession::slotChoices)
// and work on it: a chosen entry or day shows the slot (ShowKyusyoku), a
// period button and a day picked in the calendar save the shown dish first
// (SaveKyusyoku), a diet kind whose slot has no meal proposes its head
// count; what they tell and where they move the focus goes through the
// session's user.
//
//     SlotChoices *c = session.slotChoices();
//     c->loadPeriods();            // the plan periods and their days
//     c->loadBumon();              // the lists, each with its first entry
//     c->loadSyokuji();
//     c->choosePeriod(0);          // its first day: the slot is shown

#include "menu/KondateData.h"
#include "menu/MealSlot.h"

#include <QObject>
#include <QString>

#include <functional>

class KondateSession;

class SlotChoices : public QObject {
    Q_OBJECT
public:
    explicit SlotChoices(KondateSession *session);

    // The slot as the bar offers it.
    const MealSlot &mealSlot() const { return m_mealSlot; }
    // Chooses a slot by its keys alone, without the masters' lists: its day
    // the only day listed, each list holding only its key (no name).
    void setSlot(const kondate::Slot &slot);
    // The captions of the chosen day (as the day list shows it), department,
    // diet kind and meal.
    struct Texts {
        QString day, bumon, syokusyu, syokuji;
    };
    Texts texts() const;

    // Load: the periods of the mode (planned: the plan row's three periods;
    // served: the earliest served meal's period) with their days, none
    // chosen; the departments and the meals of the day, each choosing its
    // first entry; the diet kinds of the chosen department, choosing the one
    // at the same place when there is one, else the first.
    void loadPeriods();
    void loadBumon();
    void loadSyokusyu();
    void loadSyokuji();
    // A period button: marks it, saves the shown dish, lists the period's
    // days and chooses the first.
    void choosePeriod(int index);
    // The period buttons' older Click (see FormKondate::SelectPeriodDays):
    // the days of period index (served mode's 0: from SyunStart), the first
    // chosen.
    void listPeriod(int index);
    // The choices of the slot, as the user makes them on the bar: each shows
    // the slot (a department first lists its diet kinds; a diet kind whose
    // slot has no meal proposes its head count), a day is remembered in the
    // settings. -1 chooses nothing. Choosing the chosen entry again shows it
    // again.
    void chooseDay(int index);
    void choose(MealSlot::List list, int index);
    // The day list's text as typed: counts as soon as it names a listed day
    // (nothing shown, nothing said back).
    void typeDay(const QString &text);
    // Enter on the day list: a typed day chooses its entry and shows the
    // slot, the focus goes on to the diet kind. False when nothing was typed
    // or it names no listed day (then told, the focus on the day list).
    bool takeTypedDay();
    // Chooses the listed day of that date; false when it is not listed.
    bool chooseListedDay(const QDate &date);
    // The calendar's choice of a day: the shown dish is saved, the day's
    // period listed (served mode then knows its period) and the day chosen.
    // False (nothing changed) when the save was refused or the day is not
    // listed.
    bool takePickedDay(const QDate &date);
    // The slot of that day, department, diet kind and meal, chosen without
    // showing it (KondateSession::MoveKyusyoku shows it then): the planned
    // period of the day is chosen, the day when it is listed, the diet kinds
    // of the department listed. An entry not listed stays unchosen.
    void moveTo(const QDate &date, int bumonId, int syuId, int syokuId);
    // False while moveTo sets the slot (its choices show nothing then).
    bool SlotClickOn() const { return !m_moving; }

signals:
    // The slot changed: its periods, lists or choices (not when typeDay
    // handed in a typed day).
    void slotChanged();

private:
    // The slot's lists and days, none chosen (fitted: as a period button
    // lists them).
    void listEntries(MealSlot::List list, const QList<PickEntry> &entries);
    // Reads a list and lists it; false (told) when it could not be read.
    bool readList(MealSlot::List list, const std::function<bool(QList<PickEntry> *, DbError *)> &read,
                  const QString &errorText);
    void listDays(const QList<QDate> &days, bool fitted);
    void rememberDay() const;

    KondateSession *m_session;
    MealSlot m_mealSlot;
    bool m_moving = false;
};
