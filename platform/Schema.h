#pragma once
// The whole database schema, written once: every table with its columns in
// order, keys, indexes, views and the seed rows of a new database, plus the
// catalogue of each column's legacy type and size that the upgrade, the
// print-table fix-ups and the food data file read.

#include "platform/Database.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// Type codes of the original engine (the food data file's schema and the
// upgrade use them).
enum class JetType : int {
    YesNo = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,
    Memo = 12,
};

struct Column {
    QString name;
    JetType type = JetType::Long;
    int size = 0;            // characters for Text; 0 for the others
    bool zeroLength = true;  // Text/Memo: the empty text "" is allowed
    bool required = false;   // NOT NULL
};

struct Table {
    QString name;
    QList<Column> columns;
    const Column *column(const QString &name) const;
};

const QList<Table> &tables();
const Table *table(const QString &name);
const Column *column(const QString &table, const QString &column);
QStringList viewNames();

// CREATE TABLE statement of one table, columns in order.
QString createTableSql(const Table &table);
// The SQLite declared type of a column ("INTEGER", "REAL", "TEXT", ...).
QString sqlType(const QString &table, const Column &column);

// Creates every table, index, view and trigger and writes the seed rows
// (version marker, class 20, group 200, the plan-period row of today) on an
// open, empty database, in one transaction.
bool createSchema(QSqlDatabase db, DbError *err = nullptr);
// Makes a new database file. Refuses (false) when the file already exists.
bool createDatabase(const QString &path, DbError *err = nullptr);

} // namespace schema
