/*
 * Drives the meal schedule's entry points YoteiTukiNext, KondateTouroku and CmdKurikosi_Click
 * against a fresh TestDatabase for each case, and checks the plan row, the meal states and the
 * message boxes they show. The helpers write fixtures straight into 現在予定処理月, 給食, 給食内訳 and 献立内訳,
 * then read them back as text so that a whole database can be compared as one string. Each case
 * scripts its box answers in a MessageScript before the call and checks them with VERIFY_MESSAGES
 * after it. The failure cases install a db failure injector around the call and clear it before
 * any check queries run.
 */
#include "support/TestSupport.h"

#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"
#include "schedule/MealRegistration.h"
#include "schedule/MealSchedule.h"
#include "ui/BusyWindow.h"

// The meal schedule: the advance of the plan period, the registrations and
// the purges of old meals.
class TestSchedule : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot fills the table for the slot of the same name after it, and QtTest runs
    // that slot once per row.
    void advance_data();
    void advance();
    void cutoffs_data();
    void cutoffs();
    void plannedBounds_data();
    void plannedBounds();
    void registrationPaths_data();
    void registrationPaths();
    void plannedRegistrationPurges();
    void servedRegistration();
    void failureLeavesDatabase_data();
    void failureLeavesDatabase();
    void kurikosi_data();
    void kurikosi();
};

// Takes QVariants so a test can store a null 旬 or an out-of-range month that the code under test
// must refuse.
static void setPlan(const QVariant &year, const QVariant &month, const QVariant &jun)
{
    // Deleting first leaves exactly one plan row, keyed 1, whatever the seed held.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, ?, ?, ?)"),
               {year, month, jun});
}

// Renders every plan row as "year/month 旬" with no separator between rows. An empty table or a
// failed select gives an empty string, and a null 旬 shows as nothing after the space.
static QString plan()
{
    auto q = db::select(QStringLiteral("SELECT 現在予定処理年, 現在予定処理月, 現在予定処理旬 FROM 現在予定処理月"));
    QString out;
    while (q && q->next())
        out += QStringLiteral("%1/%2 %3").arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString());
    return out;
}

// A meal with one dish and two ingredient lines (the dish and line keys
// follow the meal's).
static void addMeal(int id, const QDate &day, const QString &state, bool withDish = true)
{
    // Every meal has 部門ID 1, 種ID 1, 食ID 1 and 総数 10; only the key, the date and 区 vary between
    // meals.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, 1, 1, 1, 10, ?)"),
               {id, toDbDate(day), state});
    if (!withDish)
        return;
    // The dish key is ten times the meal key, so meal 3 gets dish 30 and each meal's dish key is
    // distinct.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数) VALUES (?, ?, 'ごはん', 10)"),
               {id * 10, id});
    // Two lines per dish, which is why dump shows a full meal as 1/2.
    for (int line = 1; line <= 2; ++line)
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, 1, '80')"),
                   {id * 10, line});
}

// Every meal as "id:yyyy-MM-dd:state" with its dish and line counts, and the
// plan row: equal texts mean nothing changed.
static QString dump()
{
    QStringList rows;
    // For each meal, the first count is its dishes and the second is the lines of those dishes. A
    // meal from addMeal shows 1/2, and one added with withDish false shows 0/0.
    auto q = db::select(QStringLiteral(
        "SELECT k.ID, k.月日, k.区, (SELECT count(*) FROM 給食内訳 u WHERE u.給食ID = k.ID), "
        "(SELECT count(*) FROM 献立内訳 l WHERE l.献立ID IN (SELECT 献立ID FROM 給食内訳 u WHERE u.給食ID = k.ID)) "
        "FROM 給食 k ORDER BY k.ID"));
    while (q && q->next())
        rows << QStringLiteral("%1:%2:%3:%4/%5")
                    .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                         q->value(3).toString(), q->value(4).toString());
    // The table-wide totals follow as lines/dishes. They also count rows whose meal is gone, which
    // the per-meal counts cannot show.
    const QString orphans = db::scalar(QStringLiteral("SELECT count(*) FROM 献立内訳")).toString() + QLatin1Char('/')
        + db::scalar(QStringLiteral("SELECT count(*) FROM 給食内訳")).toString();
    // The parts are joined by " | " so that tests can compare just the meal and count parts with
    // QString::section.
    return rows.join(QLatin1Char(' ')) + QStringLiteral(" | ") + orphans + QStringLiteral(" | ") + plan();
}

