// The input method switched on the running input method, in the program's
// own windows: tests/desktop/with-fcitx5 runs fcitx5 with Anthy on the test's
// own X display and session bus, Qt talks to it through its fcitx module, and
// the keys go through the X server as a user's do.

#include "RealInput.h"
#include "support/FoodListControls.h"
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "ime/ImeBus.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/FormSyokusyu.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateList.h"
#include "menu/FormPage.h"
#include "menu/FormSyokuBetu.h"
#include "ui/MasterGrid.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

QDBusMessage controller(const char *method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.fcitx.Fcitx5"), QStringLiteral("/controller"),
                                                       QStringLiteral("org.fcitx.Fcitx.Controller1"),
                                                       QString::fromLatin1(method));
    call.setAutoStartService(false); // the bus would start fcitx5 again after it left
    return QDBusConnection::sessionBus().call(call, QDBus::Block, 1000);
}

// fcitx5's state of the focused input context: 0 none, 1 off, 2 on.
int imState()
{
    return controller("State").arguments().value(0).toInt();
}

// What fcitx5 knows of the input contexts, for a failure message.
QString imListing()
{
    return controller("DebugInfo").arguments().value(0).toString();
}

bool hasKana(const QString &text)
{
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{FF66}-\\x{FF9F}]"));
    return text.contains(kana);
}

// The menu editor's fixture: one department, diet kind and meal, a planned
// meal with one dish on the first day of the period.
void menuFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (2, '昼食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, 2026, 4, '中旬')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-04-11', 1, 1, 2, 50, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番) "
                              "VALUES (5, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, 1)"));
}

// The menu editor over the menu fixture, on its own database.
struct MenuEditorOnScreen {
    TestDatabase database;
    const bool filled = (menuFixture(), true);
    FormKondate form{1};
    bool show()
    {
        form.show();
        return QTest::qWaitForWindowActive(&form);
    }
};

QTreeWidgetItem *groupNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
}

} // namespace

