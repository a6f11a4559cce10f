// The windows that keep the menu editor disabled while they are open
// (献立カードの登録, 献立リスト, 目次一覧表示, 簡易栄養計算), opened from the
// editor in the main window, under the window manager. They stay in front of
// it: a click on the disabled editor leaves them on top and active, also
// when it ends a cell's edit with a refusal or after a box, and the next key
// goes into them. As they close, the editor's control that opened them has
// the focus again.

#include "RealInput.h"
#include "support/KondateControls.h"
#include "support/TestSupport.h"
#include "support/TypingScreens.h"

#include "app/MDIFormTop.h"
#include "app/RegisterScreens.h"
#include "menu/FormEiyoKeisan.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "menu/FormKondateList.h"
#include "menu/FormMokujiItiran.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"
#include "ui/InputGate.h"
#include "ui/WinLib.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using typingscreens::dump;

// A meal of 2026-04-11, the first day of the plan period (本館, 常食, 朝食)
// with the dishes ご飯 and みそ汁, each with a line of 精白米, and the card
// page 主食.
void menuFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 50)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食')"));
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) "
                              "VALUES (1, 2026, 4, '中旬')"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                              "VALUES (1, '2026-04-11', 1, 1, 1, 88, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番, 献立印刷) "
                              "VALUES (5, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, 1, 0), (6, 1, 'みそ汁', 'ﾐｿｼﾙ', 40, 2, 0)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 使用単位) "
                              "VALUES (1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200, 1, 'g')"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                              "VALUES (5, 1, 1, 100, '80'), (6, 1, 1, 100, '10')"));
    runFixture(QStringLiteral("INSERT INTO 献立ｾﾚｸﾀ (Pg, ページ名) VALUES (1, '主食')"));
}

// The program's windows as the window manager stacks them, bottom to top
// (_NET_CLIENT_LIST_STACKING).
QList<WId> stacking()
{
    QList<WId> out;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return out;
    const Atom list = XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(display, DefaultRootWindow(display), list, 0, 1024, False, XA_WINDOW, &type, &format,
                           &count, &after, &data)
            == Success
        && data && format == 32) {
        const auto *windows = reinterpret_cast<const unsigned long *>(data);
        for (unsigned long i = 0; i < count; ++i)
            out << WId(windows[i]);
    }
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return out;
}

// The window a window is transient for (WM_TRANSIENT_FOR), which the
// window manager keeps it above; 0 for none.
WId transientFor(const QWidget *w)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    Window owner = 0;
    if (!XGetTransientForHint(display, Window(w->winId()), &owner))
        owner = 0;
    XCloseDisplay(display);
    return WId(owner);
}

bool above(const QWidget *upper, const QWidget *lower)
{
    const QList<WId> order = stacking();
    const qsizetype u = order.indexOf(upper->winId()), l = order.indexOf(lower->winId());
    return u >= 0 && l >= 0 && u > l;
}

template <class Window> Window *shown()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<Window *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

FormKondateCopy *shownCardDialog()
{
    return shown<FormKondateCopy>();
}

// The close box (×) of a window's title bar, at the right end of the bar the
// window manager draws above it, in the window's coordinates.
QPoint closeBox(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const int bar = window->geometry().top() - frame.top();
    return window->mapFromGlobal(QPoint(frame.right() - bar / 2 - 1, frame.top() + bar / 2));
}

// The program's boxes, real modal boxes as it shows them, each answered with
// a real Enter once it is the active window and has the focus, as a user
// answers them. Counts every box shown.
class RealBoxes : public QObject {
public:
    explicit RealBoxes(RealInput &input) : m_input(input)
    {
        m_previous = setMessageHook({});
        qApp->installEventFilter(this);
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &RealBoxes::answer);
        m_timer.start();
    }
    ~RealBoxes() override
    {
        qApp->removeEventFilter(this);
        setMessageHook(m_previous);
    }
    QStringList shown; // title|text of each box shown

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                shown << box->windowTitle() + QLatin1Char('|') + box->text();
        return false;
    }

