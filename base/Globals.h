#pragma once
// The program's shared state. Every value starts empty or 0; start-up and the
// screens named beside each variable write it. The modes and callers the
// main menu and the registration sub-menu set are read in app/ only: the
// screens they open get them as their arguments (ui/ScreenNames.h).

#include <QString>
#include <QStringList>

extern QString g_AppPath;        // program folder followed by "/" (start-up)
extern QString g_DataPath;       // data folder from "給食.ini" (start-up)
extern QString g_BackupPath;     // backup folder from "給食.ini" (start-up)
extern qint16 g_ChoriHyoMode;    // cooking sheet of planned (1) or served (2) meals (main menu)
extern qint16 g_YoteiNen;        // year of the plan period (status line)
extern qint16 g_YoteiTuki;       // month of the plan period (status line)
extern qint16 g_KondateMode;     // 1 planned, 2 served (main menu)
extern qint16 g_SyotenCaller;    // 1: the registration sub-menu opened the shop screen (sub-menu)
extern qint16 g_SyokuhinCaller;  // 0: the main menu opened the food list (main menu)
extern QStringList g_AgeSexList; // the 52 age/sex labels (start-up)

// The database file name inside the data folder.
inline constexpr const char* kDatabaseFileName = "Menudex5.mdb";
// The configuration file name inside the program folder.
inline const QString kIniFileName = QStringLiteral("給食.ini");
// Title of message boxes that have no title of their own.
inline const QString kProgramTitle = QStringLiteral("ZenbakoMain");
