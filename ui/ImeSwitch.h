#pragma once
// Switching the Japanese input method of a window that holds a grid:
// ImeOn with conversion mode 276 for name columns, ImeOff for code and number
// columns. Pass the form that holds the grid, not the grid.
//
// Both go through libKanapad.so, loaded from the folder the program's
// executable is in (where it is installed, never the program folder g_AppPath,
// which users can write and several PCs may share) at the first call and kept
// bound. A missing
// library is reported once with a critical message; the switches then do
// nothing for the rest of the run.
//
// The library answers with messages through the input-method layer
// (ime/ImeLayer.h); the handler here keeps the state on the form and applies
// it to the form's focused editor, and to every editor that gets the focus
// inside the form later (a grid's cell editor opens after the switch):
//   on  - Qt::WA_InputMethodEnabled set, the code/number hints removed;
//   off - Qt::WA_InputMethodEnabled cleared, hints Qt::ImhLatinOnly |
//         Qt::ImhPreferNumbers.
// Qt's hints alone do not switch a real input method, so while the form
// holds the focus the handler also switches the desktop's running input
// method (fcitx5 or ibus, ime/ImeBus.h) on, in hiragana where the engine
// lets us choose, or off. That happens without waiting: the user interface
// never waits for the input method, and without one only the hints are set.

#include <QString>

#include <cstdint>
#include <functional>

class QAbstractItemView;
class QModelIndex;
class QWidget;

inline constexpr int kImeModeHiragana = 276;

void ImeOn(QWidget *form, int mode = kImeModeHiragana);
void ImeOff(QWidget *form);

// A box for numbers or codes never takes composed text: it tells Qt, and so
// the input method, that it takes no input method, so keys reach it as typed
// whatever mode the user left the input method in (switched on, the input
// method gets no key in it, its on/off key neither). A composition still
// sent to it is dropped, and a commit too, with a beep. A composition typed
// in another box is committed there by the input method when the focus
// moves, never here. Switching the input method is still ImeOff's (the form
// builder's InputMode::Number does both).
void refuseComposedText(QWidget *box);

// The same for the number cells of a grid edited in place, closed or open:
// while the grid's current cell is one (numberCell), the grid itself and the
// cell's editor take no input method, so a key typed on the closed cell
// opens it with that key as typed, and the open editor takes the keys as
// typed. Moving the current cell between a number cell and a name cell
// tells the input method again; nothing is switched. Give it the grid once
// the grid has its model.
void refuseComposedText(QAbstractItemView *grid, std::function<bool(const QModelIndex &)> numberCell);

namespace kanapad {

inline constexpr const char *kFileName = "libKanapad.so";

using ImeOpenFunction = int32_t (*)(void *window, int32_t mode);
using ImeCloseFunction = int32_t (*)(void *window);

struct Functions {
    ImeOpenFunction ImeOpen = nullptr;
    ImeCloseFunction ImeClose = nullptr;
};

// The bound library: loads it at the first call and installs the program's
// message handler. Null when the library is missing or lacks a function (the
// message is shown at the first failure only).
const Functions *bind();
// The file the program loads: libKanapad.so beside the executable.
QString libraryPath();
// Forgets the binding and the reported failure, so the next call loads again.
void unbind();
// Test seam: the folder libraryPath names in place of the executable's
// (empty: the executable's again).
void setLibraryFolderForTesting(const QString &folder);

// True when the input method is on for this editor (enabled, no code hints).
bool isImeOpen(const QWidget *editor);

} // namespace kanapad
