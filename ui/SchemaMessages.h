#pragma once
// The schema functions of db/SchemaFunctions.h (schemafn::tableExists,
// fieldExists, addField) with their standard box: on an error (result 9) the
// step that failed and the engine's number and description are shown in the
// warning box titled with the program's title.
//
// Results: 1 exists or done, 0 does not exist, 9 an error occurred.

#include <QString>
#include <QtGlobal>

qint16 TableExists(const QString &tableName);
qint16 FieldExists(const QString &tableName, const QString &fieldName);
qint16 AddField(const QString &tableName, const QString &fieldName, qint16 type, qint16 size,
                bool allowZeroLength);
