#pragma once
// The main window: an MDI frame whose top strip shows where the menu work
// stands (plan period, newest "保留" and "実施" periods). The main menu and
// every task screen open inside its MDI area.
//
// Closing it ends the program, as "システムの終了" ends it (FormMenu::
// programEnd), once every open window has closed through its own close
// path: windows of their own (商店の登録, a preview) and the screens inside
// it, the one in front first. Each writes what was typed and can be stored
// and asks nothing (ui/Screens.h, programEnding: none goes back to a
// menu). A screen that refuses (a row it cannot store: its box says why)
// stops the close; the program runs on with that screen open in front, to
// mend the row or drop it with Esc.

#include "ui/StatusLine.h"

#include <QMainWindow>

class QLabel;
class QMdiArea;
class QTimer;

class MDIFormTop : public QMainWindow {
    Q_OBJECT
public:
    MDIFormTop();
    ~MDIFormTop() override;

    // The loaded main window, or null.
    static MDIFormTop *instance();

    // The load steps: the program's printer settings are read and kept, then
    // the order work table P_発注 is checked.
    void MDIForm_Load();

    QMdiArea *mdiArea() const { return m_area; }
    QWidget *PictureTitle = nullptr;
    QLabel *LabelYotei[2] = {};
    QLabel *LabelHoryu[2] = {};
    QLabel *LabelJissi[2] = {};
    // Interval 0 and never started: nothing in the program runs periodically.
    QTimer *TimerEvents = nullptr;

    // Shows what ShowSyoriTuki read (the view registered for the status line).
    void showStatus(const StatusLineTexts &texts);
    // Places the three pairs at one, two and three quarters of the strip.
    void layoutStatus();

    // The program's end with no one to answer (the system ends it: a
    // signal, app/ProgramEnd.h): the main window's close, where no box is
    // shown (each goes to the standard error, answered Cancel, No or OK) and
    // a screen that refuses is left as it is: its row is not stored, and the
    // program ends all the same. Waiting for an answer would hold the
    // log-out or shutdown up until the system kills the program, and the
    // rows the other screens can store would be lost with it. A close under
    // way, its box waiting, goes on so.
    //
    // While long work runs (ui/LongWork.h) the close and this end wait for
    // it, a line on the standard error says so, and they run once it is
    // over; at this end, the work's boxes from then on go to the standard
    // error, and one that waits already is answered as its Esc answers it,
    // which the standard error says too.
    void endUnattended();

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void MDIForm_Activate();
    // Closes every open window but this one, each through its own close
    // path; false when one refused (the close stops there, but for an
    // unattended end, which passes it by), or when a window is still open
    // after the rounds.
    bool closeWindows();
    // The close asked while long work runs: run once the work is over.
    void waitForWork();
    QMdiArea *m_area = nullptr;
    bool m_closing = false;
    bool m_unattended = false;
    bool m_endWaits = false;
};
