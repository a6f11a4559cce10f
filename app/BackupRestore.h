#pragma once
// Backup and restore of the database file as the screen runs them: the work
// of app/DatabaseBackup.h with its message boxes, its question and the busy
// window around the long steps.

#include "app/DatabaseBackup.h"

#include <QString>

namespace backup {

// BackupDatabase: messages (exclamation icon, title = caption) on every
// failure; the completion notice on success. True only on success.
bool BackupDatabase(const Paths &paths, const QString &caption);

// RestoreDatabase: True when done or when there is no backup file (after
// its message); False when the user gave up or the file was refused.
bool RestoreDatabase(const Paths &paths, const QString &caption);

} // namespace backup