static QString stateOf(int id)
{
    // Gives an empty string when no meal has this key, for example after a purge removes it.
    return db::scalar(QStringLiteral("SELECT 区 FROM 給食 WHERE ID = ?"), {id}).toString();
}

void TestSchedule::advance_data()
{
    QTest::addColumn<QVariant>("year");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<QVariant>("jun");
    QTest::addColumn<QString>("expected"); // "" = refused, row unchanged

    QTest::newRow("上旬 → 中旬") << QVariant(2026) << QVariant(4) << QVariant("上旬") << "2026/4 中旬";
    QTest::newRow("中旬 → 下旬") << QVariant(2026) << QVariant(4) << QVariant("中旬") << "2026/4 下旬";
    // A 下旬 rolls to the 上旬 of the next month; in December the year rolls as well.
    QTest::newRow("November 下旬") << QVariant(2026) << QVariant(11) << QVariant("下旬") << "2026/12 上旬";
    QTest::newRow("December 下旬") << QVariant(2026) << QVariant(12) << QVariant("下旬") << "2027/1 上旬";
    // These three rows cannot be advanced: an unknown 旬 text, a null 旬 and month 13. Each must be
    // refused with the row untouched.
    QTest::newRow("unknown 旬 in December") << QVariant(2026) << QVariant(12) << QVariant("末旬") << "";
    QTest::newRow("Null 旬") << QVariant(2026) << QVariant(5) << QVariant() << "";
    QTest::newRow("month 13") << QVariant(2026) << QVariant(13) << QVariant("上旬") << "";
}

// The advance by one 旬, and the refusal of a row that cannot be used.
void TestSchedule::advance()
{
    QFETCH(QVariant, year);
    QFETCH(QVariant, month);
    QFETCH(QVariant, jun);
    QFETCH(QString, expected);
    // A new database for each row, so no earlier row's plan carries over.
    TestDatabase database;
    QVERIFY(database.isValid());
    setPlan(year, month, jun);
    const QString before = plan();
    MessageScript script;
    // Only the rows expected to be refused script an Ok answer, for the single error box.
    if (expected.isEmpty())
        script.answer(QMessageBox::Ok);
    // The return value is true exactly when the period advanced, which the rows encode as a
    // non-empty expected text.
    QCOMPARE(YoteiTukiNext(), !expected.isEmpty());
    VERIFY_MESSAGES(script);
    if (expected.isEmpty()) {
        // A refused advance must leave the row reading exactly as plan() rendered it before the
        // call.
        QCOMPARE(plan(), before);
        QCOMPARE(script.shown().first().title, QStringLiteral("実行エラー"));
        QCOMPARE(script.shown().first().text, QStringLiteral("処理月が登録されていないため実行できません．"));
    } else {
        QCOMPARE(plan(), expected);
    }
}

void TestSchedule::cutoffs_data()
{
    QTest::addColumn<QDate>("newest");
    QTest::addColumn<QDate>("kotei");
    QTest::addColumn<QDate>("kurikosi");

    // As the rows show, the kotei cut-off is the same day a year earlier and the kurikosi cut-off
    // is the first of that month.
    QTest::newRow("15 March") << QDate(2026, 3, 15) << QDate(2025, 3, 15) << QDate(2025, 3, 1);
    // 29 February has no match in 2023, so the kotei cut-off lands on 1 March 2023 while the
    // kurikosi cut-off stays on 1 February.
    QTest::newRow("29 February carries over") << QDate(2024, 2, 29) << QDate(2023, 3, 1) << QDate(2023, 2, 1);
    // On a 1st, the two cut-offs give the same day.
    QTest::newRow("1 January") << QDate(2026, 1, 1) << QDate(2025, 1, 1) << QDate(2025, 1, 1);
    QTest::newRow("31 December") << QDate(2026, 12, 31) << QDate(2025, 12, 31) << QDate(2025, 12, 1);
}

void TestSchedule::cutoffs()
{
    QFETCH(QDate, newest);
    QFETCH(QDate, kotei);
    QFETCH(QDate, kurikosi);
    // Both cut-offs depend only on the date passed in, so this case needs no database.
    QCOMPARE(schedule::koteiCutoff(newest), kotei);
    QCOMPARE(schedule::kurikosiCutoff(newest), kurikosi);
}

