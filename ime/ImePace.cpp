#include "ime/ImePace.h"

#include "ime/ImeBus.h"
#include "windowsystem/InputLimits.h"
#include "windowsystem/WindowSystem.h"
#include "windowsystem/XServer.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWindow>

#include <optional>
#include <utility>

namespace imepace {
namespace {

Q_LOGGING_CATEGORY(lcPace, "zenbako.ime.pace", QtWarningMsg)

using xserver::Input;

// The passes of the event loop a key or click is given, once the input
// method has answered it, to be handed to the program and handled: the pass
// that delivers what the xcb plugin or the input method's front end handed
// back, and the one that runs what its handling queued.
constexpr int kPasses = 3;

// The name fcitx5's Qt front end gives its connection to the session bus,
// and fcitx5's own.
const QString kFcitxConnection = QStringLiteral("fcitx");
const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");

// What tells a key or click we sent ourselves when the X server hands it
// back.
struct Signature {
    Input::Kind kind = Input::KeyPress;
    quint8 detail = 0;
    quint32 time = 0;
    quint16 state = 0;
    quint32 window = 0;
    bool operator==(const Signature &) const = default;
};

Signature signatureOf(const Input &in, quint32 window)
{
    return {in.kind, in.detail, in.time, in.state, window};
}

// Whether a key typed now goes to the input method: the focus takes
// composed text (as fcitx5's and Qt's ibus front ends ask it).
bool focusTakesComposition()
{
    QObject *focus = QGuiApplication::focusObject();
    if (!focus)
        return false;
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(focus, &query);
    return query.value(Qt::ImEnabled).toBool();
}

class Order final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit Order(QObject *parent) : QObject(parent)
    {
        m_limit.setSingleShot(true);
        m_limit.setInterval(inputlimits::kAnswerMs);
        connect(&m_limit, &QTimer::timeout, this, [this] {
            // An input method that hangs, or a switch that cannot be
            // confirmed: what waits goes on now, each key without waiting
            // (the order of the keys, never the keys, is lost).
            qCInfo(lcPace, "no answer within %d ms: the keys waiting go on", inputlimits::kAnswerMs);
            m_flushing = true;
            answered();
        });
        m_focusLimit.setSingleShot(true);
        m_focusLimit.setInterval(inputlimits::kFocusMs);
        connect(&m_focusLimit, &QTimer::timeout, this, [this] {
            qCInfo(lcPace, "the window the keys go to has no focus after %d ms: the keys waiting go on", inputlimits::kFocusMs);
            focusCame();
        });
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *now) {
            if (m_awaiting && now && (!m_awaited || now == m_awaited)) {
                // Once the window has given the focus to its control, and
                // the switch for that one is done.
                QMetaObject::invokeMethod(
                    this, [this] { imebus::whenSettled(this, [this] { focusCame(); }); }, Qt::QueuedConnection);
            }
        });
        m_sentLimit.setSingleShot(true);
        m_sentLimit.setInterval(inputlimits::kAnswerMs);
        connect(&m_sentLimit, &QTimer::timeout, this, [this] {
            qCInfo(lcPace, "%lld keys sent back never came", qlonglong(m_sent.size()));
            m_sent.clear();
            if (!m_answering)
                sendNext();
        });
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (!xserver::isXcbEvent(type))
            return false;
        const std::optional<Input> input = xserver::inputOf(message);
        if (!input)
            return false;
        const bool sentByUs = input->byAClient && !m_sent.isEmpty()
                              && m_sent.head() == signatureOf(*input, input->window);
        if (sentByUs) {
            m_sent.dequeue();
            if (m_sent.isEmpty())
                m_sentLimit.stop();
        } else if (waits(*input)) {
            // Keys the input gate hands back (kept for a window as it
            // opened or closed, a click kept after them) were let through
            // before any still waiting here: ahead of those. Nothing else
            // sent by a client goes ahead (the window manager's close, a
            // click or key of another program's): it keeps its place among
            // the user's inputs.
            if (input->byAClient && windowsystem::isSentAgain(*input))
                m_waiting.insert(m_sentAgainFirst++, *input);
            else
                m_waiting.enqueue(*input);
            return true;
        }
        let(*input);
        return false;
    }

    void awaitFocus(QWindow *window)
    {
        m_awaited = window;
        m_awaiting = true;
        m_focusLimit.start();
        // One that has it already (the window a closing one stood over,
        // given the focus back before the close was told): once the switch
        // for its control is done.
        if (window && window == QGuiApplication::focusWindow())
            QMetaObject::invokeMethod(
                this, [this] { imebus::whenSettled(this, [this] { focusCame(); }); }, Qt::QueuedConnection);
    }

