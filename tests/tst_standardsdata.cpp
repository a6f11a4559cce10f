// The data of the nutrition standards without a screen: the target tables,
// the requirement settings, the head counts and the weighted requirement.

#include "support/TestSupport.h"

#include "app/MainModule.h"
#include "base/Format.h"
#include "base/Globals.h"
#include "standards/HeadCounts.h"
#include "standards/Requirements.h"
#include "standards/TargetTables.h"
#include "standards/WeightedRequirement.h"

using namespace standards;

// Registers EditorPage with Qt's meta-type system so it can be a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(standards::EditorPage)

namespace {

// Hands the query and its parameters to db::scalar and returns the single result, so the tests can
// check stored rows directly instead of through the functions under test.
QVariant value(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params);
}

// Department 7 with diet kinds 0 and 40000 (a 0 key and one beyond 16 bits),
// department 8 without diet kinds; two food groups besides the seeded one.
void makeFixture()
{
    // The table is emptied first, so foodGroupsInOrder later sees exactly the two rows inserted
    // below; editorSaveAndReload expects a size of 2.
    runFixture(QStringLiteral("DELETE FROM 食品群"));
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (7, '本館'), (8, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (7, 0, '常食'), (7, 40000, '軟食')"));
    // The 順 values 2 and 1 put パン (code 12) before 米 (code 11) in display order, which
    // editorSaveAndReload checks.
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 11, '米', 2), (1, 12, 'パン', 1)"));
}

// Builds editor values with every target and standard box at 0 and one (code, 0) amount per group
// code, in the order given, so callers only set the fields a case needs.
EditorValues emptyEditor(const QList<qint64> &codes)
{
    EditorValues v;
    for (int k = 0; k < kTargetBoxCount; ++k)
        v.targets << 0;
    for (int k = 0; k < kStandardBoxCount; ++k)
        v.standards << 0;
    for (qint64 c : codes)
        v.groups << std::pair<qint64, double>{c, 0};
    return v;
}

// Every nutrient slot is left empty (nullopt), meaning no requirement row exists for it; the
// weighted cases fill in only the slots they use.
RequirementRows noRows()
{
    RequirementRows rows;
    rows.fill(std::nullopt);
    return rows;
}

// Finds the age's index g in ageList. Males take positions 0 to kAgeGroupCount − 1 and females
// follow at kAgeGroupCount + g. With the ages the tests expect (1 to 20, then 30 to 80), age 18 is
// g = 17.
int position(Sex sex, int age)
{
    const auto &ages = ageList();
    const int g = int(std::find(ages.begin(), ages.end(), age) - ages.begin());
    return sex == Sex::Male ? g : kAgeGroupCount + g;
}

} // namespace

