#include "support/TestSupport.h"

#include "db/Database.h"
#include "printing/OrderBuilders.h"
#include "printing/Rep_SyotenHattyuHyo.h"
#include "printing/SheetProcedures.h"
#include "report/ReportRun.h"

#include <QScopeGuard>

// Planned meals of 1 and 2 April 2003 (period 1-10 April 2003) of two
// departments: 1 orders per meal ("いいえ"), 2 once a day ("はい").
// Foods: 201 per person, waste 10 %, kg of 1000 g, rounded to steps; 202 the
// same kept to the tenth; 203 an egg by the piece (100 g), first shop 0;
// 204 a total in litres; 206 not ordered; 207 typed unreadably.
class TestOrderBuilders : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    static void fill()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 一括発注) VALUES (1, '本館', 'いいえ'), (2, '東館', 'はい')"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '青果店'), (5, '乾物店')"));
        runFixture(QStringLiteral(
            "INSERT INTO 食品 (食品ID, 食品名, 商店1ID, 商店2ID, 単総区分, 発在区分, 実括区分, 使用係数, 発注単位, 発注係数, 廃棄率) VALUES "
            "(201, 'じゃがいも', 1, 5, 1, 1, 0, 1, 'kg', 1000, 10),"
            "(202, 'にんじん', 1, 5, 1, 1, 1, 1, 'kg', 1000, 10),"
            "(203, '鶏卵', 0, 5, 1, 1, 1, 100, 'kg', 1000, 0),"
            "(204, '醤油', 5, 1, 0, 1, 0, 1, 'L', 1000, 0),"
            "(206, '塩', 1, 5, 1, 0, 0, 1, 'kg', 1000, 0),"
            "(207, '玉ねぎ', 1, NULL, 1, 1, 0, 1, 'kg', 1000, 0)"));
        runFixture(QStringLiteral(
            "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
            "(1, '2003-04-01', 1, 1, 2, 100, '予定'), (2, '2003-04-01', 1, 1, 3, 100, '予定'),"
            "(3, '2003-04-01', 2, 1, 2, 50, '予定'), (4, '2003-04-02', 1, 1, 6, 100, '予定'),"
            "(5, '2003-04-11', 1, 1, 2, 100, '予定'), (6, '2003-04-01', 1, 1, 1, 100, '実施')"));
        runFixture(QStringLiteral(
            "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
            "(11, 1, '肉じゃが', 100, 1), (12, 1, '卵焼き', 20, 2), (21, 2, '煮物', 0, 1),"
            "(31, 3, '肉じゃが', 50, 1), (41, 4, '夜食', 100, 1), (51, 5, '次の旬', 100, 1), (61, 6, '実施', 100, 1)"));
        runFixture(QStringLiteral(
            "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
            "(11, 1, 1, 201, '50'), (11, 2, 1, 204, '1.23'), (11, 3, 1, 207, '少々'), (11, 4, 1, 206, '5'),"
            "(12, 1, 1, 203, '1/2'),"
            "(21, 1, 1, 201, '50'), (21, 2, 1, 204, '2.45'), (21, 3, 1, 202, '50'),"
            "(31, 1, 1, 201, '50'), (31, 2, 1, 204, '1/2'),"
            "(41, 1, 1, 201, '50'), (51, 1, 1, 201, '50'), (61, 1, 1, 201, '50')"));
        setPeriod(4, QStringLiteral("上旬"));
    }

    static void setPeriod(int month, const QString &jun)
    {
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
        runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2003, ?, ?)"), {month, jun});
    }

    static QString text(const QVariant &v)
    {
        return v.isNull() ? QString() : v.toString();
    }

    static QStringList tableRows(bool hattyu)
    {
        QStringList out;
        if (hattyu) {
            auto q = db::select(QStringLiteral("SELECT 順番, 部門ID, 日付, 食種ID, 食品ID, 商店ID, 発注量 FROM 発注 ORDER BY rowid"));
            while (q && q->next()) {
                QStringList f;
                for (int i = 0; i < 7; ++i)
                    f << text(q->value(i));
                out << f.join(QLatin1Char('|'));
            }
            return out;
        }
        auto q = db::select(QStringLiteral(
            "SELECT 部門ID, 商店ID, 食種ID, 日付, 食品ID, 食品単位, 食別1発注量, 食別2発注量, 食別3発注量, "
            "食別4発注量, 食別5発注量, 順番 FROM P_発注 ORDER BY rowid"));
        while (q && q->next()) {
            QStringList f, meals;
            for (int i = 0; i < 6; ++i)
                f << text(q->value(i));
            for (int i = 6; i < 11; ++i)
                meals << text(q->value(i));
            f << meals.join(QLatin1Char(',')) << text(q->value(11));
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }

    using Builder = bool (*)(qint16, qint16 &, qint16 &);
    static Builder builder(int which)
    {
        return which == 1 ? MakePHattyu1 : which == 2 ? MakePHattyu2 : MakeHattyu;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
    }

    void builders_data();
    void builders();
    void noPeriodOrNoOrder_data();
    void noPeriodOrNoOrder();
    void failureLeavesTableAsBefore_data();
    void failureLeavesTableAsBefore();
    void totalsInOrderUnits_data();
    void totalsInOrderUnits();
    void lineQueryCountsItsOwnRows();
};

