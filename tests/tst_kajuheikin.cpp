// The weighted requirement screen: head counts written as their boxes are
// left, the ratio box, 栄養量登録 and the two prints.

#include "support/StandardsScreenFixture.h"
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "standards/FormKajuHeikin.h"
#include "ui/ScreenNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace standards;

namespace {

// Reads a single value straight from the database, so each check sees what the screen stored
// rather than what its boxes show.
QVariant value(const QString &sql)
{
    return db::scalar(sql);
}

// Department 1 with diet kinds 1 and 2, department 2 without any; the
// worked example's requirements for department 1.
void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食')"));
    // Requirements for department 1 by 栄養ID 0, 1 and 2, in the 男18 and 女18 columns only; the
    // worked example's weighted averages are built from these numbers.
    runFixture(QStringLiteral("INSERT INTO 標準食料構成設定 (部門ID, 栄養ID, 男18, 女18) VALUES (1, 0, 2650, 2050), (1, 1, 65, 55), (1, 2, 25, 30)"));
}

// Types into a box and then moves the focus away, because the screen checks and writes a box only
// when it is left.
void typeAndLeave(FormKajuHeikin &w, QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    // Moving the focus to commandEnd triggers the leave; processEvents then delivers the focus
    // events before the caller checks anything.
    w.commandEnd()->setFocus();
    QCoreApplication::processEvents();
}

} // namespace

