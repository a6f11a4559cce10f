/*
 * Tests the printing of the nutrient ledger: the periods offered from the current plan row or from
 * the newest served meal, how Rep_Suito splits ledger blocks over pages and draws their lines and
 * headers, its day titles and its error path, PDF output, and the FormSuitoPrint screen with its
 * menu handling. Each test gets a fresh TestDatabase in init and fills it with the helpers below.
 * The print date is pinned so headers are predictable. The helpers turn report pages into lists of
 * text so the expected output can be written as plain strings.
 */
#include "support/TestSupport.h"

#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "reports/FormSuitoPrint.h"
#include "reports/Rep_Suito.h"
#include "reports/ReportScreens.h"
#include "reports/SuitoPeriod.h"
#include "ui/BusyWindow.h"
#include "ui/Screens.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace suito;

namespace {

// Replaces the single plan row (ID 1). The values are QVariants so that a test can store a Null 旬
// or an impossible month such as 13.
void setPlanRow(const QVariant &year, const QVariant &month, const QVariant &jun)
{
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 (ID, 現在予定処理年, 現在予定処理月, 現在予定処理旬) VALUES (1, ?, ?, ?)"),
               {year, month, jun});
}

// Renders an option the way the expected lists read it, with dates unpadded: "４月上旬
// 2024/4/1-2024/4/10".
QString optionText(const PeriodOption &o)
{
    return o.caption + QLatin1Char(' ') + o.start.toString(QStringLiteral("yyyy/M/d")) + QLatin1Char('-')
           + o.end.toString(QStringLiteral("yyyy/M/d"));
}

// A block of the ledger table: 16 nutrient rows and groups group rows;
// the label of each row names its block and position.
void addBlock(int bumon, int kind, int groups)
{
    // Rows 0-15 are stored as mode 1 (nutrient rows) and the rest as mode 2 (group rows), so
    // addBlock(1, 1, 20) gives 36 rows labelled 1-1-0 to 1-1-35. Every 日付1 is "1.0" and every 旬間合計
    // is Null, so a test can check both a stored value and an empty cell.
    for (int r = 0; r < 16 + groups; ++r)
        runFixture(QStringLiteral("INSERT INTO 栄養出納表 (モード, 部門ID, 食種ID, 日付0, 順番, 日付1, 旬間合計) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                   {r < 16 ? 1 : 2, bumon, kind, QStringLiteral("%1-%2-%3").arg(bumon).arg(kind).arg(r), r,
                    QStringLiteral("1.0"), QVariant()});
}

void addNames()
{
    // Department 1 is stored with spaces around its name; the tests expect the combo box to show "
    // 本館 " as stored and the page header to show "本館".
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, ' 本館 '), (2, '別館')"));
    // Only the pairs (1,1), (1,3) and (2,5) get diet-kind names; a block of any other pair has
    // nothing to look up.
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 3, '五分粥'), (2, 5, '軟食')"));
}

// Each page as its header names it and the labels of its first and last
// rows: "本館/常食 1-1-0..1-1-35".
QStringList pagesAndNames(const report::Document &doc)
{
    // One string per page. value() on an empty row list yields an empty string rather than
    // failing, so an empty page still gives a line.
    QStringList out;
    for (const report::Page &p : doc.pages) {
        const QStringList rows = p.textsOf(QStringLiteral("Field1"));
        out << QStringLiteral("%1/%2 %3..%4")
                   .arg(p.textsOf(QStringLiteral("FCampus")).value(0), p.textsOf(QStringLiteral("FType")).value(0),
                        rows.value(0), rows.value(rows.size() - 1));
    }
    return out;
}