void TestSchedule::plannedBounds_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("jun");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");

    // The three 旬 split a month into days 1–10, 11–20 and 21 to the month's end, so a 下旬 runs from
    // eight to eleven days.
    QTest::newRow("上旬") << 2026 << 4 << "上旬" << QDate(2026, 4, 1) << QDate(2026, 4, 10);
    QTest::newRow("中旬") << 2026 << 4 << "中旬" << QDate(2026, 4, 11) << QDate(2026, 4, 20);
    QTest::newRow("February 下旬, common year") << 2026 << 2 << "下旬" << QDate(2026, 2, 21) << QDate(2026, 2, 28);
    QTest::newRow("February 下旬, leap year") << 2028 << 2 << "下旬" << QDate(2028, 2, 21) << QDate(2028, 2, 29);
    QTest::newRow("December 下旬") << 2026 << 12 << "下旬" << QDate(2026, 12, 21) << QDate(2026, 12, 31);
}

// Planned meals on the first and last day of the plan 旬 are held; those a
// day outside stay planned.
void TestSchedule::plannedBounds()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, jun);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    TestDatabase database;
    QVERIFY(database.isValid());
    setPlan(year, month, jun);
    // Meals one day on either side of the 旬 show that both bounds are inclusive and that nothing
    // beyond them is held.
    addMeal(1, first.addDays(-1), QStringLiteral("予定"));
    addMeal(2, first, QStringLiteral("予定"));
    addMeal(3, last, QStringLiteral("予定"));
    addMeal(4, last.addDays(1), QStringLiteral("予定"));
    MessageScript script;
    // A successful planned registration shows a single completion box, answered Ok.
    script.answer(QMessageBox::Ok);
    KondateTouroku(QStringLiteral("予定"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("予定献立の登録が完了しました．")});
    QCOMPARE(script.shown().first().title, QStringLiteral("献立登録"));
    QCOMPARE(QStringList({stateOf(1), stateOf(2), stateOf(3), stateOf(4)}),
             QStringList({"予定", "保留", "保留", "予定"}));
}

void TestSchedule::registrationPaths_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("fixture"); // meals as "state@yyyy-MM-dd", comma separated
    QTest::addColumn<QString>("jun");     // the plan row's 旬 (plan: April 2026); "-" = no row
    QTest::addColumn<int>("answer");      // answer to the box (Ok or Yes/No)
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("planAfter");

    // Answers are stored as ints so one column can carry Ok, Yes or No, with -1 where no box is
    // expected.
    const int ok = QMessageBox::Ok, yes = QMessageBox::Yes, no = QMessageBox::No;
    // A 保留 meal of any date blocks a planned registration, even one far outside the plan 旬.
    QTest::newRow("held meal of another date blocks") << "予定" << "保留@2025-01-05,予定@2026-04-02" << "上旬" << ok
        << "登録エラー" << "保留中のデータがあるため登録できません．" << "2026/4 上旬";
    // A 予定 meal on 15 April lies outside April 上旬, so with only served meals besides it there is
    // nothing to register.
    QTest::newRow("served meals but nothing planned") << "予定" << "実施@2026-03-25,予定@2026-04-15" << "上旬" << ok
        << "登録エラー" << "登録するデータがありません．" << "2026/4 上旬";
    // With no meal in the 旬 and no 保留 or 実施 at all, a question is asked. Yes moves 上旬 to 中旬, and
    // No leaves the row as it was.
    QTest::newRow("nothing at all, Yes advances") << "予定" << "予定@2026-04-25" << "上旬" << yes << "予定献立登録"
        << "〔予定〕〔保留〕〔実施〕がありません．処理月を更新しますか？" << "2026/4 中旬";
    QTest::newRow("nothing at all, No") << "予定" << "" << "上旬" << no << "予定献立登録"
        << "〔予定〕〔保留〕〔実施〕がありません．処理月を更新しますか？" << "2026/4 上旬";
    // With no plan row, planAfter is empty because plan() reads no rows.
    QTest::newRow("no plan row") << "予定" << "予定@2026-04-02" << "-" << ok << "実行エラー"
        << "処理月が登録されていないため実行できません．" << "";
    // An unknown 旬 text is refused with the same box as a missing row, and the row stays.
    QTest::newRow("unknown 旬 text") << "予定" << "予定@2026-04-02" << "初旬" << ok << "実行エラー"
        << "処理月が登録されていないため実行できません．" << "2026/4 初旬";
    // A served registration without any 実施 meal is refused, whatever 予定 and 保留 rows exist.
    QTest::newRow("no served meal") << "実施" << "予定@2026-04-02,保留@2026-03-25" << "上旬" << ok << "献立エラー"
        << "実施献立のデータが見つかりません．" << "2026/4 上旬";
    // A kind other than 予定 or 実施 shows no box, so no answer is scripted and the title and text go
    // unchecked.
    QTest::newRow("other text does nothing") << "保留" << "予定@2026-04-02,実施@2026-03-25" << "上旬" << -1 << ""
        << "" << "2026/4 上旬";
}

