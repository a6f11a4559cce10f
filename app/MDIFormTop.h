#pragma once
// The main window: an MDI frame whose top strip shows where the menu work
// stands (plan period, newest "保留" and "実施" periods). The main menu and
// every task screen open inside its MDI area.

#include "platform/StatusLine.h"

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

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MDIForm_Activate();
    QMdiArea *m_area = nullptr;
};
