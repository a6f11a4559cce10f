#pragma once
// The cooking-sheet builder: refills the work table 印刷用予定・調理表 with
// one row per ingredient line (and per dish without lines) of the planned
// (mode 1) or served (other modes) menus, with the quantity per person as
// typed and the total to prepare for all servings. With the setting
// "ChoriHyo"/"AllBumon" on, equal dishes of one day and meal first get one
// common 順番 in 印刷用給食, so the all-department sheet can merge them.
//
// Everything happens in one transaction: a database error rolls it all back
// (renumbering included), shows a critical message and returns false. No
// menu of the state: the not-found message, an empty table, false. Lines
// whose total cannot be computed get an empty 総使用量 and are named in one
// warning after the build (a quantity not yet typed is left silent).

#include <QtGlobal>

bool MakeChoriHyo(qint16 &mode);
