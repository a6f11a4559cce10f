#include "ui/OpenerLock.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

OpenerLock::OpenerLock(QWidget *window, QWidget *opener) : QObject(window), m_window(window), m_opener(opener)
{
    if (!opener)
        return;
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !opener->isAncestorOf(focus))
        focus = opener->focusWidget();
    if (focus && opener->isAncestorOf(focus))
        m_control = focus;
    opener->setEnabled(false);

    window->winId(); // its window handle, made now
    if (QWindow *own = window->windowHandle(); own && opener->window()->windowHandle())
        own->setTransientParent(opener->window()->windowHandle());
    window->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &OpenerLock::focusWindowChanged);
}

OpenerLock::~OpenerLock()
{
    release();
}

bool OpenerLock::eventFilter(QObject *watched, QEvent *event)
{
    // Hidden by the program (a close), not by the window system.
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous())
        release();
    return false;
}

void OpenerLock::focusWindowChanged(QWindow *now)
{
    if (!now || m_released || !m_window->isVisible() || now == m_window->windowHandle())
        return;
    // Once the window system is done activating the other window.
    QTimer::singleShot(0, this, &OpenerLock::takeBack);
}

void OpenerLock::takeBack()
{
    if (m_released || !m_window->isVisible() || m_window->isActiveWindow())
        return;
    // A box or a menu keeps the keys until it is answered (the window itself
    // may be shown modally: it is no box over itself).
    const QWidget *modal = QApplication::activeModalWidget();
    if ((modal && modal != m_window) || QApplication::activePopupWidget())
        return;
    // Only from another window of the program that is shown: another
    // program keeps the keys; a box that has just closed leaves them to the
    // window system, which gives them to the window the box stood over, and
    // the window is taken back then (taken back before, it would lose the
    // keys again at once, and a cell editor open in it would end its edit).
    const QWindow *focus = QGuiApplication::focusWindow();
    if (!focus || !focus->isVisible() || focus == m_window->windowHandle())
        return;
    m_window->raise();
    m_window->activateWindow();
}

void OpenerLock::release()
{
    if (m_released)
        return;
    m_released = true;
    if (!m_opener)
        return;
    m_opener->setEnabled(true);
    // The focus comes back: not an entry into the control.
    if (m_control && m_control->isVisible() && m_control->isEnabled())
        m_control->setFocus(Qt::ActiveWindowFocusReason);
    if (QWidget *window = m_opener->window(); window->isVisible())
        window->activateWindow();
}