// Each test function and each data row runs against a fresh TestDatabase that init creates and
// cleanup drops, so fixture inserts never carry over.
class TestStandardsData : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        // The age and sex list is rebuilt before the fixture runs, so every test starts from the
        // same global list.
        g_AgeSexList = MakeAgeSexList();
        makeFixture();
    }
    void cleanup()
    {
        // A failing QVERIFY returns from the test before it can clear its own failure injector, so
        // the injector is cleared here, before the database goes away, and cannot leak into the
        // next test.
        db::setFailureInjector({});
        m_db.reset();
    }

    void editorSaveAndReload_data()
    {
        // page and index pick one editor box; typed is its text; column is the 基準栄養量 column it
        // lands in; stored is the value expected in the table; shown is the text it is given back
        // as.
        QTest::addColumn<EditorPage>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");

        const auto T = EditorPage::Targets;
        const auto S = EditorPage::Standards;
        const auto G = EditorPage::Groups;
        // Target boxes are rounded to their column's precision, half away from zero: 12.345 iron
        // becomes 12.3, 1850.5 energy becomes 1851, and −2.25 water becomes −2.3.
        QTest::newRow("iron") << T << 9 << "12.345" << "鉄" << 12.3 << "12.3";
        QTest::newRow("energy rounds half up") << T << 0 << "1850.5" << "熱量" << 1851.0 << "1851";
        QTest::newRow("B1 two decimals") << T << 12 << "1.235" << "VB1" << 1.24 << "1.24";
        QTest::newRow("negative half away") << T << 1 << "-2.25" << "水分" << -2.3 << "-2.3";
        QTest::newRow("empty percentage is 0") << T << 17 << "" << "動物性蛋白比" << 0.0 << "0.0";
        QTest::newRow("full-width digits") << T << 10 << "２５００" << "ﾅﾄﾘｳﾑ" << 2500.0 << "2500";
        // Standard boxes keep the typed value (12.345) in the table but are shown with one
        // decimal; surrounding spaces are accepted.
        QTest::newRow("standard stored as typed") << S << 9 << "12.345" << "標準鉄" << 12.345 << "12.3";
        QTest::newRow("standard water") << S << 1 << " 1500.25 " << "標準水分" << 1500.25 << "1500.3";
        QTest::newRow("group amount") << G << 1 << "100.05" << "" << 100.1 << "100.1";
    }
    void editorSaveAndReload()
    {
        QFETCH(EditorPage, page);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, column);
        QFETCH(double, stored);
        QFETCH(QString, shown);

        // A row already exists with 副食蛋白構成比 33, so the save has to update it in place; the check
        // after the save proves that a column outside the editor survives.
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 副食蛋白構成比) VALUES (7, 40000, 33)"));
        DbError err;
        // Groups come back in 順 order, so codes[0] is パン and codes[1] is 米, and groupTexts index 1
        // is the 米 amount.
        const QList<FoodGroup> groups = foodGroupsInOrder(&err);
        QCOMPARE(groups.size(), 2);
        QCOMPARE(groups[0].name, QStringLiteral("パン")); // 順 order
        const QList<qint64> codes{groups[0].code, groups[1].code};

        // Every other box stays an empty string, which reads as 0 (see the "empty percentage is 0"
        // row), so the whole row is still saved.
        QStringList targets(kTargetBoxCount), standardsTexts(kStandardBoxCount), groupTexts(2);
        (page == EditorPage::Targets ? targets : page == EditorPage::Standards ? standardsTexts : groupTexts)[index] = typed;
        EditorValues values;
        // A returned value would name a refused box (see editorTextsRefused); here every box must
        // parse.
        QVERIFY(!readEditorTexts(targets, groupTexts, standardsTexts, codes, &values));

        // Diet kind 40000 does not fit in 16 bits, so the round trip shows the key is kept whole.
        const Pair pair{7, 40000};
        QVERIFY2(saveEditorValues(pair, values, &err), qPrintable(err.text()));

        std::optional<QVariantMap> row;
        QVERIFY(readTargetRow(pair, &row, &err) && row);
        QCOMPARE(row->value(QStringLiteral("副食蛋白構成比")).toDouble(), 33.0); // never written here
        // typeof 'real' shows 熱量 is stored as a floating value, even when the rounded result is
        // whole, like 1851.
        QCOMPARE(value(QStringLiteral("SELECT typeof(熱量) FROM 基準栄養量 WHERE 部門ID = 7")).toString(), QStringLiteral("real"));
        // Both group rows are written even though only one amount was typed.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 群別標準量 WHERE 部門ID = 7 AND 食種ID = 40000")).toInt(), 2);

        QString text;
        if (page == EditorPage::Groups) {
            QList<QVariant> amounts;
            QVERIFY(readGroupAmounts(pair, codes, &amounts, &err));
            QCOMPARE(amounts[index].toDouble(), stored);
            // The group that was not typed is stored as 0 rather than left missing.
            QCOMPARE(amounts[1 - index].toDouble(), 0.0);
            text = Format(amounts[index], kGroupFormat);
        } else {
            QCOMPARE(row->value(column).toDouble(), stored);
            // The row is turned back into box texts in box order, so index picks out the same box
            // that was typed into.
            text = (page == EditorPage::Targets ? targetTextsOf(row) : standardTextsOf(row))[index];
        }
        QCOMPARE(text, shown);
        // Every other box of the row was stored as 0, never left Null.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量 WHERE 標準VD IS NULL OR 脂肪エネルギー比 IS NULL")).toInt(), 0);
    }

    void editorTextsRefused_data()
    {
        QTest::addColumn<EditorPage>("page");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters in a target") << EditorPage::Targets << 4 << "abc";
        QTest::newRow("two points in a group") << EditorPage::Groups << 1 << "1.2.3";
        QTest::newRow("comma in a standard") << EditorPage::Standards << 15 << "1,000";
        // Sixty nines is far beyond the largest single-precision float (about 3.4e38), so it is
        // refused rather than stored as infinity.
        QTest::newRow("beyond single precision") << EditorPage::Targets << 0 << QString(60, QLatin1Char('9'));
    }
    void editorTextsRefused()
    {
        QFETCH(EditorPage, page);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QStringList targets(kTargetBoxCount), standardsTexts(kStandardBoxCount), groupTexts(2);
        // A later bad box on the same page: the first in page order is reported.
        if (page == EditorPage::Targets)
            targets[18] = QStringLiteral("x");
        (page == EditorPage::Targets ? targets : page == EditorPage::Standards ? standardsTexts : groupTexts)[index] = typed;
        EditorValues values;
        const auto bad = readEditorTexts(targets, groupTexts, standardsTexts, {11, 12}, &values);
        // Every case's index lies before box 18, so a report of the typed box proves that boxes
        // are checked in page order.
        QVERIFY(bad);
        QCOMPARE(bad->page, page);
        QCOMPARE(bad->index, index);
    }

    // A failure while the pair is saved leaves both tables as they were.
    void editorSaveFailureWritesNothing()
    {
        // Pair (7, 0) starts with group 11 at 5. The save below would set group 11 to 99, and the
        // injector refuses any UPDATE of 基準栄養量.
        runFixture(QStringLiteral("INSERT INTO 群別標準量 VALUES (7, 0, 11, 5)"));
        // Snapshots every 群別標準量 row as 部門/食種/群=量, so any change the rolled-back save made would
        // show up in the comparison.
        const QString before = value(QStringLiteral("SELECT group_concat(部門ID || '/' || 食種ID || '/' || 群ID || '=' || 標準量) FROM 群別標準量")).toString();
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE \"基準栄養量\"")); });
        EditorValues v = emptyEditor({12, 11});
        v.groups[1].second = 99;
        DbError err;
        QVERIFY(!saveEditorValues(Pair{7, 0}, v, &err));
        // The injected failure comes back as error number 9999.
        QCOMPARE(err.number, 9999);
        db::setFailureInjector({});
        QCOMPARE(value(QStringLiteral("SELECT group_concat(部門ID || '/' || 食種ID || '/' || 群ID || '=' || 標準量) FROM 群別標準量")).toString(), before);
        // A count of 0 shows that no 基準栄養量 row for the pair is left behind either.
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 0);
    }

    // The masks and bracket copies over every nutrient code: a value typed into
    // the first box of each bracket reaches exactly the bracket, one sex only.
    void requirementBrackets_data()
    {
        // Each row pairs a nutrient code with the ages that start a bracket. The mask marks those
        // ages, and a value written at a start is copied to the following ages up to the next
        // start.
        QTest::addColumn<int>("eiyoId");
        QTest::addColumn<QList<int>>("starts"); // ages that take input
        const QList<int> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 30, 40, 50, 60, 70, 80};
        const QList<int> protein{1, 3, 6, 9, 12, 15, 18, 30, 50, 70};
        const QList<int> carbs{1, 3, 6, 9, 12, 20, 60};
        for (int id : {0, 13})
            QTest::addRow("code %d", id) << id << all;
        for (int id : {1, 5, 6, 8, 9, 10, 11, 12, 14})
            QTest::addRow("code %d", id) << id << protein;
        QTest::newRow("code 2") << 2 << QList<int>{1, 18, 70};
        for (int id : {3, 4, 7})
            QTest::addRow("code %d", id) << id << carbs;
    }
    void requirementBrackets()
    {
        QFETCH(int, eiyoId);
        QFETCH(QList<int>, starts);
        // The pointer is dereferenced without a check, because every code in the data rows is
        // expected to have a mask.
        const AgeMask mask = *ageMask(eiyoId);
        QList<int> maskAges;
        for (int i = 0; i < kAgeGroupCount; ++i)
            if (mask[i])
                maskAges << ageList()[i];
        QCOMPARE(maskAges, starts);

        DbError err;
        const int sexes = 2;
        for (int s = 0; s < sexes; ++s) {
            const Sex sex = s == 0 ? Sex::Male : Sex::Female;
            for (int b = 0; b < starts.size(); ++b) {
                const int first = int(std::find(ageList().begin(), ageList().end(), starts[b]) - ageList().begin());
                // The value encodes sex and bracket: 100 is male bracket 0 and 201 is female
                // bracket 1, so a copy that lands in the wrong bracket or sex fails the final
                // check.
                const double v = 100 * (s + 1) + b;
                QList<int> copied;
                QVERIFY2(writeRequirementValue(7, eiyoId, sex, first, v, &copied, &err), qPrintable(err.text()));
                // end is the index of the next bracket's first age, or the end of the list, and
                // copied holds every age but the written one. For a protein code, the bracket at
                // age 1 (index 0) ends at age 3 (index 2), so one age is copied.
                const int end = b + 1 < starts.size()
                    ? int(std::find(ageList().begin(), ageList().end(), starts[b + 1]) - ageList().begin())
                    : kAgeGroupCount;
                QCOMPARE(copied.size(), end - first - 1);
            }
        }
        std::optional<QVariantMap> row;
        QVERIFY(readRequirementRow(7, eiyoId, &row, &err) && row);
        // The row is created with the nutrient's position in the list as its print order.
        QCOMPARE(row->value(QStringLiteral("印刷順")).toInt(), listPositionOf(eiyoId));
        for (int s = 0; s < sexes; ++s) {
            // bracket starts at −1 and rises at each marked age; index 0 is a start in every case,
            // so the first age already reads bracket 0.
            int bracket = -1;
            for (int i = 0; i < kAgeGroupCount; ++i) {
                if (mask[i])
                    ++bracket;
                const Sex sex = s == 0 ? Sex::Male : Sex::Female;
                QCOMPARE(row->value(ageColumn(sex, i)).toDouble(), 100.0 * (s + 1) + bracket);
            }
        }
    }

    void requirementRoundingAndTexts_data()
    {
        QTest::addColumn<int>("eiyoId");
        QTest::addColumn<double>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("emptyShown");
        // Energy and the fat ratio are whole numbers, water has one decimal and B1 has two;
        // emptyShown is 0 in the same format.
        QTest::newRow("energy") << 0 << 2250.5 << 2251.0 << "2251" << "0";
        QTest::newRow("water") << 13 << 12.25 << 12.3 << "12.3" << "0.0";
        QTest::newRow("B1") << 9 << 1.234 << 1.23 << "1.23" << "0.00";
        QTest::newRow("fat ratio whole") << 2 << 24.5 << 25.0 << "25" << "0";
    }
    void requirementRoundingAndTexts()
    {
        QFETCH(int, eiyoId);
        QFETCH(double, typed);
        QFETCH(double, stored);
        QFETCH(QString, shown);
        QFETCH(QString, emptyShown);
        DbError err;
        std::optional<QVariantMap> row;
        // Before any write there is no row, yet texts are still produced: box 0 shows a formatted
        // 0, and box 1 is blank unless age 2 starts a bracket.
        QVERIFY(readRequirementRow(7, eiyoId, &row, &err) && !row);
        const QStringList none = requirementTexts(row, eiyoId, Sex::Female);
        QCOMPARE(none[0], emptyShown);
        QCOMPARE(none[1], ageMask(eiyoId)->at(1) ? emptyShown : QString());

        // Passing nullptr skips the list of copied ages. Writing female position 0 leaves every
        // male column Null.
        QVERIFY(writeRequirementValue(7, eiyoId, Sex::Female, 0, typed, nullptr, &err));
        QVERIFY(readRequirementRow(7, eiyoId, &row, &err) && row);
        QCOMPARE(row->value(QStringLiteral("女1")).toDouble(), stored);
        QVERIFY(row->value(QStringLiteral("男1")).isNull());
        const QStringList women = requirementTexts(row, eiyoId, Sex::Female);
        const QStringList men = requirementTexts(row, eiyoId, Sex::Male);
        QCOMPARE(women[0], shown);
        QCOMPARE(men[0], emptyShown); // Null shows as zero
    }

    void printOrderRewrite()
    {
        // Per the checks below, 栄養ID 13 is rewritten to 1 and 栄養ID 4 to 14 whatever the
        // department, while 栄養ID 20 keeps its 5.
        runFixture(QStringLiteral("INSERT INTO 標準食料構成設定 (部門ID, 栄養ID, 印刷順) VALUES (7, 13, 9), (99, 4, 0), (7, 20, 5)"));
        DbError err;
        QVERIFY(rewritePrintOrder(&err));
        QCOMPARE(value(QStringLiteral("SELECT 印刷順 FROM 標準食料構成設定 WHERE 栄養ID = 13")).toInt(), 1);
        QCOMPARE(value(QStringLiteral("SELECT 印刷順 FROM 標準食料構成設定 WHERE 部門ID = 99")).toInt(), 14);
        QCOMPARE(value(QStringLiteral("SELECT 印刷順 FROM 標準食料構成設定 WHERE 栄養ID = 20")).toInt(), 5);
    }

    void headCountChecks_data()
    {
        // Each row gives a typed text, the expected check result and the count written back; every
        // refusal leaves the count at 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<qint64>("count");
        QTest::newRow("rounded") << "12.7" << int(CountCheck::Ok) << qint64(13);
        QTest::newRow("half away") << "2.5" << int(CountCheck::Ok) << qint64(3);
        QTest::newRow("zero") << "0" << int(CountCheck::Ok) << qint64(0);
        QTest::newRow("negative") << "-3" << int(CountCheck::Negative) << qint64(0);
        QTest::newRow("empty") << "" << int(CountCheck::NotANumber) << qint64(0);
        QTest::newRow("letters") << "abc" << int(CountCheck::NotANumber) << qint64(0);
        // 3000000000 exceeds the 32-bit signed range (2147483647) and is refused as not a number.
        QTest::newRow("beyond the column") << "3000000000" << int(CountCheck::NotANumber) << qint64(0);
    }
    void headCountChecks()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(qint64, count);
        qint64 c = 0;
        QCOMPARE(int(checkHeadCount(text, &c)), result);
        QCOMPARE(c, count);
    }

    void headCountRowsAndPurge()
    {
        DbError err;
        // Writes 4 persons at female position 25. The second call writes a 0 at male position 0,
        // which still creates a row for diet kind 0.
        QVERIFY(writeHeadCount(Pair{7, 40000}, Sex::Female, 25, 4, &err));
        QVERIFY(writeHeadCount(Pair{7, 0}, Sex::Male, 0, 0, &err));
        std::optional<QVariantMap> row;
        QVERIFY(readHeadCountRow(Pair{7, 40000}, &row, &err) && row);
        QStringList women = headCountTexts(row, Sex::Female);
        QCOMPARE(women[25], QStringLiteral("4"));
        // 女1 was never written and is Null in the table, yet it is shown as "0".
        QCOMPARE(women[0], QStringLiteral("0")); // Null
        QVERIFY(row->value(QStringLiteral("女1")).isNull());
        // Orphans: diet kind 3 of department 7 and a department without diet kinds.
        runFixture(QStringLiteral("INSERT INTO 荷重平均栄養量 (部門ID, 食種ID, 男1) VALUES (7, 3, 1), (8, 0, 2)"));
        QVERIFY(purgeOrphanHeadCounts(&err));
        // Ordering inside the subquery gives the concatenation a fixed order to compare against.
        QCOMPARE(value(QStringLiteral("SELECT group_concat(部門ID || '/' || 食種ID) FROM (SELECT * FROM 荷重平均栄養量 ORDER BY 部門ID, 食種ID)")).toString(),
                 QStringLiteral("7/0,7/40000"));
    }

    // The weighted requirement as one table of cases.
    void weighted_data()
    {
        // rows holds one requirement per nutrient slot; counts is a flat list of position and
        // count pairs; ratio is the animal protein percentage; expected holds the 16 outputs in
        // weightedColumns order.
        QTest::addColumn<RequirementRows>("rows");
        QTest::addColumn<QList<int>>("counts"); // position, count pairs
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QList<double>>("expected");

        const int m18 = position(Sex::Male, 18), f18 = position(Sex::Female, 18);
        RequirementRows example = noRows();
        RequirementValues energy{}, protein{}, fat{};
        for (auto *v : {&energy, &protein, &fat})
            v->fill(0.0);
        energy[m18] = 2650; energy[f18] = 2050;
        protein[m18] = 65; protein[f18] = 55;
        fat[m18] = 25; fat[f18] = 30;
        example[0] = energy; example[1] = protein; example[2] = fat;
        QList<double> worked(16, 0.0);
        // (10 × 2650 + 30 × 2050) / 40 = 2200 energy. Protein (650 + 1650) / 40 = 57.5 splits into
        // 45% animal (25.875, shown 25.9) and plant 31.6. The fat ratios 25 and 30 average 27.5,
        // and 27.5 × 2200 / 100 / 9 = 67.2.
        worked[0] = 2200; worked[1] = 25.9; worked[2] = 31.6; worked[3] = 67.2;
        QTest::newRow("worked example") << example << QList<int>{m18, 10, f18, 30} << 45.0 << worked;

        QList<double> zeros(16, 0.0);
        // With no persons at all, every output is 0 rather than the result of dividing by zero.
        QTest::newRow("all counts 0") << example << QList<int>{} << 45.0 << zeros;
        QTest::newRow("no requirement rows") << noRows() << QList<int>{m18, 10} << 45.0 << zeros;

        // Empty (Null) values count as 0 and stay out of the fat mean.
        RequirementRows nulls = noRows();
        RequirementValues e2{}, f2{};
        e2[m18] = 2000; // everything else Null
        f2[m18] = 20;
        nulls[0] = e2; nulls[2] = f2;
        QList<double> nullExpected(16, 0.0);
        // Energy (2000 + Null read as 0) / 2 = 1000, and the fat mean is taken over the single
        // value 20.
        nullExpected[0] = 1000; nullExpected[3] = 22.2; // 20 × 1000 / 100 / 9
        QTest::newRow("empty values") << nulls << QList<int>{m18, 1, f18, 1} << 0.0 << nullExpected;

        // Bracket copies in the fat mean: 25 typed at 男1 reaches 男1..男17,
        // 30 at 男18 reaches 18..60; the mean counts every copy, persons or not.
        RequirementRows copies = noRows();
        RequirementValues ce{}, cf{};
        ce.fill(0.0); cf.fill(0.0);
        ce[m18] = 1800;
        for (int i = 0; i < 17; ++i)
            cf[i] = 25;
        for (int i = 17; i < 24; ++i)
            cf[i] = 30;
        copies[0] = ce; copies[2] = cf;
        QList<double> copyExpected(16, 0.0);
        copyExpected[0] = 1800;
        // Only 男18 has persons, yet all 24 copies enter the mean.
        copyExpected[3] = 52.9; // (17 × 25 + 7 × 30) / 24 × 1800 / 100 / 9 = 52.92
        QTest::newRow("fat mean over bracket copies") << copies << QList<int>{m18, 5} << 0.0 << copyExpected;

        // Other nutrients: rounding per column, a ratio of 100, one nutrient missing.
        RequirementRows others = noRows();
        RequirementValues b1{}, ca{}, pr{};
        b1.fill(0.0); ca.fill(0.0); pr.fill(0.0);
        b1[m18] = 1.4; b1[f18] = 1.1;
        ca[m18] = 650; ca[f18] = 601;
        pr[m18] = 60; pr[f18] = 50;
        others[9] = b1; others[5] = ca; others[1] = pr;
        QList<double> otherExpected(16, 0.0);
        // Protein takes two output columns (animal 1, plant 2), so nutrient slot n from 2 up lands
        // in output n + 1: fat 2→3, calcium 5→6, VB1 9→10. Here 5.8 / 5 = 1.16.
        otherExpected[10] = 1.16; // VB1 (1.4 + 4 × 1.1) / 5
        otherExpected[6] = 611;   // ｶﾙｼｳﾑ (650 + 4 × 601) / 5 = 610.8
        otherExpected[1] = 52;    // (60 + 4 × 50) / 5, all of it animal
        QTest::newRow("rounding and a ratio of 100") << others << QList<int>{m18, 1, f18, 4} << 100.0 << otherExpected;

        // The head-count total is rounded half to even after each addition.
        RequirementRows halves = noRows();
        RequirementValues he{};
        he.fill(0.0);
        he[m18] = 1000;
        halves[0] = he;
        QList<double> halfExpected(16, 0.0);
        halfExpected[0] = 1000;
        // 40000 persons at 1000 must still give exactly 1000.
        QTest::newRow("many persons") << halves << QList<int>{m18, 40000} << 0.0 << halfExpected;
    }
    void weighted()
    {
        QFETCH(RequirementRows, rows);
        QFETCH(QList<int>, counts);
        QFETCH(double, ratio);
        QFETCH(QList<double>, expected);
        // Counts start at 0 for every position; an odd trailing entry in counts is ignored by the
        // i + 1 bound.
        std::array<double, kAgeSexCount> c{};
        for (int i = 0; i + 1 < counts.size(); i += 2)
            c[counts[i]] = counts[i + 1];
        const auto out = weightedRequirement(rows, c, ratio);
        // qFuzzyCompare cannot compare against 0.0, so 1 is added to both sides.
        for (int i = 0; i < 16; ++i)
            QVERIFY2(qFuzzyCompare(1 + out[i], 1 + expected[i]),
                     qPrintable(QStringLiteral("%1: %2, expected %3").arg(weightedColumns()[i]).arg(out[i]).arg(expected[i])));
    }

    void registrationInputRefusals_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("badBox");
        QTest::addColumn<QString>("message");
        // −1 means the ratio itself was refused and no box is named. In the second row an empty
        // ratio passes and the empty count is what gets reported.
        QTest::newRow("ratio not a number") << "abc" << 0 << "1" << -1 << "動物蛋白比は数値で入力してください．";
        QTest::newRow("empty count") << "" << 30 << "" << 30 << "人数は数値で入力してください．";
        QTest::newRow("negative count") << "45" << 51 << "-1" << 51 << kNegativeCountMessage;
    }
    void registrationInputRefusals()
    {
        QFETCH(QString, ratio);
        QFETCH(int, box);
        QFETCH(QString, count);
        QFETCH(int, badBox);
        QFETCH(QString, message);
        // Every other box holds "0", so only the chosen box can be refused.
        QStringList texts(kAgeSexCount, QStringLiteral("0"));
        texts[box] = count;
        RegistrationInput in;
        // bad starts at −2, a value no case expects, so the check proves the function wrote it.
        int bad = -2;
        QCOMPARE(readRegistrationInput(ratio, texts, &in, &bad).value_or(QString()), message);
        QCOMPARE(bad, badBox);
    }

    // The registration writes only its 16 columns, creates a missing row, and
    // a failure leaves the row as it was.
    void registration()
    {
        // Department 7 gets the energy and protein values of the worked example and no fat row.
        runFixture(QStringLiteral("INSERT INTO 標準食料構成設定 (部門ID, 栄養ID, 男18, 女18) VALUES (7, 0, 2650, 2050), (7, 1, 65, 55)"));
        // 標準熱量 1234 and 副食蛋白構成比 20 lie outside the columns registration writes and must survive
        // it.
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 動物性蛋白比, 標準熱量, 副食蛋白構成比) VALUES (7, 0, 1, 45, 1234, 20)"));
        RegistrationInput in;
        in.ratio = 45;
        in.counts[position(Sex::Male, 18)] = 10;
        in.counts[position(Sex::Female, 18)] = 30;
        DbError err;
        // Every UPDATE fails. Afterwards 熱量 is still 1 and the count is 1, which shows that
        // neither the existing row nor a new row for 40000 was left changed.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QLatin1String("UPDATE")); });
        QVERIFY(!registerWeightedRequirement(Pair{7, 0}, in, &err));
        QVERIFY(!registerWeightedRequirement(Pair{7, 40000}, in, &err));
        db::setFailureInjector({});
        QCOMPARE(value(QStringLiteral("SELECT 熱量 FROM 基準栄養量 WHERE 食種ID = 0")).toDouble(), 1.0);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 基準栄養量")).toInt(), 1);

        QVERIFY2(registerWeightedRequirement(Pair{7, 0}, in, &err), qPrintable(err.text()));
        QVERIFY(registerWeightedRequirement(Pair{7, 40000}, in, &err));
        // 2200, 25.9 and 31.6 match the worked example, 45 is the row's earlier value, 1234 and 20
        // are untouched, and VC, with no requirement row, is written as 0.
        QCOMPARE(value(QStringLiteral("SELECT 熱量 || ' ' || 動物性蛋白 || ' ' || 植物性蛋白 || ' ' || 動物性蛋白比 || ' ' || 標準熱量 || ' ' || 副食蛋白構成比 || ' ' || VC FROM 基準栄養量 WHERE 食種ID = 0")).toString(),
                 QStringLiteral("2200.0 25.9 31.6 45.0 1234.0 20.0 0.0"));
        // The created row gets 熱量, but 動物性蛋白比 stays Null, so the ratio from the input is not one
        // of the columns written.
        QCOMPARE(value(QStringLiteral("SELECT 熱量 || ' ' || ifnull(動物性蛋白比, 'null') || ' ' || ifnull(標準熱量, 'null') FROM 基準栄養量 WHERE 食種ID = 40000")).toString(),
                 QStringLiteral("2200.0 null null"));
    }

private:
    // Owns the database for one test function; cleanup resets it after the failure injector is
    // cleared.
    std::unique_ptr<TestDatabase> m_db;
};

ZENBAKO_TEST_MAIN(TestStandardsData)
#include "tst_standardsdata.moc"
