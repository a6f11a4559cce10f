#pragma once
// The meal slot the menu editor shows, as its slot bar offers it: the plan
// periods of the mode, the days listed, the departments, the diet kinds of
// the chosen department and the meals of the day, which entry of each is
// chosen, and the day as typed. Plain values without a screen: the editing
// session (menu/KondateSession.h) owns the one the editor shows, changes it
// and says so; the bar shows it.

#include "masters/MasterLists.h"
#include "menu/KondateData.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

struct MealSlot {
    // The three pick lists, in the bar's order of the combo boxes.
    enum List { Bumon, Syokusyu, SyokuBetu };

    // --- the plan periods -----------------------------------------------
    // The plan row (planned) or the earliest served meal (served) gave the
    // periods; until then the period buttons do nothing.
    bool periodKnown = false;
    int year = 0;  // KondateNen
    int month = 0; // KondateTuki
    QDate syunStart;
    std::array<QDate, 3> syunStartDates;
    // The buttons' captions once read ("" keeps the design's).
    std::array<QString, 3> periodCaptions;
    // The button shown as chosen (-1 none yet).
    int markedPeriod = -1;

    // --- the day ------------------------------------------------------------
    QList<QDate> days;
    int dayIndex = -1;
    // The day list's text: its chosen entry, or what was typed over it.
    QString dayText;
    // The list opens to show all its days (as listed by a period button or
    // the calendar; the days of the load keep the list's usual height).
    bool daysFitted = false;

    // --- departments, diet kinds, meals -------------------------------------
    std::array<QList<PickEntry>, 3> entries;
    std::array<int, 3> chosen{-1, -1, -1};

    // The day the list's text names: its chosen entry, or a typed day that
    // names a listed day ("4/16", "4月16日"); invalid otherwise.
    QDate date() const;
    // The slot's keys; complete when a day and an entry of each list are
    // chosen.
    kondate::Slot keys() const;
    // The key of the list's chosen entry (0 when none) and its text.
    int key(List list) const;
    QString text(List list) const;
    // The planned period (0-2) that holds the date.
    int periodOf(const QDate &date) const;
    // The listed day equal to date, or of its month and day; -1 when none.
    int indexOfDay(const QDate &date) const;
    int indexOfMonthDay(const QDate &date) const;
    // The entry of that key; -1 when the list holds none.
    int indexOfKey(List list, int key) const;
};