void TestOrderBuilders::builders_data()
{
    QTest::addColumn<int>("which");  // 1 MakePHattyu1, 2 MakePHattyu2, 3 MakeHattyu
    QTest::addColumn<int>("bumonBetu");
    QTest::addColumn<int>("syoten");
    QTest::addColumn<QStringList>("rows");
    // P_発注: 部門|商店|食種|日付|食品|単位|食別1..5|順番
    QTest::newRow("形式１ per department, first shop") << 1 << 1 << 0 << QStringList{
        "1|5|2|04月01日(火)|203|kg|,1.0,,,|0",     // first shop 0: the second
        "1|1|2|04月01日(火)|201|kg|,6.0,6.0,,|1",  // lunch and dinner in one row
        "1|1|3|04月01日(火)|202|kg|,,5.6,,|4",     // the tenth kept; 2 and 3 not used
        "1|5|2|04月01日(火)|204|L|,1.3,2.5,,|6",   // totals rounded up to tenths
        "2|1|0|04月01日(火)|201|kg|,3.0,,,|8",     // once a day: 食種 0
        "2|5|0|04月01日(火)|204|L|,0.5,,,|9"};     // a total "1/2" ordered as 0.5
    QTest::newRow("形式１ all departments") << 1 << 0 << 0 << QStringList{
        "1|5|2|04月01日(火)|203|kg|,1.0,,,|0",
        "1|1|2|04月01日(火)|201|kg|,9.0,6.0,,|1",
        "1|1|3|04月01日(火)|202|kg|,,5.6,,|4",
        "1|5|2|04月01日(火)|204|L|,1.8,2.5,,|6"};
    QTest::newRow("形式１ second shop") << 1 << 1 << 1 << QStringList{
        "1|1|2|04月01日(火)|204|L|,1.3,2.5,,|1",
        "1|5|2|04月01日(火)|201|kg|,6.0,6.0,,|3",
        "1|5|2|04月01日(火)|203|kg|,1.0,,,|4",
        "1|5|3|04月01日(火)|202|kg|,,5.6,,|6",
        "2|1|0|04月01日(火)|204|L|,0.5,,,|8",
        "2|5|0|04月01日(火)|201|kg|,3.0,,,|9"};
    QTest::newRow("形式２ per department: per-meal department a row per line") << 2 << 1 << 0 << QStringList{
        "1|1|2|4月1日(火)|201|kg|,6.0,,,|", "1|5|2|4月1日(火)|204|L|,1.3,,,|",
        "1|5|2|4月1日(火)|203|kg|,1.0,,,|", "1|1|3|4月1日(火)|201|kg|,,6.0,,|",
        "1|5|3|4月1日(火)|204|L|,,2.5,,|",  "1|1|3|4月1日(火)|202|kg|,,5.6,,|",
        "2|1|0|4月1日(火)|201|kg|,3.0,,,|", "2|5|0|4月1日(火)|204|L|,0.5,,,|"};
    // 発注: 順番|部門|日付|食種|食品|商店|発注量; meal 6 is ordered too.
    QTest::newRow("形式３ per department") << 3 << 1 << 0 << QStringList{
        "0|1|４月１日|2|203|5|1", "1|1|４月１日|2|201|1|6", "3|1|４月１日|3|201|1|6",
        "4|1|４月１日|3|202|1|5.6", "5|1|４月２日|6|201|1|6", "6|1|４月１日|2|204|5|1.3",
        "7|1|４月１日|3|204|5|2.5", "8|2|４月１日|0|201|1|3", "9|2|４月１日|0|204|5|0.5"};
    QTest::newRow("形式３ all departments") << 3 << 0 << 0 << QStringList{
        "0|1|４月１日|2|203|5|1", "1|1|４月１日|2|201|1|15", "4|1|４月１日|3|202|1|5.6",
        "5|1|４月２日|6|201|1|6", "6|1|４月１日|2|204|5|4.3"};
}

