// The diet kinds read by their one statement: one department's by 種ID,
// every department's (a department no longer listed too) by 種ID, 食種名 and
// 部門ID; the pick lists made from those rows, the list of all departments
// one entry per 種ID and name, a Null name another entry than an empty one.

#include "support/core/CoreTestSupport.h"

#include "masters/MasterLists.h"

#include <QCoreApplication>
#include <QTest>

namespace {

// A Null value prints as "Null" so it can be told apart from an empty string, which prints as
// nothing: (1, 0, NULL) gives "1/0:Null:5" and (2, 0, '') gives "2/0::3".
QString shown(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("Null") : v.toString();
}

// Each diet kind prints as 部門ID/種ID:name:食数, in the order they were read, so the expected text
// also checks the sort.
QString rowsText(const QList<DietKind> &rows)
{
    QStringList out;
    for (const DietKind &k : rows)
        out << QStringLiteral("%1/%2:%3:%4").arg(k.bumonId).arg(k.syuId).arg(shown(k.name), shown(k.count));
    return out.join(QLatin1Char(' '));
}

QString picksText(const QList<PickEntry> &list)
{
    QStringList out;
    for (const PickEntry &e : list)
        out << QStringLiteral("%1:%2").arg(e.id).arg(shown(e.name));
    return out.join(QLatin1Char(' '));
}

} // namespace

class TestCoreMasterLists : public QObject {
    Q_OBJECT
private slots:
    void dietKinds_data()
    {
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("bumonId");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("picks");
        // Department 1's rows come out in 種ID order 0, 1, 2, although the fixture inserts them out
        // of order.
        QTest::newRow("department given") << false << 1 << QStringLiteral("1/0:Null:5 1/1:常食:50 1/2:軟食:Null")
                                          << QStringLiteral("0:Null 1:常食 2:軟食");
        // Department 9 has no row in 部門マスター, yet its diet kind is still read.
        QTest::newRow("department no longer listed") << false << 9 << QStringLiteral("9/1:流動食:1")
                                                     << QStringLiteral("1:流動食");
        // Department 3 is listed but has no diet kinds, so both texts are empty.
        QTest::newRow("department without diet kinds") << false << 3 << QString() << QString();
        // The pick list has one entry per 種ID and name. The two 常食 rows of departments 1 and 2
        // merge into "1:常食", and the Null and empty names at 種ID 0 stay two entries.
        QTest::newRow("every department")
            << true << 0
            << QStringLiteral("1/0:Null:5 2/0::3 1/1:常食:50 2/1:常食:30 9/1:流動食:1 1/2:軟食:Null")
            << QStringLiteral("0:Null 0: 1:常食 1:流動食 2:軟食");
    }
    void dietKinds()
    {
        QFETCH(bool, all);
        QFETCH(int, bumonId);
        QFETCH(QString, rows);
        QFETCH(QString, picks);
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館'), (3, '分館')"));
        // The rows are inserted in mixed order, so the expected texts check the ordering.
        runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名, 食数) VALUES (9, 1, '流動食', 1), "
                                  "(2, 1, '常食', 30), (1, 2, '軟食', NULL), (1, 1, '常食', 50), (2, 0, '', 3), "
                                  "(1, 0, NULL, 5)"));
        QList<DietKind> kinds;
        QList<PickEntry> list;
        if (all) {
            // Passing std::nullopt reads every department.
            QVERIFY(dietkind::read(std::nullopt, &kinds));
            QVERIFY(dietkind::readPickListOfAll(&list));
        } else {
            QVERIFY(dietkind::read(bumonId, &kinds));
            QVERIFY(dietkind::readPickList(bumonId, &list));
        }
        QCOMPARE(rowsText(kinds), rows);
        QCOMPARE(picksText(list), picks);
    }
};

QTEST_GUILESS_MAIN(TestCoreMasterLists)
#include "tst_core_masterlists.moc"
