#pragma once
// The registry of screens. A screen that opens a screen of another folder, or
// returns to a menu, asks for it by name here; the program fills the registry
// at start (app/RegisterScreens.cpp). This keeps the folders free of
// dependency cycles.
//
// Names are the constants of platform/ScreenNames.h (each with its argument
// list); receivers read their arguments through ScreenArgs
// (platform/ScreenArgs.h). Procedures that return a result are registered
// apart (registerProcedure).
//
// Until a screen is registered, the menus show a placeholder window naming it
// (openScreenOrPlaceholder); registering the real screen under the same name
// replaces the placeholder with no change to the menus.

#include "platform/ScreenArgs.h"
#include "platform/ScreenNames.h"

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
// screen is registered under that name.
bool openScreen(const QString &name, const QVariantList &args = {});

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
QMdiArea *mainMdiArea();
void setMainMdiArea(QMdiArea *area);
// Shows a modeless screen as a child of the main window's MDI area, or as a
// top-level window when there is none. Returns the widget shown.
QWidget *showChildScreen(QWidget *screen);
// Shows a screen that is left only through its own buttons: an MDI child
// without control box, minimise or maximise buttons (a top-level window when
// there is no MDI area), centred by CenterForm's rule. Returns the widget.
QWidget *showFixedChildScreen(QWidget *screen);
// Unloads a screen shown with showChildScreen (closes its MDI sub-window).
void unloadScreen(QWidget *screen);

// The main window's mouse pointer: 11 the hourglass, 0 the default. A no-op
// before the main window exists.
void setMainMousePointer(int pointer);
int mainMousePointer();
