// The schema functions with their standard box (the work is in the core
// library, SchemaFunctions.cpp).
#include "ui/SchemaMessages.h"

#include "base/Globals.h"
#include "db/SchemaFunctions.h"
#include "ui/WinLib.h"

namespace {
// Only the error result 9 shows the warning box; results 0 and 1 pass through silently.
qint16 shown(qint16 result, const QString &message)
{
    if (result == 9)
        MsgBox(message, QMessageBox::Warning, kProgramTitle);
    return result;
}
} // namespace

qint16 TableExists(const QString &tableName)
{
    QString message;
    // The message is filled by the schema function and read only when the result is 9.
    return shown(schemafn::tableExists(tableName, &message), message);
}

qint16 FieldExists(const QString &tableName, const QString &fieldName)
{
    QString message;
    return shown(schemafn::fieldExists(tableName, fieldName, &message), message);
}

qint16 AddField(const QString &tableName, const QString &fieldName, qint16 type, qint16 size,
                bool allowZeroLength)
{
    QString message;
    return shown(schemafn::addField(tableName, fieldName, type, size, allowZeroLength, &message), message);
}
