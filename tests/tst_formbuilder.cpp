#include "support/TestSupport.h"

#include "ui/FormBuilder.h"
#include "ui/WinLib.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QInputMethodEvent>
#include <QSignalSpy>

Q_DECLARE_METATYPE(InputMode)

namespace {
// What the input method commits into the focused box.
void commit(QWidget *box, const QString &text)
{
    QInputMethodEvent e;
    e.setCommitString(text);
    QApplication::sendEvent(box, &e);
}
} // namespace

class TestFormBuilder : public QObject {
    Q_OBJECT

private slots:
    void dropsTheFraction_data()
    {
        QTest::addColumn<int>("twips");
        QTest::addColumn<int>("pixels");
        QTest::newRow("0") << 0 << 0;
        QTest::newRow("14 drops the fraction") << 14 << 0;
        QTest::newRow("15") << 15 << 1;
        QTest::newRow("2124") << 2124 << 141;
        QTest::newRow("1230") << 1230 << 82;
        QTest::newRow("negative") << -16 << -1;
    }
    void dropsTheFraction()
    {
        QFETCH(int, twips);
        QFETCH(int, pixels);
        QCOMPARE(form::px(twips), pixels);
    }

    void placesControlsFromTables()
    {
        QWidget w;
        FormBuilder f(&w);
        static const form::LabelDef labels[] = {{"Label1", "食品群名", {240, 600, 1500, 360}}};
        static const form::ButtonDef buttons[] = {{"CmdEnd", "閉じる", {9120, 6720, 1530, 495}}};
        static const form::BoxDef boxes[] = {{"TextId", {1800, 600, 900, 360}, 4, InputMode::Off},
                                             {"TextName", {1800, 1080, 3300, 360}, 20, InputMode::Hiragana}};
        const QList<QLabel *> l = f.labels(labels);
        const QList<QPushButton *> b = f.buttons(buttons);
        const QList<QLineEdit *> e = f.boxes(boxes);
        QCOMPARE(l.at(0)->text(), QStringLiteral("食品群名"));
        QCOMPARE(l.at(0)->geometry(), QRect(16, 40, 100, 24));
        QCOMPARE(b.at(0)->objectName(), QStringLiteral("CmdEnd"));
        QCOMPARE(b.at(0)->geometry(), QRect(608, 448, 102, 33));
        QCOMPARE(e.at(1)->objectName(), QStringLiteral("TextName"));
        // Limits are bytes of code page 932; codes take no input method.
        QCOMPARE(TextByteLimit(e.at(0)), 4);
        QCOMPARE(TextByteLimit(e.at(1)), 20);
        QVERIFY(!e.at(0)->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(e.at(1)->testAttribute(Qt::WA_InputMethodEnabled));
    }

    // A reading box stores half-width katakana whatever was typed, and a box
    // bound through textEdited sees the converted text.
    void readingBoxConvertsWhenAccepted()
    {
        QWidget w;
        FormBuilder f(&w);
        QLineEdit *yomi = f.box({0, 0, 3000, 360}, 30, InputMode::HalfKatakana);
        QLineEdit *name = f.box({0, 400, 3000, 360}, 30, InputMode::Hiragana);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QSignalSpy edited(yomi, &QLineEdit::textEdited);
        yomi->setFocus();
        commit(yomi, QStringLiteral("ぱんプリン"));
        edited.clear();
        QTest::keyClick(yomi, Qt::Key_Return);
        QCOMPARE(yomi->text(), QStringLiteral("ﾊﾟﾝﾌﾟﾘﾝ"));
        QCOMPARE(edited.count(), 1);
        QCOMPARE(edited.at(0).at(0).toString(), QStringLiteral("ﾊﾟﾝﾌﾟﾘﾝ"));
        // A name box keeps what was typed.
        name->setFocus();
        commit(name, QStringLiteral("ぱん"));
        yomi->setFocus();
        QCOMPARE(name->text(), QStringLiteral("ぱん"));
    }

    // A number box takes no input method at all: it says so to Qt (so keys
    // reach it as typed, whatever the input method's state) and drops any
    // composition or commit still sent to it. An Off box only starts with the
    // input method off: the user may switch it on and type with it.
    void numberBoxTakesNoComposedText_data()
    {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<bool>("takesInputMethod");
        QTest::newRow("number") << InputMode::Number << false;
        QTest::newRow("off") << InputMode::Off << true;
        QTest::newRow("hiragana") << InputMode::Hiragana << true;
    }
    void numberBoxTakesNoComposedText()
    {
        QFETCH(InputMode, mode);
        QFETCH(bool, takesInputMethod);
        QWidget w;
        FormBuilder f(&w);
        QLineEdit *box = f.box({0, 0, 3000, 360}, 0, mode);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        box->setFocus();
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(box, &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), takesInputMethod);

        QInputMethodEvent preedit(QStringLiteral("６０か"), {});
        QApplication::sendEvent(box, &preedit);
        commit(box, QStringLiteral("６０か"));
        QTest::keyClicks(box, QStringLiteral("12"));
        QCOMPARE(box->text(), takesInputMethod ? QStringLiteral("６０か12") : QStringLiteral("12"));
    }

    void fieldFocusColours()
    {
        QWidget w;
        FormBuilder f(&w);
        QLineEdit *a = f.box({0, 0, 3000, 360}, 0, InputMode::Keep, form::FocusColours::Field);
        QLineEdit *b = f.box({0, 400, 3000, 360}, 0, InputMode::Keep, form::FocusColours::Field);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        a->setFocus();
        QCOMPARE(a->palette().color(QPalette::Base), kFieldFocusOnColor);
        b->setFocus();
        QCOMPARE(b->palette().color(QPalette::Base), kFieldFocusOnColor);
        QVERIFY(a->palette().color(QPalette::Base) != kFieldFocusOnColor);
    }
};

ZENBAKO_TEST_MAIN(TestFormBuilder)
#include "tst_formbuilder.moc"
