#include "support/TestSupport.h"

#include "db/PrintTable.h"
#include "base/Globals.h"
#include "db/Database.h"
#include "printing/BuilderSupport.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/RegisterPrinting.h"
#include "printing/Rep_KondateMeisai.h"
#include "printing/SheetProcedures.h"
#include "report/PrinterControl.h"
#include "report/ReportControl.h"
#include "report/ReportRun.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSettings>

#include <algorithm>

// One small facility: planned meals of two departments on 1 April 2026 and
// 2 April, with the line cases the builders meet.
//
// Foods (食品ID): 101 per person, 1 g/unit; 102 per person, waste 10 %;
// 103 as 102 but kept to the tenth (実括); 104 by the piece (80 g), tenth;
// 105 a total; 106 salt with a cooking factor of 100 g; 107 with 熱量 356;
// 108 waste 100 %; 109 with no waste rate.
class TestLineBuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    static void fill()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '東館')"));
        runFixture(QStringLiteral(
            "INSERT INTO 食品 (食品ID, 食品名, 単総区分, 実括区分, 使用係数, 調理係数, 廃棄率, 使用単位, 熱量, 水分, VB1) VALUES "
            "(101, '精白米', 1, 0, 1, 0, 0, 'g', 356, 15.5, 0.08),"
            "(102, 'じゃがいも', 1, 0, 1, 0, 10, 'g', 76, 79.8, 0.09),"
            "(103, 'じゃがいも実量', 1, 1, 1, 0, 10, 'g', 76, 79.8, 0.09),"
            "(104, '鶏卵', 1, 1, 80, 0, 0, '個', 151, 76.1, 0.06),"
            "(105, '濃口醤油', 0, 0, 1, 0, 0, 'cc', 71, 67.1, 0.05),"
            "(106, '食塩', 1, 0, 1, 100, 0, 'g', 0, 0.1, NULL),"
            "(107, 'ごま', 1, 0, 1, 0, 0, 'g', NULL, NULL, NULL),"
            "(108, '皮', 1, 0, 1, 0, 100, 'g', 10, 1, 0),"
            "(109, '不明', 1, 0, 1, 0, NULL, 'g', 10, 1, 0)"));
        // Meals: 1 = dept 1 lunch, 120 heads; 2 = dept 2 lunch, 50 heads;
        // 3 = dept 1 breakfast on 2 April, 100 heads.
        runFixture(QStringLiteral(
            "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
            "(1, '2026-04-01', 1, 1, 2, 120, '予定'), (2, '2026-04-01', 2, 1, 2, 50, '予定'),"
            "(3, '2026-04-02', 1, 1, 1, 100, '予定')"));
        runFixture(QStringLiteral(
            "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
            "(11, 1, '肉じゃが', 120, 1), (12, 1, '母''s カレー', 0, 2), (13, 1, 'お茶', 120, 3),"
            "(21, 2, '母''s カレー', 10, 1), (22, 2, '母''s カレ', 50, 2),"
            "(31, 3, 'ご飯', 80, 1)"));
        runFixture(QStringLiteral(
            "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
            "(11, 1, 1, 102, '35'), (11, 2, 1, 103, '35'), (11, 3, 1, 105, '2000'),"
            "(11, 6, 1, 107, '若干量'), (11, 7, 1, 101, NULL), (11, 8, 1, 101, '少々'),"
            "(11, 9, 1, 108, '5'), (11, 10, 1, 109, '5'),"
            "(12, 1, 1, 101, '50'),"
            "(21, 1, 1, 104, ' 1 / 2 '), (21, 2, 1, 101, '1/0'), (21, 3, 1, 106, '0.4'), (21, 4, 1, 106, '0.6'),"
            "(22, 1, 1, 105, '1/2'),"
            "(31, 1, 1, 101, '50'), (31, 2, 1, 101, ''), (31, 3, 1, 104, '1/2')"));
    }

    static QString cell(const QString &sql, const QVariantList &params = {})
    {
        const QVariant v = db::scalar(sql, params);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    static int rows(const QString &table)
    {
        return db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(table))).toInt();
    }

    static void setAllBumon(int value)
    {
        QSettings s(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
        s.setValue(QStringLiteral("ChoriHyo/AllBumon"), value);
        s.sync();
    }

    // Runs the cooking-sheet builder for the planned menus; its warnings
    // (one unless told) name the lines without a total, then the totals
    // printed as typed in another unit than the cooking unit. Their lines,
    // each warning's after its lead.
    static QStringList buildChoriHyo(int warnings = 1)
    {
        MessageScript ms;
        for (int i = 0; i < warnings; ++i)
            ms.answer(QMessageBox::Ok);
        qint16 mode = 1;
        const bool ok = MakeChoriHyo(mode);
        [&] { VERIFY_MESSAGES(ms); }();
        if (!ok || ms.shown().size() != warnings)
            return {};
        QStringList lines;
        for (const MessageRequest &shown : ms.shown())
            lines << shown.text.split(QLatin1Char('\r'));
        return lines;
    }

    // The menu detail built through the procedure the main menu calls, then
    // its report file laid out and written to pdfName in the test folder on
    // A4 landscape, as the main menu prints it (LINES_KEEP_PDF + pdfName
    // keeps a copy). The laid-out sheet; null (the failure recorded) when
    // any step failed.
    report::Layout *printDetailSheet(const QString &pdfName)
    {
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        const bool built = callProcedure(procs::MakeInsatuKondateMeisai, {QVariant::fromValue<qint16>(1)}).toBool();
        [&] { VERIFY_MESSAGES(ms); }();

        report::ReportControl control;
        control.setFormulas(0, QStringLiteral("Title='予定・献立明細表'"));
        control.ReportFileName = g_AppPath + Rep_KondateMeisai::fileName();
        // The main menu switches the program's printer to A4 landscape around it.
        SetPrinterPaper(QStringLiteral("A4横"));
        const bool shown = built && control.setAction(1);
        auto *layout = qobject_cast<report::Layout *>(control.lastLayout());
        const QString pdf = m_db->folder() + pdfName;
        const bool written = layout && report::renderToPdf(*layout, pdf);
        RestorePrinterPaper();
        bool ok = false;
        [&] {
            QVERIFY(built);
            QVERIFY(shown);
            QVERIFY(written);
            QVERIFY(layout->document());
            ok = true;
        }();
        if (ok && qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("LINES_KEEP_PDF") + pdfName);
        return ok ? layout : nullptr;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
        registerPrintingScreens();
        report::Layout::setTodayForTesting(QDate(2026, 4, 3));
    }

    void choriHyoLines_data();
    void choriHyoLines();
    void choriHyoNamesLinesWithoutTotal();
    void choriHyoTotalsInCookingUnits_data();
    void choriHyoTotalsInCookingUnits();
    void choriHyoRoundingEdges_data();
    void choriHyoRoundingEdges();
    void allBumonRenumbering_data();
    void allBumonRenumbering();
    void meisaiLines_data();
    void meisaiLines();
    void meisaiNamesFoodsWithoutUseFactor();
    void notFound_data();
    void notFound();
    void failureLeavesTableAsBefore_data();
    void failureLeavesTableAsBefore();
    void missingWorkTableIsMade_data();
    void missingWorkTableIsMade();
    void detailSheet();
    void detailSheetHeadsEachMeal();
    void detailSheetReadsWithoutSorting();
    void lineQueryMatchesTheBuilders();
};