// Each refusal and question of the registrations, with the database left
// as it was where nothing is to be done.
void TestSchedule::registrationPaths()
{
    QFETCH(QString, kind);
    QFETCH(QString, fixture);
    QFETCH(QString, jun);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, planAfter);
    TestDatabase database;
    QVERIFY(database.isValid());
    // "-" removes the seeded row, leaving the table empty.
    if (jun == QStringLiteral("-"))
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    else
        setPlan(2026, 4, jun);
    int id = 0;
    // Fixture entries become meals keyed 1, 2, … in order. SkipEmptyParts lets an empty fixture
    // create no meals.
    for (const QString &meal : fixture.split(QLatin1Char(','), Qt::SkipEmptyParts))
        addMeal(++id, QDate::fromString(meal.section(QLatin1Char('@'), 1), Qt::ISODate), meal.section(QLatin1Char('@'), 0, 0));
    const QString before = dump();
    MessageScript script;
    if (answer >= 0)
        script.answer(QMessageBox::StandardButton(answer));
    KondateTouroku(kind);
    VERIFY_MESSAGES(script);
    // Exactly one box is required only for rows that scripted an answer.
    if (answer >= 0) {
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().title, title);
        QCOMPARE(script.shown().first().text, text);
    }
    QCOMPARE(plan(), planAfter);
    // Only sections 0 and 1, the meals and the counts, are compared here. The plan part is checked
    // against planAfter, because the Yes row changes it.
    QCOMPARE(dump().section(QStringLiteral(" | "), 0, 1), before.section(QStringLiteral(" | "), 0, 1));
}

// A planned registration holds the plan 旬, advances the period and purges
// meals of any state a year older than the newest closed meal.
void TestSchedule::plannedRegistrationPurges()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    setPlan(2026, 12, QStringLiteral("下旬"));
    // The newest 固定 meal, 15 March 2026, sets the purge cut-off at 15 March 2025.
    addMeal(1, QDate(2026, 3, 15), QStringLiteral("固定"));
    addMeal(2, QDate(2025, 3, 14), QStringLiteral("予定"));   // before the cut-off
    // A meal without dishes is purged as well; there are just no dish or line rows to remove with
    // it.
    addMeal(3, QDate(2025, 3, 14), QStringLiteral("固定"), false); // no dishes
    addMeal(4, QDate(2025, 3, 15), QStringLiteral("固定"));   // the cut-off day stays
    // The only meal in December 下旬, so it is held and kept.
    addMeal(5, QDate(2026, 12, 31), QStringLiteral("予定"));
    MessageScript script;
    script.answer(QMessageBox::Ok);
    KondateTouroku(QStringLiteral("予定"));
    VERIFY_MESSAGES(script);
    QCOMPARE(script.texts(), QStringList{QStringLiteral("予定献立の登録が完了しました．")});
    // Meals 2 and 3 are gone along with their dish and lines. The 6/3 is the lines and dishes of
    // meals 1, 4 and 5, and the period moves from December 下旬 to 2027 上旬.
    QCOMPARE(dump(), QStringLiteral("1:2026-03-15:固定:1/2 4:2025-03-15:固定:1/2 5:2026-12-31:保留:1/2 | 6/3 | 2027/1 上旬"));
}

