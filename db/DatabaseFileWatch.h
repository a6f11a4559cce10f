#pragma once
// The program's VFS (the default of every connection): the system's own,
// with the files the program must tell apart watched.
//
// SQLite's own temporary files (sorts, temporary tables and indexes,
// statement journals) are in a temporary folder of their own. When a write
// fills it, the error (SQLITE_FULL, 13) names that folder: "一時フォルダ
// /var/tmp に空きがありません．データベースの作業用の一時ファイルを書き込め
// ませんでした（database or disk is full）"; a full disk under the database
// itself keeps SQLite's text.
//
// A checkpoint that must grow a database file has the disk give it the new
// size before it writes any page: on a full disk it writes nothing into the
// file, which keeps its earlier whole state while the log keeps the saves
// (db/DatabaseJournal.h).

#include <QtGlobal>

namespace db {

// Test seam: while on, every write of a temporary file fails as in a full
// folder.
void failTemporaryFileWritesForTesting(bool on);

// Test seam: what the database files and their logs went through in this
// process since the last call, on every connection: syncs to the disk, logs
// begun anew (a log's header written), checkpoints begun (each takes the
// checkpoint's lock first, whatever a reader then leaves it to move), and
// the engine's waits (a lock found busy, a read of the log tried again:
// each pause of the engine).
struct FileEvents {
    int syncs = 0;
    int logsBegun = 0;
    int checkpoints = 0;
    int waits = 0;
    bool operator==(const FileEvents &) const = default;
};
FileEvents takeFileEventsForTesting();

// Test seam (and the start's benchmark): the bytes the engine read from
// database files (not their logs) in this process since the last call, on
// every connection that goes through the program's VFS (the start's check
// of a file that keeps a log without its index does not).
qint64 takeDatabaseBytesReadForTesting();

// Test seam: from now, the n-th write, size change or sync of a log ends the
// process (SIGKILL) before it is made, as a kill at that moment would
// (0: none).
void endAtLogWriteForTesting(int n);
// Test seam: the same for every write, size change or sync of a database
// file or its log.
void endAtFileWriteForTesting(int n);

} // namespace db
