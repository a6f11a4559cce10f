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
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// How long a test waits for what a click, a key or a switch must do:
// generously, so that a loaded machine passes.
constexpr int kSoonMs = 20000;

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

// The id of the program's input context that fcitx5 shows with the focus,
// from its listing ("IC [id] program:tst_imeswitch ... focus:1"); empty when
// none has it.
QByteArray focusedInputContext()
{
    const QRegularExpression line(
        QStringLiteral("IC \\[([0-9a-f]{32})\\] program:%1 .*focus:1")
            .arg(QRegularExpression::escape(QFileInfo(QCoreApplication::applicationFilePath()).fileName())));
    const QRegularExpressionMatch m = line.match(imListing());
    return m.hasMatch() ? QByteArray::fromHex(m.captured(1).toLatin1()) : QByteArray();
}

// Sends fcitx5's X window the message that moves an input context to the
// group of the display (defined last, after Xlib's macros).
bool sendToInputMethodWindow(const QByteArray &inputContext);

// fcitx5 takes the focus from an input context as it moves it to the group
// of its X display, which Qt's fcitx module asks for with an X message to
// fcitx5's window once it has made the context, just before it gives the
// focus over D-Bus. When that message is read second (a new window on a busy
// machine), the context is left without the focus. The same message sent
// again does that now, to the context with the focus.
bool inputMethodTakesFocus()
{
    const QByteArray id = focusedInputContext();
    return id.size() == 16 && sendToInputMethodWindow(id);
}

bool hasKana(const QString &text)
{
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}\\x{FF66}-\\x{FF9F}]"));
    return text.contains(kana);
}

QTreeWidgetItem *groupNode(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == key)
            return *it;
    return nullptr;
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
        return QTest::qWaitForWindowActive(&form, kSoonMs);
    }
};

// The food list with one food in group 200, on its own database, its grid
// showing the group.
struct FoodGridOnScreen {
    TestDatabase database;
    const bool filled = (runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード) "
                                                   "VALUES (1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200)")),
                         true);
    FormSyokuhinList11 form;
    FoodListControls ui{&form};
    bool show()
    {
        form.show();
        if (!QTest::qWaitForWindowActive(&form, kSoonMs))
            return false;
        ui.TreeView1->setCurrentItem(groupNode(ui.TreeView1, QStringLiteral("G200")));
        return form.foodRowCount() == 1;
    }
    QPoint cell(int column) const
    {
        return ui.VSFlexGrid1->visualRect(ui.VSFlexGrid1->model()->index(0, column)).center();
    }
};

// The program's switches asked for so far have all been tried to the end.
bool switchesSettled()
{
    return imebus::lastOutcome().serial + 1 >= imebus::nextSerial();
}

