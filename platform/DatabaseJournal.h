#pragma once
// How the database file keeps what a write changes until it is in the file
// itself: its journal.
//
// On a folder of this PC's own disks the file keeps SQLite's write-ahead log
// (WAL): a write goes to "<file>-wal" and is moved into the file at the
// engine's checkpoints, with the index "<file>-shm" beside it, so a reader
// (a preview copying its rows on a connection of its own) never holds a
// write, nor a write a reader. The three files are one database: the
// program's close checkpoints the log and removes both, a kill leaves them
// and the next open finishes them; backup and restore replace the file only
// once the log is gone.
//
// The log's index is memory shared through "-shm", which only works among
// the programs of one PC. On a network folder (NFS, SMB/CIFS and the like) the
// file keeps the rollback journal ("<file>-journal"), as every PC that opens
// it over the network can share; a reader there holds writes for as long as
// it reads. A copy changes the journal only while no other copy uses the file
// (db::ExclusiveUse, platform/DatabaseUse.h): the other copies may run on
// other PCs. A copy that opens the file over the network while a copy on the
// folder's own PC keeps it with the log does not start (kLogInUseMessage).

#include <QSqlDatabase>
#include <QString>

#include "platform/Database.h"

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

// The journal the file behind the program's connection is to keep: the log
// on a local folder, the rollback journal on a network one.
Journal journalFor(const QString &path);

extern const char *const kLogInUseMessage;

// Gives the file of the program's connection the journal its folder calls
// for. alone: no other copy uses the file (this copy holds it exclusively),
// so the journal may change; otherwise the file keeps the journal it has.
// False, with why, only when the file keeps the log on a network folder and
// cannot be changed: the program must not work on it.
bool settleJournal(bool alone, QString *why);

// Before a closed database file is renamed over or replaced: its log, when
// there is one left, must be empty (a log left behind holds writes not yet
// in the file, and would be read into the new file). Removes an empty log
// and the index; false when the log holds writes.
bool journalGone(const QString &path);

} // namespace db
