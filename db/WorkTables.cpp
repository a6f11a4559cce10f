/*
 * Makes a work table only when the file lacks it. The table comes from the catalogue, then every
 * catalogue index on it is made, all on the given connection, stopping at the first failed
 * statement.
 */
#include "db/WorkTables.h"

#include "db/Schema.h"

namespace worktables {

bool ensureWorkTable(const QString &table, DbError *err, QSqlDatabase db)
{
    if (db::tableExists(table, db))
        return true;
    const schema::Table *t = schema::table(table);
    if (!t) {
        if (err)
            *err = DbError{1, QStringLiteral("no such table in the schema: %1").arg(table)};
        return false;
    }
    if (!db::exec(schema::createTableSql(*t), {}, err, db))
        return false;
    // Unique indexes of the table are made here too, since the table is new and empty.
    for (const schema::Index &index : schema::indexes()) {
        if (index.table == table && !db::exec(schema::createIndexSql(index), {}, err, db))
            return false;
    }
    return true;
}

} // namespace worktables
