#include "support/TestSupport.h"

#include "platform/Database.h"
#include "printing/BuilderSupport.h"
#include "printing/KondateMeisaiBuilder.h"
#include "reports/GetujiBuilder.h"
#include "reports/SuitoBuilder.h"

#include <QSet>

// The lists of lines without an amount that the menu detail, the ten-day
// ledger and the monthly report give after their build: the same dish
// (卵スープ, 20 of たまねぎ, a food without 使用係数) on 11 December in two
// meals of one diet kind, in another diet kind of the department and in a
// diet kind of another department that has the same name, and in a meal
// whose 食ID has no 食事名. Every line must be told apart from the others.

namespace {

const QString kWhy = QStringLiteral("：使用係数が登録されていません");

QString line(const QString &where, const QString &meal)
{
    return QStringLiteral("12月11日　") + where + QStringLiteral("　") + meal
           + QStringLiteral("　卵スープ　たまねぎ　「20」") + kWhy;
}

void makeFixture()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '常食')"));
    runFixture(QStringLiteral("INSERT INTO 食事名 (食ID, 食事名) VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (群コード, 食品群名, 順, 分類ID) VALUES (60, '野菜', 1, 6)"));
    runFixture(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 群コード, 単総区分, 熱量) VALUES (201, 'たまねぎ', 60, 1, 37)"));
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
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, 1, 1, 201, '20')"),
                       {id});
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
        const QStringList department1{line(QStringLiteral("本館・常食"), QStringLiteral("昼食")),
                                      line(QStringLiteral("本館・常食"), QStringLiteral("夕食")),
                                      line(QStringLiteral("本館・常食"), QStringLiteral("食事9")),
                                      line(QStringLiteral("本館・軟食"), QStringLiteral("昼食"))};
        const QStringList every = department1 + QStringList{line(QStringLiteral("別館・常食"), QStringLiteral("昼食"))};
        // The menu detail and the ledger span every department; the monthly
        // report is one department's.
        QTest::newRow("menu detail") << "menu detail" << every;
        QTest::newRow("ten-day ledger") << "ledger" << every;
        QTest::newRow("monthly report") << "monthly" << department1;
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
