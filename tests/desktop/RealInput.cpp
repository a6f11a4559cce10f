#include "RealInput.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Counts the releases of a key as the window system hands them to a window
// of the program (once each, before the window passes them on).
class KeyReleases : public QObject {
public:
    explicit KeyReleases(int key) : m_key(key) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWindowType()
            && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++count;
        return false;
    }

private:
    int m_key;
};

} // namespace

// After the Qt headers and the code above that names Qt's events: Xlib
// defines macros (None, KeyPress, KeyRelease, Bool ...) that Qt's names would
// meet.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// The X key symbol of a Qt key that is not a character.
unsigned long keysymOf(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return: return XK_Return;
    case Qt::Key_Enter: return XK_KP_Enter;
    case Qt::Key_Tab: return XK_Tab;
    case Qt::Key_Backtab: return XK_Tab;
    case Qt::Key_Escape: return XK_Escape;
    case Qt::Key_Backspace: return XK_BackSpace;
    case Qt::Key_Delete: return XK_Delete;
    case Qt::Key_Insert: return XK_Insert;
    case Qt::Key_Home: return XK_Home;
    case Qt::Key_End: return XK_End;
    case Qt::Key_PageUp: return XK_Prior;
    case Qt::Key_PageDown: return XK_Next;
    case Qt::Key_Left: return XK_Left;
    case Qt::Key_Right: return XK_Right;
    case Qt::Key_Up: return XK_Up;
    case Qt::Key_Down: return XK_Down;
    case Qt::Key_Space: return XK_space;
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return XK_F1 + (qtKey - Qt::Key_F1);
    if (qtKey >= 0x20 && qtKey <= 0xff)
        return QChar(qtKey).toLower().unicode(); // Latin-1 symbols are their code points
    return NoSymbol;
}

// The X key symbol that types a character: Latin-1 symbols are their code
// points, every other character has the Unicode symbol 0x1000000 + code.
unsigned long keysymOf(char32_t c)
{
    if (c == U'\n' || c == U'\r')
        return XK_Return;
    if (c == U'\t')
        return XK_Tab;
    if (c == U'\b')
        return XK_BackSpace;
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
        return c;
    return 0x1000000 + c;
}

} // namespace

RealInput::RealInput()
{
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    m_throughCompositor = platform == QLatin1String("wayland")
                          && qEnvironmentVariableIsSet("ZENBAKO_INPUT_THROUGH_COMPOSITOR");
    if (platform != QLatin1String("xcb") && !m_throughCompositor) {
        m_problem = QStringLiteral("not on the xcb platform (QT_QPA_PLATFORM=xcb under tests/desktop/xsession), "
                                   "nor on a compositor that takes the display's keys (tests/desktop/on-weston)");
        return;
    }
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        m_problem = QStringLiteral("cannot open the X display \"%1\"").arg(qEnvironmentVariable("DISPLAY"));
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
        m_problem = QStringLiteral("the X server has no XTest extension");
        XCloseDisplay(d);
        return;
    }
    m_display = d;
    // A key held longer than the server's repeat delay types again. Its
    // release is sent the hold later, which a busy machine can stretch past
    // that delay: keys do not repeat on the test's display.
    XAutoRepeatOff(d);
    int maxKeycode = 0;
    XDisplayKeycodes(d, &m_minKeycode, &maxKeycode);
    const int count = maxKeycode - m_minKeycode + 1;
    KeySym *map = XGetKeyboardMapping(d, KeyCode(m_minKeycode), count, &m_perKeycode);
    for (int i = 0; i < count * m_perKeycode; ++i)
        m_map << map[i];
    XFree(map);

    // The typing block: the longest run of key codes that no modifier uses
    // and that hold no character (empty, or a function key of a multimedia
    // keyboard, which no test presses). Characters missing from the map are
    // mapped there, the whole block in one change of the map.
    QList<int> modifiers;
    XModifierKeymap *mods = XGetModifierMapping(d);
    for (int i = 0; i < 8 * mods->max_keypermod; ++i)
        modifiers << mods->modifiermap[i];
    XFreeModifiermap(mods);
    auto free = [&](int code) {
        if (modifiers.contains(code))
            return false;
        const unsigned long sym = m_map.at((code - m_minKeycode) * m_perKeycode);
        return sym == NoSymbol || (sym >= 0x1008FF00 && sym <= 0x1008FFFF); // XF86 keys
    };
    int bestFirst = 0, bestCount = 0;
    for (int code = m_minKeycode; code <= maxKeycode;) {
        int end = code;
        while (end <= maxKeycode && free(end))
            ++end;
        if (end - code > bestCount) {
            bestFirst = code;
            bestCount = end - code;
        }
        code = end + 1;
    }
    m_blockFirst = bestFirst;
    m_blockSyms = QList<unsigned long>(bestCount, 0);
    m_blockUsed = QList<qint64>(bestCount, 0);
    m_sinceLast.start();
}

