/*
 * Holds the single definitions of the shared variables declared in the header, one for each
 * declaration.
 */
#include "base/Globals.h"

QString g_AppPath;
QString g_DataPath;
QString g_BackupPath;
qint16 g_ChoriHyoMode = 0;
qint16 g_YoteiNen = 0;
qint16 g_YoteiTuki = 0;
qint16 g_KondateMode = 0;
qint16 g_SyotenCaller = 0;
qint16 g_SyokuhinCaller = 0;
QStringList g_AgeSexList;
