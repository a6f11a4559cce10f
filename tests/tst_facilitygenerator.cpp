/*
 * Checks that the benchmark facility generator fills the database with row counts that follow from
 * the requested sizes. Each data row gives seven sizes; sizes() copies them into a FacilitySizes,
 * runs generateFacility on a fresh TestDatabase, then compares the returned counts and each
 * table's COUNT(*) with products of those sizes. Foods and meal names are one row per requested
 * unit and do not multiply with the rest.
 */
#include "support/TestSupport.h"

#include "bench/FacilityGenerator.h"

class TestFacilityGenerator : public QObject {
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
};

void TestFacilityGenerator::sizes_data()
{
    QTest::addColumn<int>("departments");
    QTest::addColumn<int>("dietKinds");
    QTest::addColumn<int>("meals");
    QTest::addColumn<int>("dishes");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("foods");
    QTest::newRow("tiny") << 1 << 1 << 1 << 1 << 1 << 1 << 1;
    QTest::newRow("small") << 2 << 3 << 3 << 2 << 4 << 5 << 40;
    QTest::newRow("six meals") << 1 << 2 << 6 << 1 << 2 << 11 << 10;
}

void TestFacilityGenerator::sizes()
{
    QFETCH(int, departments);
    QFETCH(int, dietKinds);
    QFETCH(int, meals);
    QFETCH(int, dishes);
    QFETCH(int, lines);
    QFETCH(int, days);
    QFETCH(int, foods);
    TestDatabase tdb;
    QVERIFY(tdb.isValid());
    bench::FacilitySizes s;
    s.departments = departments;
    s.dietKinds = dietKinds;
    s.meals = meals;
    s.dishes = dishes;
    s.lines = lines;
    s.days = days;
    s.foods = foods;
    s.firstDay = QDate(2026, 4, 21);
    bench::FacilityCounts c;
    DbError err;
    QVERIFY2(bench::generateFacility(s, &c, &err), qPrintable(err.text()));
    // The table name is spliced into the SQL text, not bound, so it goes through quoteIdentifier
    // first.
    const auto count = [](const char *table) {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(QString::fromUtf8(table)))).toInt();
    };
    // There is one meal row per day, department, diet kind and meal. For the "small" row that is 5
    // * 2 * 3 * 3 = 90, so 給食内訳 must hold 90 * 2 = 180 rows and 献立内訳 180 * 4 = 720.
    const int mealRows = days * departments * dietKinds * meals;
    QCOMPARE(c.mealRows, mealRows);
    QCOMPARE(count("給食"), mealRows);
    QCOMPARE(count("給食内訳"), mealRows * dishes);
    QCOMPARE(count("献立内訳"), mealRows * dishes * lines);
    QCOMPARE(count("食品"), foods);
    QCOMPARE(count("食事名"), meals);
    // Every line names an existing food; the plan period is the first day's.
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立内訳 WHERE 食品ID NOT IN (SELECT 食品ID FROM 食品)")).toInt(), 0);
    QCOMPARE(db::scalar(QStringLiteral("SELECT 現在予定処理旬 FROM 現在予定処理月 WHERE ID = 1")).toString(), QStringLiteral("下旬"));
}

ZENBAKO_TEST_MAIN(TestFacilityGenerator)
#include "tst_facilitygenerator.moc"
