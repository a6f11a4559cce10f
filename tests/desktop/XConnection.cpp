/*
 * Opens an Xlib connection to a display so a test can look at another process's windows and send
 * it key presses through XTest. window() finds a viewable window by its _NET_WM_NAME title by
 * walking down from the root window. isActive and hasFocus both start from that window. isActive
 * compares it with the root's _NET_ACTIVE_WINDOW; hasFocus climbs the parents of the X focus
 * window. key() presses and releases one keysym, adding Shift when needed, and type() calls it
 * once per character. Methods other than isOpen and the destructor use m_display unchecked, so a
 * caller checks isOpen first.
 */
#include "XConnection.h"

#include <QTest>

// After the Qt headers: Xlib defines macros (None, Bool, Status ...) that
// Qt's names would meet.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <sys/socket.h>

namespace {

// Returning 0 makes Xlib carry on after a protocol error, where its default handler would end the
// process; the handler is process-wide.
int ignoreXErrors(Display *, XErrorEvent *) { return 0; }

} // namespace

XConnection::XConnection(const QByteArray &name)
{
    XSetErrorHandler(ignoreXErrors); // a window may go while it is looked at
    m_display = XOpenDisplay(name.isEmpty() ? nullptr : name.constData());
}

XConnection::~XConnection()
{
    if (m_display)
        XCloseDisplay(m_display);
}

pid_t XConnection::serverPid() const
{
    ucred peer{};
    socklen_t size = sizeof peer;
    // SO_PEERCRED reports the process at the other end of a local Unix socket; when the call fails
    // the result is 0.
    if (getsockopt(ConnectionNumber(m_display), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return 0;
    return peer.pid;
}

void XConnection::key(unsigned long keysym, int pauseMs)
{
    // Gives 0 when no key carries the symbol, and then Shift is not added.
    const KeyCode code = XKeysymToKeycode(m_display, keysym);
    // The symbol on the key's second level (an upper-case letter) needs Shift.
    const bool shift = code && XkbKeycodeToKeysym(m_display, code, 0, 0) != keysym
                       && XkbKeycodeToKeysym(m_display, code, 0, 1) == keysym;
    const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
    XTestFakeKeyEvent(m_display, code, True, CurrentTime);
    // The flush sends the press before the wait, so the server holds the key down for about 20 ms
    // before the release.
    XFlush(m_display);
    QTest::qWait(20);
    XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
    XFlush(m_display);
    if (pauseMs > 0)
        QTest::qWait(pauseMs);
}

void XConnection::type(const QString &latin, int pauseMs)
{
    // For example, 'A' is 0x41, which is XK_A; on a usual key map that is the second level of its
    // key, so key() adds Shift.
    for (const QChar c : latin)
        key(c == QLatin1Char(' ') ? XK_space : c.unicode(), pauseMs); // Latin-1 symbols are their code points
}

bool XConnection::hasFocus(const QString &title) const
{
    const Window w = window(title);
    Window at = 0;
    int revert = 0;
    XGetInputFocus(m_display, &at, &revert);
    // None and PointerRoot are not windows, so with either as the focus the answer is false.
    while (w && at != None && at != PointerRoot) {
        if (at == w)
            return true;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, at, &root, &parent, &children, &count))
            return false;
        if (children)
            XFree(children);
        if (at == root)
            return false;
        at = parent;
    }
    return false;
}

bool XConnection::isActive(const QString &title) const
{
    const Window w = window(title);
    const Atom active = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char *data = nullptr;
    bool is = false;
    // A format-32 property comes back as an array of long, so the single item is read as a Window.
    if (w && XGetWindowProperty(m_display, DefaultRootWindow(m_display), active, 0, 1, False, XA_WINDOW, &type,
                                &format, &items, &rest, &data) == Success
        && data && items == 1)
        is = *reinterpret_cast<Window *>(data) == w;
    if (data)
        XFree(data);
    return is;
}

QStringList XConnection::wmClass(unsigned long window) const
{
    XClassHint hint{};
    if (!window || !XGetClassHint(m_display, window, &hint))
        return {};
    const QStringList names{QString::fromLocal8Bit(hint.res_name), QString::fromLocal8Bit(hint.res_class)};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

unsigned long XConnection::window(const QString &title) const
{
    return find(DefaultRootWindow(m_display), title, 0);
}

unsigned long XConnection::find(unsigned long w, const QString &title, int depth) const
{
    // Depth 0 is the root itself. Checking windows down to depth 3 reaches clients under a frame,
    // which sit at depth 2 (root, frame, client).
    if (depth > 0 && titleOf(w) == title) {
        XWindowAttributes a;
        if (XGetWindowAttributes(m_display, w, &a) && a.map_state == IsViewable)
            return w;
    }
    if (depth >= 3)
        return 0;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_display, w, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    // XQueryTree lists children bottom to top, so the lowest matching window in each parent wins.
    for (unsigned int i = 0; i < count && !found; ++i)
        found = find(children[i], title, depth + 1);
    if (children)
        XFree(children);
    return found;
}

QString XConnection::titleOf(unsigned long w) const
{
    const Atom name = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, rest = 0;
    unsigned char *data = nullptr;
    QString title;
    // 256 is counted in 32-bit units, so at most 1024 bytes of the title are read; a longer title
    // is cut and will not equal the wanted one.
    if (XGetWindowProperty(m_display, w, name, 0, 256, False, utf8, &type, &format, &items, &rest, &data) == Success
        && data && type == utf8 && format == 8)
        title = QString::fromUtf8(reinterpret_cast<const char *>(data), int(items));
    if (data)
        XFree(data);
    return title;
}
