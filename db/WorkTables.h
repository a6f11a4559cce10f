#pragma once
// Work tables that an older database may lack. A builder calls
// ensureWorkTable() before it first empties and refills its table: a missing
// table is made from the schema catalogue (db/Schema.h), with the same
// columns a new database gets; an existing table is left as it is.

#include "db/Database.h"

#include <QString>

namespace worktables {

// Creates `table` from the catalogue when the database lacks it. Returns
// false (err filled) when the table is unknown to the catalogue or the
// creation fails. Safe inside a Transaction: the creation is rolled back
// with it.
bool ensureWorkTable(const QString &table, DbError *err = nullptr, QSqlDatabase db = g_DB());

} // namespace worktables
