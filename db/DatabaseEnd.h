#pragma once
// The program's end on its file, and the start that finds the file as that
// end left it.
//
// The engine's check of the whole file (PRAGMA quick_check) reads every
// page: on a facility's year of several hundred MB it is nearly all of a
// start. It earns that cost on a file the program cannot vouch for: one a
// copy left when it was killed or lost its power, one put in from elsewhere
// (copied or moved in by hand, restored by hand from a backup), one another
// program wrote. A file that the program's end closed, and that nothing has
// changed since, was checked by the start before that run (or was such a
// file itself) and written only by the engine since: the start reads its
// catalogue alone (db::Check::Tables).
//
// How the start knows it, beside the database "<file>.closed" (a few lines
// of text, written whole by the end or not at all):
// - a token, new at every end, which the end also writes into the file
//   itself (the table 終了記録, a row of its own, before it closes it): a
//   file of the same size and times put in place of the one closed (a copy
//   made with its times kept, a file system that keeps coarse times or
//   none of its own) holds another token or none;
// - the file's identity as the end left it once closed: its device and
//   inode, size, time of the last write and of the last change of any kind
//   (ctime, which no tool sets back: every write, rename, copy over or
//   change of the times moves it). A write within one step of the file system's clock after the end's
//   own last one keeps the times as they were (a few ms on ext4, two
//   seconds on FAT); the token still tells a file copied in then apart;
// - no log ("-wal") and no rollback journal left beside it: the end writes
//   the mark only when its close was the file's last (another copy still
//   running keeps the log), and a copy killed since leaves one.
// Any of them missing or different and the start checks the whole file as
// before, before anything can write to it; a file that is damaged is
// refused with the start's box of a damaged file, as always.
//
// The end writes nothing (and takes the mark away) when the file was
// replaced under the running copy, a later version raised it, or the write
// fails; the start then checks the whole file.

#include <QSqlDatabase>
#include <QString>

namespace db {

// The mark beside a database file.
QString closedMarkFile(const QString &databaseFile);

// The program's end: writes a new token into the file on the program's
// connection, closes the connection (the log moved into the file and, as
// the file's last close, removed), and writes the mark of the file as it
// was left then. Does nothing but close where the connection is not open.
void closeAtTheEnd();

// At the start, on a connection that reads the file and has written
// nothing: whether the file is the one the program's end closed, with
// nothing changed since (the mark above, the file's identity now, nothing
// beside it, the token read through reading).
bool closedAsMarked(const QString &databaseFile, const QSqlDatabase &reading);

} // namespace db
