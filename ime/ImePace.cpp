#include "ime/ImePace.h"

#include "ime/ImeBus.h"

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>
#include <QInputMethodQueryEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace imepace {
namespace {

Q_LOGGING_CATEGORY(lcPace, "zenbako.ime.pace", QtWarningMsg)

// A core X input event as it goes over the wire: 32 bytes, the layout of
// xcb_key_press_event_t (a button's is the same).
using Wire = std::array<char, 32>;

// XInput 2's device event as xcb hands it over: the protocol's layout, with
// xcb's full sequence number after the first 32 bytes. Qt takes the
// pointer's buttons from these.
struct XiDeviceEvent {
    uint8_t response_type;
    uint8_t extension;
    uint16_t sequence;
    uint32_t length;
    uint16_t event_type;
    uint16_t deviceid;
    uint32_t time;
    uint32_t detail;
    uint32_t root;
    uint32_t event;
    uint32_t child;
    uint32_t full_sequence;
    int32_t root_x; // 16.16 fixed point
    int32_t root_y;
    int32_t event_x;
    int32_t event_y;
    uint16_t buttons_len; // in 32-bit words, after the event
    uint16_t valuators_len;
    uint16_t sourceid;
    uint16_t pad0;
    uint32_t flags;
    uint32_t mods_base, mods_latched, mods_locked, mods_effective;
    uint8_t group_base, group_latched, group_locked, group_effective;
};
static_assert(sizeof(XiDeviceEvent) == 84);
static_assert(sizeof(xcb_key_press_event_t) == 32 && sizeof(xcb_button_press_event_t) == 32);

constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
constexpr uint32_t kXiPointerEmulated = 1u << 16;

// The passes of the event loop a key or click is given, once the input
// method has answered it, to be handed to the program and handled: the pass
// that delivers what the xcb plugin or the input method's front end handed
// back, and the one that runs what its handling queued.
constexpr int kPasses = 3;

// The name fcitx5's Qt front end gives its connection to the session bus,
// and fcitx5's own.
const QString kFcitxConnection = QStringLiteral("fcitx");
const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");

bool isButton(uint8_t type)
{
    return type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE;
}

// What tells a key or click we sent ourselves when the X server hands it
// back.
struct Signature {
    uint8_t type = 0;
    uint8_t detail = 0;
    uint32_t time = 0;
    uint16_t state = 0;
    uint32_t window = 0;
    bool operator==(const Signature &) const = default;
};

Signature signatureOf(const Wire &w)
{
    xcb_key_press_event_t e;
    std::memcpy(&e, w.data(), sizeof e);
    return {uint8_t(e.response_type & 0x7f), e.detail, e.time, e.state, e.event};
}

// The program's window with this X id, or null.
QWindow *ourWindow(xcb_window_t id)
{
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && w->winId() == id)
            return w;
    return nullptr;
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
    Order(xcb_connection_t *connection, int xiOpcode, QObject *parent)
        : QObject(parent), m_connection(connection), m_xiOpcode(xiOpcode)
    {
        readKeyMap();
        m_limit.setSingleShot(true);
        m_limit.setInterval(kLongestWaitMs);
        connect(&m_limit, &QTimer::timeout, this, [this] {
            // An input method that hangs, or a switch that cannot be
            // confirmed: what is held goes on now, each key without waiting
            // (the order of the keys, never the keys, is lost).
            qCInfo(lcPace, "no answer within %d ms: the keys held go on", kLongestWaitMs);
            m_flushing = true;
            answered();
        });
        m_sentLimit.setSingleShot(true);
        m_sentLimit.setInterval(kLongestWaitMs);
        connect(&m_sentLimit, &QTimer::timeout, this, [this] {
            qCInfo(lcPace, "%lld keys sent back never came", qlonglong(m_sent.size()));
            m_sent.clear();
            if (!m_answering)
                sendNext();
        });
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_MAPPING_NOTIFY) {
            readKeyMap();
            return false;
        }
        const std::optional<Wire> input = ordered(event);
        if (!input)
            return false;
        const bool sentByUs = (event->response_type & 0x80) && !m_sent.isEmpty()
                              && m_sent.head() == signatureOf(*input);
        if (sentByUs) {
            m_sent.dequeue();
            if (m_sent.isEmpty())
                m_sentLimit.stop();
        } else if (busy()) {
            m_held.enqueue(*input);
            return true;
        }
        let(*input);
        return false;
    }

