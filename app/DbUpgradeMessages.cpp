// The database upgrade with its boxes and the log viewer (the work is in
// the core library, DbUpgrade.cpp).
#include "app/DbUpgrade.h"

#include "report/LogViewer.h"
#include "ui/NoticeBox.h"

qint16 DBUp5()
{
    upgradeDatabase({showNotice, [](const QString &logPath) { LogOpen(nullptr, logPath); }});
    return 0;
}