// The user's Ctrl+Space once the program's own switch is over, pressed again
// while fcitx5 has not taken it (under load fcitx5 once showed no activation
// at all for the first).
void userSwitchesOn()
{
    QTRY_VERIFY_WITH_TIMEOUT(switchesSettled(), kSoonMs);
    QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2 || (controller("Activate"), false), qPrintable(imListing()), kSoonMs);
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
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), kSoonMs);
        ui.textKondate()->selectAll();
        input.type(QStringLiteral("yasai"));
        input.key(Qt::Key_Return); // commits the composition only
        QTRY_COMPARE_WITH_TIMEOUT(ui.textKondate()->text(), QStringLiteral("やさい"), kSoonMs);
        QVERIFY(input.handled());
        QVERIFY(ui.textKondate()->hasFocus());

        // A composition still pending when the focus moves stays in its field.
        input.type(QStringLiteral("niku"));
        input.click(ui.textSyokuSu());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), kSoonMs);
        QTRY_VERIFY_WITH_TIMEOUT(ui.textSyokuSu()->hasFocus(), kSoonMs);
        QVERIFY2(!hasKana(ui.textSyokuSu()->text()), qPrintable(ui.textSyokuSu()->text()));
        QVERIFY2(ui.textKondate()->text() == QStringLiteral("やさいにく")
                     || ui.textKondate()->text() == QStringLiteral("やさい"),
                 qPrintable(ui.textKondate()->text()));

        // 食数 with the input method off, then switched on by the user: keys
        // arrive as typed and the box keeps its digits only.
        ui.textSyokuSu()->selectAll();
        input.type(QStringLiteral("60ka"));
        QVERIFY(input.handled());
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("60"));
        userSwitchesOn();
        if (QTest::currentTestFailed())
            return;
        input.type(QStringLiteral("5ka"));
        QVERIFY(input.handled());
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("605"));

        // Back in a name field it is on again.
        controller("Deactivate");
        input.click(ui.textKondateYomi());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), kSoonMs);
    }

    // The food grid switches per column: on in the name column, off in the
    // others, whose cells never take composed text.
    void foodGridColumns()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        FoodGridOnScreen list;
        QVERIFY(list.show());
        FoodGridView *grid = list.ui.VSFlexGrid1;

        controller("Deactivate");
        input.click(grid->viewport(), list.cell(3)); // 食品名
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), kSoonMs);

        input.click(grid->viewport(), list.cell(5)); // 熱量
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), kSoonMs);
        input.type(QStringLiteral("60ka"));
        input.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(list.form.cellText(0, 5), QStringLiteral("60"), kSoonMs);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 熱量 FROM 食品 WHERE 食品番号 = 1")).toInt(), 60);

        // Switched on by the user in the cell: still digits only.
        userSwitchesOn();
        if (QTest::currentTestFailed())
            return;
        input.type(QStringLiteral("5ka"));
        QVERIFY(input.handled());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor && grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), QStringLiteral("5"));
        input.key(Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(list.form.cellText(0, 5), QStringLiteral("5"), kSoonMs);
    }

    // fcitx5 can leave the program's input context without the focus while
    // the program's window has it (see inputMethodTakesFocus); the next
    // switch still reaches the grid, with no other click or key.
    void switchAfterTheInputMethodTookTheFocus()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        FoodGridOnScreen list;
        QVERIFY(list.show());
        FoodGridView *grid = list.ui.VSFlexGrid1;
        input.click(grid->viewport(), list.cell(5)); // 熱量
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1 && !focusedInputContext().isEmpty(), qPrintable(imListing()),
                                  kSoonMs);
        QTRY_VERIFY_WITH_TIMEOUT(switchesSettled(), kSoonMs);

        QVERIFY(inputMethodTakesFocus());
        QTRY_VERIFY2_WITH_TIMEOUT(focusedInputContext().isEmpty(), qPrintable(imListing()), kSoonMs);
        input.click(grid->viewport(), list.cell(3)); // 食品名
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2 && !focusedInputContext().isEmpty(), qPrintable(imListing()),
                                  kSoonMs);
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
        QVERIFY(QTest::qWaitForWindowActive(&window, kSoonMs));
        auto *grid = form->findChild<MasterGrid *>();
        QVERIFY(grid);
        const QModelIndex cell = grid->currentIndex();
        QVERIFY(cell.isValid());
        input.click(name);
        QTRY_VERIFY_WITH_TIMEOUT(name->hasFocus(), kSoonMs);
        // The program's switch for the grid, which had the focus first, is
        // over before the name field's state is set; its input context is
        // made as the window takes the focus.
        QTRY_VERIFY_WITH_TIMEOUT(switchesSettled(), kSoonMs);
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2 || (controller("Activate"), false), qPrintable(imListing()),
                                  kSoonMs);

        input.click(grid->viewport(), grid->visualRect(cell).center());
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), kSoonMs);
        QCOMPARE(grid->currentIndex(), cell);
        input.type(QStringLiteral("60"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(QApplication::focusWidget()), kSoonMs);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(grid->isAncestorOf(editor));
        userSwitchesOn();
        if (QTest::currentTestFailed())
            return;
        input.type(QStringLiteral("5ka"));
        QTRY_VERIFY2_WITH_TIMEOUT(editor->text().endsWith(QStringLiteral("605ka")), qPrintable(editor->text()),
                                  kSoonMs);
        input.key(Qt::Key_Escape);
        QVERIFY(input.handled());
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
        QVERIFY(QTest::qWaitForWindowActive(list, kSoonMs));
        QTableWidget *grid = list->grid();
        QCOMPARE(grid->rowCount(), 1);
        const auto cell = [grid](int c) { return grid->visualRect(grid->model()->index(0, c)).center(); };
        // The list has the keys: Qt's wait above counts it active as soon as
        // the editor's window is, which the list stays in front of.
        QTRY_VERIFY(list->isActiveWindow());

        controller("Deactivate");
        input.click(grid->viewport(), cell(1));
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 2, qPrintable(imListing()), kSoonMs);
        input.click(grid->viewport(), cell(column));
        QTRY_VERIFY2_WITH_TIMEOUT(imState() == 1, qPrintable(imListing()), kSoonMs);
        input.type(QStringLiteral("60"));
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<QLineEdit *>(QApplication::focusWidget()), kSoonMs);
        auto *box = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(grid->isAncestorOf(box));
        userSwitchesOn();
        if (QTest::currentTestFailed())
            return;
        input.type(QStringLiteral("5ka"));
        QTRY_VERIFY2_WITH_TIMEOUT(box->text().endsWith(QStringLiteral("605ka")), qPrintable(box->text()), kSoonMs);
        input.key(Qt::Key_Escape);
        QVERIFY(input.handled());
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
        QTRY_VERIFY_WITH_TIMEOUT(controller("State").type() == QDBusMessage::ErrorMessage, kSoonMs);

        input.click(ui.textSyokuSu());
        QVERIFY(input.handled());
        ui.textSyokuSu()->selectAll();
        input.type(QStringLiteral("12"));
        QTRY_COMPARE_WITH_TIMEOUT(ui.textSyokuSu()->text(), QStringLiteral("12"), kSoonMs);
        input.click(ui.textKondate());
        QVERIFY(input.handled());
        ui.textKondate()->selectAll();
        input.type(QStringLiteral("abc"));
        QTRY_COMPARE_WITH_TIMEOUT(ui.textKondate()->text(), QStringLiteral("abc"), kSoonMs);
        QCOMPARE(ui.textSyokuSu()->text(), QStringLiteral("12"));
        QTRY_VERIFY_WITH_TIMEOUT(!imebus::lastOutcome().done, kSoonMs);
        QCOMPARE(imebus::lastOutcome().framework, imebus::Framework::None);
    }
};

ZENBAKO_TEST_MAIN(TestImeSwitch)
#include "tst_imeswitch.moc"

// Last: Xlib's macros (None, Bool ...) would meet Qt's names.
#include <X11/Xlib.h>

namespace {

bool sendToInputMethodWindow(const QByteArray &inputContext)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom server = XInternAtom(display, "_FCITX_SERVER", False);
    const Window owner = XGetSelectionOwner(display, server);
    if (owner) {
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = owner;
        message.xclient.message_type = server;
        message.xclient.format = 8;
        std::copy(inputContext.cbegin(), inputContext.cend(), message.xclient.data.b);
        XSendEvent(display, owner, False, NoEventMask, &message);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return owner != 0;
}

} // namespace