private:
    // The key or click in the event, as a core event, when it is input this
    // keeps in order.
    std::optional<Wire> ordered(const xcb_generic_event_t *event) const
    {
        const uint8_t type = event->response_type & 0x7f;
        Wire w;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            std::memcpy(w.data(), event, w.size());
            return w;
        }
        if (isButton(type)) {
            const auto *b = reinterpret_cast<const xcb_button_press_event_t *>(event);
            if (b->detail < 1 || b->detail > 3)
                return std::nullopt; // the wheel
            std::memcpy(w.data(), event, w.size());
            return w;
        }
        if (type != XCB_GE_GENERIC || m_xiOpcode < 0)
            return std::nullopt;
        // The pointer's own events (its device is the master, the mouse the
        // source); the same event from the mouse's device, which Qt leaves
        // aside, goes through.
        const auto *xi = reinterpret_cast<const XiDeviceEvent *>(event);
        if (xi->extension != m_xiOpcode || (xi->event_type != kXiButtonPress && xi->event_type != kXiButtonRelease)
            || xi->deviceid == xi->sourceid || xi->detail < 1 || xi->detail > 3 || (xi->flags & kXiPointerEmulated))
            return std::nullopt;
        // The same click as the X server's core event: a held one goes back
        // that way (an XInput 2 event cannot be sent).
        xcb_button_press_event_t b{};
        b.response_type = xi->event_type == kXiButtonPress ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        b.detail = uint8_t(xi->detail);
        b.time = xi->time;
        b.root = xi->root;
        b.event = xi->event;
        b.child = xi->child;
        b.root_x = int16_t(xi->root_x >> 16);
        b.root_y = int16_t(xi->root_y >> 16);
        b.event_x = int16_t(xi->event_x >> 16);
        b.event_y = int16_t(xi->event_y >> 16);
        // The modifiers and the buttons held before this one changed, as
        // the core event has them.
        uint16_t state = uint16_t(xi->mods_effective & 0xff);
        if (xi->buttons_len > 0) {
            uint32_t held = 0;
            std::memcpy(&held, reinterpret_cast<const char *>(xi) + sizeof(XiDeviceEvent), sizeof held);
            for (int button = 1; button <= 5; ++button)
                if (held & (1u << button))
                    state |= uint16_t(XCB_BUTTON_MASK_1 << (button - 1));
        }
        const uint16_t own = uint16_t(XCB_BUTTON_MASK_1 << (b.detail - 1));
        state = b.response_type == XCB_BUTTON_PRESS ? uint16_t(state & ~own) : uint16_t(state | own);
        b.state = state;
        b.same_screen = 1;
        std::memcpy(w.data(), &b, w.size());
        return w;
    }

    bool busy() const { return m_answering || !m_held.isEmpty() || !m_sent.isEmpty(); }

    // The key or click goes on to the program now: what comes after it
    // waits until it has been answered. Nothing waits for a key's release
    // (it goes where its press went), nor for a character typed where the
    // input method takes no part: it moves no focus.
    void let(const Wire &w)
    {
        const uint8_t type = uint8_t(w[0] & 0x7f);
        const bool toInputMethod = type == XCB_KEY_PRESS && focusTakesComposition();
        const bool flushed = m_flushing;
        if (m_flushing && m_held.isEmpty() && m_sent.isEmpty())
            m_flushing = false;
        if (flushed || type == XCB_KEY_RELEASE || (type == XCB_KEY_PRESS && !toInputMethod && typesACharacter(w))) {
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
            // Not fcitx5's front end (ibus): its answer cannot be waited for.
            m_fenceBack = true;
            step();
            return;
        }
        QDBusMessage ping = QDBusMessage::createMethodCall(kFcitxService, QStringLiteral("/"),
                                                           QStringLiteral("org.freedesktop.DBus.Peer"),
                                                           QStringLiteral("Ping"));
        ping.setAutoStartService(false);
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(ping, kLongestWaitMs), this);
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

    // The next key or click held goes back to the program through the X
    // server: a key to the window that has the focus now, as the X server
    // sends a key typed now; a click to the window it was made on.
    void sendNext()
    {
        while (!m_held.isEmpty()) {
            Wire w = m_held.dequeue();
            auto *e = reinterpret_cast<xcb_key_press_event_t *>(w.data());
            const uint8_t type = uint8_t(e->response_type & 0x7f);
            xcb_window_t to = ourWindow(e->event) ? e->event : 0;
            if (!isButton(type)) {
                if (QWindow *focus = QGuiApplication::focusWindow(); focus && focus->handle())
                    to = xcb_window_t(focus->winId());
            }
            if (!to) {
                qCInfo(lcPace, "a key or click held for a window that has gone is dropped");
                continue;
            }
            send(w, to);
            // A key held down repeats as a release and a press of the same
            // time: they go together, so that Qt sees the repeat.
            if (type == XCB_KEY_RELEASE && !m_held.isEmpty()) {
                const auto *next = reinterpret_cast<const xcb_key_press_event_t *>(m_held.head().data());
                if ((next->response_type & 0x7f) == XCB_KEY_PRESS && next->detail == e->detail
                    && next->time == e->time)
                    send(m_held.dequeue(), to);
            }
            return;
        }
    }

    void send(Wire w, xcb_window_t to)
    {
        auto *e = reinterpret_cast<xcb_key_press_event_t *>(w.data());
        e->event = to;
        e->response_type &= 0x7f;
        xcb_send_event(m_connection, 0, to, XCB_EVENT_MASK_NO_EVENT, w.data());
        xcb_flush(m_connection);
        m_sent.enqueue(signatureOf(w));
        m_sentLimit.start();
    }

    // The core key map, keycode by keycode (read again when it changes).
    void readKeyMap()
    {
        m_keySyms.clear();
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        m_minKeycode = setup->min_keycode;
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t *reply = xcb_get_keyboard_mapping_reply(
            m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr);
        if (!reply)
            return;
        m_perKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        m_keySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // A key that types a character (a letter, a digit, a sign; not Space,
    // which presses a button) with no Control or Alt held.
    bool typesACharacter(const Wire &w) const
    {
        xcb_key_press_event_t e;
        std::memcpy(&e, w.data(), sizeof e);
        if (e.state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4) || m_perKeycode == 0)
            return false;
        const size_t at = size_t(e.detail - m_minKeycode) * m_perKeycode;
        if (e.detail < m_minKeycode || at + 1 >= m_keySyms.size())
            return false;
        xcb_keysym_t sym = m_keySyms[at + ((e.state & XCB_MOD_MASK_SHIFT) ? 1 : 0)];
        if (!sym)
            sym = m_keySyms[at];
        return (sym > 0x20 && sym < 0x7f) || (sym > 0xa0 && sym <= 0xff) || (sym >= 0x1000100 && sym <= 0x110ffff);
    }

    xcb_connection_t *const m_connection;
    const int m_xiOpcode;
    xcb_keycode_t m_minKeycode = 0;
    uint8_t m_perKeycode = 0;
    std::vector<xcb_keysym_t> m_keySyms;
    QQueue<Wire> m_held;
    QQueue<Signature> m_sent;
    // The key or click let through last, until it has been answered.
    bool m_answering = false;
    // What was held when an answer did not come goes on without waiting.
    bool m_flushing = false;
    bool m_toInputMethod = false;
    bool m_fenceAsked = false;
    bool m_fenceBack = false;
    int m_passes = 0;
    unsigned m_generation = 0;
    QTimer m_limit;
    QTimer m_sentLimit;
};

QPointer<Order> &theOrder()
{
    static QPointer<Order> order;
    return order;
}

} // namespace

void install()
{
    if (theOrder() || !imebus::enabled())
        return;
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    int xiOpcode = -1;
    static const char kXi[] = "XInputExtension";
    if (xcb_query_extension_reply_t *reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, uint16_t(sizeof kXi - 1), kXi), nullptr)) {
        if (reply->present)
            xiOpcode = reply->major_opcode;
        std::free(reply);
    }
    auto *order = new Order(connection, xiOpcode, qGuiApp);
    qGuiApp->installNativeEventFilter(order);
    theOrder() = order;
}

bool installed()
{
    return theOrder() != nullptr;
}

} // namespace imepace