RealInput::~RealInput()
{
    if (!m_display)
        return;
    if (m_blockChanged) {
        // The block gets its own symbols back.
        const int from = (m_blockFirst - m_minKeycode) * m_perKeycode;
        QList<KeySym> original(m_map.begin() + from, m_map.begin() + from + m_blockSyms.size() * m_perKeycode);
        XChangeKeyboardMapping(m_display, m_blockFirst, m_perKeycode, original.data(), int(m_blockSyms.size()));
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
}

bool RealInput::handled()
{
    KeyReleases marker(Qt::Key_F12);
    // As a window or a box of the program closes, the window manager gives
    // the focus to the window it stood over in its own time; a key struck
    // meanwhile goes to no window of the program. Struck then, F12 is
    // struck again once a window of the program has the focus.
    const bool focused = m_throughCompositor || !m_display || programHasFocus();
    key(Qt::Key_F12);
    if (!focused && QTest::qWaitFor([&] { return marker.count > 0 || programHasFocus(); }, 20000) && marker.count == 0)
        key(Qt::Key_F12);
    return QTest::qWaitFor([&] { return marker.count > 0; }, 20000);
}

bool RealInput::programHasFocus() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_display, &focus, &revert);
    if (focus == None || focus == PointerRoot)
        return false;
    const QWindowList windows = QGuiApplication::allWindows();
    return std::any_of(windows.cbegin(), windows.cend(),
                       [focus](QWindow *w) { return w->handle() && Window(w->winId()) == focus; });
}

void RealInput::wait(int ms)
{
    if (ms > 0)
        QTest::qWait(ms);
}

void RealInput::sync()
{
    XSync(m_display, False);
}

RealInput::Stroke RealInput::strokeFor(unsigned long keysym) const
{
    Stroke s;
    if (const qsizetype slot = m_blockSyms.indexOf(keysym); slot >= 0) {
        s.keycode = static_cast<unsigned char>(m_blockFirst + slot);
        return s;
    }
    const int blockFrom = (m_blockFirst - m_minKeycode) * m_perKeycode;
    const int blockTo = blockFrom + int(m_blockSyms.size()) * m_perKeycode;
    for (int i = 0; i < m_map.size(); ++i) {
        const int level = i % m_perKeycode;
        if (level < 2 && m_map.at(i) == keysym && (i < blockFrom || i >= blockTo)) {
            s.keycode = static_cast<unsigned char>(m_minKeycode + i / m_perKeycode);
            s.shift = level == 1;
            return s;
        }
    }
    return s;
}

bool RealInput::mapMissing(const QList<unsigned long> &keysyms)
{
    bool changed = false;
    for (unsigned long sym : keysyms) {
        if (strokeFor(sym).keycode || m_blockSyms.isEmpty())
            continue;
        // The slot used longest ago that this text does not need.
        qsizetype slot = -1;
        for (qsizetype i = 0; i < m_blockSyms.size(); ++i) {
            if (keysyms.contains(m_blockSyms.at(i)))
                continue;
            if (slot < 0 || m_blockUsed.at(i) < m_blockUsed.at(slot))
                slot = i;
        }
        if (slot < 0)
            break; // more new characters than the block holds
        m_blockSyms[slot] = sym;
        changed = true;
    }
    for (unsigned long sym : keysyms)
        if (const qsizetype slot = m_blockSyms.indexOf(sym); slot >= 0)
            m_blockUsed[slot] = ++m_useCounter;
    if (!changed)
        return false;
    QList<KeySym> syms;
    for (qsizetype i = 0; i < m_blockSyms.size(); ++i) {
        for (int level = 0; level < m_perKeycode; ++level) {
            const unsigned long sym = m_blockSyms.at(i);
            syms << (sym && level < 2 ? sym : NoSymbol);
        }
    }
    XChangeKeyboardMapping(m_display, m_blockFirst, m_perKeycode, syms.data(), int(m_blockSyms.size()));
    sync();
    m_blockChanged = true;
    // Every client reads the new map; the window manager holds clicks back
    // meanwhile, so nothing is sent until it has.
    waitForWindowManager(true);
    wait(20); // and the program
    return true;
}

