/*
 * Drives the dish editor FormKondate against a fresh TestDatabase in each test. Each test seeds
 * tables through runFixture helpers and builds the form in planned (1) or served (2) mode. It then
 * works the form's controls through KondateControls and the session's commands, and checks the
 * stored rows with SQL counts and the controls' texts. MessageScript queues answers for the
 * message boxes a step is expected to show, and VERIFY_MESSAGES checks the script afterwards.
 * db::setFailureInjector makes chosen statements fail, and cleanup clears it so a failing test
 * cannot leave it active for the next. FormMenu is registered with recording or empty openers, so
 * closing the editor can be observed.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "menu/KondateData.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"
#include "app/MenuButton.h"
#include "app/RegisterScreens.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSettings>

namespace {
// Leaves exactly one row, with ID 1, in 現在予定処理月. loadListsPeriodsAndSlot shows the form building
// its captions and day list from this row: 2026, 4, 中旬 gives "４月中旬" and a first day of 04月11日.
void setPlan(int year, int month, const QString &jun)
{
    // Deletes every row first, so calling this twice never leaves two plan rows.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, ?, ?, ?)"),
               {year, month, jun});
}

// Two departments (the second with one diet kind), three meals of the day.
void slotFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    // Diet kind (2, 2) has a NULL name, which slotCascade expects to appear as an empty combo
    // entry. The 食数 values 50, 20, 30 and 7 are what textSosu shows for a slot that has no meal
    // yet.
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 50), (1, 2, '軟食', 20), (2, 1, '常食', 30), (2, 2, NULL, 7)"));
    // Three meals of the day; comboSyokuBetu lists them in this order.
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    // 中旬 of April 2026 gives ten listed days, from 04月11日 to 04月20日, so textdate index 2 is
    // 04月13日.
    setPlan(2026, 4, QStringLiteral("中旬"));
}

// Writes one 給食 row for a slot (day, department, diet kind, meal of the day). The state argument
// goes into 区: 予定, 保留 or 実施 in these tests.
void addMeal(int id, const QString &date, int bumon, int syu, int syoku, int sosu, const QString &state)
{
    // The date is given as ISO text, the same form the assertions use in 月日 = '2026-04-13'.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, ?, ?)"),
               {id, date, bumon, syu, syoku, sosu, state});
}

// Every dish added here has the reading 'ﾖﾐ', 食数 40 and a NULL 献立印刷. Tests that compare stored
// fields therefore use their own inserts.
void addDish(int dishId, int mealId, const QString &name, int order)
{
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                              "VALUES (?, ?, ?, 'ﾖﾐ', 40, ?, NULL)"),
               {dishId, mealId, name, order});
}

// Returns the first column of the first row as an int. It serves both for COUNT(*) and for reading
// a single value such as 順番, 献立ID or 食数.
int count(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params).toInt();
}

// Copies every combo entry's text in order, so whole lists can be compared at once.
QStringList items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Types a new dish through 献立追加 and leaves the dish fields for a slot
// control, which saves it.
void typeNewDish(FormKondate &f, const QString &name, const QString &sosu)
{
    // run(Tuika) toggles add mode. The next check fails if add mode was already on, so callers
    // must leave it off before calling this helper.
    f.session()->run(KondateCommand::Tuika);
    QCOMPARE(f.session()->tuikaMode(), 1);
    KondateControls(f).textKondate()->setText(name);
    // Servings are always 45 here; dishSavedAndShownAgain checks that 45 reaches 食数.
    KondateControls(f).textSyokuSu()->setText(QStringLiteral("45"));
    KondateControls(f).textSosu()->setText(sosu);
    // Stands for focus moving to a slot control, which is where the typed dish is saved.
    f.onSlotGotFocus();
}
} // namespace

// Each slot builds its own TestDatabase, so no test depends on the rows of another.
class TestKondate : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test, including a failed one, so an injector set mid-test never reaches the
    // next test.
    void cleanup() { db::setFailureInjector({}); }

    void loadListsPeriodsAndSlot();
    void dishSavedAndShownAgain();
    void eachBoxStoredInItsColumn();
    void savesKeepOneMealPerSlot();
    void saveRefusals_data();
    void saveRefusals();
    void saveFailureWritesNothing();
    void missingPlanRow();
    void typedDay_data();
    void typedDay();
    void slotCascade();
    void heldMealsTakenUp_data();
    void heldMealsTakenUp();
    void heldMealsFailure();
    void moveKyusyoku();
    void openingImportedDishWritesNothing();
    void closeReturnsToMenu();
    void roadFromTheMainMenu();
};

// Load in planned mode: captions, days, slot lists and the diet kind's head
// count; a meal is shown for the first day.
void TestKondate::loadListsPeriodsAndSlot()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    addMeal(1, QStringLiteral("2026-04-11"), 1, 1, 1, 88, QStringLiteral("予定"));
    addDish(5, 1, QStringLiteral("ご飯"), 1);
    addDish(6, 1, QStringLiteral("味噌汁"), 2);

    // Constructing the form registers it as the loaded editor; the next line checks that
    // KondateEditorLink::loaded() points at it.
    FormKondate f(1);
    QCOMPARE(KondateEditorLink::loaded(), static_cast<KondateEditorLink *>(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("予定献立"));
    // cmdDate(0) carries the current period, and cmdDate(2) two periods later: April 中旬, then 下旬,
    // then May 上旬.
    QCOMPARE(KondateControls(f).cmdDate(0)->text(), QStringLiteral("４月中旬"));
    QCOMPARE(KondateControls(f).cmdDate(2)->text(), QStringLiteral("５月上旬"));
    QCOMPARE(f.session()->slotChoices()->mealSlot().year, 2026);
    QCOMPARE(f.session()->slotChoices()->mealSlot().month, 4);
    // 中旬 spans days 11 to 20, which gives ten entries.
    QCOMPARE(KondateControls(f).textdate()->count(), 10);
    QCOMPARE(KondateControls(f).textdate()->itemText(0), QStringLiteral("04月11日"));
    QCOMPARE(items(KondateControls(f).comboBumon()), (QStringList{"本館", "別館"}));
    QCOMPARE(items(KondateControls(f).comboSyokuBetu()), (QStringList{"朝食", "昼食", "夕食"}));
    // The first day's meal of the first department, diet kind and meal.
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("2"));
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("ご飯"));
    // A slot with a meal shows the meal's 総数 (88), not the diet kind's 食数 (50).
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("88"));
    QCOMPARE(KondateControls(f).labelKondateID()->text(), QStringLiteral("5"));
    // A NULL 献立印刷 is shown as an unchecked box.
    QVERIFY(!KondateControls(f).checkKondatePrt()->isChecked());
    // The last day chosen is kept under LastKondateDate/Plan. The stored year is the current year,
    // not the plan's 2026.
    QSettings settings;
    QCOMPARE(settings.value(QStringLiteral("LastKondateDate/Plan")).toString(),
             QStringLiteral("%1/04/11").arg(QDate::currentDate().year()));

    // The third period: next month's first days; a meal-less slot shows the
    // diet kind's head count.
    KondateControls(f).cmdDate(2)->click();
    // The third period begins at 2026-05-01, so the day list now starts in May.
    QCOMPARE(f.session()->slotChoices()->mealSlot().syunStart, QDate(2026, 5, 1));
    QCOMPARE(KondateControls(f).textdate()->itemText(0), QStringLiteral("05月01日"));
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("0"));
    QCOMPARE(KondateControls(f).textKondate()->text(), QString());
    // No meal exists on 05月01日, so textSosu falls back to 常食 of 本館, which is 50.
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("50"));
}

// The road of a request: add a dish, move away, come back and see it.
void TestKondate::dishSavedAndShownAgain()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    FormKondate f(1);
    // Days start at 04月11日, so index 2 is the 13th.
    KondateControls(f).textdate()->setCurrentIndex(2); // 04月13日
    typeNewDish(f, QStringLiteral("焼き魚"), QStringLiteral("60"));
    // In an empty table the new meal gets ID 1. Planned mode stores 区 as 予定, and the typed head
    // count 60 becomes 総数.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ID = 1 AND 月日 = '2026-04-13' AND 部門ID = 1 "
                                  "AND 種ID = 1 AND 食ID = 1 AND 総数 = 60 AND 区 = '予定'")),
             1);
    // The dish also starts at key 1 and order 1. The unchecked print box is stored as 0, not NULL.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 献立ID = 1 AND 給食ID = 1 AND 順番 = 1 "
                                  "AND 献立名 = '焼き魚' AND 食数 = 45 AND 献立印刷 = 0")),
             1);
    QCOMPARE(KondateControls(f).labelID()->text(), QStringLiteral("1"));
    QCOMPARE(KondateControls(f).labelKondateID()->text(), QStringLiteral("1"));
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("1"));

    // Turning add mode off before moving means that coming back shows the stored dish instead of
    // starting a new one.
    f.session()->run(KondateCommand::Tuika); // add mode off
    // Moving to the next day and back makes the slot reload from the database, so the checks below
    // read stored values.
    KondateControls(f).textdate()->setCurrentIndex(3);
    QCOMPARE(KondateControls(f).textKondate()->text(), QString());
    KondateControls(f).textdate()->setCurrentIndex(2);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("焼き魚"));
    QCOMPARE(KondateControls(f).textSyokuSu()->text(), QStringLiteral("45"));
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("60"));

    // An edit of the shown dish is written back, not added.
    KondateControls(f).textKondate()->setText(QStringLiteral("煮魚"));
    KondateControls(f).checkKondatePrt()->setChecked(true);
    f.onSlotGotFocus();
    // Focus leaving an existing dish writes it back: the table still has one dish, now renamed and
    // marked for printing.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 献立名 = '煮魚' AND 献立印刷 = 1")), 1);
}

// What is typed into each box of the dish reaches its own column of
// 給食内訳, and comes back into the same box.
void TestKondate::eachBoxStoredInItsColumn()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    FormKondate f(1);
    const KondateControls c(f);
    c.textdate()->setCurrentIndex(2);
    f.session()->run(KondateCommand::Tuika);
    c.textKondate()->setText(QStringLiteral("焼き魚"));
    c.textKondateYomi()->setText(QStringLiteral("ﾔｷｻﾞｶﾅ"));
    c.textSyokuSu()->setText(QStringLiteral("45"));
    c.textSetuMei()->setPlainText(QStringLiteral("塩をふる"));
    c.textRyori()->setPlainText(QStringLiteral("焼く"));
    c.textBiko()->setPlainText(QStringLiteral("骨に注意"));
    c.textSosu()->setText(QStringLiteral("60"));
    f.onSlotGotFocus();
    // Holds the six boxes' texts in column order, pipe-joined, so one comparison covers every
    // column.
    const QString stored = QStringLiteral("焼き魚|ﾔｷｻﾞｶﾅ|45|塩をふる|焼く|骨に注意");
    // Wraps each column in ifnull. In SQLite a NULL joined with || makes the whole result NULL,
    // which would hide which column was empty.
    QCOMPARE(db::scalar(QStringLiteral("SELECT ifnull(献立名, '') || '|' || ifnull(献立よみ, '') || '|' || "
                                       "ifnull(食数, '') || '|' || ifnull(料理の説明, '') || '|' || "
                                       "ifnull(調理方法, '') || '|' || ifnull(備考, '') FROM 給食内訳"))
                 .toString(),
             stored);

    f.session()->run(KondateCommand::Tuika); // add mode off
    c.textdate()->setCurrentIndex(3);
    c.textdate()->setCurrentIndex(2);
    // The same pipe-joined order is built from the controls after the reload, so a field shown in
    // the wrong box fails the comparison.
    QCOMPARE(QStringList({c.textKondate()->text(), c.textKondateYomi()->text(), c.textSyokuSu()->text(),
                          c.textSetuMei()->toPlainText(), c.textRyori()->toPlainText(), c.textBiko()->toPlainText()})
                 .join(u'|'),
             stored);
}

// A second dish joins the slot's meal; a slot whose meal is held elsewhere
// keeps its state; keys follow the largest ones.
void TestKondate::savesKeepOneMealPerSlot()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // A held meal on 04-12 with key 40 and one dish (key 90, order 3). New keys must come after
    // these largest ones.
    addMeal(40, QStringLiteral("2026-04-12"), 1, 1, 1, 10, QStringLiteral("保留"));
    addDish(90, 40, QStringLiteral("保留の皿"), 3);
    FormKondate f(1);
    KondateControls(f).textdate()->setCurrentIndex(0);
    // This slot (04-11) has no meal, so a new meal is created. It takes ID 41, one past the
    // largest 40.
    typeNewDish(f, QStringLiteral("一品目"), QStringLiteral("70"));
    KondateControls(f).textKondate()->clear(); // the stepping buttons' add-mode step: clear for the next one
    // Clearing the session makes the next save add a second dish to the same meal.
    f.session()->clear();
    KondateControls(f).textKondate()->setText(QStringLiteral("二品目"));
    f.onSlotGotFocus();
    // Two meals: the held one (40) and the new one (41). The second dish did not create a third
    // meal.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 2);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 給食ID = 41")), 2);
    QCOMPARE(count(QStringLiteral("SELECT 順番 FROM 給食内訳 WHERE 献立名 = '二品目'")), 2);
    // The first new dish took 献立ID 91 (after 90) and the second 92. Order 2 is checked on the line
    // above.
    QCOMPARE(count(QStringLiteral("SELECT 献立ID FROM 給食内訳 WHERE 献立名 = '二品目'")), 92);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("2"));

    // Planned mode saving into the held meal's slot: the dish joins it, the
    // meal keeps 保留 and takes the head count.
    f.session()->run(KondateCommand::Tuika);
    // Index 1 is 04-12, the held meal's slot.
    KondateControls(f).textdate()->setCurrentIndex(1);
    typeNewDish(f, QStringLiteral("追加"), QStringLiteral("15"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 月日 = '2026-04-12'")), 1);
    // The existing meal 40 takes the new head count 15 and keeps 区 保留; no second meal appears for
    // that day.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ID = 40 AND 区 = '保留' AND 総数 = 15")), 1);
    // The new dish is numbered after the held dish's 順番 3.
    QCOMPARE(count(QStringLiteral("SELECT 順番 FROM 給食内訳 WHERE 献立名 = '追加'")), 4);
}

// Checks before anything is written: head count, servings, day.
void TestKondate::saveRefusals_data()
{
    QTest::addColumn<QString>("sosu");
    QTest::addColumn<QString>("syokusu");
    QTest::addColumn<QString>("message");
    // A stored value of -1 means neither table may have rows after the save.
    QTest::addColumn<int>("storedSyokusu"); // -1: nothing written
    QTest::newRow("empty head count") << "" << "5" << "総数を入力して下さい．" << -1;
    QTest::newRow("decimal head count") << "1.5" << "5" << "総数を入力して下さい．" << -1;
    // 9999 is accepted, with no message.
    QTest::newRow("head count 9999") << "9999" << "5" << "" << 5;
    // Servings are not refused: '.' and a decimal are both saved, with 食数 0.
    QTest::newRow("servings '.' stored as 0") << "10" << "." << "" << 0;
    QTest::newRow("servings decimal stored as 0") << "10" << "1.5" << "" << 0;
}

void TestKondate::saveRefusals()
{
    QFETCH(QString, sosu);
    QFETCH(QString, syokusu);
    QFETCH(QString, message);
    QFETCH(int, storedSyokusu);
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    FormKondate f(1);
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("皿"));
    KondateControls(f).textSyokuSu()->setText(syokusu);
    KondateControls(f).textSosu()->setText(sosu);
    MessageScript script;
    // An answer is queued only when a refusal message is expected; a row without a message must
    // show none.
    if (!message.isEmpty())
        script.answer(QMessageBox::Ok);
    // SaveKyusyoku returns false exactly on refusal.
    QCOMPARE(f.session()->SaveKyusyoku(), message.isEmpty());
    VERIFY_MESSAGES(script);
    if (!message.isEmpty()) {
        QCOMPARE(script.shown().first().text, message);
        QCOMPARE(script.shown().first().title, QStringLiteral("総数エラー"));
    }
    if (storedSyokusu < 0) {
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")), 0);
    } else {
        // count() here returns the stored 食数 value itself, not a row count.
        QCOMPARE(count(QStringLiteral("SELECT 食数 FROM 給食内訳")), storedSyokusu);
    }
    // The input check before the ingredient grid refuses the decimal.
    if (syokusu == QStringLiteral("1.5")) {
        MessageScript s2;
        s2.answer(QMessageBox::Ok);
        QVERIFY(!f.session()->CheckKondateInput());
        QCOMPARE(s2.shown().first().title, QStringLiteral("食数エラー"));
    }
}

// A failing statement in the middle of the save: neither the new meal nor
// the dish remains, and the message names the failure.
void TestKondate::saveFailureWritesNothing()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    FormKondate f(1);
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("皿"));
    KondateControls(f).textSosu()->setText(QStringLiteral("10"));
    // Only the dish insert fails, so the meal insert before it has already run when the failure
    // comes.
    db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 給食内訳")); });
    MessageScript script;
    script.answer(QMessageBox::Ok);
    QVERIFY(!f.session()->SaveKyusyoku());
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QVERIFY(script.shown().first().text.startsWith(QStringLiteral("献立を保存できませんでした。")));
    // No meal is left either, so the meal written before the failing dish insert did not remain.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 0);
    // No dish key is shown after the failed save.
    QCOMPARE(KondateControls(f).labelKondateID()->text(), QString());
    // A second try without the failure stores both.
    QVERIFY(f.session()->SaveKyusyoku());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")), 1);
}

void TestKondate::missingPlanRow()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // Removes the plan row that slotFixture wrote.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    MessageScript script;
    script.answer(QMessageBox::Ok);
    // The form shows the 実行エラー message during construction, so the answer must be queued before
    // it.
    FormKondate f(1);
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().text, QStringLiteral("処理月が登録されていないため実行できません．"));
    QCOMPARE(script.shown().first().title, QStringLiteral("実行エラー"));
    // Without a plan row the period captions use XX and no days are listed.
    QCOMPARE(KondateControls(f).cmdDate(0)->text(), QStringLiteral("XX上旬"));
    QCOMPARE(KondateControls(f).textdate()->count(), 0);
    // Clicking another period still lists no days.
    KondateControls(f).cmdDate(1)->click();
    QCOMPARE(KondateControls(f).textdate()->count(), 0);
    // Nothing can be saved: no day is chosen.
    KondateControls(f).textKondate()->setText(QStringLiteral("皿"));
    KondateControls(f).textSosu()->setText(QStringLiteral("10"));
    // SaveKyusyoku returns true here even though nothing is written, because there is no chosen
    // day.
    QVERIFY(f.session()->SaveKyusyoku());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 0);
}

// A typed day counts only when it names a listed day.
void TestKondate::typedDay_data()
{
    QTest::addColumn<QString>("typed");
    // An empty chosen value means the typed day is refused with the 日付エラー message.
    QTest::addColumn<QString>("chosen"); // "" = refused with the message
    QTest::newRow("listed entry") << "04月15日" << "04月15日";
    // Typed days are matched by date, so "4月15日" and "4/16" select the zero-padded list entries.
    QTest::newRow("short form") << "4月15日" << "04月15日";
    QTest::newRow("slash form") << "4/16" << "04月16日";
    QTest::newRow("not a date") << "あ" << "";
    // 3/5 is a real date but is not among the listed days.
    QTest::newRow("3/5: a date, not listed") << "3/5" << "";
    // 4/31 is not a date at all.
    QTest::newRow("31 April") << "4/31" << "";
}

void TestKondate::typedDay()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    addMeal(1, QStringLiteral("2026-04-15"), 1, 1, 1, 33, QStringLiteral("予定"));
    addDish(1, 1, QStringLiteral("十五日の皿"), 1);
    FormKondate f(1);
    // setEditText only types into the combo; takeTypedDay below is what matches the text against
    // the list.
    KondateControls(f).textdate()->setEditText(typed);
    MessageScript script;
    if (chosen.isEmpty())
        script.answer(QMessageBox::Ok);
    f.session()->slotChoices()->takeTypedDay();
    VERIFY_MESSAGES(script);
    if (chosen.isEmpty()) {
        QCOMPARE(script.shown().first().text, QStringLiteral("日付を入力して下さい．"));
        QCOMPARE(script.shown().first().title, QStringLiteral("日付エラー"));
        // A refused day leaves the slot incomplete, so nothing can be saved into it.
        QVERIFY(!f.session()->slot().complete);
    } else {
        QCOMPARE(KondateControls(f).textdate()->currentText(), chosen);
        // The year comes from the plan: "4/16" resolves to 2026-04.
        QCOMPARE(f.session()->slot().date.toString(Qt::ISODate).left(7), QStringLiteral("2026-04"));
        // Only the 15th has a meal, so its dish shows only when that day is chosen.
        if (chosen == QStringLiteral("04月15日"))
            QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("十五日の皿"));
    }
}

// Department → diet kinds (position kept when it exists) → meal; the
// diet-kind lookup goes by department and diet kind.
void TestKondate::slotCascade()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // A third department that has only 種ID 1, with 食数 9.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (3, '分館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (3, 1, '常食', 9)"));
    FormKondate f(1);
    // Choosing 軟食 in 本館 shows its 食数 20.
    KondateControls(f).comboSyokusyu()->setCurrentIndex(1); // 軟食
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("20"));
    // 別館 also has a second diet kind, so position 1 is kept. Its NULL name shows as an empty
    // entry, and its 食数 is 7.
    KondateControls(f).comboBumon()->setCurrentIndex(1); // 別館: 2 diet kinds, the second kept
    QCOMPARE(items(KondateControls(f).comboSyokusyu()), (QStringList{"常食", ""}));
    QCOMPARE(KondateControls(f).comboSyokusyu()->currentIndex(), 1);
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("7"));
    // 分館 has only one diet kind, so the position falls back to 0 and shows its 食数 9.
    KondateControls(f).comboBumon()->setCurrentIndex(2); // 分館: one diet kind, falls back to the first
    QCOMPARE(KondateControls(f).comboSyokusyu()->currentIndex(), 0);
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("9"));
    // The diet-kind Click's own lookup: department 3 has no 種ID 2.
    KondateControls(f).textSyokuSu()->setText(QStringLiteral("1"));
    // Repeats the diet-kind choice directly. The result 9 exists only in row (3, 1), so the lookup
    // used both the department and the diet kind.
    f.session()->slotChoices()->choose(MealSlot::Syokusyu, KondateControls(f).comboSyokusyu()->currentIndex());
    QCOMPARE(KondateControls(f).textSosu()->text(), QStringLiteral("9"));
}

// Served mode: 保留 meals become 実施 only while no 実施 meal exists; the
// day list holds the earliest served day's period.
void TestKondate::heldMealsTakenUp_data()
{
    QTest::addColumn<bool>("servedExists");
    QTest::newRow("no served meal") << false;
    QTest::newRow("a served meal exists") << true;
}

void TestKondate::heldMealsTakenUp()
{
    QFETCH(bool, servedExists);
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // Two held meals in late March; only the first has a dish.
    addMeal(1, QStringLiteral("2026-03-25"), 1, 1, 1, 50, QStringLiteral("保留"));
    addMeal(2, QStringLiteral("2026-03-26"), 1, 1, 1, 50, QStringLiteral("保留"));
    addDish(1, 1, QStringLiteral("保留の皿"), 1);
    if (servedExists) {
        // A served meal on 03-05, earlier than both held meals.
        addMeal(3, QStringLiteral("2026-03-05"), 1, 1, 1, 50, QStringLiteral("実施"));
        addDish(2, 3, QStringLiteral("実施の皿"), 1);
    }
    // Served mode: the title becomes 実施献立 and only cmdDate(0) is visible, captioned 実施献立日.
    FormKondate f(2);
    QCOMPARE(f.windowTitle(), QStringLiteral("実施献立"));
    QVERIFY(!KondateControls(f).cmdDate(1)->isVisibleTo(&f));
    QCOMPARE(KondateControls(f).cmdDate(0)->text(), QStringLiteral("実施献立日"));
    // Held meals are turned into 実施 only when no served meal exists; otherwise both stay 保留.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '保留'")), servedExists ? 2 : 0);
    if (servedExists) {
        // The earliest served day is 03-05, which falls in 上旬, so ten days starting at 03月01日 are
        // listed.
        QCOMPARE(KondateControls(f).textdate()->itemText(0), QStringLiteral("03月01日"));
        QCOMPARE(KondateControls(f).textdate()->count(), 10);
    } else {
        // 下旬 of March: 21 to 31; the first day shows the period's first day.
        QCOMPARE(KondateControls(f).textdate()->itemText(0), QStringLiteral("03月21日"));
        QCOMPARE(KondateControls(f).textdate()->count(), 11);
        // "実施献立日" lists the days from the earliest served date itself.
        KondateControls(f).cmdDate(0)->click();
        QCOMPARE(KondateControls(f).textdate()->itemText(0), QStringLiteral("03月25日"));
        QCOMPARE(KondateControls(f).textdate()->count(), 11);
        QCOMPARE(KondateControls(f).textdate()->itemText(10), QStringLiteral("04月04日"));
        // The first listed day is 03-25, meal 1, whose dish shows.
        QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("保留の皿"));
    }
}

void TestKondate::heldMealsFailure()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    addMeal(1, QStringLiteral("2026-03-25"), 1, 1, 1, 50, QStringLiteral("保留"));
    // Makes the statement that changes 区 fail.
    db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 給食 SET 区")); });
    int changed = -1;
    DbError err;
    // takeUpHeldMeals reports failure through its return value and the DbError.
    QVERIFY(!kondate::takeUpHeldMeals(&changed, &err));
    db::setFailureInjector({});
    QVERIFY(err.isError());
    // The held meal keeps 保留.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '保留'")), 1);
}

// MoveKyusyoku: to a dish, to an absent dish (ends on the last one) and to a
// day that is not listed; always true.
void TestKondate::moveKyusyoku()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // A dinner meal of 別館, diet kind 2, on 04-24, with three dishes ordered 1 to 3.
    addMeal(1, QStringLiteral("2026-04-24"), 2, 2, 3, 12, QStringLiteral("予定"));
    addDish(7, 1, QStringLiteral("一"), 1);
    addDish(8, 1, QStringLiteral("二"), 2);
    addDish(9, 1, QStringLiteral("三"), 3);
    FormKondate f(1);

    // Arguments are the day, department ID, diet kind ID, meal ID and dish key. Dish 8 is the
    // second dish.
    QVERIFY(f.session()->MoveKyusyoku(QDate(2026, 4, 24), 2, 2, 3, 8));
    // 04-24 lies in 下旬, the period after the current 中旬, which is carried by cmdDate(1).
    QCOMPARE(KondateControls(f).cmdDate(1)->text(), QStringLiteral("４月下旬"));
    QCOMPARE(f.session()->slotChoices()->mealSlot().syunStart, QDate(2026, 4, 21));
    QCOMPARE(KondateControls(f).textdate()->currentText(), QStringLiteral("04月24日"));
    QCOMPARE(KondateControls(f).comboBumon()->currentText(), QStringLiteral("別館"));
    // Diet kind ID 2 is position 1 in 別館's list.
    QCOMPARE(KondateControls(f).comboSyokusyu()->currentIndex(), 1);
    QCOMPARE(KondateControls(f).comboSyokuBetu()->currentText(), QStringLiteral("夕食"));
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("二"));
    QVERIFY(f.session()->slotChoices()->SlotClickOn());

    // Dish key 999 does not exist, so the move ends on the last dish, 三.
    QVERIFY(f.session()->MoveKyusyoku(QDate(2026, 4, 24), 2, 2, 3, 999));
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("三"));

    // A day outside the offered periods: the slot stays incomplete.
    QVERIFY(f.session()->MoveKyusyoku(QDate(2026, 9, 1), 1, 1, 1, 7));
    QVERIFY(!f.session()->slot().complete);
    QCOMPARE(KondateControls(f).labelCnt()->text(), QStringLiteral("0"));
    QVERIFY(f.session()->slotChoices()->SlotClickOn());
    // Moving never writes dishes: all three rows remain.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")), 3);
}

// Dishes the menu-file import brought in (no 食数, a text left empty, a
// memo with CR LF line breaks): walking to one, stepping and closing the
// editor write nothing; servings typed are written.
void TestKondate::openingImportedDishWritesNothing()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // Closing the editor opens FormMenu, so an empty opener is registered for this test and
    // removed at its end.
    registerScreen(screens::FormMenu, [](const QVariantList &) {});
    addMeal(1, QStringLiteral("2026-04-24"), 2, 2, 3, 12, QStringLiteral("予定"));
    // Imported dishes: both have a NULL 食数; dish 7 also has a NULL reading and a CR LF
    // description, and dish 8 has 献立印刷 0.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 料理の説明, 順番, 献立印刷) VALUES "
                              "(7, 1, '一', NULL, ?, 1, NULL), (8, 1, '二', 'ﾆ', NULL, 2, 0)"),
               {QStringLiteral("切る\r\n煮る")});
    // quote() renders NULL as NULL and text in quotes. A NULL that gets written back as '' or 0
    // therefore changes the string. The meal's 総数 is included as well.
    auto stored = [] {
        QStringList out;
        auto q = db::select(QStringLiteral("SELECT quote(献立ID) || quote(献立名) || quote(献立よみ) || quote(食数) || "
                                           "quote(料理の説明) || quote(調理方法) || quote(備考) || quote(献立印刷) || "
                                           "(SELECT quote(総数) FROM 給食 WHERE ID = 1) FROM 給食内訳 ORDER BY 献立ID"));
        while (q && q->next())
            out << q->value(0).toString();
        return out;
    };
    const QStringList imported = stored();

    // Allocated on the heap because onCommandEndClick schedules the form's deletion.
    // sendPostedEvents with DeferredDelete then carries it out.
    auto *f = new FormKondate(1);
    f->show();
    QVERIFY(f->session()->MoveKyusyoku(QDate(2026, 4, 24), 2, 2, 3, 8));
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("二"));
    // A NULL 食数 is shown as "0"; the comparison at the end checks that this shown value is not
    // written.
    QCOMPARE(KondateControls(f).textSyokuSu()->text(), QStringLiteral("0"));
    f->session()->run(KondateCommand::First);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("一"));
    f->session()->run(KondateCommand::Last);
    f->onCommandEndClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(stored(), imported);

    f = new FormKondate(1);
    f->show();
    QVERIFY(f->session()->MoveKyusyoku(QDate(2026, 4, 24), 2, 2, 3, 7));
    // Typing into the servings box is a real edit and is written when the editor closes.
    KondateControls(f).textSyokuSu()->setText(QStringLiteral("12"));
    f->onCommandEndClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(count(QStringLiteral("SELECT 食数 FROM 給食内訳 WHERE 献立ID = 7")), 12);
    // Dish 8 was not edited, so its stored row is unchanged.
    QCOMPARE(stored().last(), imported.last());
    registerScreen(screens::FormMenu, {});
}

void TestKondate::closeReturnsToMenu()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    QStringList opened;
    // Records each opening of FormMenu, so the test sees that closing returns to the menu exactly
    // once.
    registerScreen(screens::FormMenu, [&opened](const QVariantList &) { opened << QStringLiteral("FormMenu"); });
    auto *f = new FormKondate(1);
    f->show();
    f->session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("閉じる前の皿"));
    KondateControls(f).textSosu()->setText(QStringLiteral("5"));
    // Closing while adding saves the typed dish before the menu opens.
    f->onCommandEndClick();
    QCOMPARE(opened, QStringList{QStringLiteral("FormMenu")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 献立名 = '閉じる前の皿'")), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After the deferred deletion no editor is registered as loaded.
    QVERIFY(!KondateEditorLink::loaded());
    registerScreen(screens::FormMenu, {});
}

// The main menu's "献立を立てる" opens the editor inside the main window;
// a dish added there is shown again after the slot changed; 閉 じ る goes
// back to the menu.
void TestKondate::roadFromTheMainMenu()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    slotFixture();
    // Registers the program's own screen openers, so the menu button opens the real editor.
    RegisterScreens();
    MDIFormTop top;
    top.resize(1400, 900);
    top.show();
    FormMenu::Show();
    FormMenu *menu = qobject_cast<FormMenu *>(loadedScreens(QStringLiteral("FormMenu")).value(0));
    QVERIFY(menu);
    menu->buttons(QStringLiteral("CmdYotei")).value(0)->click();
    // Processes pending deletions before the editor is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FormKondate *f = dynamic_cast<FormKondate *>(KondateEditorLink::loaded());
    QVERIFY(f);
    // The editor is hosted in an MDI subwindow of MDIFormTop.
    QVERIFY(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    QCOMPARE(f->windowTitle(), QStringLiteral("予定献立"));
    typeNewDish(*f, QStringLiteral("筑前煮"), QStringLiteral("50"));
    // Turns add mode off, so switching the meal shows stored data.
    f->session()->run(KondateCommand::Tuika);
    KondateControls(f).comboSyokuBetu()->setCurrentIndex(1);
    QCOMPARE(KondateControls(f).textKondate()->text(), QString());
    // Switching back to 朝食 reloads the dish saved there; only one meal exists.
    KondateControls(f).comboSyokuBetu()->setCurrentIndex(0);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("筑前煮"));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食")), 1);
    // Opening it again while loaded only raises it.
    openScreen(screens::FormKondate);
    QCOMPARE(loadedScreens(QStringLiteral("FormKondate")).size(), 1);
    f->onCommandEndClick();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!KondateEditorLink::loaded());
    // Closing through 閉じる leaves FormMenu open again.
    QVERIFY(!loadedScreens(QStringLiteral("FormMenu")).isEmpty());
}

ZENBAKO_TEST_MAIN(TestKondate)
#include "tst_kondate.moc"