void TestLineBuilders::choriHyoLines_data()
{
    QTest::addColumn<int>("dish");
    QTest::addColumn<int>("line");   // 0: the dish's row without lines
    QTest::addColumn<QString>("perPerson");
    QTest::addColumn<QString>("total");
    // 120 × 35 × 100 ÷ 90 = 4666.67: steps of 100, or the tenth.
    QTest::newRow("waste, rounded") << 11 << 1 << "35.0" << "4700.0";
    QTest::newRow("waste, tenth") << 11 << 2 << "35.0" << "4666.7";
    QTest::newRow("typed total") << 11 << 3 << "" << "2000.0";
    // 10 servings × 0.4 g ÷ 100 g per cooking unit = 0.04, printed "0.0".
    QTest::newRow("cooking factor 0.04 is a trace") << 21 << 3 << "0.4" << "若干量";
    QTest::newRow("cooking factor 0.06 is rounded") << 21 << 4 << "0.6" << "1.0";
    QTest::newRow("typed trace") << 11 << 6 << "若干量" << "若干量";
    QTest::newRow("not typed yet") << 11 << 7 << "0" << "";
    QTest::newRow("unreadable") << 11 << 8 << "少々" << "";
    QTest::newRow("waste 100") << 11 << 9 << "5.0" << "";
    QTest::newRow("no waste rate") << 11 << 10 << "5.0" << "";
    QTest::newRow("servings 0 use the head count") << 12 << 1 << "50.0" << "6000.0";
    QTest::newRow("fraction by the piece") << 21 << 1 << " 1 / 2 " << "400.0";
    QTest::newRow("zero denominator") << 21 << 2 << "1/0" << "";
    QTest::newRow("total as fraction") << 22 << 1 << "" << "1/2";
    QTest::newRow("dish without lines") << 13 << 0 << "" << "0";
}

