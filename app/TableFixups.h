#pragma once
// Load-time fix-ups of the print work tables. Both run silently: no message,
// no log, no result. Each works in one transaction, so a failure leaves the
// tables as they were.

#include <QStringList>

// Re-creates P_発注 (empty, the twelve columns of its design) when it is
// missing or its columns are not those of its design (the twelve, optionally
// followed by 順番). Called by the main window's load.
void CheckPHattyu();
// Creates the print table 印刷用給食 from the field list of the view
// 給食クエリー when it is missing, and appends 給食内訳.献立印刷 and 順番 of
// 献立表, 旬間献立表, 発注 and P_発注 where they lack it. Called at every load
// of the main menu.
void UpdateTables();

// The twelve columns of P_発注 as CheckPHattyu creates it (順番 comes from
// UpdateTables).
QStringList pHattyuDesignColumns();
