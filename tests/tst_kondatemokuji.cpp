/*
 * Qt Test cases for FormKondateMokuji, a dialog showing planned or served meals as a tree of day,
 * department, diet kind, meal and dish, for its KondateMokujiModel and for the mokuji read
 * functions behind it. Tests seed the database through fixture or largeFixture and build the form
 * with mode 1 or 2. They find rows by identity key, a comma-joined string running from the date
 * down to 献立ID and 順番, and compare the outline through outlineText or rowsInSight. Edits,
 * deletions and moves are checked both in the stored tables and in the shown rows.
 * db::setFailureInjector makes chosen statements fail, and MessageScript answers the expected
 * message boxes.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiModel.h"
#include "schedule/MealSchedule.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QBrush>
#include <QComboBox>
#include <QKeySequence>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

namespace {
// Two days, two departments, two diet kinds, three meals. Meal 6 has no dish
// (left out), meal 7 is closed ("固定") and meal 8 served on a planned slot.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES "
                              "(1, 1, '常食', 40), (1, 2, '軟食', 10), (2, 1, '常食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '中旬')"));
    // Meals 1 to 6 are planned ('予定'). Meal 7 ('固定') and meal 8 ('実施') share 11 April, 本館, 常食, so
    // mode 1 lists only planned meals and mode 2 only meal 8.
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2026-04-11', 1, 1, 1, 40, '予定'), (2, '2026-04-11', 1, 1, 2, 40, '予定'), "
        "(3, '2026-04-11', 1, 2, 1, 10, '予定'), (4, '2026-04-11', 2, 1, 1, 20, '予定'), "
        "(5, '2026-04-12', 1, 1, 1, 40, '予定'), (6, '2026-04-12', 1, 1, 3, 40, '予定'), "
        "(7, '2026-04-11', 1, 1, 3, 40, '固定'), (8, '2026-04-11', 1, 1, 1, 30, '実施')"));
    // Nine dishes in all. Meal 1 has three, numbered 1 to 3, and meal 6 has none, so the outline
    // leaves it out.
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
        "(1, 1, 'ご飯', 40, 1), (2, 1, '味噌汁', 40, 2), (3, 1, '焼魚', 40, 3), (4, 2, '麺', 40, 1), "
        "(5, 3, '粥', 10, 1), (6, 4, 'パン', 20, 1), (7, 5, 'トースト', 40, 1), (8, 7, '固定の汁', 40, 1), "
        "(9, 8, '実施の飯', 30, 1)"));
    // Gives every dish exactly one 献立内訳 line, so deletion can check that the lines go with their
    // dish and that both tables keep equal counts.
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                              "SELECT 献立ID, 1, 1, 101, '10' FROM 給食内訳"));
}

// Turns the three tables into one string joined by '|'. Meals appear as ID:総数, dishes as
// 献立ID:給食ID:name:食数:順番, and 献立内訳 lines by 献立ID. Two equal snapshots mean nothing was stored. The
// `stored` column of edits_data is a piece of this string, for example "2:1:味噌汁:25:2".
QString snapshot()
{
    QStringList out;
    for (const char *sql : {"SELECT group_concat(ID || ':' || 総数, ',') FROM (SELECT * FROM 給食 ORDER BY ID)",
                            "SELECT group_concat(献立ID || ':' || 給食ID || ':' || 献立名 || ':' || 食数 || ':' || 順番, ',') "
                            "FROM (SELECT * FROM 給食内訳 ORDER BY 献立ID)",
                            "SELECT group_concat(献立ID, ',') FROM (SELECT * FROM 献立内訳 ORDER BY 献立ID)"})
        out << db::scalar(QString::fromUtf8(sql)).toString();
    return out.join(QLatin1Char('|'));
}

// The outline as text: one row a line, indented by level, with its cells,
// its keys and whether the view shows it open.
QString outlineText(const FormKondateMokuji &f)
{
    // The mark depends on rowCount rather than hasChildren, so a row whose children are not loaded
    // yet gets no mark. A row with children gets " +" when the grid has it open and " -" when it
    // is closed.
    const KondateMokujiModel *m = f.model();
    QStringList lines;
    for (const QModelIndex &i : m->allRows()) {
        const QString open = m->rowCount(i) == 0 ? QString() : f.grid()->isExpanded(i) ? QStringLiteral(" +")
                                                                                        : QStringLiteral(" -");
        lines << QString(m->level(i), QLatin1Char(' ')) + i.data().toString() + QLatin1Char('/')
                     + i.siblingAtColumn(1).data().toString() + QLatin1Char('/')
                     + i.siblingAtColumn(2).data().toString() + QStringLiteral(" [")
                     + i.data(KondateMokujiModel::IdentityRole).toString() + QLatin1Char(']') + open;
    }
    return lines.join(QLatin1Char('\n'));
}

// The key "" finds the root row. For a key no longer in the outline findRow gives an invalid
// index, which the deletion tests check with isValid.
QModelIndex row(const FormKondateMokuji &f, const QString &identity, int column = 0)
{
    return f.model()->findRow(identity).siblingAtColumn(column);
}

// The user opens 本館 of 11 April, its 常食 and its 朝食.
void openFirstMeal(const FormKondateMokuji &f)
{
    // Parents come first, because a child row is only reached once its parent is open.
    for (const char *key : {"2026-04-11,1", "2026-04-11,1,1", "2026-04-11,1,1,1,1"})
        f.grid()->setExpanded(row(f, QString::fromUtf8(key)), true);
}

// Sixty days from 1 April of four departments, each with two diet kinds of
// two meals of two dishes: many more rows than a screen shows.
void largeFixture()
{
    // Four departments, each with diet kinds 1 and 2, and two meal names.
    runFixture(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4) "
                              "INSERT INTO 部門マスター (部門ID, 部門名) SELECT i, '部門' || i FROM n"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) "
                              "SELECT 部門ID, k, '食種' || k, 40 FROM 部門マスター, (SELECT 1 AS k UNION SELECT 2)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    // Builds 960 meals, IDs 1 to 960, with 16 meals a day for 60 days: i / 16 is the day offset, i
    // / 4 % 4 + 1 the department, i / 2 % 2 + 1 the diet kind and i % 2 + 1 the meal. For i = 959
    // this gives 2026-05-30, department 4, kind 2, meal 2 and ID 960.
    runFixture(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 959) "
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
        "SELECT i + 1, date('2026-04-01', '+' || (i / 16) || ' days'), i / 4 % 4 + 1, i / 2 % 2 + 1, i % 2 + 1, "
        "40, '予定' FROM n"));
    // Each meal gets two dishes, with 献立ID = ID * 2 - 2 + k and 順番 k. Meal 960 therefore holds
    // 1919 and 1920, and 1920 is the last dish of the outline, used in editOnARowReadLate.
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) "
                              "SELECT ID * 2 - 2 + k, ID, '献立' || (ID * 2 - 2 + k), 40, k FROM 給食, "
                              "(SELECT 1 AS k UNION SELECT 2)"));
}

// The rows a view shows, one a line: identity, open (+) or closed (-),
// the cells; and the current row.
QString rowsInSight(const QTreeView *view)
{
    // Compares the form's grid with a plain QTreeView over a fully built model, so both are
    // described the same way. Unlike outlineText, the mark uses hasChildren, so an unread branch
    // still shows " -".
    QStringList rows;
    const int height = view->viewport()->height();
    // Walks from the row at the viewport's top corner downward while each row's top lies inside
    // the viewport, so a partly shown last row is included.
    for (QModelIndex i = view->indexAt(QPoint(0, 0)); i.isValid() && view->visualRect(i).top() < height;
         i = view->indexBelow(i))
        rows << i.data(KondateMokujiModel::IdentityRole).toString()
                    + (view->isExpanded(i) ? QStringLiteral(" +") : view->model()->hasChildren(i) ? QStringLiteral(" -")
                                                                                              : QString())
                    + QLatin1Char(' ') + i.data().toString() + QLatin1Char('/')
                    + i.siblingAtColumn(1).data().toString() + QLatin1Char('/') + i.siblingAtColumn(2).data().toString();
    // Ends with the current row's identity, so equal strings also mean the keys left the same row
    // current.
    rows << QStringLiteral("current ") + view->currentIndex().data(KondateMokujiModel::IdentityRole).toString();
    return rows.join(QLatin1Char('\n'));
}

// Returns the first push button of the form whose caption matches exactly, or nullptr when none
// does.
QPushButton *button(const QWidget &form, const QString &caption)
{
    for (QPushButton *b : form.findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// Meanwhile the meal without dishes (12 April, 夕食) gets its first.
void addFirstDishOfMeal6()
{
    // Uses 献立ID 10, unused in fixture. After a redisplay the meal appears as the new row
    // "2026-04-12,1,1,3,6".
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (10, 6, '煮物', 40, 1)"));
}
} // namespace

class TestKondateMokuji : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls cleanup after every test function, so an injector left set by a check that
    // returned early cannot make the next test's statements fail.
    void cleanup() { db::setFailureInjector({}); }

    void outline_data();
    void outline();
    void keysAreTyped();
    void edits_data();
    void edits();
    void editsReachTheShownDishOnly();
    void deletion_data();
    void deletion();
    void deletionRefusedAbove();
    void reorderWithinMeal();
    void reorderByDragging();
    void reorderFailureShowsStoredOrder();
    void moveJumpsTheEditor();
    void redisplayKeepsNodes();
    void collapseState_data();
    void collapseState();
    void placeIsKept();
    void openedFromTheEditor();
    void branchesAreReadWhenOpened();
    void redisplayKeepsUnreadBranches();
    void branchReadsMatchTheWholeRead();
    void rowsInSightAsTheWholeOutline_data();
    void rowsInSightAsTheWholeOutline();
    void showAllAndRedisplayKeepTheRowsInSight_data();
    void showAllAndRedisplayKeepTheRowsInSight();
    void editOnARowReadLate();
    void redisplayKeepsUnreadDays();
};

// Mode 1 lists planned meals and mode 2 served ones. Mode 3 is not passed to the form: outline()
// deletes the served meal and then uses mode 2, expecting only the root row. In the expected texts
// only the root and the days are open (" +"), and column 2 shows 総数 on meal rows and 食数 on dish
// rows.
void TestKondateMokuji::outline_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("planned") << 1
                             << "予定献立// [] +\n"
                                " 04月11日// [2026-04-11] +\n"
                                "  本館// [2026-04-11,1] -\n"
                                "   常食// [2026-04-11,1,1] -\n"
                                "    朝食//40 [2026-04-11,1,1,1,1] -\n"
                                "     /ご飯/40 [2026-04-11,1,1,1,1,1,1]\n"
                                "     /味噌汁/40 [2026-04-11,1,1,1,1,2,2]\n"
                                "     /焼魚/40 [2026-04-11,1,1,1,1,3,3]\n"
                                "    昼食//40 [2026-04-11,1,1,2,2] -\n"
                                "     /麺/40 [2026-04-11,1,1,2,2,4,1]\n"
                                "   軟食// [2026-04-11,1,2] -\n"
                                "    朝食//10 [2026-04-11,1,2,1,3] -\n"
                                "     /粥/10 [2026-04-11,1,2,1,3,5,1]\n"
                                "  別館// [2026-04-11,2] -\n"
                                "   常食// [2026-04-11,2,1] -\n"
                                "    朝食//20 [2026-04-11,2,1,1,4] -\n"
                                "     /パン/20 [2026-04-11,2,1,1,4,6,1]\n"
                                " 04月12日// [2026-04-12] +\n"
                                "  本館// [2026-04-12,1] -\n"
                                "   常食// [2026-04-12,1,1] -\n"
                                "    朝食//40 [2026-04-12,1,1,1,5] -\n"
                                "     /トースト/40 [2026-04-12,1,1,1,5,7,1]";
    QTest::newRow("served") << 2
                            << "実施献立// [] +\n"
                               " 04月11日// [2026-04-11] +\n"
                               "  本館// [2026-04-11,1] -\n"
                               "   常食// [2026-04-11,1,1] -\n"
                               "    朝食//30 [2026-04-11,1,1,1,8] -\n"
                               "     /実施の飯/30 [2026-04-11,1,1,1,8,9,1]";
    QTest::newRow("no meal of the state") << 3 << "実施献立// []";
}

void TestKondateMokuji::outline()
{
    QFETCH(int, mode);
    QFETCH(QString, expected);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    // Turns the mode-3 row into a mode-2 form over a database with no served meal.
    if (mode == 3) {
        runFixture(QStringLiteral("DELETE FROM 給食 WHERE 区 = '実施'"));
        mode = 2;
    }
    FormKondateMokuji f(mode);
    QCOMPARE(outlineText(f), expected);
    QCOMPARE(f.model()->headerData(0, Qt::Horizontal).toString(),
             mode == 1 ? QStringLiteral("予定献立一覧") : QStringLiteral("実施献立一覧"));
    // No row is current yet, so the commands that need one are disabled.
    QVERIFY(!f.cmdMove()->isEnabled());
    QVERIFY(!f.cmdCancel()->isEnabled());
    // optSyokusyuCopy is enabled only for the planned outline.
    QCOMPARE(f.optSyokusyuCopy()->isEnabled(), mode == 1);
}

// The keys are values, not text in the system's date form.
void TestKondateMokuji::keysAreTyped()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QModelIndex dish = row(f, QStringLiteral("2026-04-11,1,1,1,1,2,2"));
    // The date role holds a QDate, and the ID roles hold 献立ID 2 and 給食ID 1 as numbers.
    QCOMPARE(dish.data(KondateMokujiModel::DateRole).typeId(), QMetaType::QDate);
    QCOMPARE(dish.data(KondateMokujiModel::DateRole).toDate(), QDate(2026, 4, 11));
    QCOMPARE(dish.data(KondateMokujiModel::KondateIdRole).toInt(), 2);
    QCOMPARE(dish.data(KondateMokujiModel::KyusyokuIdRole).toInt(), 1);
    // The label combines the date in the Japanese era form with the row's name: the dish name for
    // a dish row, the meal name for a meal row.
    QCOMPARE(f.GetRowLabel(dish), QStringLiteral("令和8年4月11日の味噌汁"));
    QCOMPARE(f.GetRowLabel(row(f, QStringLiteral("2026-04-11,1,1,2,2"))), QStringLiteral("令和8年4月11日の昼食"));
    // cmdMove follows the current row: enabled on a dish, disabled on a meal.
    f.grid()->setCurrentIndex(dish);
    QVERIFY(f.cmdMove()->isEnabled());
    f.grid()->setCurrentIndex(row(f, QStringLiteral("2026-04-11,1,1,2,2")));
    QVERIFY(!f.cmdMove()->isEnabled());
}

// On a dish row column 1 is the name and column 2 the servings. On a meal row column 2 is 総数,
// stored in 給食 and seen as "1:55" in the snapshot. Servings from 1 to 32767 are taken. Zero, 32768
// and text with a comma or an exponent are refused with a box titled 献立一覧表. An empty name, or
// column 1 of a meal row, is refused with no box.
void TestKondateMokuji::edits_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("stored");  // the row of the snapshot that changes, "" none
    QTest::addColumn<QString>("message"); // title of the box shown, "" none
    const QString dish2 = QStringLiteral("2026-04-11,1,1,1,1,2,2");
    const QString meal1 = QStringLiteral("2026-04-11,1,1,1,1");
    const QString refused = QStringLiteral("献立一覧表");
    QTest::newRow("servings") << dish2 << 2 << "25" << false << "2:1:味噌汁:25:2" << "";
    QTest::newRow("servings 32767") << dish2 << 2 << "32767" << false << "2:1:味噌汁:32767:2" << "";
    QTest::newRow("servings 0") << dish2 << 2 << "0" << false << "" << refused;
    QTest::newRow("servings 32768") << dish2 << 2 << "32768" << false << "" << refused;
    QTest::newRow("servings 1,000") << dish2 << 2 << "1,000" << false << "" << refused;
    QTest::newRow("servings 1e3") << dish2 << 2 << "1e3" << false << "" << refused;
    QTest::newRow("servings failure") << dish2 << 2 << "25" << true << "" << "データベースエラー";
    QTest::newRow("head count") << meal1 << 2 << "55" << false << "1:55" << "";
    QTest::newRow("head count failure") << meal1 << 2 << "55" << true << "" << "データベースエラー";
    // The quote is stored as typed.
    QTest::newRow("name with a quote") << dish2 << 1 << "O'Brien汁" << false << "2:1:O'Brien汁:40:2" << "";
    QTest::newRow("empty name") << dish2 << 1 << "" << false << "" << "";
    QTest::newRow("name failure") << dish2 << 1 << "赤だし" << true << "" << "データベースエラー";
    QTest::newRow("meal name column") << meal1 << 1 << "x" << false << "" << "";
}

// Queues an Ok answer only when a box is expected. With `fail`, every statement starting with
// UPDATE fails, and the box is expected to be titled データベースエラー.
void TestKondateMokuji::edits()
{
    QFETCH(QString, identity);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, fail);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QModelIndex cell = row(f, identity, column);
    const QString shownBefore = cell.data().toString();
    const QString before = snapshot();
    MessageScript script;
    if (!message.isEmpty())
        script.answer(QMessageBox::Ok);
    if (fail)
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
    const bool taken = f.commitEdit(cell, text);
    // Cleared before the snapshot is taken, since snapshot runs statements of its own.
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    if (!message.isEmpty())
        QCOMPARE(script.shown().first().title, message);
    // commitEdit returns true exactly when something was stored. Then the cell shows the typed
    // text; otherwise both the tables and the cell keep their old values.
    QCOMPARE(taken, !stored.isEmpty());
    if (stored.isEmpty()) {
        QCOMPARE(snapshot(), before);
        QCOMPARE(cell.data().toString(), shownBefore);
    } else {
        QVERIFY(snapshot().contains(stored));
        QCOMPARE(cell.data().toString(), text);
    }
}

// FormKondate(1) shows meal 1 of 11 April with dish ご飯. Edits made in the outline must reach the
// editor only when they touch the record it shows.
void TestKondateMokuji::editsReachTheShownDishOnly()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondate editor(1); // shows 04月11日 本館 常食 朝食, dish ご飯
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("ご飯"));
    FormKondateMokuji f(1);
    // 味噌汁 is another dish of the shown meal, so the editor's servings stay 40.
    QVERIFY(f.commitEdit(row(f, QStringLiteral("2026-04-11,1,1,1,1,2,2"), 2), QStringLiteral("25")));
    QCOMPARE(KondateControls(editor).textSyokuSu()->text(), QStringLiteral("40"));
    QVERIFY(f.commitEdit(row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1"), 2), QStringLiteral("33")));
    QCOMPARE(KondateControls(editor).textSyokuSu()->text(), QStringLiteral("33"));
    QVERIFY(f.commitEdit(row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1"), 1), QStringLiteral("白飯")));
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("白飯"));
    // The head count of 昼食 (meal 2) leaves the editor's 総数 at 40, while that of the shown meal 1
    // changes it to 42.
    QVERIFY(f.commitEdit(row(f, QStringLiteral("2026-04-11,1,1,2,2"), 2), QStringLiteral("41")));
    QCOMPARE(KondateControls(editor).textSosu()->text(), QStringLiteral("40"));
    QVERIFY(f.commitEdit(row(f, QStringLiteral("2026-04-11,1,1,1,1"), 2), QStringLiteral("42")));
    QCOMPARE(KondateControls(editor).textSosu()->text(), QStringLiteral("42"));
}

// goneFromDb lists the 献立ID whose 給食内訳 row and 献立内訳 line must go, goneMeals the 給食 IDs that must
// go, and goneRows the identities that must leave the outline. Deleting 本館 of 11 April removes
// planned meals 1 to 3 with dishes 1 to 5, but not meals 7 and 8 of the same department, which
// have other states.
void TestKondateMokuji::deletion_data()
{
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QStringList>("goneFromDb"); // 献立ID gone, with their lines
    QTest::addColumn<QStringList>("goneMeals");  // 給食.ID gone
    QTest::addColumn<QStringList>("goneRows");   // outline identities gone
    const QString dept = QStringLiteral("2026-04-11,1");
    QTest::newRow("department")
        << dept << true << false << "令和8年4月11日の本館 を削除します。よろしいですか？"
        << QStringList{"1", "2", "3", "4", "5"} << QStringList{"1", "2", "3"}
        << QStringList{dept, "2026-04-11,1,1", "2026-04-11,1,2,1,3,5,1"};
    QTest::newRow("department No") << dept << false << false << "令和8年4月11日の本館 を削除します。よろしいですか？"
                                   << QStringList{} << QStringList{} << QStringList{};
    // This row's failure and the dish failure row expect no change at all, so the statements that
    // ran first must be undone.
    QTest::newRow("department failure at the meals")
        << dept << true << true << "令和8年4月11日の本館 を削除します。よろしいですか？" << QStringList{}
        << QStringList{} << QStringList{};
    QTest::newRow("diet kind") << "2026-04-11,1,2" << true << false << "令和8年4月11日の軟食 を削除します。よろしいですか？"
                               << QStringList{"5"} << QStringList{"3"} << QStringList{"2026-04-11,1,2"};
    // The 給食 record stays, so goneMeals is empty. The meal row still leaves the outline, as a meal
    // without dishes does, which is why its identity is in goneRows.
    QTest::newRow("meal: dishes go, the meal row stays")
        << "2026-04-11,1,1,1,1" << true << false << "令和8年4月11日の朝食 を削除します。よろしいですか？"
        << QStringList{"1", "2", "3"} << QStringList{} << QStringList{"2026-04-11,1,1,1,1", "2026-04-11,1,1,1,1,1,1"};
    QTest::newRow("dish") << "2026-04-11,1,1,1,1,2,2" << true << false
                          << "令和8年4月11日の味噌汁 を削除します。よろしいですか？" << QStringList{"2"} << QStringList{}
                          << QStringList{"2026-04-11,1,1,1,1,2,2"};
    QTest::newRow("dish failure") << "2026-04-11,1,1,1,1,2,2" << true << true
                                  << "令和8年4月11日の味噌汁 を削除します。よろしいですか？" << QStringList{}
                                  << QStringList{} << QStringList{};
}

// Picks the row by identity, then deletes through the same slot as the button.
void TestKondateMokuji::deletion()
{
    QFETCH(QString, identity);
    QFETCH(bool, yes);
    QFETCH(bool, fail);
    QFETCH(QString, question);
    QFETCH(QStringList, goneFromDb);
    QFETCH(QStringList, goneMeals);
    QFETCH(QStringList, goneRows);
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QString before = snapshot();
    const QString outlineBefore = outlineText(f);
    f.grid()->setCurrentIndex(row(f, identity));
    MessageScript script;
    // The first box is the question. With `fail` a second box, the error, is answered with Ok.
    script.answer(yes ? QMessageBox::Yes : QMessageBox::No);
    if (fail) {
        script.answer(QMessageBox::Ok);
        // The last statement of the deletion fails: what ran before it is undone.
        db::setFailureInjector([](const QString &sql) {
            return sql.startsWith(QStringLiteral("DELETE FROM 給食 ")) || sql.startsWith(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID"));
        });
    }
    f.onCmdDelClick();
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().text, question);
    QCOMPARE(script.shown().first().icon, QMessageBox::Information);
    if (fail) {
        QVERIFY(script.shown().last().text.startsWith(QStringLiteral("削除中にエラーが発生しました。\rError number: 9999\r")));
        QCOMPARE(script.shown().last().title, QStringLiteral("ZenbakoMain"));
    }
    // When nothing was deleted, both the stored tables and the shown outline must be exactly as
    // before.
    if (goneFromDb.isEmpty() && goneMeals.isEmpty()) {
        QCOMPARE(snapshot(), before);
        QCOMPARE(outlineText(f), outlineBefore);
        return;
    }
    for (const QString &id : goneFromDb) {
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 献立ID = ?"), {id}).toInt(), 0);
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立内訳 WHERE 献立ID = ?"), {id}).toInt(), 0);
    }
    // The fixture holds 9 dishes, each with one 献立内訳 line, and 8 meals. Deleting 本館 leaves 9 - 5 =
    // 4 dishes and lines and 8 - 3 = 5 meals.
    const int dishesLeft = 9 - int(goneFromDb.size());
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")).toInt(), dishesLeft);
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 献立内訳")).toInt(), dishesLeft);
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食")).toInt(), 8 - int(goneMeals.size()));
    for (const QString &id : goneMeals)
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ID = ?"), {id}).toInt(), 0);
    // The closed and served meals of the same day and department stay.
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE ID IN (7, 8)")).toInt(), 2);
    for (const QString &gone : goneRows)
        QVERIFY2(!f.model()->findRow(gone).isValid(), qPrintable(gone));
    // The day row and 別館's dish パン outlive the deletion of 本館.
    QVERIFY(f.model()->findRow(QStringLiteral("2026-04-11")).isValid());
    QVERIFY(f.model()->findRow(QStringLiteral("2026-04-11,2,1,1,4,6,1")).isValid());
}

// Rows above department level cannot be deleted. The root (key "") and a day each give one Ok box
// and change nothing.
void TestKondateMokuji::deletionRefusedAbove()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QString before = snapshot();
    for (const QString &identity : {QString(), QStringLiteral("2026-04-11")}) {
        f.grid()->setCurrentIndex(row(f, identity));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        f.onCmdDelClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("この項目は、削除できません。")});
    }
    // A department whose meals went meanwhile: the message, the rows go.
    runFixture(QStringLiteral("DELETE FROM 給食 WHERE 月日 = '2026-04-11' AND 部門ID = 2"));
    // 別館's meals were deleted in the database while the outline still shows them. The question is
    // answered Yes, and the refusal box names the missing 食種.
    f.grid()->setCurrentIndex(row(f, QStringLiteral("2026-04-11,2")));
    MessageScript script;
    script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
    f.onCmdDelClick();
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().last().text,
             QStringLiteral("食種の削除に失敗しました。データベースから削除指定された食種がみつかりませんでした。"));
    // The stale row still leaves the outline, while パン's 給食内訳 row stays, since only 給食 rows were
    // deleted.
    QVERIFY(!f.model()->findRow(QStringLiteral("2026-04-11,2")).isValid());
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")).toInt(), 9);
}

// dropDish moves the first index's dish to the place of the second. A target outside the source's
// meal, or a meal row, changes nothing and shows no box, since no answer is queued.
void TestKondateMokuji::reorderWithinMeal()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QModelIndex third = row(f, QStringLiteral("2026-04-11,1,1,1,1,3,3"));
    const QModelIndex first = row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1"));
    const QString before = snapshot();
    // Onto a dish of another meal, or onto the meal row: refused silently.
    f.dropDish(third, row(f, QStringLiteral("2026-04-11,1,1,2,2,4,1")));
    f.dropDish(third, row(f, QStringLiteral("2026-04-11,1,1,1,1")));
    QCOMPARE(snapshot(), before);
    // Dropping the third dish on the first gives it 順番 1 and shifts the other two down, so the
    // stored order becomes 3, 1, 2.
    f.dropDish(third, first);
    QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(献立ID) FROM (SELECT 献立ID FROM 給食内訳 "
                                       "WHERE 給食ID = 1 ORDER BY 順番)")).toString(),
             QStringLiteral("3,1,2"));
    // The shown children of the meal follow the stored order.
    const QModelIndex meal = row(f, QStringLiteral("2026-04-11,1,1,1,1"));
    QStringList shown;
    for (int r = 0; r < f.model()->rowCount(meal); ++r)
        shown << f.model()->index(r, 1, meal).data().toString();
    QCOMPARE(shown, (QStringList{"焼魚", "ご飯", "味噌汁"}));
    // The other meals keep their numbers.
    QCOMPARE(db::scalar(QStringLiteral("SELECT 順番 FROM 給食内訳 WHERE 献立ID = 4")).toInt(), 1);
}

// The mouse: a dish pressed, dragged onto the first dish of its meal and let go.
void TestKondateMokuji::reorderByDragging()
{
    // The window must be shown and exposed before visualRect gives usable points, and 全表示 opens
    // every row so both dishes are in sight.
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.onOptDispAllClick();
    QTreeView *grid = f.grid();
    const QPoint from = grid->visualRect(row(f, QStringLiteral("2026-04-11,1,1,1,1,3,3"), 1)).center();
    const QPoint to = grid->visualRect(row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1"), 1)).center();
    // Pressing marks the dragged dish's row red through BackgroundRole.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, from);
    QCOMPARE(row(f, QStringLiteral("2026-04-11,1,1,1,1,3,3")).data(Qt::BackgroundRole).value<QBrush>().color(),
             QColor(Qt::red));
    // The move is sent as a QMouseEvent with LeftButton held, so the view sees a move with the
    // button down.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), grid->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &move);
    // After the drop the dish's identity ends in its new 順番, so the key ending ",3,1" names the
    // same dish as ",3,3".
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(献立ID) FROM (SELECT 献立ID FROM 給食内訳 "
                                       "WHERE 給食ID = 1 ORDER BY 順番)")).toString(),
             QStringLiteral("3,1,2"));
    // The dropped dish (its order number now 1) is no longer painted red.
    QVERIFY(row(f, QStringLiteral("2026-04-11,1,1,1,1,3,1")).data(Qt::BackgroundRole).value<QBrush>().color()
            != QColor(Qt::red));
}

// The injector counts the UPDATE statements on 順番 and fails the third. Moving the first dish onto
// the third renumbers all three dishes of meal 1, so the failure comes after two updates.
void TestKondateMokuji::reorderFailureShowsStoredOrder()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    const QString before = snapshot();
    int updates = 0;
    // The counter is captured by reference, so it keeps counting across calls.
    db::setFailureInjector([&updates](const QString &sql) {
        return sql.startsWith(QStringLiteral("UPDATE 給食内訳 SET 順番")) && ++updates == 3;
    });
    MessageScript script;
    script.answer(QMessageBox::Ok);
    f.dropDish(row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1")), row(f, QStringLiteral("2026-04-11,1,1,1,1,3,3")));
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QVERIFY(script.shown().first().text.startsWith(QStringLiteral("献立名移動中にエラーが発生しました。\r9999")));
    QCOMPARE(script.shown().first().title, QStringLiteral("献立一覧表-[AfterMoveRow]"));
    // The two updates that ran are undone, and the outline shows ご飯 first again, as stored.
    QCOMPARE(snapshot(), before);
    const QModelIndex meal = row(f, QStringLiteral("2026-04-11,1,1,1,1"));
    QCOMPARE(f.model()->index(0, 1, meal).data().toString(), QStringLiteral("ご飯"));

    // A dish deleted meanwhile elsewhere: refused, nothing written.
    runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = 2"));
    // Dish 2 was deleted directly in the database, so the outline still holds a row for it.
    const QString afterDelete = snapshot();
    MessageScript script2;
    script2.answer(QMessageBox::Ok);
    // A move involving the stale dish is refused with a box naming 献立ID 2. Nothing is written, and
    // the stale row leaves the outline.
    f.dropDish(row(f, QStringLiteral("2026-04-11,1,1,1,1,1,1")), row(f, QStringLiteral("2026-04-11,1,1,1,1,3,3")));
    VERIFY_MESSAGES(script2);
    QCOMPARE(script2.shown().first().text, QStringLiteral("移動は失敗しました。献立IDの値が不正です。献立ID = 2"));
    QCOMPARE(snapshot(), afterDelete);
    QVERIFY(!f.model()->findRow(QStringLiteral("2026-04-11,1,1,1,1,2,2")).isValid());
}

// Moving from the dish 粥 accepts the dialog and opens that record in the editor. The expected
// label 3 equals that meal's 給食 ID in the fixture.
void TestKondateMokuji::moveJumpsTheEditor()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondate editor(1);
    FormKondateMokuji f(1);
    f.grid()->setCurrentIndex(row(f, QStringLiteral("2026-04-11,1,2,1,3,5,1")));
    f.onCmdMoveClick();
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("粥"));
    QCOMPARE(KondateControls(editor).comboSyokusyu()->currentText(), QStringLiteral("軟食"));
    QCOMPARE(KondateControls(editor).labelID()->text(), QStringLiteral("3"));
}

void TestKondateMokuji::redisplayKeepsNodes()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    QTreeView *grid = f.grid();
    // The user opens a department and a meal, and closes a day.
    openFirstMeal(f);
    grid->setExpanded(row(f, QStringLiteral("2026-04-12")), false);
    // Meanwhile a new meal appears.
    addFirstDishOfMeal6();
    f.onCmdReViewClick();
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,1"))));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,1,1,1,1"))));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-12"))));
    // 別館 was never opened or closed by the user, so the redisplay gives it the state a new outline
    // gives, closed.
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-11,2")))); // never reported: as built
    // Meal 6 is a row the earlier outline lacked, so it comes up open.
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-12,1,1,3,6")))); // new row: open
    // Closed again after a second redisplay too.
    f.onCmdReViewClick();
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-12"))));
    // 全表示 opens everything; a double-click in the tree column toggles.
    f.onOptDispAllClick();
    for (const QModelIndex &i : f.model()->allRows())
        if (f.model()->rowCount(i) > 0)
            QVERIFY(grid->isExpanded(i));
    // A double-click in column 1 leaves 別館 open, while one in column 0 closes it.
    f.onGridDblClick(row(f, QStringLiteral("2026-04-11,2"), 1));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,2"))));
    f.onGridDblClick(row(f, QStringLiteral("2026-04-11,2"), 0));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-11,2"))));
    // The redisplay keeps 別館 closed and its diet kind open, both as they were left after 全表示.
    f.onCmdReViewClick();
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-11,2"))));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,2,1"))));
}

// The memory is filled from parallel lists of keys and states, with "2026-04-11,1" given twice.
// The expected values are the first state stored for a key, the state stored even when it is -1, 0
// for a key never stored, and 0 for the empty key although it was stored with -1.
void TestKondateMokuji::collapseState_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QList<qint16>>("states");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expected");
    const QStringList keys{"", "2026-04-11", "2026-04-11,1", "2026-04-11,1,1", "2026-04-11,1"};
    const QList<qint16> states{-1, 2, 0, -1, 2};
    QTest::newRow("collapsed") << keys << states << "2026-04-11" << 2;
    QTest::newRow("first of two equal keys") << keys << states << "2026-04-11,1" << 0;
    QTest::newRow("never reported") << keys << states << "2026-04-11,1,1" << -1;
    QTest::newRow("new row") << keys << states << "2026-04-13" << 0;
    QTest::newRow("empty key: the root") << keys << states << "" << 0;
}

void TestKondateMokuji::collapseState()
{
    QFETCH(QStringList, keys);
    QFETCH(QList<qint16>, states);
    QFETCH(QString, key);
    QFETCH(int, expected);
    // add is called in list order, which the duplicate-key row depends on.
    mokuji::CollapseMemory memory;
    for (int i = 0; i < keys.size(); ++i)
        memory.add(keys.at(i), states.at(i));
    QCOMPARE(int(memory.GetCollapseState(key)), expected);
}

// The settings group is removed first, so values from earlier runs cannot set the size.
void TestKondateMokuji::placeIsKept()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    QSettings().remove(QStringLiteral("FormKondateMokuji"));
    QSize size;
    {
        FormKondateMokuji f(1);
        // Both sizes are stored in units of a fifteenth of a pixel, so a width of 700 would be
        // stored as "10500".
        f.resize(700, 500);
        f.move(40, 30);
        size = f.size();
        f.reject();
    }
    QSettings s;
    s.beginGroup(QStringLiteral("FormKondateMokuji"));
    QCOMPARE(s.value(QStringLiteral("Width")).toString(), QString::number(size.width() * 15));
    QCOMPARE(s.value(QStringLiteral("Height")).toString(), QString::number(size.height() * 15));
    FormKondateMokuji again(1);
    QCOMPARE(again.size(), size);
    // Narrower than the two panels is not kept.
    s.setValue(QStringLiteral("Width"), QStringLiteral("1500"));
    s.setValue(QStringLiteral("Top"), QStringLiteral("abc"));
    // A stored width of "1500" is only 100 pixels and the stored top is not a number. The form
    // then falls back to its minimum width.
    FormKondateMokuji narrow(1);
    QCOMPARE(narrow.width(), narrow.minimumWidth());
}

// registerScheduleProcedures must run before the editor's command, which needs the screen and
// procedure it registers.
void TestKondateMokuji::openedFromTheEditor()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    registerScheduleProcedures();
    QVERIFY(isScreenRegistered(screens::FormKondateMokuji));
    QVERIFY(isProcedureRegistered(procs::FormKondateSyokusyuCopy_SyokubetuCopyShow));
    FormKondate editor(1);
    bool seen = false;
    // run is expected to show the dialog modally and return only after it closes. The zero-delay
    // timer therefore fires inside the dialog's event loop and rejects it, which lets run return.
    QTimer::singleShot(0, [&seen] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *index = qobject_cast<FormKondateMokuji *>(w)) {
                // The root of the fixture's planned outline has two days.
                seen = index->isModal() && index->model()->rowCount(index->model()->rootIndex()) == 2;
                index->reject();
            }
    });
    KondateControls(editor).run(DishCommandBar::Mokuji);
    QVERIFY(seen);
}

// The outline opens with its days and the departments of the days in
// sight; a department's diet kinds, meals and dishes are read when the view
// opens it.
void TestKondateMokuji::branchesAreReadWhenOpened()
{
    // The window must be exposed for the model to load the branches in sight.
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    KondateMokujiModel *m = f.model();
    auto loaded = [m] {
        QStringList ids;
        for (const QModelIndex &i : m->loadedRows())
            ids << i.data(KondateMokujiModel::IdentityRole).toString();
        return ids;
    };
    // At first only the root, the days and their departments are loaded, in outline order.
    const QStringList top{"", "2026-04-11", "2026-04-11,1", "2026-04-11,2", "2026-04-12", "2026-04-12,1"};
    QCOMPARE(loaded(), top);
    // The first department of the first day. hasChildren reports children while rowCount is still
    // 0, because none are read yet.
    const QModelIndex honkan = m->index(0, 0, m->index(0, 0, m->rootIndex()));
    QVERIFY(m->hasChildren(honkan));
    QCOMPARE(m->rowCount(honkan), 0);
    QVERIFY(!f.grid()->isExpanded(honkan));
    f.grid()->setExpanded(honkan, true);
    // Opening 本館 reads its diet kinds, meals and dishes and inserts them right after it in loaded
    // order, ahead of 別館.
    const QStringList branch{"2026-04-11,1,1", "2026-04-11,1,1,1,1", "2026-04-11,1,1,1,1,1,1", "2026-04-11,1,1,1,1,2,2",
                             "2026-04-11,1,1,1,1,3,3", "2026-04-11,1,1,2,2", "2026-04-11,1,1,2,2,4,1", "2026-04-11,1,2",
                             "2026-04-11,1,2,1,3", "2026-04-11,1,2,1,3,5,1"};
    QCOMPARE(loaded(), top.mid(0, 3) + branch + top.mid(3));
    // The branch's rows as a new outline gives them: closed.
    QVERIFY(!f.grid()->isExpanded(row(f, QStringLiteral("2026-04-11,1,1"))));
    QCOMPARE(row(f, QStringLiteral("2026-04-11,1,1,1,1"), 2).data().toString(), QStringLiteral("40"));
}

// A branch that is not read again keeps what the redisplay knew of it: the
// states of its rows, or for a branch never read, that its new rows open.
void TestKondateMokuji::redisplayKeepsUnreadBranches()
{
    // 本館 and its first meal are opened, then 本館 is closed, so its branch is loaded but closed when
    // the two redisplays run.
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    FormKondateMokuji f(1);
    QTreeView *grid = f.grid();
    openFirstMeal(f);
    grid->setExpanded(row(f, QStringLiteral("2026-04-11,1")), false);
    addFirstDishOfMeal6();
    f.onCmdReViewClick();
    f.onCmdReViewClick();
    // 本館 again, by position. Its branch is not read again until opened, yet opening it restores
    // the remembered states.
    const QModelIndex honkan = f.model()->index(0, 0, f.model()->index(0, 0, f.model()->rootIndex()));
    QCOMPARE(f.model()->rowCount(honkan), 0); // not read again
    QVERIFY(!grid->isExpanded(honkan));
    grid->setExpanded(honkan, true);
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,1,1"))));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-11,1,1,1,1"))));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-11,1,1,2,2"))));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-11,1,2"))));
    // Never read: the meal that got its first dish opens, the others do not.
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-04-12,1,1,3,6"))));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-12,1,1,1,5"))));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-04-12,1,1"))));
}

// The reads of the days, of the days' departments (all at once or a day's)
// and of one department's branch give the rows of the read of every dish at
// once, as the outline was built before.
void TestKondateMokuji::branchReadsMatchTheWholeRead()
{
    // The five extra meals test the joins. Meals 20, 21 and 22 lack a department, meal name or
    // diet kind row and drop out. Meal 23 is a second meal in a slot, with 順番 2. Meal 24 has no
    // date. For 予定 the whole read then gives the 7 fixture dishes plus those of meals 23 and 24,
    // so 9 rows.
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    // A department without a master row, a meal of no meal name, a diet kind
    // of another department, a second meal in a slot and a meal without a day.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(20, '2026-04-13', 9, 1, 1, 5, '予定'), (21, '2026-04-13', 1, 1, 9, 5, '予定'), "
                              "(22, '2026-04-13', 2, 2, 1, 5, '予定'), (23, '2026-04-11', 1, 1, 1, 7, '予定'), "
                              "(24, NULL, 2, 1, 1, 5, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(20, 20, 'a', 5, 1), (21, 21, 'b', 5, 1), (22, 22, 'c', 5, 1), (23, 23, 'd', 7, 2), "
                              "(24, 24, 'e', 5, 1)"));
    // Each state is compared on its own: day by day, all branches at once, and branch by branch.
    for (const QString state : {QStringLiteral("予定"), QStringLiteral("実施"), QStringLiteral("固定")}) {
        // The outline's query as it read every dish at once.
        auto q = db::select(QStringLiteral(
                                "SELECT 給食.ID, 給食.月日, 給食.部門ID, 部門マスター.部門名, 給食.種ID, 食種.食種名, "
                                "給食.食ID, 食事名.食事名, 給食.総数, 給食内訳.献立ID, 給食内訳.献立名, 給食内訳.順番, "
                                "給食内訳.食数 "
                                "FROM 部門マスター INNER JOIN 給食 ON 部門マスター.部門ID = 給食.部門ID "
                                "INNER JOIN 食種 ON 給食.種ID = 食種.種ID AND 給食.部門ID = 食種.部門ID "
                                "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
                                "INNER JOIN 食事名 ON 給食.食ID = 食事名.食ID "
                                "WHERE 給食.区 = ? "
                                "ORDER BY 給食.月日, 給食.部門ID, 給食.種ID, 給食.食ID, 給食内訳.順番, 給食内訳.献立ID"),
                            {state});
        QVERIFY(q);
        QStringList whole, wholeDays, wholeBranches;
        // Collects the whole read three ways: every row as text, the days in first-seen order, and
        // the date-department branches in first-seen order.
        while (q->next()) {
            QStringList cells;
            for (int c = 0; c < 13; ++c)
                cells << q->value(c).toString();
            whole << cells.join(u'|');
            if (!wholeDays.contains(cells.at(1)))
                wholeDays << cells.at(1);
            const QString branch = cells.at(1) + u'|' + cells.at(2) + u'|' + cells.at(3);
            if (!wholeBranches.contains(branch))
                wholeBranches << branch;
        }
        // Reads the days, then each day's branches. The lists must match the whole read in order
        // too, since QCOMPARE compares them element by element.
        QList<QDate> days;
        QVERIFY(mokuji::readDays(state, &days));
        QStringList readDays, dayBranches;
        for (const QDate &day : days) {
            readDays << day.toString(Qt::ISODate);
            QList<mokuji::Branch> ofDay;
            QVERIFY(mokuji::readBranches(state, day, &ofDay));
            for (const mokuji::Branch &b : ofDay)
                dayBranches << b.date.toString(Qt::ISODate) + u'|' + QString::number(b.bumonId) + u'|' + b.bumonName;
        }
        QCOMPARE(readDays, wholeDays);
        QCOMPARE(dayBranches, wholeBranches);
        // Reading every branch's records in turn must give the whole read's rows in the same order
        // and with the same 13 cells.
        QList<mokuji::Branch> branches;
        QVERIFY(mokuji::readBranches(state, &branches));
        QStringList read, readBranches;
        for (const mokuji::Branch &b : branches) {
            readBranches << b.date.toString(Qt::ISODate) + u'|' + QString::number(b.bumonId) + u'|' + b.bumonName;
            QList<mokuji::Record> records;
            QVERIFY(mokuji::readBranchRecords(state, b.date, b.bumonId, &records));
            for (const mokuji::Record &r : records)
                read << QStringList{QString::number(r.mealId), r.date.toString(Qt::ISODate), QString::number(r.bumonId),
                                    r.bumonName, QString::number(r.syuId), r.syuName, QString::number(r.syokuId),
                                    r.syokuName, r.sosu.toString(), QString::number(r.kondateId), r.kondateName,
                                    QString::number(r.jyunban), r.syokusu.toString()}
                            .join(u'|');
        }
        QCOMPARE(readBranches, wholeBranches);
        QCOMPARE(read, whole);
        if (state == QStringLiteral("予定"))
            QCOMPARE(whole.size(), 9);
    }
}

// The outline reads a day's departments and a department's rows as they
// come near sight; whatever the user does, the rows on the screen are those
// of the whole outline built and laid open at once, the same gestures given.
void TestKondateMokuji::rowsInSightAsTheWholeOutline_data()
{
    QTest::addColumn<bool>("showAll");
    QTest::addColumn<bool>("redisplay");
    QTest::addColumn<bool>("dragged");  // the scroll bar dragged far down, the row at the top clicked
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("opened") << false << false << false << QStringList{};
    QTest::newRow("opened, pages down") << false << false << false << QStringList{"PgDown", "PgDown", "PgDown"};
    QTest::newRow("opened, to the end") << false << false << false << QStringList{"Ctrl+End"};
    QTest::newRow("全表示") << true << false << false << QStringList{};
    QTest::newRow("全表示, pages down") << true << false << false << QStringList{"PgDown", "PgDown", "PgDown", "PgDown"};
    QTest::newRow("全表示, rows down") << true << false << false << QStringList(70, QStringLiteral("Down"));
    QTest::newRow("全表示, to the end") << true << false << false << QStringList{"Ctrl+End"};
    QTest::newRow("全表示, to the end, pages up")
        << true << false << false << QStringList{"Ctrl+End", "PgUp", "PgUp", "PgUp", "PgUp"};
    QTest::newRow("全表示, to the end, rows up")
        << true << false << false << QStringList{"Ctrl+End"} + QStringList(60, QStringLiteral("Up"));
    QTest::newRow("全表示, dragged, pages up") << true << false << true << QStringList{"PgUp", "PgUp"};
    QTest::newRow("全表示, dragged, rows up") << true << false << true << QStringList(40, QStringLiteral("Up"));
    QTest::newRow("全表示, 再表示, pages down") << true << true << false << QStringList{"PgDown", "PgDown", "PgDown"};
}

// A second, fully built model in a plain view of the same font and size serves as the reference.
// Both get the same clicks and keys, and the rows in sight must match.
void TestKondateMokuji::rowsInSightAsTheWholeOutline()
{
    QFETCH(bool, showAll);
    QFETCH(bool, redisplay);
    QFETCH(bool, dragged);
    QFETCH(QStringList, keys);
    TestDatabase t;
    QVERIFY(t.isValid());
    largeFixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTreeView *grid = f.grid();

    // The whole outline at once, as 献立一覧表 built it before, in a view of
    // the grid's size: the days open, or every node after 全表示.
    QList<mokuji::Record> records;
    // readRecords reads every planned dish at once, and build(records, 1) builds the whole outline
    // in mode 1.
    QVERIFY(mokuji::readRecords(QStringLiteral("予定"), &records));
    KondateMokujiModel whole;
    whole.build(records, 1);
    QTreeView view;
    view.setFont(grid->font());
    view.setUniformRowHeights(true);
    view.setModel(&whole);
    view.resize(grid->size());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Without 全表示 the reference opens the root and each day, the rows a new outline shows open.
    // With it, every node is open.
    if (showAll) {
        view.expandAll();
    } else {
        view.setExpanded(whole.rootIndex(), true);
        for (int r = 0; r < whole.rowCount(whole.rootIndex()); ++r)
            view.setExpanded(whole.index(r, 0, whole.rootIndex()), true);
    }

    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    if (showAll)
        QTest::mouseClick(button(f, QStringLiteral("全表示")), Qt::LeftButton);
    if (redisplay)
        QTest::mouseClick(button(f, QStringLiteral("再表示")), Qt::LeftButton);
    // Drags the scroll bar's slider from its centre, found through the style, to 80% of the bar's
    // height, far into rows the form has not read.
    if (dragged) {
        QScrollBar *bar = grid->verticalScrollBar();
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        const QPoint handle =
            bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
        QTest::mousePress(bar, Qt::LeftButton, {}, handle);
        const QPoint to(handle.x(), bar->height() * 8 / 10);
        QTest::mouseMove(bar, to);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, to);
        QVERIFY(bar->value() > 0);
    }
    // Clicking the top row gives the grid focus and makes that row current. The reference is then
    // scrolled so the same row is at its top and current.
    const QModelIndex top = grid->indexAt(QPoint(0, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(top).center());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    const QModelIndex sameTop = whole.findRow(top.data(KondateMokujiModel::IdentityRole).toString());
    view.scrollTo(sameTop, QAbstractItemView::PositionAtTop);
    view.setCurrentIndex(sameTop);
    // Rows must be equally tall, or page keys would move the two views by different numbers of
    // rows.
    QCOMPARE(view.visualRect(sameTop).height(), grid->visualRect(top).height());
    // Each key goes to the focused grid and then to the reference view.
    for (const QString &key : keys) {
        const QKeyCombination k = QKeySequence(key)[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
        QTest::keyClick(&view, k.key(), k.keyboardModifiers());
    }
    QCOMPARE(view.viewport()->height(), grid->viewport()->height());
    // Equal viewport heights show the same number of rows, so any difference in rowsInSight comes
    // from the outline itself.
    QCOMPARE(rowsInSight(grid), rowsInSight(&view));
    // Not every row was read.
    QVERIFY(f.model()->loadedRows().size() < whole.loadedRows().size());
}

// 全表示 and 再表示 leave the rows in sight where they were, wherever the
// keys left the current row: the first row in sight stays the first (the
// rows of the branches opened above the current row push it down, not the
// first row up).
void TestKondateMokuji::showAllAndRedisplayKeepTheRowsInSight_data()
{
    // The first case leaves 04月02日 current below the top row. The second leaves the current row
    // wherever a page and two rows down end.
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("current");
    QTest::newRow("Ctrl+Home, down to 04月02日")
        << QStringList{"Ctrl+Home"} + QStringList(6, QStringLiteral("Down")) << "2026-04-02";
    QTest::newRow("a page down, rows down") << QStringList{"PgDown", "Down", "Down"} << QString();
}

// Clicking the root gives the grid focus before the keys.
void TestKondateMokuji::showAllAndRedisplayKeepTheRowsInSight()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, current);
    TestDatabase t;
    QVERIFY(t.isValid());
    largeFixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTreeView *grid = f.grid();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.model()->rootIndex()).center());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    for (const QString &key : keys) {
        const QKeyCombination k = QKeySequence(key)[0];
        QTest::keyClick(QApplication::focusWidget(), k.key(), k.keyboardModifiers());
    }
    const auto identity = [](const QModelIndex &i) { return i.data(KondateMokujiModel::IdentityRole).toString(); };
    if (!current.isEmpty())
        QCOMPARE(identity(grid->currentIndex()), current);
    // The current row must not be the top one, so that keeping the top row does not just follow
    // the current row.
    const QString top = identity(grid->indexAt(QPoint(0, 0)));
    QVERIFY(identity(grid->currentIndex()) != top);
    QTest::mouseClick(button(f, QStringLiteral("全表示")), Qt::LeftButton);
    QCOMPARE(identity(grid->indexAt(QPoint(0, 0))), top);
    const QModelIndex first = grid->indexAt(QPoint(0, 0));
    // After 全表示 the top row is a leaf or open.
    QVERIFY(!f.model()->hasChildren(first) || grid->isExpanded(first));
    QTest::mouseClick(button(f, QStringLiteral("再表示")), Qt::LeftButton);
    QCOMPARE(identity(grid->indexAt(QPoint(0, 0))), top);
}

// 全表示, then the servings of the last dish, whose department is read
// as the user goes to the end: stored and shown.
void TestKondateMokuji::editOnARowReadLate()
{
    // 全表示, then Ctrl+End: the last dish, 1920 of meal 960, is only read when the user goes to the
    // end.
    TestDatabase t;
    QVERIFY(t.isValid());
    largeFixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTreeView *grid = f.grid();
    QTest::mouseClick(button(f, QStringLiteral("全表示")), Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.model()->rootIndex()).center());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    const QModelIndex last = grid->currentIndex();
    // 2026-05-30, department 4, kind 2, meal 2, meal 960, 献立ID 1920 with 順番 2, as largeFixture
    // derives for i = 959.
    QCOMPARE(last.data(KondateMokujiModel::IdentityRole).toString(), QStringLiteral("2026-05-30,4,2,2,960,1920,2"));
    const QModelIndex count = last.siblingAtColumn(KondateMokujiModel::CountColumn);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(count).center());
    QTRY_COMPARE(grid->currentIndex(), count);
    // The first digit opens the cell's editor, which takes the next.
    for (const Qt::Key key : {Qt::Key_2, Qt::Key_5, Qt::Key_Return})
        QTest::keyClick(QApplication::focusWidget(), key);
    // QTRY waits until the value is stored, then the cell must show it too.
    QTRY_COMPARE(db::scalar(QStringLiteral("SELECT 食数 FROM 給食内訳 WHERE 献立ID = 1920")).toInt(), 25);
    QCOMPARE(count.data().toString(), QStringLiteral("25"));
    // Only the edited dish differs from the 40 every dish started with.
    QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食内訳 WHERE 食数 <> 40")).toInt(), 1);
}

// A day not read before 再表示 (far from sight) is read as the user goes
// to the end: the department it did not have comes up open, the others as
// built, and within those a meal it did not have comes up open.
void TestKondateMokuji::redisplayKeepsUnreadDays()
{
    // The form opens with the last day unread. The rows added for 30 May come before 再表示, which
    // then finds them.
    TestDatabase t;
    QVERIFY(t.isValid());
    largeFixture();
    FormKondateMokuji f(1);
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTreeView *grid = f.grid();
    // Meanwhile the last day gets a department and, in 部門1, a meal.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (5, '部門5')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (5, 1, '食種1', 40)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (3, '夕食')"));
    // Meal 961 is in the new 部門5, and meal 962 is a 夕食 in 部門1, kind 1, on the same day.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                              "(961, '2026-05-30', 5, 1, 1, 40, '予定'), (962, '2026-05-30', 1, 1, 3, 40, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(1921, 961, '新1', 40, 1), (1922, 962, '新2', 40, 1)"));
    // After 再表示 and Ctrl+End, the unread last day is read. The department it lacked, 部門5, comes up
    // open with its diet kind.
    QTest::mouseClick(button(f, QStringLiteral("再表示")), Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(f.model()->rootIndex()).center());
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-05-30,5"))));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-05-30,5,1"))));
    const QModelIndex honbu = row(f, QStringLiteral("2026-05-30,1"));
    // 部門1 existed before, so it comes up closed. The Right key opens it.
    QVERIFY(!grid->isExpanded(honbu));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(honbu).center());
    QTRY_COMPARE(grid->currentIndex(), honbu);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTRY_VERIFY(grid->isExpanded(honbu));
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-05-30,1,1"))));
    QVERIFY(grid->isExpanded(row(f, QStringLiteral("2026-05-30,1,1,3,962"))));
    // Within 部門1 kind 1, the new meal 962 comes up open while the existing 朝食, meal 945 (i = 944
    // in largeFixture), stays closed.
    QVERIFY(!grid->isExpanded(row(f, QStringLiteral("2026-05-30,1,1,1,945"))));
}

ZENBAKO_TEST_MAIN(TestKondateMokuji)
#include "tst_kondatemokuji.moc"