void TestLineBuilders::choriHyoLines()
{
    QFETCH(int, dish);
    QFETCH(int, line);
    QFETCH(QString, perPerson);
    QFETCH(QString, total);
    setAllBumon(0);
    QVERIFY(!buildChoriHyo().isEmpty());
    const QString where = line ? QStringLiteral("行 = ?") : QStringLiteral("行 IS NULL AND ? = 0");
    const QVariantList key{dish, line};
    QCOMPARE(cell(QStringLiteral("SELECT COUNT(*) FROM 印刷用予定・調理表 WHERE 献立ID = ? AND ") + where, key), QStringLiteral("1"));
    QCOMPARE(cell(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表 WHERE 献立ID = ? AND ") + where, key), perPerson);
    QCOMPARE(cell(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表 WHERE 献立ID = ? AND ") + where, key), total);
}

void TestLineBuilders::choriHyoNamesLinesWithoutTotal()
{
    setAllBumon(0);
    const QStringList text = buildChoriHyo();
    QCOMPARE(text.size(), 5);
    QCOMPARE(text.at(0), QStringLiteral("次の材料は総使用量を計算できないため、空欄にしました．"));
    QVERIFY(text.at(1).startsWith(QStringLiteral("4月1日　本館・食種1　食事2　肉じゃが　精白米　「少々」")));
    QVERIFY(text.at(2).contains(QStringLiteral("皮")));
    QVERIFY(text.at(3).contains(QStringLiteral("不明")));
    QVERIFY(text.at(4).contains(QStringLiteral("「1/0」：分数の分母が0です")));
    // One row per line and per dish without lines, in day, dish, line order.
    QCOMPARE(rows(QStringLiteral("印刷用予定・調理表")), 18);
}

// A quantity typed as the total for all servings is in use units: a food
// used in g and cooked in kg gets 60 g as 0.1 kg (0.06 to one decimal), not
// 60 kg, rounded as the per-person totals are. Without both units, with one
// unit for both or without both factors the typed total stands; where it is
// not in the cooking unit (no use unit, no cooking factor) the build names
// it.
void TestLineBuilders::choriHyoTotalsInCookingUnits_data()
{
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("food");
    QTest::addColumn<QString>("total");
    QTest::addColumn<bool>("named");    // in the warning of lines without a total
    QTest::addColumn<bool>("asTyped");  // in the warning of totals not in the cooking unit
    QTest::newRow("60 g, tenth") << 1 << "豚ひき肉" << "0.1" << false << false;
    QTest::newRow("600 g in steps") << 2 << "鶏もも" << "1.0" << false << false;  // 0.6 -> RoundSuryo 1
    QTest::newRow("1500 g, tenth") << 3 << "小麦粉" << "1.5" << false << false;
    QTest::newRow("40 g is a trace") << 4 << "生姜" << "若干量" << false << false;  // 0.04 -> "0.0"
    QTest::newRow("one unit for both") << 5 << "砂糖" << "60.0" << false << false;
    QTest::newRow("no use unit") << 6 << "片栗粉" << "60.0" << false << true;
    QTest::newRow("cooking factor 0") << 7 << "パン粉" << "60.0" << false << true;
    QTest::newRow("fraction of a bag") << 8 << "押麦" << "0.8" << false << false;  // 3/2 × 500 ÷ 1000 = 0.75
    QTest::newRow("no number") << 9 << "味噌" << "適量" << true << false;
}

void TestLineBuilders::choriHyoTotalsInCookingUnits()
{
    QFETCH(int, line);
    QFETCH(QString, food);
    QFETCH(QString, total);
    QFETCH(bool, named);
    QFETCH(bool, asTyped);
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = 15"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = 15"));
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品ID BETWEEN 111 AND 119"));
    });
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品ID, 食品名, 単総区分, 実括区分, 使用単位, 使用係数, 調理単位, 調理係数, 廃棄率) VALUES "
        "(111, '豚ひき肉', 0, 1, 'g', 1, 'kg', 1000, 0), (112, '鶏もも', 0, 0, 'g', 1, 'kg', 1000, 0),"
        "(113, '小麦粉', 0, 1, 'g', 1, 'kg', 1000, 0), (114, '生姜', 0, 1, 'g', 1, 'kg', 1000, 0),"
        "(115, '砂糖', 0, 0, 'g', 1, 'g', 1000, 0), (116, '片栗粉', 0, 0, NULL, 1, 'kg', 1000, 0),"
        "(117, 'パン粉', 0, 0, 'g', 1, 'kg', 0, 0), (118, '押麦', 0, 1, '袋', 500, 'kg', 1000, 0),"
        "(119, '味噌', 0, 0, 'g', 1, 'kg', 1000, 0)"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (15, 1, '麻婆豆腐', 120, 5)"));
    runFixture(QStringLiteral(
        "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
        "(15, 1, 1, 111, '60'), (15, 2, 1, 112, '600'), (15, 3, 1, 113, '1500'), (15, 4, 1, 114, '40'),"
        "(15, 5, 1, 115, '60'), (15, 6, 1, 116, '60'), (15, 7, 1, 117, '60'), (15, 8, 1, 118, '3/2'),"
        "(15, 9, 1, 119, '適量')"));
    setAllBumon(0);
    const QStringList warnings = buildChoriHyo(2);
    const int second = int(warnings.indexOf(
        QStringLiteral("次の材料は入力した総量を調理単位に換算できないため、入力した数量のまま印刷しました．")));
    QVERIFY(second > 0);
    QCOMPARE(cell(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表 WHERE 献立ID = 15 AND 行 = ?"), {line}),
             QString());
    QCOMPARE(cell(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表 WHERE 献立ID = 15 AND 行 = ?"), {line}), total);
    const QString entry = QStringLiteral("麻婆豆腐　%1　「").arg(food);
    auto names = [&](QStringList::const_iterator from, QStringList::const_iterator to) {
        return std::any_of(from, to, [&](const QString &l) { return l.contains(entry); });
    };
    QCOMPARE(names(warnings.cbegin(), warnings.cbegin() + second), named);
    QCOMPARE(names(warnings.cbegin() + second, warnings.cend()), asTyped);
}

// Per-person totals at the edges of the rounding, in dishes of their own
// servings: a total computed just below a tenth (3 × 0.7 g is
// 2.0999999999999996) rounds as the tenth does; an empty 実括区分 rounds in
// steps, as False does (the orders keep the tenth for it).
void TestLineBuilders::choriHyoRoundingEdges_data()
{
    QTest::addColumn<int>("dish");
    QTest::addColumn<QString>("perPerson");
    QTest::addColumn<QString>("total");
    QTest::newRow("3 × 0.7 just below 2.1") << 16 << "0.7" << "3.0";
    // 100 × 50 × 100 ÷ 90 = 5555.56: steps of 100, not 5555.6.
    QTest::newRow("empty 実括区分 in steps") << 17 << "50.0" << "5600.0";
}

void TestLineBuilders::choriHyoRoundingEdges()
{
    QFETCH(int, dish);
    QFETCH(QString, perPerson);
    QFETCH(QString, total);
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (16, 17)"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID IN (16, 17)"));
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品ID IN (121, 122)"));
    });
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品ID, 食品名, 単総区分, 実括区分, 使用単位, 使用係数, 調理係数, 廃棄率) VALUES "
        "(121, '青のり', 1, 0, 'g', 1, 0, 0), (122, 'たまねぎ', 1, NULL, 'g', 1, 0, 10)"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(16, 1, 'ふりかけ', 3, 5), (17, 1, 'オニオンスープ', 100, 6)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(16, 1, 1, 121, '0.7'), (17, 1, 1, 122, '50')"));
    setAllBumon(0);
    QVERIFY(!buildChoriHyo().isEmpty());
    QCOMPARE(cell(QStringLiteral("SELECT 一人分使用量 FROM 印刷用予定・調理表 WHERE 献立ID = ? AND 行 = 1"), {dish}),
             perPerson);
    QCOMPARE(cell(QStringLiteral("SELECT 総使用量 FROM 印刷用予定・調理表 WHERE 献立ID = ? AND 行 = 1"), {dish}), total);
}

