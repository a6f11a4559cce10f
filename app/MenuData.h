#pragma once
// The data work of the main menu, callable without a screen.

#include "db/Database.h"

#include <QString>
#include <QStringList>

// The meal state of a menu mode: 1 "予定" (planned), 2 "実施" (served).
QString kondateModeState(qint16 mode);

// True in *found when any meal is "保留" or "実施" (what "献立を修正する"
// needs before it opens the menu editor).
bool HasHoryuOrJissi(bool *found, DbError *err = nullptr);

// The argument list the barcode program is started with: its own database
// file, the switch "/cmd", its database file again and the open database
// file.
QStringList barcodeArguments(const QString &barcodeDatabase);
