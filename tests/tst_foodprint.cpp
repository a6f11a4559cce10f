/*
 * Tests the two food prints. Rep_Syokuhin lays out composition rows taken from a food list grid on
 * A3 landscape pages. Rep_Syokuhin2 reads one group's foods from the database and prints them as a
 * register on A4 landscape pages. Synthetic grid rows name their own row and column in every cell,
 * so a check can tell which column landed in which field. Each report test takes its report from
 * report::loaded, runs it or renders it to PDF, and calls report::unload at the end. The PDF tests
 * read the text back through the external pdftotext tool.
 */
#include "support/FoodListControls.h"
#include "support/TestSupport.h"

#include "masters/FoodPrint.h"
#include "masters/FormSyokuhinList11.h"
#include "masters/Rep_Syokuhin.h"
#include "masters/Rep_Syokuhin2.h"
#include "report/ReportRun.h"

#include <QProcess>
#include <QTreeWidget>
#include <QRegularExpression>

using namespace foodprint;

namespace {

// A grid row as the list shows it: column c holds "r<row>c<c>", the code
// column the six-digit code.
QStringList gridRow(int row)
{
    QStringList cells;
    for (int c = 0; c < 45; ++c)
        cells << QStringLiteral("r%1c%2").arg(row).arg(c);
    // Column 2 gets row + 1 padded to six digits with zeros, so row 11 gives "000012". The code
    // and name columns overwrite the generic "r<row>c<c>" texts there.
    cells[2] = QStringLiteral("%1").arg(row + 1, 6, 10, QLatin1Char('0'));
    cells[3] = QStringLiteral("食品%1").arg(row + 1);
    return cells;
}

// Builds a source with fixed bunrui and gun texts and `rows` grid rows numbered from 0, so the
// codes run from "000001" upward.
CompositionSource source(int rows)
{
    CompositionSource s;
    s.bunrui = QStringLiteral("穀類");
    s.gun = QStringLiteral("パン");
    for (int r = 0; r < rows; ++r)
        s.rows << gridRow(r);
    return s;
}

// Gives one entry per page: the number of items with that name on the page. The tests pass a box
// that appears once per data line, so the list reads as lines per page.
QList<int> linesPerPage(const report::Document &doc, const QString &box)
{
    QList<int> out;
    for (const report::Page &p : doc.pages)
        out << int(p.itemsNamed(box).size());
    return out;
}

// Asks pdftotext for a single page (first and last page both set to `page`) with layout kept,
// written to standard output ("-"). If the tool fails or the 30-second wait runs out, the output
// read so far is returned, possibly empty, and the caller's contains checks then fail.
QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                          QString::number(page), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Foods of group 10: code i, reading ordered against the codes.
void makeGroup(int count)
{
    // Inserts two shops, then `count` foods of group 10 with number and ID both i and both shop
    // IDs set. Each reading ends in 1000 - i, which has three digits for the counts used here, so
    // readings sort against the codes: with count 3, reading order is 3, 2, 1.
    runFixture(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\") VALUES (1, '八百屋'), (2, '肉屋')"));
    for (int i = 1; i <= count; ++i) {
        runFixture(QStringLiteral("INSERT INTO \"食品\" (\"食品番号\", \"食品ID\", \"食品名\", \"食品よみ\", \"群コード\","
                           " \"使用単位\", \"使用係数\", \"商店1ID\", \"商店2ID\") VALUES (?, ?, ?, ?, 10, 'g', 1, 1, 2)"),
            {i, i, QStringLiteral("食品%1").arg(i), QStringLiteral("ｱ%1").arg(1000 - i)});
    }
}

} // namespace

class TestFoodPrint : public QObject {
    Q_OBJECT
private slots:
    // Fixes the report's today, so the print date can be checked by its year in
    // compositionHeadingsAndCells.
    void initTestCase() { report::Layout::setTodayForTesting(QDate(2024, 5, 9)); }

