/*
 * Tests the start-up table fix-ups CheckPHattyu and UpdateTables against a TestDatabase that each
 * test first reshapes with plain SQL. Results are checked by column order, declared types, row
 * counts and the whole schema text. A failure injector makes every statement with a chosen prefix
 * fail, so rebuilds and steps can be tested as they fail part way. init and cleanup clear the
 * injector, so one test's failures never reach the next.
 */
#include "support/TestSupport.h"

#include "app/TableFixups.h"
#include "db/Database.h"
#include "db/Schema.h"

namespace {

// Runs one statement with no bound values; on failure it logs the statement with the database's
// error text and returns false, so the enclosing QVERIFY fails with the reason in the log.
bool run(const QString &sql)
{
    DbError err;
    if (!db::exec(sql, {}, &err)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(err.text()));
        return false;
    }
    return true;
}

int rowCount(const QString &table)
{
    // The name is quoted because these table names are not plain identifiers.
    return db::scalar(QStringLiteral("SELECT count(*) FROM ") + db::quoteIdentifier(table)).toInt();
}

const QString kP = QStringLiteral("P_発注");

QStringList columnsWithTypes(const QString &table)
{
    QStringList out;
    auto r = db::select(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (r && r->next())
        out << r->value(0).toString() + u' ' + r->value(1).toString();
    return out;
}

// Builds the same "name type" strings from the schema design through schema::sqlType, so comparing
// the two overloads checks column order and declared types together.
QStringList columnsWithTypes(const schema::Table &table)
{
    QStringList out;
    for (const schema::Column &c : table.columns)
        out << c.name + u' ' + schema::sqlType(table.name, c);
    return out;
}

// The design's column order for P_発注 without 順番: CheckPHattyu alone yields this list, and
// UpdateTables then appends 順番 after it.
QStringList partOrder()
{
    return {QStringLiteral("部門ID"), QStringLiteral("商店ID"), QStringLiteral("食種ID"),
            QStringLiteral("月日"), QStringLiteral("日付"), QStringLiteral("食品ID"),
            QStringLiteral("食品単位"), QStringLiteral("食別1発注量"), QStringLiteral("食別2発注量"),
            QStringLiteral("食別3発注量"), QStringLiteral("食別4発注量"), QStringLiteral("食別5発注量")};
}

} // namespace

class TestTableFixups : public QObject {
    Q_OBJECT
private slots:
    void init() { db::setFailureInjector({}); }
    void cleanup() { db::setFailureInjector({}); }

    // A database that lacks every table and column the fix-ups add comes
    // out, after the main window's and the menu's loads, with all of them.
    void startAddsEverything()
    {
        TestDatabase t;
        QVERIFY(run(QStringLiteral("DROP TABLE \"P_発注\"")));
        QVERIFY(run(QStringLiteral("DROP TABLE \"印刷用給食\"")));
        QVERIFY(run(QStringLiteral("DROP VIEW \"給食クエリー\""))); // it names 給食内訳's columns
        QVERIFY(run(QStringLiteral("ALTER TABLE \"給食内訳\" DROP COLUMN \"献立印刷\"")));
        for (const char *table : {"献立表", "旬間献立表", "発注"})
            QVERIFY(run(QStringLiteral("ALTER TABLE %1 DROP COLUMN \"順番\"")
                            .arg(db::quoteIdentifier(QString::fromUtf8(table)))));
        // The view is re-created without 献立印刷, yet still with the four fields that the print table
        // is expected to take from it.
        QVERIFY(run(QStringLiteral("CREATE VIEW \"給食クエリー\" AS SELECT \"給食\".\"ID\" AS \"ID\", "
                                   "\"給食内訳\".\"献立名\" AS \"献立名\", \"給食\".\"月日\" AS \"月日\", "
                                   "\"給食\".\"区\" || '' AS \"区\" "
                                   "FROM \"給食\" INNER JOIN \"給食内訳\" ON \"給食\".\"ID\" = \"給食内訳\".\"給食ID\"")));

        // CheckPHattyu runs first and UpdateTables second; the two comparisons that follow pin
        // down which call adds which columns.
        CheckPHattyu();
        QCOMPARE(db::columnNames(kP), partOrder());
        UpdateTables();
        QCOMPARE(db::columnNames(kP), partOrder() + QStringList{QStringLiteral("順番")});
        // The same layout and declared types as in a new database.
        const schema::Table *design = schema::table(kP);
        QVERIFY(design);
        QCOMPARE(columnsWithTypes(kP), columnsWithTypes(*design));
        QCOMPARE(db::columnNames(QStringLiteral("印刷用給食")),
                 (QStringList{QStringLiteral("ID"), QStringLiteral("献立名"), QStringLiteral("月日"),
                              QStringLiteral("区")}));
        QCOMPARE(db::columnNames(QStringLiteral("給食内訳")).last(), QStringLiteral("献立印刷"));
        for (const char *table : {"献立表", "旬間献立表", "発注"})
            QCOMPARE(db::columnNames(QString::fromUtf8(table)).last(), QStringLiteral("順番"));

        // Later loads change nothing.
        const QString once = schemaText();
        CheckPHattyu();
        UpdateTables();
        UpdateTables();
        QCOMPARE(schemaText(), once);
    }

