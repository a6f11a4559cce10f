#include "app/MainModule.h"

#include "app/DbUpgrade.h"
#include "app/MainWindowLauncher.h"
#include "app/RegisterScreens.h"
#include "app/UseWait.h"

#include "platform/Database.h"
#include "platform/DatabaseUse.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/WinLib.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

const QString kDatabaseErrorTitle = QStringLiteral("データベースエラー");

} // namespace

bool TakeInstanceLock(const QString &appPath)
{
    auto lock = std::make_unique<QLockFile>(appPath + QStringLiteral("ZenbakoMain.lock"));
    // Only a dead holder makes the lock stale, however long the first copy runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock() = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    // The folder does not let the lock be made: start without the guard.
    std::fprintf(stderr, "ZenbakoMain: cannot make %s; starting without the single-instance lock\n",
                 qPrintable(lock->fileName()));
    return true;
}

void ReleaseInstanceLock()
{
    instanceLock().reset();
    db::releaseUse();
}

QStringList MakeAgeSexList()
{
    QStringList list;
    list.reserve(52);
    for (const QString &sex : {QStringLiteral("男"), QStringLiteral("女")}) {
        for (int age = 1; age <= 20; ++age)
            list << sex + QString::number(age);
        for (int age = 30; age <= 80; age += 10)
            list << sex + QString::number(age);
    }
    return list;
}

int Main()
{
    return Main(QCoreApplication::applicationDirPath());
}

int Main(const QString &appPath)
{
    QString folder = appPath;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');

    // 1. A second copy ends at once, without a message.
    if (!TakeInstanceLock(folder))
        return kStartAlreadyRunning;

    // 2. The program folder.
    g_AppPath = folder;

    // 3. The configuration file, or the default one and the end.
    const QString iniPath = g_AppPath + kIniFileName;
    if (!QFileInfo::exists(iniPath)) {
        QString text = QStringLiteral("給食.INIが見つかりませんでした．\r\n"
                                      "再度、INIファイルを登録して起動しなおして下さい．");
        QString why;
        if (!writeDefaultIni(iniPath, g_AppPath, &why))
            text += QStringLiteral("\r\n（%1 を書き込めませんでした：%2）").arg(iniPath, why);
        MsgCritical(text, kDatabaseErrorTitle);
        return kStartNoIniFile;
    }
    const IniSettings ini = readIniFile(iniPath);
    g_DataPath = ini.dataPath;
    g_BackupPath = ini.backupPath;

    // 4. The database: the data folder followed directly by the file name.
    // A missing file is never created (the open fails instead), an empty data
    // folder would name a file of the current folder, and a file that is not
    // this system's database gets nothing written into it: the upgrade would
    // otherwise add its tables to any SQLite file. A file that is there but
    // unusable is named with the reason, so that the site restores it rather
    // than edit the ini.
    const QString notFound = QStringLiteral("給食データベースが見つかりません．\r\n"
                                            "再度、INIファイルを確認して下さい．");
    const QString dbPath = g_DataPath + QLatin1String(kDatabaseFileName);
    if (g_DataPath.isEmpty() || !QFileInfo(dbPath).isFile()) {
        MsgCritical(notFound, kDatabaseErrorTitle);
        return kStartNoDatabase;
    }
    auto openDatabase = [&] {
        DbError err;
        QString why;
        if (!db::open(dbPath, &err))
            why = QStringLiteral("データベースとして開けません（%1）").arg(err.text());
        else if (!db::isSystemDatabase(g_DB(), db::Check::Quick, &why))
            db::close();
        if (!db::isOpen())
            MsgCritical(notFound + QStringLiteral("\r\n（%1 を開けませんでした：%2）").arg(dbPath, why),
                        kDatabaseErrorTitle);
        return db::isOpen();
    };
    if (!openDatabase())
        return kStartNoDatabase;
    // This copy's use of the database, which backup, restore and the
    // maintenance clears respect. A copy never runs unmarked: while another
    // copy holds the database to itself (its backup or restore, until the
    // completion box is answered) the start waits for the mark or the user
    // gives up, and a mark that cannot be made ends the start with the
    // reason. The file may have been replaced meanwhile: it is opened again.
    {
        QString why;
        db::UseResult use = db::markUse(dbPath, &why);
        if (use == db::UseResult::InUse) {
            std::fprintf(stderr, "ZenbakoMain: another copy holds the database (%s); waiting for it\n",
                         qPrintable(why));
            use = UseWait::wait(dbPath, &why);
        }
        if (use == db::UseResult::Failed)
            MsgCritical(QStringLiteral("データベースの使用を記録できないため、起動できません．\r\n%1").arg(why),
                        kDatabaseErrorTitle);
        if (use != db::UseResult::Taken) {
            db::close();
            return kStartDatabaseInUse;
        }
    }
    const bool replaced = db::fileReplaced();
    if (replaced && !openDatabase()) {
        db::releaseUse();
        return kStartNoDatabase;
    }

    // 5. No data source is registered and no credentials are kept: the
    // upgrade works on the connection opened above.

    // 6. The age/sex labels.
    g_AgeSexList = MakeAgeSexList();

    // 7. The upgrade, then the main window with the main menu.
    if (DBUp5() != 0)
        return kStartUpgradeFailed;
    RegisterScreens();
    ShowMainWindow();
    return kStartRunning;
}
