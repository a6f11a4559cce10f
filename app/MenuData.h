#pragma once
// The data work of the main menu, callable without a screen.

#include "db/Database.h"

#include <QString>
#include <QStringList>

// The meal state of a menu mode: 1 "予定" (planned), 2 "実施" (served).
QString kondateModeState(qint16 mode);

// Refills the print table 印刷用給食 with one row per dish of the meals in the
// mode's state, whether or not it is current (printtable::refill,
// db/PrintTable.h). The prints that read the table have it made current by
// the cooking-sheet builder, which refills it only when a meal or a dish
// was written since it was last made.
bool RefillInsatuKyusyoku(qint16 mode, DbError *err = nullptr);

// True in *found when any meal is "保留" or "実施" (what "献立を修正する"
// needs before it opens the menu editor).
bool HasHoryuOrJissi(bool *found, DbError *err = nullptr);

// The argument list the barcode program is started with: its own database
// file, the switch "/cmd", its database file again and the open database
// file.
QStringList barcodeArguments(const QString &barcodeDatabase);
