// The shared grid takes every key typed into it, however soon after a click;
// its record selector and Delete delete a row, and Tab in a cell goes on to
// the next control: real clicks and keys on the unit screen, a grid built on
// MasterGrid; a double click never leaves a row that cannot be written. A
// registration screen opened from its button in 各種の登録 opens with the
// keys in its grid, and tells the accessibility bus so.

#include "RealInput.h"
#include "support/TestSupport.h"

#include "app/FormKakusyu.h"
#include "app/MDIFormTop.h"
#include "app/MenuButton.h"
#include "app/RegisterScreens.h"
#include "masters/FormTani.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>

namespace {

// How long a test waits for what a key or a click must do: generously, so
// that a loaded machine passes.
constexpr int kSoonMs = 10000;

QString unitRows()
{
    QStringList rows;
    auto q = db::select(QStringLiteral("SELECT \"単位ID\", \"単位名\", \"係数\" FROM \"単位マスター\" ORDER BY \"単位ID\""));
    while (q && q->next())
        rows << QStringLiteral("%1 %2 %3").arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString());
    return rows.join(QLatin1String(", "));
}

// The open cell editor of the grid, or null.
QLineEdit *openEditor(MasterGrid *grid)
{
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    return editor && grid->viewport()->isAncestorOf(editor) ? editor : nullptr;
}

QPoint cellCentre(MasterGrid *grid, int row, int column)
{
    return grid->visualRect(grid->model()->index(row, column)).center();
}

QPoint selectorCentre(MasterGrid *grid, int row)
{
    QHeaderView *h = grid->verticalHeader();
    return {h->width() / 2, h->sectionViewportPosition(row) + h->sectionSize(row) / 2};
}

// The focus the program tells the accessibility bus (a screen reader reads
// it to its user), as the bus is told it (the test runs under with-a11y,
// which puts Qt's bridge to the bus on): for each focus event, the widget
// it names (for a part of a widget, a grid's cell, the widget it is part
// of) and whether that widget was on screen then; a focus named on a
// widget not yet shown is one no screen reader follows.
class AccessibleFocus {
public:
    struct Told {
        QPointer<QWidget> widget;
        bool shown = false;
    };
    AccessibleFocus()
    {
        told().clear();
        m_previous = QAccessible::installUpdateHandler(&note);
    }
    ~AccessibleFocus() { QAccessible::installUpdateHandler(m_previous); }
    AccessibleFocus(const AccessibleFocus &) = delete;
    AccessibleFocus &operator=(const AccessibleFocus &) = delete;

    static Told last() { return told().isEmpty() ? Told{} : told().constLast(); }
    static QString describe(const Told &t)
    {
        if (!t.widget)
            return QStringLiteral("nothing");
        return QString::fromLatin1(t.widget->metaObject()->className()) + QLatin1Char(' ') + t.widget->objectName()
             + (t.shown ? QString() : QStringLiteral(" (not on screen then)"));
    }

private:
    static QList<Told> &told()
    {
        static QList<Told> events;
        return events;
    }
    static void note(QAccessibleEvent *event)
    {
        if (event->type() != QAccessible::Focus)
            return;
        QAccessibleInterface *named = event->accessibleInterface();
        while (named && !named->object())
            named = named->parent();
        auto *widget = named ? qobject_cast<QWidget *>(named->object()) : nullptr;
        told() << Told{widget, widget && widget->isVisible()};
    }

    QAccessible::UpdateHandler m_previous = nullptr;
};

// Counts the input events of a kind that have reached the program: each
// once, as the window system hands it to a window, before the window passes
// it on to its widget.
class Arrivals : public QObject {
public:
    explicit Arrivals(QEvent::Type type) : m_type(type) { qApp->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && watched->isWindowType())
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

} // namespace

