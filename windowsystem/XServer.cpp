/*
 * Reads the X server's native events through Qt's xcb connection. Key, button and window-manager
 * close events become Input records that keep the raw event bytes, and XInput 2 pointer button
 * events are rebuilt as the core button events they stand for, so that any of them can be sent
 * back to one of the program's windows. A single Connection, made on first use, holds the
 * connection, the atoms, the XInput 2 opcode and the key map that typesACharacter reads. Windows
 * are matched to ids by scanning Qt's windows. A window without a platform handle has id 0, which
 * sendAgain and touchProperty treat as no window.
 */
#include "windowsystem/XServer.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace xserver {
namespace {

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
// Events are read by casting xcb's buffer, so this layout must match the wire bytes exactly. The
// held-button words start right after these 84 bytes.
static_assert(sizeof(XiDeviceEvent) == 84);
// Key and button events share one 32-byte layout, which lets fromCore read a button event through
// the key event's fields.
static_assert(sizeof(xcb_key_press_event_t) == 32 && sizeof(xcb_button_press_event_t) == 32);

constexpr uint16_t kXiButtonPress = 4;
constexpr uint16_t kXiButtonRelease = 5;
// Marks a press or release the server emulated rather than one from the pointer's own buttons;
// fromXi skips those.
constexpr uint32_t kXiPointerEmulated = 1u << 16;

// Qt's connection and what is asked of the server once: the atoms, the
// XInput 2 extension's opcode, the key map (read again when it changes).
class Connection {
public:
    static Connection *get()
    {
        // make runs once, and its result, including null off X, is kept for the life of the
        // process.
        static Connection *one = make();
        return one;
    }

    xcb_connection_t *const c;
    int xiOpcode = -1;
    xcb_atom_t mark = XCB_ATOM_NONE;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;

    void readKeyMap()
    {
        m_keySyms.clear();
        const xcb_setup_t *setup = xcb_get_setup(c);
        m_minKeycode = setup->min_keycode;
        // The count is held in eight bits. With keycodes 8 to 255, for example, it is 248.
        const uint8_t count = uint8_t(setup->max_keycode - setup->min_keycode + 1);
        xcb_get_keyboard_mapping_reply_t *reply =
            xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr);
        // If the request fails, the map stays empty and symbolOf returns 0 for every key.
        if (!reply)
            return;
        m_perKeycode = reply->keysyms_per_keycode;
        const xcb_keysym_t *syms = xcb_get_keyboard_mapping_keysyms(reply);
        m_keySyms.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply));
        std::free(reply);
    }

    // The key's symbol, with Shift as the state has it (0: none).
    xcb_keysym_t symbolOf(uint8_t keycode, uint16_t state) const
    {
        if (m_perKeycode == 0 || keycode < m_minKeycode)
            return 0;
        // The map holds m_perKeycode symbols per keycode, starting at m_minKeycode. For example,
        // with a minimum of 8 and 7 symbols per key, keycode 38 starts at 210, and Shift picks
        // 211.
        const size_t at = size_t(keycode - m_minKeycode) * m_perKeycode;
        // A keycode past the map, or a row too short to have a shifted column, has no symbol.
        if (at + 1 >= m_keySyms.size())
            return 0;
        const xcb_keysym_t sym = m_keySyms[at + ((state & XCB_MOD_MASK_SHIFT) ? 1 : 0)];
        // A key with no shifted symbol of its own falls back to its plain one.
        return sym ? sym : m_keySyms[at];
    }

private:
    static Connection *make()
    {
        // Without a QGuiApplication on the xcb platform there is no X11 interface, and available()
        // is false.
        auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        return x11 && x11->connection() ? new Connection(x11->connection()) : nullptr;
    }

    explicit Connection(xcb_connection_t *connection) : c(connection)
    {
        mark = atom("_ZENBAKO_SHOWN");
        protocols = atom("WM_PROTOCOLS");
        deleteWindow = atom("WM_DELETE_WINDOW");
        static const char kXi[] = "XInputExtension";
        // xiOpcode stays -1 when the reply fails or the extension is absent; inputOf then ignores
        // every generic event.
        if (xcb_query_extension_reply_t *reply =
                xcb_query_extension_reply(c, xcb_query_extension(c, uint16_t(sizeof kXi - 1), kXi), nullptr)) {
            if (reply->present)
                xiOpcode = reply->major_opcode;
            std::free(reply);
        }
        readKeyMap();
    }

    xcb_atom_t atom(const char *name) const
    {
        // With only_if_exists set to 0, the server creates the atom if it does not have it yet, so
        // the mark exists for touchProperty to append to.
        const auto cookie = xcb_intern_atom(c, 0, quint16(qstrlen(name)), name);
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
        // A failed request yields XCB_ATOM_NONE, and std::free on a null reply does nothing.
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    xcb_keycode_t m_minKeycode = 0;
    uint8_t m_perKeycode = 0;
    std::vector<xcb_keysym_t> m_keySyms;
};