class TestKajuHeikin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_screens.initTestCase(); }
    void init()
    {
        // Each test gets a fresh screen environment and the same fixture rows, so no test depends
        // on another's writes.
        QVERIFY(m_screens.init());
        makeFixture();
    }
    void cleanup() { m_screens.cleanup(); }

    // The worked example typed through the screen stores exactly its targets;
    // the head counts and the ratio are there on reopening.
    void workedExample()
    {
        // A target row already exists, with 標準熱量 1500 and 穀類エネルギー比 50; the stored result still
        // ends in 1500.0 50.0, so registration leaves these two columns untouched.
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 標準熱量, 穀類エネルギー比) VALUES (1, 1, 1500, 50)"));
        {
            FormKajuHeikin w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 1})));
            // There is no 荷重平均栄養量 row yet, so every count box shows 0.
            QCOMPARE(w.textOtoko(17)->text(), QStringLiteral("0"));
            QVERIFY(w.textDoTanpaku()->text().isEmpty()); // Null ratio
            typeAndLeave(w, w.textOtoko(17), QStringLiteral("10"));
            typeAndLeave(w, w.textOnna(17), QStringLiteral("29.5")); // rounded to 30
            QCOMPARE(w.textOnna(17)->text(), QStringLiteral("30"));
            typeAndLeave(w, w.textDoTanpaku(), QStringLiteral("45"));
            MessageScript script;
            // Answers are used in order: Yes to the registration question, then Ok to the
            // completion message.
            script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            w.onCommandTorokuClick();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[0].title, QStringLiteral("登録の問い合わせ"));
            QCOMPARE(script.shown()[0].text, QStringLiteral("〔本館〕〔常食〕の基準栄養量を現在の設定で登録します．\n\rよろしいですか？"));
            QCOMPARE(script.shown()[1].text, QStringLiteral("登録が完了しました．"));
            QCOMPARE(script.shown()[1].title, QStringLiteral("登録の完了"));
            // Leaving from inside the block destroys the screen before the stored rows are read.
            QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        }
        // With 10 men and 30 women, 熱量 = (10·2650 + 30·2050)/40 = 2200. Protein is (10·65 +
        // 30·55)/40 = 57.5, and the 45% ratio splits it into 25.9 animal and 31.6 plant.
        QCOMPARE(value(QStringLiteral("SELECT 熱量 || ' ' || 動物性蛋白 || ' ' || 植物性蛋白 || ' ' || 脂質 || ' ' || 糖質 || ' ' || VC "
                                      "|| ' ' || 動物性蛋白比 || ' ' || 標準熱量 || ' ' || 穀類エネルギー比 FROM 基準栄養量 WHERE 食種ID = 1")).toString(),
                 QStringLiteral("2200.0 25.9 31.6 67.2 0.0 0.0 45.0 1500.0 50.0"));
        // Only the typed counts hold numbers; untouched ages such as 男1 stay Null.
        QCOMPARE(value(QStringLiteral("SELECT 男18 || ' ' || 女18 || ' ' || ifnull(男1, 'null') FROM 荷重平均栄養量")).toString(),
                 QStringLiteral("10 30 null"));
        QCOMPARE(m_screens.opened(), QStringList{QString(screens::FormKakusyu)});

        // A second screen, never shown, reads the stored values back; the ratio returns formatted
        // with one decimal.
        FormKajuHeikin again;
        QCOMPARE(again.textOnna(17)->text(), QStringLiteral("30"));
        QCOMPARE(again.textDoTanpaku()->text(), QStringLiteral("45.0"));
    }

    // All counts 0: zeros stored, with the completion message; No stores nothing.
    void zeroCountsAndNo()
    {
        // The fixture has no head counts, so all ages count as 0.
        FormKajuHeikin w;
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            w.onCommandTorokuClick();
            VERIFY_MESSAGES(script);
        }
        // Answering No leaves 基準栄養量 without any row.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
        MessageScript script;
        script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        w.onCommandTorokuClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown()[1].text, QStringLiteral("登録が完了しました．"));
        QCOMPARE(value(QStringLiteral("SELECT 熱量 + 動物性蛋白 + 植物性蛋白 + 脂質 + ｶﾘｳﾑ FROM 基準栄養量 WHERE 食種ID = 1")).toDouble(), 0.0);
        // The ratio box was never filled, so the stored ratio stays Null while the nutrient values
        // are zero.
        QVERIFY(value(QStringLiteral("SELECT 動物性蛋白比 FROM 基準栄養量")).isNull());
    }

    // A non-number beeps and keeps the focus; a negative count is refused with
    // a message; nothing is written either way.
    void countRefusals_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("message");
        // An empty box and letters are refused silently; only a negative number brings the
        // message.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("negative") << "-3" << true;
    }
    void countRefusals()
    {
        QFETCH(QString, text);
        QFETCH(bool, message);
        FormKajuHeikin w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        {
            MessageScript script;
            if (message)
                script.answer(QMessageBox::Ok);
            // textOnna(25) is the box stored as 女80, as the final check shows.
            typeAndLeave(w, w.textOnna(25), text);
            VERIFY_MESSAGES(script);
            if (message)
                QCOMPARE(script.texts(), QStringList{QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．")});
        }
        // The refused text stays in the box and the focus stays on it.
        QCOMPARE(QApplication::focusWidget(), w.textOnna(25));
        QCOMPARE(w.textOnna(25)->text(), text);
        // 栄養量登録 waits for the box, and so does closing.
        {
            MessageScript script;
            if (message)
                script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
            w.onCommandTorokuClick();
            // Closing is refused while the box holds refused text.
            QVERIFY(!w.close());
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 荷重平均栄養量")).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
        // Once the box holds a valid count, closing succeeds and writes the count.
        w.textOnna(25)->setText(QStringLiteral("2"));
        QVERIFY(w.close());
        QCOMPARE(value(QStringLiteral("SELECT 女80 FROM 荷重平均栄養量")).toInt(), 2);
    }

    void ratioBoxRefusesNonNumber()
    {
        FormKajuHeikin w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Kanji numerals are not read as a number, so the focus stays and nothing is stored.
        typeAndLeave(w, w.textDoTanpaku(), QStringLiteral("四五"));
        QCOMPARE(QApplication::focusWidget(), w.textDoTanpaku());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
        w.textDoTanpaku()->setText(QStringLiteral("40.25"));
        w.textOtoko(0)->setFocus();
        // The ratio is written as soon as its box is left, without 栄養量登録.
        QCOMPARE(value(QStringLiteral("SELECT 動物性蛋白比 FROM 基準栄養量")).toDouble(), 40.25);
        w.hide();
    }

    // An injected failure in 栄養量登録 is reported instead of the completion.
    void registrationFailure()
    {
        // A counts row is present so that registration has values to write.
        runFixture(QStringLiteral("INSERT INTO 荷重平均栄養量 (部門ID, 食種ID, 男18) VALUES (1, 1, 10)"));
        FormKajuHeikin w;
        // Makes every statement that starts with UPDATE "基準栄養量" fail.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE \"基準栄養量\"")); });
        MessageScript script;
        script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        w.onCommandTorokuClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown()[1].title, QStringLiteral("登録エラー"));
        QVERIFY(script.shown()[1].text.startsWith(QStringLiteral("基準栄養量の登録中にエラーが発生しました。登録は行われていません。")));
        // After the failure, 基準栄養量 still has no row.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
    }

    // A department without diet kinds: nothing can be typed or registered.
    void noDietKind()
    {
        FormKajuHeikin w;
        // Index 1 is department 2, which has no diet kinds; the handler is called directly to
        // reload the screen.
        w.comboBumon()->setCurrentIndex(1);
        w.onComboBumonClick();
        QVERIFY(!w.currentPair());
        QVERIFY(!w.textOtoko(0)->isEnabled());
        QVERIFY(w.textOtoko(0)->text().isEmpty());
        QVERIFY(!w.textDoTanpaku()->isEnabled());
        QVERIFY(!w.commandToroku()->isEnabled());
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        // Leaving such a department writes no count row.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 荷重平均栄養量")).toInt(), 0);
    }

    // "人数印刷" deletes the head counts of removed diet kinds, keeps the
    // others and prints them; "基準印刷" prints the targets.
    void prints()
    {
        // The (1, 9) row names a diet kind missing from 食種, and the (3, 1) row a department
        // missing from 部門マスター; printing deletes both.
        runFixture(QStringLiteral("INSERT INTO 荷重平均栄養量 (部門ID, 食種ID, 男18, 女80) VALUES (1, 1, 10, 4), (1, 9, 5, 5), (3, 1, 1, 1)"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, VB1) VALUES (1, 1, 2200, 1.156)"));
        FormKajuHeikin w;
        w.onCommandPrintClick();
        QCOMPARE(value(QStringLiteral("SELECT group_concat(部門ID || '/' || 食種ID) FROM 荷重平均栄養量")).toString(), QStringLiteral("1/1"));
        report::Layout *counts = w.report().lastLayout();
        QVERIFY(counts && counts->document());
        const report::Page &page = counts->document()->pages.first();
        QVERIFY(page.texts().contains(QStringLiteral("部門 ： 【本館】　　食種 ： 【常食】")));
        // Age 18 prints 10 for men and 0 for women, because 女18 was never set.
        QCOMPARE(page.textsOf(QStringLiteral("FAge17")), (QStringList{QStringLiteral("10"), QStringLiteral("0")}));
        // The totals per sex are 10 men and 4 women, the 4 coming from 女80.
        QCOMPARE(page.textsOf(QStringLiteral("FTotal")), (QStringList{QStringLiteral("10"), QStringLiteral("4")}));
        QCOMPARE(counts->document()->setup.orientation, QPageLayout::Landscape);
        report::unloadLayout(counts);

        w.onCommandKijunPrintClick();
        QCOMPARE(w.report().ReportFileName, g_AppPath + QStringLiteral("栄養基準量.rpt"));
        report::Layout *targets = w.report().lastLayout();
        QVERIFY(targets && targets->document());
        const report::Page &t = targets->document()->pages.first();
        QCOMPARE(t.textsOf(QStringLiteral("FValue0")), QStringList{QStringLiteral("2200")});
        // VB1 stored as 1.156 prints with two decimals, as 1.16.
        QCOMPARE(t.textsOf(QStringLiteral("FValue12")), QStringList{QStringLiteral("1.16")});
        QCOMPARE(t.textsOf(QStringLiteral("FSyokusyu")), QStringList{QStringLiteral("常食")});
        report::unloadLayout(targets);
    }

private:
    // Sets up and tears down the screen environment around each test.
    StandardsScreenFixture m_screens;
};

ZENBAKO_TEST_MAIN(TestKajuHeikin)
#include "tst_kajuheikin.moc"