private:
    void answer()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QWidget *focus = QApplication::focusWidget();
        // Answered once it takes keys: a box drops the ones of its first
        // moment (ui/WinLib.h).
        if (!box || box == m_answered || !box->isActiveWindow() || !focus || focus->window() != box
            || !inputgate::takesInput(box))
            return;
        m_answered = box;
        m_input.key(Qt::Key_Return);
    }

    RealInput &m_input;
    MessageHook m_previous;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
};

// The buttons of the program's screens that had the focus, by name, while it
// lives.
class FocusedButtons : public QObject {
public:
    FocusedButtons()
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            // A box's own button is the box's answer.
            if (qobject_cast<QAbstractButton *>(now) && !qobject_cast<QMessageBox *>(now->window()))
                names << now->objectName();
        });
    }
    QStringList names;
};

// Counts the times the window system has made a window the active one.
class WindowActivations : public QObject {
public:
    explicit WindowActivations(QWidget *window) : m_window(window) { m_window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate)
            ++count;
        return false;
    }

private:
    QWidget *m_window;
};

// The main window filling the screen, active, with the menu editor open on
// the fixture's meal (showing ご飯).
void showEditor(MDIFormTop &top, FormKondate *&editor)
{
    menuFixture();
    top.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    top.showMaximized();
    QVERIFY(QTest::qWaitForWindowActive(&top));
    QVERIFY(openScreen(screens::FormKondate, {qint16(1)}));
    editor = qobject_cast<FormKondate *>(currentScreen());
    QVERIFY(editor);
    QCOMPARE(KondateControls(editor).textKondate()->text(), QStringLiteral("ご飯"));
}

// A point of the editor that a window in front of it does not cover.
QPoint besideWindow(const QWidget *editor, const QWidget *window)
{
    for (const QPoint &p : {QPoint(20, 20), QPoint(editor->width() - 20, 20), QPoint(20, editor->height() - 20),
                            QPoint(editor->width() - 20, editor->height() - 20)})
        if (editor->visibleRegion().contains(p) && !window->frameGeometry().contains(editor->mapToGlobal(p)))
            return p;
    return {};
}

} // namespace

