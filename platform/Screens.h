#pragma once
// The registry of screens. A screen that opens a screen of another folder, or
// returns to a menu, asks for it by name here; the program fills the registry
// at start. This keeps the folders free of dependency cycles.

#include <QString>
#include <QVariantList>

#include <functional>

class QMdiArea;
class QWidget;

using ScreenOpener = std::function<void(const QVariantList &args)>;

void registerScreen(const QString &name, ScreenOpener opener);
bool isScreenRegistered(const QString &name);
// Opens the screen registered under name with the arguments; false when no
// screen is registered under that name.
bool openScreen(const QString &name, const QVariantList &args = {});

// The main window's MDI area (null before the main window exists, as in tests).
QMdiArea *mainMdiArea();
void setMainMdiArea(QMdiArea *area);
// Shows a modeless screen as a child of the main window's MDI area, or as a
// top-level window when there is none. Returns the widget shown.
QWidget *showChildScreen(QWidget *screen);
