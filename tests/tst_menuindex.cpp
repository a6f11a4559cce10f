/*
 * Tests the menu index screens against a TestDatabase filled through runFixture. FormMokujiItiran
 * lists, for one department and diet kind, each day with the dish count of each meal, and moves
 * the FormKondate editor to a chosen day. FormSyokuhinList keeps food marks across pages and sort
 * orders, and opens the detail screen on a double-click. FormKondateCalender switches the editor
 * to a day with 固定 meals. The mokuji helpers are also checked on their own: CenterText against
 * fixed strings, and the department, diet kind and meal lists against plain SQL joins. Screens
 * reached through the registry are replaced by recording lambdas and unregistered at the end of
 * each test.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "menu/FormKondateCalender.h"
#include "menu/FormMokujiItiran.h"
#include "menu/FormSyokuhinList.h"
#include "menu/MenuIndexScreens.h"
#include "menu/MokujiItiran.h"

#include "ui/Screens.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
// An empty meal cell in a date index line: twelve blanks, the cell width CenterText is given for
// meal names.
const QString b12(12, QLatin1Char(' '));

// Masters shared by the editor tests. Diet kind 種ID 1 is defined in both departments, so a lookup
// that ignores 部門ID would pick the wrong name. The current planning month is set to April 2026,
// 上旬.
void editorFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    // The same 種ID in both departments, under different names.
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50), "
                              "(2, 1, '軟食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    // Emptying the table first leaves the inserted row as the only planning month, whatever row
    // the database starts with.
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
}

// Adds a 給食 row with 種ID fixed at 1 and a total of 40, plus `dishes` 給食内訳 rows numbered 1 to
// `dishes` in 順番. The syokuId argument fills 食ID. Dish ids are id * 100 + i, so meal 3 with 12
// dishes gets 301 to 312; ids stay distinct while a meal has fewer than 100 dishes.
void meal(int id, const QString &day, int bumon, int syokuId, const QString &state, int dishes)
{
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, 1, ?, 40, ?)"),
               {id, day, bumon, syokuId, state});
    for (int i = 1; i <= dishes; ++i)
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (?, ?, ?, 40, ?)"),
                   {id * 100 + i, id, QStringLiteral("皿%1").arg(i), i});
}

// The modal window open now, once the event loop runs.
template <typename Check>
void whenModalOpens(Check check)
{
    // The zero timer runs the check only once control is back in an event loop, which is the
    // modal's own loop, because the caller opens the picker right after this and blocks. The check
    // must accept or reject the picker, or the caller never returns. A failed QVERIFY leaves only
    // the lambda.
    QTimer::singleShot(0, [check] {
        auto *picker = qobject_cast<FormKondateCalender *>(QApplication::activeModalWidget());
        QVERIFY(picker);
        check(picker);
    });
}
} // namespace

// Test cases for the date index, the food list and the calendar picker, each on its own
// TestDatabase.
class TestMenuIndex : public QObject {
    Q_OBJECT

private slots:
    void centerText_data();
    void centerText();
    void listsFollowTheStatesMeals_data();
    void listsFollowTheStatesMeals();
    void dateIndexListsAndMoves();
    void dateIndexRefusesUnlistedDay();
    void foodListMarksCountsAndOpens();
    void calendarTakesOnlyFixedDays();
    void calendarFromRegistryAndEditor();
};

// Full-width characters take two columns of the width. "朝食" fills 4 of 12 columns and gets 4
// blanks on each side; "３" fills 2 and gets 5 on each side. Text as wide as the cell, or wider,
// comes back unchanged.
void TestMenuIndex::centerText_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("heading date") << 8 << QStringLiteral("月 日") << QStringLiteral(" 月 日 ");
    QTest::newRow("meal name") << 12 << QStringLiteral("朝食") << QStringLiteral("    朝食    ");
    QTest::newRow("one digit") << 12 << QStringLiteral("３") << QStringLiteral("     ３     ");
    QTest::newRow("two digits") << 12 << QStringLiteral("１２") << QStringLiteral("    １２    ");
    QTest::newRow("filling the width") << 12 << QStringLiteral("六文字の名前") << QStringLiteral("六文字の名前");
    // A name longer than the cell gets no blanks instead of a negative count.
    QTest::newRow("too long") << 12 << QStringLiteral("七文字の食事名") << QStringLiteral("七文字の食事名");
    // An odd number of spare columns cannot be split evenly; this row fixes how the split is
    // rounded.
    QTest::newRow("odd room, half to even") << 7 << QStringLiteral("a") << QStringLiteral("  a  ");
}

void TestMenuIndex::centerText()
{
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(mokuji::CenterText(width, text), expected);
}

// The lists of departments, diet kinds and meals that have meals of a state
// (献立出力's, the date index's) look each one up on the state's days: they
// must list what a join of every meal of the state lists.
void TestMenuIndex::listsFollowTheStatesMeals_data()
{
    // Meals as "day department kind meal state", day "-" for none.
    QTest::addColumn<QStringList>("meals");
    // Turns UTF-8 literals into a QStringList, so the rows can be written as plain C strings.
    const auto rows = [](std::initializer_list<const char *> list) {
        QStringList out;
        for (const char *m : list)
            out << QString::fromUtf8(m);
        return out;
    };
    // Department 2 has a planned meal only on 4/3, so a lookup limited to the first planned day
    // would miss it.
    QTest::newRow("a department on a later day only")
        << rows({"2026-04-01 1 1 1 予定", "2026-04-03 2 1 2 予定", "2026-03-01 3 1 1 実施"});
    QTest::newRow("a department with served meals only")
        << rows({"2026-04-01 1 1 1 予定", "2026-04-01 2 1 1 実施", "2026-04-02 2 2 3 実施"});
    // "-" gives a NULL 月日; the reference join still counts such meals, so the lists must too.
    QTest::newRow("a meal without a day")
        << rows({"2026-04-01 1 1 1 予定", "- 2 2 3 予定", "- 3 1 1 実施"});
    QTest::newRow("a diet kind on a later day only")
        << rows({"2026-04-01 1 1 1 予定", "2026-04-05 1 2 2 予定", "2026-04-05 2 1 1 予定"});
    // 種ID 2 is planned only in department 2, so department 1's kind list must not show it just
    // because the id exists somewhere.
    QTest::newRow("the kind's id in another department only")
        << rows({"2026-04-01 1 1 1 予定", "2026-04-01 2 2 1 予定", "2026-04-02 3 2 2 実施"});
    // Department 9 is not in 部門マスター; the inner join drops it, and meal 4 (間食) must appear for mode
    // 1.
    QTest::newRow("a department not in the master")
        << rows({"2026-04-01 9 1 1 予定", "2026-04-02 1 1 4 予定"});
    // Mode 1 finds no 予定 meal here, so every list must come back empty.
    QTest::newRow("no meal of one state") << rows({"2026-04-01 1 1 1 実施", "2026-04-02 2 2 2 実施"});
}

void TestMenuIndex::listsFollowTheStatesMeals()
{
    QFETCH(QStringList, meals);
    TestDatabase t;
    QVERIFY(t.isValid());
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館'), (3, '東館')"));
    // Each of the three departments gets kinds 1 and 2 with the same names, so only the meals
    // decide which kinds are listed.
    for (int bumon = 1; bumon <= 3; ++bumon)
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (?, 1, '常食', 50), (?, 2, '軟食', 20)"),
                   {bumon, bumon});
    // 間食 (4) is had by few meals or none.
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食'), (4, '間食')"));
    int id = 0;
    for (const QString &m : std::as_const(meals)) {
        const QStringList f = m.split(QLatin1Char(' '));
        // Fields are split on single blanks: day, department, kind, meal, state. A "-" day is
        // stored as a NULL QVariant.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, 40, ?)"),
                   {++id, f[0] == QLatin1String("-") ? QVariant() : QVariant(f[0]), f[1].toInt(), f[2].toInt(),
                    f[3].toInt(), f[4]});
    }
    // Runs a reference query into (id, name) pairs. A failed select gives a null query and an
    // empty list, which then fails the comparison unless the lists are empty as well.
    const auto joined = [](const QString &sql, const QVariantList &params) {
        QList<QPair<int, QString>> out;
        auto q = db::select(sql, params);
        while (q && q->next())
            out << qMakePair(q->value(0).toInt(), q->value(1).toString());
        return out;
    };
    const auto listed = [](const QList<PickEntry> &list) {
        QList<QPair<int, QString>> out;
        for (const PickEntry &e : list)
            out << qMakePair(e.id, e.name.toString());
        return out;
    };
    // Mode 1 is checked against 予定 meals and mode 2 against 実施 meals, as the state mapping on the
    // next line shows.
    for (int mode : {1, 2}) {
        const QString state = mode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
        QList<PickEntry> list;
        DbError err;
        QVERIFY2(mokuji::readBumonList(mode, &list, &err), qPrintable(err.text()));
        // Departments in 部門マスター that have a meal of the state, one entry each, in 部門ID order.
        QCOMPARE(listed(list), joined(QStringLiteral("SELECT 部門マスター.部門ID, 部門マスター.部門名 FROM 部門マスター "
                                                     "INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID WHERE 給食.区 = ? "
                                                     "GROUP BY 部門マスター.部門ID, 部門マスター.部門名 ORDER BY 部門マスター.部門ID"),
                                      {state}));
        for (int bumon = 1; bumon <= 3; ++bumon) {
            QVERIFY2(mokuji::readSyokusyuList(mode, bumon, &list, &err), qPrintable(err.text()));
            // The kind join matches both 部門ID and 種ID, so a 種ID shared between departments is
            // listed only where that department has the meal.
            QCOMPARE(listed(list), joined(QStringLiteral("SELECT 食種.種ID, 食種.食種名 FROM 食種 INNER JOIN 給食 "
                                                         "ON 食種.部門ID = 給食.部門ID AND 食種.種ID = 給食.種ID "
                                                         "WHERE 給食.区 = ? AND 給食.部門ID = ? "
                                                         "GROUP BY 食種.種ID, 食種.食種名 ORDER BY 食種.種ID"),
                                          {state, bumon}));
        }
        QVERIFY2(mokuji::readSyokujiList(mode, &list, &err), qPrintable(err.text()));
        // Meal names with at least one meal of the state, one entry each, in 食ID order.
        QCOMPARE(listed(list), joined(QStringLiteral("SELECT 食事名.食ID, 食事名.食事名 FROM 食事名 "
                                                     "INNER JOIN 給食 ON 食事名.食ID = 給食.食ID WHERE 給食.区 = ? "
                                                     "GROUP BY 食事名.食ID, 食事名.食事名 ORDER BY 食事名.食ID"),
                                      {state}));
    }
}

// Department 1 has planned meals on 4/1 (lunch, 3 dishes) and on 4/3 (breakfast 1 dish, dinner 12
// dishes, lunch with none). Department 2 has 4/2. The served meal on 4/5 must stay out of planned
// mode.
void TestMenuIndex::dateIndexListsAndMoves()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    editorFixture();
    meal(1, QStringLiteral("2026-04-01"), 1, 2, QStringLiteral("予定"), 3);
    meal(2, QStringLiteral("2026-04-03"), 1, 1, QStringLiteral("予定"), 1);
    meal(3, QStringLiteral("2026-04-03"), 1, 3, QStringLiteral("予定"), 12);
    meal(4, QStringLiteral("2026-04-03"), 1, 2, QStringLiteral("予定"), 0); // a meal without dishes
    meal(5, QStringLiteral("2026-04-02"), 2, 1, QStringLiteral("予定"), 2); // the other department
    meal(6, QStringLiteral("2026-04-05"), 1, 1, QStringLiteral("実施"), 2); // served

    FormKondate editor(1);
    // The index is a child of the editor and deletes itself on close. While it is open the editor
    // is disabled.
    auto *index = new FormMokujiItiran(&editor);
    index->setAttribute(Qt::WA_DeleteOnClose);
    index->show();
    QVERIFY(!editor.isEnabled());
    QCOMPARE(index->comboBumon()->count(), 2);
    QCOMPARE(index->comboBumon()->currentText(), QStringLiteral("本館"));
    // The diet kinds of the chosen department only, matched on both keys.
    QCOMPARE(index->comboSyokusyu()->count(), 1);
    QCOMPARE(index->comboSyokusyu()->currentText(), QStringLiteral("常食"));
    // The date heading is centred in 8 columns and each meal name in 12, as in the centerText
    // rows.
    QCOMPARE(index->labelTitle()->text(), QStringLiteral(" 月 日  ") + QStringLiteral("    朝食    ")
                                              + QStringLiteral("    昼食    ") + QStringLiteral("    夕食    "));
    // Two lines: 4/1 and 4/3. 4/2 belongs to department 2 and 4/5 is served.
    QCOMPARE(index->listKondate()->count(), 2);
    // Each cell shows the dish count in full-width digits, centred in 12 columns. On 4/1 only
    // lunch has dishes, so breakfast and dinner are blank.
    QCOMPARE(index->listKondate()->item(0)->text(),
             QStringLiteral("04月01日") + b12 + QStringLiteral("     ３     ") + b12);
    // On 4/3 the lunch meal exists but has no dishes, so its cell is as blank as a missing meal's.
    QCOMPARE(index->listKondate()->item(1)->text(),
             QStringLiteral("04月03日") + QStringLiteral("     １     ") + b12 + QStringLiteral("    １２    "));
    // Changing the department reloads both the kind combo and the date lines, leaving 軟食 and the
    // single day 4/2.
    index->comboBumon()->setCurrentIndex(1);
    QCOMPARE(index->comboSyokusyu()->currentText(), QStringLiteral("軟食"));
    QCOMPARE(index->listKondate()->count(), 1);
    QCOMPARE(index->dates(), QList<QDate>{QDate(2026, 4, 2)});
    // Back to department 1, so the rows used below are the 4/1 and 4/3 lines again.
    index->comboBumon()->setCurrentIndex(0);

    // Served mode lists the served days.
    QList<QDate> served;
    // Mode 2 for department 1 returns only the served day 4/5.
    QVERIFY(mokuji::readDates(2, 1, &served));
    QCOMPARE(served, QList<QDate>{QDate(2026, 4, 5)});

    // No line chosen: nothing happens.
    index->listKondate()->setCurrentRow(-1);
    QVERIFY(!index->onCommandIdoClick());
    QVERIFY(index->isVisible());
    // The line of 3 April moves the editor to 3 April and closes the index.
    index->listKondate()->setCurrentRow(1);
    // Row 1 is the 4/3 line, so the move succeeds and the editor is enabled again.
    QVERIFY(index->onCommandIdoClick());
    QCOMPARE(KondateControls(editor).textdate()->currentText(), QStringLiteral("04月03日"));
    QCOMPARE(editor.session()->slot().date, QDate(2026, 4, 3));
    QVERIFY(editor.isEnabled());
    // The index closed with WA_DeleteOnClose is deleted now, while the editor and the test
    // database still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The editor lists the days of its period; a day outside it is said so and
// the index stays, the editor where it was.
void TestMenuIndex::dateIndexRefusesUnlistedDay()
{
    // The editor lists the days of the April 上旬 period from the fixture, and 4/15 falls after it.
    TestDatabase t;
    QVERIFY(t.isValid());
    editorFixture();
    meal(1, QStringLiteral("2026-04-02"), 1, 1, QStringLiteral("予定"), 1);
    meal(2, QStringLiteral("2026-04-15"), 1, 1, QStringLiteral("予定"), 2);
    FormKondate editor(1);
    const QString before = KondateControls(editor).textdate()->currentText();
    {
        FormMokujiItiran index(&editor);
        index.show();
        // Row 1 is the 4/15 line.
        index.listKondate()->setCurrentRow(1);
        // The script answers Ok to the box that names the refused day, and records its text.
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok);
        QVERIFY(!index.onCommandIdoClick());
        VERIFY_MESSAGES(boxes);
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("2026年4月15日は献立画面の日付の一覧にありません．")});
        QVERIFY(index.isVisible());
        QVERIFY(!editor.isEnabled());
        QCOMPARE(KondateControls(editor).textdate()->currentText(), before);
        // Closing through the end button is what enables the editor again, before the index is
        // destroyed.
        index.onCommandEndClick();
        QVERIFY(editor.isEnabled());
    }
    QVERIFY(editor.isEnabled());
}

// Two pages. Page 1 holds four foods, and たまねぎ has a NULL 食品ID. Page 2 holds only 豚肉.
void TestMenuIndex::foodListMarksCountsAndOpens()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    runFixture(QStringLiteral("INSERT INTO ｾﾚｸﾀ品 (Pg, ページ名) VALUES (1, '野菜'), (2, '肉')"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, Pg) VALUES "
                              "(1, 100, 'にんじん', 'ﾆﾝｼﾞﾝ', 1), (2, 50, 'キャベツ', 'ｷｬﾍﾞﾂ', 1), "
                              "(3, 200, 'あさつき', 'ｱｻﾂｷ', 1), (4, NULL, 'たまねぎ', 'ﾀﾏﾈｷﾞ', 1), "
                              "(5, 300, '豚肉', 'ﾌﾞﾀﾆｸ', 2)"));
    QList<QVariantList> opened;
    // Records the arguments the detail screen would be opened with, instead of opening it.
    registerScreen(screens::FormSyokuhin, [&opened](const QVariantList &args) { opened << args; });

    FormSyokuhinList form;
    form.show();
    QListWidget *foods = form.listSyokuhin();
    auto texts = [foods] {
        QStringList out;
        for (int i = 0; i < foods->count(); ++i)
            out << foods->item(i)->text();
        return out;
    };
    // Clicks the centre of a row's rectangle. With twice set, a double-click follows the single
    // click.
    auto click = [foods](int row, bool twice = false) {
        const QPoint at = foods->visualItemRect(foods->item(row)).center();
        QTest::mouseClick(foods->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(foods->viewport(), Qt::LeftButton, {}, at);
    };
    auto marked = [&form] {
        QStringList out;
        for (int i = 0; i < form.listSelSyokuhin()->count(); ++i)
            out << form.listSelSyokuhin()->item(i)->text();
        return out;
    };
    const QString newEntry = FormSyokuhinList::newEntryText();

    // Load: the first page by reading, 食品かな chosen; the food without a code is left out.
    QVERIFY(!form.commandKana()->isEnabled() && form.commandID()->isEnabled());
    // Sorted by reading, ｱｻﾂｷ, ｷｬﾍﾞﾂ, ﾆﾝｼﾞﾝ, with たまねぎ left out for its NULL code and the new-food
    // entry last.
    QCOMPARE(texts(), (QStringList{QStringLiteral("あさつき"), QStringLiteral("キャベツ"), QStringLiteral("にんじん"),
                                   newEntry}));
    click(2);
    QCOMPARE(marked(), QStringList{QStringLiteral("にんじん")});
    QCOMPARE(form.labelCount()->text(), QStringLiteral("1"));
    // The new-food entry neither marks nor opens.
    click(3, true);
    QCOMPARE(form.labelCount()->text(), QStringLiteral("1"));
    QVERIFY(opened.isEmpty());

    // Another page and back: the food is marked again and listed once.
    form.listSyokuhinPage()->setCurrentRow(1);
    QCOMPARE(texts(), (QStringList{QStringLiteral("豚肉"), newEntry}));
    click(0);
    QCOMPARE(form.labelCount()->text(), QStringLiteral("2"));
    form.listSyokuhinPage()->setCurrentRow(0);
    // Returning to page 1 selects にんじん again, and the marked list still holds it only once.
    QVERIFY(foods->item(2)->isSelected());
    QCOMPARE(marked(), (QStringList{QStringLiteral("にんじん"), QStringLiteral("豚肉")}));

    // By food code: the marks stay.
    form.commandID()->click();
    QVERIFY(form.commandKana()->isEnabled() && !form.commandID()->isEnabled());
    // By 食品ID: キャベツ 50, にんじん 100, あさつき 200.
    QCOMPARE(texts(), (QStringList{QStringLiteral("キャベツ"), QStringLiteral("にんじん"), QStringLiteral("あさつき"),
                                   newEntry}));
    QVERIFY(foods->item(1)->isSelected());
    QCOMPARE(form.labelCount()->text(), QStringLiteral("2"));
    // Unmarking removes the food from the marked list.
    click(1);
    QCOMPARE(marked(), QStringList{QStringLiteral("豚肉")});
    QCOMPARE(form.labelCount()->text(), QStringLiteral("1"));

    // A double-click opens the detail editor for that food.
    click(2, true);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first(), QVariantList{qint32(200)});
    // Unregistering stops later code from calling a lambda that captures this test's locals.
    registerScreen(screens::FormSyokuhin, {});

    // Without a page the list holds the new-food entry alone.
    runFixture(QStringLiteral("DELETE FROM ｾﾚｸﾀ品"));
    FormSyokuhinList empty;
    QCOMPARE(empty.listSyokuhinPage()->count(), 0);
    QCOMPARE(empty.listSyokuhin()->count(), 1);
    QCOMPARE(empty.listSyokuhin()->item(0)->text(), newEntry);
}

// Only 12/26/2025 (department 1) and 3/31/2026 (department 2, no dishes) have 固定 meals. 4/2 and
// 4/3 hold only 実施, 予定 and 保留 meals.
void TestMenuIndex::calendarTakesOnlyFixedDays()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    editorFixture();
    meal(1, QStringLiteral("2025-12-26"), 1, 1, QStringLiteral("固定"), 1);
    meal(2, QStringLiteral("2026-03-31"), 2, 2, QStringLiteral("固定"), 0);
    meal(3, QStringLiteral("2026-04-02"), 1, 1, QStringLiteral("実施"), 1);
    meal(4, QStringLiteral("2026-04-03"), 1, 1, QStringLiteral("予定"), 1);
    meal(5, QStringLiteral("2026-04-03"), 1, 2, QStringLiteral("保留"), 1);
    FormKondate editor(2);
    QCOMPARE(KondateControls(editor).textdate()->itemText(0), QStringLiteral("04月01日"));
    const QString shownDay = KondateControls(editor).textdate()->currentText();

    FormKondateCalender picker(&editor);
    // It opens on the day before the editor's first listed day.
    QCOMPARE(picker.calendar()->selectedDate(), QDate(2026, 3, 31));
    // 3/31 has a 固定 meal, even one without dishes and in another department, so no error is shown.
    picker.onCalendarClick();
    QCOMPARE(picker.labelError()->text(), QString());
    for (const QDate &d : {QDate(2026, 4, 2), QDate(2026, 4, 3)}) {
        picker.calendar()->setSelectedDate(d);
        picker.onCalendarClick();
        QCOMPARE(picker.labelError()->text(), QStringLiteral("献立が見つかりません"));
        // A refused double-click leaves the dialog unanswered and the editor on the day it showed.
        QVERIFY(!picker.onCalendarDblClick());
        QCOMPARE(picker.result(), int(QDialog::Rejected));
        QCOMPARE(KondateControls(editor).textdate()->currentText(), shownDay);
    }
    // Esc writes nothing.
    {
        FormKondateCalender cancelled(&editor);
        cancelled.calendar()->setSelectedDate(QDate(2025, 12, 26));
        // Escape rejects the dialog; the editor keeps year 2026 and its shown day.
        QTest::keyClick(&cancelled, Qt::Key_Escape);
        QCOMPARE(cancelled.result(), int(QDialog::Rejected));
        QCOMPARE(editor.session()->slotChoices()->mealSlot().year, 2026);
        QCOMPARE(KondateControls(editor).textdate()->currentText(), shownDay);
    }
    // A day with a closed meal is taken: the editor lists its period and chooses it.
    picker.calendar()->setSelectedDate(QDate(2025, 12, 26));
    QVERIFY(picker.onCalendarDblClick());
    QCOMPARE(picker.result(), int(QDialog::Accepted));
    QCOMPARE(editor.session()->slotChoices()->mealSlot().year, 2025);
    QCOMPARE(KondateControls(editor).textdate()->currentText(), QStringLiteral("12月26日"));
    QCOMPARE(editor.session()->slot().date, QDate(2025, 12, 26));
    // December 26 lies in 下旬, so the editor lists its period, 21 to 31 December: 11 days.
    QCOMPARE(KondateControls(editor).textdate()->count(), 11);
}

// The import dialog's way in (a position on the screen) and the editor's
// SelectPeriodDays, which places the calendar beside its first period button.
void TestMenuIndex::calendarFromRegistryAndEditor()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    editorFixture();
    meal(1, QStringLiteral("2026-03-12"), 1, 1, QStringLiteral("固定"), 1);
    meal(2, QStringLiteral("2026-04-02"), 1, 1, QStringLiteral("実施"), 1);
    // Registers the real menu index forms, so openScreen below creates an actual
    // FormKondateCalender.
    registerMenuIndexScreens();

    {
        FormKondate planned(1);
        // Moving one period on from April 上旬 lists 中旬, whose first day, 4/11, becomes the chosen
        // day.
        planned.SelectPeriodDays(1);
        QCOMPARE(KondateControls(planned).textdate()->itemText(0), QStringLiteral("04月11日"));
        QCOMPARE(planned.session()->slot().date, QDate(2026, 4, 11));
    }

    FormKondate editor(2);
    editor.show();
    QPoint at;
    whenModalOpens([&at](FormKondateCalender *picker) {
        at = picker->pos();
        picker->reject();
    });
    // Opened through the registry with a QPoint, the picker is placed at that point. The check
    // records its position and rejects it.
    QVERIFY(openScreen(screens::FormKondateCalender, {QPoint(120, 80)}));
    QCOMPARE(at, QPoint(120, 80));

    QPushButton *button = KondateControls(editor).cmdDate(0);
    // The expected spot is 6 pixels right of the first period button's right edge, level with its
    // top, in global coordinates.
    const QPoint beside = button->mapToGlobal(QPoint(button->width() + 6, 0));
    whenModalOpens([&at](FormKondateCalender *picker) {
        at = picker->pos();
        picker->calendar()->setSelectedDate(QDate(2026, 3, 12));
        picker->onCalendarDblClick();
    });
    // The check picks 3/12, a 固定 day, so the editor lists March 中旬, starting 3/11, and chooses
    // 3/12.
    editor.SelectPeriodDays(0);
    QCOMPARE(at, beside);
    QCOMPARE(KondateControls(editor).textdate()->itemText(0), QStringLiteral("03月11日"));
    QCOMPARE(editor.session()->slot().date, QDate(2026, 3, 12));
    // Cancelled, the list is that of the period shown, its first day chosen.
    whenModalOpens([](FormKondateCalender *picker) { picker->reject(); });
    // The picker is rejected this time, and the editor falls back to the first day of the period
    // it shows, 3/11.
    editor.SelectPeriodDays(0);
    QCOMPARE(editor.session()->slot().date, QDate(2026, 3, 11));
    // The three screens registered by registerMenuIndexScreens are cleared for later tests.
    for (const char *name : {"FormMokujiItiran", "FormSyokuhinList", "FormKondateCalender"})
        registerScreen(QString::fromLatin1(name), {});
}

ZENBAKO_TEST_MAIN(TestMenuIndex)
#include "tst_menuindex.moc"
