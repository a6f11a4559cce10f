#pragma once
// The logging layer: text logs named by the full path of their file, written
// in code page 932 with CR LF line ends, and shown to the user in a viewer of
// the program from which the log can be printed.
//
// Every call names the log by its path; nothing is kept open between calls.
// Results are 1 when the call did its work and 0 when it could not (the file
// could not be written or read). Callers of the upgrade and the import ignore
// them.
//
// The order of use within one log: LogInit, LogDateTime, any number of
// LogWrite, then LogOpen (report/LogViewer.h: the viewer is a window) when
// the user must see the log.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

class Logger {
public:
    // Starts the log anew: the file is created or emptied.
    static qint16 InitializeLogFile(const QString &path);
    // Adds the current date and time as one line ("yyyy/MM/dd HH:mm:ss").
    static qint16 OutDateTime(const QString &path);
    // Adds text as one line at the end of the log. A character that code
    // page 932 cannot hold is written as "<U+XXXX>" so that nothing is lost.
    static qint16 LogOut(const QString &path, const QString &text);
    // The lines of a log as text (CR LF or LF ends), or nothing when the file
    // cannot be read or is not code page 932.
    static std::optional<QStringList> readLines(const QString &path);
};

// The wrappers every caller uses; each returns the layer's result unchanged.
qint16 LogInit(const QString &path);
qint16 LogDateTime(const QString &path);
qint16 LogWrite(const QString &path, const QString &text);
