#include "support/TestSupport.h"

#include "db/Database.h"
#include "printing/BuilderSupport.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/OrderBuilders.h"
#include "reports/GetujiBuilder.h"
#include "reports/SuitoBuilder.h"

#include <QSet>

// The lists of lines that the sheets name after their build: those without
// an amount (the menu detail, the ten-day ledger and the monthly report),
// and the totals printed as typed though not in the sheet's unit (the
// cooking sheet and the orders). The same dish (卵スープ: 20 of たまねぎ, a
// food without 使用係数, and 300 of 砂糖 for all servings, a food without
// 使用単位 cooked and ordered in kg) on 11 December in two meals of one
// diet kind, in another diet kind of the department and in a diet kind of
// another department that has the same name, and in a meal whose 食ID has
// no 食事名. Every line must be told apart from the others.

namespace {

const QString kOnion = QStringLiteral("たまねぎ　「20」：使用係数が登録されていません");
const QString kSugar = QStringLiteral("砂糖　「300」：使用単位が登録されていません");

QString line(const QString &where, const QString &meal, const QString &food)
{
    return QStringLiteral("12月11日　") + where + QStringLiteral("　") + meal + QStringLiteral("　卵スープ　") + food;
}

// The lines of the warning that starts with lead.
QStringList listed(const Notices &notices, const QString &lead)
{
    for (const Notice &n : notices) {
        const QStringList text = n.text.split(QLatin1Char('\r'));
        if (text.first() == lead)
            return text.mid(1);
    }
    return {};
}

void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (60, '野菜', 1, 6), (30, '砂糖', 2, 3)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 熱量) VALUES (201, 'たまねぎ', 60, 1, 37)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 発在区分, 使用係数, 調理単位, 調理係数, "
                              "発注単位, 発注係数, 熱量) VALUES (202, '砂糖', 30, 0, 1, 1, 'kg', 1000, 'kg', 1000, 384)"));
    runFixture(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2025, 現在予定処理月 = 12, 現在予定処理旬 = '中旬'"));
    // The same meals planned (ledger, menu detail) and closed (monthly).
    // 部門ID, 種ID, 食ID of each meal.
    const int meals[][3] = {{1, 1, 2}, {1, 1, 3}, {1, 2, 2}, {2, 1, 2}, {1, 1, 9}};
    int id = 0;
    for (const QString state : {QStringLiteral("予定"), QStringLiteral("固定")}) {
        for (const auto &m : meals) {
            ++id;
            runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                      "VALUES (?, '2025-12-11', ?, ?, ?, 10, ?)"),
                       {id, m[0], m[1], m[2], state});
            runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 献立印刷) "
                                      "VALUES (?, ?, '卵スープ', 10, 0)"),
                       {id, id});
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) "
                                      "VALUES (?, 1, 1, 201, '20'), (?, 2, 1, 202, '300')"),
                       {id, id});
        }
    }
}

} // namespace

class TestLineLists : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        makeFixture();
    }

    void eachMealHasItsLine_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        auto lines = [](const QString &food, bool everyDepartment) {
            QStringList out{line(QStringLiteral("本館・常食"), QStringLiteral("昼食"), food),
                            line(QStringLiteral("本館・常食"), QStringLiteral("夕食"), food),
                            line(QStringLiteral("本館・常食"), QStringLiteral("食事9"), food),
                            line(QStringLiteral("本館・軟食"), QStringLiteral("昼食"), food)};
            if (everyDepartment)
                out << line(QStringLiteral("別館・常食"), QStringLiteral("昼食"), food);
            return out;
        };
        // The monthly report is one department's; the others span every
        // department.
        QTest::newRow("menu detail") << "menu detail" << lines(kOnion, true);
        QTest::newRow("ten-day ledger") << "ledger" << lines(kOnion, true);
        QTest::newRow("monthly report") << "monthly" << lines(kOnion, false);
        QTest::newRow("cooking sheet") << "cooking sheet" << lines(kSugar, true);
        QTest::newRow("orders") << "orders" << lines(kSugar, true);
    }

    void eachMealHasItsLine()
    {
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        MessageScript script;
        QStringList lines;
        if (list == QStringLiteral("menu detail")) {
            const printing::BuildOutcome built = buildKondateMeisai(1);
            QVERIFY(built.built);
            QCOMPARE(built.notices.size(), 1);
            lines = built.notices.first().text.split(QLatin1Char('\r')).mid(1);
        } else if (list == QStringLiteral("cooking sheet")) {
            const printing::BuildOutcome built = buildChoriHyo(1);
            QVERIFY(built.built);
            lines = listed(built.notices,
                           QStringLiteral("次の材料は入力した総量を調理単位に換算できないため、入力した数量のまま印刷しました．"));
        } else if (list == QStringLiteral("orders")) {
            const OrderOutcome built = buildOrders(OrderKind::Hattyu, 1, 1, 0);
            QVERIFY(built.built);
            lines = listed(built.notices,
                           QStringLiteral("次の材料は入力した総量を発注単位に換算できないため、入力した数量のまま発注しました．"));
        } else {
            printing::LineProblems problems;
            if (list == QStringLiteral("ledger"))
                QCOMPARE(suito::buildEiyoSuitoHyo(1, 1, QDate(2025, 12, 11), QDate(2025, 12, 20), 0, &problems).result,
                         suito::BuildResult::Built);
            else
                QCOMPARE(getuji::buildEiyoKanriJyokyo(2025, 12, 0, 1, &problems).result, getuji::BuildResult::Built);
            lines = problems.lines();
        }
        VERIFY_MESSAGES(script);
        QCOMPARE(int(QSet<QString>(lines.cbegin(), lines.cend()).size()), int(lines.size()));
        lines.sort();
        expected.sort();
        QCOMPARE(lines, expected);
    }
};

ZENBAKO_TEST_MAIN(TestLineLists)
#include "tst_linelists.moc"