void TestLineBuilders::allBumonRenumbering_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("orders");
    // 印刷用給食 rows in 献立ID order: 11, 12, 13, 21, 22, 31.
    QTest::newRow("off keeps the menu's order") << 0 << "1,2,3,1,2,1";
    // Lunch of 1 April: 肉じゃが 1, 母's カレー 2 (both departments), then
    // お茶 and 母's カレ (first 順番 3 and 2: カレ first); breakfast of
    // 2 April continues at 5.
    QTest::newRow("on shares equal dishes") << 1 << "1,2,4,2,3,5";
}

void TestLineBuilders::allBumonRenumbering()
{
    QFETCH(int, setting);
    QFETCH(QString, orders);
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    setAllBumon(setting);
    QVERIFY(!buildChoriHyo().isEmpty());
    auto q = db::select(QStringLiteral("SELECT 順番 FROM 印刷用給食 ORDER BY 献立ID"));
    QVERIFY(q);
    QStringList got;
    while (q->next())
        got << q->value(0).toString();
    QCOMPARE(got.join(QLatin1Char(',')), orders);
    setAllBumon(0);
}

void TestLineBuilders::meisaiLines_data()
{
    QTest::addColumn<int>("dish");
    QTest::addColumn<int>("food");   // 0: the dish's row without lines
    QTest::addColumn<int>("nth");    // the nth row of that dish and food
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("perPerson");
    QTest::addColumn<QString>("intake");
    QTest::addColumn<QString>("energy");
    QTest::addColumn<QString>("vb1");
    QTest::addColumn<QString>("water");
    // 80 of 100 heads, "50" per person: 40 g; 熱量 356 × 40 × 0.01 = 142.4.
    QTest::newRow("worked example") << 31 << 101 << 0 << "４月２日" << "50" << "40.0" << "142" << "0.03" << "6.2";
    QTest::newRow("empty quantity") << 31 << 101 << 1 << "４月２日" << "0" << "0.0" << "0" << "0.00" << "0";
    QTest::newRow("fraction by the piece") << 31 << 104 << 0 << "４月２日" << "1/2" << "32.0" << "48" << "0.02" << "24.4";
    QTest::newRow("null nutrients") << 11 << 107 << 0 << "４月１日" << "若干量" << "0.0" << "0" << "0.00" << "0";
    QTest::newRow("not typed stays null") << 11 << 101 << 0 << "４月１日" << "<null>" << "0.0" << "0" << "0.00" << "0";
    QTest::newRow("total over servings") << 11 << 105 << 0 << "４月１日" << "2000" << "16.7" << "12" << "0.01" << "11.2";
    QTest::newRow("dish without lines") << 13 << 0 << 0 << "４月１日" << "<null>" << "0.0" << "0" << "0.00" << "0";
}

