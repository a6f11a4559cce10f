#pragma once
// Keys typed ahead of a running input method land where they would have
// landed had the program answered each key at once.
//
// Why they would not: on X, Qt's xcb plugin hands every key it reads to the
// platform input context (fcitx5's Qt front end, Qt's ibus module) before
// the key becomes an event of the program, and it reads all the keys the X
// server has queued in one go. The input context sends a key to the input
// method over D-Bus and answers later: the method composes it, or gives it
// back, and the front end hands it back to Qt as a key event. So when keys
// come faster than the program answers (a busy moment, a fast typist), the
// Enter that ends 献立名's composition and the Enter that moves the focus
// to the next box are still on their way while the digits typed after them
// are already composed, in 献立名's context, and committed into 献立名. And
// when the focus does move, the input method's switch for the new box
// (imebus::request) runs on a thread of its own: a key read before it is
// done goes to the input method in the old box's state.
//
// What this does: an X event filter of the program's X connection lets one
// key (or click) through at a time while input is queued, and keeps the
// ones that come after it waiting until that one has been answered:
//   - the input method has answered it, when it went there (fcitx5: a D-Bus
//     call of our own on the front end's connection to fcitx5, answered
//     after the key, since fcitx5 answers a connection's calls in order);
//   - the key or click has been handed to the program and handled (the
//     passes of the event loop that deliver what the plugin and the front
//     end hand back);
//   - every input-method switch the program asked for meanwhile is over
//     (imebus::settled()).
// The next key waiting then goes back to the program through the X server
// (a SendEvent to the program's own window: its original time and state,
// to the window that has the focus now), so it reaches the input context
// as a key typed at that moment does. A key typed at a pace never waits
// (nothing comes after it before it has been answered) but for a window
// that opens or closes, below. Nothing waits for a key's release, nor for
// a character typed where the input method takes no part (a digit into a
// number box, no Control or Alt): it moves no focus, so the keys after it
// go on as they come.
//
// Clicks (buttons 1 to 3) are kept in the same order: a click made behind
// keys waiting waits with them (sent back as the X server's core button
// event), and the keys after a click wait for it and for the switch it
// asks for. So does the window manager's close (Alt+F4, a title bar's ×):
// asked for after a click, it reaches the program after it, not before the
// box the click raises. The pointer's moves and the wheel never wait.
//
// As a window of the program opens or closes, the keys waiting wait for
// the window that takes the focus (awaitFocus, told by the input gate) and
// the switch there, and go to it then; keys the gate sends back (kept for
// that window before they reached the input method) go ahead of them. So
// do the keys typed meanwhile, at any pace: a key typed 30 ms after the
// Enter that opens a window, the Enter answered already, waits as a key of
// a burst does (let through, it reached the new window's input method
// before the switch there, switched off: "m磯知る" for "misosiru").
//
// Nothing waits for long: a key or click is given inputlimits::kAnswerMs at most
// (an input method that hangs, a switch that cannot be confirmed), after
// which everything waiting goes on at once, as it would have without the
// order: the order of the keys is lost then, never the keys.
//
// An input method that goes away mid-word (its process ended) leaves its
// composition shown in the field, and the keys typed next reach the field
// itself: a key every input method keeps while it composes (a letter,
// Space, Enter, Tab, Backspace) reaching a field that shows a composition
// has the field take the kana shown first, and goes on after them (install
// watches every widget that takes the focus, on X and off it).
//
// Under ibus the daemon answers the module's key only once the engine, a
// process of its own, has answered it, and a call of ours to the daemon is
// answered at once: there is no call to wait on. Qt's ibus module waits for
// the answer itself instead, inside the key's hand-over
// (beforeTheApplication): a key let through has been answered by the time
// the program runs again, and the passes after it deliver what the engine
// gave back. Where it cannot order: without X (Wayland), nothing waits
// (docs/input-method.md).

class QWindow;

namespace imepace {

// Called before the application is made, where Qt reads what it sets; each
// is left as the user set it:
// - on a Wayland session with an X server beside it (Xwayland: WAYLAND_DISPLAY
//   and DISPLAY both set), Qt's xcb platform (QT_QPA_PLATFORM=xcb), however
//   the program is started: the order works on the X connection only, and
//   every rule of input is made and measured there;
// - Qt's input-method module for the input method the session runs
//   (QT_IM_MODULE, imebus::takeTheSessionsInputMethod): GNOME runs ibus and
//   names no module;
// - Qt's ibus module waits for the daemon's answer to each key it hands
//   over (its synchronous mode, IBUS_ENABLE_SYNC_MODE). Only so can the
//   order wait for ibus's answer: the daemon answers the module once the
//   engine has, and nothing of ours is answered after it.
void beforeTheApplication();

// Installs the filter on the application's X connection when the program
// switches a running input method (imebus::enabled(), on the xcb platform),
// and the watch of the compositions shown when it switches one on any
// platform; does nothing otherwise, or when installed already.
void install();
bool installed();

// Keys typed now belong to `window`, a window of the program that does not
// have the focus yet (one that opens, or the one a closing window stood
// over; null: whichever takes the focus next): the keys waiting go on once
// it has the focus and the input method's switch for it is done, to it,
// so that the input method reads them there (inputlimits::kFocusMs at most). The
// input gate tells it (ui/gate/KeysKeptForAWindow.h). Does nothing when
// not installed.
void awaitFocus(QWindow *window);

} // namespace imepace
