#include "app/TableFixups.h"

// Placeholders until the fix-ups are written: a database made by the setup
// already holds both tables.
void CheckPHattyu() {}
void UpdateTables() {}
