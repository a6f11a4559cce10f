// A dialog that keeps its opener disabled stays in front of it: 献立カードの登録,
// opened from the menu editor in the main window, under the window manager.
// A click on the disabled editor leaves the dialog on top and active, and
// the next key goes into the dialog.

#include "RealInput.h"
#include "support/KondateControls.h"
#include "support/TestSupport.h"

#include "app/MDIFormTop.h"
#include "app/RegisterScreens.h"
#include "menu/FormKondate.h"
#include "menu/FormKondateCopy.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QLineEdit>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// A meal of 2026-04-11, the first day of the plan period (本館, 常食, 朝食)
// with the dish ご飯 and its line of 精白米, and the card page 主食.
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
                              "VALUES (5, 1, 'ご飯', 'ｺﾞﾊﾝ', 40, 1, 0)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 食品よみ, 群コード, Pg, 使用単位) "
                              "VALUES (1, 100, '精白米', 'ｾｲﾊｸﾏｲ', 200, 1, 'g')"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (5, 1, 1, 100, '80')"));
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

FormKondateCopy *shownCardDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<FormKondateCopy *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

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

} // namespace

class TestDialogFront : public QObject {
    Q_OBJECT
private slots:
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
        menuFixture();
        RegisterScreens();
        MDIFormTop top;
        top.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        top.showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(&top));
        QVERIFY(openScreen(screens::FormKondate, {qint16(1)}));
        auto *editor = qobject_cast<FormKondate *>(currentScreen());
        QVERIFY(editor);
        const KondateControls controls(editor);
        QCOMPARE(controls.textKondate()->text(), QStringLiteral("ご飯"));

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

        // A point of the editor the dialog does not cover.
        QPoint onEditor;
        for (const QPoint &p : {QPoint(20, 20), QPoint(editor->width() - 20, 20),
                                QPoint(20, editor->height() - 20),
                                QPoint(editor->width() - 20, editor->height() - 20)})
            if (editor->visibleRegion().contains(p) && !dialog->frameGeometry().contains(editor->mapToGlobal(p))) {
                onEditor = p;
                break;
            }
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
};

ZENBAKO_TEST_MAIN(TestDialogFront)
#include "tst_dialogfront.moc"
