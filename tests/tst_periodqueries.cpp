#include "support/TestSupport.h"

#include "db/Database.h"
#include "printing/KensyokuboBuilder.h"
#include "printing/MenuPrintData.h"
#include "printing/OrderBuilders.h"
#include "printing/SheetProcedures.h"
#include "reports/GetujiBuilder.h"
#include "reports/GetujiCosts.h"
#include "reports/SuitoBuilder.h"

#include <QRegularExpression>

#include <functional>

// The statements that read the meals of a period: each is run by the
// builder that owns it on a small facility, and its plan must seek the
// period by date. Reading every meal of a state for a period (what the state
// index alone gave) is the fault this guards against: most meals of a year
// share one state.
namespace {

// Two departments, a closed March, a served 31 March, a planned April 上旬.
void fixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名, 一括発注) VALUES (1, '本館', 'いいえ'), (2, '東館', 'はい')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (1, 1, '常食', 40), (2, 1, '常食', 20)"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '穀類', 1)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 商店1ID, 単総区分, 発在区分, 実括区分, 使用係数, "
                              "発注単位, 発注係数, 廃棄率, 熱量) VALUES (101, '精白米', 10, 1, 1, 1, 0, 1, 'kg', 1000, 0, 356)"));
    int id = 0;
    for (const auto &[day, state] : {std::pair{"2026-03-02", "固定"}, {"2026-03-20", "固定"}, {"2026-03-31", "実施"},
                                     {"2026-04-01", "予定"}, {"2026-04-02", "予定"}}) {
        for (int bumon = 1; bumon <= 2; ++bumon) {
            ++id;
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, 1, 1, 40, ?)"),
                       {id, QString::fromUtf8(day), bumon, QString::fromUtf8(state)});
            runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番, 献立印刷) VALUES (?, ?, 'ご飯', 40, 1, 0)"),
                       {id, id});
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 101, '80')"), {id});
        }
    }
    runFixture(QStringLiteral("DELETE FROM 現在予定処理月"));
    runFixture(QStringLiteral("INSERT INTO 現在予定処理月 VALUES (1, 2026, 4, '上旬')"));
}

// A condition on the meal date: the statements this test is about.
bool readsAPeriod(const QString &sql)
{
    static const QRegularExpression dated(QStringLiteral("WHERE.*月日\\s*(>=|<=|<|>|=|BETWEEN|IN\\b)"),
                                          QRegularExpression::DotMatchesEverythingOption
                                              | QRegularExpression::CaseInsensitiveOption
                                              | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression meals(QStringLiteral("\\b(給食|給食クエリー|栄養出納クエリー)\\b"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    return dated.match(sql).hasMatch() && meals.match(sql).hasMatch();
}

// Why a plan reads more than its period ("" when it does not): a scan of the
// meal, dish or line table, or a search of the meals without the date.
QString planFault(const QStringList &plan)
{
    static const QRegularExpression scan(QStringLiteral("^SCAN (給食|給食内訳|献立内訳)( |$)"));
    // The search's terms stand in the parentheses after the index name.
    static const QRegularExpression meals(QStringLiteral("^SEARCH 給食 .*\\(([^()]*)\\)$"));
    for (const QString &line : plan) {
        if (scan.match(line).hasMatch())
            return line;
        const QRegularExpressionMatch m = meals.match(line);
        if (m.hasMatch() && !m.captured(1).contains(QStringLiteral("月日"))
            && !m.captured(1).contains(QStringLiteral("rowid=?")))
            return line;
    }
    return {};
}

} // namespace

class TestPeriodQueries : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { db::setFailureInjector({}); }
    void periodQueriesSeekTheDate();
};

void TestPeriodQueries::periodQueriesSeekTheDate()
{
    TestDatabase t;
    QVERIFY(t.isValid());
    fixture();
    QStringList seen;
    db::setFailureInjector([&seen](const QString &sql) {
        if (readsAPeriod(sql) && !seen.contains(sql))
            seen << sql;
        return false;
    });

    MessageScript script;
    // The ledger (its block query), the three order builders (their line
    // query), the monthly builder (its lines and departments with meals),
    // the month's cost rows, the menu prints and the tasting record.
    QCOMPARE(suito::buildEiyoSuitoHyo(1, 1, QDate(2026, 4, 1), QDate(2026, 4, 10), 1).result,
             suito::BuildResult::Built);
    for (auto *build : {MakePHattyu1, MakePHattyu2, MakeHattyu}) {
        qint16 perDepartment = 1, shop = 0;
        QVERIFY(build(1, perDepartment, shop));
    }
    QVERIFY(getuji::MakeEiyoKanriJyokyo(2026, 3, 0, 1));
    QVERIFY(getuji::monthCostRows(2026, 3).has_value());
    DbError err;
    const auto days = menuprint::gridDays(1, QDate(2026, 4, 1), QDate(2026, 4, 10), &err);
    QVERIFY2(days && days->size() == 2, qPrintable(err.text()));
    QVERIFY(menuprint::MakeSyunkanKondateHyo(*days, 0, 1, {}, &err));
    QCOMPARE(menuprint::MakeKondateHyo(1, QDate(2026, 4, 1), QDate(2026, 4, 10), 0, {}, &err),
             menuprint::BuildResult::Ok);
    QCOMPARE(kensyokubo::MakeKensyokubo(1, 1, QDate(2026, 4, 1), QDate(2026, 4, 10), 0, 1, {}, &err),
             menuprint::BuildResult::Ok);
    db::setFailureInjector({});
    VERIFY_MESSAGES(script);

    // Each builder above reads a period: the ledger, the orders, the month,
    // the cost rows, the grid, the table and the tasting record at least.
    QVERIFY2(seen.size() >= 10, qPrintable(seen.join(QLatin1Char('\n'))));
    for (const QString &sql : seen) {
        const QStringList plan = queryPlan(sql);
        const QString fault = planFault(plan);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1\n  reads more than its period: %2\n  plan: %3")
                                                 .arg(sql, fault, plan.join(QStringLiteral(" | ")))));
        // The closed meals' partial index of diet kinds serves only the
        // statements written for it (db/Schema.cpp): with the state bound as
        // 固定, another statement that took it would read its rows in
        // another order, or every closed meal of a kind.
        if (!sql.contains(QStringLiteral("種ID IS 種ID"))) {
            const QStringList closed = queryPlan(sql, QStringLiteral("固定"));
            QVERIFY2(!closed.join(QLatin1Char(' ')).contains(QStringLiteral("給食_固定種月日")),
                     qPrintable(sql + QStringLiteral("\n  plan: ") + closed.join(QStringLiteral(" | "))));
        }
    }
}

ZENBAKO_TEST_MAIN(TestPeriodQueries)
#include "tst_periodqueries.moc"
