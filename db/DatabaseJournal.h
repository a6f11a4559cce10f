#pragma once
// How the database file keeps what a write changes until it is in the file
// itself: its journal, and the checkpoints that keep the file current.
//
// On a folder of this PC's own disks the file keeps SQLite's write-ahead log
// (WAL): a write goes to "<file>-wal" and is moved into the file at the
// checkpoints, with the index "<file>-shm" beside it, so a reader (a preview
// reading its rows on a connection of its own) never holds a write, nor a
// write a reader. The program's close checkpoints the log and removes both
// files, a kill leaves them and the next open finishes them; backup and
// restore replace the file only once the log is gone.
//
// The file alone is what an office copies (to a USB stick, a nightly copy)
// while the program runs, so the program's connection moves the log into it
// within moments of every transaction it commits: a checkpoint that waits
// for nobody. Not inside the commit, where each save would wait for its
// writes and disk syncs (three more than the commit's own), but once the
// program has had nothing to do for kCheckpointIdleMs after a commit, so
// that a burst of saves (a builder's, an editor's rows) is moved in once;
// while commits keep coming the commit that finds the file
// kCheckpointLagMs behind makes it itself, so the file keeps up where no
// event loop runs (a long builder, a tool run from the command line). At
// once, too, when the program lets go of the file: the close of its
// connection (a backup or a restore closes it before it replaces the file)
// and the program's end (whose close of the file moves the log in itself
// only where no other program has the file open). The start makes the file
// whole at once (settleJournal): a copy killed while it moved the log in
// left it torn, whole only with its log.
//
// After a checkpoint that moved the whole log into the file, the next write
// begins the log anew, and has the disk sync the log's new header before it
// syncs its own commit. The program makes that write itself right after the
// checkpoint (a transaction that writes the schema revision back as it is),
// so that a save after a pause goes on in the log and costs the one sync of
// its commit; a kill at any moment of it leaves the file alone whole, and
// the file with its log whole.
//
// What a reader on another connection, or another program, still reads
// stays in the log until that reader ends; the end of a reader of the
// program's own (its connection closed, or kept idle for the next reader,
// db/DatabaseReader.h) finishes the checkpoint, and while any of the log is left
// out of the file the checkpoint is tried again every kCheckpointRetryMs,
// when the event loop gets to it.
//
// A checkpoint that must grow the file first has the disk give it the new
// size; on a disk without that room it writes nothing into the file (which
// keeps its earlier, whole state) and is tried again later, the saves that
// reached the log safe in it (the full-disk guard of the program's VFS,
// DatabaseFileWatch.cpp).
//
// The log's index is memory shared through "-shm", which only works among
// the programs of one PC. On a network folder (NFS, SMB/CIFS and the like) the
// file keeps the rollback journal ("<file>-journal"), as every PC that opens
// it over the network can share; a reader there holds writes for as long as
// it reads. A copy changes the journal only while no other copy uses the file
// (db::ExclusiveUse, db/DatabaseUse.h): the other copies may run on
// other PCs. A copy that finds, over the network, the file kept with the log
// while a copy on the folder's own PC uses it does not open it at all
// (StartRefusal::Kind::LogInUse).
//
// The log, its index and the journal are files beside the database: a data
// folder that cannot be written can hold none of them, and the program does
// not work there (whyNotWritable).

#include <QSqlDatabase>
#include <QString>

#include <optional>

#include "db/Database.h"
#include "db/StartRefusal.h"

namespace db {

enum class Journal { Rollback, WriteAhead };

// Whether the folder of the file is on a network file system.
bool onNetworkFolder(const QString &path);
// Whether a file system type (statfs's f_type) is one whose files are on
// another machine.
bool isNetworkFileSystem(unsigned long type);
// Test seam: while on, every folder counts as a network folder.
void takeFoldersForNetworkOnesForTesting(bool on);

// The journal the connection's file keeps now.
Journal journal(const QSqlDatabase &db = g_DB());
// Whether the file is kept with the log, as its first bytes say: read
// without opening it as a database.
bool fileKeepsLog(const QString &path);

// The journal the file behind the program's connection is to keep: the log
// on a local folder, the rollback journal on a network one.
Journal journalFor(const QString &path);

// Before anything opens the file: it is on a network folder, kept with the
// log, and another copy uses it (a copy on the folder's own PC). Reading it
// over the network would go by a stale index.
bool logKeptElsewhereOverNetwork(const QString &path);

// The refusal of the file at path when the data folder or the file cannot
// be written (NotWritable, naming which and the system's reason); none when
// both can.
std::optional<StartRefusal> whyNotWritable(const QString &path);

// Gives the file of the program's connection the journal its folder calls
// for, changed only while no other copy uses the file (this copy holds it to
// itself, or can for the moment), and with the log moves the log into the
// file. False, with why, when the file keeps the log on a network folder and
// cannot be changed (LogInUse): the program must not work on it; and, with
// why and err too, when the journal cannot be read, when the disk has no
// room to change it, or when the file cannot be read with the journal it
// then keeps (FolderFull on a disk without room for the change or the
// log's index, else NotOpened; the change of the journal writes the header
// of the file's first page, so neither is untouched).
bool settleJournal(StartRefusal *why = nullptr, DbError *err = nullptr);

// How long the program has had nothing to do after a commit before the log
// is moved into the file: longer than the moments between the commits of a
// burst (a builder's, rows stored one after another), short beside the
// time anyone takes to copy the file.
inline constexpr int kCheckpointIdleMs = 250;
// How far behind the file may fall while commits keep coming.
inline constexpr int kCheckpointLagMs = 1000;
// How often a checkpoint that a reader held back is tried again.
inline constexpr int kCheckpointRetryMs = 1000;
// Moves what the log holds into the file now, as far as no reader holds it
// back: true when the file holds every committed write (always true with
// the rollback journal). On the program's connection, a checkpoint that
// falls short is tried again later, and one that moved the whole log in
// begins the log anew, as the program does once it has nothing to do (a
// log that holds nothing of the program's since it began it anew is left as
// it is).
bool checkpoint(const QSqlDatabase &db = g_DB());

// The log and its index beside the file, as an open of the file may find
// them and make them.
struct JournalBeside {
    bool log = false;
    bool index = false;
};
JournalBeside journalBeside(const QString &path);
// After an open of the file that failed, its connection closed: removes the
// log and the index that the open made (they were not there before it,
// before), as long as nothing needs them: no connection holds the index
// (another program that opened the file meanwhile, or a connection of this
// process) and the log holds no page. What was there before is left as it
// is.
void removeJournalMadeSince(const QString &path, const JournalBeside &before);

// Before a database file this program has closed is renamed over or
// replaced: the last connection's close moves the log into the file and
// removes it and its index, so a log still beside the file belongs to a
// connection still open, another program's, whose writes would be read into
// the file that replaced it (and which would go on working on the file
// replaced). True when the log is gone (an index left alone is removed);
// false when it is still there.
bool journalGone(const QString &path);

} // namespace db
