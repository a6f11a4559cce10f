#pragma once
// The database upgrade run at every start, after g_DB is open and before the
// main menu is shown. It appends the columns and tables that older database
// files lack, retypes two vitamin columns of 食品, adds the supplement food
// class and group, and widens the recipe-card name columns; every step checks
// first whether it is still needed, so it can run at every start. Last, on
// every file, current or not, the column defaults, the indexes and the print
// table's stamp are brought to the schema's (schema::ensureDefaults: a table
// whose column lacks its default is rebuilt once, every row kept;
// schema::ensureIndexes: retired indexes dropped, missing ones made;
// schema::ensurePrintTableStamp: the stamp's table and triggers made). As
// each of these four completes (the version-5 steps together), in order, the
// file's schema revision is raised to it (schema::Revision, SQLite's
// user_version); a file of a later revision than this program's is left
// untouched (start-up refuses it first). Each step
// is written to the upgrade log "DB_Error_Log.txt" in the program folder; when
// a step failed, the user is told and the log is shown for printing.
//
// The destructive steps (the retype of VB12/Vパントテン酸 and the widening
// of 献立名/献立よみ) each run in one transaction that checks every copied
// value before a column is dropped; a failure rolls the step back, is logged
// and counted. Failures other than "already exists" are never passed over.
//
// The upgrade itself shows nothing (core library): it tells its user what
// to show, when it is to be shown. DBUp5 (UI library, DbUpgradeMessages.cpp)
// shows the boxes and the log viewer.

#include "base/Logger.h"
#include "base/Notice.h"
#include "db/SchemaFunctions.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// What the upgrade hands its user while it runs, each at once and in order:
// a box to show, and the upgrade log to show for printing after a failure.
struct UpgradeUser {
    std::function<void(const Notice &)> tell;
    std::function<void(const QString &logPath)> showLog;
};

// Brings the open database to the current schema, writing the upgrade log.
void upgradeDatabase(const UpgradeUser &user);

// The upgrade with its boxes and the log viewer. Always 0: the start goes on.
qint16 DBUp5();

// The upgrade log's path: the program folder followed by "DB_Error_Log.txt".
QString upgradeLogPath();

// The columns the upgrade adds, in its order, as single-precision numbers:
// the standard values of 基準栄養量 and the per-gram values of 食品群別食料構成.
extern const QStringList kUpgradeStandardColumns;
extern const QStringList kUpgradePerGramColumns;
