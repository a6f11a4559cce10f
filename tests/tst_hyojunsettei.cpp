// The requirement settings: nutrient choice, masks, values written through
// their brackets, refusals, failed writes, and the report-file print.

#include "support/StandardsScreenFixture.h"
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "report/PrinterControl.h"
#include "report/ReportFilePrint.h"
#include "report/ReportRun.h"
#include "standards/FormHyojunSettei.h"
#include "ui/ScreenNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace standards;

namespace {

QVariant value(const QString &sql)
{
    return db::scalar(sql);
}

void makeFixture()
{
    // Two departments in this order; the screen opens on the first, 本館, and its rows are kept
    // apart from those of 別館.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
}

// Gives the position of a nutrient in requirementNutrients(), which choose uses as the combo
// index; returns -1 when no entry has that name.
int indexOfNutrient(const QString &name)
{
    for (int p = 0; p < requirementNutrients().size(); ++p)
        if (requirementNutrients()[p].name == name)
            return p;
    return -1;
}

void choose(FormHyojunSettei &w, const QString &nutrient)
{
    // The click handler is run by hand after the index changes, as a user's click would run it.
    w.comboEiyo()->setCurrentIndex(indexOfNutrient(nutrient));
    w.onComboEiyoClick();
}

// Types into a box and leaves it for another box, as the user does.
void typeAndLeave(FormHyojunSettei &w, QLineEdit *box, const QString &text)
{
    box->setFocus();
    box->setText(text);
    // The box to move to is the first men's box, or the first women's box when typing into the
    // first men's box itself, so the focus always really leaves.
    QLineEdit *other = box == w.textOtoko(0) ? w.textOnna(0) : w.textOtoko(0);
    other->setFocus();
    // Lets events queued by the focus change run before the caller checks the screen.
    QCoreApplication::processEvents();
}

} // namespace

