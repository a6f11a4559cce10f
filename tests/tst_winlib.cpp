#include "support/TestSupport.h"

#include "base/Globals.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// Types text into a widget one character (or surrogate pair) at a time, as
// key presses carrying that text.
void type(QWidget *w, const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        const QString one = QString::fromUcs4(&c, 1);
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, one);
        QApplication::sendEvent(w, &release);
    }
}

void commitFromInputMethod(QWidget *w, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(w, &e);
}

QString repeat(const QString &s, int n) { return s.repeated(n); }

} // namespace

class TestWinLib : public QObject {
    Q_OBJECT
private slots:
    void messageBoxes()
    {
        MessageScript script;
        script.answer(QMessageBox::Yes).answer(QMessageBox::No).answer(QMessageBox::Ok);
        QCOMPARE(MsgYesNo(QStringLiteral("削除しますか？"), QStringLiteral("確認")), vbYes);
        QCOMPARE(MsgYesNo(QStringLiteral("終了しますか？")), vbNo);
        QCOMPARE(MsgCritical(QStringLiteral("エラー")), 1);
        VERIFY_MESSAGES(script);
        const auto &shown = script.shown();
        QCOMPARE(shown.at(0).icon, QMessageBox::Question);
        QCOMPARE(shown.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown.at(0).title, QStringLiteral("確認"));
        QCOMPARE(shown.at(1).title, kProgramTitle); // no title of its own
        QCOMPARE(shown.at(2).icon, QMessageBox::Critical);
        QCOMPARE(shown.at(2).buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    // A box without a title of its own, or with the program's title, is
    // titled with the caption of the screen it comes from; one with a title
    // of its own keeps it, and the program's title stays where the screen
    // has no caption.
    void boxTakesTheScreensCaption()
    {
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        setMainMdiArea(&area);
        auto *screen = new QWidget;
        screen->setWindowTitle(QStringLiteral("発注先の登録"));
        screen->setFixedSize(300, 200);
        showFixedChildScreen(screen);
        MessageScript script;
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        MsgBox(QStringLiteral("登録しました．"), QMessageBox::Information);
        MsgBox(QStringLiteral("登録しました．"), QMessageBox::Information, kProgramTitle);
        MsgBox(QStringLiteral("削除しますか？"), QMessageBox::Question, QStringLiteral("確認"));
        screen->setWindowTitle(QString());
        MsgBox(QStringLiteral("登録しました．"), QMessageBox::Information);
        VERIFY_MESSAGES(script);
        QStringList titles;
        for (const auto &shown : script.shown())
            titles << shown.title;
        QCOMPARE(titles, (QStringList{QStringLiteral("発注先の登録"), QStringLiteral("発注先の登録"),
                                      QStringLiteral("確認"), kProgramTitle}));
        setMainMdiArea(nullptr);
    }

    // A box stands over the window it comes from: the box's window is that
    // window's transient child, which the window manager or compositor
    // keeps above it (and places over it, where it places a dialog). So it
    // is while no window of the program is active (on Wayland one is only
    // once the compositor has said so: just as a window of the program
    // opened or closed, or while the user works in another program): over
    // the dialog that runs its own loop, else over the screen the message
    // comes from. Shown as the program shows it, answered by the test.
    void aBoxStandsOverItsWindow_data()
    {
        QTest::addColumn<bool>("active");   // the screen's window active as the box comes
        QTest::addColumn<bool>("dialog");   // a modal dialog of the program up
        QTest::newRow("its window active") << true << false;
        QTest::newRow("no window of the program active") << false << false;
        QTest::newRow("no window active, a dialog up") << false << true;
    }
    void aBoxStandsOverItsWindow()
    {
        QFETCH(bool, active);
        QFETCH(bool, dialog);
        QMdiArea area;
        area.resize(800, 600);
        area.show();
        setMainMdiArea(&area);
        auto *screen = new QWidget;
        screen->setWindowTitle(QStringLiteral("発注先の登録"));
        screen->setFixedSize(300, 200);
        showFixedChildScreen(screen);
        QVERIFY(QTest::qWaitForWindowActive(&area));
        QDialog modal;
        if (dialog) {
            modal.setWindowModality(Qt::ApplicationModal);
            modal.show();
            QTRY_COMPARE(QApplication::activeWindow(), &modal);
        }
        QWidget *over = dialog ? static_cast<QWidget *>(&modal) : &area;
        // Another window has the focus: one that is none of the program's
        // widgets, as the compositor's or another program's.
        QWindow elsewhere;
        if (!active) {
            elsewhere.show();
            elsewhere.requestActivate();
            QTRY_COMPARE(QGuiApplication::focusWindow(), &elsewhere);
            QCOMPARE(QApplication::activeWindow(), nullptr);
        }
        const MessageHook scripted = setMessageHook({});
        QPointer<QWindow> underTheBox;
        bool shown = false;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            answer.stop();
            shown = true;
            underTheBox = box->windowHandle()->transientParent();
            box->done(QMessageBox::Ok);
        });
        answer.start();
        MsgBox(QStringLiteral("登録しました．"), QMessageBox::Information);
        answer.stop();
        setMessageHook(scripted);
        setMainMdiArea(nullptr);
        QVERIFY(shown);
        QCOMPARE(underTheBox.data(), over->windowHandle());
    }

