/*
 * Shows a small dialog with a month calendar, an error line and two hint labels, and hands a day
 * that has closed meals to the menu editor. A single click only checks the day and shows or clears
 * "献立が見つかりません". A double-click or Enter checks it again, gives it to the editor's
 * SlotChoices::takePickedDay and accepts the dialog. Both handlers use hasFixedMeals, which counts
 * the day's meals in the database. The editor is reached only through m_link, and only while the
 * QPointer m_editor still holds the editor's window.
 */
#include "menu/FormKondateCalender.h"

#include "menu/FixedDays.h"
#include "menu/KondateEditorLink.h"
#include "menu/KondateSession.h"
#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>

// With a null editor both members stay null. The dialog then only checks days, and accepting
// writes nothing.
FormKondateCalender::FormKondateCalender(KondateEditorLink *editor, QWidget *parent)
    : QDialog(parent), m_editor(editor ? editor->editorWindow() : nullptr), m_link(editor)
{
    setObjectName(QStringLiteral("FormKondateCalender"));
    setWindowTitle(QStringLiteral("日付の選択"));
    setFixedSize(form::size(4800, 4200));

    FormBuilder f(this);
    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("Calendar1"));
    m_calendar->setGeometry(form::rect({120, 120, 4560, 3240}));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_labelError = f.label(QString(), {120, 3420, 4560, 300}, Qt::AlignCenter, QStringLiteral("LabelError"));
    SetForeColor(m_labelError, colorFromBgr(0x0000FF));
    f.label(QStringLiteral("<ﾀﾞﾌﾞﾙｸﾘｯｸ>日付変更"), {120, 3780, 2400, 300}, Qt::AlignLeft | Qt::AlignVCenter,
            QStringLiteral("Label2"));
    f.label(QStringLiteral("<ESC>ｷｬﾝｾﾙ"), {2760, 3780, 1920, 300}, Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("Label1"));

    connect(m_calendar, &QCalendarWidget::clicked, this, [this] { onCalendarClick(); });
    // A double-click and Enter both activate the day.
    connect(m_calendar, &QCalendarWidget::activated, this, [this] { onCalendarDblClick(); });

    // Load: the day before the editor's first listed day; today when the
    // editor lists none.
    QDate start;
    // If the editor's first listed day is the 10th, the calendar opens on the 9th.
    if (m_editor && !m_link->session()->slotChoices()->mealSlot().days.isEmpty())
        start = m_link->session()->slotChoices()->mealSlot().days.first().addDays(-1);
    // A start left invalid (no editor, or no listed days) gives today's date.
    m_calendar->setSelectedDate(start.isValid() ? start : QDate::currentDate());
}

bool FormKondateCalender::hasFixedMeals(const QDate &day)
{
    int count = 0;
    DbError err;
    // count is 0 when the read fails. The failure gets its own box, and the day counts as having
    // no meals.
    if (!fixeddays::countFixedMeals(day, &count, &err)) {
        showDbError(QStringLiteral("献立を読めませんでした。"), err);
        return false;
    }
    return count > 0;
}

void FormKondateCalender::onCalendarClick()
{
    // A click writes nothing, so the user can browse days freely.
    m_labelError->setText(hasFixedMeals(m_calendar->selectedDate()) ? QString()
                                                                      : QStringLiteral("献立が見つかりません"));
}

bool FormKondateCalender::onCalendarDblClick()
{
    const QDate day = m_calendar->selectedDate();
    // A database failure also ends here, after its error box has been shown.
    if (!hasFixedMeals(day)) {
        m_labelError->setText(QStringLiteral("献立が見つかりません"));
        return false;
    }
    m_labelError->clear();
    // An editor that cannot save its shown dish keeps the window open.
    if (m_editor && !m_link->session()->slotChoices()->takePickedDay(day))
        return false;
    // exec() then returns Accepted, which the opener takes to mean the day has already been
    // listed.
    accept();
    return true;
}
