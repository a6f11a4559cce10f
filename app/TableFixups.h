#pragma once
// Load-time fix-ups of the print work tables.

// Re-creates P_発注 when it is missing or not of its current design.
void CheckPHattyu();
// Adds the print table 印刷用給食 and missing print columns.
void UpdateTables();
