#include "support/TestSupport.h"

#include "db/PrintTable.h"
#include "db/Database.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/RegisterPrinting.h"
#include "printing/Rep_ChoriHyo.h"
#include "printing/Rep_ChoriHyo1.h"
#include "printing/SheetProcedures.h"
#include "report/ReportRun.h"
#include "ui/ScreenNames.h"
#include "ui/Screens.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>

// Two departments with two diet kinds each, planned meals on 10, 11 and
// 21 April 2026, refilled and built as the main menu does.
class TestCookingSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

    static void fill()
    {
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '東館')"));
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '常食'), (2, 2, '軟食')"));
        runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食')"));
        runFixture(QStringLiteral(
            "INSERT INTO 食品 (食品ID, 食品名, 単総区分, 実括区分, 使用係数, 調理係数, 廃棄率, 使用単位, 調理単位) VALUES "
            "(101, '精白米', 1, 0, 1, 0, 0, 'g', 'g'), (102, '濃口醤油', 0, 0, 1, 0, 0, 'cc', 'cc'),"
            "(103, 'ごま', 1, 0, 1, 0, 0, 'g', 'g'), (104, '鶏卵', 1, 1, 60, 0, 0, '個', 'g')"));
        // A seasoning of group 190 entered as a total.
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 単総区分, 群コード, 使用単位, 調理単位) VALUES "
                                  "(105, '味の素', 0, 190, 'g', 'g')"));
        runFixture(QStringLiteral(
            "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
            "(1, '2026-04-10', 1, 1, 2, 50, '予定'), (2, '2026-04-10', 1, 2, 2, 50, '予定'),"
            "(3, '2026-04-11', 2, 1, 1, 0, '予定'), (4, '2026-04-21', 2, 2, 1, 30, '予定')"));
        runFixture(QStringLiteral(
            "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES "
            "(11, 1, '母''s カレー', 50, 1), (12, 1, 'お茶', 50, 2), (21, 2, '母''s カレー', 50, 1),"
            "(31, 3, 'ご飯', 0, 1), (41, 4, 'ご飯', 30, 1)"));
        runFixture(QStringLiteral(
            "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
            "(11, 1, 1, 101, '80'), (11, 2, 1, 102, '200'), (11, 3, 1, 103, '若干量'), (11, 4, 1, 104, '1/2'),"
            "(11, 5, 1, 105, '5'), (21, 4, 1, 105, '3'),"
            "(21, 1, 1, 101, '60'), (21, 2, 1, 102, '1/2'), (21, 3, 1, 103, '若干量'),"
            "(31, 1, 1, 101, '70'), (41, 1, 1, 101, '70')"));
    }

    template <class T> static const report::Document *runSheet(const QString &title)
    {
        auto *rep = report::loaded<T>();
        rep->setTitle(title);
        report::run(*rep);
        return rep->document() ? &*rep->document() : nullptr;
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        fill();
        report::Layout::setTodayForTesting(QDate(2026, 4, 1));
        QSettings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain")).setValue(QStringLiteral("ChoriHyo/AllBumon"), 0);
        QVERIFY(printtable::refill(QStringLiteral("予定")));
        qint16 mode = 1;
        QVERIFY(MakeChoriHyo(mode));
        registerPrintingScreens();
    }

    void cookingSheetByDay();
    void ingredientList();
    void submissionPerDepartment();
    void submissionAllDepartments();
    void totalInCookingUnits();
    void aMealOverPagesNamesItsDietKind_data();
    void aMealOverPagesNamesItsDietKind();
    void quantitySoughtByDishAndLine_data();
    void quantitySoughtByDishAndLine();
    void readWithoutSorting_data();
    void readWithoutSorting();
};

