#include "support/TestSupport.h"

#include "db/Database.h"
#include "db/DatabaseValues.h"
#include "printing/KensyokuboBuilder.h"
#include "printing/Rep_Kensyokubo.h"
#include "report/ReportRun.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace menuprint;
using kensyokubo::MakeKensyokubo;

namespace {

int g_mealId = 0;
int g_dishId = 0;

// A meal with its dishes in their order; a name ending in "*" has its
// 献立印刷 box ticked.
void addMeal(const QDate &day, int bumon, int syu, int syoku, const QStringList &dishes,
             const QString &kubun = QStringLiteral("予定"))
{
    const int meal = ++g_mealId;
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, ?, 10, ?)"),
               {meal, toDbDate(day), bumon, syu, syoku, kubun});
    int order = 0;
    for (QString name : dishes) {
        const bool ticked = name.endsWith(QLatin1Char('*'));
        if (ticked)
            name.chop(1);
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 順番, 献立印刷, 食数) "
                                  "VALUES (?, ?, ?, ?, ?, 10)"),
                   {++g_dishId, meal, name, ++order, ticked ? 1 : 0});
    }
}

// The rows of 検食簿 as "月日 日付 朝食/昼食/夕食", a carriage return shown as "|".
QStringList tableRows()
{
    QStringList out;
    auto q = db::select(QStringLiteral(
        "SELECT 月日, 日付, 部門ID, 食種ID, COALESCE(REPLACE(朝食, char(13), '|'), '<null>'), "
        "COALESCE(REPLACE(昼食, char(13), '|'), '<null>'), COALESCE(REPLACE(夕食, char(13), '|'), '<null>') "
        "FROM 検食簿 ORDER BY 月日"));
    while (q && q->next()) {
        // Every row carries the department and diet kind of the choice.
        const bool ours = q->value(2).toInt() == 1 && q->value(3).toInt() == 2;
        out << QStringLiteral("%1 %2 %3/%4/%5%6")
                   .arg(q->value(0).toString(), q->value(1).toString(), q->value(4).toString(),
                        q->value(5).toString(), q->value(6).toString(), ours ? QString() : QStringLiteral(" (other)"));
    }
    return out;
}

QString bars(int n)
{
    return QString(n, QLatin1Char('|'));
}

// Department 1, diet kind 2, planned meals of early July 2009 and served
// meals around the change of era; other departments, kinds, states and
// days that must stay out.
void addFixture()
{
    const QDate d1(2009, 7, 1), d2(2009, 7, 2), d3(2009, 7, 3), d4(2009, 7, 4);
    addMeal(d1, 1, 2, 1, {"A", "B*"});
    addMeal(d1, 1, 2, 2, {"C"});
    addMeal(d2, 1, 2, 1, {"X*"});
    addMeal(d2, 1, 2, 2, {"Y"});
    addMeal(d3, 1, 2, 1, {"E"});
    QStringList many;
    for (int i = 14; i >= 1; --i) // inserted in reverse so that 順番 decides
        many << QStringLiteral("D%1").arg(i, 2, 10, QLatin1Char('0'));
    addMeal(d3, 1, 2, 3, many);
    runFixture(QStringLiteral("UPDATE 給食内訳 SET 順番 = 15 - 順番 WHERE 献立名 LIKE 'D%'"));
    addMeal(d4, 1, 2, 4, {"間食だけ"});
    addMeal(d4, 1, 2, 5, {"夜食だけ"});
    addMeal(d1, 1, 3, 1, {"別の食種"});
    addMeal(d1, 11, 2, 1, {"別の部門"});
    addMeal(d2, 1, 2, 3, {"実施の献立"}, QStringLiteral("実施"));
    addMeal(QDate(2009, 7, 11), 1, 2, 1, {"期間外"});
    addMeal(QDate(2019, 4, 30), 1, 2, 2, {"S1"}, QStringLiteral("実施"));
    addMeal(QDate(2019, 5, 1), 1, 2, 3, {"S2*"}, QStringLiteral("実施"));
}

QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestKensyokubo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { report::Layout::setTodayForTesting(QDate(2009, 7, 1)); }
    void cleanup()
    {
        report::unload<Rep_Kensyokubo1>();
        report::unload<Rep_Kensyokubo2>();
        db::setFailureInjector({});
    }

    void build_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QStringList>("rows");
        const QString d3 = QStringLiteral("2009-07-03 平成２１年７月３日 (金) E%1/<null>/"
                                          "D01|D02|D03|D04|D05|D06|D07|D08|D09|D10|D11|D12")
                               .arg(bars(12));
        QTest::newRow("planned, every dish")
            << 1 << 0
            << QStringList{QStringLiteral("2009-07-01 平成２１年７月１日 (水) A|B%1/C%2/<null>").arg(bars(11), bars(12)),
                           QStringLiteral("2009-07-02 平成２１年７月２日 (木) X%1/Y%1/<null>").arg(bars(12)), d3};
        // Unticked only: a skipped dish leaves no line; breakfast of the 2nd
        // writes nothing before the row exists and stays Null.
        QTest::newRow("planned, unticked")
            << 1 << 1
            << QStringList{QStringLiteral("2009-07-01 平成２１年７月１日 (水) A%1/C%2/<null>").arg(bars(11), bars(12)),
                           QStringLiteral("2009-07-02 平成２１年７月２日 (木) <null>/Y%1/<null>").arg(bars(12)), d3};
        // Ticked only: lunch without a ticked dish is filled once the row
        // exists; the 3rd has no ticked dish and gets no row.
        QTest::newRow("planned, ticked")
            << 1 << 2
            << QStringList{QStringLiteral("2009-07-01 平成２１年７月１日 (水) B%1/%1/<null>").arg(bars(11)),
                           QStringLiteral("2009-07-02 平成２１年７月２日 (木) X%1/%2/<null>").arg(bars(12), bars(11))};
        // Served mode ignores the period; the era changes between the days.
        QTest::newRow("served, every dish")
            << 2 << 0
            << QStringList{QStringLiteral("2009-07-02 平成２１年７月２日 (木) <null>/<null>/実施の献立%1").arg(bars(12)),
                           QStringLiteral("2019-04-30 平成３１年４月３０日 (火) <null>/S1%1/<null>").arg(bars(12)),
                           QStringLiteral("2019-05-01 令和０１年５月１日 (水) <null>/<null>/S2%1").arg(bars(12))};
        QTest::newRow("served, ticked")
            << 2 << 2
            << QStringList{QStringLiteral("2019-05-01 令和０１年５月１日 (水) <null>/<null>/S2%1").arg(bars(12))};
    }

    void build()
    {
        QFETCH(int, mode);
        QFETCH(int, choice);
        QFETCH(QStringList, rows);
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addFixture();
        QList<int> percents;
        DbError err;
        const BuildResult r = MakeKensyokubo(1, 2, QDate(2009, 7, 1), QDate(2009, 7, 10), qint16(choice), qint16(mode),
                                             [&](int p) { percents << p; }, &err);
        QCOMPARE(int(r), int(BuildResult::Ok));
        QCOMPARE(tableRows(), rows);
        for (int p : std::as_const(percents))
            QVERIFY(p >= 0 && p <= 100);
    }

    // The day text through the era table, at both sides of two changes.
    void dayText_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("2003") << QDate(2003, 4, 1) << QStringLiteral("平成１５年４月１日 (火)");
        QTest::newRow("last Showa") << QDate(1989, 1, 7) << QStringLiteral("昭和６４年１月７日 (土)");
        QTest::newRow("first Heisei") << QDate(1989, 1, 8) << QStringLiteral("平成０１年１月８日 (日)");
        QTest::newRow("first Reiwa") << QDate(2019, 5, 1) << QStringLiteral("令和０１年５月１日 (水)");
    }

    void dayText()
    {
        QFETCH(QDate, day);
        QFETCH(QString, text);
        QCOMPARE(kensyokubo::dayText(day), text);
    }

    // No day of the choice: NoMeals and an emptied table. A failing insert
    // rolls back: the earlier table stays as it was.
    void noDaysAndErrors()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addFixture();
        DbError err;
        QCOMPARE(int(MakeKensyokubo(1, 2, QDate(2009, 7, 1), QDate(2009, 7, 10), 0, 1, {}, &err)),
                 int(BuildResult::Ok));
        const QStringList before = tableRows();
        QCOMPARE(before.size(), 3);

        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 検食簿")); });
        const BuildResult failed = MakeKensyokubo(1, 2, QDate(2009, 7, 1), QDate(2009, 7, 10), 0, 1, {}, &err);
        db::setFailureInjector({});
        QCOMPARE(int(failed), int(BuildResult::Error));
        QCOMPARE(err.number, 9999);
        QCOMPARE(tableRows(), before);

        // A period without planned meals of the choice, and a choice
        // without served meals.
        QCOMPARE(int(MakeKensyokubo(1, 2, QDate(2009, 7, 21), QDate(2009, 7, 31), 0, 1, {}, &err)),
                 int(BuildResult::NoMeals));
        QVERIFY(tableRows().isEmpty());
        QCOMPARE(int(MakeKensyokubo(11, 3, QDate(2009, 7, 1), QDate(2009, 7, 10), 0, 2, {}, &err)),
                 int(BuildResult::NoMeals));
    }

    // Three days of one diet kind: two pages of form 1, three of form 2; the
    // screen's texts on every day, the meal lines from the top of the cell.
    void layouts()
    {
        TestDatabase tdb;
        QVERIFY(tdb.isValid());
        addFixture();
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 2, '常食')"));
        DbError err;
        QCOMPARE(int(MakeKensyokubo(1, 2, QDate(2009, 7, 1), QDate(2009, 7, 10), 0, 1, {}, &err)),
                 int(BuildResult::Ok));
        const QStringList stamps{QString(), QStringLiteral("栄養士"), QStringLiteral("担当者")};
        QStringList titles, scales;
        for (int i = 0; i < 7; ++i) {
            titles << QStringLiteral("項目%1").arg(i);
            scales << QStringLiteral("良い　普通　悪い%1").arg(i);
        }

        auto *rep1 = report::loaded<Rep_Kensyokubo1>();
        rep1->setArguments(0, 2, stamps, titles, scales);
        auto doc = report::run(*rep1);
        QVERIFY(doc);
        QCOMPARE(doc->title, QStringLiteral("検食簿印刷"));
        QCOMPARE(doc->pages.size(), 2);
        const report::Page &p1 = doc->pages.first();
        QCOMPARE(p1.textsOf(QStringLiteral("FHiduke")),
                 (QStringList{"平成２１年７月１日 (水)", "平成２１年７月２日 (木)"}));
        QCOMPARE(p1.textsOf(QStringLiteral("FBumonMei")), QStringList{"部門名：本館"});
        QCOMPARE(p1.textsOf(QStringLiteral("FSyokusyuMei1")), QStringList{"**** 常食 ****"});
        // An empty stamp caption prints empty; its seal box is there all the same.
        QCOMPARE(p1.textsOf(QStringLiteral("FKenin0")), (QStringList{"", ""}));
        QCOMPARE(p1.textsOf(QStringLiteral("FKenin2")), (QStringList{"担当者", "担当者"}));
        QCOMPARE(p1.itemsNamed(QStringLiteral("Label1")).size(), 2);
        for (int i : {0, 6}) {
            for (char c : {'A', 'B', 'C'})
                QCOMPARE(p1.textsOf(QStringLiteral("FRowColumun%1%2").arg(QLatin1Char(c)).arg(i)),
                         (QStringList{scales[i], scales[i]}));
            QCOMPARE(p1.textsOf(QStringLiteral("FRowTitle%1").arg(i)), (QStringList{titles[i], titles[i]}));
        }
        const auto breakfast = p1.itemsNamed(QStringLiteral("朝食"));
        QCOMPARE(breakfast.size(), 2);
        QVERIFY(breakfast.first()->multiLine);
        QVERIFY(breakfast.first()->text.startsWith(QStringLiteral("A\rB\r")));
        QCOMPARE(breakfast.first()->alignment & (Qt::AlignLeft | Qt::AlignTop), Qt::AlignLeft | Qt::AlignTop);
        // The second day band starts right under the first one.
        QCOMPARE(breakfast.at(1)->rect.top() - breakfast.at(0)->rect.top(), 7890);
        QCOMPARE(doc->pages.at(1).textsOf(QStringLiteral("FHiduke")), QStringList{"平成２１年７月３日 (金)"});
        // A dinner with no dish prints an empty cell.
        QCOMPARE(p1.textsOf(QStringLiteral("夕食")), (QStringList{"", ""}));
        // The captions print whole inside their cells.
        QCOMPARE(textsCutOnPage(p1), QStringList());

        // A long diet-kind name: whole between the asterisks in both forms.
        runFixture(QStringLiteral("UPDATE 食種 SET 食種名 = 'とても長い食種の名前' WHERE 種ID = 2"));
        doc = report::run(*rep1);
        QVERIFY(doc);
        QCOMPARE(doc->pages.first().textsOf(QStringLiteral("FSyokusyuMei1")),
                 QStringList{"**** とても長い食種の名前 ****"});

        auto *rep2 = report::loaded<Rep_Kensyokubo2>();
        rep2->setArguments(1, 2, stamps, titles, scales);
        doc = report::run(*rep2);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 3);
        QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FSyokusyuMei")),
                 QStringList{"***** とても長い食種の名前 *****"});
        QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FRowColumunC5")), QStringList{scales[5]});
        QCOMPARE(textsCutOnPage(doc->pages.at(2)), QStringList());

        QTemporaryDir out;
        const QString pdf = out.filePath(QStringLiteral("kensyokubo2.pdf"));
        QVERIFY(report::renderToPdf(*rep2, pdf));
        const QString text = pdfText(pdf);
        for (const char *s : {"平成２１年７月３日 (金)", "部門名：本館", "栄養士", "D12", "ﾐｷｻｰ", "悪い4",
                              "天候", "記録者", "項目6"})
            QVERIFY2(text.contains(QString::fromUtf8(s)), s);
        QVERIFY(!text.contains(QStringLiteral("D13")));

        // Another department's diet kind of the same number is not printed by form 2.
        rep2->setArguments(11, 2, stamps, titles, scales);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(!report::run(*rep2));
        VERIFY_MESSAGES(script);
    }
};

ZENBAKO_TEST_MAIN(TestKensyokubo)
#include "tst_kensyokubo.moc"
