#include "support/TestSupport.h"

#include "db/Database.h"
#include "printing/Rep_SyotenHattyuHyo.h"
#include "report/ReportRun.h"

#include <QProcess>

// Order tables written directly: department 1 orders 40 foods from shop 1
// over ten days (more than the 31 rows of a first page), department 2 the
// same shop once a day (食種 0), and department 1 / shop 12 beside
// department 11 / shop 2, whose keys run together alike ("112").
class TestOrderSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    static void fill()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '東館'), (11, '別館')"));
        runFixture(QStringLiteral("INSERT INTO 商店マスター (商店ID, 商店名) VALUES (1, '青果店'), (2, '乾物店'), (12, '精肉店')"));
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
        for (int f = 1; f <= 4; ++f)
            runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 発注単位) VALUES (?, ?, 'kg')"),
                       {300 + f, QStringLiteral("食品%1").arg(f)});
        int order = 0;
        for (int day = 1; day <= 10; ++day)
            for (int f = 1; f <= 4; ++f)
                runFixture(QStringLiteral("INSERT INTO P_発注 (部門ID, 商店ID, 食種ID, 月日, 日付, 食品ID, 食品単位, "
                                          "食別2発注量, 食別3発注量, 順番) VALUES (1, 1, 2, ?, ?, ?, 'kg', '1.5', ?, ?)"),
                           {QStringLiteral("2003-04-%1").arg(day, 2, 10, QLatin1Char('0')),
                            QStringLiteral("04月%1日").arg(day, 2, 10, QLatin1Char('0')), 300 + f,
                            f == 1 ? QVariant(QStringLiteral("2.0")) : QVariant(), order++});
        runFixture(QStringLiteral("INSERT INTO P_発注 (部門ID, 商店ID, 食種ID, 月日, 日付, 食品ID, 食別1発注量, 順番) VALUES "
                                  "(2, 1, 0, '2003-04-01', '04月01日(火)', 301, '3.0', 100),"
                                  "(1, 12, 2, '2003-04-01', '04月01日(火)', 302, '1.0', 101),"
                                  "(11, 2, 2, '2003-04-01', '04月01日(火)', 303, '1.0', 102)"));
        runFixture(QStringLiteral(
            "INSERT INTO 発注 (順番, 部門ID, 月日, 日付, 食種ID, 食品ID, 商店ID, 発注量) VALUES "
            "(0, 1, '2003-04-01', '４月１日', 2, 301, 1, 6), (1, 1, '2003-04-01', '４月１日', 2, 302, 1, 5.6),"
            "(2, 1, '2003-04-01', '４月１日', 2, 303, 1, 1), (3, 1, '2003-04-01', '４月１日', 2, 304, 12, 2),"
            "(4, 1, '2003-04-02', '４月２日', 3, 301, 1, 3), (5, 2, '2003-04-01', '４月１日', 0, 301, 1, 3),"
            "(6, 11, '2003-04-01', '４月１日', 2, 302, 2, 1)"));
    }

    template <class T> static const report::Document *run()
    {
        auto *rep = report::loaded<T>();
        report::run(*rep);
        return rep->document() ? &*rep->document() : nullptr;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
        report::Layout::setTodayForTesting(QDate(2003, 3, 31));
    }

    void supplierGridPages();
    void supplierGridPdf();
    void supplierLinesPages();
    void dietitianPages();
};

void TestOrderSheets::supplierGridPages()
{
    auto *rep = report::loaded<Rep_SyotenHattyuHyo_Gyo>();
    rep->setMealNames({QString(), QStringLiteral("朝食"), QStringLiteral("昼食"), QStringLiteral("夕食"), QString(), QString()});
    const auto &doc = report::run(*rep);
    QVERIFY(doc);
    QCOMPARE(doc->setup.orientation, QPageLayout::Landscape);
    // (1, 1) takes two pages, then (1, 12), (2, 1) and (11, 2) one each.
    QCOMPARE(doc->pages.size(), 5);
    const report::Page &first = doc->pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("商店別発注表（業者用）")});
    QCOMPARE(first.textsOf(QStringLiteral("FShotenMei")), QStringList{QStringLiteral("青果店")});
    const QStringList captions{QString(), QStringLiteral("朝食"), QStringLiteral("昼食"), QStringLiteral("夕食"),
                               QString(), QString()};
    for (int k = 1; k <= 5; ++k)
        QCOMPARE(first.textsOf(QStringLiteral("syokubetu%1").arg(k)), QStringList{captions.at(k)});
    QCOMPARE(first.textsOf(QStringLiteral("FSyokuHinMei")).size(), 31);
    QCOMPARE(doc->pages.at(1).textsOf(QStringLiteral("FSyokuHinMei")).size(), 9);
    // The day is printed once, over the first row of its day.
    QCOMPARE(first.textsOf(QStringLiteral("Field7")).first(), QStringLiteral("04月01日"));
    QCOMPARE(first.textsOf(QStringLiteral("Field7")).size(), 8);
    // Units only beside amounts: meal 2 always, meal 3 for the first food.
    QCOMPARE(first.textsOf(QStringLiteral("FHattyuTani2")).count(QStringLiteral("kg")), 31);
    QCOMPARE(first.textsOf(QStringLiteral("FHattyuTani3")).count(QStringLiteral("kg")), 8);
    QCOMPARE(first.textsOf(QStringLiteral("FHattyuTani1")).count(QString()), 31);
    // The 31st row of the shop closes the day column; no other row does.
    const auto cells = first.itemsNamed(QStringLiteral("LDetail1"));
    QCOMPARE(cells.size(), 31);
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(cells.at(i)->borderBottom > 0, i == 30);
    for (const auto *cell : doc->pages.at(1).itemsNamed(QStringLiteral("LDetail1")))
        QCOMPARE(cell->borderBottom, 0);
    // Shops of keys that run together alike stay on their own pages.
    QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FShotenMei")), QStringList{QStringLiteral("精肉店")});
    QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("本館")});
    QCOMPARE(doc->pages.at(3).textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("東館")});
    QCOMPARE(doc->pages.at(3).textsOf(QStringLiteral("FShotenMei")), QStringList{QStringLiteral("青果店")});
    QCOMPARE(doc->pages.at(4).textsOf(QStringLiteral("FShotenMei")), QStringList{QStringLiteral("乾物店")});
    QCOMPARE(doc->pages.at(4).textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("別館")});
}

