/*
 * Answers whether a table or column exists and appends columns on the open database, returning 1
 * (yes or done), 0 (no) or 9 (error), with every error message built by failed(). addField asks
 * declaredType for the column's SQL type. declaredType takes the catalogue's storage when the
 * catalogue agrees on the type code, and otherwise the plain mapping in baseType. definedSize
 * reads the size back out of the declared type the file records.
 */
#include "db/SchemaFunctions.h"

#include "base/Globals.h"
#include "db/Schema.h"

#include <QRegularExpression>

namespace {

// The message of a failed schema step: the step, CR, the error number and
// description.
qint16 failed(QString *message, const QString &fixed, const DbError &err)
{
    // The message is optional, but the result is always 9, so each caller can end with return
    // failed(...).
    if (message)
        *message = fixed + QChar(13) + QString::number(err.number) + QLatin1Char(' ') + err.description;
    return 9;
}

// Any code outside the list, 9 or 11 for instance, gives an empty text, which addField reports as
// a failure.
QString baseType(qint16 type)
{
    switch (type) {
    case 1: // Yes/No
    case 2: // Byte
    case 3: // Integer
    case 4: // Long
        return QStringLiteral("INTEGER");
    case 5: // Currency
    case 6: // Single
    case 7: // Double
        return QStringLiteral("REAL");
    case 8:  // Date/Time
    case 10: // Text
    case 12: // Memo
        return QStringLiteral("TEXT");
    default:
        return {};
    }
}

} // namespace

qint16 schemafn::tableExists(const QString &tableName, QString *message)
{
    // The name is trimmed and then compared exactly, so " 食品 " finds 食品 but a different letter
    // case does not.
    const QString name = tableName.trimmed();
    DbError err;
    // '=' compares binary, so the letter case must match.
    auto q = db::select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                       "AND name = ? LIMIT 1"),
                        {name}, &err);
    if (!q) {
        return failed(message, name + QStringLiteral("テーブルの存在確認関数でエラーが発生しました。"), err);
    }
    // One row found means the table exists; no row gives 0.
    return q->next() ? 1 : 0;
}

qint16 schemafn::fieldExists(const QString &tableName, const QString &fieldName, QString *message)
{
    const QString table = tableName.trimmed();
    const QString field = fieldName.trimmed();
    DbError err;
    auto q = db::select(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table},
                        &err);
    if (!q) {
        return failed(message, field + QStringLiteral("フィールドの存在確認関数でエラーが発生しました。"), err);
    }
    // The column names are compared exactly, including letter case, to the trimmed field name.
    while (q->next())
        if (q->value(0).toString() == field)
            return 1;
    return 0;
}

qint16 schemafn::addField(const QString &tableName, const QString &fieldName, qint16 type, qint16 size,
                          bool allowZeroLength, QString *message)
{
    Q_UNUSED(allowZeroLength) // kept by the catalogue, see the header
    const QString table = tableName.trimmed();
    const QString field = fieldName.trimmed();
    const QString fixed = table + QStringLiteral("テーブルの ") + field
                          + QStringLiteral("フィールドの追加中でエラーが発生しました。");
    // An unknown type code gives an empty type, which becomes the 3259 error below, and no
    // statement is run.
    const QString sqlType = schemafn::declaredType(table, field, type, size);
    if (sqlType.isEmpty()) {
        return failed(message, fixed,
                      DbError{3259, QStringLiteral("invalid field data type: ") + QString::number(type)});
    }
    DbError err;
    // The column is added with no DEFAULT or NOT NULL, so it holds Null in every existing row.
    if (!db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                      .arg(db::quoteIdentifier(table), db::quoteIdentifier(field), sqlType),
                  {}, &err)) {
        return failed(message, fixed, err);
    }
    return 1;
}

namespace schemafn {

QString declaredType(const QString &table, const QString &column, qint16 type, qint16 size)
{
    QString sql;
    // The catalogue knows where a column's storage differs from the plain
    // mapping of its type; a column it does not know takes the mapping.
    if (const schema::Column *c = schema::column(table, column);
        c && int(c->type) == type)
        sql = schema::sqlType(table, *c);
    if (sql.isEmpty())
        sql = baseType(type);
    if (sql.isEmpty())
        return {};
    // A size is added only for Text of size 1 or more, and only when the type has none yet: code
    // 10 with size 50 gives "TEXT(50)", and size 0 gives "TEXT".
    if (type == 10 && size >= 1 && !sql.contains(QLatin1Char('(')))
        sql += QStringLiteral("(%1)").arg(size);
    return sql;
}

int definedSize(const QString &table, const QString &column, QSqlDatabase db)
{
    // No error is kept, so a failed read and a missing column both end as -1.
    auto q = db::select(QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE name = ?"),
                        {table, column}, nullptr, db);
    if (!q || !q->next())
        return -1;
    // The first number in parentheses counts, with spaces allowed: "TEXT( 40 )" gives 40.
    static const QRegularExpression sized(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const QRegularExpressionMatch m = sized.match(q->value(0).toString());
    if (m.hasMatch())
        return m.captured(1).toInt();
    if (const schema::Column *c = schema::column(table, column); c && c->size > 0)
        return c->size;
    return 255;
}

} // namespace schemafn