void TestSchedule::servedRegistration()
{
    TestDatabase database;
    QVERIFY(database.isValid());
    setPlan(2026, 4, QStringLiteral("中旬"));
    // A 実施 meal from years back closes too, so the served registration has no date window.
    addMeal(1, QDate(2020, 1, 1), QStringLiteral("実施"));
    addMeal(2, QDate(2026, 4, 5), QStringLiteral("実施"));
    addMeal(3, QDate(2026, 4, 12), QStringLiteral("予定"));
    addMeal(4, QDate(2026, 4, 1), QStringLiteral("保留"));
    MessageScript script;
    script.answer(QMessageBox::Ok);
    KondateTouroku(QStringLiteral("実施"));
    VERIFY_MESSAGES(script);
    // The completion box has the same 献立登録 title as a planned registration.
    QCOMPARE(script.shown().first().title, QStringLiteral("献立登録"));
    QCOMPARE(script.texts(), QStringList{QStringLiteral("実施献立の登録が完了しました．")});
    // Served meals of every date close; nothing is purged and the period stays.
    QCOMPARE(dump(), QStringLiteral("1:2020-01-01:固定:1/2 2:2026-04-05:固定:1/2 3:2026-04-12:予定:1/2 "
                                    "4:2026-04-01:保留:1/2 | 8/4 | 2026/4 中旬"));
}

void TestSchedule::failureLeavesDatabase_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failing"); // a statement containing this fails
    QTest::addColumn<bool>("registered"); // the registration itself stays

    // Each row fails every statement whose SQL contains the given text, and with it the step that
    // runs it.
    QTest::newRow("planned: holding") << "予定" << "UPDATE 給食" << false;
    QTest::newRow("planned: advancing the period") << "予定" << "UPDATE 現在予定処理月" << false;
    // A failed purge in a planned registration sets registered to true. The hold and the advance
    // stay, and only the purge is rolled back.
    QTest::newRow("planned: purge of lines") << "予定" << "DELETE FROM 献立内訳" << true;
    // The trailing space keeps "DELETE FROM 給食 " from also matching deletions from 給食内訳.
    QTest::newRow("planned: purge of meals") << "予定" << "DELETE FROM 給食 " << true;
    QTest::newRow("served: closing") << "実施" << "UPDATE 給食" << false;
    // The button purge behaves as one unit: a failure in either deletion leaves every row as it
    // was.
    QTest::newRow("button: purge of dishes") << "button" << "DELETE FROM 給食内訳" << false;
    QTest::newRow("button: purge of meals") << "button" << "DELETE FROM 給食 " << false;
}

// An injected failure in any step rolls its transaction back, is reported
// as a database error and is never followed by a completion notice.
void TestSchedule::failureLeavesDatabase()
{
    QFETCH(QString, operation);
    QFETCH(QString, failing);
    QFETCH(bool, registered);
    TestDatabase database;
    QVERIFY(database.isValid());
    setPlan(2026, 4, QStringLiteral("上旬"));
    // Meal 1 is the newest 固定, which puts both cut-offs after meal 2's date. Meal 3 lies in the
    // plan 旬 and so gets held.
    addMeal(1, QDate(2026, 3, 15), QStringLiteral("固定"));
    addMeal(2, QDate(2025, 2, 1), QStringLiteral("固定"));
    addMeal(3, QDate(2026, 4, 3), QStringLiteral("予定"));
    // Meal 4 is 実施 only for the served row, so that closing has a meal to update.
    addMeal(4, QDate(2026, 3, 25), operation == QStringLiteral("実施") ? QStringLiteral("実施") : QStringLiteral("予定"));
    const QString before = dump();
    MessageScript script;
    // The button first asks its question, answered Yes. The final Ok answers the database error
    // box.
    if (operation == QStringLiteral("button"))
        script.answer(QMessageBox::Yes);
    script.answer(QMessageBox::Ok);
    // The injector sees each SQL text and fails the statement when it returns true. It is cleared
    // before the checks so that dump and plan run normally.
    db::setFailureInjector([failing](const QString &sql) { return sql.contains(failing); });
    if (operation == QStringLiteral("button"))
        CmdKurikosi_Click();
    else
        KondateTouroku(operation);
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().last().title, QStringLiteral("データベースエラー"));
    if (registered) {
        // The holding and the advance are kept; only the purge is undone.
        QCOMPARE(stateOf(3), QStringLiteral("保留"));
        QCOMPARE(plan(), QStringLiteral("2026/4 中旬"));
        // Meal 2 lies before the cut-off yet is still there with its dish and lines, so the purge
        // was undone.
        QVERIFY(dump().contains(QStringLiteral("2:2025-02-01:固定:1/2")));
    } else {
        QCOMPARE(dump(), before);
    }
    QVERIFY(!formAbout::isLoaded());
}

