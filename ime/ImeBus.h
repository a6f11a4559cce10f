#pragma once
// Switching the desktop's running input method on and off for the program's
// focused window, over D-Bus. The input-method layer's handler
// (ui/ImeSwitch.cpp) calls it when a form's state is applied to the
// focused widget.
//
// Which framework: the one Qt's input-method module talks to, named by
// QT_IM_MODULE ("fcitx", "fcitx5" or "ibus"): the user's, or the one the
// program names before the application is made for the input method the
// session runs (takeTheSessionsInputMethod); without one (the offscreen
// platform of the tests, a desktop without an input method) nothing is asked
// and the Qt hints set by the handler are all there is. At each switch the
// worker asks the session bus whether fcitx5's controller is there (fcitx5
// also serves ibus clients); if not, and the module is ibus, it goes to the
// ibus daemon on the bus that ibus publishes (IBUS_ADDRESS, else the address
// file Qt's ibus module reads: IBUS_ADDRESS_FILE, or the one ibus writes for
// the session's Wayland display, else for its X display).
//
// - fcitx5: the controller (org.fcitx.Fcitx5, /controller,
//   org.fcitx.Fcitx.Controller1) switches its most recently focused input
//   context. The switch waits until that is one of this program's (its debug
//   listing names the program and the focus), so it never switches another
//   program's window nor goes to nowhere while a new window's input context
//   is still being made; then Activate or Deactivate, and State confirms.
//   When fcitx5 shows the program's input contexts all without the focus
//   and no other program's with it (fcitx5 takes the focus from a new
//   window's context when the X message of Qt's module about the context
//   arrives after the focus), the focused window has Qt's module give the
//   focus again.
//   fcitx5 has no conversion mode: the engine keeps its own (fcitx5-mozc and
//   fcitx5-anthy start in hiragana).
// - ibus: the engine the user chose stays (a keyboard layout is off
//   already); a Japanese engine is switched between its own modes, on to
//   hiragana and off to direct input (ibus-mozc "InputMode.Direct",
//   ibus-anthy "InputMode.Latin"), through the engine's PropertyActivate
//   (each engine's process serves its engine objects under a path of its
//   own: ibus-mozc under libibus's /org/freedesktop/IBus/Engine, ibus-anthy
//   under /com/redhat/IBus/engines/Anthy/Engine):
//   ibus serves an input context only on the connection that made it, Qt's
//   module's, so the mode goes to the engine, which ibus moves to the
//   focused context. Another engine keeps its mode.
//
// Nothing here ever blocks the user interface: request() only hands the wish
// to a thread of its own, which makes every call with a short time-out and
// retries for a few seconds, also after an answer that came too late; a
// newer request replaces one not yet done. A missing, hung or dying input
// method costs only the switch.

#include <QString>

#include <functional>

class QObject;

namespace imebus {

enum class Framework { None, Fcitx5, IBus };

// Before the application is made: when the user has not named Qt's
// input-method module (QT_IM_MODULE unset or empty), names the one for the
// input method the session runs, as a session set up for it would have
// named it: "fcitx" when fcitx5 holds its name on the session bus, else
// "ibus" when the ibus daemon does (GNOME starts the daemon itself, and then
// im-config names no module). Nothing when neither runs, the session has
// no bus, or QT_QPA_PLATFORM names a platform of no desktop (offscreen).
// One connection of its own to the session bus, closed again, its calls
// answered within a few tenths of a second or given up.
void takeTheSessionsInputMethod();

// True when switches go to a running framework: an X11 or Wayland display
// and QT_IM_MODULE naming fcitx5 or ibus. Read once.
bool enabled();

// Asks for the input method of the program's focused window on (in the
// conversion mode, bits as the library passes them) or off. Returns at once.
void request(bool open, int mode);

// How long one request keeps trying at most; the worker then waits for the
// next request.
inline constexpr int kRequestLimitMs = 5000;

// Each request, as it is asked and as it ends, is logged under the category
// "zenbako.ime" at the info level, which is off unless QT_LOGGING_RULES
// turns it on ("zenbako.ime.info=true"): "switch <serial> asked: on|off" and
// "switch <serial> ended: done|not done", written once the worker has let
// go of the request (a test of the program in a process of its own waits
// for it).

// How the last request ended, for tests and the log: the framework it went
// to (None when none answered) and whether the switch was confirmed.
struct Outcome {
    unsigned long long serial = 0;
    Framework framework = Framework::None;
    bool done = false;
};
Outcome lastOutcome();
// The serial the next request gets, to tell its outcome from older ones.
unsigned long long nextSerial();

// True when every request asked for has ended (done or not): no switch is
// under way.
bool settled();
// Runs `then` on the user-interface thread once settled(): at once when it
// is, else after the request under way ends; not when `context` has gone.
void whenSettled(QObject *context, std::function<void()> then);

// Stops the worker: at the latest when the application object goes away, or
// at the end of the process when it ends without that (exit(), which a lost
// display has Xlib or Qt's X connection call). The worker is waited for a few
// seconds at most; the end of the program never waits on it for longer.
void shutdown();

} // namespace imebus
