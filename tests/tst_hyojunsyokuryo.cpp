// The target editor: values kept per pair, the checks before a pair change
// and before closing, failures while storing, and the ways out.

#include "support/TestSupport.h"

#include "standards/FormHyojunSyokuryo.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

using namespace standards;

namespace {

QVariant value(const QString &sql)
{
    return db::scalar(sql);
}

// Departments 1 (diet kinds 1 and 2) and 2 (none); three food groups.
void makeFixture()
{
    // The table is emptied first so the screen lists exactly these three groups, ordered by 順: 米
    // (code 30) comes first and パン (code 10) second, so box 1 is stored under 群ID 10.
    runFixture(QStringLiteral("DELETE FROM 食品群"));
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 30, '米', 1), (1, 10, 'パン', 2), (1, 20, '麺', 3)"));
}

} // namespace

class TestHyojunSyokuryo : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        // A fresh database for every test, dropped again in cleanup.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        makeFixture();
        m_opened.clear();
        // Both exits are registered to record their name in m_opened instead of opening anything,
        // so tests can check which way the form left.
        for (const auto name : {screens::FormKakusyu, screens::FormMenu})
            registerScreen(name, [this, name](const QVariantList &) { m_opened << QString(name); });
    }
    void cleanup()
    {
        // The injector and the two handlers are reset before the database goes, so none of them
        // carries over to the next test.
        db::setFailureInjector({});
        registerScreen(screens::FormKakusyu, {});
        registerScreen(screens::FormMenu, {});
        m_db.reset();
    }

    void opensOnFirstPairAndGroupPage()
    {
        FormHyojunSyokuryo w;
        // The form opens on tab 1, the group page.
        QCOMPARE(w.tabs()->currentIndex(), 1);
        QCOMPARE(w.comboBumon()->currentText(), QStringLiteral("本館"));
        QCOMPARE(w.comboSyokusyu()->currentText(), QStringLiteral("常食"));
        // The first department and its first diet kind form the current pair.
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 1})));
        QCOMPARE(w.labelGun(0)->text(), QStringLiteral("米"));
        QCOMPARE(w.labelGun(2)->text(), QStringLiteral("麺"));
        // Only three groups exist, so the fourth group box is hidden.
        QVERIFY(w.textGun(3)->isHidden());
        QVERIFY(w.textEiyo(0)->text().isEmpty());
        // The target boxes start empty but enabled, because a pair is chosen.
        QVERIFY(w.textEiyo(0)->isEnabled());
    }

    // Values typed for one pair survive a change of pair and a new opening,
    // shown in their formats; the other pair never gets them.
    void valuesSurvivePairChangeAndReopen()
    {
        {
            FormHyojunSyokuryo w;
            w.textEiyo(9)->setText(QStringLiteral("12.345"));
            w.textEiyo(0)->setText(QStringLiteral("1850.6"));
            w.textHyojunEiyo(9)->setText(QStringLiteral("12.345"));
            w.textGun(1)->setText(QStringLiteral("55.55"));
            // Changing the diet kind stores the first pair's values before showing the second
            // pair's empty boxes.
            w.comboSyokusyu()->setCurrentIndex(1);
            w.onComboSyokusyuClick();
            QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 2})));
            QVERIFY(w.textEiyo(9)->text().isEmpty());
            QVERIFY(w.textGun(1)->text().isEmpty());
            // A 標準 box is stored as typed until the pair is shown again.
            QCOMPARE(value(QStringLiteral("SELECT 標準鉄 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1")).toDouble(), 12.345);
            w.comboSyokusyu()->setCurrentIndex(0);
            w.onComboSyokusyuClick();
            // Shown again, each box takes its format: 12.345 becomes 12.3, and 1850.6 becomes
            // 1851.
            QCOMPARE(w.textEiyo(9)->text(), QStringLiteral("12.3"));
            QCOMPARE(w.textEiyo(0)->text(), QStringLiteral("1851"));
            QCOMPARE(w.textHyojunEiyo(9)->text(), QStringLiteral("12.3"));
            // 55.55 rounds to 55.6 in the group box.
            QCOMPARE(w.textGun(1)->text(), QStringLiteral("55.6"));
            QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        }
        QCOMPARE(m_opened, QStringList{QString(screens::FormKakusyu)});
        // Leaving stored the reformatted 12.3, replacing the 12.345 written at the first change.
        QCOMPARE(value(QStringLiteral("SELECT 標準鉄 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1")).toDouble(), 12.3);
        QCOMPARE(value(QStringLiteral("SELECT 熱量 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1")).toDouble(), 1851.0);
        QCOMPARE(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 部門ID = 1 AND 食種ID = 1 AND 群ID = 10")).toDouble(), 55.6);
        // The second pair, shown but left alone, was stored too, with 熱量 0.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量 WHERE 食種ID = 2 AND 熱量 = 0")).toInt(), 1);

        FormHyojunSyokuryo again;
        QCOMPARE(again.textEiyo(9)->text(), QStringLiteral("12.3"));
        QCOMPARE(again.textGun(1)->text(), QStringLiteral("55.6"));
        // Leaving the other way asks for the menu screen.
        QVERIFY(again.leaveTo(QString(screens::FormMenu)));
        QCOMPARE(m_opened.last(), QString(screens::FormMenu));
    }

    // A bad box on a pair change keeps the pair, focuses the box and writes nothing.
    void badBoxOnPairChange_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("departmentChange");
        QTest::addColumn<QString>("message");
        // Each row names the page and box to break, whether the department or the diet kind
        // changes, and the single message expected; the message quotes the box's label.
        QTest::newRow("target box, diet kind") << 0 << 4 << false << "「脂質」には数値を入力してください．";
        QTest::newRow("group box, department") << 1 << 2 << true << "「麺」には数値を入力してください．";
        QTest::newRow("standard box, diet kind") << 2 << 15 << false << "「標準食料構成栄養量のビタミンＤ」には数値を入力してください．";
    }
    void badBoxOnPairChange()
    {
        QFETCH(int, page);
        QFETCH(int, index);
        QFETCH(bool, departmentChange);
        QFETCH(QString, message);
        FormHyojunSyokuryo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Page 0 holds the target boxes, page 1 the group boxes and page 2 the standard boxes.
        QLineEdit *bad = page == 0 ? w.textEiyo(index) : page == 1 ? w.textGun(index) : w.textHyojunEiyo(index);
        // A valid value in another box is not stored either.
        w.textEiyo(0)->setText(QStringLiteral("2000"));
        bad->setText(QStringLiteral("12あ"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        if (departmentChange) {
            w.comboBumon()->setCurrentIndex(1);
            // Each handler is called directly after its index change, as a click would call it.
            w.onComboBumonClick();
        } else {
            w.comboSyokusyu()->setCurrentIndex(1);
            w.onComboSyokusyuClick();
        }
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{message});
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 1})));
        QCOMPARE(w.comboBumon()->currentIndex(), 0);
        QCOMPARE(w.comboSyokusyu()->currentIndex(), 0);
        // The tab that shows the bad box is brought to the front.
        QCOMPARE(w.tabs()->currentIndex(), page);
        QCOMPARE(QApplication::focusWidget(), bad);
        QCOMPARE(bad->text(), QStringLiteral("12あ"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 群別標準量")).toInt(), 0);
        w.hide();
        // Leaving with the bad text still there asks once; Yes discards it and the form goes.
        MessageScript discard;
        discard.answer(QMessageBox::Yes);
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        VERIFY_MESSAGES(discard);
    }

    // On close a bad box may be corrected (No) or discarded (Yes); the
    // window's own close box takes the same path back to the sub-menu.
    void badBoxOnClose()
    {
        FormHyojunSyokuryo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.textEiyo(17)->setText(QStringLiteral("abc"));
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            // No keeps the form open for correction: close() returns false, the target tab and box
            // get the focus, and no screen is asked for.
            QVERIFY(!w.close());
            VERIFY_MESSAGES(script);
            // The question begins with the refusal text for the box's label.
            QVERIFY(script.texts().first().startsWith(QStringLiteral("「動物性蛋白比」には数値を入力してください．")));
            QVERIFY(w.isVisible());
            QCOMPARE(w.tabs()->currentIndex(), 0);
            QCOMPARE(QApplication::focusWidget(), w.textEiyo(17));
            QVERIFY(m_opened.isEmpty());
        }
        {
            MessageScript script;
            script.answer(QMessageBox::Yes);
            // Yes discards the bad text, and the close itself leads to FormKakusyu.
            QVERIFY(w.close());
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(m_opened, QStringList{QString(screens::FormKakusyu)});
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
    }

    // A failure while storing is reported, keeps the pair and writes nothing.
    void saveFailureKeepsPair()
    {
        FormHyojunSyokuryo w;
        w.textGun(0)->setText(QStringLiteral("80"));
        w.textEiyo(0)->setText(QStringLiteral("1800"));
        // Any UPDATE of 基準栄養量 fails, so storing the pair fails on the diet kind change.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE \"基準栄養量\"")); });
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            w.comboSyokusyu()->setCurrentIndex(1);
            w.onComboSyokusyuClick();
            VERIFY_MESSAGES(script);
            // The error is a critical message with this screen's storing title.
            QCOMPARE(script.shown().first().title, QStringLiteral("標準食料構成の登録"));
            QCOMPARE(script.shown().first().icon, QMessageBox::Critical);
        }
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 1})));
        QCOMPARE(w.comboSyokusyu()->currentIndex(), 0);
        QCOMPARE(w.textGun(0)->text(), QStringLiteral("80"));
        // The group value typed beside it was not stored either.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 群別標準量")).toInt(), 0);
        db::setFailureInjector({});
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        // With the injector cleared, leaving stores the kept values.
        QCOMPARE(value(QStringLiteral("SELECT 熱量 FROM 基準栄養量")).toDouble(), 1800.0);
    }

    // A department without diet kinds: message, boxes cleared and disabled,
    // nothing stored on the next change or on closing.
    void departmentWithoutDietKinds()
    {
        FormHyojunSyokuryo w;
        w.textEiyo(0)->setText(QStringLiteral("1700"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // Department 2 has no diet kinds: the form stores the old pair, tells the user, and is
        // left with no pair.
        w.comboBumon()->setCurrentIndex(1);
        w.onComboBumonClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().text, QStringLiteral("食種の設定を行って下さい"));
        QCOMPARE(script.shown().first().title, QStringLiteral("食種エラー"));
        QVERIFY(!w.currentPair());
        QCOMPARE(w.comboSyokusyu()->count(), 0);
        QVERIFY(!w.textEiyo(0)->isEnabled());
        QVERIFY(w.textEiyo(0)->text().isEmpty());
        // The old pair was stored before the change; nothing more after it.
        QCOMPARE(value(QStringLiteral("SELECT 熱量 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1")).toDouble(), 1700.0);
        // The stored row is removed so that the count below shows that leaving without a pair
        // writes nothing.
        runFixture(QStringLiteral("DELETE FROM 基準栄養量"));
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
    }

    void noDepartments()
    {
        // With both tables empty there is no pair, so the group boxes are disabled and leaving
        // stores no group values.
        runFixture(QStringLiteral("DELETE FROM 食種"));
        runFixture(QStringLiteral("DELETE FROM 部門マスター"));
        FormHyojunSyokuryo w;
        QVERIFY(!w.currentPair());
        QVERIFY(!w.textGun(0)->isEnabled());
        QVERIFY(w.leaveTo(QString(screens::FormMenu)));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 群別標準量")).toInt(), 0);
    }

    void enterMovesOn()
    {
        FormHyojunSyokuryo w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.tabs()->setCurrentIndex(0);
        w.textEiyo(18)->setFocus();
        // Return from the last target box, 18, wraps round to box 0.
        QTest::keyClick(w.textEiyo(18), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.textEiyo(0));
        w.textEiyo(0)->setText(QStringLiteral("2000.4"));
        // Return also leaves the box, which reformats 2000.4 to 2000.
        QTest::keyClick(w.textEiyo(0), Qt::Key_Return);
        QCOMPARE(w.textEiyo(0)->text(), QStringLiteral("2000")); // reformatted when left
        w.tabs()->setCurrentIndex(1);
        w.textGun(2)->setFocus();
        QTest::keyClick(w.textGun(2), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.textGun(0)); // position 3 is hidden
        w.hide();
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
    }

private:
    // Held by pointer so init can make a new database and cleanup can drop it before the next
    // test.
    std::unique_ptr<TestDatabase> m_db;
    // Names of the exit screens asked for, in order.
    QStringList m_opened;
};

ZENBAKO_TEST_MAIN(TestHyojunSyokuryo)
#include "tst_hyojunsyokuryo.moc"