    void lineCounter()
    {
        // A counter built with 44 and reset reports a break after the first page's 43rd line and
        // after every 44 lines from then on: 43, 43 + 44 = 87, 87 + 44 = 131.
        LineCounter c(44);
        c.reset();
        QList<int> breaks;
        for (int line = 1; line <= 140; ++line)
            if (c.afterLine())
                breaks << line;
        QCOMPARE(breaks, (QList<int>{43, 87, 131}));
    }

    void compositionLineTakesTheListsCells()
    {
        // compositionLine turns the 45 grid columns into 42 fields. Column 2 (the code, with one
        // trailing blank) comes first. Columns 3 to 20 fill Field2 to Field19, and columns 21 to
        // 42 fill Field21 to Field42. Column 44 fills Field43, while columns 0 and 43 are left
        // out. The field names skip Field20, so the 20th name (index 19) is Field21. The counts
        // add up: 1 + 18 + 22 + 1 = 42.
        const QStringList line = compositionLine(gridRow(11));
        QCOMPARE(line.size(), 42);
        QCOMPARE(compositionFieldNames().size(), 42);
        QCOMPARE(compositionFieldNames().at(19), QStringLiteral("Field21"));
        QCOMPARE(line.at(0), QStringLiteral("000012 "));   // code and one blank
        QCOMPARE(line.at(1), QStringLiteral("食品12"));    // Field2 = column 3
        QCOMPARE(line.at(18), QStringLiteral("r11c20"));   // Field19 = column 20
        QCOMPARE(line.at(19), QStringLiteral("r11c21"));   // Field21 = column 21
        QCOMPARE(line.at(40), QStringLiteral("r11c42"));   // Field42 = column 42
        QCOMPARE(line.at(41), QStringLiteral("r11c44"));   // Field43 = column 44
        QVERIFY(!line.contains(QStringLiteral("r11c43")));
        QVERIFY(!line.contains(QStringLiteral("r11c0")));
    }

