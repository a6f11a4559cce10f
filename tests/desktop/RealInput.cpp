#include "RealInput.h"

#include <QTest>
#include <QWidget>

// After the Qt headers: Xlib defines macros (None, KeyPress, Bool ...) that
// Qt's names would meet.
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
    if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff))
        return c;
    return 0x1000000 + c;
}

} // namespace

RealInput::RealInput()
{
    if (qEnvironmentVariable("QT_QPA_PLATFORM") != QLatin1String("xcb")) {
        m_problem = QStringLiteral("not on the xcb platform (QT_QPA_PLATFORM=xcb under tests/desktop/xsession)");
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
    int maxKeycode = 0;
    XDisplayKeycodes(d, &m_minKeycode, &maxKeycode);
    const int count = maxKeycode - m_minKeycode + 1;
    KeySym *map = XGetKeyboardMapping(d, KeyCode(m_minKeycode), count, &m_perKeycode);
    for (int i = 0; i < count * m_perKeycode; ++i)
        m_map << map[i];
    XFree(map);
    for (int k = 0; k < count; ++k) {
        bool empty = true;
        for (int i = 0; i < m_perKeycode; ++i)
            empty = empty && m_map.at(k * m_perKeycode + i) == NoSymbol;
        if (empty)
            m_spare << static_cast<unsigned char>(m_minKeycode + k);
    }
    m_sinceLast.start();
}

RealInput::~RealInput()
{
    if (!m_display)
        return;
    // The spare key codes get their empty mapping back.
    for (unsigned char code : std::as_const(m_remapped)) {
        QList<KeySym> none(m_perKeycode, NoSymbol);
        XChangeKeyboardMapping(m_display, code, m_perKeycode, none.data(), 1);
    }
    XSync(m_display, False);
    XCloseDisplay(m_display);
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

RealInput::Stroke RealInput::strokeFor(unsigned long keysym)
{
    if (auto it = m_strokes.constFind(keysym); it != m_strokes.constEnd())
        return *it;
    Stroke s;
    for (int i = 0; i < m_map.size() && !s.keycode; ++i) {
        const int level = i % m_perKeycode;
        if (level < 2 && m_map.at(i) == keysym) {
            s.keycode = static_cast<unsigned char>(m_minKeycode + i / m_perKeycode);
            s.shift = level == 1;
        }
    }
    if (!s.keycode && !m_spare.isEmpty()) {
        // Not on the keyboard: a spare key code types it from now on; when
        // all are taken, the oldest is mapped again.
        const unsigned char code = m_spare.at(m_nextSpare);
        m_nextSpare = (m_nextSpare + 1) % m_spare.size();
        for (auto it = m_strokes.begin(); it != m_strokes.end();) {
            if (it->keycode == code)
                it = m_strokes.erase(it);
            else
                ++it;
        }
        QList<KeySym> syms(m_perKeycode, NoSymbol);
        syms[0] = keysym;
        if (m_perKeycode > 1)
            syms[1] = keysym;
        XChangeKeyboardMapping(m_display, code, m_perKeycode, syms.data(), 1);
        sync();
        if (!m_remapped.contains(code))
            m_remapped << code;
        s.keycode = code;
        // The program takes the new key map before the key comes.
        wait(20);
    }
    if (s.keycode)
        m_strokes.insert(keysym, s);
    return s;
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
    for (char32_t c : text.toUcs4()) {
        const Stroke s = strokeFor(keysymOf(c));
        if (!s.keycode) {
            qWarning("RealInput: no key for U+%04X", unsigned(c));
            continue;
        }
        press(s, Qt::NoModifier);
    }
}

void RealInput::key(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (!m_display)
        return;
    const Stroke s = strokeFor(keysymOf(qtKey));
    if (!s.keycode) {
        qWarning("RealInput: no key for Qt key 0x%x", qtKey);
        return;
    }
    if (qtKey == Qt::Key_Backtab)
        modifiers |= Qt::ShiftModifier;
    press(s, modifiers);
}

void RealInput::moveTo(QWidget *widget, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    const QPoint global = widget->mapToGlobal(pos);
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    sync();
    // The program sees the pointer arrive before the button goes down.
    wait(20);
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
    moveTo(widget, pos);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    m_sinceLast.restart();
    m_keyLast = false;
}

void RealInput::doubleClick(QWidget *widget, QPoint pos)
{
    if (!m_display)
        return;
    moveTo(widget, pos);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    wait(60);
    button(true);
    wait(m_pace.clickHoldMs);
    button(false);
    m_sinceLast.restart();
    m_keyLast = false;
}
