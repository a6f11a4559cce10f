/*
 * Tests the dish editor's commands against a fresh test database that mealFixture fills for each
 * test. The meal cursor is tested on its own first, then through a FormKondate: stepping, add
 * mode, the destructive commands and the buttons that open other screens. Results are read from
 * the shown fields, the count label and table rows; snapshot packs the rows of the three tables
 * into one string. MessageScript answers each message box in order. The database failure injector
 * makes chosen statements fail, to check that a failure halfway leaves the rows as they were.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// One meal of three dishes on the first day (04月11日), each with a line,
// and a meal of another slot that must never change.
void mealFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    // Clearing the table first leaves exactly one row, whatever the test database held before.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    // Both meals share the day, department and kind and differ only in 食ID, so switching the meal
    // combo moves between them.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-11', 1, 1, 2, 40, '予定')"));
    // Dishes 1 to 3 belong to meal 1 in 順番 1 to 3, and dish 4 is the only dish of meal 2; meal 2
    // is the slot that must stay unchanged.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(1, 1, '一', 40, 1), (2, 1, '二', 40, 2), (3, 1, '三', 40, 3), (4, 2, '他', 40, 1)"));
    // One line per dish, so each dish shows up as "id:1" in the third part of snapshot.
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(1, 1, 1, 101, '10'), (2, 1, 1, 101, '20'), (3, 1, 1, 101, '30'), (4, 1, 1, 101, '40')"));
}

int count(const QString &sql)
{
    // A NULL or missing result converts to 0, which is what the COUNT(*) and 順番 checks compare
    // against.
    return db::scalar(sql).toInt();
}

// Rows of the three tables, to tell "nothing changed".
QString snapshot()
{
    // The three parts are joined with '|'; right after the fixture the result is
    // "1:40,2:40|1:40,2:40,3:40,4:40|1:1,2:1,3:1,4:1".
    QStringList out;
    for (const char *sql : {"SELECT group_concat(ID || ':' || 総数, ',') FROM 給食",
                            "SELECT group_concat(献立ID || ':' || 食数, ',') FROM 給食内訳",
                            "SELECT group_concat(献立ID || ':' || 行, ',') FROM 献立内訳"})
        out << db::scalar(QString::fromUtf8(sql)).toString();
    return out.join(QLatin1Char('|'));
}
} // namespace

// Each slot builds its own database and form, so no test depends on what an earlier one left
// behind.
class TestKondateCommands : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, even one that failed partway, so a failure injector that was left set
    // cannot break the next test.
    void cleanup() { db::setFailureInjector({}); }

    void cursorSteps_data();
    void cursorSteps();
    void cursorFindsAndRereads();
    void steppingStopsAtBothEnds();
    void steppingInAddModeSavesNewDishes();
    void steppingReachesADishAddedMeanwhile();
    void destructive_data();
    void destructive();
    void dishDeletedMeanwhile();
    void deletingTheOnlyDishRemovesTheMeal();
    void openersAndModes();
};

// The meal recordset without a screen: each step from a row (3 past the
// last dish) on the meal of three dishes, and on an empty meal.
void TestKondateCommands::cursorSteps_data()
{
    // The empty rows open 04月12日, which has no 給食 row, so the cursor has no dishes.
    QTest::addColumn<bool>("empty");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("to");
    using Step = kondate::MealCursor::Step;
    QTest::newRow("first") << false << 2 << int(Step::First) << 0;
    QTest::newRow("previous") << false << 2 << int(Step::Previous) << 1;
    QTest::newRow("previous on the first") << false << 0 << int(Step::Previous) << 0;
    // Row 3 is one past the last dish (rows 0 to 2); Previous from there lands on the last dish.
    QTest::newRow("previous past the end") << false << 3 << int(Step::Previous) << 1;
    QTest::newRow("next") << false << 0 << int(Step::Next) << 1;
    QTest::newRow("next on the last") << false << 2 << int(Step::Next) << 2;
    // Next from past the end moves back onto the last dish, not onto some further row.
    QTest::newRow("next past the end") << false << 3 << int(Step::Next) << 2;
    QTest::newRow("last") << false << 0 << int(Step::Last) << 2;
    // With no rows the step still leaves row at 0, and current() then returns null.
    QTest::newRow("empty meal") << true << 0 << int(Step::Last) << 0;
}

void TestKondateCommands::cursorSteps()
{
    QFETCH(bool, empty);
    QFETCH(int, from);
    QFETCH(int, step);
    QFETCH(int, to);
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    kondate::MealCursor meal;
    // The day is the only difference between the two cases: the 11th has three dishes and the 12th
    // has none.
    QVERIFY(meal.open({QDate(2026, 4, empty ? 12 : 11), 1, 1, 1, true}, 1));
    QCOMPARE(meal.rows().size(), empty ? 0 : 3);
    meal.setRow(from);
    meal.step(kondate::MealCursor::Step(step));
    QCOMPARE(meal.row(), to);
    // A cursor with rows always points at a dish after a step, even when the step started from the
    // out-of-range row 3.
    QCOMPARE(meal.current() != nullptr, !empty);
}

// Finding a dish, the walk of a move that ends on the last dish, and a
// second read that keeps the asked dish current.
void TestKondateCommands::cursorFindsAndRereads()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    kondate::MealCursor meal;
    QVERIFY(meal.reopen(1, 2)); // not open: nothing read
    QVERIFY(meal.rows().isEmpty());
    QVERIFY(meal.open({QDate(2026, 4, 11), 1, 1, 1, true}, 1));
    // Dish 3 has 順番 3, so it is found at row 2.
    QVERIFY(meal.moveToDish(3));
    QCOMPARE(meal.row(), 2);
    QVERIFY(!meal.moveToDish(4)); // a dish of another meal
    // A failed lookup leaves the row where it was.
    QCOMPARE(meal.row(), 2);
    meal.setRow(0);
    int steps = 0;
    // Dish 99 is not in the meal, so the walk continues from row 0 to row 2 and stops there: two
    // steps. The cap of 10 keeps a wrong answer from looping forever.
    while (meal.walksOnTo(99) && steps < 10) {
        meal.setRow(meal.row() + 1);
        ++steps;
    }
    QCOMPARE(steps, 2);
    meal.setRow(0);
    // When the cursor already sits on the asked dish, there is nowhere to walk.
    QVERIFY(!meal.walksOnTo(1));
    // This insert goes to the database directly, behind the cursor; only reopen can bring it into
    // rows.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (5, 1, '四', 40, 4)"));
    // The re-read picks up the new dish as a fourth row and makes it current, because it was the
    // one asked for.
    QVERIFY(meal.reopen(1, 5));
    QCOMPARE(meal.rows().size(), 4);
    QCOMPARE(meal.current()->name, QStringLiteral("四"));
    QVERIFY(meal.reopen(1, 99));
    // When the asked dish is missing, the re-read falls back to the first row.
    QCOMPARE(meal.row(), 0);
    // A failed read closes the cursor.
    db::setFailureInjector([](const QString &) { return true; });
    QVERIFY(!meal.open({QDate(2026, 4, 11), 1, 1, 1, true}, 1));
    db::setFailureInjector({});
    QVERIFY(!meal.isOpen());
    QVERIFY(meal.rows().isEmpty());
}

void TestKondateCommands::steppingStopsAtBothEnds()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    // The form opens on the first dish of the first day's first meal.
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一"));
    f.session()->run(KondateCommand::Previous);
    // Previous on the first dish does nothing and does not wrap around.
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一"));
    f.session()->run(KondateCommand::Next);
    f.session()->run(KondateCommand::Next);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("三"));
    f.session()->run(KondateCommand::Next);
    // Next on the last dish stays there as well.
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("三"));
    f.session()->run(KondateCommand::First);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一"));
    // An edit is saved by the step and shown when the dish comes back.
    KondateControls(f).textKondate()->setText(QStringLiteral("一改"));
    f.session()->run(KondateCommand::Last);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("三"));
    f.session()->run(KondateCommand::First);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一改"));
}

void TestKondateCommands::steppingInAddModeSavesNewDishes()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    // Tuika enters add mode with empty fields for a new dish.
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("四"));
    f.session()->run(KondateCommand::Next);
    QCOMPARE(KondateControls(f).textKondate()->text(), QString());
    // After the save the form stays in add mode with cleared fields, ready for another dish.
    QCOMPARE(f.session()->tuikaMode(), 1);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("4"));
    // The new dish is numbered after the three existing ones, so its 順番 is 4.
    QCOMPARE(count(QStringLiteral("SELECT 順番 FROM 給食内訳 WHERE 献立名 = '四'")), 4);
}

// A dish added to a slot that had none is counted at once and reached by
// every stepping button, without choosing the day again.
void TestKondateCommands::steppingReachesADishAddedMeanwhile()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    KondateControls(f).textdate()->setCurrentIndex(1); // 04月12日: no meal yet
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("0"));
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("新"));
    f.session()->run(KondateCommand::Next); // saves the new dish and clears the fields
    // Tuika is run again here, and from this point the count already includes the saved dish.
    f.session()->run(KondateCommand::Tuika);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("1"));
    for (auto step : {KondateCommand::Previous, KondateCommand::Next, KondateCommand::First, KondateCommand::Last}) {
        f.session()->run(step);
        QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("新"));
        QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("1"));
    }
    // A second new dish joins the stepping after the first.
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("次"));
    // With 次 typed in, Tuika saves it as a second dish.
    f.session()->run(KondateCommand::Tuika);
    f.session()->run(KondateCommand::First);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("新"));
    // The dishes step in the order they were added.
    f.session()->run(KondateCommand::Next);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("次"));
}

// Each destructive command answered No, Yes, and Yes with a failure halfway.
void TestKondateCommands::destructive_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer"); // QMessageBox::Yes / No
    QTest::addColumn<QString>("failOn"); // statement start that fails, "" none
    QTest::addColumn<QString>("after"); // "" = unchanged
    // An empty string marks rows whose table contents must be the same afterwards as before.
    const QString same;
    for (const char *c : {"献立削除", "食別削除", "総数変更"}) {
        const QString name = QString::fromUtf8(c);
        // Answering No must leave each command's rows untouched.
        QTest::newRow(qPrintable(name + " No")) << name << int(QMessageBox::No) << "" << same;
    }
    QTest::newRow("献立削除 Yes") << "献立削除" << int(QMessageBox::Yes) << ""
                                << "1:40,2:40|1:40,3:40,4:40|1:1,3:1,4:1";
    QTest::newRow("献立削除 failure") << "献立削除" << int(QMessageBox::Yes) << "DELETE FROM 給食内訳" << same;
    // The whole of meal 1 goes, with its three dishes and their lines; only meal 2 and dish 4 are
    // left.
    QTest::newRow("食別削除 Yes") << "食別削除" << int(QMessageBox::Yes) << "" << "2:40|4:40|4:1";
    // The trailing space keeps the prefix from also matching "DELETE FROM 給食内訳".
    QTest::newRow("食別削除 failure") << "食別削除" << int(QMessageBox::Yes) << "DELETE FROM 給食 " << same;
    QTest::newRow("総数変更 Yes") << "総数変更" << int(QMessageBox::Yes) << ""
                                << "1:120,2:40|1:120,2:120,3:120,4:40|1:1,2:1,3:1,4:1";
    QTest::newRow("総数変更 failure") << "総数変更" << int(QMessageBox::Yes) << "UPDATE 給食 SET 総数 = ? WHERE ID IN" << same;
}

void TestKondateCommands::destructive()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(QString, failOn);
    QFETCH(QString, after);
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    // Moving to dish 二 makes the delete dialog name it and makes the delete remove dish 2.
    f.session()->run(KondateCommand::Next); // the second dish
    if (command == QStringLiteral("総数変更"))
        KondateControls(f).textSosu()->setText(QStringLiteral("120"));
    // 総数変更 saves first: the head count of the shown meal is part of "before".
    if (command == QStringLiteral("総数変更") && (answer == QMessageBox::No || !failOn.isEmpty()))
        after = QStringLiteral("1:120,2:40|1:40,2:40,3:40,4:40|1:1,2:1,3:1,4:1");
    const QString before = snapshot();
    if (!failOn.isEmpty())
        db::setFailureInjector([failOn](const QString &sql) { return sql.startsWith(failOn); });
    MessageScript script;
    script.answer(QMessageBox::StandardButton(answer));
    if (!failOn.isEmpty())
        script.answer(QMessageBox::Ok);
    if (command == QStringLiteral("献立削除"))
        KondateControls(f).run(DishCommandBar::KondateDel);
    else if (command == QStringLiteral("食別削除"))
        KondateControls(f).run(DishCommandBar::SyokubetuDel);
    else
        KondateControls(f).run(DishCommandBar::SosuHenko);
    // Cleared before the checks so that snapshot's own queries are not failed.
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    if (command == QStringLiteral("献立削除"))
        QCOMPARE(script.shown().first().text, QStringLiteral("〔二〕を削除してもよろしいですか？"));
    if (command == QStringLiteral("食別削除"))
        QCOMPARE(script.shown().first().text, QStringLiteral("〔04月11日〕〔本館〕〔常食〕〔朝食〕を削除します\n\rよろしいですか？"));
    if (command == QStringLiteral("総数変更"))
        QCOMPARE(script.shown().first().title, QStringLiteral("食数の変更"));
    if (!failOn.isEmpty())
        QCOMPARE(script.shown().last().title, QStringLiteral("データベースエラー"));
    QCOMPARE(snapshot(), after.isEmpty() ? before : after);
    if (command == QStringLiteral("献立削除") && answer == QMessageBox::Yes && failOn.isEmpty()) {
        // Two dishes remain, and after the delete no dish is shown.
        QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("2"));
        QCOMPARE(KondateControls(f).textKondate()->text(), QString());
    }
    if (command == QStringLiteral("食別削除") && answer == QMessageBox::Yes && failOn.isEmpty())
        QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("0"));
}

// The shown dish was deleted by another copy of the program (a screen of
// this one tells the editor, which shows the slot again): nothing is deleted,
// the slot is shown again.
void TestKondateCommands::dishDeletedMeanwhile()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    // The delete goes through another connection, so the form still shows dish 一.
    runFixtureElsewhere(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = 1"));
    const QString before = snapshot();
    MessageScript script;
    script.answer(QMessageBox::Yes);
    KondateControls(f).run(DishCommandBar::KondateDel);
    VERIFY_MESSAGES(script);
    // The one Yes answer confirms the delete, yet no row changes, because the dish is already
    // gone.
    QCOMPARE(snapshot(), before);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("2"));
    // The slot is read again: two dishes remain, and the first of them, 二, is shown.
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("二"));
}

void TestKondateCommands::deletingTheOnlyDishRemovesTheMeal()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    FormKondate f(1);
    KondateControls(f).comboSyokuBetu()->setCurrentIndex(1); // 昼食: one dish
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("他"));
    MessageScript script;
    script.answer(QMessageBox::Yes);
    KondateControls(f).run(DishCommandBar::KondateDel);
    VERIFY_MESSAGES(script);
    // Deleting the last dish also removes its meal row and the dish's lines.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ID = 2")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 献立内訳 WHERE 献立ID = 4")), 0);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("0"));
    // In add mode the command is refused.
    f.session()->run(KondateCommand::Tuika);
    MessageScript s2;
    // The only box is the refusal, answered Ok; no confirmation is asked.
    s2.answer(QMessageBox::Ok);
    KondateControls(f).run(DishCommandBar::KondateDel);
    VERIFY_MESSAGES(s2);
    QCOMPARE(s2.shown().first().text, QStringLiteral("追加モードを解除してください．"));
}

// The tools open by their registered names, those that depend on the mode
// with the editor's; three of them only in planned mode.
void TestKondateCommands::openersAndModes()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    mealFixture();
    QStringList opened;
    QHash<QString, QVariantList> received;
    // Each screen name gets a handler that records it was opened and the arguments it received.
    const QList<QLatin1StringView> names{screens::FormKondateMokuji, screens::FormKondateItiran,
                                         screens::FormKondateSousu, screens::FormKondateInput,
                                         screens::FormKondateOut, screens::FormKondateList};
    for (QLatin1StringView n : names)
        registerScreen(n, [&opened, &received, n](const QVariantList &args) {
            opened << QString(n);
            received[QString(n)] = args;
        });
    // The copy tool is a procedure, not a screen; it is recorded as "copy" and returns false.
    registerProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow, [&opened](const QVariantList &) {
        opened << QStringLiteral("copy");
        return QVariant(false);
    });
    {
        FormKondate f(1);
        // commandSyokubetuCopy is checked here as enabled and below as hidden, so being hidden
        // does not disable it.
        QVERIFY(KondateControls(f).cmdInput()->isEnabled() && KondateControls(f).cmdOutPut()->isEnabled() && KondateControls(f).commandSyokubetuCopy()->isEnabled());
        QVERIFY(KondateControls(f).commandSosuHenko()->isHidden() && KondateControls(f).cmdSousu()->isHidden() && KondateControls(f).commandSyokubetuCopy()->isHidden());
        KondateControls(f).run(DishCommandBar::Mokuji);
        KondateControls(f).run(DishCommandBar::Syokubetu);
        KondateControls(f).run(DishCommandBar::SyokubetuCopy);
        KondateControls(f).run(DishCommandBar::Sousu);
        KondateControls(f).run(DishCommandBar::Input);
        KondateControls(f).run(DishCommandBar::OutPut);
        KondateControls(f).run(DishCommandBar::KondateList);
    }
    // Each button opens only its own tool, in the order the buttons were run.
    QCOMPARE(opened, (QStringList{"FormKondateMokuji", "FormKondateItiran", "copy", "FormKondateSousu",
                                  "FormKondateInput", "FormKondateOut", "FormKondateList"}));
    for (QLatin1StringView n : {screens::FormKondateMokuji, screens::FormKondateItiran, screens::FormKondateInput}) {
        // These three tools receive one argument, the 1 the form was built with.
        QCOMPARE(received.value(QString(n)).size(), 1);
        QCOMPARE(received.value(QString(n)).first().toInt(), 1);
    }
    // With every meal marked 実施, the editor built with 2 disables the input, output and copy
    // buttons.
    runFixture(QStringLiteral("UPDATE 給食 SET 区 = '実施'"));
    {
        FormKondate f(2);
        QVERIFY(!KondateControls(f).cmdInput()->isEnabled() && !KondateControls(f).cmdOutPut()->isEnabled()
                && !KondateControls(f).commandSyokubetuCopy()->isEnabled());
    }
    // The handlers capture locals of this test by reference, so they are removed before those
    // locals go out of scope.
    for (QLatin1StringView n : names)
        registerScreen(n, {});
    registerProcedure(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow, {});
}

ZENBAKO_TEST_MAIN(TestKondateCommands)
#include "tst_kondatecommands.moc"
