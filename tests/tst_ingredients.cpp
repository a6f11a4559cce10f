/*
 * Tests the ingredient lines of a dish in FormKondate. It covers the entry parsers
 * utiwake::acceptKou and acceptSuryo, the food-group and food pickers, and the IngredientGrid,
 * which writes each edit, pick, move and delete to 献立内訳 at once. Most tests build a TestDatabase,
 * load foodFixture, open a dish with openDish, insert lines with addLine and reload the grid with
 * LoadKondateUtiwake. They then compare stored(), the table's lines in 行 order, with shown(), the
 * grid's lines in the same text form. Write failures come from db::setFailureInjector, cleared in
 * cleanup, and expected messages are answered through MessageScript.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "masters/FoodListNotifier.h"
#include "menu/FoodPickers.h"
#include "menu/FormKondate.h"
#include "menu/IngredientLines.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QBrush>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using utiwake::Table;

namespace {
// Two groups (one of a class that does not exist), foods of several kinds.
void foodFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES "
                              "(1, 11, '野菜', 2), (1, 10, '米', 1), (9, 12, '分類なし', 0)"));
    // Foods 101, 201 and 202 count per person (単総区分 1); 102 has 0 and 203 has Null, both of which
    // the pickers mark with *. The factor of 102 is 0 and that of 203 is Null.
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, 単総区分, 使用単位, 使用係数) VALUES "
        "(1, 101, '精白米', 'ｾｲﾊｸﾏｲ', 10, 1, 'g', 1), "
        "(2, 102, 'もち米', 'ﾓﾁｺﾞﾒ', 10, 0, NULL, 0), "
        "(3, 201, 'キャベツ', 'ｷｬﾍﾞﾂ', 11, 1, 'g', 1), "
        "(4, 202, 'かぼちゃ', 'ｶﾎﾞﾁｬ', 11, 1, '個', 0.5), "
        "(5, 203, 'たまねぎ', 'ﾀﾏﾈｷﾞ', 11, NULL, 'g', NULL)"));
}

void addLine(int kondateId, int gyo, int kou, int food, const QVariant &suryo)
{
    // Writes a line straight to the table, bypassing the grid, so callers reload the grid
    // afterwards.
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, ?, ?, ?)"),
               {kondateId, gyo, kou, food, suryo});
}

// 行:食品ID:数量 of the dish's lines by 行.
QString stored(int kondateId)
{
    QStringList out;
    // rowid breaks ties, so lines that share a 行 keep their insertion order; each line prints as
    // 行:項:食品ID:数量, with - for a Null 数量.
    auto q = db::select(QStringLiteral("SELECT 行, 項, 食品ID, 数量 FROM 献立内訳 WHERE 献立ID = ? ORDER BY 行, rowid"),
                        {kondateId});
    while (q && q->next())
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(q->value(0).toInt())
                   .arg(q->value(1).toInt())
                   .arg(q->value(2).toInt())
                   .arg(q->value(3).isNull() ? QStringLiteral("-") : q->value(3).toString());
    return out.join(QLatin1Char(' '));
}

// The grid's lines as the same text.
QString shown(IngredientGrid *g)
{
    QStringList out;
    // Uses the same four fields and the same - for Null, so shown(g) equal to stored(id) means the
    // grid holds exactly what the table does.
    for (const auto &l : g->lines())
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(l.gyo)
                   .arg(l.kou.toInt())
                   .arg(l.syokuhinId)
                   .arg(l.suryo.isNull() ? QStringLiteral("-") : l.suryo.toString());
    return out.join(QLatin1Char(' '));
}

// The text of a grid cell as the grid shows it.
QString cell(IngredientGrid *g, int row, int column)
{
    // Reads the display text from the model, so a value that was never set reads as an empty
    // string.
    return g->model()->index(row, column).data().toString();
}

int rowOfFood(QTableWidget *g, int food)
{
    // The food grid holds the food ID in column 0; returns -1 when no row has it.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 0) && g->item(r, 0)->text().toInt() == food)
            return r;
    return -1;
}

int rowOfGroup(QTableWidget *g, int group)
{
    // The group grid holds the group code in column 1; returns -1 when no row matches.
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, 1) && g->item(r, 1)->text().toInt() == group)
            return r;
    return -1;
}

// An editor on the first day with a stored dish, its lines shown.
void openDish(FormKondate &f)
{
    // Runs the Tuika command to start a new dish, then names it and fills in its counts.
    f.session()->run(KondateCommand::Tuika);
    KondateControls(f).textKondate()->setText(QStringLiteral("炒め物"));
    KondateControls(f).textSyokuSu()->setText(QStringLiteral("50"));
    KondateControls(f).textSosu()->setText(QStringLiteral("50"));
    // Entering the grid stores the dish, which gets key 1 in the empty table.
    f.onGridMeisaiGotFocus();
    QCOMPARE(KondateControls(f).labelKondateID()->text(), QStringLiteral("1"));
}

void pick(FormKondate &f, int group, int food)
{
    // Chooses the group row, then the food in column 1, then places that food at the grid's
    // current cell; a code that is not found gives row -1 and no choice.
    KondateControls(f).gridSyokuhinGun()->setCurrentCell(rowOfGroup(KondateControls(f).gridSyokuhinGun(), group), 0);
    KondateControls(f).gridSyokuhin()->setCurrentCell(rowOfFood(KondateControls(f).gridSyokuhin(), food), 1);
    KondateControls(f).pickers()->placeChosenFood();
}
} // namespace

// QTest runs each private slot in declaration order as a test, with cleanup after each one; each
// *_data slot feeds rows to the test of the same name.
class TestIngredients : public QObject {
    Q_OBJECT

private slots:
    // Clears any injector a test left behind, even one that failed half way.
    void cleanup() { db::setFailureInjector({}); }

    void entries_data();
    void entries();
    void pickers();
    void buildDishByPicking();
    void cellEditsStoreOrRefuse_data();
    void cellEditsStoreOrRefuse();
    void deleteAndMoveWithFoodOnTwoLines();
    void dragMovesLine();
    void failureShownAndGridReloaded();
    void foodListUnloadRefreshesFoods();
    void detailButtonRefreshesLines();
};

// 項 and 数量 as typed: accepted, refused, narrowed.
void TestIngredients::entries_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVariant>("value");
    // Refused rows carry a Null value, which entries never reads.
    const QVariant null;
    QTest::newRow("数量 whole") << "数量" << "120" << true << QVariant("120");
    QTest::newRow("数量 decimal") << "数量" << "0.5" << true << QVariant("0.5");
    // The outer blanks are removed, while the inner blanks stay.
    QTest::newRow("数量 fraction with blanks") << "数量" << " 1 / 2 " << true << QVariant("1 / 2");
    QTest::newRow("数量 full-width narrowed") << "数量" << "１２．５" << true << QVariant("12.5");
    QTest::newRow("数量 full-width fraction") << "数量" << "１／３" << true << QVariant("1/3");
    // A blank 数量 is accepted as Null rather than refused.
    QTest::newRow("数量 blank is Null") << "数量" << "  " << true << null;
    QTest::newRow("数量 unfinished fraction") << "数量" << "3/" << false << null;
    QTest::newRow("数量 zero denominator") << "数量" << "1/0" << false << null;
    QTest::newRow("数量 two points") << "数量" << "1.2.3" << false << null;
    QTest::newRow("数量 two slashes") << "数量" << "1/2/3" << false << null;
    QTest::newRow("数量 letters") << "数量" << "10g" << false << null;
    QTest::newRow("数量 negative") << "数量" << "-5" << false << null;
    QTest::newRow("項 blank is 1") << "項" << "" << true << QVariant(1);
    QTest::newRow("項 whole") << "項" << "3" << true << QVariant(3);
    QTest::newRow("項 full-width") << "項" << "２" << true << QVariant(2);
    // Zero, fractions and decimals are all refused for 項.
    QTest::newRow("項 zero") << "項" << "0" << false << null;
    QTest::newRow("項 fraction") << "項" << "1/2" << false << null;
    QTest::newRow("項 decimal") << "項" << "1.5" << false << null;
}

void TestIngredients::entries()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QVariant, value);
    if (column == QStringLiteral("項")) {
        // acceptKou returns an empty optional on refusal, and otherwise the whole number.
        const auto v = utiwake::acceptKou(typed);
        QCOMPARE(v.has_value(), accepted);
        if (accepted)
            QCOMPARE(*v, value.toInt());
    } else {
        // acceptSuryo returns the narrowed text as a QVariant, or a Null one for a blank entry.
        const auto v = utiwake::acceptSuryo(typed);
        QCOMPARE(v.has_value(), accepted);
        if (accepted)
            QCOMPARE(*v, value);
    }
}

// Groups of known classes by 順; foods by reading with the mark, the unit
// text and the kana row.
void TestIngredients::pickers()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    QList<pickers::Group> groups;
    QVERIFY(pickers::readFoodGroups(&groups));
    QStringList names;
    for (const auto &g : groups)
        names << g.name;
    // Group 12 is left out because class 9 has no 食品分類 row; 栄養補助食品 is not inserted by foodFixture,
    // yet it is listed last.
    QCOMPARE(names, (QStringList{"米", "野菜", "栄養補助食品"}));

    QList<pickers::Food> foods;
    QVERIFY(pickers::readGroupFoods(11, QString(), &foods));
    QStringList rows;
    for (const auto &f : foods)
        rows << f.name + QLatin1Char('|') + f.mark + QLatin1Char('|') + f.unitText;
    // Foods sort by reading (ｶﾎﾞﾁｬ, ｷｬﾍﾞﾂ, ﾀﾏﾈｷﾞ), and the unit text joins 使用単位 with 使用係数, as in 個
    // (0.5). たまねぎ, with a Null 単総区分 and factor, gets the * mark and no unit text.
    QCOMPARE(rows, (QStringList{"かぼちゃ| |個 (0.5)", "キャベツ| |g (1)", "たまねぎ|*|"}));
    // The condition filters by reading: [ｶ-ｺ] keeps ｶﾎﾞﾁｬ and ｷｬﾍﾞﾂ, [ﾀ-ﾄ] keeps ﾀﾏﾈｷﾞ, and ﾜ*
    // matches nothing in group 10, yet the call still returns true.
    QVERIFY(pickers::readGroupFoods(11, QStringLiteral("Like '[ｶ-ｺ]*'"), &foods));
    QCOMPARE(foods.size(), 2);
    QVERIFY(pickers::readGroupFoods(11, QStringLiteral("Like '[ﾀ-ﾄ]*'"), &foods));
    QCOMPARE(foods.size(), 1);
    QVERIFY(pickers::readGroupFoods(10, QStringLiteral("Like 'ﾜ*'"), &foods));
    QCOMPARE(foods.size(), 0);
    // Sorted by reading, もち米 (ﾓﾁｺﾞﾒ) follows 精白米 (ｾｲﾊｸﾏｲ).
    QVERIFY(pickers::readGroupFoods(10, QString(), &foods));
    QCOMPARE(foods.at(1).name + foods.at(1).mark + foods.at(1).unitText, QStringLiteral("もち米*")); // factor 0
}

// A dish of several lines built by picking foods: the input row starts a
// new line (行 + 1, 項 copied), a line gets its food replaced.
void TestIngredients::buildDishByPicking()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    // The dish had no key yet when the grid was entered: the food tab was
    // refused. Entering the grid again, the dish saved, turns to the foods.
    QCOMPARE(KondateControls(f).tabList()->currentIndex(), 0);
    f.onGridMeisaiGotFocus();
    QCOMPARE(KondateControls(f).tabList()->currentIndex(), 1);
    // The grid has only the input row, since the dish has no lines.
    QCOMPARE(g->rowCount(), 1);
    // Entering the grid chose the first group, whose foods are listed.
    QCOMPARE(KondateControls(f).gridSyokuhin()->rowCount(), 2);

    g->setCurrentCell(0, IngredientGrid::ColSuryo);
    pick(f, 10, 101);
    QCOMPARE(stored(1), QStringLiteral("1:1:101:-"));
    QCOMPARE(g->currentRow(), 0);
    QCOMPARE(g->currentColumn(), int(IngredientGrid::ColSuryo));
    // A cell edit is stored at once and returns true when it is accepted.
    QVERIFY(g->cellEdited(0, IngredientGrid::ColKou, QStringLiteral("2")));
    // The input row is now row 1, and the new line gets 行 2 and copies 項 2 from the line above.
    g->setCurrentCell(1, IngredientGrid::ColSuryo);
    pick(f, 11, 201);
    QCOMPARE(stored(1), QStringLiteral("1:2:101:- 2:2:201:-"));
    QCOMPARE(cell(g, 1, IngredientGrid::ColName), QStringLiteral("キャベツ"));
    QCOMPARE(cell(g, 1, IngredientGrid::ColUnit), QStringLiteral("g"));

    // Replace the food of line 1: 行, 項 and 数量 stay.
    QVERIFY(g->cellEdited(0, IngredientGrid::ColSuryo, QStringLiteral("８０")));
    g->setCurrentCell(0, IngredientGrid::ColSuryo);
    pick(f, 11, 203);
    // The full-width ８０ typed before the pick was stored narrowed as 80.
    QCOMPARE(stored(1), QStringLiteral("1:2:203:80 2:2:201:-"));
    // 総量 marks a food whose quantity is the dish's total (an empty flag
    // reads as a total), as the food list's "総" does; a food per person
    // shows nothing there.
    QCOMPARE(cell(g, 0, IngredientGrid::ColSouryo), QStringLiteral("*"));
    QCOMPARE(cell(g, 1, IngredientGrid::ColSouryo), QString());
    QCOMPARE(shown(g), stored(1));

    // No current row: nothing is placed.
    g->setCurrentCell(-1, -1);
    pick(f, 11, 202);
    QCOMPARE(stored(1), QStringLiteral("1:2:203:80 2:2:201:-"));
}

// Cell edits are stored at once; a refused entry keeps the stored value.
void TestIngredients::cellEditsStoreOrRefuse_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message"); // title of the refusal, "" none
    QTest::addColumn<QString>("shown");   // the cell afterwards
    QTest::newRow("fraction") << int(IngredientGrid::ColSuryo) << "1/2" << "1:1:101:1/2" << "" << "1/2";
    QTest::newRow("emptied quantity: Null") << int(IngredientGrid::ColSuryo) << "" << "1:1:101:-" << "" << "";
    QTest::newRow("full-width quantity narrowed") << int(IngredientGrid::ColSuryo) << "１２．５" << "1:1:101:12.5" << ""
                                                  << "12.5";
    // 3/ is refused with 数量エラー, and the stored 30 stays in both the table and the cell.
    QTest::newRow("unreadable quantity kept") << int(IngredientGrid::ColSuryo) << "3/" << "1:1:101:30" << "数量エラー"
                                              << "30";
    // A blank 項 is stored as 1 without any message.
    QTest::newRow("blank 項 stored as 1") << int(IngredientGrid::ColKou) << " " << "1:1:101:30" << "" << "";
    QTest::newRow("項 4") << int(IngredientGrid::ColKou) << "4" << "1:4:101:30" << "" << "4";
    // 1.5 is refused with 項エラー, and the cell shows the stored 1.
    QTest::newRow("項 decimal kept") << int(IngredientGrid::ColKou) << "1.5" << "1:1:101:30" << "項エラー" << "1";
}

void TestIngredients::cellEditsStoreOrRefuse()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    addLine(1, 1, 1, 101, QStringLiteral("30"));
    addLine(1, 2, 1, 201, QVariant());
    KondateControls(f).gridSyokuhinMeisai()->LoadKondateUtiwake();
    MessageScript script;
    // An Ok answer is scripted only for rows that expect a refusal message.
    if (!message.isEmpty())
        script.answer(QMessageBox::Ok);
    // cellEdited returns true exactly when no message is expected.
    QCOMPARE(KondateControls(f).gridSyokuhinMeisai()->cellEdited(0, column, typed), message.isEmpty());
    VERIFY_MESSAGES(script);
    if (!message.isEmpty())
        QCOMPARE(script.shown().first().title, message);
    QCOMPARE(stored(1), after + QStringLiteral(" 2:1:201:-"));
    // A blank 項 stays blank until the lines are read again.
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    QCOMPARE(cell(g, 0, column), shown);
    g->LoadKondateUtiwake();
    // After the reload a blank 項 shows the stored 1, while other cells read as before.
    QCOMPARE(cell(g, 0, column), shown.isEmpty() && column == IngredientGrid::ColKou ? QStringLiteral("1") : shown);
    // The input row takes nothing.
    QVERIFY(!KondateControls(f).gridSyokuhinMeisai()->cellEdited(2, column, QStringLiteral("5")));
}

// One food on two lines: deleting and moving still end with 行 1..n in grid order.
void TestIngredients::deleteAndMoveWithFoodOnTwoLines()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    addLine(1, 1, 1, 101, QStringLiteral("10"));
    addLine(1, 2, 1, 201, QStringLiteral("20"));
    addLine(1, 3, 1, 101, QStringLiteral("30"));
    addLine(1, 4, 1, 202, QStringLiteral("40"));
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    g->LoadKondateUtiwake();

    // Line 3 (the second 101) to the top.
    g->moveLine(2, 0);
    QCOMPARE(stored(1), QStringLiteral("1:1:101:30 2:1:101:10 3:1:201:20 4:1:202:40"));
    QCOMPARE(shown(g), stored(1));
    // Line 1 to the bottom.
    g->moveLine(0, 3);
    // Moving row 0 to the last row puts it after the others, and 行 is renumbered again.
    QCOMPARE(stored(1), QStringLiteral("1:1:101:10 2:1:201:20 3:1:202:40 4:1:101:30"));

    // Delete: No changes nothing; Yes removes that line only.
    g->setCurrentCell(0, IngredientGrid::ColSuryo);
    {
        MessageScript script;
        script.answer(QMessageBox::No);
        g->deleteCurrentLine();
        VERIFY_MESSAGES(script);
        // The question names the food on that line.
        QCOMPARE(script.shown().first().text, QStringLiteral("「精白米」を削除します。よろしいですか？"));
        QCOMPARE(script.shown().first().title, QStringLiteral("食品の削除"));
    }
    QCOMPARE(stored(1), QStringLiteral("1:1:101:10 2:1:201:20 3:1:202:40 4:1:101:30"));
    {
        MessageScript script;
        script.answer(QMessageBox::Yes);
        g->deleteCurrentLine();
        VERIFY_MESSAGES(script);
    }
    // Only row 0's line was removed, even though food 101 is still on another line; the rest
    // renumber to 1..3.
    QCOMPARE(stored(1), QStringLiteral("1:1:201:20 2:1:202:40 3:1:101:30"));
    QCOMPARE(shown(g), stored(1));
    // The input row: nothing, no question.
    g->setCurrentCell(3, IngredientGrid::ColSuryo);
    g->deleteCurrentLine();
    QCOMPARE(stored(1), QStringLiteral("1:1:201:20 2:1:202:40 3:1:101:30"));
}

// A line dragged with the mouse is painted green while it is held and
// stored at the row it is let go on.
void TestIngredients::dragMovesLine()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    addLine(1, 1, 1, 101, QStringLiteral("10"));
    addLine(1, 2, 1, 201, QStringLiteral("20"));
    addLine(1, 3, 1, 202, QStringLiteral("30"));
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    g->LoadKondateUtiwake();
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The centre of a line's name cell, where the mouse presses and releases.
    auto at = [g](int row) { return g->visualRect(g->model()->index(row, IngredientGrid::ColName)).center(); };
    auto background = [g](int row, int column) {
        return g->model()->index(row, column).data(Qt::BackgroundRole).value<QBrush>().color();
    };
    // True when no name cell has a background set, that is, when no line is held.
    auto unpainted = [g] {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->model()->index(r, IngredientGrid::ColName).data(Qt::BackgroundRole).isValid())
                return false;
        return true;
    };
    // Pressing on the third line holds it: its 項, name and unit cells turn pure green, while row 1
    // stays unpainted.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(2));
    for (int c : {int(IngredientGrid::ColKou), int(IngredientGrid::ColName), int(IngredientGrid::ColUnit)})
        QCOMPARE(background(2, c), QColor(0x00, 0xFF, 0x00));
    QVERIFY(!g->model()->index(1, IngredientGrid::ColName).data(Qt::BackgroundRole).isValid());
    // Releasing on row 0 moves the held line there, stores 行 anew and clears the colour.
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(0));
    QCOMPARE(stored(1), QStringLiteral("1:1:202:30 2:1:101:10 3:1:201:20"));
    QCOMPARE(shown(g), stored(1));
    QVERIFY(unpainted());
    // Let go where it was held: nothing moves, the colour goes.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(1));
    QVERIFY(!unpainted());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(1));
    QVERIFY(unpainted());
    QCOMPARE(stored(1), QStringLiteral("1:1:202:30 2:1:101:10 3:1:201:20"));
    // Pressed on the input row: nothing is held.
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, at(3));
    QVERIFY(unpainted());
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, {}, at(0));
    // A release on row 0 after a press that held nothing leaves the order as it was.
    QCOMPARE(stored(1), QStringLiteral("1:1:202:30 2:1:101:10 3:1:201:20"));
}

// A failed write: the message names the operation, nothing half-written,
// the grid shows what is stored.
void TestIngredients::failureShownAndGridReloaded()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    addLine(1, 1, 1, 101, QStringLiteral("10"));
    addLine(1, 2, 1, 201, QStringLiteral("20"));
    addLine(1, 3, 1, 202, QStringLiteral("30"));
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    g->LoadKondateUtiwake();
    int updates = 0;
    // Counts the UPDATE statements that set 行 and fails only the fourth, so the failure comes
    // after earlier updates of the same move have gone through.
    db::setFailureInjector([&updates](const QString &sql) {
        return sql.startsWith(QStringLiteral("UPDATE \"献立内訳\" SET 行")) && ++updates == 4;
    });
    MessageScript script;
    script.answer(QMessageBox::Ok);
    g->moveLine(2, 0);
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);
    QCOMPARE(script.shown().first().title, QStringLiteral("食品の並べ替え"));
    // The table holds the order from before the move, and the grid matches it.
    QCOMPARE(stored(1), QStringLiteral("1:1:101:10 2:1:201:20 3:1:202:30"));
    QCOMPARE(shown(g), stored(1));

    // Any INSERT into 献立内訳 now fails, so a pick on the input row cannot add a line.
    db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO \"献立内訳\"")); });
    MessageScript s2;
    s2.answer(QMessageBox::Ok);
    g->setCurrentCell(3, IngredientGrid::ColSuryo);
    pick(f, 11, 203);
    db::setFailureInjector({});
    VERIFY_MESSAGES(s2);
    QCOMPARE(s2.shown().first().title, QStringLiteral("食品登録"));
    // After the failure the grid shows no line that was not stored.
    QCOMPARE(shown(g), stored(1));
}

void TestIngredients::foodListUnloadRefreshesFoods()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    // Choosing group 10 lists its two foods.
    KondateControls(f).gridSyokuhinGun()->setCurrentCell(rowOfGroup(KondateControls(f).gridSyokuhinGun(), 10), 0);
    QCOMPARE(KondateControls(f).gridSyokuhin()->rowCount(), 2);
    // A food is added directly to the table, and then the change is announced through
    // FoodListNotifier's signal.
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, 単総区分) "
                              "VALUES (9, 109, '玄米', 'ｹﾞﾝﾏｲ', 10, 1)"));
    emit FoodListNotifier::instance()->foodListChanged();
    // The list is read again and holds three foods, with 玄米 (ｹﾞﾝﾏｲ) first by reading.
    QCOMPARE(KondateControls(f).gridSyokuhin()->rowCount(), 3);
    QCOMPARE(KondateControls(f).gridSyokuhin()->item(0, 1)->text(), QStringLiteral("玄米"));
}

// 詳細登録 opens the detail editor for the line's food and shows a changed
// unit on return; 食品登録 opens the food list as the menu editor's.
void TestIngredients::detailButtonRefreshesLines()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    foodFixture();
    FormKondate f(1);
    openDish(f);
    addLine(1, 1, 1, 201, QStringLiteral("10"));
    IngredientGrid *g = KondateControls(f).gridSyokuhinMeisai();
    g->LoadKondateUtiwake();
    QVariantList detailArgs, listArgs;
    // The handler for FormSyokuhin records its arguments and changes the unit of food 201, as an
    // edit on that screen would.
    registerScreen(screens::FormSyokuhin, [&detailArgs](const QVariantList &args) {
        detailArgs = args;
        runFixture(QStringLiteral("UPDATE 食品 SET 使用単位 = 'kg' WHERE 食品ID = 201"));
    });
    registerScreen(screens::FormSyokuhinList11, [&listArgs](const QVariantList &args) { listArgs = args; });
    g->setCurrentCell(0, IngredientGrid::ColSuryo);
    KondateControls(f).pickers()->openFoodDetail();
    // The detail screen gets the food ID of the current line.
    QCOMPARE(detailArgs, QVariantList{201});
    // On return the line shows the new unit kg, and row 0 stays current.
    QCOMPARE(cell(g, 0, IngredientGrid::ColUnit), QStringLiteral("kg"));
    QCOMPARE(g->currentRow(), 0);
    KondateControls(f).pickers()->openFoodList();
    QCOMPARE(listArgs, QVariantList{1});
    // The handlers capture locals of this test, so they are removed before it returns.
    registerScreen(screens::FormSyokuhin, {});
    registerScreen(screens::FormSyokuhinList11, {});
}

ZENBAKO_TEST_MAIN(TestIngredients)
#include "tst_ingredients.moc"
