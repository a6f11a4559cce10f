#include "ui/gate/KeysKeptForAWindow.h"

#include "ime/ImePace.h"
#include "windowsystem/InputLimits.h"
#include "windowsystem/XServer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace inputgate {
namespace {

Q_LOGGING_CATEGORY(lcKeys, "zenbako.input", QtWarningMsg)

using inputlimits::kFocusMs;
using inputlimits::kSentAgainBackMs;

std::shared_ptr<QKeyEvent> copyOf(const QKeyEvent *key, QEvent::Type type)
{
    auto copy = std::make_shared<QKeyEvent>(type, key->key(), key->modifiers(), key->nativeScanCode(),
                                            key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                            key->isAutoRepeat(), key->count());
    copy->setTimestamp(key->timestamp());
    return copy;
}

} // namespace

KeysKeptForAWindow::KeysKeptForAWindow(QObject *parent, std::function<bool(QObject *, QEvent *)> dropped)
    : QObject(parent), m_dropped(std::move(dropped))
{
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &KeysKeptForAWindow::focusWindowChanged);
}

// The window that takes the keys as it shows (not a popup, a tool tip or
// one shown without activation), or, as the window with the focus goes,
// the window it stood over.
void KeysKeptForAWindow::windowShownOrHidden(QWidget *widget, bool shown)
{
    if (!widget->isWindow())
        return;
    QWindow *window = widget->windowHandle();
    if (!window)
        return;
    if (shown) {
        const Qt::WindowType kind = widget->windowType();
        if ((kind == Qt::Window || kind == Qt::Dialog) && !widget->testAttribute(Qt::WA_ShowWithoutActivating)
            && !widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && window != QGuiApplication::focusWindow()) {
            goTo(window);
            m_toModality = widget->windowModality();
            keepKeysOnTheirWay();
        }
        return;
    }
    if (window != QGuiApplication::focusWindow() && window != m_to)
        return;
    QWindow *under = window->transientParent();
    goTo(under && under->isVisible() ? under : nullptr);
}

// The keys kept so far go there too: the window that takes the focus last.
void KeysKeptForAWindow::goTo(QWindow *window)
{
    m_to = window;
    m_toModality = Qt::NonModal;
    qCInfo(lcKeys) << "keys go to" << window;
    // Keys the input method's order still has wait for it there.
    imepace::awaitFocus(window);
    QTimer::singleShot(kFocusMs, this, [this, wait = ++m_wait] {
        if (wait == m_wait && (m_to || !m_kept.isEmpty())) {
            qCInfo(lcKeys) << "no window took the focus in time: the keys kept go to" << m_to;
            handOver();
        }
    });
}

void KeysKeptForAWindow::clicked()
{
    if (m_to || !m_kept.isEmpty())
        handOver();
}

void KeysKeptForAWindow::focusWindowChanged(QWindow *now)
{
    if (!now || (m_to ? now != m_to : m_kept.isEmpty()))
        return;
    // Once the window has given the focus to its control.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QWindow>(now)] {
            if (window && window == QGuiApplication::focusWindow() && (m_to ? m_to == window : !m_kept.isEmpty()))
                handOver();
        },
        Qt::QueuedConnection);
}

// Whether a key for `window` reaches the window the keys go to: that one,
// or one shown over it (not the window closing over it).
bool KeysKeptForAWindow::goesTo(const QWindow *window) const
{
    if (!m_to || !window || (window != m_to && !window->isVisible()))
        return false;
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == m_to)
            return true;
    return false;
}

// A key for another window than the one the keys go to, or after keys
// kept. A key to a window a dialog blocks never reaches it (Qt drops it
// there); its press is seen as the shortcut check of that window's
// control, and kept then.
bool KeysKeptForAWindow::keeps(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return false;
    // The first of the keys kept, handed over now: not one after them.
    if (event == m_handingOver)
        return false;
    if (!m_to && m_kept.isEmpty())
        return sendsOn(watched, event);
    if (m_to && !m_to->isVisible()) {
        // Gone before it had the focus: to the window that has it.
        m_to = nullptr;
        if (QGuiApplication::focusWindow())
            handOver();
        if (m_kept.isEmpty())
            return false;
    }
    if (sendsOn(watched, event))
        return true;
    auto *key = static_cast<QKeyEvent *>(event);
    qCInfo(lcKeys) << "key while keys go to" << m_to << type << key->key() << watched;
    if (type == QEvent::ShortcutOverride) {
        QWindow *at = watched->isWidgetType() ? static_cast<QWidget *>(watched)->window()->windowHandle() : nullptr;
        if (!at || goesTo(at))
            return false;
        // No shortcut of the window left: the press comes to the window
        // next and is kept there, unless a dialog blocks it.
        const QWindow *modal = QGuiApplication::modalWindow();
        if (modal && modal != at)
            keep(key, QEvent::KeyPress, at);
        return true;
    }
    if (watched->isWidgetType())
        return false;
    auto *at = static_cast<QWindow *>(watched);
    if (goesTo(at) && m_kept.isEmpty())
        return false;
    keep(key, type, at);
    return true;
}