Input fromCore(const xcb_generic_event_t *event)
{
    Input in;
    // The event is kept as received, so sendAgain can hand the same bytes back with only the
    // target window changed.
    std::memcpy(in.wire.data(), event, in.wire.size());
    const auto *e = reinterpret_cast<const xcb_key_press_event_t *>(event);
    // The top bit of response_type marks an event another client sent; it is masked off here and
    // kept as byAClient. The callers here pass only core key and button events, so any other type
    // counts as a button release.
    switch (event->response_type & 0x7f) {
    case XCB_KEY_PRESS: in.kind = Input::KeyPress; break;
    case XCB_KEY_RELEASE: in.kind = Input::KeyRelease; break;
    case XCB_BUTTON_PRESS: in.kind = Input::ButtonPress; break;
    default: in.kind = Input::ButtonRelease; break;
    }
    in.detail = e->detail;
    in.time = e->time;
    in.state = e->state;
    in.window = e->event;
    in.byAClient = event->response_type & 0x80;
    return in;
}

// The pointer's XInput 2 button event as the core event it stands for: a
// click held back goes back that way (an XInput 2 event cannot be sent).
std::optional<Input> fromXi(const XiDeviceEvent *xi)
{
    // The pointer's own events (its device is the master, the mouse the
    // source); the same event from the mouse's device, which Qt leaves
    // aside, is none.
    if ((xi->event_type != kXiButtonPress && xi->event_type != kXiButtonRelease) || xi->deviceid == xi->sourceid
        || xi->detail < 1 || xi->detail > 3 || (xi->flags & kXiPointerEmulated))
        return std::nullopt;
    // The core event is built field by field from the XInput 2 one, and every field not set stays
    // zero.
    xcb_button_press_event_t b{};
    b.response_type = xi->event_type == kXiButtonPress ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
    b.detail = uint8_t(xi->detail);
    b.time = xi->time;
    b.root = xi->root;
    b.event = xi->event;
    b.child = xi->child;
    // Coordinates are 16.16 fixed point, so the integer part is the top 16 bits. For example,
    // 0x00640000 becomes pixel 100.
    b.root_x = int16_t(xi->root_x >> 16);
    b.root_y = int16_t(xi->root_y >> 16);
    b.event_x = int16_t(xi->event_x >> 16);
    b.event_y = int16_t(xi->event_y >> 16);
    // The modifiers and the buttons held before this one changed, as the
    // core event has them.
    uint16_t state = uint16_t(xi->mods_effective & 0xff);
    // Only the first 32-bit word of the button mask is read: bit n means button n is held, and
    // buttons 1 to 5 map onto the core state's button masks.
    if (xi->buttons_len > 0) {
        uint32_t held = 0;
        std::memcpy(&held, reinterpret_cast<const char *>(xi) + sizeof(XiDeviceEvent), sizeof held);
        for (int button = 1; button <= 5; ++button)
            if (held & (1u << button))
                state |= uint16_t(XCB_BUTTON_MASK_1 << (button - 1));
    }
    const uint16_t own = uint16_t(XCB_BUTTON_MASK_1 << (b.detail - 1));
    // A core press's state lists the buttons held before it, so its own button is cleared, while a
    // release's state still has it. For example, a left press alone gives a state without
    // XCB_BUTTON_MASK_1, and its release gives one with it.
    b.state = b.response_type == XCB_BUTTON_PRESS ? uint16_t(state & ~own) : uint16_t(state | own);
    b.same_screen = 1;
    // The rebuilt event has no SendEvent bit, so byAClient is false for it.
    return fromCore(reinterpret_cast<const xcb_generic_event_t *>(&b));
}

} // namespace

bool available()
{
    return Connection::get() != nullptr;
}

bool isXcbEvent(const QByteArray &eventType)
{
    return eventType == "xcb_generic_event_t";
}

// A key only (and the key map read again when it changes).
static std::optional<Input> keyInputOf(const void *message)
{
    Connection *x = Connection::get();
    if (!x)
        return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    // When the keyboard map changes it is read again before later keys are looked up; the notice
    // itself is no input.
    case XCB_MAPPING_NOTIFY:
        x->readKeyMap();
        return std::nullopt;
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE:
        return fromCore(event);
    default:
        return std::nullopt;
    }
}

