// The desktop test set-up itself: the X server, the window manager and
// RealInput's keys and clicks, as the other desktop tests rely on them.

#include "RealInput.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// How long a test waits for what a click or a key must do: generously, so
// that a loaded machine passes.
constexpr int kSoonMs = 20000;

class DoubleClickBox : public QLineEdit {
public:
    int doubleClicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        ++doubleClicks;
        QLineEdit::mouseDoubleClickEvent(event);
    }
};

} // namespace

class TestRealInput : public QObject {
    Q_OBJECT
private slots:
    void typesEveryCharacterInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("digits and letters") << QStringLiteral("0123456789abcXYZ");
        QTest::newRow("shifted signs") << QStringLiteral("!\"#$%&'()=~|{}<>?_+*`@[];:,./\\^-");
        QTest::newRow("full-width and kana") << QStringLiteral("にんじん人参ﾆﾝｼﾞﾝ１２．５");
    }
    void typesEveryCharacterInOrder()
    {
        QFETCH(QString, text);
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *other = new QLineEdit(&window);
        auto *box = new QLineEdit(&window);
        layout->addWidget(other);
        layout->addWidget(box);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kSoonMs));
        QVERIFY(other->hasFocus());
        // The click gives the box the focus; the keys follow at a typist's pace.
        input.click(box);
        input.type(text);
        QTRY_COMPARE_WITH_TIMEOUT(box->text(), text, kSoonMs);
        QVERIFY(other->text().isEmpty());
    }

    void clicksKeysAndModifiers()
    {
        RealInput input;
        QVERIFY2(input.isOpen(), qPrintable(input.problem()));
        QWidget window;
        window.setWindowTitle(QStringLiteral("入力の確認"));
        auto *layout = new QVBoxLayout(&window);
        auto *box = new DoubleClickBox;
        auto *button = new QPushButton(QStringLiteral("押す"));
        layout->addWidget(box);
        layout->addWidget(button);
        int pressed = 0;
        connect(button, &QPushButton::clicked, &window, [&] { ++pressed; });
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window, kSoonMs));
        // A window manager frames the window: the title bar sits above it.
        QVERIFY(window.frameGeometry().top() < window.geometry().top());

        input.click(button);
        QVERIFY(input.handled());
        QCOMPARE(pressed, 1);
        input.doubleClick(box);
        QVERIFY(input.handled());
        QCOMPARE(box->doubleClicks, 1);
        input.type(QStringLiteral("abc"));
        input.key(Qt::Key_Home);
        input.key(Qt::Key_Right, Qt::ShiftModifier);
        input.type(QStringLiteral("X"));
        input.key(Qt::Key_A, Qt::ControlModifier);
        input.key(Qt::Key_End);
        input.key(Qt::Key_Backspace);
        QVERIFY(input.handled());
        QCOMPARE(box->text(), QStringLiteral("Xb"));
        // Tab moves the focus on; Space presses the focused button.
        input.key(Qt::Key_Tab);
        input.key(Qt::Key_Space);
        QVERIFY(input.handled());
        QCOMPARE(pressed, 2);
    }
};

ZENBAKO_TEST_MAIN(TestRealInput)
#include "tst_realinput.moc"
