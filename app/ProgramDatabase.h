#pragma once
// The database side of start-up, without a screen: the program folder's
// single-instance lock, and the opening of the program's database with this
// copy's mark of its use (db/DatabaseUse.h). Start-up (app/MainModule.h)
// shows the messages and the waiting window.

#include "app/StartRefusalText.h"
#include "db/DatabaseProgress.h"
#include "db/DatabaseUse.h"
#include "db/StartRefusal.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The single-instance lock: a lock (flock) on the file "ZenbakoMain.lock"
// of the program folder, made there when it is missing (shared with the
// folder's group, base/SharedFolder.h) and removed at the program's end.
// The lock ends with the process however it ends, so a file left by a copy
// that was killed, whoever made it, keeps nobody out. Held while another
// running copy holds it; Refused,
// with the system's error number in *system, when this user may not make
// the file in the program folder, nor read it; a lock that cannot be had
// for any other reason (no program folder, a read-only one, a share without
// locks) does not stop the start.
enum class InstanceLock { Taken, Held, Refused };
InstanceLock TakeInstanceLock(const QString &appPath, int *system = nullptr);
// The lock file of a program folder (appPath ends with "/").
QString instanceLockFile(const QString &appPath);
// Gives the lock (removing its file) and the mark of the database's use up
// (tests, between starts in one process).
void ReleaseInstanceLock();

namespace startup {

// Why the start refuses to go on (db/StartRefusal.h); the text of its box is
// startRefusalText (app/StartRefusalText.h).
using Refusal = db::StartRefusal;

enum class DatabaseStart {
    Open,    // g_DB open on the file, this copy's use marked
    Refused, // the file is refused, for the reason given (db/StartRefusal.h)
    GaveUp,  // the user stopped waiting for another copy
};

// Whether the database file at path, in the data folder dataPath, is there
// to be opened: none when it is; NotFound when there is no data folder or no
// file of that name in it (naming the folder in where when the folder is not
// there either); nothing is made in its place. FolderClosed, naming the folder and the system's
// reason, when the data folder or a folder above it cannot be entered, so
// that whether the file is there cannot be seen.
std::optional<Refusal> findDatabase(const QString &dataPath, const QString &path);

// While another copy holds the database to itself: calls tryAgain now and
// then until it returns true (the mark was taken, or cannot be made at all)
// and returns true then; returns false when the user gives up.
using WaitForUse = std::function<bool(const std::function<bool()> &tryAgain)>;

// What the start shows while it works on the file at length (the busy
// window): begins, before the engine's check of the whole file, with
// whether the upgrade will raise the file's revision after it; tick about
// every tenth of a second while that check runs (it may paint, nothing
// more: db/DatabaseProgress.h). Either may be empty.
struct LongWork {
    std::function<void(bool raise)> begins;
    std::function<void()> tick;
};

// While another copy holds the file to itself (its backup or restore),
// waits through waitForUse, holding nothing of the file. Then checks path
// before anything can write to it or its log: the earlier program's
// Jet/Access file, a data folder or file that cannot be written, a file kept
// with the log by a copy on the folder's own PC (over a network share),
// then, on a connection that cannot write, its schema revision (first: a
// later version may have renamed what this one checks) and the engine's
// quick check of the whole file (told to longWork), which a file the
// program's end closed, nothing changed since, is spared
// (db/DatabaseEnd.h): its tables are looked for alone. A refused file, its log and the log's index stay byte for
// byte as they were, with no lock file beside them (but for a rollback
// journal that a copy killed mid-write left, which is rolled back first, as
// any opening of the file does). Then marks this copy's use of it, waiting
// again while another copy holds it; a file replaced meanwhile is checked
// again. A check refused while the file or its log changed (another copy
// wrote to it), or that began within moments of a write to either (a file
// system may keep the time of a rewrite of the same size as it was), is
// made again, as the file is then, the first check and the one after a wait
// alike. Opens g_DB on it last (a missing file is never
// created) and gives it the journal of its folder; an open that fails takes
// away the log and its index it made beside the file (on a full disk it
// cannot make the index whole), and a full disk is named as such, with the
// data folder. On every way but Open
// the connection is closed and the mark not held; *why gets the reason of
// a refusal.
//
// A file of a revision below this program's, which the upgrade will raise,
// is opened only with this copy's mark turned exclusive, before the open:
// while another copy uses the file the start is refused
// (InUseForRevision, with the file's revision) and writes nothing. The
// exclusive hold goes to *raising for the upgrade's run (given up at once
// without raising); a file of this program's revision is opened with the
// mark shared, *raising left empty.
using RaisingHold = std::unique_ptr<db::ExclusiveUse>;
DatabaseStart openProgramDatabase(const QString &path, const WaitForUse &waitForUse, Refusal *why,
                                  RaisingHold *raising = nullptr, const LongWork &longWork = {});

// Test seam: called by every check of openProgramDatabase once it has read
// the file (a test writes to the file there, as another copy would while the
// check reads it).
void setFileCheckedHookForTesting(std::function<void()> hook);

// While it lives, a statement of the program's connection that runs long
// (the upgrade's) calls tick about every tenth of a second
// (db/DatabaseProgress.h); an empty tick does nothing.
class ProgramConnectionTicks {
public:
    explicit ProgramConnectionTicks(const std::function<void()> &tick);
    ~ProgramConnectionTicks();
    ProgramConnectionTicks(const ProgramConnectionTicks &) = delete;
    ProgramConnectionTicks &operator=(const ProgramConnectionTicks &) = delete;

private:
    std::unique_ptr<db::TickWhileRunning> m_ticking;
};

// Once the program's event loop is over (the main window closed,
// "システムの終了", the end of the session): the file closed with the mark
// that spares the next start the check of the whole file
// (db/DatabaseEnd.h), then the locks given up. Called once the start has
// the file; arranges it once a process.
void closeTheFileAtTheEnd();

} // namespace startup
