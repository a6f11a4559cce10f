#pragma once
// The menu editor's meal-slot bar: the three period buttons, the day list,
// the department, diet kind and meal lists, the meal's head count and the
// count of its dishes. It knows the plan periods of the mode (1 planned,
// 2 served) and which slot is chosen, and says every change of the chosen
// slot and of the typed head count (slotEdited, headCountEdited) for the
// editing session to take; what a change of slot does to the shown meal is
// the editor's (signals).

#include "menu/KondateData.h"

#include <QDate>
#include <QList>
#include <QWidget>

#include <array>

class FocusChain;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MealSlotBar : public QWidget {
    Q_OBJECT
public:
    // Builds the bar on `screen` at the design's places.
    MealSlotBar(int mode, QWidget *screen);

    // The slot's keys and focus; the screen calls it once all its controls
    // exist, so the chain watches the controls after their other watchers.
    void buildFocusChain();
    // Load: the periods of the mode (planned: the plan row's three periods;
    // served: the earliest served meal's period), then the lists.
    void loadPeriods();
    void LoadBumon();
    void LoadSyokusyu();
    void LoadSyokuji();
    void RestoreLastDate();

    bool periodKnown() const { return m_periodKnown; }
    int kondateNen() const { return m_kondateNen; }
    void setKondateNen(int year) { m_kondateNen = year; }
    int kondateTuki() const { return m_kondateTuki; }
    void setKondateTuki(int month) { m_kondateTuki = month; }
    QDate syunStart() const { return m_syunStart; }
    const std::array<QDate, 3> &syunStartDates() const { return m_syunStartDates; }
    // The calendar picker opens beside the first period button.
    const QWidget *periodButton(int index) const;

    // A period button: marks it, says leaving(), lists the period's days and
    // chooses the first.
    void choosePeriod(int index);
    // The planned period (0-2) that holds the date.
    int periodOf(const QDate &date) const;
    // Lists the days of the period starting at `start` (none chosen).
    void listPeriodDays(const QDate &start);
    void usePeriodStart(int index) { m_syunStart = m_syunStartDates[index]; }
    // The calendar's day: its period is listed (served mode then knows its
    // period) and the day chosen. False when the list does not hold it.
    bool listPickedDay(const QDate &date);
    // Chooses a day from code; its choice is said as choosing by hand does.
    void setDayIndex(int index);
    bool chooseListedDay(const QDate &date);
    // Chooses the listed day of that month and day (none when not listed).
    void chooseDayOf(const QDate &date);
    // Clears every choice without saying so.
    void clearChoices();
    void chooseBumon(int bumonId);
    void chooseSyokusyuQuietly(int syuId);
    void chooseSyokuBetu(int syokuId);
    // Enter on the day list: a typed day chooses its entry. False (with the
    // message) when nothing usable was typed.
    bool takeTypedDay();
    // Remembers the chosen day in the settings.
    void rememberDay() const;

    QList<QDate> listedDays() const;
    QDate slotDate() const;
    kondate::Slot slot() const;
    struct Texts {
        QString day, bumon, syokusyu, syokuji;
    };
    Texts texts() const;
    bool bumonChosen() const;
    bool syokusyuChosen() const;
    int bumonId() const;
    int syuId() const;

    QString headCount() const;
    void setHeadCount(const QString &text);
    QString dishCount() const;
    void setDishCount(int count);
    void setDishCount(const QString &text);

    void focusDays();
    void focusSyokusyu();
    void focusHeadCount();
    void leaveDays(); // the day list's field colour off

signals:
    // The chosen slot may have changed (slot() tells it).
    void slotEdited();
    // The head count was typed or set.
    void headCountEdited(const QString &text);
    // A control of the slot got the focus from the user.
    void entered();
    // The period changes: the editor saves what is shown first.
    void leaving();
    void bumonClicked();
    void syokusyuClicked();
    void syokuBetuClicked();
    void dayClicked();
    void dayEntered();
    void headCountEntered();
    void headCountLeft();

private:
    void SetYoteiPeriod();
    void LoadJissiDates();
    void MarkDateButton(int index);
    void fillDays(const QList<QDate> &days);

    QWidget *m_screen;
    int m_mode;
    int m_kondateNen = 0;
    int m_kondateTuki = 0;
    QDate m_syunStart;
    std::array<QDate, 3> m_syunStartDates;
    bool m_periodKnown = false; // the plan row gave the period start dates

    std::array<QPushButton *, 3> m_cmdDate{};
    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_textdate = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QComboBox *m_comboSyokuBetu = nullptr;
    QLineEdit *m_textSosu = nullptr;
    QLabel *m_labelCnt = nullptr;
    FocusChain *m_chain = nullptr;
};