void TestCookingSheets::cookingSheetByDay()
{
    const report::Document *doc = runSheet<Rep_ChoriHyo2>(QStringLiteral("予定・調理表２"));
    QVERIFY(doc);
    // A sheet per department, diet kind and day.
    QCOMPARE(doc->pages.size(), 4);
    QStringList periods, kinds;
    for (const report::Page &p : doc->pages) {
        QCOMPARE(p.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("予定・調理表２")});
        periods << p.textsOf(QStringLiteral("FTukiSyun"));
        kinds << p.textsOf(QStringLiteral("FSyokusyuMei"));
    }
    // Day 10 is 上旬, day 11 中旬, day 21 下旬.
    QCOMPARE(periods, (QStringList{"4月上旬", "4月上旬", "4月中旬", "4月下旬"}));
    QCOMPARE(kinds, (QStringList{"常食・昼食", "軟食・昼食", "常食・朝食", "軟食・朝食"}));
    const report::Page &first = doc->pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FHiduke")), QStringList{QStringLiteral(" 4月 10日 （金）")});
    QCOMPARE(first.textsOf(QStringLiteral("FKondateMei")), (QStringList{QStringLiteral("母's カレー"), QStringLiteral("お茶")}));
    QCOMPARE(first.textsOf(QStringLiteral("FKyuusyokuSyokusu")).first(), QStringLiteral(" (50人分)"));
    // Foods: rice, soy sauce (a total: no unit per person), sesame (a trace:
    // no cooking unit), egg; then the dish without lines.
    QCOMPARE(first.textsOf(QStringLiteral("FSyokuhimMei")), (QStringList{"精白米", "濃口醤油", "ごま", "鶏卵", "味の素", ""}));
    QCOMPARE(first.textsOf(QStringLiteral("FHitoriSiyouTani")), (QStringList{"g", "", "g", "個", "", ""}));
    QCOMPARE(first.textsOf(QStringLiteral("FSouSiyouRyou")), (QStringList{"4000.0", "200.0", "若干量", "1500.0", "5.0", "0"}));
    QCOMPARE(first.textsOf(QStringLiteral("FSouSiyouTani")), (QStringList{"g", "cc", "", "g", "g", ""}));
    // Across, then down.
    const auto foods = first.itemsNamed(QStringLiteral("FSyokuhimMei"));
    QVERIFY(foods.at(1)->rect.left() > foods.at(0)->rect.left());
    QCOMPARE(foods.at(2)->rect.left(), foods.at(0)->rect.left());
    QVERIFY(foods.at(2)->rect.top() > foods.at(0)->rect.top());
    // Each column of foods stands under its own captions, and every caption
    // and amount prints whole.
    auto left = [&first](const char *name) { return first.itemsNamed(QString::fromLatin1(name)).first()->rect.left(); };
    QCOMPARE(foods.at(0)->rect.left(), left("LCaption2"));
    QCOMPARE(foods.at(1)->rect.left(), left("LCaption5"));
    QVERIFY(first.itemsNamed(QStringLiteral("FSouSiyouRyou")).at(1)->rect.left() >= left("LCaption7"));
    for (const report::Page &p : doc->pages)
        QCOMPARE(textsCutOnPage(p), QStringList());
    // A head count of 0 still shows its digit.
    QCOMPARE(doc->pages.at(2).textsOf(QStringLiteral("FSyokusu")), QStringList{QStringLiteral("(食数　0食)")});
    report::unload<Rep_ChoriHyo2>();
}

void TestCookingSheets::ingredientList()
{
    // Through the screen name the main menu opens.
    openScreen(screens::Rep_KondateZairyouHyo, {QStringLiteral("予定・献立材料表")});
    auto *rep = report::loaded<Rep_KondateZairyouHyo>();
    QVERIFY(rep->document());
    const report::Document &doc = *rep->document();
    QCOMPARE(doc.pages.size(), 4);
    const report::Page &first = doc.pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FTitle")), QStringList{QStringLiteral("予定・献立材料表")});
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("常食 ・ 昼食")});
    QCOMPARE(first.textsOf(QStringLiteral("FHiduke")), QStringList{QStringLiteral("4月 10日")});
    QCOMPARE(first.textsOf(QStringLiteral("Field1")), QStringList{QStringLiteral("(金)")});
    // Per person as typed; a total as the amount to cook, marked "*"; the
    // dish without lines: a nameless line with "*" and 0.
    QCOMPARE(first.textsOf(QStringLiteral("FSyokuhimMei")), (QStringList{"精白米", "濃口醤油", "ごま", "鶏卵", "味の素", ""}));
    QCOMPARE(first.textsOf(QStringLiteral("FHitoriSiyouRyou")), (QStringList{"80.0", "200.0", "若干量", "1/2", "5.0", "0"}));
    QCOMPARE(first.textsOf(QStringLiteral("FSouryou")), (QStringList{"", "*", "", "", "*", "*"}));
    // A head count of 0 prints no digits between the brackets.
    QCOMPARE(doc.pages.at(2).textsOf(QStringLiteral("FSyokusu")), QStringList{QStringLiteral("(食数　食)")});
    QCOMPARE(doc.pages.at(2).textsOf(QStringLiteral("FKyuusyokuSyokusu")), QStringList{QStringLiteral(" (0人分)")});
    for (const report::Page &p : doc.pages)
        QCOMPARE(textsCutOnPage(p), QStringList());

    const QString pdf = m_db->folder() + QStringLiteral("zairyou.pdf");
    QVERIFY(report::renderToPdf(*rep, pdf));
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("LINES_KEEP_PDF"));
    report::unload<Rep_KondateZairyouHyo>();
}