void TestOrderBuilders::builders()
{
    QFETCH(int, which);
    QFETCH(int, bumonBetu);
    QFETCH(int, syoten);
    QFETCH(QStringList, rows);
    MessageScript ms;
    ms.answer(QMessageBox::Ok);  // the line that cannot be ordered
    ms.answer(QMessageBox::Ok);  // the totals of 醤油, which has no use unit, ordered as typed
    qint16 b = qint16(bumonBetu), s = qint16(syoten);
    QVERIFY(builder(which)(1, b, s));
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().at(0).title, QStringLiteral("発注エラー"));
    QVERIFY2(ms.shown().at(0).text.contains(QStringLiteral("玉ねぎ　「少々」")), qPrintable(ms.shown().at(0).text));
    QCOMPARE(ms.shown().at(1).title, QStringLiteral("発注エラー"));
    QCOMPARE(ms.shown().at(1).text.count(QStringLiteral("醤油　「")), 3);
    QCOMPARE(tableRows(which == 3), rows);
}

void TestOrderBuilders::noPeriodOrNoOrder_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<bool>("periodRow");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("形式１ no period") << 1 << false << "処理月が登録されていないため実行できません．" << "実行エラー";
    QTest::newRow("形式２ no period") << 2 << false << "処理月が登録されていないため実行できません．" << "実行エラー";
    QTest::newRow("形式３ no period") << 3 << false << "処理月が登録されていないため実行できません．" << "実行エラー";
    QTest::newRow("形式１ no order") << 1 << true << "5月1日から 5月10日までの発注品がありません．" << "発注エラー";
    QTest::newRow("形式２ no order") << 2 << true << "発注品がありません．" << "発注エラー";
    QTest::newRow("形式３ no order") << 3 << true << "5月1日から 5月10日までの発注品がありません．" << "発注エラー";
}

void TestOrderBuilders::noPeriodOrNoOrder()
{
    QFETCH(int, which);
    QFETCH(bool, periodRow);
    QFETCH(QString, text);
    QFETCH(QString, title);
    if (periodRow)
        setPeriod(5, QStringLiteral("上旬"));
    else
        runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    qint16 b = 1, s = 0;
    const bool ok = builder(which)(1, b, s);
    setPeriod(4, QStringLiteral("上旬"));
    QVERIFY(!ok);
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().at(0).text, text);
    QCOMPARE(ms.shown().at(0).title, title);
}

void TestOrderBuilders::failureLeavesTableAsBefore_data()
{
    QTest::addColumn<int>("which");
    QTest::newRow("形式１") << 1;
    QTest::newRow("形式２") << 2;
    QTest::newRow("形式３") << 3;
}