void TestSchedule::kurikosi_data()
{
    QTest::addColumn<QString>("fixture"); // meals as "state@yyyy-MM-dd"
    QTest::addColumn<int>("answer");      // to the question; -1: no question
    QTest::addColumn<QString>("message"); // the question or the error text
    QTest::addColumn<QString>("kept");    // ids of the meals left

    // With no 固定 meal there is no newest date to count back from, so the button refuses.
    QTest::newRow("no closed meal") << "予定@2020-01-01,実施@2020-01-02" << -1
                                    << "固定になっている給食データが見つかりませんでした．" << "1,2";
    // From 15 March 2026 the cut-off is 1 March 2025, and a meal on that day is not before it.
    QTest::newRow("nothing before the cut-off") << "固定@2026-03-15,予定@2025-03-01" << -1
                                                << "１年前の給食データが見つかりませんでした．" << "1,2";
    // The question names the day before the cut-off, 28 February 2025. Answering No keeps both
    // meals.
    QTest::newRow("No deletes nothing") << "固定@2026-03-15,予定@2025-02-28" << int(QMessageBox::No)
        << "実施した献立を2025年2月28日以前（１年以前の固定データ）のデータを消去します．\n\rよろしいですか？" << "1,2";
    // Yes removes meals of every state dated before 1 March 2025, that is ids 2, 3, 4 and 6, and
    // keeps meal 5 on the 1st itself.
    QTest::newRow("Yes deletes every state before the 1st") << "固定@2026-03-15,予定@2025-02-28,保留@2024-12-01,"
                                                              "実施@2025-01-10,固定@2025-03-01,固定@2025-02-01"
        << int(QMessageBox::Yes)
        << "実施した献立を2025年2月28日以前（１年以前の固定データ）のデータを消去します．\n\rよろしいですか？" << "1,5";
    // From 31 March 2025 the cut-off is 1 March 2024, so the last deleted day named is the leap
    // day.
    QTest::newRow("leap year in the question") << "固定@2025-03-31,固定@2024-02-29" << int(QMessageBox::Yes)
        << "実施した献立を2024年2月29日以前（１年以前の固定データ）のデータを消去します．\n\rよろしいですか？" << "1";
}

// "給食データ更新": its messages, the question with the last deleted day and
// the purge of meals before the first day of the month a year back.
void TestSchedule::kurikosi()
{
    QFETCH(QString, fixture);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, kept);
    TestDatabase database;
    QVERIFY(database.isValid());
    int id = 0;
    // No SkipEmptyParts here, because every row lists at least one meal.
    for (const QString &meal : fixture.split(QLatin1Char(',')))
        addMeal(++id, QDate::fromString(meal.section(QLatin1Char('@'), 1), Qt::ISODate), meal.section(QLatin1Char('@'), 0, 0));
    MessageScript script;
    // Error rows still show one box, answered Ok. Question rows get their listed Yes or No.
    script.answer(answer < 0 ? QMessageBox::Ok : QMessageBox::StandardButton(answer));
    CmdKurikosi_Click();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().size(), 1);
    QCOMPARE(script.shown().first().text, message);
    // Error boxes are titled 更新エラー and questions 更新処理.
    QCOMPARE(script.shown().first().title, answer < 0 ? QStringLiteral("更新エラー") : QStringLiteral("更新処理"));
    QStringList ids;
    auto q = db::select(QStringLiteral("SELECT ID FROM 給食 ORDER BY ID"));
    while (q && q->next())
        ids << q->value(0).toString();
    QCOMPARE(ids.join(QLatin1Char(',')), kept);
    // Dishes and lines go with their meals.
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 給食内訳")).toInt(), ids.size());
    QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 献立内訳")).toInt(), 2 * ids.size());
    QVERIFY(!formAbout::isLoaded());
}

// The moc include follows because Q_OBJECT is declared in this .cpp file.
ZENBAKO_TEST_MAIN(TestSchedule)
#include "tst_schedule.moc"