static QString pdfText(report::Layout *rep, const QString &path)
{
    if (!report::renderToPdf(*rep, path))
        return QString();
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF"))
        QFile::copy(path, qEnvironmentVariable("LINES_KEEP_PDF") + QFileInfo(path).fileName());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                          QStringLiteral("-layout"), path, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestCookingSheets::submissionPerDepartment()
{
    openScreen(screens::Rep_ChoriHyo1);
    auto *rep = report::loaded<Rep_ChoriHyo1>();
    QVERIFY(!rep->allDepartments());
    QVERIFY(rep->document());
    const report::Document &doc = *rep->document();
    // A sheet per department, diet kind, day and meal.
    QCOMPARE(doc.pages.size(), 4);
    const report::Page &first = doc.pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("LTitle")), QStringList{QStringLiteral("予定調理表")});
    QCOMPARE(first.textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("本館")});
    QCOMPARE(first.textsOf(QStringLiteral("FTukiSyun")), QStringList{QStringLiteral("4月上旬")});
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("常食・昼食")});
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusu")), QStringList{QStringLiteral("(食数　50食)")});
    QCOMPARE(first.textsOf(QStringLiteral("FKondateMei")), (QStringList{QStringLiteral("母's カレー"), QStringLiteral("お茶")}));
    QCOMPARE(first.textsOf(QStringLiteral("FSouSiyouRyou")), (QStringList{"4000.0", "200.0", "若干量", "1500.0", "5.0", "0"}));
    // Names run over an empty amount per person (the total and the dish
    // without lines).
    const auto names = first.itemsNamed(QStringLiteral("FSyokuhimMei"));
    QCOMPARE(names.at(0)->rect.width() + 1559, names.at(1)->rect.width());
    QCOMPARE(names.at(5)->rect.width(), names.at(1)->rect.width());
    QCOMPARE(doc.pages.at(2).textsOf(QStringLiteral("FTukiSyun")), QStringList{QStringLiteral("4月中旬")});
    const QString text = pdfText(rep, m_db->folder() + QStringLiteral("chori1-bumon.pdf"));
    for (const char *s : {"予定調理表", "本館", "4月上旬", "常食・昼食", "母's カレー", "(50人分)", "精白米", "4000.0"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    report::unload<Rep_ChoriHyo1>();
}

void TestCookingSheets::submissionAllDepartments()
{
    QSettings settings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain"));
    settings.setValue(QStringLiteral("ChoriHyo/AllBumon"), 1);
    settings.sync();
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    qint16 mode = 1;
    QVERIFY(MakeChoriHyo(mode));
    auto *rep = report::loaded<Rep_ChoriHyo1>();
    report::run(*rep);
    const QString text = pdfText(rep, m_db->folder() + QStringLiteral("chori1-all.pdf"));
    settings.setValue(QStringLiteral("ChoriHyo/AllBumon"), 0);
    QVERIFY(rep->allDepartments());
    QVERIFY(rep->document());
    const report::Document &doc = *rep->document();
    // A sheet per day and meal; the dish without lines is left out.
    QCOMPARE(doc.pages.size(), 3);
    const report::Page &first = doc.pages.at(0);
    QCOMPARE(first.textsOf(QStringLiteral("FBumonMei")), QStringList{QStringLiteral("総部門")});
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusyuMei")), QStringList{QStringLiteral("昼食")});
    // Two diet kinds of one department with equal head counts both count.
    QCOMPARE(first.textsOf(QStringLiteral("FSyokusu")), QStringList{QStringLiteral("(食数　100食)")});
    QCOMPARE(first.textsOf(QStringLiteral("FKondateMei")), QStringList{QStringLiteral("母's カレー")});
    QCOMPARE(first.textsOf(QStringLiteral("FKyuusyokuSyokusu")), QStringList{QStringLiteral(" (100人分)")});
    // Equal line numbers: more servings first (the seasoning of 100 before
    // the egg of 50).
    QCOMPARE(first.textsOf(QStringLiteral("FSyokuhimMei")), (QStringList{"精白米", "精白米", "濃口醤油", "ごま", "味の素", "鶏卵"}));
    QCOMPARE(first.textsOf(QStringLiteral("FHitoriSiyouRyou")), (QStringList{"80.0", "60.0", "", "若干量", "", "1/2"}));
    // 200 + "1/2" = 200.5; two traces sum to 0: 若干量 without a unit; the
    // group-190 total shows its first merged line (5.0, not 8).
    QCOMPARE(first.textsOf(QStringLiteral("FSouSiyouRyou")), (QStringList{"4000.0", "3000.0", "200.5", "若干量", "5.0", "1500.0"}));
    QCOMPARE(first.textsOf(QStringLiteral("FSouSiyouTani")), (QStringList{"g", "g", "cc", "", "g", "g"}));
    // Single lines carry their department and diet kind; merged ones the bullet.
    QCOMPARE(first.textsOf(QStringLiteral("LabelSyokuhinHeader")), (QStringList{"本:常", "本:軟", "・", "・", "・", "本:常"}));
    QCOMPARE(first.itemsNamed(QStringLiteral("LabelSyokuhinHeader")).at(0)->pointSize, 8.0);
    QCOMPARE(first.itemsNamed(QStringLiteral("LabelSyokuhinHeader")).at(2)->pointSize, 20.0);
    for (const char *s : {"予定調理表", "総部門", "昼食", "100食", "200.5", "本:常"})
        QVERIFY2(text.contains(QString::fromUtf8(s)), s);
    report::unload<Rep_ChoriHyo1>();
}

// A total typed in g of a food cooked in kg: the cooking sheet prints it in
// kg beside its cooking unit, the ingredient list as typed beside its use
// unit.
void TestCookingSheets::totalInCookingUnits()
{
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = 13"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = 13"));
        runFixture(QStringLiteral("DELETE FROM 食品 WHERE 食品ID = 106"));
    });
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 単総区分, 実括区分, 使用単位, 使用係数, 調理単位, 調理係数, 廃棄率) "
                              "VALUES (106, '豚ひき肉', 0, 1, 'g', 1, 'kg', 1000, 0)"));
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (13, 1, '麻婆豆腐', 50, 3)"));
    runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (13, 1, 1, 106, '60')"));
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    qint16 mode = 1;
    QVERIFY(MakeChoriHyo(mode));

    const report::Document *doc = runSheet<Rep_ChoriHyo2>(QStringLiteral("予定・調理表２"));
    QVERIFY(doc);
    const report::Page &sheet = doc->pages.at(0);
    const int n = int(sheet.textsOf(QStringLiteral("FSyokuhimMei")).indexOf(QStringLiteral("豚ひき肉")));
    QVERIFY(n >= 0);
    QCOMPARE(sheet.textsOf(QStringLiteral("FSouSiyouRyou")).at(n), QStringLiteral("0.1"));
    QCOMPARE(sheet.textsOf(QStringLiteral("FSouSiyouTani")).at(n), QStringLiteral("kg"));
    QCOMPARE(sheet.textsOf(QStringLiteral("FHitoriSiyouTani")).at(n), QString());
    report::unload<Rep_ChoriHyo2>();

    openScreen(screens::Rep_KondateZairyouHyo, {QStringLiteral("予定・献立材料表")});
    auto *rep = report::loaded<Rep_KondateZairyouHyo>();
    QVERIFY(rep->document());
    const report::Page &list = rep->document()->pages.at(0);
    const int m = int(list.textsOf(QStringLiteral("FSyokuhimMei")).indexOf(QStringLiteral("豚ひき肉")));
    QVERIFY(m >= 0);
    QCOMPARE(list.textsOf(QStringLiteral("FHitoriSiyouRyou")).at(m), QStringLiteral("60.0"));
    QCOMPARE(list.textsOf(QStringLiteral("FHitoriSiyouTani")).at(m), QStringLiteral("g"));
    QCOMPARE(list.textsOf(QStringLiteral("FSouryou")).at(m), QStringLiteral("*"));
    if (qEnvironmentVariableIsSet("LINES_KEEP_PDF")) {
        report::renderToPdf(*rep, qEnvironmentVariable("LINES_KEEP_PDF") + QStringLiteral("zairyou-total.pdf"));
        auto *sheet2 = report::loaded<Rep_ChoriHyo2>();
        sheet2->setTitle(QStringLiteral("予定・調理表２"));
        report::run(*sheet2);
        report::renderToPdf(*sheet2, qEnvironmentVariable("LINES_KEEP_PDF") + QStringLiteral("chori2-total.pdf"));
        report::unload<Rep_ChoriHyo2>();
    }
    report::unload<Rep_KondateZairyouHyo>();
}

