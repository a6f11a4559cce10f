#pragma once
// The one way the standards tables are written: the row of a key is looked
// up by its whole key, added when missing (key columns, plus the columns a
// new row needs), then the given columns are set, all in one transaction.
// Every value is bound; table and column names come from the program's own
// tables and are quoted.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace standards {

struct ColumnValue {
    QString column;
    QVariant value;
};

// Adds the row of key when none exists (key columns and newRowColumns), then
// sets values on it. Returns false, with nothing written, on a failure.
bool upsertColumns(const QString &table, const QList<ColumnValue> &key,
                   const QList<ColumnValue> &newRowColumns, const QList<ColumnValue> &values,
                   DbError *err);

// The row of key as column → value (Null kept), or an empty optional when
// there is none. Returns false on a failure.
bool readRow(const QString &table, const QList<ColumnValue> &key, std::optional<QVariantMap> *row,
             DbError *err);

} // namespace standards