void TestOrderBuilders::failureLeavesTableAsBefore()
{
    QFETCH(int, which);
    {
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        qint16 b = 1, s = 0;
        QVERIFY(builder(which)(1, b, s));
    }
    const QStringList before = tableRows(which == 3);
    int inserts = 0;
    db::setFailureInjector([&](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT")) && ++inserts == 2; });
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    qint16 b = 0, s = 0;
    const bool ok = builder(which)(1, b, s);
    db::setFailureInjector({});
    QVERIFY(!ok);
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.shown().at(0).title, QStringLiteral("発注エラー"));
    QVERIFY(ms.shown().at(0).text.endsWith(QStringLiteral("9999 injected failure")));
    QCOMPARE(tableRows(which == 3), before);
}

// A quantity typed as the total for all servings is in use units: a food
// used in g and ordered in kg orders 60 g as 0.1 kg (0.06 to one decimal),
// not 60 kg. Without both units, with one unit for both or without both
// factors the typed total is ordered, as before; where it is not in the
// order unit (no use unit, no order factor) the build names it. Beside them
// three per-person lines at the edges of the rounding. Lunch of 2 June 2003
// in department 2 (ordering once a day), in a period of its own.
void TestOrderBuilders::totalsInOrderUnits_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QStringList>("amounts");  // 食品ID:amount
    // 301 60 g, tenth: 0.06 -> "0.1", below 0.5 not rounded; 302 600 g,
    // tenth: 0.6; 303 1500 g in steps: 1.5 -> 2; 304 1500 g, tenth: 1.5;
    // 305 one unit for both, 306 no use unit, 307 order factor 0: 60 as
    // typed; 308 3/2 bags of 500 g: 0.75 -> "0.8"; 309 "適量" not ordered.
    // Per person: 310 0.7 g for 3 servings, no order factor: computed just
    // below 2.1 and rounded as 2.1 is, to 3; 311 6 g for 100 servings in
    // steps: 0.6, at least 0.5, rounds to 1; 312 50 g for 100 servings,
    // waste 10, with an empty 実括区分: 5.6 rounded for buying to 6, as the
    // cooking sheet and the detail editor's unticked "実量" have it.
    QTest::newRow("形式１") << 1 << QStringList{"301:0.1", "302:0.6", "303:2.0", "304:1.5", "305:60.0",
                                                "306:60.0", "307:60.0", "308:0.8", "310:3.0", "311:1.0", "312:6.0"};
    QTest::newRow("形式２") << 2 << QStringList{"301:0.1", "302:0.6", "303:2.0", "304:1.5", "305:60.0",
                                                "306:60.0", "307:60.0", "308:0.8", "310:3.0", "311:1.0", "312:6.0"};
    QTest::newRow("形式３") << 3 << QStringList{"301:0.1", "302:0.6", "303:2", "304:1.5", "305:60", "306:60",
                                                "307:60", "308:0.8", "310:3", "311:1", "312:6"};
}