// QTest runs each private slot as a test, calling initTestCase once first and init before and
// cleanup after every test.
class TestHyojunSettei : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_screens.initTestCase(); }
    void init()
    {
        QVERIFY(m_screens.init());
        makeFixture();
    }
    void cleanup() { m_screens.cleanup(); }

    // Choosing a nutrient shows its unit and mask; without a row the enabled
    // boxes show zero in its format and nothing is added.
    void nutrientChoice_data()
    {
        QTest::addColumn<QString>("nutrient");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QList<int>>("enabled"); // box indexes that take input
        // Box indexes 0 to 25, for nutrients whose boxes all take input.
        QList<int> all;
        for (int i = 0; i < 26; ++i)
            all << i;
        QTest::newRow("energy") << "熱量" << "単位(Kcal)" << "0" << all;
        QTest::newRow("water") << "水分" << "単位(ｇ)" << "0.0" << all;
        // The unit label shows the stored unit as it is: a half-width g here, and a full-width ｇ
        // for ビタミンＤ in the next row.
        QTest::newRow("vitamin A, half-width g") << "ビタミンＡ" << "単位(μg)" << "0" << QList<int>{0, 2, 5, 8, 11, 14, 17, 20, 22, 24};
        QTest::newRow("vitamin D, full-width g") << "ビタミンＤ" << "単位(μｇ)" << "0" << QList<int>{0, 2, 5, 8, 11, 14, 17, 20, 22, 24};
        QTest::newRow("B1") << "ビタミンＢ１" << "単位(ｍｇ)" << "0.00" << QList<int>{0, 2, 5, 8, 11, 14, 17, 20, 22, 24};
        QTest::newRow("fat ratio") << "脂肪ｴﾈﾙｷﾞｰ比" << "単位(％)" << "0" << QList<int>{0, 17, 24};
        QTest::newRow("carbohydrate") << "炭水化物" << "単位(ｇ)" << "0.0" << QList<int>{0, 2, 5, 8, 11, 19, 23};
    }
    void nutrientChoice()
    {
        QFETCH(QString, nutrient);
        QFETCH(QString, unit);
        QFETCH(QString, zero);
        QFETCH(QList<int>, enabled);
        FormHyojunSettei w;
        QCOMPARE(w.comboBumon()->currentText(), QStringLiteral("本館"));
        QCOMPARE(w.comboEiyo()->currentText(), QStringLiteral("熱量"));
        choose(w, nutrient);
        QCOMPARE(w.labelTani()->text(), unit);
        for (int i = 0; i < 26; ++i) {
            const bool on = enabled.contains(i);
            for (QLineEdit *b : {w.textOtoko(i), w.textOnna(i)}) {
                QCOMPARE(b->isEnabled(), on);
                // Enabled boxes show zero in the nutrient's own format, for example 0.00 for
                // ビタミンＢ１; disabled boxes stay empty.
                QCOMPARE(b->text(), on ? zero : QString());
            }
        }
        // Choosing a nutrient and showing its defaults writes no row.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 標準食料構成設定")).toInt(), 0);
    }

    // Values typed through the screen are rounded, copied through their
    // bracket in one sex only, and there on reopening.
    void typedValuesCopiedAndKept()
    {
        {
            FormHyojunSettei w;
            w.show();
            QVERIFY(QTest::qWaitForWindowActive(&w));
            choose(w, QStringLiteral("炭水化物"));
            // The 炭水化物 format has one decimal, so 250.06 becomes 250.1 when the box is left, and
            // that value fills women's boxes 19 to 22 of the same bracket.
            typeAndLeave(w, w.textOnna(19), QStringLiteral("250.06")); // women from 20
            for (int i : {19, 20, 21, 22})
                QCOMPARE(w.textOnna(i)->text(), QStringLiteral("250.1"));
            QCOMPARE(w.textOnna(23)->text(), QStringLiteral("0.0")); // 60 starts the next bracket
            QCOMPARE(w.textOtoko(19)->text(), QStringLiteral("0.0")); // the men keep theirs
            choose(w, QStringLiteral("熱量"));
            typeAndLeave(w, w.textOtoko(25), QStringLiteral("2250.6"));
            // 熱量 has no decimals, so 2250.6 rounds to 2251.
            QCOMPARE(w.textOtoko(25)->text(), QStringLiteral("2251"));
            // leaveTo returns true and asks for the named screen, which the fixture records in
            // opened().
            QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        }
        QCOMPARE(m_screens.opened(), QStringList{QString(screens::FormKakusyu)});
        // 女60 reads back as Null because box 23 only showed the zero default and was never
        // written, while the three bracket columns hold 250.1.
        QCOMPARE(value(QStringLiteral("SELECT 女20 || ' ' || 女30 || ' ' || 女50 || ' ' || ifnull(女60, 'null') || ' ' || 印刷順 FROM 標準食料構成設定 WHERE 栄養ID = 3")).toString(),
                 QStringLiteral("250.1 250.1 250.1 null 4.0"));
        // The value is stored as a number, not as the typed text.
        QCOMPARE(value(QStringLiteral("SELECT typeof(女20) FROM 標準食料構成設定 WHERE 栄養ID = 3")).toString(), QStringLiteral("real"));
        QCOMPARE(value(QStringLiteral("SELECT 男80 FROM 標準食料構成設定 WHERE 栄養ID = 0")).toDouble(), 2251.0);

        FormHyojunSettei again;
        choose(again, QStringLiteral("炭水化物"));
        QCOMPARE(again.textOnna(22)->text(), QStringLiteral("250.1"));
        QCOMPARE(again.textOnna(23)->text(), QStringLiteral("0.0")); // Null shows as zero
        // Another department keeps its own rows.
        again.comboBumon()->setCurrentIndex(1);
        again.onComboBumonClick();
        // The chosen nutrient stays when the department changes, and the new department's boxes
        // show only the zero default.
        QCOMPARE(again.comboEiyo()->currentText(), QStringLiteral("炭水化物"));
        QCOMPARE(again.textOnna(19)->text(), QStringLiteral("0.0"));
    }

    // A non-number (the empty text too) keeps the focus and writes nothing;
    // lists and closing wait until the box holds a number.
    void nonNumberRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "abc";
        QTest::newRow("two points") << "1.2.3";
    }
    void nonNumberRefused()
    {
        QFETCH(QString, text);
        FormHyojunSettei w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        typeAndLeave(w, w.textOtoko(3), text);
        // The refused box keeps both the focus and its text.
        QCOMPARE(QApplication::focusWidget(), w.textOtoko(3));
        QCOMPARE(w.textOtoko(3)->text(), text);
        // Choosing another nutrient is refused, and the combo goes back to the first entry.
        w.comboEiyo()->setCurrentIndex(1);
        w.onComboEiyoClick();
        QCOMPARE(w.comboEiyo()->currentIndex(), 0);
        // close() returns false while the box holds no number, and no screen is asked for.
        QVERIFY(!w.close());
        QVERIFY(m_screens.opened().isEmpty());
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 標準食料構成設定")).toInt(), 0);
        // Once the text is a number, closing succeeds and stores it; box 3 is written to column
        // 男4.
        w.textOtoko(3)->setText(QStringLiteral("1500"));
        QVERIFY(w.close());
        QCOMPARE(value(QStringLiteral("SELECT 男4 FROM 標準食料構成設定")).toDouble(), 1500.0);
    }

    void failedWriteKeepsText()
    {
        FormHyojunSettei w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Any INSERT into 標準食料構成設定 fails, so the write made when the box is left cannot succeed.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO \"標準食料構成設定\"")); });
        MessageScript script;
        // One Ok answer is scripted for the error message that the failure brings up.
        script.answer(QMessageBox::Ok);
        typeAndLeave(w, w.textOtoko(0), QStringLiteral("1234.5"));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().title, QStringLiteral("標準食料構成栄養量の登録"));
        // The box keeps the typed text rather than a reformatted one, and no row exists.
        QCOMPARE(w.textOtoko(0)->text(), QStringLiteral("1234.5"));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 標準食料構成設定")).toInt(), 0);
        // The injector is cleared before hiding, so no later statement is refused.
        db::setFailureInjector({});
        w.hide();
    }

    void noDepartment()
    {
        // With no department the combo is empty, the boxes are disabled and empty, and leaving
        // still succeeds.
        runFixture(QStringLiteral("DELETE FROM 部門マスター"));
        FormHyojunSettei w;
        QCOMPARE(w.comboBumon()->count(), 0);
        QVERIFY(!w.textOtoko(0)->isEnabled());
        QVERIFY(w.textOtoko(0)->text().isEmpty());
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
    }

    void enterMovesOn()
    {
        FormHyojunSettei w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        choose(w, QStringLiteral("蛋白質"));
        w.textOtoko(24)->setFocus();
        // Return moves to the next enabled box; from the last enabled men's box it goes on to the
        // women's row.
        QTest::keyClick(w.textOtoko(24), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.textOnna(0)); // no enabled box after 70
        w.textOnna(17)->setFocus();
        QTest::keyClick(w.textOnna(17), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w.textOnna(20)); // 18-20 share a value
        w.hide();
    }

    // "印　　刷": the sheet on A4 landscape with the stored values; the paper
    // is back afterwards.
    void printSheet()
    {
        // Department 1 gets two rows, 栄養ID 9 and 0, both with 印刷順 0; department 2 gets one row
        // whose 女80 is Null.
        runFixture(QStringLiteral("INSERT INTO 標準食料構成設定 (部門ID, 栄養ID, 印刷順, 男1, 女80) VALUES (1, 9, 0, 1.234, 0.9), (1, 0, 0, 1850, 2000), (2, 13, 0, 1000, NULL)"));
        // The printer's layout is recorded so the test can check that printing puts it back.
        const QPageLayout before = currentPrinterPageLayout();
        FormHyojunSettei w;
        // Prints without showing the window; w.report() keeps the settings and the last layout for
        // the checks below.
        w.onCommandPrintClick();
        QCOMPARE(currentPrinterPageLayout().orientation(), before.orientation());
        QCOMPARE(w.report().WindowTitle, QStringLiteral("Menudexプレビュー"));
        QCOMPARE(w.report().dataFiles(0), db::filePath());
        QCOMPARE(w.report().ReportFileName, g_AppPath + QStringLiteral("標準食料構成設定.rpt"));
        report::Layout *layout = w.report().lastLayout();
        QVERIFY(layout && layout->document());
        const report::Document &doc = *layout->document();
        QCOMPARE(doc.setup.orientation, QPageLayout::Landscape);
        QCOMPARE(doc.pages.size(), 2); // a page per department
        const report::Page &p1 = doc.pages[0];
        QVERIFY(p1.texts().contains(QStringLiteral("標準食料構成栄養量設定表")));
        QVERIFY(p1.texts().contains(QStringLiteral("部門 ： 【本館】")));
        // Rows in 印刷順 after the rewrite at opening: 熱量 before ビタミンＢ１.
        QCOMPARE(p1.textsOf(QStringLiteral("FName")),
                 (QStringList{QStringLiteral("熱量"), QStringLiteral("ビタミンＢ１"), QStringLiteral("熱量"), QStringLiteral("ビタミンＢ１")}));
        // These are the men's section values in 印刷順: 1850 stays whole, and 1.234 prints with two
        // decimals as 1.23.
        QCOMPARE(p1.textsOf(QStringLiteral("FAge0")).mid(0, 2), (QStringList{QStringLiteral("1850"), QStringLiteral("1.23")}));
        // Entries 2 and 3 belong to the women's section, where a 女80 of 0.9 prints as 0.90.
        QCOMPARE(p1.textsOf(QStringLiteral("FAge25")).mid(2, 2), (QStringList{QStringLiteral("2000"), QStringLiteral("0.90")}));
        QCOMPARE(p1.textsOf(QStringLiteral("FSection")), (QStringList{QStringLiteral("男性"), QStringLiteral("女性")}));
        QVERIFY(doc.pages[1].texts().contains(QStringLiteral("部門 ： 【別館】")));
        // On 別館 the stored 1000 prints with one decimal, and the women's first box, never set,
        // prints as 0.0.
        QCOMPARE(doc.pages[1].textsOf(QStringLiteral("FAge0")), (QStringList{QStringLiteral("1000.0"), QStringLiteral("0.0")}));
        // The same layout must also render to a PDF file in the test database's folder.
        QVERIFY(report::renderToPdf(*layout, m_screens.database().folder() + QStringLiteral("sheet.pdf")));
        report::unloadLayout(layout);
    }

    // A report file without a layout is told in a message; the paper is
    // put back all the same.
    void missingReportFile()
    {
        const QPageLayout before = currentPrinterPageLayout();
        report::ReportControl control;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // printReportFile returns false when 無い.rpt has no layout, and shows one message that
        // names the file.
        QVERIFY(!printReportFile(control, QStringLiteral("無い.rpt"), QStringLiteral("A4横")));
        VERIFY_MESSAGES(script);
        QVERIFY(script.texts().first().contains(QStringLiteral("無い.rpt")));
        // Orientation and page size are both back as before, even though printing failed.
        QCOMPARE(currentPrinterPageLayout().orientation(), before.orientation());
        QCOMPARE(currentPrinterPageLayout().pageSize().id(), before.pageSize().id());
    }

private:
    // Supplies the database and the screen fixture, and records the screens that a form asks to
    // open.
    StandardsScreenFixture m_screens;
};

ZENBAKO_TEST_MAIN(TestHyojunSettei)
#include "tst_hyojunsettei.moc"
