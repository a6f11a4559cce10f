/*
 * Tests the meal-name and page master screens. It checks that the input-method flag follows the
 * current grid column in all three grids, and that a row typed on a MasterTableModel's new-row
 * line is committed to 食事名. It also checks that KondatePageListSet refills a list from 献立ｾﾚｸﾀ, and
 * that the screens' buttons open other screens through the registry, here replaced by recording
 * lambdas.
 */
#include "support/TestSupport.h"

#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "menu/MenuMasters.h"
#include "ui/MasterGrid.h"
#include "ui/MasterTableModel.h"

#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QListWidget>

class TestMenuMasters : public QObject {
    Q_OBJECT

private slots:
    void imeFollowsColumn_data();
    void imeFollowsColumn();
    void mealNamesEditedInPlace();
    void pageList_data();
    void pageList();
    void buttonsLeaveForMenus();
};

// Number column: input method off; name column: on; in each of the three grids.
void TestMenuMasters::imeFollowsColumn_data()
{
    // Object names of the grids: the first sits on FormSyokuBetu, the other two on FormPage.
    QTest::addColumn<QString>("grid");
    QTest::newRow("meal names") << "DBGridSyokuBetu";
    QTest::newRow("card pages") << "DBGridKondatePage";
    QTest::newRow("food pages") << "DBGridSyokuhinPage";
}

void TestMenuMasters::imeFollowsColumn()
{
    QFETCH(QString, grid);
    TestDatabase t;
    QVERIFY(t.isValid());
    std::unique_ptr<QWidget> form;
    if (grid == QLatin1String("DBGridSyokuBetu"))
        form.reset(new FormSyokuBetu);
    else
        form.reset(new FormPage);
    form->show();
    auto *g = form->findChild<MasterGrid *>(grid);
    QVERIFY(g);
    // Starting on column 0 makes the move to column 1 a change of column that the form reacts to.
    g->setCurrentIndex(g->model()->index(0, 0));
    g->setCurrentIndex(g->model()->index(0, 1));
    QVERIFY(form->property("zenbakoImeOpen").toBool());
    g->setCurrentIndex(g->model()->index(0, 0));
    QVERIFY(!form->property("zenbakoImeOpen").toBool());
}

// Rows typed on the new-row line are stored as typed (no limits checked);
// the list is in key order.
void TestMenuMasters::mealNamesEditedInPlace()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    // Inserted in the order 3, 1, so a first row of 朝食 shows the model reads in key order.
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (3, '夕食'), (1, '朝食')"));
    FormSyokuBetu form;
    MasterTableModel *m = form.model();
    QCOMPARE(m->storedRowCount(), 2);
    QCOMPARE(m->text(0, 1), QStringLiteral("朝食"));
    // The new-row line sits just after the stored rows, so its index equals storedRowCount.
    const int line = m->storedRowCount();
    QVERIFY(m->setText(line, 0, QStringLiteral("2")));
    // Half-width kana are stored exactly as typed.
    QVERIFY(m->setText(line, 1, QStringLiteral("ｵﾔﾂｺﾞﾊﾝ")));
    QString message;
    QVERIFY2(m->commitRow(line, &message), qPrintable(message));
    QCOMPARE(db::scalar(QStringLiteral("SELECT 食事名 FROM 食事名 WHERE 食ID = 2")).toString(),
             QStringLiteral("ｵﾔﾂｺﾞﾊﾝ"));
}

// Pages in Pg order with Pg as item data; an empty table: empty list, none chosen.
void TestMenuMasters::pageList_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("pages");
    QTest::newRow("empty") << "" << QStringList{} << QList<int>{};
    // Inserted out of Pg order; the NULL name is read back as an empty item text.
    QTest::newRow("typed out of order, one without a name")
        << "(12, '麺'), (3, '主食'), (41, NULL)" << QStringList{"主食", "麺", ""} << QList<int>{3, 12, 41};
}

void TestMenuMasters::pageList()
{
    QFETCH(QString, rows);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, pages);
    TestDatabase t;
    QVERIFY(t.isValid());
    if (!rows.isEmpty())
        runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES ") + rows);
    QListWidget list;
    // A leftover item that KondatePageListSet must clear before filling.
    list.addItem(QStringLiteral("old"));
    KondatePageListSet(&list);
    QStringList gotNames;
    QList<int> gotPages;
    for (int i = 0; i < list.count(); ++i) {
        gotNames << list.item(i)->text();
        gotPages << list.item(i)->data(Qt::UserRole).toInt();
    }
    QCOMPARE(gotNames, names);
    QCOMPARE(gotPages, pages);
    // With no pages no row is current (-1); otherwise the first page is chosen.
    QCOMPARE(list.currentRow(), pages.isEmpty() ? -1 : 0);
}

void TestMenuMasters::buttonsLeaveForMenus()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    QStringList opened;
    // Each stub appends its screen name, so the order of the openings is checked as well.
    for (QLatin1StringView name : {screens::FormKakusyu, screens::FormMenu})
        registerScreen(name, [&opened, name](const QVariantList &) { opened << QString(name); });
    auto *syokubetu = new FormSyokuBetu;
    syokubetu->show();
    syokubetu->onCommandKakusyuClicked();
    auto *page = new FormPage;
    page->show();
    page->onCmdMenuClicked();
    QCOMPARE(opened, (QStringList{"FormKakusyu", "FormMenu"}));
    // Unregistered, so later tests do not call lambdas that capture this test's list.
    for (QLatin1StringView name : {screens::FormKakusyu, screens::FormMenu})
        registerScreen(name, {});
}

ZENBAKO_TEST_MAIN(TestMenuMasters)
#include "tst_menumasters.moc"