void TestLineBuilders::meisaiLines()
{
    QFETCH(int, dish);
    QFETCH(int, food);
    QFETCH(int, nth);
    QFETCH(QString, day);
    QFETCH(QString, perPerson);
    QFETCH(QString, intake);
    QFETCH(QString, energy);
    QFETCH(QString, vb1);
    QFETCH(QString, water);
    MessageScript ms;
    ms.answer(QMessageBox::Ok);  // the unreadable and zero-denominator lines
    qint16 mode = 1;
    QVERIFY(MakeInsatuKondateMeisai(mode));
    VERIFY_MESSAGES(ms);
    const QString where = food ? QStringLiteral("献立ID = ? AND 食品ID = ? ORDER BY rowid LIMIT 1 OFFSET ?")
                               : QStringLiteral("献立ID = ? AND 食品ID IS NULL AND ? = 0 ORDER BY rowid LIMIT 1 OFFSET ?");
    const QVariantList key{dish, food, nth};
    auto get = [&](const char *column) {
        return cell(QStringLiteral("SELECT %1 FROM 印刷献立明細 WHERE ").arg(QString::fromUtf8(column)) + where, key);
    };
    QCOMPARE(get("日付"), day);
    QCOMPARE(get("一人分使用量"), perPerson);
    QCOMPARE(get("換算摂取量"), intake);
    QCOMPARE(get("熱量"), energy);
    QCOMPARE(get("VB1"), vb1);
    QCOMPARE(get("水分"), water);
    QCOMPARE(get("typeof(水分)"), QStringLiteral("real"));
}

// A food without 使用係数 (typed in, or read from a food data file) weighs
// nothing on the sheet, and the box after the build names its line.
void TestLineBuilders::meisaiNamesFoodsWithoutUseFactor()
{
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 単総区分, 熱量) VALUES (110, 'しろさけ', 1, 133)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (31, 4, 1, 110, '80')"));
    // The shared fixture stays as the other tests know it.
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 食品ID = 110"));
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品ID = 110"));
    });
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    qint16 mode = 1;
    QVERIFY(MakeInsatuKondateMeisai(mode));
    VERIFY_MESSAGES(ms);
    const QStringList text = ms.shown().at(0).text.split(QLatin1Char('\r'));
    QCOMPARE(text.at(0), QStringLiteral("次の材料は摂取量を計算できないため、0として印刷します．"));
    QVERIFY(text.contains(QStringLiteral("4月2日　本館・食種1　食事1　ご飯　しろさけ　「80」：使用係数が登録されていません")));
    QCOMPARE(cell(QStringLiteral("SELECT 熱量 FROM 印刷献立明細 WHERE 献立ID = 31 AND 食品ID = 110")), QStringLiteral("0"));
}

