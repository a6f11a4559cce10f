/*
 * Tests moving foods between food groups: the outline, the target check, the all-or-nothing move,
 * and the FormSyokuhinListMove dialog built on them. Each test opens a TestDatabase and seeds it
 * with makeFixture or runFixture before calling the foodmove functions or driving the dialog
 * through Form_Load, Form_Activate and its click handlers. Message boxes are answered in advance
 * by a MessageScript and checked with VERIFY_MESSAGES. Database failures are forced with
 * db::setFailureInjector, which is reset to an empty function right after the call under test so
 * later queries run normally.
 */
#include "support/TestSupport.h"

#include "masters/FoodMove.h"
#include "masters/FormSyokuhinListMove.h"

#include <QLabel>
#include <QTreeWidget>

using namespace foodmove;

namespace {

// Classes 1 (穀類), 4 (いも類), 25 (beyond the picture table) and 26, whose
// name repeats class 25's; groups 10, 11 under class 1, 12 "米" repeating 11,
// 40 under class 4, 250 under class 25; foods 1..4 in group 10, food 5 in 40.
void makeFixture()
{
    // Both tables are emptied first so the outline sees only the rows inserted below.
    runFixture(QStringLiteral("DELETE FROM \"食品群\""));
    runFixture(QStringLiteral("DELETE FROM \"食品分類\""));
    runFixture(QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\", \"表示コード\") VALUES"
                       " (1, '穀類', 1), (4, 'いも類', 2), (25, 'その他', 3), (26, 'その他', 4)"));
    runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\") VALUES"
                       " (1, 10, 'パン', 1), (1, 11, '米', 2), (1, 12, '米', 3), (4, 40, 'じゃがいも', 4),"
                       " (25, 250, '調味料', 5)"));
    // Food i gets ID i * 100, so IDs 100 to 400 start in group 10 and ID 500 starts in group 40.
    for (int i = 1; i <= 5; ++i)
        runFixture(QStringLiteral("INSERT INTO \"食品\" (\"食品番号\", \"食品ID\", \"食品名\", \"群コード\") VALUES (?, ?, ?, ?)"),
            {i, i * 100, QStringLiteral("食品%1").arg(i), i == 5 ? 40 : 10});
}

// Looks up each food ID's current group code in the order given, so tests can compare placements
// before and after a move.
QList<int> groupsOf(const QList<int> &ids)
{
    QList<int> out;
    for (int id : ids)
        out << db::scalar(QStringLiteral("SELECT \"群コード\" FROM \"食品\" WHERE \"食品ID\" = ?"), {id}).toInt();
    return out;
}

} // namespace

class TestFoodMove : public QObject {
    Q_OBJECT
private slots:
    void outline()
    {
        TestDatabase t;
        makeFixture();
        const Outline o = loadOutline();
        QStringList keys;
        // Each node becomes "key<parentKey", for example "G10<S1"; the root's empty parent gives
        // "R<".
        for (const Node &n : o.nodes)
            keys << n.key + QLatin1Char('<') + n.parentKey;
        // Class 26 repeats 25's name and group 12 repeats 11's: both left out.
        QCOMPARE(keys, (QStringList{"R<", "S1<R", "S4<R", "S25<R", "G10<S1", "G11<S1", "G40<S4", "G250<S25"}));
        QVERIFY(o.messages.isEmpty());
        // Index 2 is S4 and index 3 is S25 in the expected order above.
        QCOMPARE(o.nodes.at(2).imageNo, 15);
        QCOMPARE(o.nodes.at(3).imageNo, 1); // beyond the table: default icon, still listed
        QCOMPARE(o.nodes.at(0).text, QStringLiteral("食品群一覧"));
    }

