#pragma once
// The words of every refusal of the start: the text of its box
// 「データベースエラー」 (app/MainModule.cpp shows it), built from the reason
// alone that the start's checks found (db/StartRefusal.h). What a check
// found wrong with a file (db::FileFault) is worded here too, for the start
// and for backup and restore, which check their files the same way; and the
// refusal of the earlier program's backup, worded as the start's refusal of
// its database.

#include "db/StartRefusal.h"

#include <QString>

namespace startup {

QString startRefusalText(const db::StartRefusal &refusal);

// What the check found wrong with the file, as the boxes name it after the
// file: 「データベースとして開けません（<number> <description>）」 and the like.
QString fileFaultText(const db::FileFault &fault);

// The refusal of the earlier program's own backup file, which "データの復元"
// does not restore.
QString earlierProgramBackupText(const QString &path);

} // namespace startup
