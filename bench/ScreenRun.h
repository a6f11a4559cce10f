#pragma once
// The program as its user meets it, for the benchmarks that click through
// its screens (bench_screens, bench_menuclicks): a facility's year made once
// and kept, the program started on a copy of it (Main, as ZenbakoMain
// starts), its windows found and closed as a user closes them, and one
// gesture measured from the click until the window it opens is shown, filled
// and painted and the event loop has nothing left to do.
//
//   int main(int argc, char *argv[])
//   {
//       QTemporaryDir home;
//       bench::screenrun::prepareApplication(home);  // before QApplication
//       QApplication app(argc, argv);
//       bench::screenrun::setUpApplication(&app);
//       QString file;
//       bench::screenrun::ensureYear(bench::screenrun::defaultDataFolder(), 4, &file);
//       QTemporaryDir folder;
//       bench::screenrun::startProgram(folder.path(), file);
//       bench::screenrun::Boxes boxes;               // answers and counts boxes
//       const auto s = bench::screenrun::openOnce([] { bench::screenrun::menuButton("CmdYotei", 0); },
//                                               [] { return bench::screenrun::shownScreen("FormKondate"); },
//                                               &opened);
//   }
//
// Under valgrind's callgrind (--collect-atstart=no) `collect` switches the
// collection on and off around what is measured, once `setInstrumented` has
// been called (the toggles need valgrind's header, <valgrind/callgrind.h>, at
// build time; `canToggleCollection` says whether it was there).

#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QApplication;
class QTemporaryDir;
class FormMenu;

namespace report {
class PreviewWindow;
}

namespace bench::screenrun {

// --- the year ------------------------------------------------------------------

// The generated files' folder: the environment's ZENBAKO_BENCH_DATA, or
// screens-data beside the program.
QString defaultDataFolder();

// The facility generator's year of 400 beds with departments and foods
// times the scale.
bench::FacilitySizes sizesOf(int scale);

// The scale's year in the folder ("facility-<scale>x.mdb"), made unless the
// one there carries the stamp of this generator, these additions, the
// schema revision and the scale: the meals outside April 2026 closed (固定),
// April planned; the food classes of the groups, ten units, ten recipe-card
// pages of 50 cards, each diet kind's targets and standard amounts.
bool ensureYear(const QString &folder, int scale, QString *file);

// --- the program ---------------------------------------------------------------

// Settings in a folder of their own, and on the offscreen platform the
// screen of the office laptop (1366 x 768); before QApplication is made.
void prepareApplication(const QTemporaryDir &home);
// The program's font and habits, and the strict hooks of the tests.
void setUpApplication(QApplication *app);

// A program folder of its own on a copy of the year: "給食.ini", the data
// folder with the database, and the input-method library (build/bin, or
// the folder ZENBAKO_BIN_DIR names).
bool makeProgramFolder(const QString &folder, const QString &file);
// The program started on such a folder made there, its main menu shown.
bool startProgram(const QString &folder, const QString &file);
// The program started on a program folder made before.
bool startProgramIn(const QString &folder);

// --- its windows ---------------------------------------------------------------

// The loaded screen of that name that is shown (a closed one may wait for
// its deletion).
QWidget *shownScreen(const QString &name);
template <class T> T *shownScreen(const QString &name)
{
    return qobject_cast<T *>(shownScreen(name));
}
// A print preview shown with its pages.
report::PreviewWindow *shownPreview();
// A screen's window, or a preview for "PreviewWindow".
QWidget *windowOf(const QString &name);
// The windows shown besides the main window: its sub-windows and top-levels.
QList<QWidget *> shownWindows();
// Closes a window through its own button where it has one (a screen goes
// back to the menu that opened it), else as the window system would.
void closeWindow(QWidget *w);

FormMenu *menu();
// Closes every window but the main window, and shows the main menu.
void toMenu();
// Opens a screen by a gesture (not measured) unless it is the one in front.
QWidget *through(const QString &screen, const std::function<void()> &from, const std::function<void()> &gesture);
// A click on the main menu's button of that array and index.
void menuButton(const char *array, int index);
// A control of a shown screen, by its name.
QWidget *named(const QString &screen, const char *name);
// Runs `inside` while the modal window `gesture` opens is shown, from its
// own loop; the window is closed after.
void whileModal(const std::function<void()> &gesture, const QString &screen, const std::function<void()> &inside);

void click(QWidget *w);
// The event loop until idle, a pause, and again.
void settle();

// --- measuring -----------------------------------------------------------------

struct Sample {
    double cpu = -1;
    double wall = -1;
    int boxes = 0; // shown from the gesture until the window was filled
};

// The boxes the program shows while it lives, answered as their default
// button answers them and kept for the report.
class Boxes {
public:
    Boxes();
    ~Boxes();
    int shown() const;
    // The boxes shown since the last call, as "title: text | ...".
    QString since();

private:
    MessageScript m_script;
    int m_seen = 0;
};

// Collection of the gestures measured from now on (a run under callgrind).
void setInstrumented(bool on);
bool canToggleCollection();
// Callgrind's collection on or off (when instrumented; nothing otherwise).
void collect(bool on);

// Runs the gesture, and once `shown` gives the window it opens (or at once
// for a gesture that opens none), the event loop until it has nothing left
// to do: the CPU and wall time from the gesture to there. A modal window is
// measured in its own loop and then closed there; a window of its own stays
// open for the caller (`opened`). A box shown instead of the window ends the
// wait: no figure.
Sample openOnce(const std::function<void()> &gesture, const std::function<QWidget *()> &shown,
                QPointer<QWidget> *opened);

} // namespace bench::screenrun