// The labels of the rows with a line under them and its weight in twips,
// in print order.
QStringList linedRows(const report::Document &doc)
{
    // Pairs each Line1 item with the Field1 label whose top is 190 twips above the line's top,
    // which is the line at the bottom of that row. Each match gives "label:width", for example
    // "1-1-15:15" for the thin line under the last nutrient row.
    QStringList out;
    for (const report::Page &p : doc.pages) {
        const auto labels = p.itemsNamed(QStringLiteral("Field1"));
        // Only lines are of interest; labels are matched by position, so a line with no row 190
        // twips above it is not listed.
        for (const report::PageItem &i : p.items) {
            if (i.name != QLatin1String("Line1"))
                continue;
            for (const report::PageItem *l : labels)
                if (l->rect.top() + 190 == i.rect.top())
                    out << QStringLiteral("%1:%2").arg(l->text).arg(i.lineWidth);
        }
    }
    return out;
}

// Drops empty texts, so title fields after the period's last day do not count as days.
QStringList nonEmpty(const QStringList &texts)
{
    QStringList out;
    for (const QString &t : texts)
        if (!t.isEmpty())
            out << t;
    return out;
}

QStringList dayTitles(const report::Page &page)
{
    QStringList out;
    // There are eleven day-title fields because a 下旬 can run from the 21st to the 31st; shorter
    // periods leave the later fields empty.
    for (int i = 1; i <= 11; ++i)
        out << page.textsOf(QStringLiteral("fdTitle%1").arg(i));
    return nonEmpty(out);
}

// One planned meal on 4/2 for department 1, diet kind 1: 100 of rice. It falls in 4月上旬 and nowhere
// in 4月中旬, which the screen test relies on to get both a printed ledger and an empty period.
void makeMeals()
{
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量) VALUES (101, '米', 200, 1, 1, 350)"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, '2024-04-02', 1, 1, 1, 1, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (1, 1, 1, 0)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 101, '100')"));
}

} // namespace

