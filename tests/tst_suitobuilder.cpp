#include "support/TestSupport.h"

#include "db/DatabaseValues.h"
#include "printing/BuilderSupport.h"
#include "reports/SuitoBuilder.h"
#include "ui/NoticeBox.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace suito;

// The messages a build hands back, shown as the screen shows them (the
// tests script the boxes), and its result.
template <typename Outcome>
auto shown(const Outcome &outcome)
{
    showNotices(outcome.notices);
    return outcome.result;
}

namespace {

const QDate kFirst(2024, 4, 1);
const QDate kLast(2024, 4, 10);

// Two departments; groups 穀類 (10) and 野菜 (60) before the seeded 200.
// Foods: 101 rice (group 10, per person, 40 kcal per 100 g), 102 carrot
// (group 60, for all servings), 103 a food whose group does not exist.
// Department 1, diet kind 1, planned meals in 4/1-4/10:
//   4/1 (総数 10): dish 1001 printed: 101 "1", 101 "1" (0.4 kcal each),
//                  102 "1/2" (0.05 g a head), 103 "100" (no group);
//                  dish 1002 marked 献立印刷: 101 "10";
//                  dish 1003 with an empty mark (unticked, as the menu
//                  editor shows it, so printed): 101 "5" (2 kcal);
//   4/3 (総数 5):  dish 1004: 102 "100" for 5 servings (20 g a head).
// Diet kind 2 of department 1: planned on 5/1 only, served in the period.
// Diet kind 300 of department 1: planned on 4/2. Department 2, kind 1:
// planned on 4/5.
void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (10, '穀類', 1, 1), (60, '野菜', 2, 6)"));
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 使用係数, 熱量, 水分, 植物性蛋白, VB1) VALUES "
        "(101, '米', 10, 1, 1, 40, 15.5, 6.1, 0.08), (102, '人参', 60, 0, 1, 30, 90, 0.6, 0.05),"
        "(103, '謎', 999, 1, 1, 1000, 50, 10, 1)"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
        "(1, '2024-04-01', 1, 1, 1, 10, '予定'), (2, '2024-04-03', 1, 1, 2, 5, '予定'),"
        "(3, '2024-05-01', 1, 2, 1, 5, '予定'), (4, '2024-04-04', 1, 2, 1, 5, '実施'),"
        "(5, '2024-04-02', 1, 300, 1, 1, '予定'), (6, '2024-04-05', 2, 1, 1, 1, '予定')"));
    runFixture(QStringLiteral(
        "INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES "
        "(1001, 1, 'ご飯', 10, 0), (1002, 1, 'おかゆ', 10, 1), (1003, 1, '雑炊', 10, NULL),"
        "(1004, 2, 'サラダ', 5, 0), (1005, 3, 'ご飯', 5, 0), (1006, 4, 'ご飯', 5, 0),"
        "(1007, 5, 'ご飯', 1, 0), (1008, 6, 'ご飯', 1, 0)"));
    runFixture(QStringLiteral(
        "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
        "(1001, 1, 1, 101, '1'), (1001, 2, 1, 101, '1'), (1001, 3, 1, 102, '1/2'), (1001, 4, 1, 103, '100'),"
        "(1002, 1, 1, 101, '10'), (1003, 1, 1, 101, '5'), (1004, 1, 1, 102, '100'),"
        "(1005, 1, 1, 101, '100'), (1006, 1, 1, 101, '100'), (1007, 1, 1, 101, '50'), (1008, 1, 1, 101, '80')"));
    runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 水分, 動物性蛋白, VB1) VALUES (1, 1, 1800, 2, NULL, 1.1)"));
    runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES (1, 1, 10, 0.5), (1, 1, 60, 0)"));
}

