// The program's start in a process of its own, for the start's tests
// (tst_startup). Not a test itself.
//
//   program_start <program folder> <n>
//       Starts the program on the program folder as ZenbakoMain does (on the
//       platform the environment names), its boxes answered OK and written
//       out, one a line ("box: <title>: <text>", line breaks as "|"). The
//       n-th write, size change or sync of a database file or its log kills
//       it (0: none). Unkilled, once the start is over it does what the
//       program does once it has nothing to do (the log moved into the file
//       and begun anew), says "started" (or "ended <code>" when the start
//       ended the program) and ends without closing the file, as a kill
//       leaves it.
//   program_start <program folder> end
//       Starts the program as above, says "started", and at a line on its
//       input ends as the program ends: its event loop left as
//       "システムの終了" leaves it, the file closed as the end closes it.

#include "app/FormMenu.h"
#include "app/MainModule.h"
#include "db/DatabaseFileWatch.h"
#include "db/DatabaseJournal.h"
#include "ui/DesktopHabits.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: program_start <program folder> <n>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    installDesktopHabits(&app);
    setMessageHook([](const MessageRequest &box) {
        std::cout << "box: " << qPrintable(box.title) << ": "
                  << qPrintable(QString(box.text).replace(QStringLiteral("\r\n"), QStringLiteral("|"))) << std::endl;
        return QMessageBox::Ok;
    });
    const bool ends = std::strcmp(argv[2], "end") == 0;
    db::endAtFileWriteForTesting(ends ? 0 : std::atoi(argv[2]));
    const int code = Main(QString::fromLocal8Bit(argv[1]));
    if (code != kStartRunning) {
        std::cout << "ended " << code << std::endl;
        std::_Exit(0);
    }
    if (ends) {
        std::cout << "started" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        QTimer::singleShot(0, &app, [] { FormMenu::programEnd()(); });
        return app.exec();
    }
    // The main window's first events, then the program's idle work.
    QCoreApplication::processEvents();
    db::checkpoint();
    std::cout << "started" << std::endl;
    std::_Exit(0);
}
