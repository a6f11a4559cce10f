// Makes a program folder ready for its first start: the data and backup
// folders the default "給食.ini" names (DATABASE/ and BUCKUP/ in the program
// folder), a new database there (unless one is there already), and last
// "給食.ini" itself. A program folder that holds "給食.ini" has had its first
// start: nothing is made in it, whatever that file names and whatever is
// missing (a data folder on a share that is not mounted, a database deleted
// or moved): the program's start says what is missing. Nothing that is
// there is ever overwritten or replaced. Without a folder it makes the one
// the program chooses (app/ProgramFolder.h), by default ~/Zenbako/; a
// folder given is made when it is not there. In a folder its group shares
// (an office's users), what it makes is the group's too
// (base/SharedFolder.h).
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
#include "base/SharedFolder.h"
#include "db/Database.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <iostream>
#include <optional>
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

    // The program folder: the one given (made when it is not there), or
    // the one the program chooses for where it is installed
    // (app/ProgramFolder.h). The default one in the home is made here; one
    // the settings name must be there already (a share not mounted is not
    // replaced by a folder of this PC's own disk).
    QString appPath;
    if (argc > 1) {
        appPath = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
        if (!makeSharedPath(appPath)) {
            err << "ZenbakoSetup: cannot make the folder " << appPath << Qt::endl;
            return 1;
        }
    } else {
        const ProgramFolder chosen = chooseProgramFolder(QCoreApplication::applicationDirPath());
        appPath = chosen.path;
        if (chosen.source == ProgramFolder::Source::Home && !makeSharedPath(appPath)) {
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
    if (QFileInfo::exists(iniPath) || QFileInfo(iniPath).isSymLink()) {
        if (isatty(STDOUT_FILENO))
            out << iniPath << " is there: the program folder has had its first start, nothing is made" << Qt::endl;
        return 0;
    }
    // The first start. "給食.ini" comes last: while it is missing, the next
    // run makes again what a run cut short did not make.
    const std::optional<QByteArray> bytes = defaultIniBytes(appPath);
    if (!bytes) {
        QString why;
        writeDefaultIni(iniPath, appPath, &why);
        err << "ZenbakoSetup: cannot write " << iniPath << ": " << why << Qt::endl;
        return 1;
    }
    const IniSettings ini = parseIni(*bytes);
    for (const QString &folder : {ini.dataPath, ini.backupPath}) {
        if (!makeSharedPath(folder)) {
            err << "ZenbakoSetup: cannot make the folder " << folder << Qt::endl;
            return 1;
        }
    }
    // A database there already (moved in by hand) is kept as it is.
    const QString dbPath = ini.dataPath + QLatin1String(kDatabaseFileName);
    if (!QFileInfo::exists(dbPath) && !QFileInfo(dbPath).isSymLink()) {
        DbError e;
        if (!schema::createDatabase(dbPath, &e)) {
            err << "ZenbakoSetup: cannot make the database " << dbPath << ": " << e.text() << Qt::endl;
            return 1;
        }
        shareWithFolderGroup(dbPath);
        out << "made " << dbPath << Qt::endl;
    }
    QString why;
    if (!writeDefaultIni(iniPath, appPath, &why)) {
        err << "ZenbakoSetup: cannot write " << iniPath << ": " << why << Qt::endl;
        return 1;
    }
    out << "wrote " << iniPath << Qt::endl;
    return 0;
}