void RealInput::waitForWindowManager(bool runEventLoop)
{
    Display *d = m_display;
    const Window root = DefaultRootWindow(d);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char *data = nullptr;
    const bool managed = XGetWindowProperty(d, root, check, 0, 1, False, AnyPropertyType, &type, &format, &items,
                                            &after, &data) == Success
                         && items > 0;
    if (data)
        XFree(data);
    if (!managed)
        return;
    // The window manager answers a request for the frame extents of a window
    // after every event it got before (the new key map, the click it holds).
    const Window probe = XCreateSimpleWindow(d, root, 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(d, probe, PropertyChangeMask);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(d);
    QElapsedTimer waited;
    waited.start();
    bool answered = false;
    while (!answered && waited.elapsed() < 10000) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            answered = answered || (e.type == PropertyNotify && e.xproperty.window == probe && e.xproperty.atom == extents);
            // A bell rung meanwhile is still counted (bells()).
            if (m_xkbEvent >= 0 && e.type == m_xkbEvent && reinterpret_cast<XkbEvent *>(&e)->any.xkb_type == XkbBellNotify)
                ++m_bells;
        }
        if (answered)
            break;
        if (runEventLoop)
            wait(5);
        else
            QThread::msleep(2);
    }
    if (!answered)
        qWarning("RealInput: the window manager did not answer within 10 s");
    XDestroyWindow(d, probe);
    sync();
}

void RealInput::paceKey()
{
    int due = m_pace.firstKeyMs;
    if (m_keyLast && !m_pace.gapsMs.isEmpty()) {
        due = m_pace.gapsMs.at(m_gapIndex % m_pace.gapsMs.size());
        ++m_gapIndex;
    }
    wait(due - int(m_sinceLast.elapsed()));
}

void RealInput::press(const Stroke &stroke, Qt::KeyboardModifiers modifiers)
{
    struct Modifier {
        Qt::KeyboardModifier flag;
        KeySym sym;
    };
    const Modifier all[] = {{Qt::ShiftModifier, XK_Shift_L},
                            {Qt::ControlModifier, XK_Control_L},
                            {Qt::AltModifier, XK_Alt_L}};
    if (stroke.shift)
        modifiers |= Qt::ShiftModifier;
    QList<KeyCode> held;
    for (const Modifier &m : all) {
        if (modifiers & m.flag)
            held << XKeysymToKeycode(m_display, m.sym);
    }
    paceKey();
    for (KeyCode code : std::as_const(held))
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    XTestFakeKeyEvent(m_display, stroke.keycode, True, CurrentTime);
    sync();
    m_sinceLast.restart();
    m_keyLast = true;
    wait(m_pace.holdMs);
    XTestFakeKeyEvent(m_display, stroke.keycode, False, CurrentTime);
    for (auto it = held.crbegin(); it != held.crend(); ++it)
        XTestFakeKeyEvent(m_display, *it, False, CurrentTime);
    sync();
}

void RealInput::type(const QString &text)
{
    if (!m_display)
        return;
    prepare(text);
    for (char32_t c : text.toUcs4()) {
        const Stroke s = strokeFor(keysymOf(c));
        if (!s.keycode) {
            qWarning("RealInput: no key for U+%04X", unsigned(c));
            continue;
        }
        press(s, Qt::NoModifier);
    }
}

void RealInput::prepare(const QString &text)
{
    if (!m_display)
        return;
    QList<unsigned long> keysyms;
    for (char32_t c : text.toUcs4())
        keysyms << keysymOf(c);
    mapMissing(keysyms);
}

