// Makes a program folder ready for use: writes "給食.ini" (when missing), the
// data and backup folders it names, and a new database (when missing). It
// never overwrites an existing configuration or database. Without a folder
// it makes the one the program chooses (app/ProgramFolder.h), by default
// ~/Zenbako/.
//
//   ZenbakoSetup [program folder]
//   ZenbakoSetup --access-code
//
// The second form sets the maintenance screen's access code for the user who
// runs it (the program's per-user settings): the code is read from standard
// input, twice and without echo on a terminal, and is stored only as a salted
// hash. It is never taken from the command line, where other users and the
// shell's history would see it.

#include "app/Maintenance.h"
#include "app/ProgramFolder.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <iostream>
#include <string>

#include <termios.h>
#include <unistd.h>

namespace {

// One line of standard input; on a terminal the typing is not shown.
bool readHiddenLine(const char *prompt, QString *line)
{
    const bool tty = isatty(STDIN_FILENO);
    termios old{};
    const bool hide = tty && tcgetattr(STDIN_FILENO, &old) == 0;
    if (tty)
        std::cerr << prompt << std::flush;
    if (hide) {
        termios quiet = old;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string text;
    const bool ok = bool(std::getline(std::cin, text));
    if (hide) {
        tcsetattr(STDIN_FILENO, TCSANOW, &old);
        std::cerr << std::endl;
    }
    *line = QString::fromLocal8Bit(text.c_str()).trimmed();
    return ok;
}

int setAccessCode(QTextStream &out, QTextStream &err)
{
    QString code;
    if (!readHiddenLine("New access code: ", &code) || code.isEmpty()) {
        err << "ZenbakoSetup: no access code given; the code is unchanged" << Qt::endl;
        return 1;
    }
    if (isatty(STDIN_FILENO)) {
        QString again;
        if (!readHiddenLine("The same code again: ", &again) || again != code) {
            err << "ZenbakoSetup: the two entries differ; the code is unchanged" << Qt::endl;
            return 1;
        }
    }
    maintenance::setAccessCode(code);
    out << "The maintenance access code is set." << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QCoreApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QCoreApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    if (argc > 1 && QByteArray(argv[1]) == "--access-code")
        return setAccessCode(out, err);

    // The program folder: the one given, or the one the program chooses for
    // where it is installed (app/ProgramFolder.h). The default one in the
    // home is made here; one the settings name must be there already.
    QString appPath;
    if (argc > 1) {
        appPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    } else {
        const ProgramFolder chosen = chooseProgramFolder(QCoreApplication::applicationDirPath());
        appPath = chosen.path;
        if (chosen.source == ProgramFolder::Source::Home && !QDir().mkpath(appPath)) {
            err << "ZenbakoSetup: cannot make the folder " << appPath << Qt::endl;
            return 1;
        }
        if (!QFileInfo(appPath).isDir()) {
            err << "ZenbakoSetup: the program folder " << appPath
                << " named by ProgramFolder in [Start] of the settings is not there" << Qt::endl;
            return 1;
        }
    }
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