private:
    bool busy() const { return m_answering || !m_waiting.isEmpty() || !m_sent.isEmpty(); }
    // Whether the input waits: anything while the one let through before
    // it is not answered, or inputs wait or are on their way back; a key
    // also while a window it belongs to has not taken the focus with the
    // switch for its control done. That holds at any pace: a key typed 30
    // ms after the Enter that opens a window, the Enter answered already,
    // goes to that window once its switch is done, as in a burst (let
    // through, the window manager's focus and the switch came after it,
    // and the key reached the new window's input method switched off). A
    // click goes on: it chooses where the keys go (the gate).
    bool waits(const Input &in) const { return busy() || (m_awaiting && in.isKey()); }

    void focusCame()
    {
        if (!m_awaiting)
            return;
        m_awaiting = false;
        m_focusLimit.stop();
        if (!m_answering)
            sendNext();
    }

    // The key or click goes on to the program now: what comes after it
    // waits until it has been answered. Nothing waits for a key's release
    // (it goes where its press went), nor for a character typed where the
    // input method takes no part: it moves no focus.
    void let(const Input &in)
    {
        const bool toInputMethod = in.kind == Input::KeyPress && focusTakesComposition();
        const bool flushed = m_flushing;
        if (m_flushing && m_waiting.isEmpty() && m_sent.isEmpty())
            m_flushing = false;
        if (flushed || in.kind == Input::KeyRelease || (!toInputMethod && xserver::typesACharacter(in))) {
            if (!m_answering)
                QMetaObject::invokeMethod(this, [this] { if (!m_answering) sendNext(); }, Qt::QueuedConnection);
            return;
        }
        ++m_generation;
        m_answering = true;
        m_toInputMethod = toInputMethod;
        m_fenceAsked = false;
        m_fenceBack = !m_toInputMethod;
        m_passes = 0;
        m_limit.start();
        // After the plugin has handed it on (this runs before it does).
        later();
    }

    void later()
    {
        QMetaObject::invokeMethod(
            this, [this, generation = m_generation] { if (generation == m_generation) step(); },
            Qt::QueuedConnection);
    }

    void step()
    {
        if (!m_answering)
            return;
        if (!m_fenceBack) {
            if (!m_fenceAsked)
                askFence();
            return;
        }
        if (m_passes < kPasses) {
            ++m_passes;
            later();
            return;
        }
        if (!imebus::settled()) {
            imebus::whenSettled(this, [this, generation = m_generation] {
                if (generation == m_generation)
                    step();
            });
            return;
        }
        answered();
    }

    // A call of ours to fcitx5 on its front end's own connection: fcitx5
    // answers a connection's calls in order, so the answer comes after the
    // front end's answer to the key, and the front end has handled that one
    // (given the key back to Qt, or committed its text) when ours arrives.
    void askFence()
    {
        m_fenceAsked = true;
        const QDBusConnection bus(kFcitxConnection);
        if (!bus.isConnected()) {
            // Not fcitx5's front end: Qt's ibus module answered the key
            // before it handed it on (beforeTheApplication).
            m_fenceBack = true;
            step();
            return;
        }
        QDBusMessage ping = QDBusMessage::createMethodCall(kFcitxService, QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        ping.setAutoStartService(false);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ping, inputlimits::kAnswerMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, generation = m_generation] {
            watcher->deleteLater();
            if (generation != m_generation)
                return;
            m_fenceBack = true;
            step();
        });
    }

    void answered()
    {
        m_limit.stop();
        if (!m_answering)
            return;
        m_answering = false;
        ++m_generation;
        sendNext();
    }

    // The next key or click waiting goes back to the program through the X
    // server: a key to the window that has the focus now, as the X server
    // sends a key typed now; a click to the window it was made on.
    void sendNext()
    {
        // A key waits for the window it belongs to.
        if (m_awaiting && !m_waiting.isEmpty() && m_waiting.head().isKey())
            return;
        while (!m_waiting.isEmpty()) {
            const Input in = takeNext();
            // A click or a close to the window it was made on.
            quint32 to = xserver::windowOf(in.window) ? in.window : 0;
            if (in.isKey()) {
                if (const quint32 focus = xserver::idOf(QGuiApplication::focusWindow()))
                    to = focus;
            }
            if (!to) {
                qCInfo(lcPace, "a key or click waiting for a window that has gone is dropped");
                continue;
            }
            send(in, to);
            // A key held down repeats as a release and a press of the same
            // time: they go together, so that Qt sees the repeat.
            if (in.kind == Input::KeyRelease && !m_waiting.isEmpty()) {
                const Input &next = m_waiting.head();
                if (next.kind == Input::KeyPress && next.detail == in.detail && next.time == in.time)
                    send(takeNext(), to);
            }
            return;
        }
    }

    Input takeNext()
    {
        if (m_sentAgainFirst > 0)
            --m_sentAgainFirst;
        return m_waiting.dequeue();
    }

    void send(const Input &in, quint32 to)
    {
        xserver::sendAgain(in, to);
        m_sent.enqueue(signatureOf(in, to));
        m_sentLimit.start();
    }

    QQueue<Input> m_waiting; // come while one before them is answered
    qsizetype m_sentAgainFirst = 0; // of them, first, the ones the gate sent again
    QQueue<Signature> m_sent;
    // The key or click let through last, until it has been answered.
    bool m_answering = false;
    // What waited when an answer did not come goes on without waiting.
    bool m_flushing = false;
    bool m_toInputMethod = false;
    bool m_fenceAsked = false;
    bool m_fenceBack = false;
    int m_passes = 0;
    unsigned m_generation = 0;
    QTimer m_limit;
    QTimer m_sentLimit;
    // Keys wait for the window they belong to (awaitFocus).
    QPointer<QWindow> m_awaited;
    bool m_awaiting = false;
    QTimer m_focusLimit;
};