class TestGridKeys : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterScreens(); }
    // A registration screen whose work is a grid, opened with a click on its
    // button in 各種の登録, has the keys in the grid: the first key typed
    // opens the grid's current cell with it (on a tab bar → turns the tab
    // and a digit goes nowhere). The accessibility bus is told the grid has
    // the focus as the screen opens, before any key.
    void registrationScreensOpenWithTheKeysInTheirGrid_data()
    {
        QTest::addColumn<int>("button"); // of 各種の登録's 随時処理
        QTest::addColumn<QString>("screen");
        QTest::newRow("食品分類の登録") << 0 << QString(screens::FormSyokuhinBunrui);
        QTest::newRow("食種・食数の登録") << 1 << QString(screens::FormSyokusyu);
        QTest::newRow("食別の登録") << 2 << QString(screens::FormSyokuBetu);
        QTest::newRow("食品群の登録") << 3 << QString(screens::FormSyokuhinGun);
        QTest::newRow("献立ﾍﾟｰｼﾞの登録") << 4 << QString(screens::FormPage);
        QTest::newRow("発注先の登録") << 5 << QString(screens::FormSyoten);
    }
    void registrationScreensOpenWithTheKeysInTheirGrid()
    {
        QFETCH(int, button);
        QFETCH(QString, screen);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        MDIFormTop top;
        top.resize(1366, 768);
        top.show();
        QVERIFY(QTest::qWaitForWindowActive(&top, kSoonMs));
        QVERIFY(openScreen(screens::FormKakusyu));
        auto *menu = qobject_cast<FormKakusyu *>(loadedScreens(screens::FormKakusyu).value(0));
        QVERIFY(menu);
        MenuButton *b = menu->buttons(QStringLiteral("CmdZuiji")).value(button);
        QVERIFY(b);
        QTRY_VERIFY_WITH_TIMEOUT(b->isVisible(), kSoonMs);
        QVERIFY2(QAccessible::isActive(), "no accessibility bus: run the test under tests/desktop/with-a11y");
        AccessibleFocus told;
        input.click(b);
        QTRY_VERIFY_WITH_TIMEOUT(!loadedScreens(screen).isEmpty() && loadedScreens(screen).first()->isVisible(),
                                 kSoonMs);
        QWidget *shown = loadedScreens(screen).first();
        QVERIFY(input.handled());
        const AccessibleFocus::Told named = AccessibleFocus::last();
        auto *toldGrid = qobject_cast<MasterGrid *>(named.widget.data());
        QVERIFY2(toldGrid && named.shown && shown->isAncestorOf(toldGrid),
                 qPrintable(QStringLiteral("the accessibility bus was last told the focus is on %1")
                                .arg(AccessibleFocus::describe(named))));
        input.type(QStringLiteral("7"));
        QVERIFY(input.handled());
        QWidget *focus = QApplication::focusWidget();
        auto *editor = qobject_cast<QLineEdit *>(focus);
        MasterGrid *grid = nullptr;
        for (QWidget *w = focus; w && !grid; w = w->parentWidget())
            grid = qobject_cast<MasterGrid *>(w);
        QVERIFY2(grid && shown->isAncestorOf(grid),
                 qPrintable(QStringLiteral("the key went to %1")
                                .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) + QLatin1Char(' ')
                                                 + focus->objectName()
                                           : QStringLiteral("nothing"))));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("7"));
        // The row typed into is dropped.
        input.key(Qt::Key_Escape);
        input.key(Qt::Key_Escape);
        QVERIFY(input.handled());
    }

    // Click the current cell, type at once, Enter, leave the row: the file
    // holds what was typed. The current cell is the one the screen opens on,
    // or one just confirmed with Enter.
    void keysTypedRightAfterAClick_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("confirmedFirst");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("waitMs"); // from the click to the first key
        QTest::addColumn<QString>("rows");
        QTest::newRow("opening cell, one key") << 0 << false << "7" << 50 << "2 g 1, 7 個 50";
        QTest::newRow("opening cell, two keys") << 0 << false << "89" << 50 << "2 g 1, 89 個 50";
        QTest::newRow("confirmed cell") << 1 << true << "kg" << 50 << "1 kg 50, 2 g 1";
        QTest::newRow("confirmed cell, factor") << 2 << true << "34" << 50 << "1 個 34, 2 g 1";
        QTest::newRow("after the double-click time") << 2 << false << "45" << 600 << "1 個 45, 2 g 1";
    }
    void keysTypedRightAfterAClick()
    {
        QFETCH(int, column);
        QFETCH(bool, confirmedFirst);
        QFETCH(QString, typed);
        QFETCH(int, waitMs);
        QFETCH(QString, rows);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 50), (2, 'g', 1)"));
        FormTani form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MasterGrid *grid = form.grid();
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, 0));
        if (column != 0) {
            // Another cell of the row becomes current (its editor opens).
            input.click(grid->viewport(), cellCentre(grid, 0, column));
            RealInput::wait(100); // the user's pause before the keys (pacing only: X keeps the order)
            if (confirmedFirst) {
                input.type(QStringLiteral("5"));
                input.key(Qt::Key_Return);
                QVERIFY(input.handled());
                QVERIFY(!openEditor(grid));
                // The user's hand goes back to the mouse.
                RealInput::wait(700);
            } else {
                input.key(Qt::Key_Escape);
                QVERIFY(input.handled());
            }
        }
        QCOMPARE(grid->currentIndex(), grid->model()->index(0, column));

        input.click(grid->viewport(), cellCentre(grid, 0, column));
        RealInput::Pace pace = input.pace();
        pace.firstKeyMs = waitMs;
        input.setPace(pace);
        input.type(typed);
        input.key(Qt::Key_Return);
        input.key(Qt::Key_Down);
        QTRY_COMPARE_WITH_TIMEOUT(unitRows(), rows, kSoonMs);
    }

    // A click on a record selector highlights the row and Delete deletes it,
    // the other rows as they were, and a second Delete empties no cell of
    // the row now current. A double-click on a cell, then Tab: the focus
    // leaves the grid, so the keys after it change no cell.
    void selectorDeleteAndTab()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 50), (2, 'g', 1), (3, 'kg', 1000)"));
        FormTani form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MasterGrid *grid = form.grid();
        input.click(grid->verticalHeader()->viewport(), selectorCentre(grid, 1));
        QVERIFY(input.handled());
        QVERIFY(!openEditor(grid));
        QVERIFY(grid->selectionModel()->isRowSelected(1, {}));
        input.key(Qt::Key_Delete);
        QTRY_COMPARE_WITH_TIMEOUT(unitRows(), QStringLiteral("1 個 50, 3 kg 1000"), kSoonMs);
        input.key(Qt::Key_Delete);
        QVERIFY(input.handled());
        QVERIFY(grid->leaveCurrentRow());
        QCOMPARE(unitRows(), QStringLiteral("1 個 50, 3 kg 1000"));

        input.doubleClick(grid->viewport(), cellCentre(grid, 0, 1));
        QTRY_VERIFY_WITH_TIMEOUT(openEditor(grid), kSoonMs);
        input.key(Qt::Key_Tab);
        input.type(QStringLiteral("7"));
        QVERIFY(input.handled());
        QVERIFY(!openEditor(grid));
        QVERIFY(!grid->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != grid);
        QVERIFY(grid->leaveCurrentRow());
        QCOMPARE(unitRows(), QStringLiteral("1 個 50, 3 kg 1000"));
    }

    // A double click on another row while the row being edited cannot be
    // written (its key another row has), its box answered at once: each
    // click leaves the row, is refused with the row's box and goes no
    // further, so the row stays current with its key's editor open on what
    // was typed, all of it selected, no cell of the other row is opened and
    // the file is as it was; the correction is taken.
    void aDoubleClickLeavesNoRefusedRow()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 50), (2, 'g', 1)"));
        FormTani form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MasterGrid *grid = form.grid();
        MessageScript boxes;
        boxes.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        // The second row's key typed over with the first's, its name cell
        // current.
        input.click(grid->viewport(), cellCentre(grid, 1, 0));
        input.type(QStringLiteral("1\n"));
        input.key(Qt::Key_Right);
        QVERIFY(input.handled());
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), grid->model()->index(1, 1), kSoonMs);

        input.doubleClick(grid->viewport(), cellCentre(grid, 0, 1));
        QVERIFY(input.handled());
        const QString taken = QStringLiteral("単位ID 1 は既に登録されています。別の単位IDを入力してください。");
        QTRY_COMPARE_WITH_TIMEOUT(boxes.texts(), QStringList({taken, taken}), kSoonMs);
        QTRY_VERIFY_WITH_TIMEOUT(openEditor(grid), kSoonMs);
        QVERIFY(input.handled());
        QCOMPARE(grid->currentIndex(), grid->model()->index(1, 0));
        QCOMPARE(openEditor(grid)->text(), QStringLiteral("1"));
        QCOMPARE(openEditor(grid)->selectedText(), QStringLiteral("1"));
        QCOMPARE(unitRows(), QStringLiteral("1 個 50, 2 g 1"));
        VERIFY_MESSAGES(boxes);
        input.type(QStringLiteral("3\n"));
        input.key(Qt::Key_Up);
        QTRY_COMPARE_WITH_TIMEOUT(unitRows(), QStringLiteral("1 個 50, 3 g 1"), kSoonMs);
    }

    // A click on the current cell still opens its editor once the
    // double-click time has passed, and a double-click opens it at once.
    void clickAloneOpensTheEditor()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"単位マスター\" VALUES (1, '個', 50)"));
        FormTani form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        MasterGrid *grid = form.grid();
        // The clicks' releases have reached the program: each click has been
        // handled (no key marks that here: a key opens the editor itself).
        Arrivals releases(QEvent::MouseButtonRelease);
        Arrivals doubleClicks(QEvent::MouseButtonDblClick);
        const int interval = QApplication::doubleClickInterval();
        QElapsedTimer clock;
        clock.start();
        input.click(grid->viewport(), cellCentre(grid, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(releases.count, 1, kSoonMs);
        // Not yet, where the double-click time cannot have passed since the
        // release (a busy machine may have let it pass).
        if (clock.elapsed() < interval * 9 / 10)
            QVERIFY(!openEditor(grid));
        QTRY_VERIFY_WITH_TIMEOUT(openEditor(grid), kSoonMs);
        QCOMPARE(openEditor(grid)->text(), QStringLiteral("1"));
        input.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!openEditor(grid), kSoonMs);
        // The double-click opens it as its second release arrives, not the
        // double-click time later (unless a busy machine let that time pass
        // between the two clicks, which are then two clicks).
        input.doubleClick(grid->viewport(), cellCentre(grid, 0, 0));
        QTRY_COMPARE_WITH_TIMEOUT(releases.count, 3, kSoonMs);
        if (doubleClicks.count == 1)
            QVERIFY(openEditor(grid));
        else
            QTRY_VERIFY_WITH_TIMEOUT(openEditor(grid), kSoonMs);
    }
};

ZENBAKO_TEST_MAIN(TestGridKeys)
#include "tst_gridkeys.moc"
