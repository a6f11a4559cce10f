#pragma once
// The wait of a starting copy for its mark of the database's use
// (db/DatabaseUse.h, app/ProgramDatabase.h): while another copy's
// backup, restore or clear holds the database to itself, start-up shows this
// window, which looks like the busy window and has a button to give up, and
// tries the mark again every kRetryMs until it is taken.

#include <QDialog>

#include <functional>

class QPushButton;
class QTimer;

class UseWait : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 300;

    // tryAgain tries the mark once: true when the wait is over (the mark was
    // taken, or cannot be made at all).
    explicit UseWait(std::function<bool()> tryAgain, QWidget *parent = nullptr);

    // Waits (modal), calling tryAgain every kRetryMs: true once it returned
    // true, false when the user gave up.
    static bool wait(const std::function<bool()> &tryAgain);

    QPushButton *commandCancel() const { return m_cancel; }

private:
    void tryMark();

    std::function<bool()> m_tryAgain;
    QTimer *m_timer = nullptr;
    QPushButton *m_cancel = nullptr;
};
