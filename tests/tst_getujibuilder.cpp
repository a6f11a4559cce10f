#include "support/TestSupport.h"

#include "db/DatabaseValues.h"
#include "printing/BuilderSupport.h"
#include "reports/GetujiBuilder.h"
#include "ui/NoticeBox.h"

#include <QSqlQuery>

using namespace getuji;

// The messages a build hands back, shown as the screen shows them (the
// tests script the boxes), and its result.
template <typename Outcome>
auto shown(const Outcome &outcome)
{
    showNotices(outcome.notices);
    return outcome.result;
}

namespace {

// Department 1, April 2024, closed meals:
//   diet kind 1: 4/1 breakfast (総数 10): printed dish: rice "100" a head,
//                potato "500" for 10 servings, salt "1"; dish marked
//                献立印刷: rice "50"; 4/1 lunch (10): rice "100";
//                4/2 breakfast (8): rice "100"; 4/2 snack 食ID 4 (10): potato "100" for 10.
//   diet kind 2: a snack only (食ID 5, 総数 4): rice "100".
// Department 2, diet kind 3: a closed meal on 4/3 (no lines).
// Not counted: a planned April meal and a closed May meal of kind 1.
void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES "
                              "(10, '米類', 1, 1), (20, 'いも', 2, 2), (190, '調味料', 3, 19)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量, 脂質, ﾅﾄﾘｳﾑ) VALUES "
                              "(101, '米', 10, 1, 1, 350, 1, 1), (102, 'じゃがいも', 20, 0, 1, 80, 0.1, 2),"
                              "(103, '食塩', 190, 1, 1, 0, 0, 39000)"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2024-04-01', 1, 1, 1, 10, '固定'), (2, '2024-04-01', 1, 1, 2, 10, '固定'),"
        "(3, '2024-04-02', 1, 1, 1, 8, '固定'), (4, '2024-04-02', 1, 1, 4, 10, '固定'),"
        "(5, '2024-04-05', 1, 2, 5, 4, '固定'), (6, '2024-04-03', 2, 3, 1, 6, '固定'),"
        "(7, '2024-04-09', 1, 1, 1, 10, '予定'), (8, '2024-05-01', 1, 1, 1, 10, '固定')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES "
        "(11, 1, 10, 0), (12, 1, 10, 1), (21, 2, 10, 0), (31, 3, 8, 0), (41, 4, 10, 0), (51, 5, 4, 0),"
        "(71, 7, 10, 0), (81, 8, 10, 0)"));
    runFixture(QStringLiteral(
        "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
        "(11, 1, 1, 101, '100'), (11, 2, 1, 102, '500'), (11, 3, 1, 103, '1'), (12, 1, 1, 101, '50'),"
        "(21, 1, 1, 101, '100'), (31, 1, 1, 101, '100'), (41, 1, 1, 102, '100'), (51, 1, 1, 101, '100'),"
        "(71, 1, 1, 101, '100'), (81, 1, 1, 101, '100')"));
    runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES (1, 1, 10, 200)"));
    runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES (1, 1, 202404, 250), (1, 2, 202404, 0)"));
}

QString text(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("-") : QString::number(v.toDouble());
}

// Header rows by diet kind: 日数 延食数 延人員 平均人員 回数 穀類ｴﾈﾙｷﾞ実績 給食費.
QStringList headers()
{
    QStringList out;
    QSqlQuery q(g_DB());
    q.exec(QStringLiteral("SELECT 部門ID, 食種ID, 月間給食日数, 月間給食延食数, 月間給食延人員, １日平均給食人員,"
                          " １日給食回数, 穀類ｴﾈﾙｷﾞ実績, 給食費 FROM 栄養管理状況ヘッダ ORDER BY 部門ID, 食種ID"));
    while (q.next()) {
        QStringList r;
        for (int c = 0; c < 9; ++c)
            r << text(q.value(c));
        out << r.join(QLatin1Char(' '));
    }
    return out;
}

