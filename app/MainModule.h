#pragma once
// Start-up of the program.

#include "app/ProgramDatabase.h"

#include <QString>
#include <QStringList>

// What Main ends with: 0 when the program is running and the event loop
// should start, otherwise the exit code with which the program ends at once.
enum StartResult : int {
    kStartRunning = 0,
    kStartAlreadyRunning = 1,  // another copy holds the program folder (no message)
    kStartNoIniFile = 2,       // "給食.ini" was missing: default written, message shown
    kStartNoDatabase = 3,      // the database could not be opened: message shown
    kStartUpgradeFailed = 4,   // the upgrade refused to go on (no message here)
    kStartDatabaseInUse = 5,   // the use of the database could not be marked (message
                               // shown), or the user gave up waiting for another copy
    kStartProgramFolderLocked = 6, // the program folder's lock could be neither made nor
                                   // read (message shown)
};

// Brings the program from nothing to the main window, in the program folder
// chosen for where the program is installed (app/ProgramFolder.h).
int Main();
// The same for the program folder appPath (tests point it at a temporary
// folder). The single-instance lock taken here stays for the program's life.
int Main(const QString &appPath);

// TakeInstanceLock and ReleaseInstanceLock: app/ProgramDatabase.h.

// The 52 age/sex labels: "男1".."男20", "男30".."男80", "女1".."女20", "女30".."女80".
QStringList MakeAgeSexList();