// The composition the input method shows in a widget with the focus, as
// its events gave it, and the keys that reach that widget while it is
// shown. Every input method keeps a letter, Space, Enter, Tab or Backspace
// typed while it composes (it composes on, converts or commits): one that
// reaches the widget itself tells that the input method has gone, its
// process ended, mid-word. Its front end has handed the widget nothing of
// what it had composed, which stays shown, and commits it later if at all
// (Qt's ibus module as the focus next moves): the letters typed meanwhile
// went in ahead of it ("tamagoyaki" stored as akiたまごy),
// or, in a grid whose closed cell the composition had opened, into nothing
// (the grid took them as keys of its own). So the kana shown are committed
// into the widget first, as shown, and the key goes on after them, to the
// widget that has the focus then (the cell's editor, which the commit
// opened into the grid's focus).
class ShownComposition final : public QObject {
public:
    explicit ShownComposition(QObject *widget) : QObject(widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::InputMethod:
            // Only its own, with the focus: a grid hands its closed cell's
            // editor the composition it is given, and a box for numbers
            // drops what still comes.
            if (watched == QGuiApplication::focusObject())
                m_shown = focusTakesComposition() ? static_cast<QInputMethodEvent *>(event)->preeditString()
                                                  : QString();
            return false;
        case QEvent::FocusOut:
            m_shown.clear();
            return false;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (m_shown.isEmpty() || watched != QGuiApplication::focusObject() || !keptWhileComposing(*key))
                return false;
            qCInfo(lcPace, "a key reached a composition shown: the input method has gone; its kana are committed first");
            QGuiApplication::inputMethod()->reset();
            // What the front end has not committed or taken away as it was
            // reset, the widget takes as it showed it.
            if (!m_shown.isEmpty()) {
                QInputMethodEvent commit;
                commit.setCommitString(std::exchange(m_shown, QString()));
                QCoreApplication::sendEvent(watched, &commit);
            }
            QObject *now = QGuiApplication::focusObject();
            if (!now || now == watched)
                return false;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                           key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
            copy.setTimestamp(key->timestamp());
            QCoreApplication::sendEvent(now, &copy);
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool keptWhileComposing(const QKeyEvent &key)
    {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Backspace:
            return true;
        default:
            return !key.text().isEmpty() && key.text().at(0).isPrint();
        }
    }

    QString m_shown;
};

// Each widget that takes the focus gets its watch, once.
void watchCompositions()
{
    static const char *const kWatched = "zenbakoImeShownWatched";
    QObject::connect(qGuiApp, &QGuiApplication::focusObjectChanged, qGuiApp, [](QObject *now) {
        if (now && now->isWidgetType() && !now->property(kWatched).toBool()) {
            now->setProperty(kWatched, true);
            new ShownComposition(now);
        }
    });
}

QPointer<Order> &theOrder()
{
    static QPointer<Order> order;
    return order;
}

} // namespace

void beforeTheApplication()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    imebus::takeTheSessionsInputMethod();
    if (!qEnvironmentVariableIsSet("IBUS_ENABLE_SYNC_MODE"))
        qputenv("IBUS_ENABLE_SYNC_MODE", "1");
}

void install()
{
    static bool watching = false;
    if (!watching && imebus::enabled()) {
        watching = true;
        watchCompositions();
    }
    if (theOrder() || !imebus::enabled() || !xserver::available())
        return;
    auto *order = new Order(qGuiApp);
    qGuiApp->installNativeEventFilter(order);
    theOrder() = order;
}

bool installed()
{
    return theOrder() != nullptr;
}

void awaitFocus(QWindow *window)
{
    if (Order *order = theOrder())
        order->awaitFocus(window);
}

} // namespace imepace
