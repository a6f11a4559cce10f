#include "ui/gate/KeysKeptForAWindow.h"

#include "ime/ImePace.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace inputgate {
namespace {

Q_LOGGING_CATEGORY(lcKeys, "zenbako.input", QtWarningMsg)

// How long keys wait for the window they belong to at most (a window
// manager that never gives it the focus): they are handed to it then.
constexpr int kKeysWaitMs = 3000;
// How long a key handed over again through the window system takes at most
// to come back (the server sends it at once).
constexpr int kReadAgainMs = 1000;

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
    if (window != QGuiApplication::focusWindow())
        return;
    QWindow *under = window->transientParent();
    goTo(under && under->isVisible() ? under : nullptr);
}

void KeysKeptForAWindow::goTo(QWindow *window)
{
    if (m_to && m_to != window)
        handOver();
    m_to = window;
    m_toModality = Qt::NonModal;
    qCInfo(lcKeys) << "keys go to" << window;
    if (!window)
        return;
    QTimer::singleShot(kKeysWaitMs, this, [this, window = QPointer<QWindow>(window)] {
        if (window && m_to == window)
            handOver();
    });
}

void KeysKeptForAWindow::clicked()
{
    if (m_to)
        handOver();
}

void KeysKeptForAWindow::focusWindowChanged(QWindow *now)
{
    if (!m_to || now != m_to)
        return;
    // Once the window has given the focus to its control.
    QMetaObject::invokeMethod(
        this,
        [this, window = QPointer<QWindow>(now)] {
            if (window && m_to == window)
                handOver();
        },
        Qt::QueuedConnection);
}

// A key to a window a dialog blocks never reaches it (Qt drops it there);
// its press is seen as the shortcut check of that window's control, and
// kept then.
bool KeysKeptForAWindow::keeps(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (!m_to || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
        return false;
    if (!m_to->isVisible()) {
        m_to = nullptr;
        handOver();
        return false;
    }
    auto *key = static_cast<QKeyEvent *>(event);
    qCInfo(lcKeys) << "key while keys go to" << m_to << type << key->key() << watched;
    if (type == QEvent::ShortcutOverride) {
        QWindow *at = watched->isWidgetType() ? static_cast<QWidget *>(watched)->window()->windowHandle() : nullptr;
        if (!at || at == m_to)
            return false;
        // No shortcut of the window left: the press comes to the window
        // next and is kept there, unless a dialog blocks it.
        const QWindow *modal = QGuiApplication::modalWindow();
        if (modal && modal != at)
            m_keys.append(copyOf(key, QEvent::KeyPress));
        return true;
    }
    if (watched->isWidgetType() || (watched == m_to && m_keys.isEmpty()))
        return false;
    m_keys.append(copyOf(key, type));
    return true;
}

// Qt reads every key the window system has queued in one go, each addressed
// to the window that has its focus then, and delivers them later, in order;
// a modal dialog shown in between (opened by the Enter before them) blocks
// the window they are addressed to, and Qt drops them there without a
// word, as it drops the keys read while the window system still sends them
// there. Those are kept for the dialog and read again once it has the
// focus, with the keys read after them.
bool KeysKeptForAWindow::keyRead(const windowsystem::ReadKey &key)
{
    if (imepace::installed())
        return false;
    // Kept for a window that went before it had the focus: to the window
    // that has it now.
    if (!m_to && !m_read.isEmpty())
        handOver();
    // A key sent again to a window that went meanwhile never comes back.
    if (m_readAgain > 0 && m_sentAgain.elapsed() > kReadAgainMs)
        m_readAgain = 0;
    if (key.again) {
        if (m_readAgain > 0)
            --m_readAgain;
    } else if (m_readAgain > 0 && key.window) {
        // After the keys read again, in order.
        ++m_readAgain;
        m_sentAgain.start();
        windowsystem::readAgain(key, key.window);
        return true;
    } else if (!m_read.isEmpty() || blockedForKeysTo(key.window)) {
        qCInfo(lcKeys) << "key read kept for" << m_to << key.code << key.press;
        m_read.append(key);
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
            m_read.append(k.key);
        }
    }
}

// Whether the window the keys go to is a modal dialog that blocks `window`:
// every other window of the program when modal to the application, its own
// window's line when modal to its window; never one that stands over it.
bool KeysKeptForAWindow::blockedForKeysTo(const QWindow *window) const
{
    if (!m_to || !window || m_toModality == Qt::NonModal)
        return false;
    for (const QWindow *w = window; w; w = w->transientParent())
        if (w == m_to)
            return false;
    if (m_toModality == Qt::ApplicationModal)
        return true;
    for (const QWindow *w = m_to->transientParent(); w; w = w->transientParent())
        if (w == window)
            return true;
    return false;
}

// The keys kept, to their window, through what the gate asks of every key
// (a refusal waiting drops them, a box takes only the ones made once it
// could be read).
void KeysKeptForAWindow::handOver()
{
    const QPointer<QWindow> to = m_to ? m_to.data() : QGuiApplication::focusWindow();
    m_to = nullptr;
    const QList<std::shared_ptr<QKeyEvent>> keys = std::exchange(m_keys, {});
    for (const auto &key : keys) {
        qCInfo(lcKeys) << "kept key handed over" << key->type() << key->key() << to;
        if (!to || !to->isVisible() || m_dropped(to, key.get()))
            continue;
        QCoreApplication::sendEvent(to, key.get());
    }
    // Read again, they go through the gate as they come.
    for (const windowsystem::ReadKey &key : std::exchange(m_read, {})) {
        if (!to || !to->isVisible())
            continue;
        ++m_readAgain;
        m_sentAgain.start();
        windowsystem::readAgain(key, to);
    }
}

} // namespace inputgate
