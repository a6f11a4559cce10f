#include "support/TestSupport.h"

#include "platform/Database.h"

#include <QFileInfo>

class TestDatabaseLayer : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/DATABASE/Menudex5.mdb");
        DbError err;
        QVERIFY(!db::open(path, &err));
        QVERIFY(err.isError());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!db::isOpen());
    }

    void fileThatIsNotADatabaseIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Menudex5.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        DbError err;
        QVERIFY(!db::open(path, &err));
        QCOMPARE(err.number, 26); // SQLITE_NOTADB
    }

    void transactionRollsBackUnlessCommitted()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        {
            Transaction tx;
            QVERIFY(tx.isActive());
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
        {
            Transaction outer;
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
            {
                Transaction inner;
                QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {2, QStringLiteral("昼食")}));
                // inner rolls back alone
            }
            QVERIFY(outer.commit());
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(\"食事名\") FROM \"食事名\"")).toString(),
                 QStringLiteral("朝食"));
    }

    void errorsCarryNumberAndDescription()
    {
        TestDatabase t;
        DbError err;
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'a')")));
        QVERIFY(!db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'b')"), {}, &err));
        QCOMPARE(err.number, 19); // SQLITE_CONSTRAINT
        QVERIFY(!err.description.isEmpty());
    }

    void injectedFailureStopsTheStatement()
    {
        TestDatabase t;
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("食事名")); });
        DbError err;
        QVERIFY(!db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'a')"), {}, &err));
        QCOMPARE(err.number, 9999);
        db::setFailureInjector({});
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
    }

    void catalogueLookups()
    {
        TestDatabase t;
        QVERIFY(db::tableExists(QStringLiteral("食品")));
        QVERIFY(!db::tableExists(QStringLiteral("給食クエリー")));
        QVERIFY(db::viewExists(QStringLiteral("給食クエリー")));
        QVERIFY(db::columnExists(QStringLiteral("食品"), QStringLiteral("vb12")));
        QVERIFY(!db::columnExists(QStringLiteral("食品"), QStringLiteral("重量変化率")));
    }

    void datesAndYesNo_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("true") << QVariant(true) << QVariant(1);
        QTest::newRow("minus one") << QVariant(-1) << QVariant(1);
        QTest::newRow("zero") << QVariant(0) << QVariant(0);
        QTest::newRow("text True") << QVariant(QStringLiteral("True")) << QVariant(1);
        QTest::newRow("text False") << QVariant(QStringLiteral("False")) << QVariant(0);
        QTest::newRow("null stays null") << QVariant(QMetaType(QMetaType::Int)) << QVariant(QMetaType(QMetaType::Int));
    }
    void datesAndYesNo()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, stored);
        const QVariant got = toDbBool(in);
        QCOMPARE(got.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(got.toInt(), stored.toInt());
        QCOMPARE(toDbDate(QDate(2026, 4, 1)).toString(), QStringLiteral("2026-04-01"));
        QCOMPARE(fromDbDate(QStringLiteral("2026-04-01")), QDate(2026, 4, 1));
        QVERIFY(toDbDate(QDate()).isNull());
    }
};

ZENBAKO_TEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