    void pHattyuLayouts_data()
    {
        QTest::addColumn<QString>("create");
        QTest::addColumn<bool>("rebuilt");
        // The %1 fills in the tail of the column list: with an empty argument 食別5発注量 is missing,
        // and the other rows add, move or drop 順番 and an extra column.
        const QString base = QStringLiteral(
            "CREATE TABLE \"P_発注\" (\"部門ID\" INTEGER, \"商店ID\" INTEGER, \"食種ID\" INTEGER, \"月日\" TEXT, "
            "\"日付\" TEXT, \"食品ID\" INTEGER, \"食品単位\" TEXT, \"食別1発注量\" TEXT, \"食別2発注量\" TEXT, "
            "\"食別3発注量\" TEXT, \"食別4発注量\" TEXT%1)");
        QTest::newRow("design with 順番") << base.arg(QStringLiteral(", \"食別5発注量\" TEXT, \"順番\" INTEGER")) << false;
        QTest::newRow("design without 順番") << base.arg(QStringLiteral(", \"食別5発注量\" TEXT")) << false;
        QTest::newRow("a column missing") << base.arg(QString()) << true;
        QTest::newRow("an extra column") << base.arg(QStringLiteral(", \"食別5発注量\" TEXT, \"順番\" INTEGER, \"x\" TEXT")) << true;
        QTest::newRow("順番 in the middle") << base.arg(QStringLiteral(", \"順番\" INTEGER, \"食別5発注量\" TEXT")) << true;
    }

    // The table of its design is kept with its rows; any other is re-created
    // empty with the design's columns.
    void pHattyuLayouts()
    {
        QFETCH(QString, create);
        QFETCH(bool, rebuilt);
        TestDatabase t;
        QVERIFY(run(QStringLiteral("DROP TABLE \"P_発注\"")));
        QVERIFY(run(create));
        // Two rows, so a kept table counts 2 and a re-created one counts 0.
        QVERIFY(run(QStringLiteral("INSERT INTO \"P_発注\" (\"部門ID\", \"食品ID\") VALUES (1, 1001), (1, 1002)")));
        const QStringList before = db::columnNames(kP);
        CheckPHattyu();
        if (rebuilt) {
            QCOMPARE(db::columnNames(kP), partOrder());
            QCOMPARE(rowCount(kP), 0);
        } else {
            QCOMPARE(db::columnNames(kP), before);
            QCOMPARE(rowCount(kP), 2);
        }
    }

