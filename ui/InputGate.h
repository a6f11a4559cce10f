#pragma once
// Every input the user makes (a key, a click, the input method's text, the
// window manager's close) goes through one gate: an application event
// filter in front of every other, and a filter of the window system's own
// events, with one rule: an input reaches what it would have reached had
// the program answered each input at once. The rule is applied by small
// parts, one a file in ui/gate/, asked in this order for each input:
//
// - RefusalHold (hold): while a refusal waits to show its boxes, every key
//   and click is dropped: they were typed before the user could see why
//   the entry was refused, and would otherwise answer the box unread or
//   type into a field the box is about. Text from the input method goes
//   the same way, whoever hands it over (fcitx5's front end sends it
//   itself, not as a spontaneous event): the composition under way is
//   reset as the hold starts, what the input method commits or composes
//   meanwhile is dropped, and so is its text for a window a box stands
//   over. "Hold" names this alone.
// - KeysKeptForAWindow: keys typed while a window of the program opens or
//   closes belong to the window the program gives the focus (the one that
//   opens, or the one the closing window stood over): the window system
//   still sends them to the window that had the focus until the window
//   manager has moved it, and Qt drops the ones for a window a modal
//   dialog blocks. They are kept, in order, and handed to that window once
//   it has the focus, through this same rule: on X read again through the
//   window system, so the input method reads them in that window and a
//   kept key that opens or closes a window has the rest kept for the next.
// - BoxGuard (guard): a box (every message box, ui/WinLib.h showMessage)
//   takes every input made once it could be read, 150 ms after it showed,
//   and none made before: not a key or click the user made before it came
//   on screen, however late the program gets it, nor a key struck in its
//   first moment (a reflex, not an answer: the Enter struck with the click
//   that raised it, the second Enter of a double Enter), nor the repeats or
//   the release of such a key held down, nor the window manager's close
//   asked for then (Alt+F4 typed with the click that raised the box). The
//   events' own times say when they were made, against the box's showing
//   on the same clock (windowsystem/WindowSystem.h). What it drops it tells
//   with a beep.
// - StoppedClick (dropMouseGesture): a click that a refusal stopped (the
//   focus taken from a refused cell by a press) goes no further: the
//   press, the moves and the release are dropped, so it neither moves the
//   grid's cursor nor presses the button clicked.
// - WorkBeforeNextInput (beforeNextInput): work that must come before the
//   next input, not at some later pass of the event loop: a grid that goes
//   on to another cell once an entry is stored (the ingredient lines go on
//   to the next line), or a refused entry given back its focus. When the
//   window system hands over "45", Enter, "33", Enter together, the "3"
//   must find the grid where Enter left it. It runs before an input that
//   reaches a widget; nothing else is delivered early (no queued call, no
//   paint): a key typed ahead costs what a key typed slowly costs.
//
//       inputgate::beforeNextInput(grid, [grid, row] { grid->setCurrentCell(row + 1, ...); });
//
// A dropped key's shortcut check (ShortcutOverride) is accepted in one
// place, the gate's, so no shortcut answers a key dropped. The program's
// own events (a key passed on from a cell editor to its grid, say) go
// through: only the ones the window system hands over are judged, and the
// ones tests send as it would (spontaneous events).

#include <QObject>

class QWidget;

#include <functional>

namespace inputgate {

// Puts the gate in front of every other application event filter: main()
// calls it (through installDesktopHabits, ui/DesktopHabits.h) once the
// application exists, so it sees every input and every window shown from
// the first.
void install();

// Runs `work` before the next input that reaches a widget (a key, a click,
// the input method's text), or at the next pass of the event loop,
// whichever comes first; not at all when `context` has gone. An input the
// gate drops (held, kept for a window, made before its box could be read)
// runs nothing. Work added while earlier work runs waits for the next such
// input or pass.
void beforeNextInput(QObject *context, std::function<void()> work);

// Drops every key and click while `owner` lives or until release(owner).
void hold(QObject *owner);
void release(QObject *owner);
bool holding();

// Drops the rest of the mouse gesture under way: the press being delivered
// (or the next one, when the focus went on its way in), its moves and its
// release. Work of beforeNextInput runs once the gesture is over.
void dropMouseGesture();

// The box takes only the input made once it could be read (above). Call it
// before the box is shown; the box's own life ends it.
void guard(QWidget *box);
// The box's showing is known and an input made now comes late enough after
// it to answer it: what a test that answers a box with real input waits
// for. True for a box not guarded.
bool takesInput(const QWidget *box);

} // namespace inputgate