// A meal too long for one sheet: every sheet of it names its diet kind and
// meal, the first at the meal's head, the others at the top of the sheet.
void TestCookingSheets::aMealOverPagesNamesItsDietKind_data()
{
    QTest::addColumn<int>("sheet"); // 2 調理表２, 3 献立材料表, 1 調理表 (submission)
    QTest::addColumn<QString>("name"); // the diet kind and meal as the sheet prints them
    QTest::newRow("調理表２") << 2 << QStringLiteral("常食・昼食");
    QTest::newRow("献立材料表") << 3 << QStringLiteral("常食 ・ 昼食");
    QTest::newRow("調理表 (submission)") << 1 << QStringLiteral("常食・昼食");
}

void TestCookingSheets::aMealOverPagesNamesItsDietKind()
{
    QFETCH(int, sheet);
    QFETCH(QString, name);
    const auto restore = qScopeGuard([] {
        runFixture(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = 14"));
        runFixture(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID = 14"));
        printtable::refill(QStringLiteral("予定"));
        qint16 mode = 1;
        MakeChoriHyo(mode);
    });
    // A third dish of 160 lines in the first meal (本館, 常食, 昼食).
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (14, 1, '五目ご飯', 50, 3)"));
    for (int line = 1; line <= 160; ++line)
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (14, ?, 1, 101, '10')"), {line});
    QVERIFY(printtable::refill(QStringLiteral("予定")));
    qint16 mode = 1;
    QVERIFY(MakeChoriHyo(mode));

    std::unique_ptr<report::Layout> rep;
    if (sheet == 2) {
        auto *r = new Rep_ChoriHyo2;
        r->setTitle(QStringLiteral("予定・調理表２"));
        rep.reset(r);
    } else if (sheet == 3) {
        auto *r = new Rep_KondateZairyouHyo;
        r->setTitle(QStringLiteral("予定・献立材料表"));
        rep.reset(r);
    } else {
        rep.reset(new Rep_ChoriHyo1);
    }
    QVERIFY(report::run(*rep));
    const QList<report::Page> &pages = rep->document()->pages;
    // The long meal on the first two sheets (at least), then the three others.
    QVERIFY(pages.size() >= 5);
    QCOMPARE(pages.at(0).textsOf(QStringLiteral("FSyokusyuMei")), QStringList{name});
    QCOMPARE(pages.at(1).textsOf(QStringLiteral("FSyokusyuMei")), QStringList{name});
    QVERIFY(pages.at(1).textsOf(QStringLiteral("FSyokuhimMei")).contains(QStringLiteral("精白米")));
    QVERIFY(pages.at(1).textsOf(QStringLiteral("FKondateMei")).isEmpty());
}

// The sheets read each line's quantity as typed by its dish and line
// number. A food's lines run through the whole year: sought by the food,
// every record read all of them, and a facility's month took minutes before
// its first page.
void TestCookingSheets::quantitySoughtByDishAndLine_data()
{
    QTest::addColumn<bool>("innerJoin");
    QTest::newRow("調理表２, 調理表 (per department)") << false;
    QTest::newRow("献立材料表") << true;
}

void TestCookingSheets::quantitySoughtByDishAndLine()
{
    QFETCH(bool, innerJoin);
    const QStringList plan = queryPlan(cookingsheets::perDepartmentSql(innerJoin));
    QVERIFY2(plan.contains(QStringLiteral("SEARCH 献立内訳 USING INDEX 献立内訳_行 (献立ID=? AND 行=?)")),
             qPrintable(plan.join(QStringLiteral(" | "))));
}

// The sheets read their two work tables in the order of their indexes,
// department, diet kind, day, meal, dish and line: no sort of the whole
// month before the first page (at four times a 400-bed facility the sort
// alone held the first page for over a second).
void TestCookingSheets::readWithoutSorting_data()
{
    quantitySoughtByDishAndLine_data();
}

void TestCookingSheets::readWithoutSorting()
{
    QFETCH(bool, innerJoin);
    const QStringList plan = queryPlan(cookingsheets::perDepartmentSql(innerJoin));
    QVERIFY2(plan.filter(QStringLiteral("TEMP B-TREE")).isEmpty(), qPrintable(plan.join(QStringLiteral(" | "))));
}

ZENBAKO_TEST_MAIN(TestCookingSheets)
#include "tst_cookingsheets.moc"