void TestOrderBuilders::totalsInOrderUnits()
{
    QFETCH(int, which);
    QFETCH(QStringList, amounts);
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID BETWEEN 201 AND 203"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID BETWEEN 201 AND 203"));
        runFixture(QStringLiteral("DELETE FROM 給食 WHERE ID = 20"));
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品ID BETWEEN 301 AND 312"));
        setPeriod(4, QStringLiteral("上旬"));
    });
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品ID, 食品名, 商店1ID, 単総区分, 発在区分, 実括区分, 使用単位, 使用係数, 発注単位, 発注係数, 廃棄率) VALUES "
        "(301, '豚ひき肉', 1, 0, 1, 1, 'g', 1, 'kg', 1000, 0),"
        "(302, '鶏もも', 1, 0, 1, 1, 'g', 1, 'kg', 1000, 0),"
        "(303, '米', 1, 0, 1, 0, 'g', 1, 'kg', 1000, 0),"
        "(304, '小麦粉', 1, 0, 1, 1, 'g', 1, 'kg', 1000, 0),"
        "(305, '砂糖', 1, 0, 1, 0, 'g', 1, 'g', 1000, 0),"
        "(306, '片栗粉', 1, 0, 1, 0, NULL, 1, 'kg', 1000, 0),"
        "(307, 'パン粉', 1, 0, 1, 0, 'g', 1, 'kg', 0, 0),"
        "(308, '押麦', 1, 0, 1, 1, '袋', 500, 'kg', 1000, 0),"
        "(309, '味噌', 1, 0, 1, 0, 'g', 1, 'kg', 1000, 0),"
        "(310, '青のり', 1, 1, 1, 0, 'g', 1, 'g', NULL, 0),"
        "(311, '鶏ひき肉', 1, 1, 1, 0, 'g', 1, 'kg', 1000, 0),"
        "(312, 'じゃがいも', 1, 1, 1, NULL, 'g', 1, 'kg', 1000, 10)"));
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (20, '2003-06-02', 2, 1, 2, 100, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
                              "(201, 20, '麻婆豆腐', 30, 1), (202, 20, 'ふりかけ', 3, 2), (203, 20, '肉じゃが', 100, 3)"));
    runFixture(QStringLiteral(
        "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
        "(201, 1, 1, 301, '60'), (201, 2, 1, 302, '600'), (201, 3, 1, 303, '1500'), (201, 4, 1, 304, '1500'),"
        "(201, 5, 1, 305, '60'), (201, 6, 1, 306, '60'), (201, 7, 1, 307, '60'), (201, 8, 1, 308, '3/2'),"
        "(201, 9, 1, 309, '適量'),"
        "(202, 1, 1, 310, '0.7'), (203, 1, 1, 311, '6'), (203, 2, 1, 312, '50')"));
    setPeriod(6, QStringLiteral("上旬"));

    MessageScript ms;
    ms.answer(QMessageBox::Ok);  // the line typed as no number
    ms.answer(QMessageBox::Ok);  // the totals ordered as typed in another unit
    qint16 b = 1, s = 0;
    QVERIFY(builder(which)(1, b, s));
    VERIFY_MESSAGES(ms);
    QVERIFY2(ms.shown().at(0).text.contains(QStringLiteral("味噌　「適量」")), qPrintable(ms.shown().at(0).text));
    QCOMPARE(ms.shown().at(1).text.split(QLatin1Char('\r')),
             (QStringList{QStringLiteral("次の材料は入力した総量を発注単位に換算できないため、入力した数量のまま発注しました．"),
                          QStringLiteral("6月2日　東館・食種1　食事2　麻婆豆腐　片栗粉　「60」：使用単位が登録されていません"),
                          QStringLiteral("6月2日　東館・食種1　食事2　麻婆豆腐　パン粉　「60」：発注係数が登録されていません")}));
    const QString sql = which == 3 ? QStringLiteral("SELECT 食品ID, 発注量 FROM 発注 ORDER BY 食品ID")
                                   : QStringLiteral("SELECT 食品ID, 食別2発注量 FROM P_発注 ORDER BY 食品ID");
    QStringList got;
    auto q = db::select(sql);
    while (q && q->next())
        got << q->value(0).toString() + u':' + text(q->value(1));
    QCOMPARE(got, amounts);
    if (which == 2)
        return;
    // On the sheet: 業者用（形式１） from P_発注, 栄養士用 from 発注, the
    // amount beside the order unit.
    report::Layout *rep = which == 1 ? static_cast<report::Layout *>(report::loaded<Rep_SyotenHattyuHyo_Gyo>())
                                     : report::loaded<Rep_SyotenHattyuHyo_EiyoSi>();
    report::run(*rep);
    QVERIFY(rep->document());
    const report::Page &page = rep->document()->pages.at(0);
    const int n = int(page.textsOf(QStringLiteral("FSyokuHinMei")).indexOf(QStringLiteral("豚ひき肉")));
    QVERIFY(n >= 0);
    QCOMPARE(page.textsOf(which == 1 ? QStringLiteral("Field10") : QStringLiteral("Field8")).at(n), QStringLiteral("0.1"));
    QCOMPARE(page.textsOf(which == 1 ? QStringLiteral("FHattyuTani2") : QStringLiteral("FHattyuTani")).at(n),
             QStringLiteral("kg"));
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        report::renderToPdf(*rep, qEnvironmentVariable("LINES_KEEP_PDF") + QStringLiteral("order%1.pdf").arg(which));
    if (which == 1)
        report::unload<Rep_SyotenHattyuHyo_Gyo>();
    else
        report::unload<Rep_SyotenHattyuHyo_EiyoSi>();
}

