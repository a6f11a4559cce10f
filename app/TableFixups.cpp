/*
 * Repairs print work tables at load. CheckPHattyu compares P_発注's columns with the twelve of
 * kPHattyu and, unless they match in order, optionally followed by 順番, drops it and creates it
 * empty. UpdateTables, inside one outer transaction, creates 印刷用給食 from the view's columns when
 * missing and adds the listed columns where a table lacks them. Each of those changes runs in a
 * nested Transaction, so one that fails is skipped. A P_発注 that CheckPHattyu creates has no 順番
 * until UpdateTables adds it.
 */
#include "app/TableFixups.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"
#include "db/SchemaFunctions.h"

#include <QDebug>

namespace {

// One column of the design: its name in UTF-8 and the type code passed to schemafn::declaredType.
struct DesignColumn {
    const char *name;
    qint16 type;
    qint16 size;
};

// P_発注 in its order: no key, no index.
const DesignColumn kPHattyu[] = {
    {"部門ID", 3, 0},       {"商店ID", 3, 0},       {"食種ID", 3, 0},
    {"月日", 8, 0},         {"日付", 10, 20},       {"食品ID", 4, 0},
    {"食品単位", 10, 20},   {"食別1発注量", 10, 10}, {"食別2発注量", 10, 10},
    {"食別3発注量", 10, 10}, {"食別4発注量", 10, 10}, {"食別5発注量", 10, 10},
};

const QString kPHattyu_ = QStringLiteral("P_発注");
const QString kOrder = QStringLiteral("順番");

// Table and column names are Japanese, so every one is quoted.
QString q(const QString &identifier)
{
    return db::quoteIdentifier(identifier);
}

QString createPHattyuSql()
{
    QStringList defs;
    for (const DesignColumn &c : kPHattyu) {
        const QString name = QString::fromUtf8(c.name);
        defs << q(name) + QLatin1Char(' ') + schemafn::declaredType(kPHattyu_, name, c.type, 0);
    }
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(q(kPHattyu_), defs.join(QStringLiteral(", ")));
}

// 印刷用給食 from the field list of the view 給食クエリー: each field's type and
// size from the catalogue's print table where it names the field, else the
// type the view reports.
QString createPrintTableSql()
{
    const QString view = QStringLiteral("給食クエリー");
    const QString table = QStringLiteral("印刷用給食");
    auto fields = db::select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"),
                             {view});
    // A failed query gives an empty statement, which UpdateTables treats as nothing to create.
    if (!fields)
        return {};
    QStringList defs;
    while (fields->next()) {
        const QString name = fields->value(0).toString();
        QString type;
        if (const schema::Column *c = schema::column(table, name))
            type = schemafn::declaredType(table, name, qint16(c->type), 0);
        if (type.isEmpty())
            type = fields->value(1).toString();
        // A field with no type from either source is declared with none, which SQLite accepts.
        defs << (type.isEmpty() ? q(name) : q(name) + QLatin1Char(' ') + type);
    }
    // A missing view yields no rows and so no statement.
    if (defs.isEmpty())
        return {};
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(q(table), defs.join(QStringLiteral(", ")));
}

} // namespace

QStringList pHattyuDesignColumns()
{
    QStringList names;
    for (const DesignColumn &c : kPHattyu)
        names << QString::fromUtf8(c.name);
    return names;
}

void CheckPHattyu()
{
    const QStringList design = pHattyuDesignColumns();
    if (db::tableExists(kPHattyu_)) {
        const QStringList names = db::columnNames(kPHattyu_);
        // The comparison is exact: the same columns in another order, or any other extra column,
        // make the table be rebuilt, and its rows are dropped.
        if (names == design || names == design + QStringList{kOrder})
            return;
    }
    // Drop and create in one transaction: the old table stays when anything
    // fails.
    Transaction tx;
    DbError err;
    // When the transaction did not start or the commit failed, err holds nothing, and the warning
    // takes tx.error() instead.
    if (!tx.isActive() || !db::exec(QStringLiteral("DROP TABLE IF EXISTS ") + q(kPHattyu_), {}, &err)
        || !db::exec(createPHattyuSql(), {}, &err) || !tx.commit()) {
        qWarning() << "P_発注 not rebuilt:" << (err.isError() ? err.text() : tx.error().text());
    }
}

void UpdateTables()
{
    Transaction tx;
    if (!tx.isActive())
        return;
    // Each change in its own savepoint: one that fails is left out and the
    // next is tried.
    const QString printTable = QStringLiteral("印刷用給食");
    if (!db::tableExists(printTable)) {
        const QString sql = createPrintTableSql();
        Transaction one;
        DbError err;
        // An empty statement with no error is skipped without a warning; only a failure that set
        // err is logged.
        if ((sql.isEmpty() || !db::exec(sql, {}, &err) || !one.commit(&err)) && err.isError())
            qWarning() << "印刷用給食 not created:" << err.text();
    }

    struct Added {
        QString table;
        QString column;
        qint16 type;
    };
    // The fourth value is the type code given to schemafn::declaredType, as in kPHattyu.
    const Added added[] = {
        {QStringLiteral("給食内訳"), QStringLiteral("献立印刷"), 1},
        {QStringLiteral("献立表"), kOrder, 4},
        {QStringLiteral("旬間献立表"), kOrder, 4},
        {QStringLiteral("発注"), kOrder, 4},
        {kPHattyu_, kOrder, 4},
    };
    for (const Added &a : added) {
        // A table that is missing, or already has the column, is left alone, so running this at
        // every load adds each column only once.
        if (!db::tableExists(a.table) || db::columnNames(a.table).contains(a.column))
            continue;
        Transaction one;
        DbError err;
        if (!db::exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                          .arg(q(a.table), q(a.column),
                               schemafn::declaredType(a.table, a.column, a.type, 0)),
                      {}, &err)
            || !one.commit(&err))
            qWarning() << a.table << a.column << "not added:" << err.text();
    }
    DbError err;
    // The nested changes are kept only with this commit.
    if (!tx.commit(&err))
        qWarning() << "table fix-ups not saved:" << err.text();
}
