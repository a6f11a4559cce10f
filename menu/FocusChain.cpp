/*
 * Implements the chain as an event filter. Each configured widget gets one Links record of
 * callbacks, kept in a hash keyed by the widget, and the filter is installed the first time the
 * widget is configured. Focus-in, focus-out and key-press events on a watched widget look up that
 * record and run its callbacks. Each builder returns the chain so calls can be strung together,
 * and a later call of the same kind for the same widget replaces the earlier callback.
 */
#include "menu/FocusChain.h"

#include "ui/CellEditing.h"


#include <QFocusEvent>
#include <QKeyEvent>
#include <QWidget>

FocusChain::Links &FocusChain::links(QWidget *w)
{
    // Registering only on first sight gives each widget one filter and one destroyed connection.
    // Removing the entry on destruction keeps a dead pointer's record from matching a later widget
    // at the same address.
    if (!m_links.contains(w)) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, this, [this, w] { m_links.remove(w); });
    }
    return m_links[w];
}

FocusChain &FocusChain::enter(QWidget *from, QWidget *to)
{
    links(from).enter = [to] { celledit::moveOnTo(to); };
    return *this;
}

FocusChain &FocusChain::enter(QWidget *from, std::function<void()> action)
{
    links(from).enter = std::move(action);
    return *this;
}

FocusChain &FocusChain::arrows(QWidget *from, QWidget *left, QWidget *right, std::function<bool()> active)
{
    // Only Left and Right pick a target, and only while active() holds. The key is not consumed
    // here, so the control still receives it unless Enter or refuse stops it below.
    links(from).arrows = [left, right, active = std::move(active)](const QKeyEvent *key) {
        QWidget *to = key->key() == Qt::Key_Right ? right : key->key() == Qt::Key_Left ? left : nullptr;
        if (to && active())
            to->setFocus();
    };
    return *this;
}

FocusChain &FocusChain::refuseKeys(QWidget *w, std::function<bool(const QKeyEvent *)> refuse)
{
    links(w).refuse = std::move(refuse);
    return *this;
}

FocusChain &FocusChain::gotFocus(QWidget *w, std::function<void()> action)
{
    links(w).gotFocus = std::move(action);
    return *this;
}

FocusChain &FocusChain::lostFocus(QWidget *w, std::function<void()> action)
{
    links(w).lostFocus = std::move(action);
    return *this;
}

FocusChain &FocusChain::left(QWidget *w, std::function<void()> action)
{
    links(w).left = std::move(action);
    return *this;
}

bool FocusChain::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::FocusIn && type != QEvent::FocusOut && type != QEvent::KeyPress)
        return false;
    const auto found = m_links.constFind(watched);
    if (found == m_links.constEnd())
        return false;
    // A copy: an action may close the screen and with it this chain's links.
    const Links l = *found;
    if (type == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus that comes back because the window was reactivated or a popup closed does not
        // count as entering the control.
        if (l.gotFocus && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            l.gotFocus();
    } else if (type == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // lostFocus runs on every focus-out. left runs only when the focus moved to another
        // control of the window.
        if (l.lostFocus)
            l.lostFocus();
        if (l.left && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            l.left();
    } else {
        auto *key = static_cast<QKeyEvent *>(event);
        // The order is arrows, then Enter, then refuse. Enter is always consumed once it has an
        // action, so refuse never sees Return or Enter on such a control.
        if (l.arrows)
            l.arrows(key);
        if (l.enter && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // A control checked as it is left is checked before Enter goes
            // on; a refused one keeps the focus (ui/CellEditing.h).
            if (auto *check = celledit::FieldCheck::of(static_cast<QWidget *>(watched)); check && !check->leave())
                return true;
            l.enter();
            return true;
        }
        if (l.refuse && l.refuse(key))
            return true;
    }
    return false;
}