// A key sent again for a window without the focus, as Qt hands it to the
// window that has it: on to its own (its shortcut check there dropped, the
// press coming next).
bool KeysKeptForAWindow::sendsOn(QObject *watched, QEvent *event)
{
    if (m_sentOn.isEmpty())
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    const bool press = key->type() != QEvent::KeyRelease;
    const auto it = std::find_if(m_sentOn.begin(), m_sentOn.end(), [&](const SentOn &k) {
        return k.time == quint32(key->timestamp()) && k.code == key->nativeScanCode() && k.press == press;
    });
    if (it == m_sentOn.end())
        return false;
    if (key->type() == QEvent::ShortcutOverride)
        return true;
    if (watched->isWidgetType())
        return false;
    const QPointer<QWindow> to = it->to;
    m_sentOn.erase(it);
    // Its window gone meanwhile: to the window that has the focus.
    if (!to || !to->isVisible() || to == watched)
        return false;
    qCInfo(lcKeys) << "key sent again, on to" << to << key->type() << key->key();
    const std::shared_ptr<QKeyEvent> copy = copyOf(key, key->type());
    if (!m_dropped(to, copy.get()))
        QCoreApplication::sendEvent(to, copy.get());
    return true;
}

void KeysKeptForAWindow::keep(const QKeyEvent *key, QEvent::Type type, QWindow *at)
{
    if (std::optional<windowsystem::ReadKey> read = windowsystem::keyOf(key, type == QEvent::KeyPress, at)) {
        m_kept.append({*read, {}});
    } else {
        m_kept.append({std::nullopt, copyOf(key, type)});
    }
}

// Qt reads every key the window system has queued in one go, each addressed
// to the window that has its focus then, and delivers them later, in order.
// A key read for another window than the one the keys go to is kept here,
// before Qt makes an event of it (and before the input method reads it);
// so are the keys read after keys kept. A modal dialog shown in between
// (opened by the Enter before them) blocks the window the keys already
// read are addressed to, and Qt drops them there without a word: those
// are kept for the dialog as it shows.
bool KeysKeptForAWindow::keyRead(const windowsystem::ReadKey &key)
{
    forgetTheOnesLost();
    if (key.click)
        return clickRead(key);
    if (key.sentAgain)
        cameBack();
    // Kept for a window that went before it had the focus: to the window
    // that has it now.
    if (!m_to && !m_kept.isEmpty() && QGuiApplication::focusWindow())
        handOver();
    // Typed before the keys handed over came back: after them, in order.
    if (!key.sentAgain && onTheirWayBack() && sendAgain(key, key.window ? key.window.data() : m_to.data()))
        return true;
    if ((m_to && !goesTo(key.window)) || !m_kept.isEmpty()) {
        qCInfo(lcKeys) << "key read kept for" << m_to << key.code << key.press;
        m_kept.append({key, {}});
        return true;
    }
    // Qt delivers what it read before it runs the program's queued calls,
    // or drops it: on its way until then.
    m_onTheirWay.append({key, ++m_keysRead});
    QMetaObject::invokeMethod(
        this, [this, read = m_keysRead] { m_onTheirWay.removeIf([read](const OnItsWay &k) { return k.n <= read; }); },
        Qt::QueuedConnection);
    return false;
}

// A click read while keys are kept, or on their way back: it comes after
// them, sent again in its turn. Its press chooses where the keys go from
// then on: the ones kept go to their window now, the click after them.
bool KeysKeptForAWindow::clickRead(const windowsystem::ReadKey &click)
{
    if (click.sentAgain) {
        cameBack();
        return false;
    }
    if (!m_kept.isEmpty() && m_kept.first().read) {
        qCInfo(lcKeys) << "click kept after the keys kept" << click.press;
        m_kept.append({click, {}});
        if (click.press)
            handOver();
        return true;
    }
    return onTheirWayBack() && sendAgain(click, click.window);
}

void KeysKeptForAWindow::delivered(const QKeyEvent *key)
{
    const bool press = key->type() == QEvent::KeyPress;
    for (qsizetype i = 0; i < m_onTheirWay.size(); ++i) {
        const windowsystem::ReadKey &k = m_onTheirWay.at(i).key;
        if (k.time == quint32(key->timestamp()) && k.code == key->nativeScanCode() && k.press == press) {
            m_onTheirWay.remove(0, i + 1);
            return;
        }
    }
}

void KeysKeptForAWindow::keepKeysOnTheirWay()
{
    for (const OnItsWay &k : std::exchange(m_onTheirWay, {})) {
        if (blockedForKeysTo(k.key.window)) {
            qCInfo(lcKeys) << "key on its way kept for" << m_to << k.key.code << k.key.press;
            m_kept.append({k.key, {}});
        }
    }
}

// Whether the window the keys go to is a modal dialog that blocks `window`:
// every other window of the program when modal to the application, its own
// window's line when modal to its window; never one that stands over it.
bool KeysKeptForAWindow::blockedForKeysTo(const QWindow *window) const
{
    if (!m_to || !window || m_toModality == Qt::NonModal || goesTo(window))
        return false;
    if (m_toModality == Qt::ApplicationModal)
        return true;
    for (const QWindow *w = m_to->transientParent(); w; w = w->transientParent())
        if (w == window)
            return true;
    return false;
}

