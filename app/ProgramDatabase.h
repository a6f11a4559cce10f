#pragma once
// The database side of start-up, without a screen: the program folder's
// single-instance lock, and the opening of the program's database with this
// copy's mark of its use (platform/DatabaseUse.h). Start-up (app/MainModule.h)
// shows the messages and the waiting window.

#include <QString>

#include <functional>

// The single-instance lock "ZenbakoMain.lock" in the program folder. Take
// returns false when another running copy holds it; a lock file that cannot
// be made at all (a read-only folder) does not stop the start.
bool TakeInstanceLock(const QString &appPath);
// Gives the lock and the mark of the database's use up (tests, between starts
// in one process).
void ReleaseInstanceLock();

namespace startup {

enum class DatabaseStart {
    Open,        // g_DB open on the file, this copy's use marked
    NotOpened,   // the file did not open as a database of this system (why)
    MarkFailed,  // the mark of the use could not be made at all (why)
    GaveUp,      // the user stopped waiting for another copy
};

// While another copy holds the database to itself: calls tryAgain now and
// then until it returns true (the mark was taken, or cannot be made at all)
// and returns true then; returns false when the user gives up.
using WaitForUse = std::function<bool(const std::function<bool()> &tryAgain)>;

// Opens g_DB on path (a missing file is never created) and checks quickly
// that it is a database of this system, then marks this copy's use of it,
// waiting through waitForUse while another copy holds it (its backup or
// restore). A file replaced meanwhile is opened again. On every way but Open
// the connection is closed and the mark not held; *why gets the reason for
// NotOpened and MarkFailed.
DatabaseStart openProgramDatabase(const QString &path, const WaitForUse &waitForUse, QString *why);

} // namespace startup
