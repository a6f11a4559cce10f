/*
 * Answers questions about the values of a MealSlot: which listed day the day text names, the
 * slot's keys, the chosen entry of each pick list, and where a date, a month-and-day or a key sits
 * in its list. Every method only reads the struct. A choice out of its list's range reads as key 0
 * or empty text, never as an entry.
 */
#include "menu/MealSlot.h"

QDate MealSlot::date() const
{
    if (days.isEmpty())
        return {};
    const QString typed = dayText.trimmed();
    // The chosen entry wins only while the text still reads exactly as that entry's text; once the
    // user types over it, the typed text decides.
    if (dayIndex >= 0 && dayIndex < days.size() && typed == kondate::dayEntryText(days[dayIndex]))
        return days[dayIndex];
    // A typed day counts only when it names one of the listed days.
    const int year = days.first().year();
    // The typed day is tried in the first listed day's year and in the next year, so a list that
    // runs from December into January finds "1/5" in the following year.
    const QDate inYear = kondate::parseTypedDay(typed, year);
    const QDate inNextYear = kondate::parseTypedDay(typed, year + 1);
    for (const QDate &d : days) {
        if ((inYear.isValid() && d == inYear) || (inNextYear.isValid() && d == inNextYear))
            return d;
    }
    return {};
}

kondate::Slot MealSlot::keys() const
{
    kondate::Slot s;
    s.date = date();
    s.bumonId = key(Bumon);
    s.syuId = key(Syokusyu);
    s.syokuId = key(SyokuBetu);
    // complete needs a valid date and a choice in all three lists; the keys alone can still be 0.
    s.complete = s.date.isValid() && chosen[Bumon] >= 0 && chosen[Syokusyu] >= 0 && chosen[SyokuBetu] >= 0;
    return s;
}

int MealSlot::key(List list) const
{
    const int i = chosen[list];
    return i >= 0 && i < entries[list].size() ? entries[list][i].id : 0;
}

QString MealSlot::text(List list) const
{
    const int i = chosen[list];
    return i >= 0 && i < entries[list].size() ? entries[list][i].name.toString() : QString();
}

int MealSlot::periodOf(const QDate &date) const
{
    // The ranges are half-open: a date equal to the second start is in period 1, and any date
    // outside the first two ranges gives 2.
    if (syunStartDates[0] <= date && date < syunStartDates[1])
        return 0;
    if (syunStartDates[1] <= date && date < syunStartDates[2])
        return 1;
    return 2;
}

int MealSlot::indexOfDay(const QDate &date) const
{
    return date.isValid() ? int(days.indexOf(date)) : -1;
}

int MealSlot::indexOfMonthDay(const QDate &date) const
{
    for (int i = 0; i < days.size(); ++i) {
        if (days[i].month() == date.month() && days[i].day() == date.day())
            return i;
    }
    return -1;
}

int MealSlot::indexOfKey(List list, int key) const
{
    for (int i = 0; i < entries[list].size(); ++i) {
        if (entries[list][i].id == key)
            return i;
    }
    return -1;
}
