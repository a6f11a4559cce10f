// The menu store without a screen: it tells a change once the change is
// stored (a change inside a MenuStore::Change waits for its commit and goes
// with its rollback, so a card copy that does not go through tells nobody),
// a listener skips what it or its owner wrote, and a span of meals covers
// the slots it names.

#include "support/core/CoreTestSupport.h"

#include "menu/KondateSession.h"
#include "menu/MenuStore.h"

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
        // Outside a Change: at once.
        QVERIFY(store->renameDish(5, QStringLiteral("白飯")));
        QCOMPARE(edits.size(), 1);
        // Inside: after the outermost commit, in order.
        {
            MenuStore::Change outer;
            {
                MenuStore::Change inner;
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
        // A rollback (or a Change left without a commit) drops them with the rows.
        {
            MenuStore::Change rolledBack;
            QVERIFY(store->renameDish(5, QStringLiteral("粥")));
            MenuStore::Change inner;
            QVERIFY(store->setServings(5, 1));
            QVERIFY(inner.commit());
        }
        QCOMPARE(edits.size(), 3);
        QCOMPARE(db::scalar(QStringLiteral("SELECT 献立名 || 食数 FROM 給食内訳 WHERE 献立ID = 5")).toString(),
                 QStringLiteral("麦飯40"));
        // A failed write tells nothing.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE 給食内訳")); });
        QVERIFY(!store->renameDish(5, QStringLiteral("粥")));
        QCOMPARE(edits.size(), 3);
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
        // A change of the slot's meals shows the slot again, of another slot not.
        runFixture(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 食数, 順番) VALUES (6, 1, '汁', 50, 2)"));
        QVERIFY(MenuStore::instance()->changeMeals(MealSpan{kDay.addDays(1), kDay.addDays(9)}, [] { return true; }));
        QCOMPARE(s.dishCount(), 1);
        QVERIFY(MenuStore::instance()->changeMeals(MealSpan{kDay, kDay, 1}, [] { return true; }));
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
