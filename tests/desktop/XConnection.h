#pragma once
// A test's own connection to an X display, to look at the windows of a
// program that runs in a process of its own (the real program, started as
// the desktop starts it) and to press keys there through the X server
// (XTest), to whichever window has the focus. Closed with the object, so a
// test can let go of a display before it goes away.
//
//   XConnection x(qgetenv("DISPLAY"));
//   QVERIFY(QTest::qWaitFor([&] { return x.isActive(title); }, 30000));
//   x.key(XK_Return);                   // <X11/keysym.h>
//
// (A test of widgets of its own process types with RealInput instead.)

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

struct _XDisplay;

class XConnection {
public:
    // The display named (empty: DISPLAY's).
    explicit XConnection(const QByteArray &name);
    ~XConnection();
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;
    bool isOpen() const { return m_display != nullptr; }

    // The X server's process, from its end of the (local) connection.
    pid_t serverPid() const;

    // A key pressed, held 20 ms and let go (a key symbol of <X11/keysym.h>;
    // with Shift where the key map needs it for the symbol), then a pause of
    // pauseMs: the pace of a typist. Every wait runs the event loop.
    void key(unsigned long keysym, int pauseMs = 50);
    // The keys of a text of Latin letters, digits and spaces, one by one.
    void type(const QString &latin, int pauseMs = 50);

    // The shown top-level window with the title (under the window manager's
    // frames), 0 when there is none.
    unsigned long window(const QString &title) const;
    bool showsWindow(const QString &title) const { return window(title) != 0; }
    // Whether the window with the title is the active one, the one keys go
    // to (the window manager says which).
    bool isActive(const QString &title) const;
    // Whether the window with the title, or one inside it, has the X input
    // focus: the keys sent now go there, after the focus's own events.
    bool hasFocus(const QString &title) const;
    // The window's class as the window manager and the desktop read it
    // (WM_CLASS): its instance name and its class name; empty when unset.
    QStringList wmClass(unsigned long window) const;

private:
    unsigned long find(unsigned long w, const QString &title, int depth) const;
    QString titleOf(unsigned long w) const;

    _XDisplay *m_display = nullptr;
};
