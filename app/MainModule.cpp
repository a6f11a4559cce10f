#include "app/MainModule.h"

#include "platform/Database.h"
#include "platform/Globals.h"
#include "platform/IniFile.h"
#include "platform/Screens.h"
#include "platform/WinLib.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMdiArea>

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
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *area = new QMdiArea(window);
    window->setCentralWidget(area);
    setMainMdiArea(area);
    window->showMaximized();
    return 0;
}
