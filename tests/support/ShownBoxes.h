#pragma once
// The program's message boxes shown as the program shows them (modal, over
// the active window) and answered as a user answers them, once the box has
// the focus: Enter on its focused button, or a click on the button a test
// names, once it takes keys (ui/WinLib.h: a box drops the keys that come in
// its first moment). The box takes the focus from the screen and gives it back as it
// closes (on the offscreen platform the activation is handed back here, as
// a window manager does). A box that never gets the focus is closed all the
// same and counted as a problem, and so is a box closed before it was
// answered (by a key typed ahead of it).
//
//     ShownBoxes boxes;
//     boxes.answerNext(QMessageBox::No); // the first box: a click on いいえ
//     boxes.answerNextFromKeyboard(QMessageBox::No); // the second: Tab to いいえ, Enter
//     ... a click on 登録 ...
//     QTRY_COMPARE(boxes.shown().size(), 1); // "title|text"
//     QTRY_VERIFY(!boxes.open());

#include "ui/WinLib.h"

#include <QList>
#include <QPointer>
#include <optional>
#include <QStringList>

class ShownBoxes {
public:
    ShownBoxes();
    ~ShownBoxes();
    ShownBoxes(const ShownBoxes &) = delete;
    ShownBoxes &operator=(const ShownBoxes &) = delete;

    // The next box not yet shown is answered with a click on this button;
    // the boxes after the queued answers get Enter.
    void answerNext(QMessageBox::StandardButton button) { m_answers << Answer{button, false}; }
    // Answered from the keyboard instead: Tab until the button has the
    // focus, then Enter. The pointer stays where the user left it.
    void answerNextFromKeyboard(QMessageBox::StandardButton button) { m_answers << Answer{button, true}; }
    const QStringList &shown() const { return m_shown; }
    // How many of the boxes shown had this text.
    int count(const QString &text) const;
    const QStringList &problems() const { return m_problems; }
    bool open() const { return m_open; }

private:
    QMessageBox::StandardButton show(const MessageRequest &r);

    struct Answer {
        QMessageBox::StandardButton button;
        bool keys;
    };
    MessageHook m_previous;
    QList<Answer> m_answers;
    QStringList m_shown;
    QStringList m_problems;
    bool m_open = false;
    QPointer<QWidget> m_lastWindow;
};