// Group rows of a diet kind in 順 order: 群ID 使用量 純使用 群別標準量 熱量 脂質 ﾅﾄﾘｳﾑ.
QStringList groups(int kind)
{
    QStringList out;
    QSqlQuery q(g_DB());
    q.prepare(QStringLiteral("SELECT g.群ID, g.使用量, g.純使用, g.群別標準量, g.熱量, g.脂質, g.ﾅﾄﾘｳﾑ"
                             " FROM 栄養管理状況 g JOIN 栄養管理状況ヘッダ h ON g.管理状況ID = h.管理状況ID"
                             " JOIN 食品群 ON 食品群.群コード = g.群ID WHERE h.食種ID = ? ORDER BY 食品群.順"));
    q.addBindValue(kind);
    q.exec();
    while (q.next()) {
        QStringList r;
        for (int c = 0; c < 7; ++c)
            r << text(q.value(c));
        out << r.join(QLatin1Char(' '));
    }
    return out;
}

int rows(const QString &table)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

} // namespace

class TestGetujiBuilder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        makeFixture();
    }
    void cleanup() { m_db.reset(); }

    // Figures computed by hand (see the fixture).
    void monthOfADepartment()
    {
        MessageScript script;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 1)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        QCOMPARE(headers(), (QStringList{
                                // 2 days, 28 meals of 2 main meals: 14 person-days, 7 a day;
                                // cereal energy 350 g × 3.5 of every line, the marked dish too.
                                "1 1 2 28 14 7 2 1225 250",
                                // no main meal: no quotients; a 0 cost stays empty
                                "1 2 1 0 - - 0 350 -",
                                // served only by department 2: zeros
                                "1 3 0 0 - - 0 0 -"}));
        QCOMPARE(groups(1), (QStringList{
                                // rice: 350 g over 2 days = 175.0 a head, × 14 / 1000 = 2.45 -> 2.5 kg;
                                // nutrients of the printed dishes only: 300 g -> 1050 kcal / 2
                                "10 2.5 175 200 525 1.5 2",
                                // potato 50 + 10 g (the snack counts in usage) over 2 days
                                "20 0.4 30 - 24 0 1",
                                // 190: no amounts; sodium 390 mg / 2
                                "190 - - - 0 0 195",
                                // seeded group 200 without lines
                                "200 0 0 - 0 0 0"}));
        QCOMPARE(groups(2).first(), QStringLiteral("10 - 100 - 350 1 1"));
        QCOMPARE(groups(3), (QStringList{"10 0 0 - 0 0 0", "20 0 0 - 0 0 0", "190 - - - 0 0 0", "200 0 0 - 0 0 0"}));
    }

    // The builder reads each value as the file holds it: a flag written as
    // a word, numbers and quantities kept as texts (full-width, blanks)
    // give the figures the plain values give.
    void valuesKeptAsTextsCountAsTheirValues()
    {
        runFixture(QStringLiteral("UPDATE 給食内訳 SET 献立印刷 = ' True ' WHERE 献立ID = 12"));
        runFixture(QStringLiteral("UPDATE 給食内訳 SET 献立印刷 = '0' WHERE 献立ID = 11"));
        runFixture(QStringLiteral("UPDATE 給食 SET 総数 = CAST(' 10 ' AS TEXT) WHERE ID = 1"));
        runFixture(QStringLiteral("UPDATE 給食内訳 SET 食数 = CAST('10 ' AS TEXT) WHERE 献立ID = 11"));
        runFixture(QStringLiteral("UPDATE 献立内訳 SET 数量 = '１００' WHERE 献立ID = 11 AND 行 = 1"));
        runFixture(QStringLiteral("UPDATE 献立内訳 SET 数量 = ' 500 ' WHERE 献立ID = 11 AND 行 = 2"));
        runFixture(QStringLiteral("UPDATE 食品 SET 単総区分 = 'False', 使用係数 = CAST('1' AS TEXT) WHERE 食品ID = 102"));
        MessageScript script;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 1)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        QCOMPARE(headers().first(), QStringLiteral("1 1 2 28 14 7 2 1225 250"));
        QCOMPARE(groups(1), (QStringList{"10 2.5 175 200 525 1.5 2", "20 0.4 30 - 24 0 1", "190 - - - 0 0 195",
                                         "200 0 0 - 0 0 0"}));
    }

    // A food without 使用係数 adds nothing to the month, as the rule has it,
    // and the build names its line.
    void linesWithoutUseFactorAreListed()
    {
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 熱量) VALUES (104, 'しろさけ', 20, 1, 133)"));
        runFixture(QStringLiteral("UPDATE 給食内訳 SET 献立名 = '焼き魚' WHERE 献立ID = 41"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (41, 2, 1, 104, '80')"));
        MessageScript script;
        printing::LineProblems problems;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 1, &problems)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        QCOMPARE(problems.lines(),
                 QStringList(QStringLiteral("4月2日　本館・食種1　食事4　焼き魚　しろさけ　「80」：使用係数が登録されていません")));
        QCOMPARE(groups(1).at(1), QStringLiteral("20 0.4 30 - 24 0 1"));
    }

    // A month's foods are read some hundreds a statement: every food of
    // every line counts, at the edges of a statement's share as within.
    void everyFoodOfTheMonthCounts_data()
    {
        QTest::addColumn<int>("foods");
        for (int foods : {1, 255, 256, 257, 600})
            QTest::addRow("%d foods", foods) << foods;
    }

    void everyFoodOfTheMonthCounts()
    {
        QFETCH(int, foods);
        // Department 2's closed meal of 4/3 (diet kind 3): one dish, a line
        // of 100 g per head for each food, food i giving i kcal per 100 g.
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (61, 6, 6, 0)"));
        for (int i = 1; i <= foods; ++i) {
            runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量) VALUES (?, 'f', 20, 1, 1, ?)"),
                       {1000 + i, i});
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (61, ?, 1, ?, '100')"),
                       {i, 1000 + i});
        }
        MessageScript script;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 2)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        const QStringList row = groups(3).at(1).split(QLatin1Char(' '));
        QCOMPARE(row.at(0), QStringLiteral("20"));
        QCOMPARE(row.at(2), QString::number(100.0 * foods));         // 純使用: grams a person-day
        QCOMPARE(row.at(4), QString::number(foods * (foods + 1) / 2)); // 熱量
    }

    // A dish served to part of its meal's heads: department 2's meal of
    // 4/3 (総数 6) with a dish of 食数 3. A line a head weighs 食数/総数 of its
    // quantity (rice "100": 50 g, 175 kcal), a line for the dish's servings
    // its quantity over the servings times the same share (potato "300":
    // 50 g, 40 kcal).
    void servingsApartFromTheMealsHeadCount()
    {
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (61, 6, 3, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                                  "(61, 1, 1, 101, '100'), (61, 2, 1, 102, '300')"));
        MessageScript script;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 2)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        const auto columns = [](const QString &row) {
            const QStringList c = row.split(QLatin1Char(' '));
            return QStringList{c.at(0), c.at(2), c.at(4)}; // 群ID 純使用 熱量
        };
        const QStringList rows = groups(3);
        QCOMPARE(columns(rows.at(0)), (QStringList{"10", "50", "175"}));
        QCOMPARE(columns(rows.at(1)), (QStringList{"20", "50", "40"}));
    }

    // Each quantity text counts as itself, however like another it is:
    // two lines of rice a head in department 2's dish (食数 = 総数 6), the
    // texts read once each for the month.
    void eachQuantityTextCountsAsItself_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("grams"); // 純使用 of rice
        QTest::newRow("100 and 105") << "100" << "105" << "205";
        QTest::newRow("105 and 100") << "105" << "100" << "205";
        QTest::newRow("full-width, one character apart") << "１００" << "１０５" << "205";
        QTest::newRow("a fraction and another") << "1/2" << "1/4" << "0.8";
    }

    void eachQuantityTextCountsAsItself()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, grams);
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (61, 6, 6, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (61, 1, 1, 101, ?), (61, 2, 1, 101, ?)"),
                   {first, second});
        MessageScript script;
        QCOMPARE(shown(buildEiyoKanriJyokyo(2024, 4, 0, 2)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        const QStringList rice = groups(3).at(0).split(QLatin1Char(' '));
        QCOMPARE(rice.at(0), QStringLiteral("10"));
        QCOMPARE(rice.at(2), grams);
    }

    void allMenusCountsMarkedDishes()
    {
        MessageScript script;
        QVERIFY(MakeEiyoKanriJyokyo(2024, 4, 1, 1));
        // 350 g of rice: 1225 kcal / 2 days = 612.5 -> 613.
        QCOMPARE(groups(1).first(), QStringLiteral("10 2.5 175 200 613 1.8 2"));
    }

    void monthsWithoutWork_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("bumon");
        QTest::addColumn<int>("result");
        QTest::newRow("no closed meal") << 6 << 1 << int(BuildResult::NoData);
        QTest::newRow("month 0") << 0 << 1 << int(BuildResult::Built);
        QTest::newRow("department without closed meals") << 4 << 9 << int(BuildResult::Built);
    }
    void monthsWithoutWork()
    {
        QFETCH(int, month);
        QFETCH(int, bumon);
        QFETCH(int, result);
        MessageScript script;
        QCOMPARE(int(shown(buildEiyoKanriJyokyo(2024, month, 0, bumon))), result);
        QCOMPARE(rows(QStringLiteral("栄養管理状況ヘッダ")), 0);
        QCOMPARE(rows(QStringLiteral("栄養管理状況")), 0);
    }

    void databaseErrorKeepsTheTables_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("delete") << QStringLiteral("DELETE FROM 栄養管理状況");
        QTest::newRow("lines") << QStringLiteral("INNER JOIN 献立内訳");
        QTest::newRow("header") << QStringLiteral("INSERT INTO 栄養管理状況ヘッダ");
        QTest::newRow("group row") << QStringLiteral("INSERT INTO 栄養管理状況 (");
        QTest::newRow("cost") << QStringLiteral("FROM 給食費");
    }
    void databaseErrorKeepsTheTables()
    {
        QFETCH(QString, statement);
        runFixture(QStringLiteral("INSERT INTO 栄養管理状況ヘッダ (部門ID, 食種ID) VALUES (9, 9)"));
        db::setFailureInjector([statement](const QString &sql) { return sql.contains(statement); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const BuildResult r = shown(buildEiyoKanriJyokyo(2024, 4, 0, 1));
        db::setFailureInjector({});
        QCOMPARE(r, BuildResult::Failed);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("栄養管理状況作成中にエラーが発生しました。\r9999 ")));
        QCOMPARE(rows(QStringLiteral("栄養管理状況ヘッダ")), 1);
        QCOMPARE(rows(QStringLiteral("栄養管理状況")), 0);
    }

    // The figures of each diet kind, read in one statement, are those of
    // the three statements a diet kind had: days, main meals' head counts
    // and main meals a day.
    void kindFiguresMatchTheOldQueries()
    {
        // A diet kind with no main meal, one with a Null head count.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(9, '2024-04-07', 1, 6, 4, 3, '固定'), (10, '2024-04-08', 1, 7, 2, NULL, '固定'), "
                                  "(11, '2024-04-30', 1, 1, 3, 12, '固定')"));
        const QVariantList month{toDbDate(QDate(2024, 4, 1)), toDbDate(QDate(2024, 5, 1)), QStringLiteral("固定"), 1};
        const auto figures = kindFigures(2024, 4, 1);
        QVERIFY(figures);
        QCOMPARE(figures->size(), 4);
        for (qint32 s : {1, 2, 6, 7, 8}) {
            const QVariantList ds = month + QVariantList{s};
            const int days = db::scalar(QStringLiteral("SELECT COUNT(DISTINCT 月日) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                       " AND 区 = ? AND 部門ID = ? AND 種ID = ?"), ds).toInt();
            const double meals = db::scalar(QStringLiteral("SELECT TOTAL(総数) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                           " AND 区 = ? AND 部門ID = ? AND 種ID = ? AND 食ID <= 3"), ds).toDouble();
            const int perDay = db::scalar(QStringLiteral("SELECT COUNT(DISTINCT 食ID) FROM 給食 WHERE 月日 >= ? AND 月日 < ?"
                                                         " AND 区 = ? AND 部門ID = ? AND 種ID = ? AND 食ID <= 3"), ds).toInt();
            const KindFigures f = figures->value(s);
            QCOMPARE(f.days, days);
            QCOMPARE(f.meals, meals);
            QCOMPARE(f.mealsADay, perDay);
        }
    }

    // The diet kinds of the month's closed meals, walked kind by kind on the
    // partial index, are those the one statement over every closed meal of
    // the month gave, in its order, whatever else the file holds; and each
    // statement of the walk seeks the index (a state bound as a value, or
    // written otherwise than the index's condition, makes SQLite read every
    // closed meal again).
    void closedKindsAreThoseOfTheMonth_data()
    {
        QTest::addColumn<QString>("meals");   // more meals (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区)
        QTest::newRow("the fixture") << QString();
        QTest::newRow("kinds only planned, served, or closed in other months")
            << "(20, '2024-04-10', 1, 9, 1, 1, '予定'), (21, '2024-04-11', 1, 10, 1, 1, '実施'),"
               " (22, '2024-03-31', 2, 11, 1, 1, '固定'), (23, '2024-05-01', 2, 12, 1, 1, '固定')";
        QTest::newRow("a meal without a kind, a kind 0, kinds written as a real and a text")
            << "(20, '2024-04-10', 2, NULL, 1, 1, '固定'), (21, '2024-04-11', 1, 0, 1, 1, '固定'),"
               " (22, '2024-04-12', 1, 2.0, 1, 1, '固定'), (23, '2024-04-13', 2, 4.5, 1, 1, '固定'),"
               " (24, '2024-04-14', 2, 'x', 1, 1, '固定'), (25, '2024-03-14', 2, 'a', 1, 1, '固定')";
        QTest::newRow("the last day and the first of the next month")
            << "(20, '2024-04-30', 2, 13, 1, 1, '固定'), (21, '2024-05-01', 2, 14, 1, 1, '固定')";
    }

    void closedKindsAreThoseOfTheMonth()
    {
        QFETCH(QString, meals);
        if (!meals.isEmpty())
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES ") + meals);
        QList<qint32> old;
        auto q = db::select(QStringLiteral("SELECT 種ID FROM (SELECT DISTINCT 種ID FROM 給食"
                                           " WHERE 月日 >= ? AND 月日 < ? AND 区 = ?) ORDER BY 種ID"),
                            {toDbDate(QDate(2024, 4, 1)), toDbDate(QDate(2024, 5, 1)), QStringLiteral("固定")});
        QVERIFY(q);
        while (q->next())
            old << q->value(0).toInt();

        QStringList statements;
        db::setFailureInjector([&statements](const QString &sql) {
            statements << sql;
            return false;
        });
        DbError err;
        const auto kinds = closedKindsOfMonth(QDate(2024, 4, 1), &err);
        db::setFailureInjector({});
        QVERIFY2(kinds, qPrintable(err.text()));
        QCOMPARE(*kinds, old);
        statements.removeDuplicates();
        QCOMPARE(statements.size(), 4);
        for (const QString &sql : statements) {
            const QString plan = queryPlan(sql).join(QStringLiteral(" | "));
            QVERIFY2(plan.contains(QStringLiteral("INDEX 給食_固定種月日 (")), qPrintable(sql + QStringLiteral("\n  ") + plan));
        }
    }

    // The standards and costs of a department, read once, are what the
    // statements of each diet kind and group gave.
    void standardsAndCostsMatchTheOldQueries()
    {
        runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES "
                                  "(1, 2, 20, 80), (1, 1, 190, NULL), (2, 1, 10, 150)"));
        // 給食費 as the upgrade makes it in an older file: no key, so a
        // diet kind may have two rows of a month.
        runFixture(QStringLiteral("DROP INDEX 給食費_月"));
        runFixture(QStringLiteral("INSERT INTO 給食費 (部門ID, 食種ID, 年月, 給食費) VALUES "
                                  "(1, 1, 202404, 260), (1, 3, 202404, 300), (1, 3, 202405, 310)"));
        for (qint32 d : {1, 2}) {
            const auto standards = groupStandards(d);
            const auto costs = mealCosts(d, 202404);
            QVERIFY(standards && costs);
            for (qint32 s : {1, 2, 3}) {
                for (qint32 g : {10, 20, 190, 200})
                    QCOMPARE(standards->value({s, g}),
                             db::scalar(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 部門ID = ? AND 食種ID = ? AND 群ID = ?"),
                                        {d, s, g}));
                QCOMPARE(costs->value(s),
                         db::scalar(QStringLiteral("SELECT 給食費 FROM 給食費 WHERE 部門ID = ? AND 食種ID = ? AND 年月 = ?"),
                                    {d, s, 202404}));
            }
        }
        QCOMPARE(mealCosts(1, 202404)->value(1).toInt(), 250);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

ZENBAKO_TEST_MAIN(TestGetujiBuilder)
#include "tst_getujibuilder.moc"