    void getCsvItem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("item");
        QTest::newRow("first") << "a,b,c" << 0 << "a";
        QTest::newRow("last") << "a,b,c" << 2 << "c";
        QTest::newRow("beyond the last") << "a,b,c" << 3 << "";
        QTest::newRow("negative") << "a,b,c" << -1 << "";
        QTest::newRow("empty item") << "a,,c" << 1 << "";
        QTest::newRow("after a trailing comma") << "a,b," << 2 << "";
        QTest::newRow("no comma") << "abc" << 0 << "abc";
        QTest::newRow("empty text") << "" << 0 << "";
        QTest::newRow("blanks and quotes kept") << " \"x\" , y" << 0 << " \"x\" ";
        QTest::newRow("Japanese") << "給食,献立" << 1 << "献立";
    }
    void getCsvItem()
    {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, item);
        QCOMPARE(GetCsvItem(text, qint16(n)), item);
    }

    void isNumericKey()
    {
        for (int code = -1; code <= 256; ++code) {
            const bool expected = (code >= 48 && code <= 57) || code == 8 || code == 46;
            QVERIFY2(IsNumericKey(qint16(code)) == expected, qPrintable(QString::number(code)));
        }
    }

    void centerForm()
    {
        QWidget form;
        form.resize(400, 300);
        form.show();
        CenterForm(&form);
        const QRect screen = form.screen()->geometry();
        const QSize size = form.frameGeometry().size();
        // 1500 twips are 100 pixels.
        QCOMPARE(form.frameGeometry().topLeft(),
                 screen.topLeft() + QPoint((screen.width() - size.width()) / 2,
                                           (screen.height() - size.height() - 100) / 2));

        // A form larger than the screen: its top left corner at the
        // available area's, never above or left of it.
        const QRect available = form.screen()->availableGeometry();
        form.resize(screen.width() + 200, screen.height() + 100);
        CenterForm(&form);
        QCOMPARE(form.frameGeometry().topLeft(), available.topLeft());

        // Inside an MDI area the sub-window moves, by the screen's size.
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        auto *child = new QWidget;
        QMdiSubWindow *sub = area.addSubWindow(child);
        sub->resize(300, 200);
        sub->show();
        CenterForm(child);
        QCOMPARE(sub->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200 - 100) / 2));

        // An area smaller than the screen: a sub-window that fits comes back
        // inside; a larger one keeps its title bar at the area's top left.
        area.resize(screen.width() / 2, screen.height() / 2);
        const QRect shown = area.viewport()->rect();
        sub->resize(shown.width() - 20, shown.height() - 10);
        CenterForm(child);
        QVERIFY2(shown.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2").arg(sub->x()).arg(sub->y())));
        sub->resize(shown.width() + 40, shown.height() + 30);
        CenterForm(child);
        QCOMPARE(sub->pos(), QPoint(0, 0));
    }

    // A screen taller and wider than the main window's area: its title bar
    // at the area's top left, and the area's scroll bars reach its far
    // corner.
    void largerScreenScrollsInTheArea()
    {
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        setMainMdiArea(&area);
        auto *screen = new QWidget;
        screen->setFixedSize(760, 520);
        showFixedChildScreen(screen);
        auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QScrollBar *down = area.verticalScrollBar();
        QScrollBar *across = area.horizontalScrollBar();
        QTRY_VERIFY(down->isVisible() && across->isVisible());
        down->setValue(down->maximum());
        across->setValue(across->maximum());
        const QRect shown = area.viewport()->rect();
        QVERIFY2(shown.contains(sub->geometry().bottomRight()),
                 qPrintable(QStringLiteral("%1,%2 in %3x%4")
                                .arg(sub->geometry().right())
                                .arg(sub->geometry().bottom())
                                .arg(shown.width())
                                .arg(shown.height())));
        setMainMdiArea(nullptr);
    }

    // A screen whose frame is taller than the area: the empty band under
    // its lowest control gives way, as far as the area needs, so that the
    // frame shows whole; a screen whose controls reach lower keeps them and
    // the area scrolls to them.
    void screenTallerThanTheArea_data()
    {
        QTest::addColumn<int>("lowest"); // foot of the lowest control
        QTest::addColumn<bool>("whole"); // the frame inside the area
        QTest::newRow("an empty band under the controls") << 340 << true;
        QTest::newRow("controls to the foot") << 410 << false;
    }
    void screenTallerThanTheArea()
    {
        QFETCH(int, lowest);
        QFETCH(bool, whole);
        QMdiArea area;
        area.resize(600, 400);
        area.show();
        setMainMdiArea(&area);
        auto *screen = new QWidget;
        screen->resize(500, 420);
        auto *button = new QPushButton(QStringLiteral("閉じる"), screen);
        button->setGeometry(8, lowest - 30, 80, 30);
        showFixedChildScreen(screen);
        auto *sub = qobject_cast<QMdiSubWindow *>(screen->parentWidget());
        QVERIFY(sub);
        const QRect shown = area.viewport()->rect();
        QCOMPARE(shown.contains(sub->geometry()), whole);
        if (whole)
            QVERIFY(!area.verticalScrollBar()->isVisible());
        // The lowest control is never cut.
        QVERIFY(screen->rect().contains(button->geometry()));
        QCOMPARE(screen->width(), 500);
        setMainMdiArea(nullptr);
    }

    void placeInside_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<QPoint>("placed");
        QTest::newRow("inside stays") << QPoint(100, 50) << QSize(300, 200) << QPoint(100, 50);
        QTest::newRow("above and left come in") << QPoint(-40, -26) << QSize(300, 200) << QPoint(10, 20);
        QTest::newRow("past the foot and right come back") << QPoint(700, 500) << QSize(300, 200) << QPoint(510, 420);
        QTest::newRow("taller than the bounds: top edge") << QPoint(100, -30) << QSize(300, 690) << QPoint(100, 20);
        QTest::newRow("larger both ways: top left") << QPoint(-50, -30) << QSize(900, 690) << QPoint(10, 20);
    }
    void placeInside()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, frame);
        QFETCH(QPoint, placed);
        QCOMPARE(::placeInside(wanted, frame, QRect(10, 20, 800, 600)), placed);
    }

    void focusColours()
    {
        QPushButton button;
        QLineEdit field;
        ButtonFocusOn(&button);
        QCOMPARE(button.palette().color(QPalette::Button), QColor(QStringLiteral("#C0FFFF")));
        ButtonFocusOff(&button);
        QCOMPARE(button.palette().color(QPalette::Button), QColor(QStringLiteral("#C0C0C0")));
        FieldFocusOn(&field);
        QCOMPARE(field.palette().color(QPalette::Base), QColor(QStringLiteral("#FFFFC0")));
        FieldFocusOff(&field);
        QCOMPARE(field.palette().color(QPalette::Base),
                 QApplication::palette(&field).color(QPalette::Base));
    }

    void setComboHeight()
    {
        QComboBox combo;
        for (int i = 0; i < 25; ++i)
            combo.addItem(QString::number(i));
        SetComboHeight(&combo, 3);
        QCOMPARE(combo.maxVisibleItems(), 25);
    }

    void setTextLimit()
    {
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *limited = new QLineEdit;
        limited->setMaxLength(20);
        auto *unlimited = new QLineEdit;
        auto *group = new QGroupBox;
        auto *inner = new QLineEdit(group);
        inner->setMaxLength(4);
        layout->addWidget(limited);
        layout->addWidget(unlimited);
        layout->addWidget(group);
        SetTextLimit(&form);
        QCOMPARE(TextByteLimit(limited), 20);
        QCOMPARE(TextByteLimit(inner), 4);
        QCOMPARE(TextByteLimit(unlimited), 0);
        QCOMPARE(limited->maxLength(), 32767); // the character limit is gone
        type(limited, repeat(QStringLiteral("あ"), 15));
        QCOMPARE(limited->text(), repeat(QStringLiteral("あ"), 10));
    }

    void typingKeepsTheByteLimit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("half-width") << repeat(QStringLiteral("a"), 25) << repeat(QStringLiteral("a"), 20);
        QTest::newRow("full-width") << repeat(QStringLiteral("あ"), 12) << repeat(QStringLiteral("あ"), 10);
        QTest::newRow("half-width katakana count one")
            << repeat(QStringLiteral("ｱ"), 22) << repeat(QStringLiteral("ｱ"), 20);
        QTest::newRow("a full-width character that no longer fits, then a half-width one")
            << repeat(QStringLiteral("a"), 19) + QStringLiteral("給b")
            << repeat(QStringLiteral("a"), 19) + QStringLiteral("b");
    }
    void typingKeepsTheByteLimit()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QLineEdit box;
        LimitTextBytes(&box, 20);
        type(&box, typed);
        QCOMPARE(box.text(), kept);
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), kept);
    }

    void selectionIsReplacedWithinTheLimit()
    {
        QLineEdit box;
        LimitTextBytes(&box, 4);
        type(&box, QStringLiteral("abcd"));
        box.setSelection(1, 2); // "bc"
        type(&box, QStringLiteral("給"));
        QCOMPARE(box.text(), QStringLiteral("a給d"));
        QCOMPARE(box.cursorPosition(), 2);
        type(&box, QStringLiteral("x")); // 5 bytes: refused
        QCOMPARE(box.text(), QStringLiteral("a給d"));
    }

    void inputMethodResultIsCut()
    {
        QLineEdit box;
        LimitTextBytes(&box, 10);
        type(&box, QStringLiteral("abcdef"));
        commitFromInputMethod(&box, QStringLiteral("給食献立"));
        QCOMPARE(box.text(), QStringLiteral("abcdef給食"));
    }

    void pasteIsCut()
    {
        QLineEdit box;
        LimitTextBytes(&box, 10);
        QGuiApplication::clipboard()->setText(QStringLiteral("ｱｲｳｴｵカキクケコ"));
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(box.text(), QStringLiteral("ｱｲｳｴｵカキ"));
        // A paste the key filter does not see (the context menu) is put right
        // once the line edit is done.
        box.clear();
        type(&box, QStringLiteral("12345678"));
        box.paste();
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), QStringLiteral("12345678ｱｲ"));
        QCOMPARE(box.cursorPosition(), 10);
    }

    void unencodableCharacterIsRefusedWithAMessage()
    {
        QLineEdit box;
        LimitTextBytes(&box, 20);
        type(&box, QStringLiteral("給食"));
        MessageScript script;
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        type(&box, QStringLiteral("😀"));
        QCOMPARE(box.text(), QStringLiteral("給食"));
        QGuiApplication::clipboard()->setText(QStringLiteral("a𠮷b"));
        box.paste();
        QTRY_COMPARE(script.shown().size(), 2);
        QCOMPARE(box.text(), QStringLiteral("給食"));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList({unencodableCharMessage(QStringLiteral("😀")),
                                             unencodableCharMessage(QStringLiteral("𠮷"))}));
    }

    void textSetByTheProgramStaysWhole()
    {
        QLineEdit box;
        LimitTextBytes(&box, 4);
        box.setText(QStringLiteral("給食献立"));
        QCOMPARE(box.text(), QStringLiteral("給食献立"));
        type(&box, QStringLiteral("x"));
        QCOMPARE(box.text(), QStringLiteral("給食献立"));
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.text(), QStringLiteral("給食献"));
        QCoreApplication::processEvents();
        QCOMPARE(box.text(), QStringLiteral("給食献"));
        LimitTextBytes(&box, 0);
        QCOMPARE(TextByteLimit(&box), 0);
        type(&box, QStringLiteral("xyz"));
        QCOMPARE(box.text(), QStringLiteral("給食献xyz"));
    }
};

ZENBAKO_TEST_MAIN(TestWinLib)
#include "tst_winlib.moc"
