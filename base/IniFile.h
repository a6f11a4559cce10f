#pragma once
// "給食.ini": the configuration file beside the program that names the data
// folder ("[KYUSYOKU]") and the backup folder ("[BACKUP]"). Code page 932,
// CR LF line ends.
//
// Keys match in any letter case; folder values keep the case they were
// written in (file names on Linux are case-sensitive). The default file names
// the program folder where a drive letter would stand.

#include <QByteArray>
#include <QString>

#include <optional>

struct IniSettings {
    QString dataPath;    // value of "[KYUSYOKU]", as written
    QString backupPath;  // value of "[BACKUP]", as written
};

// Parses the file's bytes line by line (CR LF, LF or CR ends a line): each
// line is trimmed of blanks; a line starting with "'" is a comment; any other
// line is split at its first "=" into key and value, each trimmed. Keys match
// in any letter case, values keep theirs; the later of two equal keys wins;
// lines without "=", unknown keys and lines that are not valid code page 932
// are skipped.
IniSettings parseIni(const QByteArray &bytes);
// Reads the file; an unreadable file leaves both folders empty.
IniSettings readIniFile(const QString &path);

// The default file for a program folder (appPath ends with "/"): the data
// folder "DATABASE/" and the backup folder "BUCKUP/" inside it, twelve lines
// each ended by CR LF, in code page 932. Nothing when the folder's name holds
// a character the code page cannot hold.
std::optional<QByteArray> defaultIniBytes(const QString &appPath);
// Writes the default file whole (never half-written), and never over a file
// that is there: a "給食.ini" that exists, or appears meanwhile, is left as
// it is and the write fails (EEXIST). In a folder its group shares the file
// is the group's too (base/SharedFolder.h). False on failure, with the
// system's reason in error when given.
bool writeDefaultIni(const QString &path, const QString &appPath, QString *error = nullptr);
