#pragma once
// The registry of screens. A screen that opens a screen of another folder, or
// returns to a menu, asks for it by name here; the program fills the registry
// at start (app/RegisterScreens.cpp). This keeps the folders free of
// dependency cycles.
//
// Names are the constants of ui/ScreenNames.h (each with its argument
// list); receivers read their arguments through ScreenArgs
// (ui/ScreenArgs.h). Procedures that return a result are registered
// apart (registerProcedure).
//
// Until a screen is registered, the menus show a placeholder window naming it
// (openScreenOrPlaceholder); registering the real screen under the same name
// replaces the placeholder with no change to the menus.

#include "ui/ScreenArgs.h"
#include "ui/ScreenNames.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class QMdiArea;
class QWidget;

using ScreenOpener = std::function<void(const QVariantList &args)>;

// An empty opener removes the name (tests use this).
void registerScreen(const QString &name, ScreenOpener opener);
bool isScreenRegistered(const QString &name);
// Opens the screen registered under name with the arguments; false when no
// screen is registered under that name. While the program ends it opens
// nothing (and returns true): see setProgramEnding.
bool openScreen(const QString &name, const QVariantList &args = {});

// The program's end: while the main window closes the screens before the
// program ends (app/MDIFormTop.h), each screen closes through its own close
// path (its typed rows written, or the row it cannot store refused with its
// own box) but goes back to no menu: a screen that shows its menu again as
// it closes opens nothing. The main window sets it, and clears it again when
// a screen refuses and the program runs on.
void setProgramEnding(bool ending);
bool programEnding();

// Opens the screen registered under name; when none is registered yet, shows
// a small placeholder window that names the screen. Closing the placeholder
// opens the screen registered under returnTo (when returnTo is not empty), as
// the real screen would go back to the menu that opened it. Returns true when
// the real screen was opened.
bool openScreenOrPlaceholder(const QString &name, const QVariantList &args = {},
                             const QString &returnTo = {});
// The placeholder window itself (objectName "Placeholder:" + name).
QWidget *showPlaceholderScreen(const QString &name, const QString &returnTo = {});

using ScreenProcedure = std::function<QVariant(const QVariantList &args)>;
// An empty procedure removes the name.
void registerProcedure(const QString &name, ScreenProcedure procedure);
bool isProcedureRegistered(const QString &name);
// Runs the procedure registered under name and returns its result; an invalid
// QVariant (and *found false) when none is registered.
QVariant callProcedure(const QString &name, const QVariantList &args = {}, bool *found = nullptr);

// The names registered now, sorted.
QStringList registeredScreenNames();
QStringList registeredProcedureNames();

// Tells the observer every name a screen asks the registry for (openScreen,
// openScreenOrPlaceholder, callProcedure, isProcedureRegistered), found or
// not; tests use it to check the names the menus open. An empty observer
// removes it.
void setRegistryRequestObserver(std::function<void(const QString &name)> observer);

// Loaded screens of a class: every existing widget whose class (Q_OBJECT) or
// objectName is name. Screens set their objectName to their class name.
QList<QWidget *> loadedScreens(const QString &name);
bool isScreenLoaded(const QString &name);
// Brings the loaded screen of that name to the front (restored and made the
// active MDI child when it is one); false when none is loaded.
bool raiseLoadedScreen(const QString &name);

// The main window's MDI area (null before the main window exists, as in tests).
//
// Which screen is in front, decided here for every screen of the area:
// - When a sub-window closes or hides (a screen unloaded, the busy window
//   gone), the one active before it becomes active again (activation history
//   order), never simply the first one opened.
// - A disabled screen waits for another (the main menu for a print screen,
//   the menu editor for its dish list): when it becomes the active
//   sub-window (a click on it, Ctrl+Tab), the screen active last before it
//   that can take input comes to the front instead, so a disabled screen never
//   hides the one that holds it.
// - A window that stands over a screen for a while (a report preview) notes
//   currentScreen() when it shows and gives it back with bringScreenBack()
//   when it closes.
// Where a screen goes: CenterForm (ui/WinLib.h) places it, never above
// or left of the area's edge; the area shows scroll bars while a screen
// reaches past its visible part, so every control can be reached.
QMdiArea *mainMdiArea();
void setMainMdiArea(QMdiArea *area);
// The screen the user works in: the main window's current sub-window's
// screen (the busy window does not count: the screen under it does), or,
// outside the main window, the active window. Null when there is none.
QWidget *currentScreen();
// Brings a screen back to the front and makes it the active one: its
// sub-window raised and activated and its window activated. Null does
// nothing.
void bringScreenBack(QWidget *screen);
// Shows a modeless screen as a child of the main window's MDI area, or as a
// top-level window when there is none. Returns the widget shown.
// The sub-window gives the screen the size it gave itself (setFixedSize or
// resize, even without a layout; the size hint of its layout otherwise; in an
// area too short for its frame, less the empty band under its lowest
// control, as far as the area needs; a screen whose page scrolls,
// ui/ScreenPage.h, no larger than the area), and
// closes with the screen: a screen may unload itself with close() as well as
// with unloadScreen(). While long work runs (ui/LongWork.h) a screen's
// close (its ×) does nothing. The control a screen gave its first focus as
// it was built (setFocus in its constructor: the one place a screen says
// where its keys go first) is told to the accessibility bus once the screen
// is on screen, as its focus (a grid's current cell).
QWidget *showChildScreen(QWidget *screen);
// Shows a screen that is left only through its own buttons: an MDI child
// without control box, minimise or maximise buttons (a top-level window when
// there is no MDI area), centred by CenterForm's rule; its first focus told
// as showChildScreen tells it. Returns the widget.
QWidget *showFixedChildScreen(QWidget *screen);
// Unloads a screen shown with showChildScreen (closes its MDI sub-window).
void unloadScreen(QWidget *screen);

// The main window's mouse pointer: 11 the hourglass, 0 the default. A no-op
// before the main window exists.
void setMainMousePointer(int pointer);
int mainMousePointer();
