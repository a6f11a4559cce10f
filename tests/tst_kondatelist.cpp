/*
 * Qt Test cases for the dish list window FormKondateList, which opens over a FormKondate editor,
 * and for the pure renumbering function kondate::dishOrder. Each database test builds a fresh
 * TestDatabase and seeds it through fixture. It then drives the list only through its public calls
 * and reads the stored names, counts and 順番 back with SQL. The tests expect the editor to be
 * disabled while a list is open, and enabled again once the list is destroyed, moves the editor or
 * is closed.
 */
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "menu/FormKondate.h"
#include "menu/FormKondateList.h"
#include "menu/KondateData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>

namespace {
// Seeds one department, one diet kind, two meal names and a single planned meal with ID 1 for 朝食,
// holding `dishes` dishes. Dish i gets 献立ID 10 + i, name 皿i and 順番 i, so fixture(4) gives IDs 11
// to 14 numbered 1 to 4. 昼食 (食ID 2) gets no meal, which emptyListDoesNothing relies on. The DELETE
// leaves the inserted 現在予定処理月 row as the table's only row.
void fixture(int dishes)
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
    runFixture(QStringLiteral("INSERT INTO 給食 VALUES (1, '2026-04-01', 1, 1, 1, 40, '予定')"));
    for (int i = 1; i <= dishes; ++i)
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (?, 1, ?, 40, ?)"),
                   {10 + i, QStringLiteral("皿%1").arg(i), i});
}

// Names in 順番 order with their numbers.
QString order()
{
    // The subquery sorts by 献立ID, so each dish keeps its place in the string and only its number
    // after '=' changes.
    return db::scalar(QStringLiteral("SELECT group_concat(献立名 || '=' || 順番, ' ') FROM "
                                     "(SELECT 献立名, 順番 FROM 給食内訳 ORDER BY 献立ID)"))
        .toString();
}
} // namespace

class TestKondateList : public QObject {
    Q_OBJECT

private slots:
    void dishOrder_data();
    void dishOrder();
    void listEditsAndRenumbers();
    void henkoMovesTheEditor();
    void emptyListDoesNothing();
};

// Columns are the dish count, the 0-based row edited, the number typed, and the expected order
// numbers of the rows in their old order. In the first row, 1 is typed in row 2 of 4: that row
// takes 1, rows 0 and 1 shift down to 2 and 3, and row 3 keeps 4. A number past the end is treated
// as the last place, so 9 among 3 dishes gives {3, 1, 2}.
void TestKondateList::dishOrder_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("edited");
    QTest::addColumn<int>("number");
    QTest::addColumn<QList<int>>("result");
    QTest::newRow("1 typed in the third") << 4 << 2 << 1 << QList<int>{2, 3, 1, 4};
    QTest::newRow("3 typed in the first") << 4 << 0 << 3 << QList<int>{3, 1, 2, 4};
    QTest::newRow("beyond the end clamps") << 3 << 0 << 9 << QList<int>{3, 1, 2};
    QTest::newRow("one dish") << 1 << 0 << 5 << QList<int>{1};
    QTest::newRow("same place") << 3 << 1 << 2 << QList<int>{1, 2, 3};
}

void TestKondateList::dishOrder()
{
    QFETCH(int, count);
    QFETCH(int, edited);
    QFETCH(int, number);
    QFETCH(QList<int>, result);
    QCOMPARE(kondate::dishOrder(count, edited, number), result);
}

void TestKondateList::listEditsAndRenumbers()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture(4);
    // Stored numbers with a gap and a tie: the list still ends 1..n.
    runFixture(QStringLiteral("UPDATE 給食内訳 SET 順番 = 5 WHERE 献立ID = 14"));
    // The editor must be built before the list, which takes it as parent and disables it while it
    // exists.
    FormKondate f(1);
    {
        FormKondateList list(&f);
        QVERIFY(!f.isEnabled());
        QCOMPARE(list.grid()->rowCount(), 4);
        // Column 3 holds the order number, 1 the name and 2 the servings. Moving the third dish to
        // 1 renumbers every dish, so dish 14's stored 5 comes back as 4.
        QVERIFY(list.cellEdited(2, 3, QStringLiteral("1")));
        QCOMPARE(order(), QStringLiteral("皿1=2 皿2=3 皿3=1 皿4=4"));
        QVERIFY(list.cellEdited(0, 1, QStringLiteral("皿いち")));
        QVERIFY(list.cellEdited(0, 2, QStringLiteral("35")));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 献立名 || 食数 FROM 給食内訳 WHERE 献立ID = 11")).toString(),
                 QStringLiteral("皿いち35"));
        // A non-integer serving count is refused with one message box, which the script answers
        // with Ok. cellEdited returns false and the stored 35 stays.
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!list.cellEdited(0, 2, QStringLiteral("1.5")));
        VERIFY_MESSAGES(script);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食数 FROM 給食内訳 WHERE 献立ID = 11")).toInt(), 35);
    }
    // The list was destroyed at the end of the block above, which must give the editor back.
    QVERIFY(f.isEnabled());
}

// The editor first shows 皿1. Choosing row 1 and calling onCommandHenkoClick makes the editor show
// 皿2 and enables it again, and LastRow keeps the chosen row.
void TestKondateList::henkoMovesTheEditor()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture(3);
    FormKondate f(1);
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("皿1"));
    // Allocated on the heap with WA_DeleteOnClose, so closing it deletes it through a deferred
    // delete.
    auto *list = new FormKondateList(&f);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->grid()->setCurrentCell(1, 1);
    list->onCommandHenkoClick();
    QCOMPARE(KondateControls(f).textKondate()->text(), QStringLiteral("皿2"));
    QVERIFY(f.isEnabled());
    QCOMPARE(FormKondateList::LastRow(), 1);
    // Runs any deferred deletion posted for the list before the test database goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// No dish, no current row: 献立変更 does nothing; 閉じる gives the editor back.
void TestKondateList::emptyListDoesNothing()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture(2);
    FormKondate f(1);
    KondateControls(f).comboSyokuBetu()->setCurrentIndex(1); // 昼食: no meal
    auto *list = new FormKondateList(&f);
    list->setAttribute(Qt::WA_DeleteOnClose);
    // No meal exists for 昼食, so the list has no rows and no current row.
    QCOMPARE(list->grid()->rowCount(), 0);
    list->onCommandHenkoClick();
    QVERIFY(!f.isEnabled());
    list->onCommandEndClick();
    QVERIFY(f.isEnabled());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ZENBAKO_TEST_MAIN(TestKondateList)
#include "tst_kondatelist.moc"