    // The expected Field2 counts follow the lineCounter rule, 43 lines on the first page and 44 on
    // each later one; 88 rows give 43, 44, 1.
    void compositionPages_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("one line") << 1 << QList<int>{1};
        QTest::newRow("first page full") << 43 << QList<int>{43};
        QTest::newRow("44 foods") << 44 << QList<int>{43, 1};
        QTest::newRow("50 foods") << 50 << QList<int>{43, 7};
        QTest::newRow("three pages") << 88 << QList<int>{43, 44, 1};
    }
    void compositionPages()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, pages);
        auto *rep = report::loaded<Rep_Syokuhin>();
        rep->setSource(source(rows));
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(linesPerPage(*doc, QStringLiteral("Field2")), pages);
        QCOMPARE(doc->setup.paper, QPageSize::A3);
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        for (const report::Page &p : doc->pages) {
            // Each page's caption carries that page's own number, and the title repeats on every
            // page.
            QCOMPARE(p.textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：No.%1").arg(p.number)});
            QCOMPARE(p.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("食　品　の　登　録")});
            // Every row box must end above this bound in report units, so no line runs off the
            // page.
            for (const report::PageItem *item : p.itemsNamed(QStringLiteral("Field2")))
                QVERIFY(item->rect.bottom() < 16838);
        }
        report::unload<Rep_Syokuhin>();
    }

    void compositionHeadingsAndCells()
    {
        auto *rep = report::loaded<Rep_Syokuhin>();
        rep->setSource(source(2));
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        const report::Page &p = doc->pages.first();
        QCOMPARE(p.textsOf(QStringLiteral("FBunrui")), QStringList{QStringLiteral("分　類: 穀類")});
        QCOMPARE(p.textsOf(QStringLiteral("FGun")), QStringList{QStringLiteral("食品群: パン")});
        QVERIFY(p.textsOf(QStringLiteral("FPrintDate")).first().contains(QStringLiteral("2024")));
        // Pairs of item name and the text joinedHeading gives for it. The G names are the group
        // headings that span their columns, as the comment below says.
        const QList<QPair<QString, QString>> headings = {
            {"H1", "食品番号"}, {"H2", "食　品　名"}, {"H3", "廃棄率"}, {"H4", "エネルギー"},
            {"U4", "kcal"}, {"U5", "ｋJ"}, {"H6", "水分"}, {"U6", "（ｇ）"}, {"G7", "蛋白質"},
            {"H7", "動物性"}, {"H8", "植物性"}, {"H10", "炭水化物"}, {"G12", "無　　機　　質"},
            {"H15", "マグネシウム"}, {"U12", "(mg)"}, {"G21", "ビタミンＡ"}, {"H23", "レチノール当量"},
            {"H24", "ビタミンＤ"}, {"U21", "（μｇ）"}, {"U25", "(ｍｇ)"}, {"U26", "(μｇ)"},
            {"H31", "ビタミンB12"}, {"G35", "脂　　肪　　酸"}, {"H38", "コレステロール"},
            {"G39", "食　物　繊　維"}, {"H42", "食塩相当量"}, {"U39", "（ｇ）"}, {"H43", "登録年月日"},
        };
        for (const auto &h : headings)
            QCOMPARE(joinedHeading(p, h.first), h.second);
        // Group headings span their columns; エネルギー spans kcal and kJ.
        QCOMPARE(p.itemsNamed(QStringLiteral("G12")).first()->rect.width(), 10630 + 500 - 7370);
        QCOMPARE(p.itemsNamed(QStringLiteral("G39")).first()->rect.width(), 20910 + 425 - 19634);
        QCOMPARE(p.itemsNamed(QStringLiteral("H4")).first()->rect.width(), 850);

        // The code keeps its trailing blank and is right aligned, while the name is left aligned.
        const report::PageItem *code = p.itemsNamed(QStringLiteral("Field1")).first();
        QCOMPARE(code->text, QStringLiteral("000001 "));
        QVERIFY(code->alignment & Qt::AlignRight);
        QVERIFY(p.itemsNamed(QStringLiteral("Field2")).first()->alignment & Qt::AlignLeft);
        // Field43 carries grid column 44 on every row, and nothing from column 43 reaches the
        // page.
        QCOMPARE(p.textsOf(QStringLiteral("Field43")), (QStringList{"r0c44", "r1c44"}));
        QVERIFY(!p.texts().contains(QStringLiteral("r0c43")));
        QCOMPARE(p.itemsNamed(QStringLiteral("Field43")).first()->borderRight, 15);
        report::unload<Rep_Syokuhin>();
    }

    // A value too wide for its box at the design size prints smaller, never
    // cut; one that fits keeps the design size.
    void valuesFitTheirBoxes()
    {
        CompositionSource s = source(2);
        // Column 7 is what Field6 prints (Field2 is column 3, so Field6 is column 7). The five
        // characters of "100.0" are too wide at the design size of 9, while "9.5" fits.
        s.rows[0][7] = QStringLiteral("100.0");
        s.rows[1][7] = QStringLiteral("9.5");
        auto *rep = report::loaded<Rep_Syokuhin>();
        rep->setSource(s);
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        const auto water = doc->pages.first().itemsNamed(QStringLiteral("Field6"));
        QCOMPARE(water.size(), 2);
        // The shrunk size stays at or above 7, the floor these checks expect.
        QVERIFY(water.at(0)->pointSize < 9);
        QVERIFY(water.at(0)->pointSize >= 7);
        QCOMPARE(water.at(1)->pointSize, 9.0);
        QVERIFY(doc->pages.first().itemsNamed(QStringLiteral("Field1")).at(0)->pointSize >= 7);
        // The unit captions fit too, the narrow single columns included.
        int units = 0;
        // Every non-empty U caption must already fit: asking fittingSize again with its own size
        // and box width returns that same size.
        for (const report::PageItem &item : doc->pages.first().items) {
            if (!item.name.startsWith(QLatin1Char('U')) || item.text.isEmpty())
                continue;
            ++units;
            QCOMPARE(fittingSize(item.text, item.fontFamily, item.pointSize, item.rect.width()), item.pointSize);
        }
        QVERIFY(units >= 3);
        QCOMPARE(joinedHeading(doc->pages.first(), QStringLiteral("U25")), QStringLiteral("(ｍｇ)"));
        // U25 needs a size below 8.5 to fit its narrow column.
        QVERIFY(doc->pages.first().itemsNamed(QStringLiteral("U25")).first()->pointSize < 8.5);
        // fittingSize returns the given size unchanged when the text fits, and also for an empty
        // text.
        QCOMPARE(fittingSize(QStringLiteral("000012"), kMincho, 8, 567), 8.0);
        QCOMPARE(fittingSize(QString(), kMincho, 9, 100), 9.0);
        report::unload<Rep_Syokuhin>();
    }

    void compositionPdf()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("seibun.pdf"));
        auto *rep = report::loaded<Rep_Syokuhin>();
        // Fifty rows span two pages: 43 on page 1 and 7 on page 2, which ends with row 50's name.
        rep->setSource(source(50));
        QString error;
        QVERIFY2(report::renderToPdf(*rep, pdf, &error), qPrintable(error));
        const QString page1 = pdfText(pdf, 1);
        const QString page2 = pdfText(pdf, 2);
        // Blanks are stripped before the title is matched, since the title is spaced out and the
        // layout mode can add more blanks.
        QVERIFY(QString(page1).remove(QRegularExpression(QStringLiteral("\\s"))).contains(QStringLiteral("食品の登録")));
        QVERIFY(page1.contains(QStringLiteral("No.1")));
        QVERIFY(page1.contains(QStringLiteral("000043")));
        QVERIFY(!page1.contains(QStringLiteral("000044")));
        QVERIFY(page2.contains(QStringLiteral("No.2")));
        QVERIFY(page2.contains(QStringLiteral("000044")));
        QVERIFY(page2.contains(QStringLiteral("食品50")));
        report::unload<Rep_Syokuhin>();
    }

    // The print takes the rows, the class and the group that the open food
    // list shows.
    void sourceFromTheFoodList()
    {
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"食品分類\" (\"分類ID\", \"分類名\", \"表示コード\") VALUES (1, '穀類', 1)"));
        runFixture(QStringLiteral("INSERT INTO \"食品群\" (\"分類ID\", \"群コード\", \"食品群名\", \"順\") VALUES (1, 10, 'パン', 1)"));
        makeGroup(3);
        // With no food list open, the source has no rows.
        QVERIFY(Rep_Syokuhin::sourceFromFoodList().rows.isEmpty());
        FormSyokuhinList11 *list = FormSyokuhinList11::showScreen();
        QVERIFY(list);
        const FoodListControls ui(list);
        QTreeWidgetItem *node = nullptr;
        // Finds the tree node whose user data is "G10", the node for group code 10 inserted above.
        // A mouse click on its centre then selects it the way a user would.
        for (QTreeWidgetItemIterator it(ui.TreeView1); *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString() == QStringLiteral("G10"))
                node = *it;
        QVERIFY(node);
        ui.TreeView1->scrollToItem(node);
        QTest::mouseClick(ui.TreeView1->viewport(), Qt::LeftButton, {},
                          ui.TreeView1->visualItemRect(node).center());
        // QTRY_COMPARE polls until the list has loaded the group's three foods.
        QTRY_COMPARE(list->foodRowCount(), 3);
        const CompositionSource s = Rep_Syokuhin::sourceFromFoodList();
        QCOMPARE(s.bunrui, QStringLiteral("穀類"));
        QCOMPARE(s.gun, QStringLiteral("パン"));
        QCOMPARE(s.rows.size(), 3);
        QCOMPARE(s.rows.first().size(), 45);
        QStringList codes;
        for (const QStringList &r : s.rows)
            codes << r.at(2);
        // The list shows rows by reading, so the codes run backwards (see makeGroup). The last row
        // is then food 1.
        QCOMPARE(codes, (QStringList{"000003", "000002", "000001"})); // by reading
        QCOMPARE(compositionLine(s.rows.last()).at(1), QStringLiteral("食品1"));
        delete list;
    }

    void registerPages()
    {
        TestDatabase t;
        makeGroup(40);
        auto *rep = report::loaded<Rep_Syokuhin2>();
        // Arguments as used here: group code, sort, and the bunrui and gun texts that the page
        // headings show. Sort 1 gives code order.
        rep->setArguments(10, 1, QStringLiteral("穀類"), QStringLiteral("パン"));
        auto doc = report::run(*rep);
        QVERIFY(doc);
        // Forty foods split 32 and 8, so a register page holds 32 lines.
        QCOMPARE(linesPerPage(*doc, QStringLiteral("Field1")), (QList<int>{32, 8}));
        QCOMPARE(doc->setup.paper, QPageSize::A4);
        QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
        QCOMPARE(doc->pages.at(1).textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：No.2")});
        QCOMPARE(doc->pages.first().textsOf(QStringLiteral("Field1")).first(), QStringLiteral("000001"));
        // Sort 0: by reading, which runs against the codes here.
        rep->setArguments(10, 0, QStringLiteral("穀類"), QStringLiteral("パン"));
        doc = report::run(*rep);
        QCOMPARE(doc->pages.first().textsOf(QStringLiteral("Field1")).first(), QStringLiteral("000040"));
        QCOMPARE(doc->pages.first().textsOf(QStringLiteral("FBunrui")), QStringList{QStringLiteral("分　類: 穀類")});
        QCOMPARE(doc->pages.first().textsOf(QStringLiteral("FGun")), QStringList{QStringLiteral("食品群: パン")});
        const QList<QPair<QString, QString>> headings = {
            {"H1", "食品番号"}, {"H2", "食　品　名"}, {"H3", "食品ヨミ"}, {"H4U", "使　用"}, {"H4", "単位"},
            {"H5", "係数"}, {"H6U", "調　理"}, {"H8U", "発　注"}, {"H10", "商　　店　　１"},
            {"H11", "商　　店　　２"}, {"H12", "計算単独"}, {"H13", "発注発注"}, {"H14", "調理実量"},
        };
        for (const auto &h : headings)
            QCOMPARE(joinedHeading(doc->pages.first(), h.first), h.second);
        report::unload<Rep_Syokuhin2>();
    }

    void registerCells()
    {
        // Food 1 has ID 12 and food 2 has ID 13, and Field1 prints the ID padded to six digits.
        // Food 3 belongs to group 11, so each field holds exactly two texts.
        TestDatabase t;
        runFixture(QStringLiteral("INSERT INTO \"商店マスター\" (\"商店ID\", \"商店名\") VALUES (1, '八百屋')"));
        runFixture(QStringLiteral(
            "INSERT INTO \"食品\" (\"食品番号\", \"食品ID\", \"食品名\", \"食品よみ\", \"群コード\", \"使用単位\", \"使用係数\","
            " \"調理単位\", \"調理係数\", \"発注単位\", \"発注係数\", \"商店1ID\", \"商店2ID\", \"単総区分\", \"発在区分\", \"実括区分\")"
            " VALUES (1, 12, 'たまねぎ', 'ﾀﾏﾈｷﾞ', 10, '個', 0, 'g', 0.5, NULL, NULL, 1, 7, 1, 1, 1),"
            " (2, 13, 'にんじん', NULL, 10, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, NULL, 0),"
            " (3, 14, 'ほかの群', NULL, 11, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0, 0, 0)"));
        auto *rep = report::loaded<Rep_Syokuhin2>();
        rep->setArguments(10, 1, {}, {});
        const auto doc = report::run(*rep);
        QVERIFY(doc);
        const report::Page &p = doc->pages.first();
        QStringList first, second;
        for (int n = 1; n <= 14; ++n) {
            const QStringList texts = p.textsOf(QStringLiteral("Field%1").arg(n));
            QCOMPARE(texts.size(), 2);
            first << texts.at(0);
            second << texts.at(1);
        }
        // Row one's fields, as this fixture shows them. A use coefficient of 0 prints empty, while
        // 0.5 prints as "0.5". The missing order unit and coefficient print empty. Shop 2 has ID
        // 7, which has no shop row, so it prints empty. The three flags set to 1 print "○".
        QCOMPARE(first, (QStringList{"000012", "たまねぎ", "ﾀﾏﾈｷﾞ", "個", "", "g", "0.5", "", "", "八百屋", "",
                                     "○", "○", "○"}));
        // For a row of NULLs and zero flags, everything after the code and name prints empty.
        QCOMPARE(second, (QStringList{"000013", "にんじん", "", "", "", "", "", "", "", "", "", "", "", ""}));
        report::unload<Rep_Syokuhin2>();
    }

    void registerEmptyGroupAndFailure()
    {
        TestDatabase t;
        auto *rep = report::loaded<Rep_Syokuhin2>();
        // A group with no foods still yields a document with one page, headings and no lines.
        rep->setArguments(10, 0, {}, {});
        auto doc = report::run(*rep);
        QVERIFY(doc);
        QCOMPARE(linesPerPage(*doc, QStringLiteral("Field1")), QList<int>{0});
        QCOMPARE(joinedHeading(doc->pages.first(), QStringLiteral("H2")), QStringLiteral("食　品　名"));

        makeGroup(3);
        // The injector fails every statement that touches the shop table. The scripted message box
        // is answered with Ok.
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("商店マスター")); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        doc = report::run(*rep);
        // The injector is cleared before any check, so a failing check cannot leave it active for
        // later tests.
        db::setFailureInjector({});
        VERIFY_MESSAGES(script);
        // The error message begins with a fixed text, a carriage return and a code.
        QVERIFY(script.texts().first().startsWith(QStringLiteral("食品明細印刷中にエラーが発生しました。\r9999")));
        QVERIFY(doc);
        // After the failure the run still returns a document, but with no lines.
        QCOMPARE(linesPerPage(*doc, QStringLiteral("Field1")), QList<int>{0});
        report::unload<Rep_Syokuhin2>();
    }

    void registerPdf()
    {
        TestDatabase t;
        makeGroup(40);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("syosai.pdf"));
        auto *rep = report::loaded<Rep_Syokuhin2>();
        rep->setArguments(10, 1, QStringLiteral("穀類"), QStringLiteral("パン"));
        QString error;
        QVERIFY2(report::renderToPdf(*rep, pdf, &error), qPrintable(error));
        const QString page1 = pdfText(pdf, 1);
        const QString page2 = pdfText(pdf, 2);
        QVERIFY(page1.contains(QStringLiteral("食品群: パン")));
        // Page 1 ends at code 000032 and page 2 begins at 000033, matching the 32-line page of
        // registerPages.
        QVERIFY(page1.contains(QStringLiteral("000032")));
        QVERIFY(!page1.contains(QStringLiteral("000033")));
        QVERIFY(page1.contains(QStringLiteral("八百屋")));
        QVERIFY(page2.contains(QStringLiteral("No.2")));
        QVERIFY(page2.contains(QStringLiteral("000040")));
        report::unload<Rep_Syokuhin2>();
    }
};

ZENBAKO_TEST_MAIN(TestFoodPrint)
#include "tst_foodprint.moc"