class TestDialogFront : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterScreens(); }
    // A row that failed half-way may leave its window open.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FormKondateList *>(w) || qobject_cast<FormKondateCopy *>(w)
                || qobject_cast<FormMokujiItiran *>(w))
                delete w;
    }

    // Opened with the editor's カード登録; the user clicks into its 献立名,
    // then on the disabled editor beside the dialog: the dialog is still
    // above the main window and the active window, and the digit typed next
    // lands at the end of the dialog's 献立名, none in the editor's.
    void cardRegistrationStaysInFront()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        input.prepare(QStringLiteral("7"));
        TestDatabase t;
        MDIFormTop top;
        FormKondate *editor = nullptr;
        showEditor(top, editor);
        if (QTest::currentTestFailed())
            return;
        const KondateControls controls(editor);

        input.click(controls.commandCardCopy());
        QTRY_VERIFY_WITH_TIMEOUT(shownCardDialog(), 10000);
        QPointer<FormKondateCopy> dialog = shownCardDialog();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), 10000);
        QVERIFY(!editor->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(above(dialog, &top), 10000);
        // Kept above the main window by the window manager itself, so a
        // click on the main window never puts it over the dialog.
        QCOMPARE(transientFor(dialog), top.winId());
        QLineEdit *name = dialog->textKondate();
        input.click(name, QPoint(name->width() - 6, name->height() / 2));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(name));

        const QPoint onEditor = besideWindow(editor, dialog);
        QVERIFY(!onEditor.isNull());
        // The window manager activates the main window for the click: only
        // then can the dialog be seen to take the activation back, however
        // late a busy machine delivers the click.
        WindowActivations mainActivated(&top);
        input.click(editor, onEditor);
        QTRY_VERIFY_WITH_TIMEOUT(mainActivated.count > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isActiveWindow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(above(dialog, &top), 10000);

        input.type(QStringLiteral("7"));
        QTRY_COMPARE_WITH_TIMEOUT(name->text(), QStringLiteral("ご飯7"), 10000);
        QCOMPARE(controls.textKondate()->text(), QStringLiteral("ご飯"));

        dialog->close();
        QTRY_VERIFY(!dialog);
        QVERIFY(editor->isEnabled());
        unloadScreen(editor);
    }

    // 献立リスト opened with the editor's button; みそ汁's 食数 emptied, and
    // the edit ended by a click on the disabled editor behind the list or
    // on the list's close box: one box, answered with Enter; then the list
    // is in front and active with the cell open again, and the correction
    // typed with Enter is stored, nothing else. No button ever has the
    // focus on the way.
    void refusedServingsKeepTheList_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("a click on the disabled window behind") << "behind";
        QTest::newRow("the window's ×") << "close box";
    }
    void refusedServingsKeepTheList()
    {
        QFETCH(QString, way);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        input.prepare(QStringLiteral("530"));
        TestDatabase t;
        MDIFormTop top;
        FormKondate *editor = nullptr;
        showEditor(top, editor);
        if (QTest::currentTestFailed())
            return;
        FormKondateList::LastRow() = 0;

        input.click(editor->findChild<QPushButton *>(QStringLiteral("CommandKondateList")));
        QTRY_VERIFY_WITH_TIMEOUT(shown<FormKondateList>(), 10000);
        QPointer<FormKondateList> list = shown<FormKondateList>();
        QTableWidget *grid = list->grid();
        QTRY_VERIFY_WITH_TIMEOUT(list->isActiveWindow() && grid->hasFocus(), 10000);
        const FocusedButtons buttons;
        RealBoxes boxes(input);

        const QModelIndex servings = grid->model()->index(1, 2);
        input.click(grid->viewport(), grid->visualRect(servings).center());
        QTRY_COMPARE_WITH_TIMEOUT(grid->currentIndex(), servings, 10000);
        input.type(QStringLiteral("5\b"));
        QTRY_VERIFY_WITH_TIMEOUT(grid->indexWidget(servings)
                                     && qobject_cast<QLineEdit *>(grid->indexWidget(servings))->text().isEmpty(),
                                 10000);
        if (way == QStringLiteral("behind")) {
            const QPoint onEditor = besideWindow(editor, list);
            QVERIFY(!onEditor.isNull());
            input.click(editor, onEditor);
        } else {
            input.click(list, closeBox(list));
        }

        QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, 10000);
        QCOMPARE(boxes.shown.first(), QStringLiteral("食数エラー|食数を入力して下さい．"));
        // The list keeps the keys, in front of the editor, on the cell.
        QTRY_VERIFY_WITH_TIMEOUT(list && list->isActiveWindow() && !QApplication::activeModalWidget(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(above(list, &top), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::focusWidget() == grid->indexWidget(servings), 10000);

        input.type(QStringLiteral("30\n"));
        QTRY_COMPARE_WITH_TIMEOUT(dump(QStringLiteral("SELECT 献立ID, 献立名, 食数, 順番 FROM 給食内訳 ORDER BY 献立ID")),
                                  QStringLiteral("5 ご飯 40 1 / 6 みそ汁 30 2"), 10000);
        QVERIFY2(boxes.shown.size() == 1, qPrintable(boxes.shown.join(QLatin1Char('\n'))));
        QVERIFY2(buttons.names.isEmpty(), qPrintable(buttons.names.join(QLatin1Char(' '))));
        QVERIFY(list->isVisible());

        list->close();
        QTRY_VERIFY(!list);
        unloadScreen(editor);
    }

    // 目次一覧表示 over the editor (no screen has a button for it: opened by
    // its name while the user is in the editor's 献立名), with a day the
    // editor does not list (25 April). A click on the disabled editor, and
    // 日付に移動 on that day (a box, answered with Enter), leave it in front
    // with the keys; Esc, typed next, closes it, and 献立名 has the focus
    // again, the editor enabled.
    void dateIndexStaysInFront()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        MDIFormTop top;
        FormKondate *editor = nullptr;
        showEditor(top, editor);
        if (QTest::currentTestFailed())
            return;
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                  "VALUES (2, '2026-04-25', 1, 1, 1, 88, '予定')"));
        QLineEdit *name = KondateControls(editor).textKondate();
        input.click(name);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(name), 10000);

        QVERIFY(openScreen(screens::FormMokujiItiran));
        QTRY_VERIFY_WITH_TIMEOUT(shown<FormMokujiItiran>(), 10000);
        QPointer<FormMokujiItiran> index = shown<FormMokujiItiran>();
        QTRY_VERIFY_WITH_TIMEOUT(index->isActiveWindow(), 10000);
        QVERIFY(!editor->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(above(index, &top), 10000);
        QCOMPARE(transientFor(index), top.winId());

        const QPoint onEditor = besideWindow(editor, index);
        QVERIFY(!onEditor.isNull());
        WindowActivations mainActivated(&top);
        input.click(editor, onEditor);
        QTRY_VERIFY_WITH_TIMEOUT(mainActivated.count > 0, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(index->isActiveWindow(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(above(index, &top), 10000);

        QListWidget *days = index->listKondate();
        QCOMPARE(days->count(), 2);
        {
            RealBoxes boxes(input);
            input.click(days->viewport(), days->visualItemRect(days->item(1)).center());
            QTRY_COMPARE_WITH_TIMEOUT(days->currentRow(), 1, 10000);
            input.click(index->findChild<QPushButton *>(QStringLiteral("CommandIdo")));
            QTRY_COMPARE_WITH_TIMEOUT(boxes.shown.size(), 1, 10000);
            QCOMPARE(boxes.shown.first(), QStringLiteral("日付に移動|2026年4月25日は献立画面の日付の一覧にありません．"));
            QTRY_VERIFY_WITH_TIMEOUT(index && index->isActiveWindow() && !QApplication::activeModalWidget(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(above(index, &top), 10000);
        }

        input.key(Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!index, 10000);
        QVERIFY(editor->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(top.isActiveWindow(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(name), 10000);
        QCOMPARE(KondateControls(editor).textdate()->currentText(), QStringLiteral("04月11日"));
        unloadScreen(editor);
    }

    // 簡易栄養計算, opened with the editor's 栄養計算 (shown modally): a click
    // on the disabled editor leaves it in front and active, and → typed next
    // moves the cursor of its lines; its 閉 じ る closes it: 栄養計算 has the
    // focus again, the editor enabled.
    void nutritionStaysInFront()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        MDIFormTop top;
        FormKondate *editor = nullptr;
        showEditor(top, editor);
        if (QTest::currentTestFailed())
            return;
        QPushButton *opener = editor->findChild<QPushButton *>(QStringLiteral("CommandEiyoKeisan"));
        QVERIFY(opener);
        // The window runs its own event loop while it is open: what the
        // user does in it is done from there.
        bool closed = false;
        FormEiyoKeisan::setShowHook([&](FormEiyoKeisan &window) {
            const auto inWindow = [&] {
                QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);
                QVERIFY(!editor->isEnabled());
                QTRY_VERIFY_WITH_TIMEOUT(above(&window, &top), 10000);
                QCOMPARE(transientFor(&window), top.winId());

                const QPoint onEditor = besideWindow(editor, &window);
                QVERIFY(!onEditor.isNull());
                input.click(editor, onEditor);
                QVERIFY(input.handled());
                QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);
                QTRY_VERIFY_WITH_TIMEOUT(above(&window, &top), 10000);

                // The lines have the keys: → moves their cursor.
                QTableWidget *lines = window.grid();
                QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(lines), 10000);
                const QModelIndex before = lines->currentIndex();
                input.key(Qt::Key_Right);
                QTRY_VERIFY_WITH_TIMEOUT(lines->currentIndex().isValid() && lines->currentIndex() != before, 10000);

                QPushButton *end = nullptr;
                for (QPushButton *b : window.findChildren<QPushButton *>())
                    if (b->text() == QStringLiteral("閉 じ る"))
                        end = b;
                QVERIFY(end);
                input.click(end);
                QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 10000);
            };
            QTimer::singleShot(0, &window, [&] {
                inWindow();
                // A step that failed leaves the window open.
                if (window.isVisible())
                    window.onCommandEndClick();
                closed = true;
            });
            window.exec();
        });
        input.click(opener);
        QTRY_VERIFY_WITH_TIMEOUT(closed, 60000);
        FormEiyoKeisan::setShowHook({});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(editor->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(top.isActiveWindow(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(opener), 10000);
        unloadScreen(editor);
    }

    // The editor on its second dish (みそ汁); 献立リスト or 献立カードの登録
    // opened with its button and closed (閉じる, the close box): the button
    // has the focus again, and Enter presses it (the window opens again),
    // not the period button, which would show the period's first dish.
    void closingGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("way");
        QTest::newRow("献立リスト 閉じる") << "献立リスト" << "閉じる";
        QTest::newRow("献立リスト ×") << "献立リスト" << "close box";
        QTest::newRow("献立カードの登録 閉じる") << "献立カードの登録" << "閉じる";
    }
    void closingGivesTheFocusBack()
    {
        QFETCH(QString, window);
        QFETCH(QString, way);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        TestDatabase t;
        MDIFormTop top;
        FormKondate *editor = nullptr;
        showEditor(top, editor);
        if (QTest::currentTestFailed())
            return;
        const KondateControls controls(editor);
        input.click(editor->findChild<QPushButton *>(QStringLiteral("CommandTugi")));
        QTRY_COMPARE_WITH_TIMEOUT(controls.textKondate()->text(), QStringLiteral("みそ汁"), 10000);

        const bool list = window == QStringLiteral("献立リスト");
        QPushButton *opener = list ? editor->findChild<QPushButton *>(QStringLiteral("CommandKondateList"))
                                   : controls.commandCardCopy();
        auto shownWindow = [list]() -> QWidget * {
            return list ? static_cast<QWidget *>(shown<FormKondateList>()) : shown<FormKondateCopy>();
        };
        input.click(opener);
        QTRY_VERIFY_WITH_TIMEOUT(shownWindow() && shownWindow()->isActiveWindow(), 10000);
        QPointer<QWidget> opened = shownWindow();
        QCOMPARE(opened->windowTitle(), window);

        if (way == QStringLiteral("close box")) {
            input.click(opened, closeBox(opened));
        } else {
            QPushButton *close = nullptr;
            for (QPushButton *b : opened->findChildren<QPushButton *>())
                if (b->text() == way)
                    close = b;
            QVERIFY(close);
            input.click(close);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!opened, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(top.isActiveWindow(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget *>(opener), 10000);
        // And the user sees it there: the focused button's colour.
        QTRY_COMPARE(opener->palette().color(QPalette::Button), kButtonFocusOnColor);

        input.key(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(shownWindow(), 10000);
        QCOMPARE(controls.textKondate()->text(), QStringLiteral("みそ汁"));
        opened = shownWindow();
        opened->close();
        QTRY_VERIFY(!opened);
        unloadScreen(editor);
    }
};

ZENBAKO_TEST_MAIN(TestDialogFront)
#include "tst_dialogfront.moc"