    // A rebuild that fails at any statement keeps the old table and its rows.
    void pHattyuRebuildFailureKeepsTheTable_data()
    {
        QTest::addColumn<QString>("injected");
        // Each row makes the statements of one rebuild step fail by prefix: dropping the table,
        // creating it, or releasing the savepoint.
        QTest::newRow("drop") << QStringLiteral("DROP TABLE IF EXISTS \"P_発注\"");
        QTest::newRow("create") << QStringLiteral("CREATE TABLE \"P_発注\"");
        QTest::newRow("commit") << QStringLiteral("RELEASE SAVEPOINT");
    }
    void pHattyuRebuildFailureKeepsTheTable()
    {
        QFETCH(QString, injected);
        TestDatabase t;
        // Dropping 食別5発注量 moves the table off its design, so CheckPHattyu attempts a rebuild.
        QVERIFY(run(QStringLiteral("ALTER TABLE \"P_発注\" DROP COLUMN \"食別5発注量\"")));
        QVERIFY(run(QStringLiteral("INSERT INTO \"P_発注\" (\"部門ID\", \"食品ID\") VALUES (1, 1001)")));
        const QString before = schemaText();
        // The prefix is captured by value; the injector returns true for each statement that is to
        // fail.
        db::setFailureInjector([injected](const QString &sql) { return sql.startsWith(injected); });
        CheckPHattyu();
        // Cleared before the checks, so the second CheckPHattyu can carry out the rebuild.
        db::setFailureInjector({});
        QCOMPARE(schemaText(), before);
        QCOMPARE(rowCount(kP), 1);
        // The next start rebuilds it.
        CheckPHattyu();
        QCOMPARE(db::columnNames(kP), partOrder());
    }

    // An existing print table stays as it is, whatever its layout; without
    // the view it is not created; a failing step leaves the others done.
    void updateTablesEdges()
    {
        TestDatabase t;
        QVERIFY(run(QStringLiteral("DROP TABLE \"印刷用給食\"")));
        // A one-column print table, unlike the view's four fields, that UpdateTables must leave
        // alone.
        QVERIFY(run(QStringLiteral("CREATE TABLE \"印刷用給食\" (\"ID\" INTEGER)")));
        UpdateTables();
        QCOMPARE(db::columnNames(QStringLiteral("印刷用給食")), QStringList{QStringLiteral("ID")});

        QVERIFY(run(QStringLiteral("DROP TABLE \"印刷用給食\"")));
        QVERIFY(run(QStringLiteral("ALTER TABLE \"献立表\" DROP COLUMN \"順番\"")));
        QVERIFY(run(QStringLiteral("ALTER TABLE \"発注\" DROP COLUMN \"順番\"")));
        // Creating the print table and altering 献立表 fail, while the ALTER on 発注 still runs: the
        // later assertions show that a failed step does not stop the others.
        db::setFailureInjector([](const QString &sql) {
            return sql.startsWith(QStringLiteral("CREATE TABLE \"印刷用給食\""))
                   || sql.startsWith(QStringLiteral("ALTER TABLE \"献立表\""));
        });
        UpdateTables();
        db::setFailureInjector({});
        QVERIFY(!db::tableExists(QStringLiteral("印刷用給食")));
        QVERIFY(!db::columnNames(QStringLiteral("献立表")).contains(QStringLiteral("順番")));
        QCOMPARE(db::columnNames(QStringLiteral("発注")).last(), QStringLiteral("順番"));

        // The print table has the view's fields, in order.
        UpdateTables();
        auto fields = db::select(QStringLiteral("SELECT name FROM pragma_table_info('給食クエリー') ORDER BY cid"));
        QStringList viewFields;
        while (fields && fields->next())
            viewFields << fields->value(0).toString();
        QCOMPARE(db::columnNames(QStringLiteral("印刷用給食")), viewFields);
        QVERIFY(db::columnNames(QStringLiteral("献立表")).contains(QStringLiteral("順番")));

        QVERIFY(run(QStringLiteral("DROP TABLE \"印刷用給食\"")));
        // With the view gone and the print table dropped, UpdateTables has nothing to take the
        // print table's fields from.
        QVERIFY(run(QStringLiteral("DROP VIEW \"給食クエリー\"")));
        UpdateTables();
        QVERIFY(!db::tableExists(QStringLiteral("印刷用給食")));
    }
};

ZENBAKO_TEST_MAIN(TestTableFixups)
#include "tst_tablefixups.moc"