void RealInput::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!m_display)
        return;
    mapMissing({keysymOf(qtKey)});
    const Stroke s = strokeFor(keysymOf(qtKey));
    if (!s.keycode) {
        qWarning("RealInput: no key for Qt key 0x%x", qtKey);
        return;
    }
    if (qtKey == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    press(s, modifiers);
}

void RealInput::keyDown(int qtKey)
{
    if (!m_display)
        return;
    mapMissing({keysymOf(qtKey)});
    const Stroke s = strokeFor(keysymOf(qtKey));
    if (!s.keycode)
        return;
    paceKey();
    XTestFakeKeyEvent(m_display, s.keycode, True, CurrentTime);
    sync();
    m_sinceLast.restart();
    m_keyLast = true;
}

void RealInput::keyUp(int qtKey)
{
    if (!m_display)
        return;
    const Stroke s = strokeFor(keysymOf(qtKey));
    if (!s.keycode)
        return;
    XTestFakeKeyEvent(m_display, s.keycode, False, CurrentTime);
    sync();
}

void RealInput::setKeyRepeat(bool on)
{
    if (!m_display)
        return;
    if (on)
        XAutoRepeatOn(m_display);
    else
        XAutoRepeatOff(m_display);
    sync();
}

void RealInput::moveTo(QWidget *widget, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    // Where the window is as the X server has it: the window manager may
    // still be placing a window that has just been made active, and the
    // program learns where it went only later. A move the program asked for
    // as it showed the window (a screen centred once its frame is known)
    // may still wait in the window manager's queue behind the showing that
    // made it active: read once the window manager has handled it, or the
    // click lands where the window no longer is (the window manager moves
    // it before it lets the click through).
    waitForWindowManager(false);
    QPoint global = widget->mapToGlobal(pos);
    const QPoint inWindow = widget->mapTo(widget->window(), pos) * widget->devicePixelRatioF();
    Window child = 0;
    int x = 0;
    int y = 0;
    if (XTranslateCoordinates(m_display, Window(widget->window()->winId()), DefaultRootWindow(m_display), inWindow.x(),
                              inWindow.y(), &x, &y, &child))
        global = QPoint(x, y);
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    sync();
    // The program sees the pointer arrive before the button goes down.
    wait(m_pace.pointerSettleMs);
}

void RealInput::button(bool down)
{
    XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
    sync();
}

void RealInput::click(QWidget *widget, QPoint pos)
{
    if (!m_display)
        return;
    if (m_throughCompositor) {
        qWarning("RealInput::click: no click through a compositor (keys only)");
        return;
    }
    moveTo(widget, pos);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    clickLetThrough();
    m_sinceLast.restart();
    m_keyLast = false;
}

void RealInput::doubleClick(QWidget *widget, QPoint pos)
{
    if (!m_display)
        return;
    if (m_throughCompositor) {
        qWarning("RealInput::doubleClick: no click through a compositor (keys only)");
        return;
    }
    moveTo(widget, pos);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    wait(60);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    clickLetThrough();
    m_sinceLast.restart();
    m_keyLast = false;
}

// The window manager holds a click on a window back until it has looked at
// it (its grab of the button, for the focus and the stacking), while keys go
// straight to the window with the focus: on a busy machine the keys typed
// after the click reached the program before it (the digits of a cell
// typed into the list that had the focus before). Nothing is sent after a
// click until the window manager has let it through, as a user's next key
// comes after the click the screen has already shown; the program answers
// it in its own time. The event loop does not run meanwhile, so a burst
// stays a burst.
void RealInput::clickLetThrough()
{
    waitForWindowManager(false);
}

void RealInput::startBells()
{
    m_bells = 0;
    if (!m_display)
        return;
    if (m_xkbEvent < 0) {
        int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        if (!XkbQueryExtension(m_display, &opcode, &event, &error, &major, &minor))
            return;
        m_xkbEvent = event;
        XkbSelectEvents(m_display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    }
    bells(); // those rung before
    m_bells = 0;
}

int RealInput::bells()
{
    if (!m_display || m_xkbEvent < 0)
        return 0;
    XSync(m_display, False);
    while (XPending(m_display)) {
        XEvent event;
        XNextEvent(m_display, &event);
        if (event.type == m_xkbEvent && reinterpret_cast<XkbEvent *>(&event)->any.xkb_type == XkbBellNotify)
            ++m_bells;
    }
    return m_bells;
}
