/*
 * Builds parameterised SQL from column/value lists. whereKey turns a key into an AND of equalities
 * and collects its parameters, which upsertColumns reuses for its count and its update and readRow
 * for its select. upsertColumns runs the count, the optional insert and the optional update inside
 * one Transaction and returns on the first failure without committing.
 */
#include "standards/RowWriter.h"

#include "db/DatabaseTransaction.h"

#include <QSqlRecord>
#include <QStringList>

namespace standards {

namespace {

// Parameters are appended in key order, matching the ? marks; a key of 部門ID 3 and 栄養ID 7 gives two
// equalities joined by AND and the parameters 3, 7.
QString whereKey(const QList<ColumnValue> &key, QVariantList *params)
{
    QStringList parts;
    for (const ColumnValue &k : key) {
        parts << db::quoteIdentifier(k.column) + QStringLiteral(" = ?");
        *params << k.value;
    }
    return parts.join(QStringLiteral(" AND "));
}

} // namespace

bool upsertColumns(const QString &table, const QList<ColumnValue> &key,
                   const QList<ColumnValue> &newRowColumns, const QList<ColumnValue> &values,
                   DbError *err)
{
    DbError local;
    // Lets callers pass a null err while every step still has somewhere to report.
    DbError *e = err ? err : &local;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    QVariantList whereParams;
    const QString where = whereKey(key, &whereParams);
    const QVariant exists = db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                           .arg(db::quoteIdentifier(table), where),
                                       whereParams, e);
    // An invalid result from the count is treated as a failure.
    if (!exists.isValid())
        return false;
    // Only a count of 0 inserts; an existing row is updated in place.
    if (exists.toLongLong() == 0) {
        QStringList cols, marks;
        QVariantList params;
        // Key columns come first, then newRowColumns, with names, marks and values kept in the
        // same order.
        for (const QList<ColumnValue> *list : {&key, &newRowColumns})
            for (const ColumnValue &c : *list) {
                cols << db::quoteIdentifier(c.column);
                marks << QStringLiteral("?");
                params << c.value;
            }
        if (!db::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(db::quoteIdentifier(table), cols.join(QStringLiteral(", ")),
                               marks.join(QStringLiteral(", "))),
                      params, e))
            return false;
    }
    // With no values the call only makes sure the row exists.
    if (!values.isEmpty()) {
        QStringList sets;
        QVariantList params;
        for (const ColumnValue &c : values) {
            sets << db::quoteIdentifier(c.column) + QStringLiteral(" = ?");
            params << c.value;
        }
        // The SET parameters precede the WHERE parameters, matching the order of the marks in the
        // statement.
        params += whereParams;
        if (!db::exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                          .arg(db::quoteIdentifier(table), sets.join(QStringLiteral(", ")), where),
                      params, e))
            return false;
    }
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}

bool readRow(const QString &table, const QList<ColumnValue> &key, std::optional<QVariantMap> *row,
             DbError *err)
{
    QVariantList params;
    const QString where = whereKey(key, &params);
    auto q = db::select(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(db::quoteIdentifier(table), where),
                        params, err);
    if (!q)
        return false;
    // Cleared first so that no match leaves row empty; only the first matching row is read.
    row->reset();
    if (q->next()) {
        QVariantMap map;
        const QSqlRecord rec = q->record();
        for (int i = 0; i < rec.count(); ++i)
            map.insert(rec.fieldName(i), q->value(i));
        *row = map;
    }
    return true;
}

} // namespace standards
