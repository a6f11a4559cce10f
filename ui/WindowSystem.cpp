/*
 * Lets the input gate see what the X server says before Qt handles it, and lets it read the
 * inputs' clock from the program's own. A filter made on first use reads raw xcb events: marks
 * asked for report a window's showing, close requests go to a close filter, and key presses and
 * releases go to a key reader, all set through the functions below. whenShown makes an empty
 * property append so the server's notice carries its time, and a timer gives nullopt if no notice
 * comes. Keys handed back with readAgain are remembered by signature so their echo is flagged. Off
 * X11 there is no filter: whenShown answers at once and the setters do nothing.
 */
#include "ui/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include <utility>

namespace {

Q_LOGGING_CATEGORY(lcWindowSystem, "zenbako.input", QtWarningMsg)

qint64 monotonicNow()
{
    // A timer started now has its reference at now, so this reads the monotonic clock in
    // milliseconds.
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

// The gap between the program's monotonic clock and the inputs' clock: the
// least seen between a key's arrival and its stamp (wrapping).
struct InputClock {
    std::optional<quint32> gap;

    void seen(quint32 stamp)
    {
        // Example: at 5000 ms a key stamped 4990 gives 10; at 6000 ms one stamped 5995 gives 5,
        // and qint32(5 - 10) < 0 takes it; a later 12 gives qint32(12 - 5) = 7 and is ignored.
        const quint32 g = quint32(monotonicNow()) - stamp;
        if (!gap || qint32(g - *gap) < 0)
            gap = g;
    }
};

InputClock &inputClock()
{
    // One gap for the process, shared by keyStamped and inputClockAt.
    static InputClock clock;
    return clock;
}

// The X server's side: the marks asked for and the close requests, read
// from the server's events before Qt handles them.
class XServer : public QAbstractNativeEventFilter {
public:
    static XServer *instance()
    {
        // Made on the first call only; when the platform is not X11 it stays null for good.
        static XServer *one = make();
        return one;
    }

    void mark(QWindow *window, std::function<void(std::optional<quint32>)> shown)
    {
        const xcb_window_t id = xcb_window_t(window->winId());
        // The count tells this mark from a later one for the same window, which replaces this
        // entry in the hash.
        const quint64 n = ++m_marks;
        m_waiting.insert(id, {QPointer<QWindow>(window), std::move(shown), n});
        // An empty append changes nothing but is announced, with the time.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, id, m_markAtom, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(m_connection);
        // A server that never says it: the window is shown all the same.
        QTimer::singleShot(windowsystem::kShownReportMs, qApp, [this, id, n] {
            const auto it = m_waiting.constFind(id);
            // Already answered by the server's notice, or replaced by a newer mark: this timer
            // must not take that one's entry.
            if (it == m_waiting.constEnd() || it->n != n)
                return;
            const Waiting waiting = m_waiting.take(id);
            if (!waiting.window)
                return;
            qCWarning(lcWindowSystem) << "the X server did not tell the showing of" << waiting.window
                                      << "within" << windowsystem::kShownReportMs << "ms: shown now";
            waiting.shown(std::nullopt);
        });
    }

    std::function<bool(QWindow *, quint32)> closeFilter;
    std::function<bool(const windowsystem::ReadKey &)> keyReader;

    void sendAgain(windowsystem::ReadKey key, QWindow *window)
    {
        auto *e = reinterpret_cast<xcb_key_press_event_t *>(key.wire.data());
        const xcb_window_t to = xcb_window_t(window->winId());
        e->event = to;
        // The server sets bit 0x80 on every event made by xcb_send_event; clearing it here makes
        // the copy's flag come only from the server.
        e->response_type &= 0x7f;
        // Recorded before sending so the echo, matched on time, key and press, is marked as handed
        // over again.
        m_again.append({e->time, e->detail, key.press});
        xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, key.wire.data());
        xcb_flush(m_connection);
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // Masking off the sent flag sorts copies and real events alike.
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            if (p->atom != m_markAtom)
                return false;
            // For a window with no mark, take returns an empty entry, so nothing is called but the
            // notice is still swallowed.
            const auto waiting = m_waiting.take(p->window);
            if (waiting.window && waiting.shown)
                waiting.shown(p->time);
            return true;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE: {
            if (!keyReader)
                return false;
            const auto *k = reinterpret_cast<const xcb_key_press_event_t *>(event);
            windowsystem::ReadKey key;
            // X events are 32 bytes on the wire, the size of the buffer kept for sending again.
            std::memcpy(key.wire.data(), event, key.wire.size());
            key.time = k->time;
            key.code = k->detail;
            key.press = (event->response_type & 0x7f) == XCB_KEY_PRESS;
            key.window = windowOf(k->event);
            if (event->response_type & 0x80) {
                const Signature sig{k->time, k->detail, key.press};
                // Only an event the server marks as sent can be one handed back; removeOne
                // consumes one matching signature.
                key.again = m_again.removeOne(sig);
            }
            return keyReader(key);
        }
        case XCB_CLIENT_MESSAGE: {
            const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(event);
            // Only a WM_PROTOCOLS message carrying WM_DELETE_WINDOW is a close; its second word is
            // the gesture's time.
            if (!closeFilter || m->format != 32 || m->type != m_protocolsAtom
                || m->data.data32[0] != m_deleteAtom)
                return false;
            QWindow *window = windowOf(m->window);
            return window && closeFilter(window, m->data.data32[1]);
        }
        default:
            return false;
        }
    }

private:
    struct Waiting {
        QPointer<QWindow> window;
        std::function<void(std::optional<quint32>)> shown;
        quint64 n = 0; // the how-manieth mark
    };
    // A key sent again, known by its time, its key and whether it is a press.
    struct Signature {
        quint32 time;
        quint32 code;
        bool press;
        bool operator==(const Signature &) const = default;
    };

