#pragma once
// Message boxes of the whole program. Every box goes through one hook so that
// tests can answer them; with no hook set, real modal boxes are shown.

#include <QMessageBox>
#include <QString>

#include <functional>

struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest &)>;

// Replaces the hook (an empty hook restores real boxes). Returns the old one.
MessageHook setMessageHook(MessageHook hook);
// Shows a box (or asks the hook). A box without a title gets "ZenbakoMain".
QMessageBox::StandardButton showMessage(MessageRequest request);

// Yes/No question with the question icon: returns 6 (Yes) or 7 (No).
inline constexpr qint16 vbYes = 6;
inline constexpr qint16 vbNo = 7;
qint16 MsgYesNo(const QString &prompt, const QString &title = {});
// OK box with the critical (stop) icon: returns 1 (OK).
int MsgCritical(const QString &prompt, const QString &title = {});
// The other boxes: any icon and buttons; returns the button pressed.
QMessageBox::StandardButton MsgBox(const QString &prompt, QMessageBox::Icon icon,
                                   const QString &title = {},
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