void TestLineBuilders::notFound_data()
{
    QTest::addColumn<bool>("meisai");
    QTest::newRow("cooking sheet") << false;
    QTest::newRow("menu detail") << true;
}

void TestLineBuilders::notFound()
{
    QFETCH(bool, meisai);
    // No served menu exists: the served message, an empty table, false.
    qint16 mode = 2;
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    QVERIFY(!(meisai ? MakeInsatuKondateMeisai(mode) : MakeChoriHyo(mode)));
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().at(0).text, QStringLiteral("実施献立が見つかりません．"));
    QCOMPARE(ms.shown().at(0).title, QStringLiteral("実施・調理表エラー"));
    QCOMPARE(rows(meisai ? QStringLiteral("印刷献立明細") : QStringLiteral("印刷用予定・調理表")), 0);
}

void TestLineBuilders::failureLeavesTableAsBefore_data()
{
    QTest::addColumn<bool>("meisai");
    QTest::addColumn<QString>("statement");  // the statement that fails the 3rd time
    QTest::addColumn<QString>("title");
    QTest::newRow("cooking sheet, mid-fill") << false << "INSERT INTO" << "予定・調理表エラー";
    QTest::newRow("cooking sheet, renumbering") << false << "UPDATE 印刷用給食" << "予定・調理表エラー";
    QTest::newRow("menu detail, mid-fill") << true << "INSERT INTO" << "印刷エラー";
}

void TestLineBuilders::failureLeavesTableAsBefore()
{
    QFETCH(bool, meisai);
    QFETCH(QString, statement);
    QFETCH(QString, title);
    const QString table = meisai ? QStringLiteral("印刷献立明細") : QStringLiteral("印刷用予定・調理表");
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    setAllBumon(1);
    runFixture(QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(table)));
    runFixture(QStringLiteral("INSERT INTO %1 (献立ID) VALUES (999)").arg(db::quoteIdentifier(table)));
    const QString before = cell(QStringLiteral("SELECT group_concat(順番) FROM 印刷用給食"));

    int seen = 0;
    db::setFailureInjector([&](const QString &sql) { return sql.startsWith(statement) && ++seen == 3; });
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    qint16 mode = 1;
    const bool ok = meisai ? MakeInsatuKondateMeisai(mode) : MakeChoriHyo(mode);
    db::setFailureInjector({});
    setAllBumon(0);
    QVERIFY(!ok);
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().at(0).icon, QMessageBox::Critical);
    QCOMPARE(ms.shown().at(0).title, title);
    QVERIFY2(ms.shown().at(0).text.endsWith(QStringLiteral("中にエラーが発生しました。\r9999 injected failure")),
             qPrintable(ms.shown().at(0).text));
    QCOMPARE(cell(QStringLiteral("SELECT group_concat(献立ID) FROM %1").arg(db::quoteIdentifier(table))), QStringLiteral("999"));
    QCOMPARE(cell(QStringLiteral("SELECT group_concat(順番) FROM 印刷用給食")), before);
}

void TestLineBuilders::missingWorkTableIsMade_data()
{
    notFound_data();
}

void TestLineBuilders::missingWorkTableIsMade()
{
    QFETCH(bool, meisai);
    const QString table = meisai ? QStringLiteral("印刷献立明細") : QStringLiteral("印刷用予定・調理表");
    runFixture(QStringLiteral("DROP TABLE %1").arg(db::quoteIdentifier(table)));
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    qint16 mode = 1;
    QVERIFY(meisai ? MakeInsatuKondateMeisai(mode) : MakeChoriHyo(mode));
    VERIFY_MESSAGES(ms);
    QCOMPARE(rows(table), 18);
}