void TestOrderSheets::supplierGridPdf()
{
    auto *rep = report::loaded<Rep_SyotenHattyuHyo_Gyo>();
    rep->setMealNames({QString(), QStringLiteral("朝食"), QStringLiteral("昼食"), QStringLiteral("夕食"), QString(), QString()});
    const QString pdf = m_db->folder() + QStringLiteral("gyo.pdf");
    QVERIFY(report::renderToPdf(*rep, pdf));
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("LINES_KEEP_PDF"));
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                          QStringLiteral("1"), QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *s : {"商店別発注表（業者用）", "青果店", "本館", "昼食", "夕食", "04月01日", "食品1", "2.0", "備"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    report::unload<Rep_SyotenHattyuHyo_Gyo>();
}

void TestOrderSheets::supplierLinesPages()
{
    const report::Document *doc = run<Rep_SyotenHattyuHyo_Gyousya>();
    QVERIFY(doc);
    // Pages per department and shop: (1,1), (1,12), (2,1), (11,2).
    QCOMPARE(doc->pages.size(), 4);
    const report::Page &first = doc->pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("商店別発注表（業者用）")});
    QCOMPARE(first.textsOf(QStringLiteral("Field17")),
             (QStringList{QStringLiteral("  4月 1日 (火)"), QStringLiteral("  4月 2日 (水)")}));
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusyuMei")), (QStringList{QStringLiteral("★ 昼食 "), QStringLiteral("★ 夕食 ")}));
    // Foods run across, then down.
    const auto foods = first.itemsNamed(QStringLiteral("FSyokuHinMei"));
    QCOMPARE(foods.size(), 4);
    QVERIFY(foods.at(1)->rect.left() > foods.at(0)->rect.left());
    QCOMPARE(foods.at(1)->rect.top(), foods.at(0)->rect.top());
    QCOMPARE(foods.at(2)->rect.left(), foods.at(0)->rect.left());
    QVERIFY(foods.at(2)->rect.top() > foods.at(0)->rect.top());
    QCOMPARE(first.textsOf(QStringLiteral("Field8")).first(), QStringLiteral("6"));
    QCOMPARE(first.textsOf(QStringLiteral("Field8")).at(1), QStringLiteral("5.6"));
    QCOMPARE(first.textsOf(QStringLiteral("FHattyuTani")).first(), QStringLiteral("kg"));
    // A department ordering once a day has no meal name: the star alone.
    QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("東館")});
    QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FSyokusyuMei")).size(), 1);
    QVERIFY(!doc->pages.at(2).textsOf(QStringLiteral("FSyokusyuMei")).first().contains(QStringLiteral("食")));
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        report::renderToPdf(*report::loaded<Rep_SyotenHattyuHyo_Gyousya>(),
                            qEnvironmentVariable("LINES_KEEP_PDF") + QStringLiteral(".3.pdf"));
    report::unload<Rep_SyotenHattyuHyo_Gyousya>();
}

void TestOrderSheets::dietitianPages()
{
    const report::Document *doc = run<Rep_SyotenHattyuHyo_EiyoSi>();
    QVERIFY(doc);
    // Pages per department and day: (1, 4/1), (1, 4/2), (2, 4/1), (11, 4/1).
    QCOMPARE(doc->pages.size(), 4);
    const report::Page &first = doc->pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("商店別発注表（栄養士控）")});
    QCOMPARE(first.textsOf(QStringLiteral("Field17")), QStringList{QStringLiteral("  4月 1日 (火)")});
    // Day 1 of department 1 lists both its shops under the lunch heading.
    QCOMPARE(first.textsOf(QStringLiteral("FShotenMei")), (QStringList{QStringLiteral("青果店"), QStringLiteral("精肉店")}));
    QCOMPARE(first.itemsNamed(QStringLiteral("Line3")).size(), 2);
    QCOMPARE(doc->pages.at(1).textsOf(QStringLiteral("Field17")), QStringList{QStringLiteral("  4月 2日 (水)")});
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        report::renderToPdf(*report::loaded<Rep_SyotenHattyuHyo_EiyoSi>(),
                            qEnvironmentVariable("LINES_KEEP_PDF") + QStringLiteral(".e.pdf"));
    report::unload<Rep_SyotenHattyuHyo_EiyoSi>();
}

ZENBAKO_TEST_MAIN(TestOrderSheets)
#include "tst_ordersheets.moc"
