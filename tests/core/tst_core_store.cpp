// The menu store without a screen: it tells a change once the change is
// stored (a change inside a Transaction waits for the outermost commit and
// goes with its rollback or its savepoint's, so a card copy that does not go
// through tells nobody), it tells a write of the menu tables made by plain
// statements (the meal registration's) as well as its own methods', a
// listener skips what it or its owner wrote, and a span of meals covers the
// slots it names.

#include "support/core/CoreTestSupport.h"

#include "db/DatabaseRowWatch.h"
#include "db/DatabaseTransaction.h"
#include "menu/KondateSession.h"
#include "menu/MenuStore.h"
#include "schedule/MealRegistration.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
const QDate kDay(2026, 4, 11);

kondate::Slot breakfast()
{
    return kondate::Slot{kDay, 1, 1, 1, true};
}

int count(const QString &sql)
{
    return db::scalar(sql).toInt();
}
} // namespace

class TestCoreStore : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        QVERIFY(m_db->isValid());
        runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名) VALUES (1, 101, '精白米')"));
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(1, '2026-04-11', 1, 1, 1, 50, '予定')"));
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (5, 1, 'ご飯', 50, 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立カード (献立ID, 献立名, Pg) VALUES (10, '野菜炒め', 1)"));
        runFixture(QStringLiteral("INSERT INTO 献立明細 (献立ID, 行, 項, 食品ID, 数量) VALUES (10, 1, 1, 101, '30')"));
    }
    void cleanup()
    {
        db::setFailureInjector({});
        m_db.reset();
    }

    void changesAreToldOnceStored()
    {
        MenuStore *store = MenuStore::instance();
        QSignalSpy edits(store, &MenuStore::dishEdited);
        QSignalSpy meals(store, &MenuStore::mealsChanged);
        // Outside a transaction: at once, as the edit it is (not again as
        // the rows it wrote).
        QVERIFY(store->renameDish(5, QStringLiteral("白飯")));
        QCOMPARE(edits.size(), 1);
        QVERIFY(meals.isEmpty());
        // Inside: after the outermost commit, in order.
        {
            Transaction outer;
            {
                Transaction inner;
                QVERIFY(store->renameDish(5, QStringLiteral("麦飯")));
                QVERIFY(inner.commit());
            }
            QVERIFY(store->setServings(5, 40));
            QCOMPARE(edits.size(), 1);
            QVERIFY(outer.commit());
        }
        QCOMPARE(edits.size(), 3);
        QCOMPARE(edits.at(1).at(0).value<DishEdit>().name, QStringLiteral("麦飯"));
        QCOMPARE(edits.at(2).at(0).value<DishEdit>().servings, 40);
        // A rollback (or a transaction left without a commit) drops them with
        // the rows.
        {
            Transaction rolledBack;
            QVERIFY(store->renameDish(5, QStringLiteral("粥")));
            QVERIFY(rolledBack.isActive());
            rolledBack.rollback();
        }
        QCOMPARE(edits.size(), 3);
        {
            Transaction rolledBack;
            QVERIFY(store->renameDish(5, QStringLiteral("粥")));
            Transaction inner;
            QVERIFY(store->setServings(5, 1));
            QVERIFY(inner.commit());
        }
        QCOMPARE(edits.size(), 3);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 献立名 || 食数 FROM 給食内訳 WHERE 献立ID = 5")).toString(),
                 QStringLiteral("麦飯40"));
        // An inner savepoint rolled back drops its own notices only.
        {
            Transaction outer;
            QVERIFY(store->renameDish(5, QStringLiteral("白飯")));
            {
                Transaction inner;
                QVERIFY(store->setServings(5, 1));
                inner.rollback();
            }
            QCOMPARE(edits.size(), 3);
            QVERIFY(outer.commit());
        }
        QCOMPARE(edits.size(), 4);
        QCOMPARE(edits.at(3).at(0).value<DishEdit>().name, QStringLiteral("白飯"));
        QCOMPARE(db::scalar(QStringLiteral("SELECT 献立名 || 食数 FROM 給食内訳 WHERE 献立ID = 5")).toString(),
                 QStringLiteral("白飯40"));
        QVERIFY(meals.isEmpty());
        // A failed write tells nothing.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 給食内訳")); });
        QVERIFY(!store->renameDish(5, QStringLiteral("粥")));
        QCOMPARE(edits.size(), 4);
    }

    // A write of the menu tables by plain statements, as the meal
    // registration and the purges make them, is told from its rows once the
    // outermost transaction commits, and not at all when it rolls back.
    void writesAroundTheStoreAreTold_data()
    {
        QTest::addColumn<int>("write");
        QTest::addColumn<bool>("mealTold");
        QTest::addColumn<int>("dishLinesTold"); // 献立ID, 0: none
        QTest::addColumn<int>("cardLinesTold");
        QTest::addColumn<bool>("cardsTold");
        QTest::newRow("served meals fixed") << 0 << true << 0 << 0 << false;
        QTest::newRow("old meals purged") << 1 << true << 0 << 0 << false;
        QTest::newRow("a dish's line added") << 2 << false << 5 << 0 << false;
        QTest::newRow("a card's line changed") << 3 << false << 0 << 10 << false;
        QTest::newRow("a card renamed") << 4 << false << 0 << 0 << true;
    }
    void writesAroundTheStoreAreTold()
    {
        QFETCH(int, write);
        QFETCH(bool, mealTold);
        QFETCH(int, dishLinesTold);
        QFETCH(int, cardLinesTold);
        QFETCH(bool, cardsTold);
        runFixture(QStringLiteral("UPDATE 給食 SET 区 = '実施'"));
        // Another department's meal, which no write here touches.
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(2, '2026-04-20', 2, 1, 1, 50, '予定')"));
        MenuStore *store = MenuStore::instance();
        QSignalSpy meals(store, &MenuStore::mealsChanged);
        QSignalSpy lines(store, &MenuStore::linesChanged);
        QSignalSpy cards(store, &MenuStore::cardsChanged);
        const auto run = [write] {
            DbError err;
            switch (write) {
            case 0:
                return schedule::fixServedMeals(&err) == 1;
            case 1:
                return schedule::purgeMealsBefore(kDay.addDays(1), &err);
            case 2:
                return db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (5, 1, 1, 101, '80')"));
            case 3:
                return db::exec(QStringLiteral("UPDATE 献立明細 SET 数量 = '40' WHERE 献立ID = 10"));
            default:
                return db::exec(QStringLiteral("UPDATE 献立カード SET 献立名 = '肉野菜炒め' WHERE 献立ID = 10"));
            }
        };
        const auto told = [&] { return meals.size() + lines.size() + cards.size(); };
        const QString file = QStringLiteral(
            "SELECT group_concat(x, '|') FROM (SELECT ID || 区 AS x FROM 給食 UNION ALL SELECT 献立ID || 献立名 "
            "FROM 給食内訳 UNION ALL SELECT 献立ID || 数量 FROM 献立内訳 UNION ALL SELECT 献立ID || 数量 FROM 献立明細 "
            "UNION ALL SELECT 献立ID || 献立名 FROM 献立カード)");
        const QString before = db::scalar(file).toString();
        {
            Transaction tx;
            QVERIFY(run());
            QCOMPARE(told(), 0);
            tx.rollback();
        }
        QCOMPARE(told(), 0);
        QCOMPARE(db::scalar(file).toString(), before);
        {
            Transaction tx;
            QVERIFY(run());
            QCOMPARE(told(), 0);
            QVERIFY(tx.commit());
        }
        QVERIFY(db::scalar(file).toString() != before);
        QCOMPARE(meals.size(), mealTold ? 1 : 0);
        if (mealTold) {
            const MealSpan span = meals.first().at(0).value<MealSpan>();
            QVERIFY(span.covers(breakfast()));
            QCOMPARE(span.first, kDay);
            QCOMPARE(span.last, kDay);
            QCOMPARE(span.bumonId, 1);
            QCOMPARE(span.syuId, 1);
            QCOMPARE(span.syokuId, 1);
        }
        QList<QPair<int, int>> toldLines;
        for (const QList<QVariant> &signal : std::as_const(lines))
            toldLines << qMakePair(int(signal.at(0).value<utiwake::Table>()), signal.at(1).toInt());
        QList<QPair<int, int>> expected;
        if (dishLinesTold)
            expected << qMakePair(int(utiwake::Table::Kondate), dishLinesTold);
        if (cardLinesTold)
            expected << qMakePair(int(utiwake::Table::Card), cardLinesTold);
        QCOMPARE(toldLines, expected);
        QCOMPARE(cards.size(), cardsTold ? 1 : 0);
    }

    // A write of more rows than a transaction keeps (a year's import) is
    // told as a change of any meal and any dish's lines, once, at commit;
    // nothing on a rollback.
    void aLargeWriteIsToldAsAnyMeal()
    {
        MenuStore *store = MenuStore::instance();
        QSignalSpy meals(store, &MenuStore::mealsChanged);
        QSignalSpy lines(store, &MenuStore::linesChanged);
        const QString write = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) SELECT 1000 + i, 1, 1, 101, '1' FROM n");
        for (const bool keep : {false, true}) {
            Transaction tx;
            QVERIFY(db::exec(write));
            QCOMPARE(meals.size() + lines.size(), 0);
            if (keep)
                QVERIFY(tx.commit());
            else
                tx.rollback();
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM 献立内訳 WHERE 献立ID > 1000")).toInt(), 30000);
        QCOMPARE(meals.size(), 1);
        const MealSpan span = meals.first().at(0).value<MealSpan>();
        QVERIFY(span.covers(breakfast()));
        QVERIFY(!span.first.isValid() && !span.last.isValid() && span.bumonId == 0); // any meal
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().at(0).value<utiwake::Table>(), utiwake::Table::Kondate);
        QCOMPARE(lines.first().at(1).toInt(), 0);
    }

    // A card copied into a new dish tells its meal and lines once both are
    // stored; a copy whose lines fail tells nobody of the dish the rollback
    // took back.
    void cardCopyTellsOnlyWhatIsStored()
    {
        KondateSession s(1);
        Notices n;
        s.slotChoices()->setSlot(breakfast());
        QCOMPARE(s.ShowKyusyoku(&n), 1);
        s.setTuikaMode(1);
        s.clear();
        s.setDishText(kondate::DishField::Servings, QStringLiteral("50"));
        QSignalSpy meals(MenuStore::instance(), &MenuStore::mealsChanged);
        QSignalSpy lines(MenuStore::instance(), &MenuStore::linesChanged);

        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 献立内訳")); });
        QVERIFY(!s.CopyKondateCard(10, &n));
        db::setFailureInjector({});
        QVERIFY(meals.isEmpty() && lines.isEmpty());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM 給食内訳")), 1);

        n.clear();
        QVERIFY(s.CopyKondateCard(10, &n));
        QCOMPARE(meals.size(), 1);
        QVERIFY(meals.first().at(0).value<MealSpan>().covers(breakfast()));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.first().at(1).toInt(), *s.kondateId());
    }

    // The editor's session follows what another writer stores, not what it
    // (or its line set) stored itself.
    void sessionsFollowOthersOnly()
    {
        KondateSession s(1);
        Notices n;
        s.slotChoices()->setSlot(breakfast());
        s.ShowKyusyoku(&n);
        QSignalSpy shown(&s, &KondateSession::dishShown);
        QVERIFY(MenuStore::instance()->renameDish(5, QStringLiteral("白飯")));
        QCOMPARE(s.dish().name, QStringLiteral("白飯"));
        QCOMPARE(shown.size(), 1);
        {
            const MenuStore::Origin own(&s);
            QVERIFY(MenuStore::instance()->renameDish(5, QStringLiteral("麦飯")));
        }
        QCOMPARE(s.dish().name, QStringLiteral("白飯"));
        // Lines written by another writer are read again; the set's own are not.
        QVERIFY(MenuStore::instance()->copyCardLinesToDish(10, 5));
        QCOMPARE(s.lines().size(), 1);
        QVERIFY(s.lineSet()->placeFood(1, 101, &n));
        QCOMPARE(s.lines().size(), 2);
        // A change of the slot's meals shows the slot again, of another slot
        // not (the dish below is written unseen, as the store's own writes).
        {
            const db::RowWatch::Quiet unseen;
            runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (6, 1, '汁', 50, 2)"));
        }
        runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES "
                                  "(3, '2026-04-12', 1, 1, 1, 50, '予定')"));
        QCOMPARE(s.dishCount(), 1);
        runFixture(QStringLiteral("UPDATE 給食 SET 総数 = 50 WHERE ID = 1"));
        QCOMPARE(s.dishCount(), 2);
        QVERIFY(n.isEmpty());
    }

    void spans_data()
    {
        QTest::addColumn<MealSpan>("span");
        QTest::addColumn<bool>("covers");
        QTest::newRow("everything") << MealSpan::everything() << true;
        QTest::newRow("the slot") << MealSpan::ofSlot(breakfast()) << true;
        QTest::newRow("its days, any meal") << MealSpan{kDay.addDays(-1), kDay.addDays(1), 1, 1} << true;
        QTest::newRow("other days") << MealSpan{kDay.addDays(1), kDay.addDays(9), 1, 1} << false;
        QTest::newRow("another diet kind") << MealSpan{kDay, kDay, 1, 2} << false;
        QTest::newRow("another meal") << MealSpan{kDay, kDay, 1, 1, 2} << false;
        QTest::newRow("two slots together") << MealSpan{kDay.addDays(-3), kDay.addDays(-3), 1, 1, 2}.with(
            MealSpan{kDay.addDays(2), kDay.addDays(2), 1, 1, 1}) << true;
        QTest::newRow("two departments together")
            << MealSpan{kDay, kDay, 2, 1}.with(MealSpan{kDay, kDay, 3, 1}) << true;
    }
    void spans()
    {
        QFETCH(MealSpan, span);
        QFETCH(bool, covers);
        QCOMPARE(span.covers(breakfast()), covers);
        kondate::Slot incomplete = breakfast();
        incomplete.complete = false;
        QVERIFY(!span.covers(incomplete));
    }

private:
    std::unique_ptr<TestDatabase> m_db;
};

QTEST_GUILESS_MAIN(TestCoreStore)
#include "tst_core_store.moc"
