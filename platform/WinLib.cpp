/*
 * Routes every message box through showMessage, where a hook installed by setMessageHook answers
 * in place of a modal QMessageBox; the wrappers only fill a MessageRequest and map the answer.
 */
#include "platform/WinLib.h"

#include "platform/Globals.h"

#include <QApplication>

namespace {
MessageHook &hook()
{
    static MessageHook h;
    return h;
}
} // namespace

MessageHook setMessageHook(MessageHook h)
{
    MessageHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

QMessageBox::StandardButton showMessage(MessageRequest r)
{
    // The default title is applied before the hook, so the hook sees the title a real box would
    // show.
    if (r.title.isEmpty())
        r.title = kProgramTitle;
    if (hook())
        return hook()(r);
    QMessageBox box(r.icon, r.title, r.text, r.buttons, QApplication::activeWindow());
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    return QMessageBox::StandardButton(box.exec());
}

qint16 MsgYesNo(const QString &prompt, const QString &title)
{
    const auto b = showMessage({QMessageBox::Question, prompt, title,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    // Any answer other than Yes, including one a hook returns, counts as No.
    return b == QMessageBox::Yes ? vbYes : vbNo;
}

int MsgCritical(const QString &prompt, const QString &title)
{
    showMessage({QMessageBox::Critical, prompt, title, QMessageBox::Ok, QMessageBox::Ok});
    // Returns 1 whatever the box or hook answered.
    return 1;
}

QMessageBox::StandardButton MsgBox(const QString &prompt, QMessageBox::Icon icon,
                                   const QString &title, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    return showMessage({icon, prompt, title, buttons, defaultButton});
}
