#pragma once
// The menu editor's meal-slot bar: the three period buttons, the day list,
// the department, diet kind and meal lists, the meal's head count and the
// count of its dishes. It shows the slot of the editing session
// (KondateSession::slotChoices, which owns the periods, the lists and what
// is chosen) and hands it what the user does on it: a period button, a
// chosen entry, a typed day, Enter on the day list; the head count typed
// goes to the session.
// What the focus does on the bar (the session saves when a slot control is
// entered) is said by its signals.

#include <QWidget>

#include <array>

class FocusChain;
class KondateSession;
class SlotChoices;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MealSlotBar : public QWidget {
    Q_OBJECT
public:
    // Builds the bar on `page` (the screen's page, ui/ScreenPage.h) at
    // the design's places; `screen` is the editor, whose input method the
    // boxes switch.
    MealSlotBar(KondateSession *session, QWidget *screen, QWidget *page);

    // The slot's keys and focus; the screen calls it once all its controls
    // exist, so the chain watches the controls after their other watchers.
    void buildFocusChain();

    // The calendar picker opens beside the first period button.
    const QWidget *periodButton(int index) const;

    // After a day or a head count refused: the box takes the correction,
    // its text selected (focusRefusedEntry, ui/WinLib.h).
    void focusDays();
    void focusSyokusyu();
    void focusHeadCount();
    QLineEdit *headCountBox() const { return m_textSosu; }
    void leaveDays(); // the day list's field colour off

signals:
    // A control of the slot got the focus from the user.
    void entered();
    void headCountEntered();

private:
    // Shows the session's slot: captions, the marked period, the lists and
    // what is chosen (only what differs from what is shown).
    void showSlot();
    void MarkDateButton(int index);

    KondateSession *m_session;
    SlotChoices *m_slot;
    QWidget *m_screen;
    // True while showSlot() sets the controls: their signals are not the user's.
    bool m_showing = false;
    int m_markedPeriod = -1;

    std::array<QPushButton *, 3> m_cmdDate{};
    QComboBox *m_comboBumon = nullptr;
    QComboBox *m_textdate = nullptr;
    QComboBox *m_comboSyokusyu = nullptr;
    QComboBox *m_comboSyokuBetu = nullptr;
    QLineEdit *m_textSosu = nullptr;
    QLabel *m_labelCnt = nullptr;
    FocusChain *m_chain = nullptr;
};
