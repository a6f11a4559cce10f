#pragma once
// The program's side of the X server, once, for what needs more of it than
// Qt's events: the window system's layer of the input gate
// (windowsystem/WindowSystem.h) and the order of keys typed ahead of an
// input method (ime/ImePace.h). The one place that includes xcb. Everything
// goes over Qt's own connection, on the user-interface thread; off X every
// function here does nothing (available() is false).

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <optional>

class QWindow;

namespace xserver {

// The program runs on an X server (Qt's xcb platform).
bool available();

// A key, a click, or the window manager's request to close a window (the
// gesture of Alt+F4 or of a title bar's ×), as the X server sends it: an
// event of 32 bytes (a key's and a button's have the same layout).
struct Input {
    enum Kind { KeyPress, KeyRelease, ButtonPress, ButtonRelease, CloseRequest };
    std::array<char, 32> wire{};
    Kind kind = KeyPress;
    quint8 detail = 0;  // the key code, or the button
    quint32 time = 0;   // the server's time of the input
    quint16 state = 0;  // modifiers and buttons held
    quint32 window = 0; // the X window it is addressed to
    bool byAClient = false; // sent by a client (sendAgain, a window manager), not made by the server
    bool isKey() const { return kind == KeyPress || kind == KeyRelease; }
    bool isPress() const { return kind == KeyPress || kind == ButtonPress; }
};

// The key, click (buttons 1 to 3, not the wheel) or close request in a
// native event of the program's connection: a core event, or the pointer's
// XInput 2 button event (which Qt takes its clicks from) as the core event
// it stands for. None for anything else.
std::optional<Input> inputOf(const void *message);

// A key as the X server sends it, from what the program's key event keeps
// of it: its key code, the modifiers' state and the server's time (to be
// addressed by sendAgain).
Input keyInput(bool press, quint8 code, quint16 state, quint32 time);

// Sends the input back to the program through the server, addressed to the
// program's window `window` (an X id), with its own time and state: it
// reaches the program, and the input context, as an input made now does.
void sendAgain(Input input, quint32 window);

// The program's window with this X id, or null.
QWindow *windowOf(quint32 id);
// The X id of a window of the program (0 when it has none yet).
quint32 idOf(const QWindow *window);

// A key that types a character (a letter, a digit, a sign; not Space, which
// presses a button) with no Control or Alt held, by the key map as the
// server has it now.
bool typesACharacter(const Input &key);

// A property of the program's own, changed on `window` with nothing in it:
// the server's notice of it (propertyTold) carries the server's time.
void touchProperty(const QWindow *window);
// The window and the time of a notice of that change, if the event is one.
struct Told {
    QWindow *window = nullptr;
    quint32 time = 0;
};
std::optional<Told> propertyTold(const void *message);

// The window manager's request to close a window of the program (the title
// bar's ×, Alt+F4), with the time of the user's gesture (0: none given).
std::optional<Told> closeRequestOf(const void *message);

// True for an event of the program's connection (the filter's "type").
bool isXcbEvent(const QByteArray &eventType);

} // namespace xserver
