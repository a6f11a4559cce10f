#include "app/MainModule.h"

#include "app/DbUpgrade.h"
#include "app/MainWindowLauncher.h"
#include "app/RegisterScreens.h"

#include "platform/Database.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QCoreApplication>

int Main()
{
    g_AppPath = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    const IniSettings ini = readIniFile(g_AppPath + kIniFileName);
    g_DataPath = ini.dataPath;
    g_BackupPath = ini.backupPath;
    if (!db::open(g_DataPath + QLatin1String(kDatabaseFileName))) {
        MsgCritical(QStringLiteral("給食データベースが見つかりません．\r\n再度、INIファイルを確認して下さい．"),
                    QStringLiteral("データベースエラー"));
        return 1;
    }
    if (DBUp5() != 0)
        return 1;
    RegisterScreens();
    ShowMainWindow();
    return 0;
}