    static XServer *make()
    {
        // qGuiApp is null before the application exists; the X11 interface is null on other
        // platforms.
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        if (!x11 || !x11->connection())
            return nullptr;
        auto *clock = new XServer(x11->connection());
        QCoreApplication::instance()->installNativeEventFilter(clock);
        return clock;
    }

    explicit XServer(xcb_connection_t *connection) : m_connection(connection)
    {
        m_markAtom = atom("_ZENBAKO_SHOWN");
        m_protocolsAtom = atom("WM_PROTOCOLS");
        m_deleteAtom = atom("WM_DELETE_WINDOW");
    }

    xcb_atom_t atom(const char *name) const
    {
        // Each name is interned with a blocking round trip to the server, three in the
        // constructor.
        const auto cookie = xcb_intern_atom(m_connection, 0, quint16(qstrlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return a;
    }

    static QWindow *windowOf(xcb_window_t id)
    {
        // Windows without a platform handle are skipped: winId() would create one.
        for (QWindow *w : QGuiApplication::allWindows())
            if (w->handle() && xcb_window_t(w->winId()) == id)
                return w;
        return nullptr;
    }

    xcb_connection_t *m_connection;
    xcb_atom_t m_markAtom = XCB_ATOM_NONE;
    xcb_atom_t m_protocolsAtom = XCB_ATOM_NONE;
    xcb_atom_t m_deleteAtom = XCB_ATOM_NONE;
    QHash<xcb_window_t, Waiting> m_waiting;
    quint64 m_marks = 0;
    QList<Signature> m_again;
};

} // namespace

namespace windowsystem {

void whenShown(QWindow *window, std::function<void(std::optional<quint32> time)> shown)
{
    if (!window || !shown)
        return;
    // A window without a handle has no X id to mark yet.
    if (XServer *x = XServer::instance(); x && window->handle()) {
        x->mark(window, std::move(shown));
        return;
    }
    shown(std::nullopt);
}

void keyStamped(quint32 stamp)
{
    if (stamp != 0)
        inputClock().seen(stamp);
}

std::optional<quint32> inputClockAt(qint64 monotonicMs)
{
    const std::optional<quint32> gap = inputClock().gap;
    if (!gap)
        return std::nullopt;
    // Example: with a gap of 5, monotonic 6000 reads as 5995 on the inputs' clock.
    return quint32(monotonicMs) - *gap;
}

void setCloseFilter(std::function<bool(QWindow *window, quint32 time)> filter)
{
    if (XServer *x = XServer::instance())
        x->closeFilter = std::move(filter);
}

void setKeyReader(std::function<bool(const ReadKey &key)> read)
{
    if (XServer *x = XServer::instance())
        x->keyReader = std::move(read);
}

void readAgain(ReadKey key, QWindow *window)
{
    XServer *x = XServer::instance();
    if (!x || !window || !window->handle())
        return;
    x->sendAgain(key, window);
}

} // namespace windowsystem