std::optional<Input> inputOf(const void *message)
{
    Connection *x = Connection::get();
    if (!x)
        return std::nullopt;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto *b = reinterpret_cast<const xcb_button_press_event_t *>(event);
        if (b->detail < 1 || b->detail > 3)
            return std::nullopt; // the wheel
        return fromCore(event);
    }
    case XCB_GE_GENERIC: {
        const auto *xi = reinterpret_cast<const XiDeviceEvent *>(event);
        // A generic event from another extension, or any generic event when XInput 2 is absent, is
        // no input.
        if (x->xiOpcode < 0 || xi->extension != x->xiOpcode)
            return std::nullopt;
        return fromXi(xi);
    }
    case XCB_CLIENT_MESSAGE: {
        const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(event);
        // Only a 32-bit WM_PROTOCOLS message carrying WM_DELETE_WINDOW is a close request, and its
        // second word is the time of the user's gesture.
        if (m->format != 32 || m->type != x->protocols || m->data.data32[0] != x->deleteWindow)
            return std::nullopt;
        Input in;
        std::memcpy(in.wire.data(), event, in.wire.size());
        in.kind = Input::CloseRequest;
        in.time = m->data.data32[1];
        in.window = m->window;
        in.byAClient = event->response_type & 0x80;
        return in;
    }
    default:
        return keyInputOf(message);
    }
}

Input keyInput(bool press, quint8 code, quint16 state, quint32 time)
{
    // The event window stays 0 here; sendAgain fills in the target.
    xcb_key_press_event_t e{};
    e.response_type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
    e.detail = code;
    e.time = time;
    e.state = state;
    e.same_screen = 1;
    if (Connection *x = Connection::get())
        e.root = xcb_setup_roots_iterator(xcb_get_setup(x->c)).data->root;
    return fromCore(reinterpret_cast<const xcb_generic_event_t *>(&e));
}

void sendAgain(Input input, quint32 window)
{
    Connection *x = Connection::get();
    if (!x || !window)
        return;
    // A close request names its window in the client message's field, while keys and buttons name
    // it in their shared event field.
    if (input.kind == Input::CloseRequest) {
        reinterpret_cast<xcb_client_message_event_t *>(input.wire.data())->window = window;
    } else {
        auto *e = reinterpret_cast<xcb_key_press_event_t *>(input.wire.data());
        e->event = window;
    }
    // The SendEvent bit is cleared in the copy. The server sets it on the delivered event, and
    // that is what byAClient reads when the event comes back.
    input.wire[0] = char(input.wire[0] & 0x7f);
    // With propagation off and an empty event mask, the server delivers the event to the client
    // that created the window, which is the program itself. The flush sends it at once.
    xcb_send_event(x->c, 0, window, XCB_EVENT_MASK_NO_EVENT, input.wire.data());
    xcb_flush(x->c);
}

QWindow *windowOf(quint32 id)
{
    // This is a linear scan over Qt's windows. Only windows with a platform handle have an id, so
    // an id that matches none gives null.
    for (QWindow *w : QGuiApplication::allWindows())
        if (w->handle() && quint32(w->winId()) == id)
            return w;
    return nullptr;
}

quint32 idOf(const QWindow *window)
{
    // 0 means no window: a null pointer, or a window without a platform handle.
    return window && window->handle() ? quint32(window->winId()) : 0;
}

bool typesACharacter(const Input &key)
{
    Connection *x = Connection::get();
    // Only a press made without Control, Mod1 or Mod4 held can type a character.
    if (!x || key.kind != Input::KeyPress || (key.state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4)))
        return false;
    const xcb_keysym_t sym = x->symbolOf(key.detail, key.state);
    // True for symbols inside the listed ranges. 0 (no symbol) and the space symbol fall outside
    // them.
    return (sym > 0x20 && sym < 0x7f) || (sym > 0xa0 && sym <= 0xff) || (sym >= 0x1000100 && sym <= 0x110ffff);
}

void touchProperty(const QWindow *window)
{
    Connection *x = Connection::get();
    const quint32 id = idOf(window);
    if (!x || !id)
        return;
    // An empty append changes nothing but is announced, with the time.
    xcb_change_property(x->c, XCB_PROP_MODE_APPEND, id, x->mark, XCB_ATOM_STRING, 8, 0, nullptr);
    xcb_flush(x->c);
}

std::optional<Told> propertyTold(const void *message)
{
    Connection *x = Connection::get();
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // Only the PropertyNotify for the mark atom that touchProperty appends counts.
    if (!x || (event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return std::nullopt;
    const auto *p = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (p->atom != x->mark)
        return std::nullopt;
    // The window is null when the id is not one of Qt's windows any more; the time is the
    // server's.
    return Told{windowOf(p->window), p->time};
}

std::optional<Told> closeRequestOf(const void *message)
{
    Connection *x = Connection::get();
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (!x || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return std::nullopt;
    const auto *m = reinterpret_cast<const xcb_client_message_event_t *>(event);
    if (m->format != 32 || m->type != x->protocols || m->data.data32[0] != x->deleteWindow)
        return std::nullopt;
    QWindow *window = windowOf(m->window);
    // Unlike inputOf, a close request for a window that is not one of the program's gives nothing
    // here.
    if (!window)
        return std::nullopt;
    return Told{window, m->data.data32[1]};
}

} // namespace xserver
