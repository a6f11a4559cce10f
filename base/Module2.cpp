/*
 * Makes folders through the shared-folder helper and finds the program tied to a document:
 * xdg-mime is asked for the document's MIME type and then its default desktop entry, that entry is
 * located among the application folders, and the program word of its Exec line is resolved to an
 * executable file. Each step gives empty text on failure, and GetExePath stops at the first empty
 * result.
 */
#include "base/Module2.h"

#include "base/SharedFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

bool MakeFolder(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    // In a folder a group shares, the folders made stay the group's
    // (base/SharedFolder.h).
    return makeSharedPath(path);
}

namespace {

// Runs xdg-mime with an argument list; the first line of its output, or
// empty on any failure.
QString xdgMime(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments, QIODevice::ReadOnly);
    // A hung xdg-mime is given ten seconds, then killed and allowed one more second to end; its
    // output is not used.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
    // Only the first line counts, with its blanks trimmed.
    return output.section(QLatin1Char('\n'), 0, 0).trimmed();
}

// The Exec value of a desktop entry's [Desktop Entry] group.
QString desktopEntryExec(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Exec")))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // The key must be exactly Exec, so lines such as "ExecX=..." are passed over; the first
        // matching line in the group wins.
        if (eq > 0 && line.left(eq).trimmed() == QLatin1String("Exec"))
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

} // namespace

namespace module2 {

QString execProgram(const QString &execValue)
{
    const QString value = execValue.trimmed();
    if (value.isEmpty())
        return {};
    // Unquoted, the program is the first blank-separated word: "firefox %u" gives "firefox".
    if (!value.startsWith(QLatin1Char('"')))
        return value.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    // Quoted: a backslash escapes the next character.
    QString word;
    // Starts after the opening quote: "\"/opt/my app/run\" %f" gives "/opt/my app/run".
    for (qsizetype i = 1; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            word += value.at(++i);
        } else if (c == QLatin1Char('"')) {
            return word;
        } else {
            word += c;
        }
    }
    return {}; // unterminated quote
}

} // namespace module2

QString GetExePath(const QString &fileName, const QString &folder)
{
    if (fileName.isEmpty())
        return {};
    const QFileInfo document(QDir(folder).filePath(fileName));
    if (!document.isFile())
        return {};

    const QString mimeType =
        xdgMime({QStringLiteral("query"), QStringLiteral("filetype"), document.absoluteFilePath()});
    if (mimeType.isEmpty())
        return {};
    const QString desktopId = xdgMime({QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // An id holding "/" is refused, so locate only looks up a plain file name in the application
    // folders.
    if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/')))
        return {};

    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (entry.isEmpty())
        return {};

    QString program = module2::execProgram(desktopEntryExec(entry));
    if (program.isEmpty())
        return {};
    if (!program.contains(QLatin1Char('/')))
        program = QStandardPaths::findExecutable(program);
    const QFileInfo info(program);
    // A bare name not found on PATH is empty here, and a name with a folder that is not absolute,
    // such as "bin/app", is refused.
    if (program.isEmpty() || !info.isAbsolute() || !info.isFile() || !info.isExecutable())
        return {};
    return info.absoluteFilePath();
}