// Inputs sent again go back through the window system in the order they
// were made, from one queue: a click waits until the keys sent before it
// have come back and Qt has taken them (handed them to their window, or to
// the input method), since a click reaches its widget by another way than a
// key (a key goes to the window with the focus, through the input method; a
// click to the window under it) and would otherwise overtake them.
bool KeysKeptForAWindow::sendAgain(const windowsystem::ReadKey &key, QWindow *to, bool kept)
{
    if (!to || !xserver::idOf(key.click ? key.window.data() : to))
        return false;
    m_toSend.append({key, to, kept});
    sendWhatWaits();
    return true;
}

bool KeysKeptForAWindow::onTheirWayBack() const
{
    return m_sentAgainOut > 0 || !m_toSend.isEmpty();
}

void KeysKeptForAWindow::sendWhatWaits()
{
    while (!m_toSend.isEmpty()) {
        const ToSend &next = m_toSend.first();
        if (next.key.click && m_sentAgainOut > 0) {
            // Sent to a window that went meanwhile, they never come back:
            // the click goes once they are given up, with no input after it.
            QTimer::singleShot(kSentAgainBackMs + 50, this, &KeysKeptForAWindow::forgetTheOnesLost);
            return;
        }
        const ToSend input = m_toSend.takeFirst();
        if (!input.to || !windowsystem::sendAgain(input.key, input.to)) {
            qCInfo(lcKeys) << "an input sent again dropped: its window has no place on the window system";
            continue;
        }
        ++m_sentAgainOut;
        m_lastSentAgain.start();
        if (input.kept && !input.key.click && input.to != QGuiApplication::focusWindow())
            m_sentOn.append({input.key.time, input.key.code, input.key.press, input.to});
    }
}

// An input sent again read back: once Qt has taken what it read before (it
// delivers it before it runs the program's queued calls), a click waiting
// behind it goes.
void KeysKeptForAWindow::cameBack()
{
    if (m_sentAgainOut > 0 && --m_sentAgainOut == 0 && !m_toSend.isEmpty())
        QMetaObject::invokeMethod(this, &KeysKeptForAWindow::sendWhatWaits, Qt::QueuedConnection);
}

// An input sent again to a window that went meanwhile never comes back.
void KeysKeptForAWindow::forgetTheOnesLost()
{
    if (m_sentAgainOut > 0 && m_lastSentAgain.elapsed() > kSentAgainBackMs) {
        m_sentAgainOut = 0;
        m_sentOn.clear();
        sendWhatWaits();
    }
}

// The keys kept, to the window they go to (or the one with the focus): read
// again through the window system, each then going through the gate as a
// key typed now (a refusal waiting drops it, a box takes only the ones made
// once it could be read, a window it opens or closes keeps the ones after
// it). Qt's events kept follow one a pass of the event loop.
void KeysKeptForAWindow::handOver()
{
    QPointer<QWindow> to = m_to ? m_to.data() : QGuiApplication::focusWindow();
    m_to = nullptr;
    ++m_wait;
    if (!to || !to->isVisible()) {
        if (!m_kept.isEmpty())
            qCInfo(lcKeys) << m_kept.size() << "kept keys dropped: no window of the program takes them";
        m_kept.clear();
        return;
    }
    while (!m_kept.isEmpty() && m_kept.first().read) {
        const windowsystem::ReadKey key = *m_kept.takeFirst().read;
        qCInfo(lcKeys) << "kept key sent again" << key.code << key.press << key.click << to;
        if (!sendAgain(key, to, true))
            qCInfo(lcKeys) << "kept key dropped: its window has no place on the window system";
    }
    if (!m_kept.isEmpty() && !m_handingEvents) {
        m_handingEvents = true;
        QMetaObject::invokeMethod(this, &KeysKeptForAWindow::handNextEventOver, Qt::QueuedConnection);
    }
}

// One of Qt's events kept, to the window with the focus, from the event
// loop: one that opens or closes a window has the rest kept for the window
// that takes the focus next.
void KeysKeptForAWindow::handNextEventOver()
{
    m_handingEvents = false;
    if (m_to || m_kept.isEmpty())
        return;
    QWindow *to = QGuiApplication::focusWindow();
    if (!to)
        return;
    if (m_kept.first().read) {
        handOver();
        return;
    }
    const std::shared_ptr<QKeyEvent> key = m_kept.takeFirst().event;
    if (!m_kept.isEmpty()) {
        m_handingEvents = true;
        QMetaObject::invokeMethod(this, &KeysKeptForAWindow::handNextEventOver, Qt::QueuedConnection);
    }
    qCInfo(lcKeys) << "kept key handed over" << key->type() << key->key() << to;
    // Through the gate's rule as any key, kept no more: it is known by its
    // event while the rule asks (the rest of the keys kept wait behind it).
    m_handingOver = key.get();
    const bool dropped = m_dropped(to, key.get());
    m_handingOver = nullptr;
    if (!dropped)
        QCoreApplication::sendEvent(to, key.get());
}

} // namespace inputgate
