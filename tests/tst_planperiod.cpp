#include "support/TestSupport.h"

#include "db/PlanPeriod.h"

using namespace planperiod;

class TestPlanPeriod : public QObject {
    Q_OBJECT

private slots:
    void offered_data();
    void offered();
    void daysFromStart_data();
    void daysFromStart();
    void periodText_data();
    void periodText();
    void readRow_data();
    void readRow();
    void readRowFailure();
};

static QString d(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

// The three offered periods of a plan row and the days of the first.
void TestPlanPeriod::offered_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("jun");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("starts");
    QTest::addColumn<QString>("days"); // first..last of the current period

    QTest::newRow("April 上旬") << 2026 << 4 << "上旬"
                              << QStringList{"４月上旬", "４月中旬", "４月下旬"}
                              << QStringList{"2026-04-01", "2026-04-11", "2026-04-21"}
                              << "2026-04-01..2026-04-10";
    QTest::newRow("October 上旬, two digits") << 2026 << 10 << "上旬"
                              << QStringList{"１０月上旬", "１０月中旬", "１０月下旬"}
                              << QStringList{"2026-10-01", "2026-10-11", "2026-10-21"}
                              << "2026-10-01..2026-10-10";
    QTest::newRow("December 中旬 runs into January") << 2026 << 12 << "中旬"
                              << QStringList{"１２月中旬", "１２月下旬", "１月上旬"}
                              << QStringList{"2026-12-11", "2026-12-21", "2027-01-01"}
                              << "2026-12-11..2026-12-20";
    QTest::newRow("December 下旬") << 2026 << 12 << "下旬"
                              << QStringList{"１２月下旬", "１月上旬", "１月中旬"}
                              << QStringList{"2026-12-21", "2027-01-01", "2027-01-11"}
                              << "2026-12-21..2026-12-31";
    QTest::newRow("Null 旬 counts as 下旬") << 2026 << 6 << ""
                              << QStringList{"６月下旬", "７月上旬", "７月中旬"}
                              << QStringList{"2026-06-21", "2026-07-01", "2026-07-11"}
                              << "2026-06-21..2026-06-30";
    QTest::newRow("February 下旬, common year") << 2026 << 2 << "下旬"
                              << QStringList{"２月下旬", "３月上旬", "３月中旬"}
                              << QStringList{"2026-02-21", "2026-03-01", "2026-03-11"}
                              << "2026-02-21..2026-02-28";
    QTest::newRow("February 下旬, leap year") << 2028 << 2 << "下旬"
                              << QStringList{"２月下旬", "３月上旬", "３月中旬"}
                              << QStringList{"2028-02-21", "2028-03-01", "2028-03-11"}
                              << "2028-02-21..2028-02-29";
}

void TestPlanPeriod::offered()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, jun);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, starts);
    QFETCH(QString, days);

    PlanRow row;
    row.year = year;
    row.month = month;
    row.junText = jun;
    row.jun = junOfText(jun);
    const auto periods = offeredPeriods(row);
    QStringList gotCaptions, gotStarts;
    for (const auto &p : periods) {
        gotCaptions << p.caption;
        gotStarts << d(p.start);
    }
    QCOMPARE(gotCaptions, captions);
    QCOMPARE(gotStarts, starts);

    const QList<QDate> list = daysOfPeriod(periods[0].start);
    QCOMPARE(d(list.first()) + ".." + d(list.last()), days);
    QCOMPARE(periodEnd(periods[0].start), list.last());
    for (int i = 1; i < list.size(); ++i)
        QCOMPARE(list[i - 1].addDays(1), list[i]);
}

// Days counted from a start that is not a period's first day (the served
// editor's button starts at the earliest served date).
void TestPlanPeriod::daysFromStart_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QDate>("last");
    QTest::newRow("day 5: ten days") << QDate(2026, 3, 5) << 10 << QDate(2026, 3, 14);
    QTest::newRow("day 25 of March: 11 days, into April") << QDate(2026, 3, 25) << 11 << QDate(2026, 4, 4);
    QTest::newRow("day 21 of a 30-day month") << QDate(2026, 4, 21) << 10 << QDate(2026, 4, 30);
    QTest::newRow("invalid start") << QDate() << 0 << QDate();
}

void TestPlanPeriod::daysFromStart()
{
    QFETCH(QDate, start);
    QFETCH(int, count);
    QFETCH(QDate, last);
    const auto days = daysOfPeriod(start);
    QCOMPARE(days.size(), count);
    if (count)
        QCOMPARE(days.last(), last);
    QCOMPARE(periodEnd(start), last);
}

void TestPlanPeriod::periodText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("start");
    QTest::newRow("10th is 上旬") << QDate(2026, 4, 10) << "４月上旬" << QDate(2026, 4, 1);
    QTest::newRow("11th is 中旬") << QDate(2026, 4, 11) << "４月中旬" << QDate(2026, 4, 11);
    QTest::newRow("20th is 中旬") << QDate(2026, 11, 20) << "１１月中旬" << QDate(2026, 11, 11);
    QTest::newRow("31st is 下旬") << QDate(2026, 12, 31) << "１２月下旬" << QDate(2026, 12, 21);
    QTest::newRow("invalid") << QDate() << "" << QDate();
}

void TestPlanPeriod::periodText()
{
    QFETCH(QDate, date);
    QFETCH(QString, text);
    QFETCH(QDate, start);
    QCOMPARE(periodTextOfDate(date), text);
    QCOMPARE(periodStart(date), start);
}

void TestPlanPeriod::readRow_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QVariant>("jun");
    QTest::addColumn<int>("status");
    QTest::addColumn<QDate>("start");
    const QVariant null;
    QTest::newRow("valid") << true << QVariant(2026) << QVariant(3) << QVariant("中旬")
                           << int(ReadStatus::Ok) << QDate(2026, 3, 11);
    QTest::newRow("no row") << false << null << null << null << int(ReadStatus::Missing) << QDate();
    QTest::newRow("month 13") << true << QVariant(2026) << QVariant(13) << QVariant("上旬")
                              << int(ReadStatus::Invalid) << QDate();
    QTest::newRow("Null month") << true << QVariant(2026) << null << QVariant("上旬")
                                << int(ReadStatus::Invalid) << QDate();
    QTest::newRow("Null year") << true << null << QVariant(5) << QVariant("上旬")
                               << int(ReadStatus::Invalid) << QDate();
    QTest::newRow("Null 旬 reads as 下旬") << true << QVariant(2026) << QVariant(5) << null
                                         << int(ReadStatus::Ok) << QDate(2026, 5, 21);
}

void TestPlanPeriod::readRow()
{
    QFETCH(bool, present);
    QFETCH(QVariant, year);
    QFETCH(QVariant, month);
    QFETCH(QVariant, jun);
    QFETCH(int, status);
    QFETCH(QDate, start);
    TestDatabase database;
    QVERIFY(database.isValid());
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    if (present)
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, "
                                  "現在予定処理旬) VALUES (1, ?, ?, ?)"),
                   {year, month, jun});
    PlanRow row;
    QCOMPARE(int(readPlanRow(&row)), status);
    if (status == int(ReadStatus::Ok))
        QCOMPARE(row.start(), start);
}

void TestPlanPeriod::readRowFailure()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("現在予定処理月")); });
    PlanRow row;
    DbError err;
    const ReadStatus status = readPlanRow(&row, &err);
    db::setFailureInjector({});
    QCOMPARE(int(status), int(ReadStatus::Error));
    QVERIFY(err.isError());
}

ZENBAKO_TEST_MAIN(TestPlanPeriod)
#include "tst_planperiod.moc"
