#pragma once
// The program's shared state. Every value starts empty or 0; start-up and the
// screens named beside each variable write it.

#include <QString>
#include <QStringList>

extern QString g_AppPath;        // program folder followed by "/" (start-up)
extern QString g_DataPath;       // data folder from "給食.ini" (start-up)
extern QString g_BackupPath;     // backup folder from "給食.ini" (start-up)
extern qint16 g_ChoriHyoMode;    // cooking sheet of planned (1) or served (2) meals
extern qint16 g_YoteiNen;        // year of the plan period (status line)
extern qint16 g_YoteiTuki;       // month of the plan period (status line)
extern qint16 g_KondateMode;     // 1 planned, 2 served (main menu)
extern qint16 g_ListPrintMode;   // 1 when the list print lists recipe cards
extern qint16 g_SyotenCaller;    // 1 while the registration sub-menu has the shop screen open
extern qint16 g_SyokuhinCaller;  // who opened the food list: 0 main menu, 1 menu editor, 2 recipe cards
extern QStringList g_AgeSexList; // the 52 age/sex labels (start-up)
extern qint16 g_Nen;             // working year: set by each user before use (order builders, monthly reports)
extern qint16 g_Tuki;            // working month paired with g_Nen

// The database file name inside the data folder.
inline constexpr const char* kDatabaseFileName = "Menudex5.mdb";
// The configuration file name inside the program folder.
inline const QString kIniFileName = QStringLiteral("給食.ini");
// Title of message boxes that have no title of their own.
inline const QString kProgramTitle = QStringLiteral("ZenbakoMain");
