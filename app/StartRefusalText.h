#pragma once
// The words of every refusal of the start: the text of its box
// 「データベースエラー」 (app/MainModule.cpp shows it), built from the reason
// alone that the start's checks found (db/StartRefusal.h). What a check
// found wrong with a file (db::FileFault) is worded here too, for the start
// and for backup and restore, which check their files the same way; and the
// refusal of the earlier program's backup, worded as the start's refusal of
// its database.

#include "db/StartRefusal.h"

#include <QDateTime>
#include <QString>

namespace startup {

// The backup a refused database can be replaced with, as the box names it:
// the one file "Menudex5.MDB" of the backup folder that "給食.ini" names.
struct BackupCopy {
    QString folder;    // the backup folder ([BACKUP]); empty: none named
    QString file;      // the backup file in it
    QDateTime written; // when it was written; invalid: no such file
};
// The backup file of the backup folder, if it is there (nothing is read of
// it but its time).
BackupCopy backupCopyIn(const QString &backupPath);

// Every box says what to do next. The refusal of a file that is not a sound
// database of this system says how to put the backup in its place, naming
// the backup with its time, or that the backup folder holds none.
QString startRefusalText(const db::StartRefusal &refusal, const BackupCopy &backup = {});

// What the check found wrong with the file, as the boxes name it after the
// file: 「データベースとして開けません（<number> <description>）」 and the like.
QString fileFaultText(const db::FileFault &fault);

// The refusal of the earlier program's own backup file, which "データの復元"
// does not restore.
QString earlierProgramBackupText(const QString &path);

} // namespace startup
