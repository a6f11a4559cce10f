#pragma once
// The wait of a starting copy for its mark of the database's use
// (platform/DatabaseUse.h): while another copy's backup, restore or clear
// holds the database to itself, start-up shows this window, which looks like
// the busy window and has a button to give up, and tries the mark again
// every kRetryMs until it is taken.

#include "platform/DatabaseUse.h"

#include <QDialog>

class QPushButton;
class QTimer;

class UseWait : public QDialog {
    Q_OBJECT
public:
    static constexpr int kRetryMs = 300;

    explicit UseWait(const QString &databaseFile, QWidget *parent = nullptr);

    // Waits (modal) until the mark is taken (Taken), the user gives up
    // (InUse) or the mark cannot be made at all (Failed, with *why).
    static db::UseResult wait(const QString &databaseFile, QString *why);

    QPushButton *commandCancel() const { return m_cancel; }

private:
    void tryMark();

    QString m_databaseFile;
    db::UseResult m_result = db::UseResult::InUse;
    QString m_why;
    QTimer *m_timer = nullptr;
    QPushButton *m_cancel = nullptr;
};