// The line query carries its number of lines: the same rows in the same
// order as the query without it (which a second run counted before), and
// the count on every row.
void TestOrderBuilders::lineQueryCountsItsOwnRows()
{
    // A second line of one dish on the same 行, a department without a
    // master row, a food not ordered.
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (9, '2003-04-03', 7, 1, 2, 10, '予定')"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (91, 9, '汁', 10, 1)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                              "(91, 1, 1, 201, '50'), (11, 1, 2, 202, '30')"));
    const QString old = QStringLiteral(
        "SELECT 給食クエリー.月日, 給食クエリー.部門ID, 給食クエリー.種ID, 給食クエリー.食ID, 給食クエリー.食数, "
        "給食クエリー.総数, 食品.食品ID, 食品.商店1ID, 食品.商店2ID, 食品.使用係数, 食品.発注単位, 食品.発注係数, "
        "食品.単総区分, 食品.実括区分, 食品.廃棄率, 献立内訳クエリー.数量, 部門マスター.一括発注, "
        "給食クエリー.献立名, 食品.食品名 "
        "FROM 給食クエリー INNER JOIN 部門マスター ON 給食クエリー.部門ID = 部門マスター.部門ID "
        "INNER JOIN 献立内訳クエリー ON 給食クエリー.献立ID = 献立内訳クエリー.献立ID "
        "INNER JOIN 食品 ON 献立内訳クエリー.食品ID = 食品.食品ID "
        "WHERE 給食クエリー.区 = ? AND 食品.発在区分 = 1");
    auto rows = [](const QString &sql, const QVariantList &params, int columns) {
        QStringList out;
        auto q = db::select(sql, params);
        while (q && q->next()) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << text(q->value(c));
            out << cells.join(u'|');
        }
        return out;
    };
    for (const OrderKind kind : {OrderKind::PHattyu1, OrderKind::PHattyu2, OrderKind::Hattyu})
        for (const qint16 syoten : {qint16(0), qint16(1)})
            for (const bool dated : {true, false}) {
                const QString shop = syoten == 0 ? QStringLiteral("食品.商店1ID") : QStringLiteral("食品.商店2ID");
                QString before = old + (dated ? QStringLiteral(" AND 給食クエリー.月日 >= ? AND 給食クエリー.月日 <= ?") : QString());
                before += kind == OrderKind::PHattyu2
                              ? QStringLiteral(" ORDER BY 給食クエリー.ID, 給食クエリー.献立ID, 献立内訳クエリー.行")
                          : kind == OrderKind::PHattyu1
                              ? QStringLiteral(" ORDER BY 給食クエリー.部門ID, %1, 給食クエリー.月日, 給食クエリー.種ID, "
                                               "給食クエリー.食ID, 給食クエリー.献立ID, 献立内訳クエリー.行").arg(shop)
                              : QStringLiteral(" ORDER BY 給食クエリー.部門ID, %1, 給食クエリー.月日, 給食クエリー.種ID, "
                                               "給食クエリー.食ID, 献立内訳クエリー.行, 給食クエリー.献立ID").arg(shop);
                const QVariantList params = dated ? QVariantList{QStringLiteral("予定"), QStringLiteral("2003-04-01"),
                                                                 QStringLiteral("2003-04-10")}
                                                  : QVariantList{QStringLiteral("予定")};
                const QString now = orderLineSql(kind, syoten, dated);
                const QStringList was = rows(before, params, 19);
                QCOMPARE(rows(now, params, 19), was);
                QVERIFY(was.size() >= 9);
                auto q = db::select(now, params);
                while (q && q->next())
                    QCOMPARE(q->value(19).toInt(), int(was.size()));
            }
}

ZENBAKO_TEST_MAIN(TestOrderBuilders)
#include "tst_orderbuilders.moc"
