// The main menu's buttons of the planned and served groups on a facility's
// year, clicked in the real program (its start, its main menu) on a file
// made beforehand, for a profiler: the instructions of each click, from the
// press to the window it opens shown and every event it posted handled.
//
//   build/bench/bench_menuclicks make <folder> <scale>
//       a program folder with "給食.ini" and its data folder holding a year
//       of the 400-bed facility with <scale> times its departments
//       (bench::yearOf400Beds), the meals outside April 2026 closed (固定),
//       April planned, the plan period 2026/4 上旬
//   build/bench/bench_menuclicks click <folder> <array>:<index>...
//       starts the program on that folder and clicks each button in turn
//       (CmdYotei:0 is 献立を立てる), closing the screen it opened (the menu
//       comes back); under
//           valgrind --tool=callgrind --collect-atstart=no build/bench/bench_menuclicks click ...
//       each click is collected alone and dumped in a profile of its own
//       ("totals:" its instructions); "cook" in place of a button clicks
//       印刷 of FormChoriHyo (保存用's screen, opened first: the cooking
//       sheet's build and its preview's first page).
// Each click's wall time is printed too (noise on a loaded machine).

#include "FacilityGenerator.h"

#include "app/FormMenu.h"
#include "app/MainModule.h"
#include "app/MenuButton.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "db/Database.h"
#include "ui/Screens.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(what)
#endif

namespace {

int make(const QString &folder, int scale)
{
    const QString appPath = QDir(folder).absolutePath() + QLatin1Char('/');
    QDir().mkpath(appPath);
    QString why;
    if (!writeDefaultIni(appPath + kIniFileName, appPath, &why)) {
        std::fprintf(stderr, "ini: %s\n", qPrintable(why));
        return 1;
    }
    const IniSettings ini = readIniFile(appPath + kIniFileName);
    QDir().mkpath(ini.dataPath);
    QDir().mkpath(ini.backupPath);
    // The input-method library the screens load from the program folder.
    QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/libKanapad.so"),
                appPath + QStringLiteral("libKanapad.so"));
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    bench::FacilityCounts counts;
    if (!bench::createGenerated(ini.dataPath + QLatin1String(kDatabaseFileName), sizes, &counts))
        return 1;
    DbError err;
    if (!db::exec(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-04-01' OR 月日 > '2026-04-30'"), {},
                  &err)) {
        std::fprintf(stderr, "close: %s\n", qPrintable(err.text()));
        return 1;
    }
    std::printf("%d meals, %d dishes, %d lines; planned: %d meals\n", counts.mealRows, counts.dishRows,
                counts.lineRows, db::scalar(QStringLiteral("SELECT count(*) FROM 給食 WHERE 区 = '予定'")).toInt());
    db::close();
    return 0;
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Under callgrind (--collect-atstart=no) each click is collected alone and
// dumped as a profile of its own, named by the button.
void measured(QAbstractButton *button, const QString &name)
{
    CALLGRIND_TOGGLE_COLLECT;
    QTest::mouseClick(button, Qt::LeftButton);
    settle();
    CALLGRIND_TOGGLE_COLLECT;
    CALLGRIND_DUMP_STATS_AT(qPrintable(name));
}

FormMenu *menu()
{
    const auto list = loadedScreens(QStringLiteral("FormMenu"));
    return list.isEmpty() ? nullptr : qobject_cast<FormMenu *>(list.first());
}

// Every screen but the menu goes, previews included; the menu comes back.
void closeOthers()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("report::PreviewWindow"))
            w->close();
    for (const QString name : {QStringLiteral("FormKondate"), QStringLiteral("FormKondatePrint"),
                               QStringLiteral("FormChoriHyo"), QStringLiteral("FormHachuPrint")})
        for (QWidget *w : loadedScreens(name))
            w->close();
    settle();
    if (!menu())
        FormMenu::Show();
    settle();
}

int click(const QString &folder, const QStringList &buttons)
{
    if (Main(QDir(folder).absolutePath()) != kStartRunning)
        return 1;
    settle();
    for (const QString &b : buttons) {
        QElapsedTimer timer;
        if (b == QLatin1String("cook")) {
            if (!menu())
                return 1;
            QTest::mouseClick(menu()->buttons(QStringLiteral("CmdYotei")).value(4), Qt::LeftButton);
            settle();
            const auto list = loadedScreens(QStringLiteral("FormChoriHyo"));
            if (list.isEmpty())
                return 1;
            timer.start();
            measured(list.first()->findChild<QAbstractButton *>(QStringLiteral("CommandPrint")), b);
        } else {
            const QStringList parts = b.split(QLatin1Char(':'));
            FormMenu *m = menu();
            MenuButton *button = m && parts.size() == 2 ? m->buttons(parts[0]).value(parts[1].toInt()) : nullptr;
            if (!button) {
                std::fprintf(stderr, "no button %s\n", qPrintable(b));
                return 1;
            }
            timer.start();
            measured(button, b);
        }
        std::printf("%s: %.1f ms\n", qPrintable(b), timer.nsecsElapsed() / 1e6);
        std::fflush(stdout);
        closeOthers();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("make"))
        return make(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("click"))
        return click(args[2], args.mid(3));
    std::fprintf(stderr, "usage: bench_menuclicks make <folder> <scale> | click <folder> <array>:<index>|cook...\n");
    return 2;
}
