#pragma once
// Schema functions on the open database g_DB: whether a table or a column
// exists, and appending a column. Used by the database upgrade at start and by
// the menu-file import to check its work tables.
//
// Results: 1 exists or done, 0 does not exist, 9 an error occurred.
// schemafn::tableExists, fieldExists and addField give the error's message
// and show nothing; TableExists, FieldExists and AddField (ui/SchemaMessages.h)
// show it in the warning box titled with the program's title.

#include "db/Database.h"

#include <QString>
#include <QtGlobal>

namespace schemafn {

// Each shows nothing: on 9, *message (when given) is the step that failed,
// CR, the error number and description.

// 1 when a table of g_DB has exactly this name (trimmed; case-sensitive).
qint16 tableExists(const QString &tableName, QString *message = nullptr);
// 1 when the table has a column of exactly this name (both names trimmed).
// The caller has checked that the table exists.
qint16 fieldExists(const QString &tableName, const QString &fieldName, QString *message = nullptr);
// Appends one column at the end of the table: type is the catalogue's type
// code, as databases written by earlier versions record it (1 Yes/No, 2 Byte,
// 3 Integer, 4 Long, 5 Currency, 6 Single, 7 Double, 8 Date/Time, 10 Text,
// 12 Memo); a Text column of size 1 or more records its size in its declared
// type ("TEXT(50)"). The zero-length permission is kept by the catalogue and
// checked by the writers: SQLite has no such column property, so the flag
// changes nothing in the file.
qint16 addField(const QString &tableName, const QString &fieldName, qint16 type, qint16 size,
                bool allowZeroLength, QString *message = nullptr);

// The SQLite declared type for a type code ("INTEGER", "REAL", "TEXT"), with
// "(size)" for a Text column of size 1 or more. Empty for an unknown code.
QString declaredType(const QString &table, const QString &column, qint16 type, qint16 size);

// The defined size of a Text column: the size in its declared type
// ("TEXT(40)" gives 40), else the catalogue's size, else 255 (the size of
// every Text column the catalogue does not size). -1 when the column does not
// exist or cannot be read.
int definedSize(const QString &table, const QString &column, QSqlDatabase db = g_DB());

} // namespace schemafn