class TestImeSwitch : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(imebus::enabled(), "QT_IM_MODULE=fcitx on the xcb platform expected (tests/desktop/with-fcitx5)");
        QVERIFY2(controller("State").type() == QDBusMessage::ReplyMessage, "fcitx5 does not answer");
    }

    // A name field switches the input method on as the focus enters it, with
    // no key pressed; a number field switches it off. Typing then composes
    // in the name field only, and the Enter that commits the composition
    // does not also accept the field.
    void menuEditorFields()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        MenuEditorOnScreen editor;
        QVERIFY(editor.database.isValid());
        QVERIFY(editor.show());
        const KondateControls ui(editor.form);
        QCOMPARE(ui.textKondate()->text(), QStringLiteral("ご飯"));

        controller("Deactivate");
        input.click(ui.textKondate());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), 5000);
        ui.textKondate()->selectAll();
        input.type(QStringLiteral("yasai"));
        input.key(Qt::Key_Return); // commits the composition only
        QTRY_COMPARE(ui.textKondate()->text(), QStringLiteral("やさい"));
        QVERIFY(ui.textKondate()->hasFocus());

        // A composition still pending when the focus moves stays in its field.
        input.type(QStringLiteral("niku"));
        input.click(ui.textSyokuSu());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), 5000);
        QTRY_VERIFY(ui.textSyokuSu()->hasFocus());
        QVERIFY2(!hasKana(ui.textSyokuSu()->text()), qPrintable(ui.textSyokuSu()->text()));
        QVERIFY2(ui.textKondate()->text() == QStringLiteral("やさいにく")
                     || ui.textKondate()->text() == QStringLiteral("やさい"),
                 qPrintable(ui.textKondate()->text()));

        // 食数 with the input method off, then switched on by the user: keys
        // arrive as typed and the box keeps its digits only.
        ui.textSyokuSu()->selectAll();
        input.type(QStringLiteral("60ka"));
        RealInput::wait(200);
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("60"));
        controller("Activate");
        QTRY_COMPARE(imState(), 2);
        input.type(QStringLiteral("5ka"));
        RealInput::wait(300);
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("605"));

        // Back in a name field it is on again.
        controller("Deactivate");
        input.click(ui.textKondateYomi());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), 5000);
    }

    // The food grid switches per column: on in the name column, off in the
    // others, whose cells never take composed text.
    void foodGridColumns()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) "
                                  "VALUES (1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200)"));
        FormSyokuhinList11 form;
        const FoodListControls ui(&form);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        ui.TreeView1->setCurrentItem(groupNode(ui.TreeView1, QStringLiteral("G200")));
        QCOMPARE(form.foodRowCount(), 1);
        FoodGridView *grid = ui.VSFlexGrid1;
        const auto cell = [grid](int column) { return grid->visualRect(grid->model()->index(0, column)).center(); };

        controller("Deactivate");
        input.click(grid->viewport(), cell(3)); // 食品名
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), 5000);

        input.click(grid->viewport(), cell(5)); // 熱量
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), 5000);
        input.type(QStringLiteral("60ka"));
        input.key(Qt::Key_Return);
        RealInput::wait(200);
        QCOMPARE(form.cellText(0, 5), QStringLiteral("60"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 熱量 FROM 食品 WHERE 食品番号 = 1")).toInt(), 60);

        // Switched on by the user in the cell: still digits only.
        controller("Activate");
        QTRY_COMPARE(imState(), 2);
        input.type(QStringLiteral("5ka"));
        RealInput::wait(300);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), QStringLiteral("5"));
        input.key(Qt::Key_Return);
        RealInput::wait(200);
        QCOMPARE(form.cellText(0, 5), QStringLiteral("5"));
    }

    // A master grid entered on the cell made current as it was filled (a
    // click on it moves nothing) switches for that cell's number column, and
    // the cell's editor takes no composed text once the user switches the
    // input method on.
    void masterGridEntered_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("meal names") << QStringLiteral("FormSyokuBetu");
        QTest::newRow("card pages") << QStringLiteral("FormPage");
        QTest::newRow("diet kinds") << QStringLiteral("FormSyokusyu");
    }
    void masterGridEntered()
    {
        QFETCH(QString, screen);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        QVERIFY(t.isValid());
        menuFixture();
        // The screen opens in the main window beside another screen's name
        // field, which left the input method on.
        QWidget window;
        auto *name = new QLineEdit(&window);
        name->setGeometry(10, 10, 200, 24);
        QWidget *form = nullptr;
        if (screen == QLatin1String("FormSyokuBetu"))
            form = new FormSyokuBetu(&window);
        else if (screen == QLatin1String("FormPage"))
            form = new FormPage(&window);
        else
            form = new FormSyokusyu(&window);
        form->move(0, 50);
        window.resize(form->width() + 20, form->height() + 70);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *grid = form->findChild<MasterGrid *>();
        QVERIFY(grid);
        const QModelIndex cell = grid->currentIndex();
        QVERIFY(cell.isValid());
        input.click(name);
        QTRY_VERIFY(name->hasFocus());
        // Its input context is made as the field takes the focus.
        QTRY_VERIFY2_WITH_TIMEOUT((controller("Activate"), imState() == 2), qPrintable(imListing()), 5000);

        input.click(grid->viewport(), grid->visualRect(cell).center());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), 5000);
        QCOMPARE(grid->currentIndex(), cell);
        input.type(QStringLiteral("60"));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(grid->isAncestorOf(editor));
        controller("Activate"); // the user's Ctrl+Space
        RealInput::wait(300);
        input.type(QStringLiteral("5ka"));
        RealInput::wait(300);
        QVERIFY2(editor->text().endsWith(QStringLiteral("605ka")), qPrintable(editor->text()));
        input.key(Qt::Key_Escape);
        RealInput::wait(200);
    }

    // The dish list of the menu editor: 食数 and 順番 are off once their cell
    // is entered from the name, and their editor takes no composed text.
    void dishListNumbers_data()
    {
        QTest::addColumn<int>("column");
        QTest::newRow("servings") << 2;
        QTest::newRow("order") << 3;
    }
    void dishListNumbers()
    {
        QFETCH(int, column);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        MenuEditorOnScreen editor;
        QVERIFY(editor.show());
        auto *list = new FormKondateList(&editor.form);
        list->setAttribute(Qt::WA_DeleteOnClose);
        list->show();
        QVERIFY(QTest::qWaitForWindowActive(list));
        QTableWidget *grid = list->grid();
        QCOMPARE(grid->rowCount(), 1);
        const auto cell = [grid](int c) { return grid->visualRect(grid->model()->index(0, c)).center(); };
        // The list has the keys: Qt's wait above counts it active as soon as
        // the editor's window is, which the list stays in front of.
        QTRY_VERIFY(list->isActiveWindow());

        controller("Deactivate");
        input.click(grid->viewport(), cell(1));
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), 5000);
        input.click(grid->viewport(), cell(column));
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), 5000);
        input.type(QStringLiteral("60"));
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(grid->isAncestorOf(box));
        controller("Activate"); // the user's Ctrl+Space
        RealInput::wait(300);
        input.type(QStringLiteral("5ka"));
        RealInput::wait(300);
        QVERIFY2(box->text().endsWith(QStringLiteral("605ka")), qPrintable(box->text()));
        input.key(Qt::Key_Escape);
        RealInput::wait(200);
        list->close();
    }

    // An input method that goes away changes nothing but the switching: the
    // fields still take what is typed.
    void inputMethodGone()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        MenuEditorOnScreen editor;
        QVERIFY(editor.show());
        const KondateControls ui(editor.form);
        controller("Exit");
        QTRY_VERIFY(controller("State").type() == QDBusMessage::ErrorMessage);

        input.click(ui.textSyokuSu());
        ui.textSyokuSu()->selectAll();
        input.type(QStringLiteral("12"));
        input.click(ui.textKondate());
        ui.textKondate()->selectAll();
        input.type(QStringLiteral("abc"));
        RealInput::wait(300);
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("12"));
        QCOMPARE(ui.textKondate()->text(), QStringLiteral("abc"));
        QTRY_VERIFY(!imebus::lastOutcome().done);
        QCOMPARE(imebus::lastOutcome().framework, imebus::Framework::None);
    }
};

ZENBAKO_TEST_MAIN(TestImeSwitch)
#include "tst_imeswitch.moc"
