#pragma once
// Why the start refuses to work on the database file, as data: the kind of
// reason and what its check found (the files, the system's error number,
// the engine's error). The start's checks (app/ProgramDatabase.h and the
// journal, db/DatabaseJournal.h) find it; the program words it
// (app/StartRefusalText.h) and the start (app/MainModule.cpp) shows it in a
// box 「データベースエラー」.

#include "db/Database.h"

#include <QString>

namespace db {

struct StartRefusal {
    enum class Kind {
        NoIniFile,      // "給食.ini" is missing: the default one is written (where and error: it could not be, why)
        NotFound,       // no file of that name in the data folder (where: the data folder, when it is
                        // not there either), or no data folder in "給食.ini" (iniFile: that file)
        FolderClosed,   // a folder on the way to the file cannot be entered (where, system)
        NotWritable,    // the data folder or the file cannot be written (where, system)
        FolderFull,     // the data folder has no room for the log and its index (system)
        NotOpened,      // the file is not a sound database of this system (fault, untouched)
        EarlierProgram, // the earlier program's own Jet/Access file
        LaterRevision,  // a file of a later schema revision (revision)
        LogInUse,       // over a network share, kept with the log by a copy on the folder's own PC
        MarkFailed,     // this copy's use of the file cannot be marked (where: the lock file, system)
        InUseForRevision, // a file of an earlier revision, to be raised, that another copy uses (revision)
        ProgramFolderLocked, // the program folder's lock file can be neither made nor read (where, system)
    };
    Kind kind = Kind::NotFound;
    QString file;          // the database file (NoIniFile: the ini file)
    QString where;         // the folder or file that cannot be entered, written or made, or is missing
    QString iniFile;       // NotFound: the "給食.ini" that names the data folder
    int system = 0;        // the system's error number behind it
    QString error;         // NoIniFile: why the ini file could not be written
    FileFault fault;       // what the check found wrong with the file
    int revision = 0;      // the file's schema revision
    bool untouched = true; // nothing has been written to the file
};

// The refusal of a file that the program's connection could not open or
// read once the checks had passed: FolderFull where the system refused a
// write for want of room (the log or its index could not be made), else
// NotOpened with what was found.
StartRefusal refusalOfOpen(const QString &file, const FileFault &fault, bool untouched);

} // namespace db
