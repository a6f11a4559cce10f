#pragma once
// Which folder is the program folder (g_AppPath: "給食.ini", the data and
// backup folders it names by default, the single-instance lock and the
// logs the program writes beside itself). The folder the executables are
// installed in is read-only once installed, so the program folder is
// another one, chosen the same way by ZenbakoMain and ZenbakoSetup:
//   1. the installation folder itself when it holds "給食.ini" (a program
//      folder made by hand, or build/bin/ of an earlier build);
//   2. else the folder named by "ProgramFolder" in group "Start" of the
//      program's settings (~/.config/ZenbakoMain/ZenbakoMain.conf, or the
//      system-wide /etc/xdg/ZenbakoMain/ZenbakoMain.conf an office writes
//      once for all its PCs and users);
//   3. else "Zenbako" in the user's home.

#include <QString>

struct ProgramFolder {
    enum class Source {
        Installation, // the installation folder holds "給食.ini"
        Setting,      // named by the settings
        Home,         // the default in the user's home
    };
    QString path; // absolute, followed by "/"
    Source source = Source::Home;
};

// The program folder for executables installed in installFolder. Reads the
// settings of organisation and application "ZenbakoMain"; a relative folder
// in them is taken from the user's home. Nothing is made.
ProgramFolder chooseProgramFolder(const QString &installFolder);
