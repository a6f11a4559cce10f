// The main menu's buttons of the planned and served groups on a facility's
// year, clicked in the real program (its start, its main menu) on a file
// made beforehand, for a profiler: the instructions of each click, from the
// press to the window it opens shown and every event it posted handled.
//
//   build/bench/bench_menuclicks make <folder> <scale>
//       a program folder with "給食.ini" and its data folder holding the
//       year bench_screens opens its screens on (bench/ScreenRun.h: the
//       400-bed facility with <scale> times its departments and foods, the
//       meals outside April 2026 closed (固定), April planned, the plan
//       period 2026/4 上旬), made once in bench_screens' data folder
//   build/bench/bench_menuclicks click <folder> <array>:<index>...
//       starts the program on that folder and clicks each button in turn
//       (CmdYotei:0 is 献立を立てる), closing the screen it opened (the menu
//       comes back); under
//           valgrind --tool=callgrind --collect-atstart=no build/bench/bench_menuclicks click ...
//       each click is collected alone and dumped in a profile of its own
//       ("totals:" its instructions); "cook" in place of a button clicks
//       印刷 of FormChoriHyo (保存用's screen, opened first: the cooking
//       sheet's build and its preview's first page).
// Each click's wall time is printed too (noise on a loaded machine). The
// program is started and clicked through the screen harness it shares with
// bench_screens.

#include "bench/ScreenRun.h"

#include "app/FormMenu.h"
#include "app/MenuButton.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

using namespace bench::screenrun;

namespace {

int make(const QString &folder, int scale)
{
    QString file;
    if (!ensureYear(defaultDataFolder(), scale, &file))
        return 1;
    QDir().mkpath(folder);
    return makeProgramFolder(QDir(folder).absolutePath(), file) ? 0 : 1;
}

// Under callgrind (--collect-atstart=no) each click is collected alone and
// dumped as a profile of its own, named by the button: from the press until
// the window it opens is shown and the event loop idle.
void measured(QAbstractButton *button, const QString &name, const QString &window)
{
    QPointer<QWidget> opened;
    openOnce([button] { QTest::mouseClick(button, Qt::LeftButton); },
             [window] { return windowOf(window); }, &opened);
    CALLGRIND_DUMP_STATS_AT(qPrintable(name));
}

// The screen each button opens.
QString windowOfButton(const QString &button)
{
    if (button == QLatin1String("CmdYotei:0"))
        return screens::FormKondate;
    if (button == QLatin1String("CmdYotei:2"))
        return screens::FormKondatePrint;
    if (button == QLatin1String("CmdYotei:4"))
        return screens::FormChoriHyo;
    if (button == QLatin1String("CmdYotei:7"))
        return screens::FormHachuPrint;
    return QString();
}

int click(const QString &folder, const QStringList &buttons)
{
    if (!startProgramIn(QDir(folder).absolutePath()))
        return 1;
    setInstrumented(true);
    Boxes boxes;
    for (const QString &b : buttons) {
        QElapsedTimer timer;
        if (b == QLatin1String("cook")) {
            if (!menu())
                return 1;
            QWidget *screen = through(screens::FormChoriHyo, toMenu, [] { menuButton("CmdYotei", 4); });
            if (!screen)
                return 1;
            timer.start();
            measured(screen->findChild<QAbstractButton *>(QStringLiteral("CommandPrint")), b,
                     QStringLiteral("PreviewWindow"));
        } else {
            const QStringList parts = b.split(QLatin1Char(':'));
            FormMenu *m = menu();
            MenuButton *button = m && parts.size() == 2 ? m->buttons(parts[0]).value(parts[1].toInt()) : nullptr;
            if (!button) {
                std::fprintf(stderr, "no button %s\n", qPrintable(b));
                return 1;
            }
            timer.start();
            measured(button, b, windowOfButton(b));
        }
        std::printf("%s: %.1f ms\n", qPrintable(b), timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        if (const QString shown = boxes.since(); !shown.isEmpty())
            std::printf("  boxes: %s\n", qPrintable(shown));
        toMenu();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    prepareApplication(home);
    QApplication app(argc, argv);
    setUpApplication(&app);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("click"))
        return click(args[2], args.mid(3));
    std::fprintf(stderr, "usage: bench_menuclicks make <folder> <scale> | click <folder> <array>:<index>|cook...\n");
    return 2;
}