void TestLineBuilders::detailSheet()
{
    // Through the procedure the main menu calls, then the report file.
    report::Layout *layout = printDetailSheet(QStringLiteral("meisai.pdf"));
    QVERIFY(layout);
    const QString pdf = m_db->folder() + QStringLiteral("meisai.pdf");
    const report::Document &doc = *layout->document();
    QCOMPARE(doc.pages.size(), 1);
    QCOMPARE(doc.setup.orientation, QPageLayout::Landscape);
    const report::Page &page = doc.pages.at(0);
    QCOMPARE(page.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("予定・献立明細表")});
    QCOMPARE(page.textsOf(QStringLiteral("F献立名")).size(), 18);
    // The day heads each meal's rows.
    QCOMPARE(page.textsOf(QStringLiteral("F日付")), (QStringList{"４月１日", "４月１日", "４月２日"}));
    QCOMPARE(page.textsOf(QStringLiteral("F献立名")).first(), QStringLiteral("肉じゃが"));
    QCOMPARE(page.textsOf(QStringLiteral("F食品名")).first(), QStringLiteral("じゃがいも"));
    QVERIFY(page.textsOf(QStringLiteral("F献立名")).contains(QStringLiteral("母's カレー")));
    // Day 2's breakfast: 50 g per person, 40 g per head, 142 kcal, 6.2 g water.
    QCOMPARE(page.textsOf(QStringLiteral("F換算摂取量")).at(15), QStringLiteral("40.0"));
    QCOMPARE(page.textsOf(QStringLiteral("F熱量")).at(15), QStringLiteral("142"));
    QCOMPARE(page.textsOf(QStringLiteral("F水分")).at(15), QStringLiteral("6.2"));
    QCOMPARE(page.textsOf(QStringLiteral("F使用単位")).at(15), QStringLiteral("g"));
    QCOMPARE(page.textsOf(QStringLiteral("FPage")), QStringList{QStringLiteral("ﾍﾟｰｼﾞ：   1")});

    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("予定・献立明細表")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("４月２日")));
    QVERIFY(text.contains(QStringLiteral("VA効力")));
    report::unload<Rep_KondateMeisai>();
}

// Two diet kinds of one department with the same dish in two meals: on the
// sheet each row stands under the heading of its meal, which names the day,
// department, diet kind and meal; the meals follow one another, never
// interleaved as their dish numbers would have them.
void TestLineBuilders::detailSheetHeadsEachMeal()
{
    // For this test only: the names, and 4/2's breakfast and lunch of 軟食
    // and lunch of 常食, with dish numbers around breakfast's dish 31.
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID IN (30, 32, 33)"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID IN (30, 32, 33)"));
        runFixture(QStringLiteral("DELETE FROM 給食 WHERE ID IN (4, 5, 6)"));
        runFixture(QStringLiteral("DELETE FROM 食種"));
        runFixture(QStringLiteral("DELETE FROM 食事名"));
    });
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(4, '2026-04-02', 1, 2, 1, 20, '予定'), (5, '2026-04-02', 1, 1, 2, 100, '予定'),"
        "(6, '2026-04-02', 1, 2, 2, 20, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(30, 4, 'ご飯', 20, 1), (32, 5, 'ご飯', 100, 1), (33, 6, 'ご飯', 20, 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(30, 1, 1, 101, '30'), (32, 1, 1, 101, '60'), (33, 1, 1, 101, '40')"));
    report::Layout *layout = printDetailSheet(QStringLiteral("meisai-meals.pdf"));
    QVERIFY(layout);

    // Each detail row with the heading it stands under: "day department
    // diet kind meal | dish food quantity".
    QStringList rows;
    QString heading;
    QStringList parts;
    for (const report::Page &page : layout->document()->pages) {
        for (const report::PageItem &item : page.items) {
            if (item.name == QStringLiteral("F日付"))
                parts = QStringList{item.text};
            else if (item.name == QStringLiteral("F部門名") || item.name == QStringLiteral("F食種名"))
                parts << item.text;
            else if (item.name == QStringLiteral("F食事名"))
                heading = (parts << item.text).join(u' ');
            else if (item.name == QStringLiteral("F献立名"))
                rows << heading + QStringLiteral(" | ") + item.text;
            else if (item.name == QStringLiteral("F食品名") || item.name == QStringLiteral("F一人分使用量"))
                rows.last() += u' ' + item.text;
        }
    }
    QCOMPARE(rows.size(), 21);
    QCOMPARE(rows.first(), QStringLiteral("４月１日 本館 常食 昼食 | 肉じゃが じゃがいも 35"));
    QVERIFY(rows.contains(QStringLiteral("４月１日 東館 常食 昼食 | 母's カレー 鶏卵  1 / 2 ")));
    QCOMPARE(rows.mid(18), (QStringList{QStringLiteral("４月２日 本館 常食 昼食 | ご飯 精白米 60"),
                                        QStringLiteral("４月２日 本館 軟食 朝食 | ご飯 精白米 30"),
                                        QStringLiteral("４月２日 本館 軟食 昼食 | ご飯 精白米 40")}));
    QCOMPARE(rows.at(15), QStringLiteral("４月２日 本館 常食 朝食 | ご飯 精白米 50"));
    report::unload<Rep_KondateMeisai>();
}

