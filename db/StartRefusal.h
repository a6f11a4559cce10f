#pragma once
// Why the start refuses to work on the database file, and the text of the
// box that says so. The start's checks (app/ProgramDatabase.h and the
// journal, db/DatabaseJournal.h) find the reason; every text of a refusal
// is worded here, from that reason alone; the start (app/MainModule.cpp)
// shows it in a box 「データベースエラー」.

#include "db/DatabaseBasics.h"

#include <QString>

namespace db {

struct StartRefusal {
    enum class Kind {
        NoIniFile,      // "給食.ini" is missing: the default one is written (where and found: it could not be, why)
        NotFound,       // no file of that name in the data folder, or no data folder in "給食.ini"
        FolderClosed,   // a folder on the way to the file cannot be entered (where, system)
        NotWritable,    // the data folder or the file cannot be written (where, system)
        FolderFull,     // the data folder has no room for the log and its index (system)
        NotOpened,      // the file is not a sound database of this system (found, untouched)
        EarlierProgram, // the earlier program's own Jet/Access file
        LaterRevision,  // a file of a later schema revision (revision)
        LogInUse,       // over a network share, kept with the log by a copy on the folder's own PC
        MarkFailed,     // this copy's use of the file cannot be marked (found)
    };
    Kind kind = Kind::NotFound;
    QString file;          // the database file (NoIniFile: the ini file)
    QString where;         // the folder, or the file, that cannot be entered or written
    int system = 0;        // the system's error number behind it
    QString found;         // what the check found
    int revision = 0;      // the file's schema revision
    bool untouched = true; // nothing has been written to the file
};

QString startRefusalText(const StartRefusal &refusal);

// The refusal of a file that the program's connection could not open or
// read once the checks had passed: FolderFull where the system refused a
// write for want of room (the log or its index could not be made), else
// NotOpened with what was found.
StartRefusal refusalOfOpen(const QString &file, const DbError &err, const QString &found, bool untouched);

// The section of the README on moving a kitchen's data from the earlier
// program, which the refusal of its file names.
extern const char *const kMovingDataSection;
// The refusal of the earlier program's own backup file, which "データの復元"
// does not restore, worded as the start's refusal of its database.
QString earlierProgramBackupText(const QString &path);

} // namespace db
