#pragma once
// "給食.ini": the configuration file beside the program that names the data
// folder ("[KYUSYOKU]") and the backup folder ("[BACKUP]"). Code page 932,
// CR LF line ends.

#include <QByteArray>
#include <QString>

struct IniSettings {
    QString dataPath;    // value of "[KYUSYOKU]", as written
    QString backupPath;  // value of "[BACKUP]", as written
};

// Parses the file's bytes: keys match in any letter case, values keep the
// case they were written in; comments start with "'"; the later of two equal
// keys wins; lines without "=" and unknown keys are skipped.
IniSettings parseIni(const QByteArray &bytes);
// Reads the file; an unreadable file leaves both folders empty.
IniSettings readIniFile(const QString &path);

// The default file for a program folder (appPath ends with "/"): the data
// folder "DATABASE/" and the backup folder "BUCKUP/" inside it.
QByteArray defaultIniBytes(const QString &appPath);
// Writes the default file whole (never half-written). False on failure.
bool writeDefaultIni(const QString &path, const QString &appPath);
