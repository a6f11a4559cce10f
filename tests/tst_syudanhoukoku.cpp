/*
 * Checks the nutrition management report in its newer edition (Rep) and its older one. It compares
 * named boxes on the run pages, the page setup and the text of a PDF rendered from them. init
 * gives every test a fresh TestDatabase holding makeFixture's rows, and cleanup drops it, so no
 * test sees another's data. The expected numbers are worked out from the fixture's group rows,
 * standards and composition rows. The last test instead lets the monthly builder fill the work
 * tables before the older edition runs.
 */
#include "support/TestSupport.h"

#include "report/ReportHeadings.h"
#include "report/ReportPreview.h"
#include "report/ReportRun.h"
#include "reports/GetujiBuilder.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo.h"
#include "reports/Rep_SyudanKyusyokuHoukokuSyo_H15_10.h"
#include "reports/ReportScreens.h"
#include "ui/Screens.h"

#include <QProcess>

using Rep = Rep_SyudanKyusyokuHoukokuSyo_H15_10;

namespace {

// Work tables of April 2024 for two departments with two diet kinds each,
// all with a cost row, and a fifth diet kind whose cost row is of March.
void makeFixture()
{
    // Only 本館 has a facility name, title, address and manager. 別館's fields are NULL, so its pages
    // carry no such texts.
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 役職名, 施設名称, 施設所在地, 管理者氏名) VALUES "
                              "(1, '本館', '理事長', '第一病院', '東京都千代田区', '山田太郎'), (2, '別館', NULL, NULL, NULL, NULL)"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '常食'), (2, 2, '特食'), (2, 3, '未使用')"));
    // Headers 1 to 5 pair with the diet kinds. Header 3 has no group rows and NULL month figures,
    // and header 2's group row has zero energy.
    runFixture(QStringLiteral(
        "INSERT INTO 栄養管理状況ヘッダ (管理状況ID, 部門ID, 食種ID, 月間給食日数, 月間給食延人員, １日平均給食人員, １日給食回数, 給食費) VALUES "
        "(1, 1, 1, 30, 1234, 41, 3, 250), (2, 1, 2, 1, 3, 3, 1, NULL), (3, 2, 1, 0, NULL, NULL, 0, NULL),"
        "(4, 2, 2, 5, 10, 2, 1, 300), (5, 2, 3, 5, 10, 2, 1, 300)"));
    // Header 1: groups 10 and 11 (grain), 140, 190 (no line) and 200.
    runFixture(QStringLiteral(
        "INSERT INTO 栄養管理状況 (管理状況ID, 群ID, 純使用, 群別標準量, 熱量, 動物性蛋白, 植物性蛋白, 脂質, ﾅﾄﾘｳﾑ) VALUES "
        "(1, 10, 100, 90, 350, 0, 5, 1, 1000), (1, 11, 50, NULL, 150, 2, 3, 1, 0), (1, 140, 10, 12, 3, 0, 0, 0, 0),"
        "(1, 190, NULL, NULL, 20, 0, 0, 0, 500), (1, 200, 5, 5, 0, 0, 0, 0, 0),"
        "(2, 10, 1, 1, 0, 0, 4, 0, 0), (4, 10, 1, 1, 10, 1, 1, 1, 0)"));
    // Standards for 1/1: protein 20 + 40, sodium 3000 and a grain energy ratio of 50, but a
    // standard energy of 0.
    runFixture(QStringLiteral(
        "INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 動物性蛋白, 植物性蛋白, ﾅﾄﾘｳﾑ, 穀類エネルギー比, 標準熱量) VALUES "
        "(1, 1, 1800, 20, 40, 3000, 50, 0)"));
    // Standards for 2/2: target energy 0, standard energy 1402, and NULL for the standard plant
    // protein and fat.
    runFixture(QStringLiteral(
        "INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 標準熱量, 標準動物性蛋白, 標準植物性蛋白, 標準脂質) VALUES (2, 2, 0, 1402, 20, NULL, NULL)"));
    // Grain composition of 2/2: 350.6 -> 351, a Null amount -> 0, 350.4 -> 350.
    runFixture(QStringLiteral(
        "INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID, 使用量, g当熱量) VALUES "
        "(2, 2, 1, 10, 100, 350.6), (2, 2, 1, 11, NULL, 250), (2, 2, 1, 12, 100, 350.4), (2, 2, 2, 20, 100, 80)"));
    // The cost rows decide the pages. Four diet kinds have a 202404 row, including rows with cost
    // 0, and kind 2/3 has only 202403.
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES "
                              "(1, 1, 202404, 250), (1, 2, 202404, 0), (2, 1, 202404, 0), (2, 2, 202404, 300), (2, 3, 202403, 300)"));
}