class TestSuitoPrint : public QObject {
    Q_OBJECT
private slots:
    // Registers the report screens once for all tests, so openScreen can find
    // screens::FormSuitoPrint.
    void initTestCase() { registerReportScreens(); }
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // Pins "today" so FPrintDate reads "2024.05.01". cleanup clears it with an invalid date.
        report::Layout::setTodayForTesting(QDate(2024, 5, 1));
    }
    void cleanup()
    {
        report::Layout::setTodayForTesting(QDate());
        m_db.reset();
    }

    // In mode 1 the offer is the plan's 旬 and the two after it, rolling over months and years
    // (12月下旬 leads to 1月上旬 and 1月中旬 of 2025), and February ends on its real last day. A Null 旬
    // starts at 下旬. In mode 2 only the 旬 of the newest served meal is offered, whatever the plan
    // row says.
    void periodOffers_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QVariantList>("plan");       // year, month, 旬; empty = no row
        QTest::addColumn<QString>("newestServed");    // "" = no served meal
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("options");
        const QVariantList none;
        QTest::newRow("上旬") << 1 << QVariantList{2024, 4, "上旬"} << "" << int(OfferStatus::Ok)
                            << QStringList{"４月上旬 2024/4/1-2024/4/10", "４月中旬 2024/4/11-2024/4/20", "４月下旬 2024/4/21-2024/4/30"};
        QTest::newRow("中旬 of December") << 1 << QVariantList{2024, 12, "中旬"} << "" << int(OfferStatus::Ok)
                                        << QStringList{"１２月中旬 2024/12/11-2024/12/20", "１２月下旬 2024/12/21-2024/12/31",
                                                       "１月上旬 2025/1/1-2025/1/10"};
        QTest::newRow("下旬 of December") << 1 << QVariantList{2024, 12, "下旬"} << "" << int(OfferStatus::Ok)
                                        << QStringList{"１２月下旬 2024/12/21-2024/12/31", "１月上旬 2025/1/1-2025/1/10",
                                                       "１月中旬 2025/1/11-2025/1/20"};
        QTest::newRow("下旬 of a leap February") << 1 << QVariantList{2024, 2, "下旬"} << "" << int(OfferStatus::Ok)
                                               << QStringList{"２月下旬 2024/2/21-2024/2/29", "３月上旬 2024/3/1-2024/3/10",
                                                              "３月中旬 2024/3/11-2024/3/20"};
        QTest::newRow("下旬 of a common February") << 1 << QVariantList{2023, 2, "下旬"} << "" << int(OfferStatus::Ok)
                                                 << QStringList{"２月下旬 2023/2/21-2023/2/28", "３月上旬 2023/3/1-2023/3/10",
                                                                "３月中旬 2023/3/11-2023/3/20"};
        QTest::newRow("Null 旬") << 1 << QVariantList{2024, 1, QVariant()} << "" << int(OfferStatus::Ok)
                                << QStringList{"１月下旬 2024/1/21-2024/1/31", "２月上旬 2024/2/1-2024/2/10",
                                               "２月中旬 2024/2/11-2024/2/20"};
        QTest::newRow("no plan row") << 1 << none << "" << int(OfferStatus::NoPlanRow) << QStringList();
        QTest::newRow("unusable plan row") << 1 << QVariantList{2024, 13, "上旬"} << "" << int(OfferStatus::Error) << QStringList();
        QTest::newRow("served 中旬") << 2 << none << "2024-05-20" << int(OfferStatus::Ok)
                                   << QStringList{"５月中旬 2024/5/11-2024/5/20"};
        QTest::newRow("served 下旬") << 2 << none << "2024-05-31" << int(OfferStatus::Ok)
                                   << QStringList{"５月下旬 2024/5/21-2024/5/31"};
        QTest::newRow("nothing served") << 2 << QVariantList{2024, 4, "上旬"} << "" << int(OfferStatus::NoServedMeal) << QStringList();
    }
    void periodOffers()
    {
        QFETCH(int, mode);
        QFETCH(QVariantList, plan);
        QFETCH(QString, newestServed);
        QFETCH(int, status);
        QFETCH(QStringList, options);
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        if (!plan.isEmpty())
            setPlanRow(plan[0], plan[1], plan[2]);
        // A planned meal on 6/30 is always present, so mode 2 must look at served meals only. The
        // extra served meal on 1/5 checks that the newest served date is the one picked.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 区) VALUES (1, '2024-06-30', 1, 1, 1, '予定')"));
        if (!newestServed.isEmpty())
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 区) VALUES (2, '2024-01-05', 1, 1, 1, '実施'), (3, ?, 1, 1, 1, '実施')"),
                       {newestServed});
        // The offer takes the mode as a qint16, as the screen receives it.
        const PeriodOffer offer = suitoPeriodOffer(qint16(mode));
        QCOMPARE(int(offer.status), status);
        QStringList texts;
        for (const PeriodOption &o : offer.options)
            texts << optionText(o);
        QCOMPARE(texts, options);
    }

    // Each department and diet kind starts a page of its own, whose header
    // names it; a block of more than 49 rows goes on over pages of 49 rows,
    // each naming the block again.
    void everyPageNamesTheBlockOfItsRows_data()
    {
        // A block has 16 nutrient rows plus its group rows. With 20 groups a block has 36 rows and
        // fits one page. With 34 groups it has 50 rows: 49 on one page and 1 on the next. With 33
        // groups its 49 rows fill a page exactly, and the next block starts a new page with no
        // empty page between.
        QTest::addColumn<QList<QList<int>>>("blocks"); // department, diet kind, food-group rows
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("two diet kinds of one department")
            << QList<QList<int>>{{1, 1, 20}, {1, 3, 20}}
            << QStringList{"本館/常食 1-1-0..1-1-35", "本館/五分粥 1-3-0..1-3-35"};
        QTest::newRow("blocks of 50 rows")
            << QList<QList<int>>{{1, 1, 34}, {2, 5, 34}}
            << QStringList{"本館/常食 1-1-0..1-1-48", "本館/常食 1-1-49..1-1-49", "別館/軟食 2-5-0..2-5-48",
                           "別館/軟食 2-5-49..2-5-49"};
        QTest::newRow("a block of 49 rows, then a small one")
            << QList<QList<int>>{{1, 1, 33}, {1, 3, 0}}
            << QStringList{"本館/常食 1-1-0..1-1-48", "本館/五分粥 1-3-0..1-3-15"};
    }
    void everyPageNamesTheBlockOfItsRows()
    {
        QFETCH(QList<QList<int>>, blocks);
        QFETCH(QStringList, pages);
        addNames();
        for (const QList<int> &b : blocks)
            addBlock(b[0], b[1], b[2]);
        Rep_Suito rep;
        // The last argument 0 prints the plain title. With 1 the title gains "（全献立）", as
        // pagesLinesAndNames checks.
        rep.setArguments(QStringLiteral("予定・献立出納表"), QDate(2024, 4, 1), QDate(2024, 4, 10), 0);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(pagesAndNames(*doc), pages);
    }

    // Two blocks of 50 rows: the lines close the nutrient rows (thin) and
    // each block (heavy); the header of every page.
    void pagesLinesAndNames()
    {
        addNames();
        addBlock(1, 1, 34);
        addBlock(2, 5, 34);
        Rep_Suito rep;
        rep.setArguments(QStringLiteral("予定・献立出納表"), QDate(2024, 4, 1), QDate(2024, 4, 10), 1);
        MessageScript script;
        const auto doc = report::run(rep);
        QVERIFY(doc);
        // Each 50-row block splits into 49 rows and 1 row, giving four pages.
        QCOMPARE(doc->pages.size(), 4);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("Field1")).size(), 49);
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("Field1")), QStringList{"1-1-49"});
        QCOMPARE(doc->pages[3].textsOf(QStringLiteral("Field1")), QStringList{"2-5-49"});
        // Row 15 closes the nutrient rows with a 15-twip line, and row 49 closes the block with a
        // 45-twip line, even though that row is alone on its own page.
        QCOMPARE(linedRows(*doc), (QStringList{"1-1-15:15", "1-1-49:45", "2-5-15:15", "2-5-49:45"}));

        const report::Page &p1 = doc->pages[0];
        QCOMPARE(p1.textsOf(QStringLiteral("FTitle")), QStringList{"予定・献立出納表（全献立）"});
        QCOMPARE(p1.textsOf(QStringLiteral("Label10")), QStringList{"部門名："});
        QCOMPARE(p1.textsOf(QStringLiteral("FCampus")), QStringList{"本館"});
        QCOMPARE(p1.textsOf(QStringLiteral("FType")), QStringList{"常食"});
        QCOMPARE(p1.textsOf(QStringLiteral("FPage")), QStringList{"ﾍﾟｰｼﾞ：No.1"});
        QCOMPARE(p1.textsOf(QStringLiteral("FPrintDate")), QStringList{"2024.05.01"});
        QCOMPARE(p1.textsOf(QStringLiteral("Label5")), QStringList{"項目　/　日付"});
        QCOMPARE(dayTitles(p1).first(), QStringLiteral("4月1日"));
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FCampus")), QStringList{"本館"});
        QCOMPARE(doc->pages[1].textsOf(QStringLiteral("FPage")), QStringList{"ﾍﾟｰｼﾞ：No.2"});
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("FCampus")), QStringList{"別館"});
        QCOMPARE(doc->pages[2].textsOf(QStringLiteral("FType")), QStringList{"軟食"});
        QCOMPARE(doc->pages[3].textsOf(QStringLiteral("FPage")), QStringList{"ﾍﾟｰｼﾞ：No.4"});
        // A Null cell prints empty; values as stored.
        QCOMPARE(p1.textsOf(QStringLiteral("Field2")).first(), QStringLiteral("1.0"));
        QCOMPARE(p1.textsOf(QStringLiteral("Field13")).first(), QString());
        // The page setup is checked too: landscape, with left and top margins of 1133 and 506.
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        QCOMPARE(doc->setup.left, 1133);
        QCOMPARE(doc->setup.top, 506);
        VERIFY_MESSAGES(script);
    }

    void dayTitlesOfThePeriod_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("last");
        QTest::newRow("上旬") << QDate(2024, 4, 1) << QDate(2024, 4, 10) << 10 << "4月10日";
        QTest::newRow("下旬 of 31 days") << QDate(2024, 3, 21) << QDate(2024, 3, 31) << 11 << "3月31日";
        QTest::newRow("下旬 of a leap February") << QDate(2024, 2, 21) << QDate(2024, 2, 29) << 9 << "2月29日";
        QTest::newRow("下旬 of a common February") << QDate(2023, 2, 21) << QDate(2023, 2, 28) << 8 << "2月28日";
    }
    void dayTitlesOfThePeriod()
    {
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(int, count);
        QFETCH(QString, last);
        // No names are added, so the department lookup finds nothing and FCampus prints empty.
        addBlock(1, 1, 1);
        Rep_Suito rep;
        // For a period of 8 to 11 days, the day titles must stop at the period's last day.
        rep.setArguments(QStringLiteral("実施・献立出納表"), start, end, 0);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        const QStringList titles = dayTitles(doc->pages[0]);
        QCOMPARE(titles.size(), count);
        QCOMPARE(titles.last(), last);
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FTitle")), QStringList{"実施・献立出納表"});
        // A department the lookup cannot find leaves the names empty.
        QCOMPARE(doc->pages[0].textsOf(QStringLiteral("FCampus")), QStringList{QString()});
    }

    void errorAtReportStartPrintsNoRows()
    {
        addBlock(1, 1, 1);
        // Makes the report's opening read of 栄養出納表 fail. The report must still produce a document:
        // one page with no rows, and a box whose text carries the error number.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("FROM 栄養出納表 ORDER BY")); });
        Rep_Suito rep;
        rep.setArguments(QStringLiteral("予定・献立出納表"), QDate(2024, 4, 1), QDate(2024, 4, 10), 0);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const auto doc = report::run(rep);
        // The injector is cleared before any check, because a failing QVERIFY returns at once and
        // would otherwise leave it active for later tests.
        db::setFailureInjector({});
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        QVERIFY(doc->pages[0].textsOf(QStringLiteral("Field1")).isEmpty());
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("栄養出納表印刷中にエラーが発生しました。\r9999 ")));
    }

    void pdfOfTheSheet()
    {
        addNames();
        addBlock(1, 1, 2);
        Rep_Suito rep;
        rep.setArguments(QStringLiteral("予定・献立出納表"), QDate(2024, 4, 1), QDate(2024, 4, 10), 0);
        // Renders into the test database's folder and extracts the text with pdftotext to standard
        // output ("-"). If the tool cannot be started, waitForFinished returns false and the test
        // fails.
        const QString pdf = m_db->folder() + QStringLiteral("suito.pdf");
        QVERIFY(report::renderToPdf(rep, pdf));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // "1-1-17" is the last label of a block with 2 group rows (rows 0-17), so it proves the
        // group rows reach the PDF.
        for (const char *t : {"予定・献立出納表", "部門名：", "本館", "食種名：", "常食", "旬間合計", "１人平均", "標準量",
                              "過不足率", "4月10日", "1-1-17"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
        // Setting ZENBAKO_KEEP_PDF to a path keeps a copy of the PDF for inspection.
        if (!qEnvironmentVariableIsEmpty("ZENBAKO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ZENBAKO_KEEP_PDF"));
    }

    void invalidPrintModeOpensNothing()
    {
        MessageScript script;
        script.answer(QMessageBox::Ok);
        // Any mode other than those tested elsewhere (1 and 2) gets an error box titled 栄養出納帖印刷,
        // and no screen is left loaded.
        FormSuitoPrint::SetParameter(3);
        QCOMPARE(script.texts(), QStringList{"予期せぬエラーが発生しました。不正な印刷モードです。PrintMode = 3"});
        QCOMPARE(script.shown().first().title, QStringLiteral("栄養出納帖印刷"));
        QVERIFY(!FormSuitoPrint::loadedScreen());
    }

    void servedModeWithoutServedMealsCloses()
    {
        // The screen disables the widget named FormMenu while it is open. Here the screen closes
        // at once, so the menu must stay enabled.
        QWidget menu;
        menu.setObjectName(QStringLiteral("FormMenu"));
        menu.show();
        MessageScript script;
        script.answer(QMessageBox::Ok);
        FormSuitoPrint::SetParameter(2);
        QCOMPARE(script.texts(), QStringList{"実施献立はありません。"});
        QVERIFY(!FormSuitoPrint::loadedScreen());
        QVERIFY(menu.isEnabled());
    }

    // From the planned group: options, label, print with the modal preview,
    // close; the menu is disabled meanwhile and usable afterwards.
    void printFromThePlannedGroup()
    {
        addNames();
        makeMeals();
        setPlanRow(2024, 4, QStringLiteral("上旬"));
        QWidget menu;
        menu.setObjectName(QStringLiteral("FormMenu"));
        menu.show();
        // Opens the screen with mode 1 (planned meals) as a qint16 argument.
        QVERIFY(openScreen(screens::FormSuitoPrint, {QVariant::fromValue<qint16>(1)}));
        QPointer<FormSuitoPrint> form = FormSuitoPrint::loadedScreen();
        QVERIFY(form);
        QVERIFY(!menu.isEnabled());
        QCOMPARE(form->windowTitle(), QStringLiteral("栄養出納帖印刷 - [予定献立]"));
        // With the plan row at 4月上旬, option 0 is checked by default and option 1 is 中旬. The label
        // follows the checked option: 4月21日 to 4月30日 for option 2.
        QCOMPARE(form->optDate(1)->text(), QStringLiteral("４月中旬"));
        QVERIFY(form->optDate(0)->isChecked());
        QCOMPARE(form->label1()->text(), QStringLiteral("4月1日 - 4月10日"));
        form->optDate(2)->click();
        QCOMPARE(form->label1()->text(), QStringLiteral("4月21日 - 4月30日"));
        form->optDate(0)->click();
        QCOMPARE(form->comboBumon()->currentText(), QStringLiteral(" 本館 "));
        QVERIFY(form->cmdPrint()->isEnabled());

        QStringList titles;
        int pages = 0;
        // The preview is modal: look at it and close it once it shows.
        QTimer poll;
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!report::isLoaded<Rep_Suito>())
                return;
            report::PreviewWindow *w = report::previewWindow(*report::loaded<Rep_Suito>());
            if (!w || !w->isVisible())
                return;
            // Stops the timer before closing the preview so it cannot fire again on a later
            // preview.
            poll.stop();
            QVERIFY(w->isModal());
            pages = w->pageCount();
            titles = w->document().pages[0].textsOf(QStringLiteral("FTitle"));
            w->clickTool(report::kCloseToolId);
        });
        poll.start();
        // Checking chkAllKeisan makes the printed title carry "（全献立）".
        form->chkAllKeisan()->setChecked(true);
        form->cmdPrint()->click();
        QCOMPARE(pages, 1);
        QCOMPARE(titles, QStringList{"予定・献立出納表（全献立）"});
        QVERIFY(!formAbout::isLoaded());

        // A period without meals: the builder's box, then the screen's.
        form->optDate(1)->click();
        MessageScript script;
        script.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
        form->cmdPrint()->click();
        QCOMPARE(script.texts(), (QStringList{"予定献立が見つかりません．", "指定された旬間に献立はありませんでした。"}));

        form->cmdClose()->click();
        // Delivers the deferred deletion so the QPointer becomes null, which proves that closing
        // the screen destroyed it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        QVERIFY(menu.isEnabled());
    }

    void printNeedsADepartment()
    {
        // No department names are added, so the combo box is empty and printing stays disabled.
        setPlanRow(2024, 4, QStringLiteral("上旬"));
        FormSuitoPrint::SetParameter(1);
        QPointer<FormSuitoPrint> form = FormSuitoPrint::loadedScreen();
        QVERIFY(form);
        QCOMPARE(form->comboBumon()->count(), 0);
        QVERIFY(!form->cmdPrint()->isEnabled());
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

ZENBAKO_TEST_MAIN(TestSuitoPrint)
#include "tst_suitoprint.moc"