// The sheet reads the builder's rows as they were written, meal after meal:
// no sort of the whole month before its first page (at four times a 400-bed
// facility the sort alone held the first page for over a second).
void TestLineBuilders::detailSheetReadsWithoutSorting()
{
    struct Sheet : Rep_KondateMeisai {
        using Rep_KondateMeisai::query;
    } sheet;
    const QStringList plan = queryPlan(sheet.query().sql);
    QVERIFY2(plan.filter(QStringLiteral("TEMP B-TREE")).isEmpty(), qPrintable(plan.join(QStringLiteral(" | "))));
    QVERIFY2(plan.contains(QStringLiteral("SCAN m")), qPrintable(plan.join(QStringLiteral(" | "))));
}

// The builders share one line query: the rows of the query each builder
// had, in the same order, with a dish's rows together; the bar counts the
// dishes.
void TestLineBuilders::lineQueryMatchesTheBuilders()
{
    // A dish without lines and a served meal, for this test only.
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = 41"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID IN (14, 41)"));
        runFixture(QStringLiteral("DELETE FROM 給食 WHERE ID = 4"));
    });
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (4, '2026-04-01', 1, 1, 3, 90, '実施')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (41, 4, '汁', 90, 1), (14, 1, '水', 120, 4)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (41, 1, 1, 101, '10')"));
    const QString from = QStringLiteral(
        " FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
        "LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
        "LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID "
        "WHERE 給食.区 = ? ORDER BY 給食.月日, 給食内訳.献立ID, 献立内訳.行");
    const QString columns[] = {
        QStringLiteral("給食.月日, 給食.種ID, 給食内訳.献立ID, 献立内訳.食品ID, 給食.総数, 給食内訳.食数, "
                       "献立内訳.項, 献立内訳.数量, 給食.区, 食品.単総区分, 食品.実括区分, 食品.使用係数, "
                       "食品.調理係数, 食品.廃棄率, 食品.使用単位, 食品.調理単位, 献立内訳.行, 給食内訳.献立名, 食品.食品名"),
        QStringLiteral("給食内訳.献立ID, 献立内訳.食品ID, 給食.総数, 給食内訳.食数, 献立内訳.項, 献立内訳.数量, 給食.区, "
                       "給食.月日, 食品.単総区分, 食品.使用係数, 食品.廃棄率, 給食内訳.献立名, 食品.食品名, 食品.熱量, "
                       "食品.VB1")};
    auto rowsOf = [](const QString &sql, const QString &state, int width) {
        QStringList out;
        auto q = db::select(sql, {state});
        while (q && q->next()) {
            QStringList cells;
            for (int c = 0; c < width; ++c)
                cells << (q->value(c).isNull() ? QStringLiteral("<null>") : q->value(c).toString());
            out << cells.join(u'|');
        }
        return out;
    };
    for (const QString &list : columns) {
        const int width = int(list.count(u',')) + 1;
        for (const QString state : {QStringLiteral("予定"), QStringLiteral("実施"), QStringLiteral("固定")}) {
            const QStringList was = rowsOf(QStringLiteral("SELECT ") + list + from, state, width);
            const QStringList now = rowsOf(printing::stateLinesSql(list), state, width);
            QCOMPARE(now, was);
            // By meal (the menu detail's order): the same rows.
            QStringList byMeal = rowsOf(printing::stateLinesSql(list, printing::LineOrder::Meal), state, width);
            // The dishes, each in one run of rows, in either order.
            const int dishColumn = list.startsWith(QStringLiteral("給食.月日")) ? 2 : 0;
            for (const QStringList &rows : {now, byMeal}) {
                QStringList runs;
                for (const QString &row : rows)
                    if (runs.isEmpty() || runs.last() != row.section(u'|', dishColumn, dishColumn))
                        runs << row.section(u'|', dishColumn, dishColumn);
                QCOMPARE(printing::countDishes(state, nullptr).toInt(), int(runs.size()));
                QCOMPARE(int(QSet<QString>(runs.cbegin(), runs.cend()).size()), int(runs.size()));
            }
            QStringList sorted = was;
            sorted.sort();
            byMeal.sort();
            QCOMPARE(byMeal, sorted);
        }
    }
}

ZENBAKO_TEST_MAIN(TestLineBuilders)
#include "tst_linebuilders.moc"