QString one(const report::Page &p, const char *name)
{
    const QStringList t = p.textsOf(QString::fromUtf8(name));
    return t.isEmpty() ? QStringLiteral("<none>") : t.first();
}

} // namespace

class TestSyudanHoukoku : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Builds a fresh database and fills it before each test.
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        makeFixture();
    }
    void cleanup() { m_db.reset(); }

    void lineOfGroup_data()
    {
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<QString>("line");
        QTest::newRow("11") << QVariant(11) << "米";
        QTest::newRow("140") << QVariant(140) << "きのこ類";
        QTest::newRow("40") << QVariant(40) << "菓子嗜好飲料";
        // Groups 40 and 160 share one line.
        QTest::newRow("160") << QVariant(160) << "菓子嗜好飲料";
        QTest::newRow("123") << QVariant(123) << "その他の野菜";
        QTest::newRow("200") << QVariant(200) << "栄養補助食品";
        // Group 190 and a Null group map to no line. lineOfGroup then returns a negative index,
        // which the test turns into an empty key.
        QTest::newRow("190") << QVariant(190) << "";
        QTest::newRow("Null") << QVariant() << "";
    }
    void lineOfGroup()
    {
        QFETCH(QVariant, group);
        QFETCH(QString, line);
        // An index into foodLines, or negative when the group has no line.
        const int i = Rep::lineOfGroup(group);
        QCOMPARE(i < 0 ? QString() : Rep::foodLines().at(i).key, line);
    }

    void pagesAndValues()
    {
        Rep rep;
        // The last argument 1 asks for the department and kind names on each page.
        rep.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 1);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        // One page per department and diet kind with a cost row of the month.
        QCOMPARE(doc->pages.size(), 4);
        QStringList names;
        for (const report::Page &p : doc->pages)
            names << one(p, "FBumonMei");
        QCOMPARE(names, (QStringList{"部門名：本館\r食種名：常食", "部門名：本館\r食種名：軟食",
                                     "部門名：別館\r食種名：常食", "部門名：別館\r食種名：特食"}));

        const report::Page &p1 = doc->pages[0];
        QCOMPARE(one(p1, "FTitle"), QStringLiteral("特 定 給 食 施 設 栄 養 管 理 状 況 報 告"));
        QCOMPARE(one(p1, "FNenGetu"), QStringLiteral("令和６年４月分"));
        QCOMPARE(one(p1, "Label52"), QStringLiteral("食　　品　　群"));
        QCOMPARE(one(p1, "LabelTitleEiyoHiritu"), QStringLiteral("栄\r養\r比\r率\r(%)"));
        QCOMPARE(one(p1, "Field1"), QStringLiteral("第一病院"));
        QCOMPARE(one(p1, "Field110"), QStringLiteral("理事長"));
        QCOMPARE(one(p1, "Field106"), QStringLiteral("山田太郎"));
        // Month figures in full width.
        QCOMPARE(one(p1, "F月間給食日数"), QStringLiteral("３０"));
        QCOMPARE(one(p1, "F月間給食延人員"), QStringLiteral("１，２３４"));
        QCOMPARE(one(p1, "F給食費"), QStringLiteral("２５０"));
        QCOMPARE(one(p1, "Label10"), QStringLiteral("日 "));
        // Food-group lines: 10 + 11 in 米, 140 in きのこ類, 190 nowhere, Null counts 0.
        QCOMPARE(one(p1, "F米2"), QStringLiteral("150.0 "));
        QCOMPARE(one(p1, "F米3"), QStringLiteral("90.0 "));
        QCOMPARE(one(p1, "Fきのこ類2"), QStringLiteral("10.0 "));
        QCOMPARE(one(p1, "F栄養補助食品3"), QStringLiteral("5.0 "));
        QCOMPARE(one(p1, "F調味料2"), QStringLiteral("0.0 "));
        // 合計2 = 100 + 50 + 10 + 5 = 165, because group 190's Null usage adds nothing. 合計3 = 90 + 0
        // + 12 + 5 = 107.
        QCOMPARE(one(p1, "F合計2"), QStringLiteral("165.0 "));
        QCOMPARE(one(p1, "F合計3"), QStringLiteral("107.0 "));
        // Targets: total protein, salt from sodium.
        QCOMPARE(one(p1, "Field16"), QStringLiteral("1800 "));
        // The box named for plant protein holds the total 20 + 40 = 60, and the animal part prints
        // in brackets.
        QCOMPARE(one(p1, "F植物性たんぱく質基準"), QStringLiteral("60.0 "));
        QCOMPARE(one(p1, "F動物性たんぱく質基準"), QStringLiteral("(20.0)"));
        // Salt is derived from sodium 3000. Below, the supplied sodium 1000 + 500 gives 3.8.
        QCOMPARE(one(p1, "F塩分基準"), QStringLiteral("7.6 "));
        QCOMPARE(one(p1, "F穀類エネルギ比"), QStringLiteral("50.0 "));
        // Supplied: every group row (190 too); 500 of 523 kcal from grain.
        QCOMPARE(one(p1, "F熱量計"), QStringLiteral("523 "));
        QCOMPARE(one(p1, "F蛋白質計"), QStringLiteral("10.0 "));
        QCOMPARE(one(p1, "F動物性蛋白計"), QStringLiteral("(2.0)"));
        QCOMPARE(one(p1, "F塩分計"), QStringLiteral("3.8 "));
        // Grain 500 of 523 kcal is 95.6 %, and animal protein 2 of 10 is 20.0 %. Fat 2 g × 9 kcal
        // = 18 of 523 kcal gives 3.4 %.
        QCOMPARE(one(p1, "F穀類エネルギ比実績計"), QStringLiteral("95.6 "));
        QCOMPARE(one(p1, "F動物性蛋白実績計"), QStringLiteral("20.0 "));
        QCOMPARE(one(p1, "F脂肪エネルギ比実績計"), QStringLiteral("3.4 "));
        // Standard energy 0: the standard ratios are 0.
        QCOMPARE(one(p1, "F穀類エネルギ比実績"), QStringLiteral("0.0 "));
        QCOMPARE(one(p1, "F熱量"), QStringLiteral("0 "));

        // Zero energy and zero animal protein: supplied ratios 0.
        const report::Page &p2 = doc->pages[1];
        // Header 2 has energy 0 and animal protein 0, so its ratios print 0.0 rather than coming
        // from a division by zero.
        QCOMPARE(one(p2, "F熱量計"), QStringLiteral("0 "));
        QCOMPARE(one(p2, "F穀類エネルギ比実績計"), QStringLiteral("0.0 "));
        QCOMPARE(one(p2, "F動物性蛋白実績計"), QStringLiteral("0.0 "));
        QCOMPARE(one(p2, "F脂肪エネルギ比実績計"), QStringLiteral("0.0 "));
        // The cost box prints empty for this page.
        QCOMPARE(one(p2, "F給食費"), QString());

        // No group rows and no standards: zeros, empty targets, ratios 0.
        const report::Page &p3 = doc->pages[2];
        QCOMPARE(one(p3, "F合計2"), QStringLiteral("0.0 "));
        QCOMPARE(one(p3, "F熱量計"), QStringLiteral("0 "));
        // With no standard row the target boxes are empty strings. The NULL month figure also
        // prints empty.
        QCOMPARE(one(p3, "Field16"), QString());
        QCOMPARE(one(p3, "F蛋白質"), QString());
        QCOMPARE(one(p3, "F穀類エネルギ比実績"), QStringLiteral("0.0 "));
        QCOMPARE(one(p3, "F月間給食延人員"), QString());

        // Composition 351 + 0 + 350 of 1402 kcal; Null protein and fat give 0;
        // a target energy of 0 prints empty.
        const report::Page &p4 = doc->pages[3];
        // Composition 351 + 0 + 350 = 701 of 1402 kcal gives 50.0 %. Group 20, in 分類ID 2, does not
        // count as grain.
        QCOMPARE(one(p4, "F穀類エネルギ比実績"), QStringLiteral("50.0 "));
        QCOMPARE(one(p4, "F動物性蛋白実績"), QStringLiteral("0.0 "));
        QCOMPARE(one(p4, "F脂肪エネルギ比実績"), QStringLiteral("0.0 "));
        // A target energy of 0 prints a bare space. On page 3, where no standard row exists, the
        // same box is an empty string.
        QCOMPARE(one(p4, "Field16"), QStringLiteral(" "));
        QCOMPARE(one(p4, "F熱量"), QStringLiteral("1402 "));
        QCOMPARE(doc->setup.orientation, QPageLayout::Portrait);
        // These margins belong to the newer edition; the older one uses its own.
        QCOMPARE(doc->setup.left, 1498);
        QCOMPARE(doc->setup.top, 1100);
        // The captions (the ratio rows' ones too) print whole.
        QCOMPARE(textsCutOnPage(p4), QStringList());
    }

    void departmentNamesOnlyWhenAsked()
    {
        Rep rep;
        // Flag 0 leaves out the department line altogether.
        rep.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 0);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QVERIFY(doc->pages[0].textsOf(QStringLiteral("FBumonMei")).isEmpty());
    }

    void pdfHoldsTheFixedTexts()
    {
        Rep rep;
        rep.setArguments(QStringLiteral("令和６年４月"), 2024, 4, 1);
        const QString pdf = m_db->folder() + QStringLiteral("houkoku.pdf");
        QVERIFY(report::renderToPdf(rep, pdf));
        // Setting ZENBAKO_KEEP_PDF keeps a copy of the PDF at that path for inspection.
        if (!qEnvironmentVariableIsEmpty("ZENBAKO_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ZENBAKO_KEEP_PDF"));
        QProcess p;
        // pdftotext converts only page 1 and writes it to standard output.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                              QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Captions are spaced out on the page (特 定 給 食 …), so ASCII and ideographic spaces are
        // removed before matching.
        text.remove(QLatin1Char(' '));
        text.remove(QChar(0x3000));
        for (const char *t : {"特定給食施設栄養管理状況報告", "給食施設の名称", "給食施設の所在地", "設置者氏名", "月間給食日数",
                              "１人１日当たり給食費", "栄養素等", "給与目標", "構成栄養量", "実給与", "エネルギー", "（うち動物性）",
                              "(食塩相当量)(g)", "穀物エネルギー比", "脂肪エネルギー比", "１人１日当たり(g)", "純使用量",
                              "いも及びでん粉類", "緑黄色野菜", "その他の野菜", "菓子、嗜好飲料", "栄養補助食品",
                              "専保医071", "15.10改", "再生55", "1年保存", "令和６年４月分", "第一病院"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }

    void opensByName()
    {
        registerReportScreens();
        // Opens the newer edition by its screen name with the same arguments as a direct run,
        // passing the flag as qint16.
        QVERIFY(openScreen(screens::Rep_SyudanKyusyokuHoukokuSyo_H15_10,
                           {QStringLiteral("令和６年４月"), 2024, 4, QVariant::fromValue<qint16>(1)}));
        QVERIFY(report::isLoaded<Rep>());
        auto *w = report::previewWindow(*report::loaded<Rep>());
        // The preview window is non-modal.
        QVERIFY(w && !w->isModal());
        QCOMPARE(report::loaded<Rep>()->document()->pages.size(), 4);
        // Unloads the report so that none stays loaded for the next test.
        report::unload<Rep>();
    }

    // The older edition: its own line table (11/12 and 140 apart, 200 nowhere).
    void olderEditionLines_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("line");
        QTest::newRow("10") << 10 << "米";
        // Group 12 gets a line of its own here, while the newer edition folds 10 and 11 into 米.
        QTest::newRow("12") << 12 << "パンその他";
        QTest::newRow("72") << 72 << "その他豆類";
        QTest::newRow("111") << 111 << "乳製品";
        QTest::newRow("140") << 140 << "その他の野菜";
        QTest::newRow("131") << 131 << "その他の果実";
        // Group 200 has no line in this edition.
        QTest::newRow("200") << 200 << "";
    }
    void olderEditionLines()
    {
        QFETCH(int, group);
        QFETCH(QString, line);
        const int i = Rep_SyudanKyusyokuHoukokuSyo::lineOfGroup(group);
        QCOMPARE(i < 0 ? QString() : Rep_SyudanKyusyokuHoukokuSyo::foodLines().at(i).key, line);
    }

    void olderEditionPage()
    {
        Rep_SyudanKyusyokuHoukokuSyo rep;
        // Takes no department flag, and this edition never prints FBumonMei.
        rep.setArguments(QStringLiteral("令和６年４月"), 2024, 4);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 4);
        const report::Page &p1 = doc->pages[0];
        QCOMPARE(one(p1, "FTitle"), QStringLiteral("集 団 給 食 施 設 栄 養 管 理 状 況 報 告"));
        QCOMPARE(one(p1, "FNenGetu"), QStringLiteral("令和６年４月分"));
        QCOMPARE(one(p1, "F月間給食延人員"), QStringLiteral("１，２３４"));
        // The 72 values: 70 boxes print, みそ's columns 2 and 3 are hidden.
        for (const auto &l : Rep_SyudanKyusyokuHoukokuSyo::foodLines())
            for (int n = 1; n <= 3; ++n) {
                const QString box = QStringLiteral("F%1%2").arg(l.key).arg(n);
                // Every line has boxes F<key>1 to F<key>3, and only みそ prints column 1 alone.
                const bool hidden = l.key == QStringLiteral("みそ") && n > 1;
                QVERIFY2(p1.textsOf(box).size() == (hidden ? 0 : 1), qPrintable(box));
            }
        // In this table group 10 alone is 米 and 11 is パンその他, so 米2 is 100 and パンその他2 is 50. Group
        // 140 falls in その他の野菜.
        QCOMPARE(one(p1, "F米2"), QStringLiteral("100.0 "));
        QCOMPARE(one(p1, "F米3"), QStringLiteral("90.0 "));
        QCOMPARE(one(p1, "Fパンその他2"), QStringLiteral("50.0 "));
        QCOMPARE(one(p1, "Fその他の野菜3"), QStringLiteral("12.0 "));
        QCOMPARE(one(p1, "Fみそ1"), QStringLiteral("0.0 "));
        // 合計2 = 100 + 50 + 10 = 160 and 合計3 = 90 + 0 + 12 = 102, because group 200 has no line
        // here.
        QCOMPARE(one(p1, "F合計2"), QStringLiteral("160.0 "));
        QCOMPARE(one(p1, "F合計3"), QStringLiteral("102.0 "));
        QCOMPARE(one(p1, "F植物性たんぱく質基準"), QStringLiteral("60.0 "));
        // This box shows 50.0, the standard row's 穀類エネルギー比, where the newer edition's box of the
        // same name printed 0.0.
        QCOMPARE(one(p1, "F穀類エネルギ比実績"), QStringLiteral("50.0 "));
        QCOMPARE(report::joinedHeading(p1, QStringLiteral("LabelHiritu")), QStringLiteral("栄養比率"));
        // Counts the line items whose names start with Strike. The page has three.
        int strikes = 0;
        for (const report::PageItem &i : p1.items)
            if (i.kind == report::PageItem::Kind::Line && i.name.startsWith(QStringLiteral("Strike")))
                ++strikes;
        QCOMPARE(strikes, 3);
        QCOMPARE(one(p1, "LabelNote"), QStringLiteral("〔注〕"));
        QVERIFY(p1.textsOf(QStringLiteral("FBumonMei")).isEmpty());
        // Target protein is empty when a part is missing.
        QCOMPARE(one(doc->pages[3], "F植物性たんぱく質基準"), QString());
        // These margins differ from the newer edition's 1498 and 1100.
        QCOMPARE(doc->setup.left, 1698);
        QCOMPARE(doc->setup.top, 1900);

        const QString pdf = m_db->folder() + QStringLiteral("older.pdf");
        QVERIFY(report::renderToPdf(rep, pdf));
        // ZENBAKO_KEEP_OLD_PDF keeps this edition's PDF apart from the newer one's.
        if (!qEnvironmentVariableIsEmpty("ZENBAKO_KEEP_OLD_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("ZENBAKO_KEEP_OLD_PDF"));
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf,
                                              QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QString text = QString::fromUtf8(p.readAllStandardOutput());
        text.remove(QLatin1Char(' '));
        text.remove(QChar(0x3000));
        for (const char *t : {"施設の所在地", "管理者職氏名", "〔注〕", "共保健244", "標準食糧構成", "大豆・大豆製品", "その他の果実", "エネルギーKcal"})
            QVERIFY2(text.contains(QString::fromUtf8(t)), t);
    }

    // After the monthly builder, as a caller of the older edition would.
    void olderEditionAfterTheMonthlyBuilder()
    {
        // One group-10 food of 350 kcal is used at 120 in a single closed (固定) meal on 04-01 for
        // department 1, kind 1.
        runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (10, '米', 1, 1)"));
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量) VALUES (101, '米', 10, 1, 1, 350)"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (1, '2024-04-01', 1, 1, 1, 1, '固定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (1, 1, 1, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1, 1, 1, 101, '120')"));
        MessageScript script;
        // Builds the month's work tables from the meals. Afterward only one page remains, so the
        // built tables replace the fixture's headers.
        QVERIFY(getuji::MakeEiyoKanriJyokyo(2024, 4, 0, 1));
        Rep_SyudanKyusyokuHoukokuSyo rep;
        rep.setArguments(QStringLiteral("令和６年４月"), 2024, 4);
        const auto doc = report::run(rep);
        QVERIFY(doc);
        QCOMPARE(doc->pages.size(), 1);
        // The 120 used shows as 120.0 in column 2 and as 0.1 in column 1.
        QCOMPARE(one(doc->pages[0], "F米1"), QStringLiteral("0.1 "));
        QCOMPARE(one(doc->pages[0], "F米2"), QStringLiteral("120.0 "));
    }

private:
    // Owned per test, and its folder holds the rendered PDFs.
    std::unique_ptr<TestDatabase> m_db;
};

ZENBAKO_TEST_MAIN(TestSyudanHoukoku)
#include "tst_syudanhoukoku.moc"
