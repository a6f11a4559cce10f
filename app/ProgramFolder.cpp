/*
 * Picks the program folder: the installation folder when it holds the ini file, else the folder
 * the settings name, else "Zenbako" in the home folder. Every result passes through withSlash.
 */
#include "app/ProgramFolder.h"

#include "base/Globals.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QString withSlash(const QString &folder)
{
    // cleanPath drops doubled and final separators, so "/home/u//Zenbako/" becomes
    // "/home/u/Zenbako" and then gets exactly one "/".
    QString out = QDir::cleanPath(folder);
    if (!out.endsWith(QLatin1Char('/')))
        out += QLatin1Char('/');
    return out;
}

} // namespace

ProgramFolder chooseProgramFolder(const QString &installFolder)
{
    const QDir install(installFolder);
    if (QFileInfo::exists(install.filePath(kIniFileName)))
        return {withSlash(install.absolutePath()), ProgramFolder::Source::Installation};

    // The user's settings, then (Qt's fallback) the system-wide ones.
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZenbakoMain"),
                             QStringLiteral("ZenbakoMain"));
    // absoluteFilePath keeps an absolute name as it is and takes a relative one from the home
    // folder: "data/z" gives "/home/u/data/z/".
    const QString named = settings.value(QStringLiteral("Start/ProgramFolder")).toString().trimmed();
    if (!named.isEmpty())
        return {withSlash(QDir::home().absoluteFilePath(named)), ProgramFolder::Source::Setting};

    return {withSlash(QDir::home().absoluteFilePath(QStringLiteral("Zenbako"))), ProgramFolder::Source::Home};
}
