#pragma once
// Backup and restore of the database file, without a screen.
//
// A backup compacts the open database (VACUUM INTO) into the work file
// "Temp_DB.mdb" in the folder "Backup" of the program folder, checks it, writes
// it as the one backup file "Menudex5.MDB" of the backup folder, and puts it in
// place of the live file. Every file that replaces another is first written
// whole under a temporary name beside it, flushed to the disk and then renamed
// over it, so the live file is never missing or half-written, whatever stops
// the program; the live file keeps its permission bits and group. A failed
// backup leaves no work file behind. The long steps run on a worker thread
// while the busy window keeps painting. The backup folder is never made: a
// folder that is not there (a USB stick not plugged in) is refused with a
// box before anything is touched. What the backup makes in a folder its
// group shares is the group's (base/SharedFolder.h).
// A restore checks that the backup file is a database of this system before
// it replaces the live file. g_DB is open again on every way out.
// Both need the database to themselves (db/DatabaseUse.h): while
// another running copy uses it they say so and change nothing. Both read
// the live file's revision before anything else (db::laterRevision): a
// file a later version of the program raised, now or before (a save of
// this copy found it so), is neither replaced by a copy of this program's
// making, nor backed up at that revision, nor put under a backup; a box
// says so and nothing changes. A backup whose compacted copy came out at a
// later revision (the file raised while it was compacted) stops so too,
// before it renames anything.
// The screen's part (app/BackupRestore.h) is the boxes and the busy window:
// runBackup and runRestore ask for them through a Screen at the moment a
// step needs them, while the database is still held.

#include "base/Notice.h"
#include "db/Database.h"

#include <QString>

#include <functional>

namespace backup {

// The steps at which a test may make the work fail.
enum class Step {
    Compact,        // VACUUM INTO the work file
    Check,          // integrity and shape of a copy
    BackupCopy,     // writing the backup file's temporary copy
    BackupReplace,  // renaming it over the backup file
    LiveCopy,       // writing the live file's temporary copy
    LiveReplace,    // renaming it over the live file
    Reopen,         // opening g_DB again
    RestoreCopy,    // copying the backup file beside the live file
};
using FailurePoint = std::function<bool(Step)>;
// Test seam: when set and it answers true, the step fails as if the file
// system or the engine had refused it.
void setFailurePoint(FailurePoint f);

struct Paths {
    QString appPath;     // program folder, ending with "/"
    QString dataPath;    // "[KYUSYOKU]" of 給食.ini
    QString backupPath;  // "[BACKUP]" of 給食.ini
    QString workFolder() const { return appPath + QStringLiteral("Backup"); }
    QString workFile() const { return workFolder() + QStringLiteral("/Temp_DB.mdb"); }
    // The backup folder and the file name, joined with one separator whether
    // or not the folder was written with its final "/".
    QString backupFile() const;
    // Whether the data and backup folders name one folder (compared as clean
    // absolute paths, blanks around them ignored).
    bool sameFolders() const;
};
// The paths of the running program (g_AppPath, g_DataPath, g_BackupPath).
Paths programPaths();

// True when the file opens as a database of this system and passes the
// engine's check (integrity_check unless quick_check is asked for); *why
// gets what the check found wrong, worded (app/StartRefusalText.h).
bool isSystemDatabase(const QString &file, QString *why = nullptr, db::Check depth = db::Check::Full);

// What the backup and the restore ask of their screen.
struct Screen {
    // One message box.
    std::function<void(const Notice &)> show;
    // A Yes/No question: true for Yes.
    std::function<bool(const QString &text, const QString &title)> askYes;
    // Runs work (on a thread of its own, it touches no widget) while the busy
    // window shows what; returns once work has ended.
    std::function<void(const QString &what, const std::function<void()> &work)> aside;
};

// The backup: a message (exclamation icon, title = caption) on every
// failure; the completion notice on success. True only on success.
bool runBackup(const Paths &paths, const QString &caption, const Screen &screen);

// The restore: True when done or when there is no backup file (after its
// message); False when the user gave up or the file was refused.
bool runRestore(const Paths &paths, const Screen &screen);

} // namespace backup
