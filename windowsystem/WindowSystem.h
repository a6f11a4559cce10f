#pragma once
// What the input gate (ui/InputGate.h) needs of the window system beyond
// Qt's events: the time a window came on screen, the time the user asked
// for a window's close, and the keys as the program reads them. Plain
// functions the gate calls: it reads the window system's native events
// through them (its native event filter hands each here) and asks for what
// it needs; nothing here calls back up.
//
// The clock: one, the inputs' own. The window system stamps every key and
// click the user makes with its own time (QInputEvent::timestamp), and a
// window's showing is told on that same clock. On X11 that is the X
// server's time: when a window is exposed, a property of its own is changed
// (an empty append) and the server's notice of that change carries the
// server's time; everything the user did before is stamped no later, and
// arrives before the notice, as the server sends its events in order. The
// window manager's close (the title bar's ×, Alt+F4) comes as a message
// stamped with the time of the gesture that asked for it. Elsewhere Qt
// (offscreen, eglfs, linuxfb) or the compositor stamps the input, on a
// clock of its own that the program cannot ask: the program reads it
// against its monotonic clock from the keys themselves (a key reaches the
// program no sooner than it was made, so the least gap seen between a key's
// arrival and its stamp is the gap between the clocks), and a window is
// shown at the time it is exposed, on that clock; the window manager's
// close comes without a time there and is not judged. How long the machine
// has been up plays no part. Times are 32-bit milliseconds that wrap around
// (the X server's): compare them with notLater().
//
// The X server's own side (the connection, finding a window of the program
// by its id, sending an input back) is windowsystem/XServer.h.

#include <QByteArray>
#include <QPointer>
#include <QWindow>
#include <QtGlobal>

#include "windowsystem/XServer.h"

#include <optional>

class QKeyEvent;

namespace windowsystem {

// True when a is no later than b (wrapping).
inline bool notLater(quint32 a, quint32 b)
{
    return qint32(a - b) <= 0;
}

// Asks the window system to tell the time at which `window` is on screen
// (shownTold); false when it cannot (off X): the window is on screen now.
// A server that does not tell it within inputlimits::kShownReportMs never
// will: the window is taken as shown then (the gate logs it).
bool askWhenShown(QWindow *window);

// A window and a time on the inputs' clock, told by the window system.
struct Told {
    QPointer<QWindow> window;
    quint32 time = 0; // 0: none given
};
// The showing of a window asked for, if the native event tells it.
std::optional<Told> shownTold(const QByteArray &eventType, const void *message);
// The window manager's close request of a window of the program, with the
// time of the user's gesture, if the native event is one. X11 only.
std::optional<Told> closeRequest(const QByteArray &eventType, const void *message);

// A key press or release, or a click's press or release (a pointer
// button's), as the program reads it from the window system, before Qt
// makes an event of it. Qt addresses every key it reads to the
// window that has its focus at that moment and drops the ones for a window
// a modal dialog blocks by the time they are delivered: what the gate
// keeps of a key that belongs to another window, to hand it over again
// (sendAgain).
struct ReadKey {
    xserver::Input input;      // the event as the X server sent it
    quint32 time = 0;          // QKeyEvent::timestamp()
    quint32 code = 0;          // QKeyEvent::nativeScanCode()
    bool press = false;
    bool click = false;        // a pointer button (code: the button)
    QPointer<QWindow> window;  // the window of the program it is addressed to
    bool sentAgain = false;    // one the program sent again (sendAgain)
};
// The key or click in the native event, if it is one. X11 only.
std::optional<ReadKey> keyRead(const QByteArray &eventType, const void *message);
// The key of a key event the window system handed to `window` (its key
// code, state and time), as it was read, a press or a release; none off X
// or for an event the window system did not make.
std::optional<ReadKey> keyOf(const QKeyEvent *key, bool press, QWindow *window);
// Hands a key read to the program again, through the window system, as a
// key the user types now reaches `window` (the window with the focus): its
// own time and state kept. A click goes back to the window it was made on,
// at its place there. False when the window has no place on the window
// system (a window that went).
bool sendAgain(const ReadKey &key, QWindow *window);
// Whether an input the X server hands the program is a key or click handed
// over again by sendAgain, not yet read back.
bool isSentAgain(const xserver::Input &input);

// A key the window system handed over, stamped `stamp` (0: none): the
// inputs' clock is read against the program's from it. Keys only: a click
// made up by a program (QTest's) carries a count of its own.
void keyStamped(quint32 stamp);
// The time on the inputs' clock at the program's monotonic time
// `monotonicMs` (QElapsedTimer::msecsSinceReference()), once a key has
// been seen.
std::optional<quint32> inputClockAt(qint64 monotonicMs);

} // namespace windowsystem
