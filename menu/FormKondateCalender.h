#pragma once
// The calendar of fixed days: a small modal window in which the user picks a
// day that has closed meals (給食 rows of 区 "固定"). A double-click or Enter
// on such a day gives it to the menu editor (SlotChoices::takePickedDay: its
// year into KondateNen, the day into Textdate) and closes the window; a day
// without closed meals is refused with "献立が見つかりません"; Esc closes
// without writing anything. The opener places the window (move) before
// exec(); it does not centre itself.

#include <QDate>
#include <QDialog>
#include <QPointer>

class KondateEditorLink;
class QCalendarWidget;
class QLabel;

class FormKondateCalender : public QDialog {
    Q_OBJECT
public:
    // editor: the menu editor that takes the day (none: the day is checked
    // and the window closes, nothing is written).
    explicit FormKondateCalender(KondateEditorLink *editor, QWidget *parent = nullptr);

    // Calendar1 Click: shows or clears "献立が見つかりません".
    void onCalendarClick();
    // Calendar1 DblClick (and Enter): takes the shown day when it has closed
    // meals; true when the window closed with the day taken.
    bool onCalendarDblClick();

    QCalendarWidget *calendar() const { return m_calendar; }
    QLabel *labelError() const { return m_labelError; }

private:
    // True when the day has closed meals; a database failure is shown and
    // counts as none.
    bool hasFixedMeals(const QDate &day);

    // The editor's window (null once it closed) and its link, used only
    // while the window is there.
    QPointer<QWidget> m_editor;
    KondateEditorLink *m_link = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QLabel *m_labelError = nullptr;
};
