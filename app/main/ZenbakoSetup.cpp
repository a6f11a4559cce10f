// Makes a program folder ready for use: writes "給食.ini" (when missing), the
// data and backup folders it names, and a new database (when missing). It
// never overwrites an existing configuration or database.

#include "platform/Database.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    // The program folder: this tool's own folder, or the one given.
    QString appPath = QCoreApplication::applicationDirPath();
    if (argc > 1)
        appPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    if (!appPath.endsWith(QLatin1Char('/')))
        appPath += QLatin1Char('/');

    const QString iniPath = appPath + kIniFileName;
    if (!QFileInfo::exists(iniPath)) {
        QString why;
        if (!writeDefaultIni(iniPath, appPath, &why)) {
            err << "ZenbakoSetup: cannot write " << iniPath << ": " << why << Qt::endl;
            return 1;
        }
        out << "wrote " << iniPath << Qt::endl;
    }
    const IniSettings ini = readIniFile(iniPath);
    if (ini.dataPath.isEmpty()) {
        err << "ZenbakoSetup: " << iniPath << " names no data folder" << Qt::endl;
        return 1;
    }
    for (const QString &folder : {ini.dataPath, ini.backupPath}) {
        if (!folder.isEmpty() && !QDir().mkpath(folder)) {
            err << "ZenbakoSetup: cannot make the folder " << folder << Qt::endl;
            return 1;
        }
    }
    const QString dbPath = ini.dataPath + QLatin1String(kDatabaseFileName);
    if (!QFileInfo::exists(dbPath)) {
        DbError e;
        if (!schema::createDatabase(dbPath, &e)) {
            err << "ZenbakoSetup: cannot make the database " << dbPath << ": " << e.text() << Qt::endl;
            return 1;
        }
        out << "made " << dbPath << Qt::endl;
    }
    return 0;
}