// The rows of one block by 順番: every column as text ("<null>" for Null).
QList<QStringList> block(int bumon, int kind)
{
    QList<QStringList> rows;
    QSqlQuery q(g_DB());
    q.prepare(QStringLiteral("SELECT * FROM 栄養出納表 WHERE 部門ID = ? AND 食種ID = ? ORDER BY モード, 順番"));
    q.addBindValue(bumon);
    q.addBindValue(kind);
    q.exec();
    while (q.next()) {
        QStringList r;
        for (int c = 0; c < 20; ++c)
            r << (q.value(c).isNull() ? QStringLiteral("<null>") : q.value(c).toString());
        rows << r;
    }
    return rows;
}

// Columns of a row: 3 日付0, 4 順番, 5.. 日付1.., 16 旬間合計, 17 １人平均, 18 標準量, 19 過不足率.
QStringList days(const QStringList &row, int count)
{
    return row.mid(5, count);
}

const QString N = QStringLiteral("<null>");

} // namespace

class TestSuitoBuilder : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        makeFixture();
    }
    void cleanup() { m_db.reset(); }

    void nutrientRowTable()
    {
        const auto &r = nutrientRows();
        QCOMPARE(r[0].label, QStringLiteral("熱　量　　Kcal"));
        QCOMPARE(r[6].label, QStringLiteral("ﾅﾄﾘｳﾑ 　　mg"));
        QCOMPARE(r[7].label, QStringLiteral("ｶﾘｳﾑ 　　 mg"));
        QCOMPARE(r[8].label, QStringLiteral("ｶﾙｼｳﾑ　　 mg"));
        QCOMPARE(r[9].label, QStringLiteral("　鉄　　　mg"));
        QCOMPARE(r[5].column, QStringLiteral("糖質"));
        QCOMPARE(r[12].format, QStringLiteral("##0.00"));
    }

    void standardText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 1800.0 << QStringLiteral("1800");
        QTest::newRow("single of 1.1") << double(1.1f) << QStringLiteral("1.1");
        QTest::newRow("single of 2.35") << double(2.35f) << QStringLiteral("2.35");
        QTest::newRow("seven digits") << double(1234.567f) << QStringLiteral("1234.567");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
    }
    void standardText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(suito::standardText(value), text);
    }

    // Hand-computed block of department 1, diet kind 1, printed dishes only:
    // 1001 and 1003, whose empty mark is unticked.
    void blockOfPrintedDishes()
    {
        MessageScript script;
        QCOMPARE(shown(buildEiyoSuitoHyo(1, 1, kFirst, kLast, 0)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        const QList<QStringList> b = block(1, 1);
        QCOMPARE(b.size(), 16 + 3);
        // Energy: 0.4 + 0.4 + 0.015 + 2 on 4/1 sums to "3" (formatted once), 6 on 4/3.
        QCOMPARE(b[0][3], QStringLiteral("熱　量　　Kcal"));
        QCOMPARE(days(b[0], 11), (QStringList{"3", N, "6", N, N, N, N, N, N, N, N}));
        QCOMPARE(b[0].mid(16), (QStringList{"9", "1", "1800", "0.1"}));
        // Water: 0.31 + 0.045 + 0.775 g -> "1.1"; 18 g; average 1.913 -> "1.9" of a standard of 2.
        QCOMPARE(days(b[1], 3), (QStringList{"1.1", N, "18.0"}));
        QCOMPARE(b[1].mid(16), (QStringList{"19.1", "1.9", "2", "95.0"}));
        // Animal protein: Null standard -> formatted zero, no rate.
        QCOMPARE(b[2].mid(16), (QStringList{"0.0", "0.0", "0.0", N}));
        // VB1: 0.0016 + 0.000025 + 0.004 mg, then 0.01; standard 1.1 (single).
        QCOMPARE(b[12][3], QStringLiteral("ＶＢ１　　mg"));
        QCOMPARE(b[12].mid(16), (QStringList{"0.02", "0.00", "1.1", "0.0"}));
        // Food groups in 順 order: the food without a group counts nowhere.
        QCOMPARE(b[16][3], QStringLiteral("穀類"));
        QCOMPARE(b[16][4], QStringLiteral("16"));
        QCOMPARE(days(b[16], 3), (QStringList{"7.0", N, "0.0"}));
        QCOMPARE(b[16].mid(16), (QStringList{"7.0", "0.7", "0.5", "140.0"}));
        QCOMPARE(b[17][3], QStringLiteral("野菜"));
        QCOMPARE(days(b[17], 3), (QStringList{"0.1", N, "20.0"}));
        QCOMPARE(b[17].mid(16), (QStringList{"20.1", "2.0", "0", "0.0"}));
        QCOMPARE(b[18][3], QStringLiteral("栄養補助食品"));
        QCOMPARE(b[18].mid(16), (QStringList{"0.0", "0.0", N, "0.0"}));
    }

    // A food without 使用係数 (80 g of salmon): its lines add nothing, as the
    // rule has it, and the build names each counted line; a line of a dish
    // the ledger leaves out is not named.
    void linesWithoutUseFactorAreListed()
    {
        runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 熱量) VALUES (104, 'しろさけ', 60, 1, 133)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                                  "(1004, 2, 1, 104, '80'), (1002, 2, 1, 104, '80')"));
        MessageScript script;
        printing::LineProblems problems;
        QCOMPARE(shown(buildEiyoSuitoHyo(1, 1, kFirst, kLast, 0, &problems)), BuildResult::Built);
        VERIFY_MESSAGES(script);
        QCOMPARE(problems.lines(),
                 QStringList(QStringLiteral("4月3日　本館・食種1　食事2　サラダ　しろさけ　「80」：使用係数が登録されていません")));
        const QList<QStringList> b = block(1, 1);
        QCOMPARE(days(b[0], 3), (QStringList{"3", N, "6"}));
        QCOMPARE(days(b[17], 3), (QStringList{"0.1", N, "20.0"}));
    }

    void allDishesCountsMarkedAndEmptyMarks()
    {
        MessageScript script;
        QCOMPARE(shown(buildEiyoSuitoHyo(1, 1, kFirst, kLast, 1)), BuildResult::Built);
        const QList<QStringList> b = block(1, 1);
        // 0.815 + 4 + 2 kcal; rice 2 + 10 + 5 g.
        QCOMPARE(b[0][5], QStringLiteral("7"));
        QCOMPARE(b[16][5], QStringLiteral("17.0"));
    }

    // Blocks: every department and diet kind with meals in the period; a
    // diet kind whose period meals are all served gets empty days and zeros;
    // diet kind 300 keeps its number.
    void blocksOfThePeriod()
    {
        MessageScript script;
        QCOMPARE(shown(buildEiyoSuitoHyo(1, 1, kFirst, kLast, 0)), BuildResult::Built);
        QSqlQuery q(g_DB());
        q.exec(QStringLiteral("SELECT 部門ID, 食種ID, COUNT(*) FROM 栄養出納表 GROUP BY 部門ID, 食種ID ORDER BY 部門ID, 食種ID"));
        QStringList blocks;
        while (q.next())
            blocks << QStringLiteral("%1/%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        QCOMPARE(blocks, (QStringList{"1/1:19", "1/2:19", "1/300:19", "2/1:19"}));

        const QList<QStringList> served = block(1, 2);
        QCOMPARE(days(served[0], 11), QStringList(11, N));
        QCOMPARE(served[0].mid(16), (QStringList{"0", "0", "0", N}));
        QCOMPARE(block(1, 300)[16][6], QStringLiteral("50.0"));
        QCOMPARE(block(2, 1)[0][9], QStringLiteral("32"));
    }

    void servedLedgerOfAnotherDepartmentIsNotFound()
    {
        runFixture(QStringLiteral("INSERT INTO 栄養出納表 (モード, 部門ID, 食種ID) VALUES (1, 9, 9)"));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(shown(buildEiyoSuitoHyo(2, 2, kFirst, kLast, 0)), BuildResult::NotFound);
        QCOMPARE(script.texts(), QStringList{"実施献立が見つかりません．"});
        QCOMPARE(script.shown().first().title, QStringLiteral("実施・調理表エラー"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 栄養出納表")).toInt(), 0);
    }

    void eleventhDayOfALongPeriod()
    {
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (7, '2024-03-31', 1, 1, 1, 1, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 食数, 献立印刷) VALUES (1009, 7, 1, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (1009, 1, 1, 101, '110')"));
        MessageScript script;
        QCOMPARE(shown(buildEiyoSuitoHyo(1, 1, QDate(2024, 3, 21), QDate(2024, 3, 31), 0)), BuildResult::Built);
        const QList<QStringList> b = block(1, 1);
        QCOMPARE(b[0][15], QStringLiteral("44"));
        QCOMPARE(b[0].mid(16, 2), (QStringList{"44", "4"}));
        QCOMPARE(b[16].mid(16, 2), (QStringList{"110.0", "10.0"}));
    }

    // A failing statement rolls the build back: the box, Failed, and the
    // table as it was.
    void databaseErrorKeepsTheTable_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::newRow("delete") << QStringLiteral("DELETE FROM 栄養出納表");
        QTest::newRow("lines") << QStringLiteral("INNER JOIN 献立内訳");
        QTest::newRow("insert") << QStringLiteral("INSERT INTO 栄養出納表");
        QTest::newRow("standards") << QStringLiteral("FROM 基準栄養量");
    }
    void databaseErrorKeepsTheTable()
    {
        QFETCH(QString, statement);
        runFixture(QStringLiteral("INSERT INTO 栄養出納表 (モード, 部門ID, 食種ID) VALUES (1, 9, 9)"));
        db::setFailureInjector([statement](const QString &sql) { return sql.contains(statement); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const BuildResult r = shown(buildEiyoSuitoHyo(1, 1, kFirst, kLast, 0));
        db::setFailureInjector({});
        QCOMPARE(r, BuildResult::Failed);
        QVERIFY(script.texts().value(0).startsWith(QStringLiteral("栄養出納表作成中にエラーが発生しました。\r9999 ")));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM 栄養出納表")).toInt(), 1);
    }

    // The reads that replaced one query per block give the rows those
    // queries gave: the departments and diet kinds with meals of a state,
    // the blocks of the period, and each block's lines in their order.
    void readsMatchThePerBlockQueries()
    {
        // A department with served meals only, a meal without dishes, and
        // a planned meal of 4/9 in department 2, diet kind 2.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(7, '2024-04-02', 3, 1, 1, 5, '実施'), (8, '2024-04-06', 4, 4, 1, 5, '予定'), "
                                  "(9, '2024-04-09', 2, 2, 2, 3, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) VALUES "
                                  "(1009, 7, 'パン', 5, 0), (1010, 9, '麺', 3, 0)"));
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES "
                                  "(1009, 1, 1, 101, '60'), (1010, 1, 1, 101, '70'), (1010, 2, 1, 102, '2')"));
        auto column = [](const QString &sql, const QVariantList &params) {
            QList<qint32> ids;
            auto q = db::select(sql, params);
            while (q && q->next())
                ids << q->value(0).toInt();
            return ids;
        };
        for (const QString state : {QStringLiteral("予定"), QStringLiteral("実施")}) {
            const QList<qint32> bumons = column(QStringLiteral("SELECT 部門ID FROM 栄養出納クエリー WHERE 区 = ? GROUP BY 部門ID"), {state});
            const QList<qint32> kinds = column(QStringLiteral("SELECT 種ID FROM 栄養出納クエリー WHERE 区 = ? GROUP BY 種ID"), {state});
            QCOMPARE(departmentsWithMeals(state).value_or(QList<qint32>{-1}), bumons);
            QCOMPARE(dietKindsWithMeals(state).value_or(QList<qint32>{-1}), kinds);
            QVERIFY(bumons.size() >= 2);
            // Blocks: each pair that the per-block query found in the period.
            const auto pairs = pairsWithMeals(kFirst, kLast);
            QVERIFY(pairs);
            for (qint32 d : bumons)
                for (qint32 k : kinds)
                    QCOMPARE(pairs->contains({d, k}),
                             !db::scalar(QStringLiteral("SELECT 1 FROM 栄養出納クエリー WHERE 部門ID = ? AND 種ID = ?"
                                                        " AND 月日 BETWEEN ? AND ? LIMIT 1"),
                                         {d, k, toDbDate(kFirst), toDbDate(kLast)})
                                  .isNull());
        }
        // The lines: the period's, block by block, in the order of the
        // block's own query.
        QString nutrients;
        for (const NutrientRow &r : nutrientRows())
            nutrients += QStringLiteral(", 食品.") + db::quoteIdentifier(r.column);
        const QString lines = QStringLiteral(
            "SELECT 給食.月日, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量, 食品.使用係数, 食品.廃棄率, "
            "給食内訳.献立印刷, 食品群.群コード%1, 給食内訳.献立名, 食品.食品名, 給食.食ID FROM 給食 "
            "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
            "INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID "
            "INNER JOIN 食品群 ON 食品.群コード = 食品群.群コード ").arg(nutrients);
        auto rows = [](const QString &sql, const QVariantList &params, int skip) {
            QMap<QString, QStringList> byBlock;
            auto q = db::select(sql, params);
            while (q && q->next()) {
                QStringList cells;
                for (int c = skip; c < q->record().count(); ++c)
                    cells << q->value(c).toString();
                byBlock[skip ? q->value(0).toString() + u',' + q->value(1).toString() : QString()] << cells.join(u'|');
            }
            return byBlock;
        };
        const auto period = rows(periodLinesSql(), {QStringLiteral("予定"), toDbDate(kFirst), toDbDate(kLast)}, 2);
        int blocks = 0;
        for (qint32 d : {1, 2, 3, 4})
            for (qint32 k : {1, 2, 300}) {
                const QStringList one = rows(lines + QStringLiteral("WHERE 給食.部門ID = ? AND 給食.種ID = ? AND 給食.区 = ?"
                                                                    " AND 給食.月日 BETWEEN ? AND ?"),
                                             {d, k, QStringLiteral("予定"), toDbDate(kFirst), toDbDate(kLast)}, 0)
                                            .value(QString());
                QCOMPARE(period.value(QStringLiteral("%1,%2").arg(d).arg(k)), one);
                blocks += one.isEmpty() ? 0 : 1;
            }
        QCOMPARE(blocks, 4);
    }

    // The standards, read once, are what each block's statements gave.
    void standardsMatchThePerBlockQueries()
    {
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, VC) VALUES (2, 1, 1600, 90)"));
        runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES (2, 1, 60, 250), (1, 2, 999, 5)"));
        Standards standards;
        QVERIFY(readStandards(&standards));
        QStringList columns;
        for (const NutrientRow &r : nutrientRows())
            columns << db::quoteIdentifier(r.column);
        for (qint32 d : {1, 2, 3})
            for (qint32 s : {1, 2}) {
                auto st = db::select(QStringLiteral("SELECT ") + columns.join(u',')
                                         + QStringLiteral(" From 基準栄養量 WHERE 部門ID = ? AND 食種ID = ?"),
                                     {d, s});
                QVERIFY(st);
                const bool stored = st->next();
                QCOMPARE(standards.nutrients.contains({d, s}), stored);
                for (int j = 0; stored && j < kNutrientRows; ++j)
                    QCOMPARE(standards.nutrients.value({d, s})[j], st->value(j));
                QHash<qint32, QVariant> groups;
                auto gs = db::select(QStringLiteral("SELECT 群別標準量.群ID, 群別標準量.標準量 FROM 食品群"
                                                    " INNER JOIN 群別標準量 ON 食品群.群コード = 群別標準量.群ID"
                                                    " WHERE 群別標準量.部門ID = ? AND 群別標準量.食種ID = ? ORDER BY 食品群.順"),
                                     {d, s});
                while (gs && gs->next())
                    groups.insert(gs->value(0).toInt(), gs->value(1));
                QCOMPARE(standards.groups.value({d, s}), groups);
            }
        QCOMPARE(standards.groups.value({2, 1}).value(60).toInt(), 250);
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

ZENBAKO_TEST_MAIN(TestSuitoBuilder)
#include "tst_suitobuilder.moc"
