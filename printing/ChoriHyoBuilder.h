#pragma once
// The cooking-sheet builder: refills the work table 印刷用予定・調理表 with
// one row per ingredient line (and per dish without lines) of the planned
// (mode 1) or served (other modes) menus, with the quantity per person as
// typed and the total to prepare for all servings, in cooking units (a
// quantity typed as the total stays as typed, unless the food's use and
// cooking units differ: then it is converted, totalInSheetUnit in
// rules/PrintRules.h). First it makes the print table 印刷用給食, which the
// sheets join with its rows, current for the state (printtable::makeCurrent:
// refilled only when a meal or a dish was written since it was last made);
// with the setting "ChoriHyo"/"AllBumon" on, equal dishes of one day and meal
// then get one common 順番 there, so the all-department sheet can merge them.
//
// Everything happens in one transaction, which holds the write lock from its
// start: a database error rolls it all back (refill and renumbering
// included) and gives a critical message. No menu of the state: the
// not-found message and an empty table. Lines whose total cannot be
// computed get an empty 総使用量 and are named in one warning after the build
// (a quantity not yet typed is left silent); a typed total that cannot be
// converted into the cooking unit (totalUnitIssue) stands as typed and is
// named in a second warning. No widgets: progress goes to the
// callback, the messages come back for the screen (MakeChoriHyo,
// printing/SheetProcedures.h, shows them).

#include "printing/BuilderSupport.h"

printing::BuildOutcome buildChoriHyo(qint16 mode, const printing::ProgressCallback &progress = {});
