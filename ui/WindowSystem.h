#pragma once
// What the input gate (ui/InputGate.h) needs of the window system beyond
// Qt's events: the time a window came on screen and the time the user asked
// for a window's close.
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
// shown at the time it is exposed, on that clock. How long the machine has
// been up plays no part. Times are 32-bit milliseconds that wrap around
// (the X server's): compare them with notLater().

#include <QPointer>
#include <QWindow>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

class QWindow;

namespace windowsystem {

// True when a is no later than b (wrapping).
inline bool notLater(quint32 a, quint32 b)
{
    return qint32(a - b) <= 0;
}

// Calls `shown` once `window` is on screen, with the time at which it came
// there on the inputs' clock: once the window system has said it (X11), or
// at once. Without a time (nullopt) when it is to be read from the
// program's clock (inputClockAt) as the window shows now: off X, and on X
// when the server has not said it within kShownReportMs (a line in the log
// then). Not at all when the window goes first. A second call for the same
// window replaces the first.
void whenShown(QWindow *window, std::function<void(std::optional<quint32> time)> shown);
inline constexpr int kShownReportMs = 1000;

// A key the window system handed over, stamped `stamp` (0: none): the
// inputs' clock is read against the program's from it. Keys only: a click
// made up by a program (QTest's) carries a count of its own.
void keyStamped(quint32 stamp);
// The time on the inputs' clock at the program's monotonic time
// `monotonicMs` (QElapsedTimer::msecsSinceReference()), once a key has
// been seen.
std::optional<quint32> inputClockAt(qint64 monotonicMs);

// Sees every close request the window manager sends to a window of the
// program before Qt answers it, with the time of the user's gesture (0 when
// the request carries none): true drops it. One filter for the program;
// null removes it. X11 only.
void setCloseFilter(std::function<bool(QWindow *window, quint32 time)> filter);

// A key press or release as the program reads it from the window system,
// before Qt makes an event of it. Qt addresses every key it reads to the
// window that has its focus at that moment and drops the ones for a window
// a modal dialog blocks by the time they are delivered: what the gate
// keeps of such a key to hand it over again.
struct ReadKey {
    std::array<char, 32> wire{}; // the event as the X server sent it
    quint32 time = 0;            // QKeyEvent::timestamp()
    quint32 code = 0;            // QKeyEvent::nativeScanCode()
    bool press = false;
    QPointer<QWindow> window;    // the window of the program it is addressed to
    bool again = false;          // one handed over again (readAgain)
};

// Calls `read` with every key the program reads from the window system,
// before Qt handles it; true takes it from Qt. One reader for the program;
// null removes it. X11 only.
void setKeyReader(std::function<bool(const ReadKey &key)> read);
// Hands a key read to the program again, through the window system, as a
// key the user types now reaches `window` (the window with the focus): its
// own time and state kept.
void readAgain(ReadKey key, QWindow *window);

} // namespace windowsystem