    // With both tables empty there are no nodes and one message per table, the class message
    // first.
    void outlineMessages()
    {
        TestDatabase t;
        runFixture(QStringLiteral("DELETE FROM \"食品群\""));
        runFixture(QStringLiteral("DELETE FROM \"食品分類\""));
        Outline o = loadOutline();
        QVERIFY(o.nodes.isEmpty());
        QCOMPARE(o.messages, (QStringList{QStringLiteral("食品分類の登録がされていません。食品分類の登録を行ってください。"),
                                          QStringLiteral("食品群の登録がされていません。食品群の登録を行ってください。")}));
        runFixture(QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\", \"表示コード\") VALUES (1, '穀類', 1)"));
        // Group 90 points at class 9, which does not exist, so only R, S1 and G10 become nodes and
        // the stray group is reported by its name.
        runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\") VALUES (1, 10, 'パン'), (9, 90, '迷子')"));
        o = loadOutline();
        QCOMPARE(o.nodes.size(), 3);
        QCOMPARE(o.messages.size(), 1);
        QVERIFY(o.messages.first().startsWith(QStringLiteral("食品群表示中にエラーが発生しました。")));
        QVERIFY(o.messages.first().contains(QStringLiteral("迷子")));
    }

    // An empty message marks an accepted target, and group is the number checkTarget should hand
    // back.
    void targetCheck_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("group");
        QTest::newRow("same group") << "G10" << "移動先が同じ食品群です。食品群を選択しなおしてください。" << 0;
        QTest::newRow("class") << "S1" << "食品群が選択されていません。食品群を選択してください。" << 0;
        QTest::newRow("root") << "R" << "食品群が選択されていません。食品群を選択してください。" << 0;
        QTest::newRow("nothing") << "" << "食品群が選択されていません。食品群を選択してください。" << 0;
        QTest::newRow("bad number") << "Gx" << "群IDの値が不正です。再度、移動先の食品群を選択してください。" << 0;
        QTest::newRow("other group") << "G40" << "" << 40;
    }
    void targetCheck()
    {
        QFETCH(QString, selected);
        QFETCH(QString, message);
        QFETCH(int, group);
        int g = 0;
        // The current group is always G10, and g starts at 0, so a rejected row must leave it at
        // 0.
        QCOMPARE(checkTarget(selected, QStringLiteral("G10"), &g), message);
        QCOMPARE(g, group);
    }

    void moveIsAllOrNothing()
    {
        TestDatabase t;
        makeFixture();
        // A code without a food (0: a grid row without a code) is skipped.
        MoveResult r = moveFoods({100, 0, 300}, 40);
        QVERIFY(r.ok);
        QCOMPARE(r.moved, 2);
        QCOMPARE(r.notFound, QList<qint32>{0});
        QCOMPARE(groupsOf({100, 200, 300, 400}), (QList<int>{40, 10, 40, 10}));
        QCOMPARE(notFoundMessage(0), QStringLiteral("予期せぬエラーが発生しました。食品ID - 0 がみつかりませんでした。"));

        // The second update fails: the first one is rolled back too.
        int updates = 0;
        // Only the second UPDATE fails, so moving 200 succeeds first and must then be undone along
        // with the failed one.
        db::setFailureInjector([&updates](const QString &sql) {
            return sql.startsWith(QStringLiteral("UPDATE")) && ++updates == 2;
        });
        r = moveFoods({200, 400}, 11);
        db::setFailureInjector({});
        QVERIFY(!r.ok);
        QCOMPARE(r.error.number, 9999);
        QCOMPARE(groupsOf({200, 400}), (QList<int>{10, 10}));

        // With the food table empty, the move fails and sets emptyTable instead of an error.
        runFixture(QStringLiteral("DELETE FROM \"食品\""));
        r = moveFoods({100}, 11);
        QVERIFY(!r.ok);
        QVERIFY(r.emptyTable);
    }

    void dialog()
    {
        TestDatabase t;
        makeFixture();
        // ID 999 has no food, and G250 is the group the list currently shows.
        FormSyokuhinListMove form({100, 999, 200}, QStringLiteral("G250"));
        form.Form_Load();
        form.Form_Activate();
        // The shown group is found although it is the last node.
        QCOMPARE(form.selectedKey(), QStringLiteral("G250"));
        QCOMPARE(form.lblName()->text(), QStringLiteral("調味料 "));

        MessageScript script;
        // Each answer is queued before the click that shows a box.
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        QCOMPARE(script.texts().last(), QStringLiteral("移動先が同じ食品群です。食品群を選択しなおしてください。"));

        // A class chooses its first group.
        form.onTreeNodeClick(form.node(QStringLiteral("S1")));
        QCOMPARE(form.selectedKey(), QStringLiteral("G10"));
        QCOMPARE(form.lblName()->text(), QStringLiteral("パン "));
        form.onTreeNodeClick(form.node(QStringLiteral("G40")));
        // The selection is reset by hand so that OK reads G40 from the tree.
        form.treeView1()->clearSelection();
        form.node(QStringLiteral("G40"))->setSelected(true);
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts().last(), QStringLiteral("予期せぬエラーが発生しました。食品ID - 999 がみつかりませんでした。"));
        QCOMPARE(script.shown().last().title, QStringLiteral("他群へ移動"));
        // 1 follows a move where IDs 100 and 200 went to group 40 even though 999 was reported
        // missing.
        QCOMPARE(form.result16(), qint16(1));
        QCOMPARE(groupsOf({100, 200, 300}), (QList<int>{40, 40, 10}));
    }

    void dialogResults()
    {
        TestDatabase t;
        makeFixture();
        {
            FormSyokuhinListMove form({100}, QStringLiteral("G10"));
            form.Form_Load();
            form.Form_Activate();
            QCOMPARE(form.result16(), qint16(0)); // the key is no number: closing by the box gives 0
            form.onCmdCancelClicked();
            QCOMPARE(form.result16(), qint16(0));
        }
        runFixture(QStringLiteral("DELETE FROM \"食品\""));
        // No foods exist, so a valid target still finds nothing to move.
        FormSyokuhinListMove form({100}, QStringLiteral("G10"));
        form.Form_Load();
        form.Form_Activate();
        form.treeView1()->clearSelection();
        form.node(QStringLiteral("G11"))->setSelected(true);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("予期せぬエラーが発生しました。移動する食品がみつかりませんでした。")});
        QCOMPARE(form.result16(), qint16(0)); // nothing moved
        // The dialog is accepted even though result16 reports that nothing moved.
        QCOMPARE(form.result(), int(QDialog::Accepted));
    }

    void failedMoveKeepsTheDialogOpen()
    {
        TestDatabase t;
        makeFixture();
        FormSyokuhinListMove form({100, 200}, QStringLiteral("G10"));
        form.Form_Load();
        form.Form_Activate();
        form.treeView1()->clearSelection();
        form.node(QStringLiteral("G11"))->setSelected(true);
        // Every UPDATE fails, so neither food can move.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE")); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        form.onCmdOkClicked();
        db::setFailureInjector({});
        VERIFY_MESSAGES(script);
        // The move error text carries the error number 9999 after a carriage return.
        QVERIFY(script.texts().first().startsWith(QStringLiteral("食品の移動中にエラーが発生しました。\r9999")));
        // A result of 0 shows the dialog was not closed, and the groups below confirm nothing
        // changed.
        QCOMPARE(form.result(), 0);
        QCOMPARE(groupsOf({100, 200}), (QList<int>{10, 10}));
    }
};

ZENBAKO_TEST_MAIN(TestFoodMove)
#include "tst_foodmove.moc"
