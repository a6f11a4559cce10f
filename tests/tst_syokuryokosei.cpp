// The food-group composition: the group rows of every pair, the profiles
// from the meals of the 91-day window, the class targets, 初期化, and the
// screen with its 基準量, 小計 and 総量 rows, class list and print.

#include "support/StandardsScreenFixture.h"
#include "support/TestSupport.h"

#include "base/Globals.h"
#include "standards/FoodComposition.h"
#include "standards/FormSyokuryoKosei.h"
#include "ui/ScreenNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace standards;

namespace {

QVariant value(const QString &sql, const QVariantList &params = {})
{
    return db::scalar(sql, params);
}

int rowCount(const QString &table)
{
    return value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

// Classes 1 穀類, 5 油脂, 7 豆類, 8 魚, 11 乳, 12 野菜 (and the seeded 20);
// groups 10 and 11 (穀類), 50, 70, 80, 110, 120 (and the seeded 200).
// Department 1 本館 with diet kinds 1 常食 and 2 軟食, department 2 別館
// with 1 普通食.
void makeMasters()
{
    runFixture(QStringLiteral("INSERT INTO 部門マスター (部門ID, 部門名) VALUES (1, '本館'), (2, '別館')"));
    runFixture(QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 1, '常食'), (1, 2, '軟食'), (2, 1, '普通食')"));
    runFixture(QStringLiteral("INSERT INTO 食品分類 (分類ID, 分類名, 表示コード) VALUES (1, '穀類', 1), (5, '油脂類', 5), "
                              "(7, '豆類', 7), (8, '魚介類', 8), (11, '乳類', 11), (12, '野菜類', 12)"));
    runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, 10, '米', 1), (1, 11, 'パン', 2), "
                              "(5, 50, '油', 5), (7, 70, '大豆', 4), (8, 80, '魚', 3), (11, 110, '牛乳', 6), (12, 120, '緑黄色野菜', 7)"));
}

// Foods: 1 and 2 rice (2 without water), 3 fish (no vegetable protein), 4
// fish with energy 0, 5 vegetable without energy, 6 soy.
void makeFoods()
{
    runFixture(QStringLiteral(
        "INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量, 動物性蛋白, 植物性蛋白, 脂質, 水分, ﾅﾄﾘｳﾑ) VALUES "
        "(1, 1, '精白米', 10, 350, 0, 6, 1, 15, 1), (2, 2, 'かゆ', 10, 150, 0, 2, 0.6, NULL, 0), "
        "(3, 3, 'さけ', 80, 200, 20, NULL, 10, 70, 60), (4, 4, '魚油', 80, 0, 50, 0, 50, 0, 999), "
        "(5, 5, 'ほうれん草', 120, NULL, 0, 3, 0, 90, 16), (6, 6, '大豆', 70, 100, 0, 10, 5, 60, 2)"));
}

// A meal with one dish and its lines of foods.
void addMeal(int id, const QString &day, int bumon, int syu, const QList<int> &foods)
{
    runFixture(QStringLiteral("INSERT INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) VALUES (?, ?, ?, ?, 1, 10, '予定')"),
               {id, day, bumon, syu});
    runFixture(QStringLiteral("INSERT INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (?, ?, 1, '料理', 1)"), {id, id});
    int line = 0;
    for (int f : foods)
        runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, '10')"), {id, ++line, f});
}

// The newest meal (2026-06-30) is another department's; the window of
// pair (1, 1) is 2026-04-01 .. 2026-06-30.
void makeMeals()
{
    addMeal(1, QStringLiteral("2026-04-01"), 1, 1, {1, 1, 3, 4}); // 90 days before: counts
    addMeal(2, QStringLiteral("2026-03-31"), 1, 1, {2, 6});       // 91 days before: does not
    addMeal(3, QStringLiteral("2026-06-20"), 1, 1, {2, 5});
    addMeal(4, QStringLiteral("2026-06-01"), 1, 2, {6, 3});       // another diet kind
    addMeal(5, QStringLiteral("2026-06-30"), 2, 1, {1});
}

QVariant profile(int bumon, int syu, int group, const QString &column)
{
    return value(QStringLiteral("SELECT %1 FROM 食品群別食料構成 WHERE 部門ID = ? AND 食種ID = ? AND 食品群ID = ?")
                     .arg(db::quoteIdentifier(column)),
                 {bumon, syu, group});
}

void setRow(int bumon, int syu, int group, const QVariant &usage, const QVariant &protein, const QVariant &fat)
{
    runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = ?, g当蛋白 = ?, g当脂肪 = ? "
                              "WHERE 部門ID = ? AND 食種ID = ? AND 食品群ID = ?"),
               {usage, protein, fat, bumon, syu, group});
}

// Keys typed where the focus is (the grid, then its cell editor).
void type(QWidget *grid, const QString &keys)
{
    for (QChar c : keys) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : grid;
        QTest::keyClick(target, c.toLatin1());
    }
}

QStringList texts(const QList<QLabel *> &labels)
{
    QStringList out;
    for (QLabel *l : labels)
        out << (l ? l->text() : QString());
    return out;
}

} // namespace

class TestSyokuryoKosei : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { m_screens.initTestCase(); }
    void init()
    {
        QVERIFY(m_screens.init());
        makeMasters();
    }
    void cleanup() { m_screens.cleanup(); }

    // Missing rows come for every real pair only; a group moved to another
    // class takes its row along (no second row), a row's usage stays, and a
    // second run adds nothing.
    void addGunRows()
    {
        runFixture(QStringLiteral("INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID, 使用量) VALUES "
                                  "(1, 1, 1, 10, 250), (1, 1, 8, 70, 40), (1, 1, 3, 999, 5)"));
        DbError err;
        QVERIFY2(composition::addGunRows(&err), qPrintable(err.text()));
        // 3 pairs x 8 groups, plus the row of the group that no longer exists.
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8 + 1);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 食品群別食料構成 WHERE 食種ID = 9 OR 部門ID = 9")).toInt(), 0);
        QCOMPARE(profile(1, 1, 70, QStringLiteral("分類ID")).toInt(), 7);
        QCOMPARE(profile(1, 1, 70, QStringLiteral("使用量")).toDouble(), 40.0);
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 250.0);
        QVERIFY(profile(2, 1, 10, QStringLiteral("使用量")).isNull());
        QCOMPARE(profile(2, 1, 200, QStringLiteral("分類ID")).toInt(), 20);

        runFixture(QStringLiteral("UPDATE 食品群 SET 分類ID = 12 WHERE 群コード = 11"));
        QVERIFY(composition::addGunRows(&err));
        QVERIFY(composition::addGunRows(&err));
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8 + 1);
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 食品群別食料構成 WHERE 食品群ID = 11 AND 分類ID = 12")).toInt(), 3);
    }

    // A pair lacking a group's row gets it wherever the pair stands among
    // the pairs: the first pair with every row does not end the look.
    void addGunRowsLooksAtEveryPair_data()
    {
        QTest::addColumn<int>("bumon");
        QTest::addColumn<int>("syu");
        QTest::newRow("the second pair") << 1 << 2;
        QTest::newRow("the last pair") << 2 << 1;
        QTest::newRow("the first pair") << 1 << 1;
    }

    void addGunRowsLooksAtEveryPair()
    {
        QFETCH(int, bumon);
        QFETCH(int, syu);
        DbError err;
        QVERIFY2(composition::addGunRows(&err), qPrintable(err.text()));
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8);
        runFixture(QStringLiteral("DELETE FROM 食品群別食料構成 WHERE 部門ID = ? AND 食種ID = ? AND 食品群ID = 50"),
                   {bumon, syu});
        QVERIFY2(composition::addGunRows(&err), qPrintable(err.text()));
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8);
        QCOMPARE(profile(bumon, syu, 50, QStringLiteral("分類ID")).toInt(), 5);
    }

    // The profiles of pair (1, 1) from the meals of its window.
    void profiles_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("expected"); // invalid: Null

        // Rice: 精白米 twice (day 90 meal) and かゆ once (day 20): per line.
        QTest::newRow("average per line") << 10 << "g当熱量" << QVariant(850.0 / 3);
        QTest::newRow("protein sum per food") << 10 << "g当蛋白" << QVariant(14.0 / 3);
        QTest::newRow("empty water skipped") << 10 << "g当水分" << QVariant(15.0);
        // Fish: only さけ; the fish with energy 0 counts in no average.
        QTest::newRow("day 90 counts") << 80 << "g当熱量" << QVariant(200.0);
        QTest::newRow("energy 0 left out") << 80 << "g当ﾅﾄﾘｳﾑ" << QVariant(60.0);
        QTest::newRow("one protein missing") << 80 << "g当蛋白" << QVariant();
        // Soy only in the meal 91 days before and in another diet kind.
        QTest::newRow("day 91 and other diet kind") << 70 << "g当熱量" << QVariant();
        // A vegetable without energy is no line of the average.
        QTest::newRow("no energy value") << 120 << "g当水分" << QVariant();
    }
    void profiles()
    {
        QFETCH(int, group);
        QFETCH(QString, column);
        QFETCH(QVariant, expected);
        makeFoods();
        makeMeals();
        composition::ProfileResult result;
        DbError err;
        QVERIFY2(composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err), qPrintable(err.text()));
        QCOMPARE(result, composition::ProfileResult::Written);
        const QVariant v = profile(1, 1, group, column);
        if (!expected.isValid())
            QVERIFY2(v.isNull(), qPrintable(v.toString()));
        else
            QVERIFY2(qAbs(v.toDouble() - expected.toDouble()) < 1e-9, qPrintable(v.toString()));
    }

    // An average adds its lines in the order of the meals (by date, then by
    // 食ID), their dishes (by 順番) and their lines (by 行), whatever order
    // they were entered in, each value as SQLite reads it, one after another
    // as doubles: with values whose sum depends on the order (1e16 + -1e16
    // + 1 is 1, 1e16 + 1 + -1e16 is 0) the average is a third, as it always
    // was, where meals taken by their ID, dishes by their key or lines as
    // entered give 0. Each line: meal ID, date, 食ID, dish (献立ID), 順番,
    // 行 and the value, entered in the row's order, each line a food of its
    // own in 牛乳 (group 110).
    void averagesAddTheLinesInTheirOrder_data()
    {
        QTest::addColumn<QVariantList>("lines");
        QTest::addColumn<QString>("nutrient");
        QTest::addColumn<QString>("column");
        QTest::addColumn<double>("expected");
        const auto line = [](int meal, const char *day, int syoku, int dish, int order, int row, const QVariant &v) {
            return QVariant(QVariantList{meal, QString::fromLatin1(day), syoku, dish, order, row, v});
        };
        const QString fat = QStringLiteral("脂質"), fatProfile = QStringLiteral("g当脂肪");
        const QString sodium = QStringLiteral("ﾅﾄﾘｳﾑ"), sodiumProfile = QStringLiteral("g当ﾅﾄﾘｳﾑ");
        QTest::newRow("lines of a dish")
            << QVariantList{line(1, "2026-06-10", 1, 1, 1, 1, 1e16), line(1, "2026-06-10", 1, 1, 1, 2, -1e16),
                            line(1, "2026-06-10", 1, 1, 1, 3, 1)}
            << fat << fatProfile << 1.0 / 3;
        QTest::newRow("lines by 行, not as entered")
            << QVariantList{line(1, "2026-06-10", 1, 1, 1, 3, 1), line(1, "2026-06-10", 1, 1, 1, 1, 1e16),
                            line(1, "2026-06-10", 1, 1, 1, 2, -1e16)}
            << fat << fatProfile << 1.0 / 3;
        QTest::newRow("dishes by 順番, not by key")
            << QVariantList{line(1, "2026-06-10", 1, 1, 1, 1, 1e16), line(1, "2026-06-10", 1, 2, 3, 1, 1),
                            line(1, "2026-06-10", 1, 3, 2, 1, -1e16)}
            << fat << fatProfile << 1.0 / 3;
        QTest::newRow("meals by date, not by ID")
            << QVariantList{line(1, "2026-06-12", 1, 1, 1, 1, 1), line(2, "2026-06-10", 1, 2, 1, 1, 1e16),
                            line(3, "2026-06-11", 1, 3, 1, 1, -1e16)}
            << fat << fatProfile << 1.0 / 3;
        QTest::newRow("a day's meals by 食ID, not by ID")
            << QVariantList{line(1, "2026-06-10", 3, 1, 1, 1, 1), line(2, "2026-06-10", 1, 2, 1, 1, 1e16),
                            line(3, "2026-06-10", 2, 3, 1, 1, -1e16)}
            << fat << fatProfile << 1.0 / 3;
        // A text in a number column counts with the number it begins with.
        QTest::newRow("a text as SQLite reads it")
            << QVariantList{line(1, "2026-06-10", 1, 1, 1, 1, QStringLiteral("12abc")), line(1, "2026-06-10", 1, 1, 1, 2, 1)}
            << sodium << sodiumProfile << 6.5;
        // Whole numbers are added as doubles: 2^53 + 1 counts as 2^53, and
        // each 1 added to that is lost; added as whole numbers (or in a
        // wider type) the lines would average (2^53 + 3) / 3.
        QTest::newRow("whole numbers added as doubles")
            << QVariantList{line(1, "2026-06-10", 1, 1, 1, 1, Q_INT64_C(9007199254740993)),
                            line(1, "2026-06-10", 1, 1, 1, 2, 1), line(1, "2026-06-10", 1, 1, 1, 3, 1)}
            << sodium << sodiumProfile << 9007199254740992.0 / 3;
    }
    void averagesAddTheLinesInTheirOrder()
    {
        QFETCH(QVariantList, lines);
        QFETCH(QString, nutrient);
        QFETCH(QString, column);
        QFETCH(double, expected);
        int food = 100;
        for (const QVariant &entry : std::as_const(lines)) {
            const QVariantList l = entry.toList();
            runFixture(QStringLiteral("INSERT OR IGNORE INTO 給食 (ID, 月日, 部門ID, 種ID, 食ID, 総数, 区) "
                                      "VALUES (?, ?, 1, 1, ?, 10, '予定')"),
                       {l[0], l[1], l[2]});
            runFixture(QStringLiteral("INSERT OR IGNORE INTO 給食内訳 (給食ID, 献立ID, 順番, 献立名, 食数) VALUES (?, ?, ?, '料理', 1)"),
                       {l[0], l[3], l[4]});
            ++food;
            runFixture(QStringLiteral("INSERT INTO 食品 (食品番号, 食品ID, 食品名, 群コード, 熱量, %1) VALUES (?, ?, '牛乳', 110, 1, ?)")
                           .arg(db::quoteIdentifier(nutrient)),
                       {food, food, l[6]});
            runFixture(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, '10')"),
                       {l[3], l[5], food});
        }
        composition::ProfileResult result;
        DbError err;
        QVERIFY2(composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err), qPrintable(err.text()));
        const double average = profile(1, 1, 110, column).toDouble();
        QVERIFY2(average == expected, qPrintable(QString::number(average, 'g', 17)));
        QCOMPARE(profile(1, 1, 110, QStringLiteral("分類ID")).toInt(), 11);
    }

    // A profile run updates the pair's row found by its group (also after
    // the group moved class) and keeps 使用量; no meals at all writes nothing.
    void profileRowsAndNoMeals()
    {
        makeFoods();
        composition::ProfileResult result;
        DbError err;
        QVERIFY(composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err));
        QCOMPARE(result, composition::ProfileResult::NoMeals);
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 0);

        makeMeals();
        runFixture(QStringLiteral("INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID, 使用量, g当熱量) VALUES "
                                  "(1, 1, 5, 10, 230, 1), (1, 1, 7, 70, 20, 99)"));
        QVERIFY(composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err));
        QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 食品群別食料構成 WHERE 食品群ID = 10")).toInt(), 1);
        QCOMPARE(profile(1, 1, 10, QStringLiteral("分類ID")).toInt(), 1);
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 230.0);
        QCOMPARE(profile(1, 1, 70, QStringLiteral("g当熱量")).toDouble(), 99.0); // not met in the window: kept
        QVERIFY(profile(1, 1, 80, QStringLiteral("使用量")).isNull());           // added with the profile

        // A failure rolls the whole run back.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 食品群別食料構成")); });
        runFixture(QStringLiteral("UPDATE 食品 SET 熱量 = 1000 WHERE 食品ID = 3"));
        QVERIFY(!composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err));
        QCOMPARE(profile(1, 1, 80, QStringLiteral("g当熱量")).toDouble(), 200.0);
    }

    // The profile run and the missing group rows, while another copy of
    // the program writes the file: each waits for the other's write lock
    // (as a statement waits) and then writes from what the other wrote. Each
    // reads before it writes, so its transaction takes the lock as it begins
    // (with the lock taken at the first write, the write fails at once,
    // "database is locked"). For the profiles the other adds a third line
    // of 精白米 to the meal of 2026-06-20; for the group rows (none there
    // yet) a fourth diet kind, which gets its rows too.
    void anotherCopysWriteIsWaitedFor_data()
    {
        QTest::addColumn<bool>("profiles"); // else the group rows
        QTest::addColumn<QString>("otherWrites");
        QTest::newRow("profiles") << true
                                  << QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (3, 3, 1, 1, '10')");
        QTest::newRow("group rows") << false
                                    << QStringLiteral("INSERT INTO 食種 (部門ID, 種ID, 食種名) VALUES (1, 3, '流動食')");
    }
    void anotherCopysWriteIsWaitedFor()
    {
        QFETCH(bool, profiles);
        QFETCH(QString, otherWrites);
        makeFoods();
        makeMeals();
        const QString path = db::filePath(g_DB());
        std::promise<void> locked;
        std::atomic<bool> otherDone{false};
        std::thread other([&] {
            const QString name = QStringLiteral("other_copy");
            {
                DbError err;
                bool ok = db::open(path, &err, name);
                QSqlDatabase c = QSqlDatabase::database(name, false);
                ok = ok && QSqlQuery(c).exec(QStringLiteral("BEGIN IMMEDIATE"));
                locked.set_value();
                ok = ok && QSqlQuery(c).exec(otherWrites);
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                otherDone = ok && QSqlQuery(c).exec(QStringLiteral("COMMIT"));
            }
            db::close(name);
        });
        locked.get_future().wait();
        composition::ProfileResult result;
        DbError err;
        const bool ran = profiles ? composition::makeGunHeikin({1, 1}, {1, 1}, &result, &err)
                                  : composition::addGunRows(&err);
        other.join();
        QVERIFY(otherDone);
        QVERIFY2(ran, qPrintable(err.text()));
        if (profiles)
            QCOMPARE(profile(1, 1, 10, QStringLiteral("g当熱量")).toDouble(), (350.0 * 3 + 150) / 4);
        else
            QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 4 * 8);
    }

    // The three class targets and the target line of each class group.
    void classTargets_data()
    {
        QTest::addColumn<int>("syu");
        QTest::addColumn<int>("classGroup");
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QString>("line"); // "-": line kept
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("visible");

        const QString kokurui = QStringLiteral("穀類ｴﾈﾙｷﾞ比を入力してください．");
        const QString dobutu = QStringLiteral("動物性蛋白比を入力してください．");
        const QString sibo = QStringLiteral("脂肪ｴﾈﾙｷﾞ比を入力してください．");
        const QString fukusyoku = QStringLiteral("蛋白の副食摂取比を入力してください．");
        // Standards shown: energy 1850 (cereals) or 1800 (fat), protein 65.3 / 65.0.
        QTest::newRow("cereal energy") << 1 << 0 << "50" << "熱量--->925" << "" << true;
        QTest::newRow("cereal empty") << 1 << 0 << "" << "-" << kokurui << true;
        QTest::newRow("cereal not a number") << 1 << 0 << "abc" << "-" << kokurui << true;
        QTest::newRow("animal protein") << 1 << 1 << "45" << "蛋白--->29.4" << "" << true;
        QTest::newRow("animal empty") << 1 << 1 << "" << "-" << dobutu << true;
        QTest::newRow("beans") << 1 << 2 << "50" << "蛋白--->7.5" << "" << true;
        QTest::newRow("beans empty") << 1 << 2 << "" << "蛋白--->0.0" << fukusyoku << true;
        QTest::newRow("beans not a number") << 1 << 2 << "x" << "蛋白--->0.0" << "" << true;
        QTest::newRow("beans ratio 0") << 1 << 2 << "0" << "蛋白--->0.0" << "" << true;
        QTest::newRow("fat") << 1 << 3 << "25" << "脂肪--->10.0" << "" << true;
        QTest::newRow("fat ratio 0") << 1 << 3 << "0" << "脂肪--->-40.0" << "" << true;
        QTest::newRow("fat empty") << 1 << 3 << "" << "脂肪--->0.0" << sibo << true;
        QTest::newRow("fat not a number") << 1 << 3 << "２５%" << "脂肪--->0.0" << sibo << true;
        QTest::newRow("vegetables: meat twice, milk not") << 1 << 4 << "" << "肉×２ --->200.0" << "" << true;
        QTest::newRow("seaweeds hidden") << 1 << 5 << "" << "-" << "" << false;
        QTest::newRow("sugar hidden") << 1 << 6 << "" << "-" << "" << false;
        // A pair whose rows hold no usage: the sums without a value count 0.
        QTest::newRow("empty sums: fat") << 2 << 3 << "25" << "脂肪--->50.0" << "" << true;
        QTest::newRow("empty sums: vegetables") << 2 << 4 << "" << "肉×２ --->0.0" << "" << true;
    }
    void classTargets()
    {
        QFETCH(int, syu);
        QFETCH(int, classGroup);
        QFETCH(QString, ratio);
        QFETCH(QString, line);
        QFETCH(QString, message);
        QFETCH(bool, visible);
        DbError err;
        QVERIFY(composition::addGunRows(&err));
        // Fats 10 (cereals), 25 (fish), 5 (beans); proteins 10 (cereals), 20 (fish).
        setRow(1, 1, 10, 100, 10, 10);
        setRow(1, 1, 80, 100, 20, 25);
        setRow(1, 1, 70, 50, 0, 10);
        setRow(1, 1, 110, 300, 0, 0); // class 11: animal, but not meat
        composition::TargetInputs in;
        in.kokuruiText = in.dobutuText = in.fukusyokuText = in.siboText = ratio;
        in.energyStandard = classGroup == 3 ? 1800 : 1850;
        in.proteinStandard = classGroup == 1 ? 65.3 : 65.0;
        composition::ClassTarget t;
        QVERIFY2(composition::classTarget({1, syu}, classGroup, in, &t, &err), qPrintable(err.text()));
        QCOMPARE(t.line.value_or(QStringLiteral("-")), line);
        QCOMPARE(t.message, message);
        QCOMPARE(t.visible, visible);
        QCOMPARE(t.comment, classGroup == 4 ? QStringLiteral("※うち１／３が緑黄色野菜") : QString());
        QCOMPARE(t.focusBox, message.isEmpty() ? -1 : classGroup);
    }

    // Opening: the first department's lowest diet kind, a key-only target
    // row, the profiles, the rows of every pair; the cereals shown with the
    // 小計, 総量 and 基準量 rows; opening again adds no rows.
    void openScreen()
    {
        makeFoods();
        makeMeals();
        {
            FormSyokuryoKosei w;
            QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{1, 1})));
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) || ' ' || ifnull(熱量, 'null') || ' ' || ifnull(動物性蛋白比, 'null') "
                                          "FROM 基準栄養量")).toString(),
                     QStringLiteral("1 null null"));
            QCOMPARE(texts(QList<QLabel *>{w.labelKijunRyo(1), w.labelKijunRyo(2), w.labelKijunRyo(3)}),
                     (QStringList{"0", "0.0", "0.0"}));
            QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8);
            QCOMPARE(w.listBunrui()->count(), 7);
            QVERIFY(w.gridModel()->rows().isEmpty()); // no class view yet
        }
        runFixture(QStringLiteral("UPDATE 基準栄養量 SET 熱量 = 1850.4, 植物性蛋白 = 30, 脂質 = 52.46, 穀類エネルギー比 = 50"));
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 150 WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = 10"));
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 60, g当熱量 = 100 WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = 11"));
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 80 WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = 80"));

        FormSyokuryoKosei w;
        w.Form_Activate();
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8);
        QCOMPARE(rowCount(QStringLiteral("基準栄養量")), 1);
        QCOMPARE(texts(QList<QLabel *>{w.labelKijunRyo(1), w.labelKijunRyo(2), w.labelKijunRyo(3)}),
                 (QStringList{"1850", "30.0", "52.5"}));
        QCOMPARE(w.ratioBox(0)->text(), QStringLiteral("50"));
        // Cereals: rice 150 g x 283.33 kcal/100 g + bread 60 g x 100 kcal/100 g.
        QCOMPARE(w.gridModel()->rows().size(), 2);
        QCOMPARE(w.gridModel()->rows()[0].name, QStringLiteral("米"));
        QCOMPARE(w.gridModel()->index(0, 2).data().toString(), QStringLiteral("425"));
        QCOMPARE(w.gridModel()->index(0, 3).data().toString(), QStringLiteral("7.0"));
        QCOMPARE(w.gridModel()->index(1, 3).data().toString(), QString()); // bread has no protein profile
        QCOMPARE(texts(QList<QLabel *>{w.labelSyoKei(0), w.labelSyoKei(1), w.labelSyoKei(2), w.labelSyoKei(3)}),
                 (QStringList{"210", "485", "7.0", "1.3"}));
        // Totals over every group: fish 80 g x 200 kcal, 8 g fat; its protein is empty.
        QCOMPARE(texts(QList<QLabel *>{w.labelSoRyo(0), w.labelSoRyo(1), w.labelSoRyo(2), w.labelSoRyo(3)}),
                 (QStringList{"290", "645", "7.0", "9.3"}));
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("熱量--->925"));

        // The class list switches the grid and its target line.
        w.listBunrui()->setCurrentRow(4);
        w.onListBunruiClick();
        QCOMPARE(w.gridModel()->rows().size(), 1);
        QCOMPARE(w.gridModel()->rows()[0].name, QStringLiteral("緑黄色野菜"));
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("肉×２ --->160.0"));
        QCOMPARE(w.labelComment()->text(), QStringLiteral("※うち１／３が緑黄色野菜"));
        QCOMPARE(texts(QList<QLabel *>{w.labelSyoKei(0), w.labelSyoKei(1)}), (QStringList{"0", "0"}));
        w.listBunrui()->setCurrentRow(6);
        w.onListBunruiClick();
        QVERIFY(w.picMokuhyo()->isHidden());
        QVERIFY(w.labelComment()->text().isEmpty());
        QCOMPARE(w.gridModel()->rows().size(), 0);
        QCOMPARE(texts(QList<QLabel *>{w.labelSyoKei(0), w.labelSyoKei(3)}), (QStringList{"0", "0.0"}));

        // The other department: its own diet kinds and target row.
        w.onComboBumonClick(1);
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{2, 1})));
        QCOMPARE(w.comboSyokusyu()->currentText(), QStringLiteral("普通食"));
        QCOMPARE(rowCount(QStringLiteral("基準栄養量")), 2);
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        QCOMPARE(m_screens.opened(), QStringList{QString(screens::FormKakusyu)});
    }

    // 小計 counts every group of the class group, also those out of view.
    void subtotalCoversScrolledRows()
    {
        for (int g = 0; g < 30; ++g)
            runFixture(QStringLiteral("INSERT INTO 食品群 (分類ID, 群コード, 食品群名, 順) VALUES (1, ?, ?, ?)"),
                       {300 + g, QStringLiteral("穀物%1").arg(g), 10 + g});
        makeFoods();
        makeMeals();
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 穀類エネルギー比) VALUES (1, 1, 50)"));
        FormSyokuryoKosei w;
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 10 WHERE 部門ID = 1 AND 食種ID = 1 AND 分類ID = 1"));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Activate();
        QCOMPARE(w.gridModel()->rows().size(), 32);
        QVERIFY(w.grid()->lastVisibleRow() < 31);
        QCOMPARE(w.labelSyoKei(0)->text(), QStringLiteral("320"));
    }

    // 初期化: No changes nothing; Yes deletes the pair's rows and group
    // amounts and builds them again, keeps its target row, and leaves the
    // class list without a selection while the grid shows the last group.
    void initialize()
    {
        makeFoods();
        makeMeals();
        runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES (1, 1, 10, 200), (1, 2, 10, 100)"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 穀類エネルギー比) VALUES (1, 1, 50)"));
        FormSyokuryoKosei w;
        w.Form_Activate();
        runFixture(QStringLiteral("UPDATE 基準栄養量 SET 熱量 = 2000 WHERE 部門ID = 1 AND 食種ID = 1"));
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 150, g当熱量 = 5 WHERE 部門ID = 1 AND 食品群ID = 10"));
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            w.onCommandInitClick();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[0].title, QStringLiteral("初期化"));
            QCOMPARE(script.shown()[0].text, QStringLiteral("食品群別食料構成（使用量）を初期化します．．．\r\n"
                                                            "実行すると使用量は失われます。\r\nよろしいですか？"));
        }
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 150.0);
        QCOMPARE(rowCount(QStringLiteral("群別標準量")), 2);

        // A failure leaves everything as it was.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 食品群別食料構成")); });
        {
            MessageScript script;
            script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            w.onCommandInitClick();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[1].title, QStringLiteral("初期化エラー"));
        }
        db::setFailureInjector({});
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 150.0);
        QCOMPARE(rowCount(QStringLiteral("群別標準量")), 2);

        MessageScript script;
        script.answer(QMessageBox::Yes);
        w.onCommandInitClick();
        VERIFY_MESSAGES(script);
        QVERIFY(profile(1, 1, 10, QStringLiteral("使用量")).isNull());
        QVERIFY(qAbs(profile(1, 1, 10, QStringLiteral("g当熱量")).toDouble() - 850.0 / 3) < 1e-9);
        QVERIFY(profile(1, 1, 70, QStringLiteral("g当熱量")).isNull());
        QCOMPARE(profile(1, 2, 10, QStringLiteral("使用量")).toDouble(), 150.0); // other pair kept
        QCOMPARE(rowCount(QStringLiteral("食品群別食料構成")), 3 * 8);
        QCOMPARE(value(QStringLiteral("SELECT group_concat(食種ID) FROM 群別標準量")).toString(), QStringLiteral("2"));
        QCOMPARE(value(QStringLiteral("SELECT 熱量 FROM 基準栄養量 WHERE 部門ID = 1 AND 食種ID = 1")).toDouble(), 2000.0);
        QCOMPARE(w.listBunrui()->currentRow(), -1);
        QCOMPARE(w.gridModel()->rows().size(), 2);
        QCOMPARE(w.labelSyoKei(0)->text(), QStringLiteral("0"));
    }

    // The profile message when there is no meal at all; a diet kind without
    // meals offers the first department's lowest diet kind once accepted.
    void substituteDietKind()
    {
        makeFoods();
        std::unique_ptr<FormSyokuryoKosei> w;
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            w = std::make_unique<FormSyokuryoKosei>();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[0].text, QStringLiteral("給食が０件のため、平均の栄養量が計算できません．"));
            QCOMPARE(script.shown()[0].title, QStringLiteral("食料構成エラー"));
        }
        addMeal(1, QStringLiteral("2026-06-30"), 1, 1, {1});
        {
            MessageScript script;
            w->onComboSyokusyuClick(1); // 軟食: no meals of its own
            script.answer(QMessageBox::No);
            w->listBunrui()->setCurrentRow(4);
            w->onListBunruiClick();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[0].text,
                     QStringLiteral("指定された食種の献立実績は検出できませんでした。本館の常食を使用しますか？"));
            QCOMPARE(script.shown()[0].icon, QMessageBox::Information);
            QCOMPARE(script.shown()[0].title, QStringLiteral("食料構成の算出"));
            QVERIFY(profile(1, 2, 10, QStringLiteral("g当熱量")).isNull());
            QVERIFY(!w->daitaiFlag());
        }
        MessageScript script;
        script.answer(QMessageBox::Yes);
        w->onListBunruiClick();
        QCOMPARE(profile(1, 2, 10, QStringLiteral("g当熱量")).toDouble(), 350.0);
        QVERIFY(w->daitaiFlag());
        w->onListBunruiClick(); // no second question
        VERIFY_MESSAGES(script);
    }

    // With no department nothing can be written; a department without diet
    // kinds leaves no pair.
    void noPair()
    {
        runFixture(QStringLiteral("DELETE FROM 食種 WHERE 部門ID = 1"));
        FormSyokuryoKosei w;
        QVERIFY(!w.currentPair());
        QVERIFY(!w.commandInit()->isEnabled());
        QVERIFY(!w.grid()->isEnabled());
        QVERIFY(!w.ratioBox(0)->isEnabled());
        QCOMPARE(rowCount(QStringLiteral("基準栄養量")), 0);
        MessageScript script;
        script.answer(QMessageBox::Ok); // no meal at all
        w.onComboBumonClick(1);
        VERIFY_MESSAGES(script);
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{2, 1})));
        QVERIFY(w.commandInit()->isEnabled());
    }

    // "標準量印刷": the report file on A4 portrait with data files 0 to 4; a
    // page per pair with its groups by class group, totals and 基準量.
    void print()
    {
        DbError err;
        QVERIFY(composition::addGunRows(&err));
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 100, g当熱量 = 350, g当蛋白 = 6, g当脂肪 = 1 "
                                  "WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID IN (10, 80)"));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 動物性蛋白, 植物性蛋白, 脂質) VALUES (1, 1, 1800, 30, 35.25, 50)"));
        MessageScript script;
        script.answer(QMessageBox::Ok); // no meal at all
        FormSyokuryoKosei w;
        VERIFY_MESSAGES(script);
        w.onCommandPrintClick();
        QCOMPARE(w.report().ReportFileName, g_AppPath + QStringLiteral("食品群別食料構成.rpt"));
        for (int i = 0; i <= 4; ++i)
            QCOMPARE(w.report().dataFiles(i), db::filePath());
        report::Layout *rep = w.report().lastLayout();
        QVERIFY(rep && rep->document());
        const QList<report::Page> &pages = rep->document()->pages;
        QCOMPARE(pages.size(), 3);
        QCOMPARE(rep->document()->setup.orientation, QPageLayout::Portrait);
        const report::Page &p = pages.first();
        QVERIFY(p.texts().contains(QStringLiteral("部門 ： 【本館】　　食種 ： 【常食】")));
        QCOMPARE(p.textsOf(QStringLiteral("F食品群名")).mid(0, 3), (QStringList{"米", "パン", "魚"}));
        QCOMPARE(p.textsOf(QStringLiteral("FClassName")).mid(0, 3), (QStringList{"穀類", "", "動物性食品"}));
        QCOMPARE(p.textsOf(QStringLiteral("FTotal熱量")), QStringList{"700"});
        QCOMPARE(p.textsOf(QStringLiteral("FKijun蛋白")), QStringList{"65.3"});
        report::unloadLayout(rep);
    }


    // 栄養量登録: the group amounts and the 16 standard sums, protein split
    // by the stored ratio, each rounded to its format.
    void registration_data()
    {
        QTest::addColumn<QString>("rows");   // group:usage:熱量:蛋白:VB1 per 100 g, ";" between
        QTest::addColumn<QVariant>("ratio"); // 動物性蛋白比
        QTest::addColumn<QString>("expected"); // 標準熱量 動物性 植物性 VB1 水分

        QTest::newRow("split 40") << "10:100:350:62.5:0.1" << QVariant(40.0) << "350 25.0 37.5 0.10 0.0";
        QTest::newRow("split 0") << "10:100:350:62.5:0.1" << QVariant(0.0) << "350 0.0 62.5 0.10 0.0";
        QTest::newRow("split 100") << "10:100:350:62.5:0.1" << QVariant(100.0) << "350 62.5 0.0 0.10 0.0";
        QTest::newRow("empty ratio counts 0") << "10:100:350:62.5:0.1" << QVariant() << "350 0.0 62.5 0.10 0.0";
        QTest::newRow("halves away from zero") << "10:100:1849.5:0:0.125" << QVariant(50.0) << "1850 0.0 0.0 0.13 0.0";
        QTest::newRow("sums over groups") << "10:150:300:5:0.2;80:50:200:40:0.1" << QVariant(50.0) << "550 13.8 13.8 0.35 0.0";
        QTest::newRow("empty usage or profile adds nothing") << "10:100:350::0.1;80::200:40:0.1" << QVariant(50.0) << "350 0.0 0.0 0.10 0.0";
        QTest::newRow("group not in 食品群") << "10:100:350:10:0;999:100:1000:100:1" << QVariant(50.0) << "350 5.0 5.0 0.00 0.0";
        QTest::newRow("no usage at all stores 0") << "" << QVariant(50.0) << "0 0.0 0.0 0.00 0.0";
    }
    void registration()
    {
        QFETCH(QString, rows);
        QFETCH(QVariant, ratio);
        QFETCH(QString, expected);
        DbError err;
        QVERIFY(composition::addGunRows(&err));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 動物性蛋白比, 熱量, 標準VC) VALUES (1, 1, ?, 2000, 77)"), {ratio});
        runFixture(QStringLiteral("INSERT INTO 群別標準量 (部門ID, 食種ID, 群ID, 標準量) VALUES (1, 1, 999, 5), (1, 2, 10, 7)"));
        for (const QString &r : rows.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList f = r.split(QLatin1Char(':'));
            auto v = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t.toDouble()); };
            runFixture(QStringLiteral("INSERT INTO 食品群別食料構成 (部門ID, 食種ID, 分類ID, 食品群ID) VALUES (1, 1, 1, ?) ON CONFLICT DO NOTHING"), {f[0].toInt()});
            runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = ?, g当熱量 = ?, g当蛋白 = ?, g当VB1 = ?, g当水分 = NULL "
                                      "WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = ?"),
                       {v(f[1]), v(f[2]), v(f[3]), v(f[4]), f[0].toInt()});
        }
        const QString sql = QStringLiteral("SELECT 標準熱量 || ' ' || printf('%.1f', 標準動物性蛋白) || ' ' || printf('%.1f', 標準植物性蛋白) "
                                           "|| ' ' || printf('%.2f', 標準VB1) || ' ' || printf('%.1f', 標準水分) FROM 基準栄養量");
        for (int run = 0; run < 2; ++run) {
            QVERIFY2(composition::registerComposition({1, 1}, &err), qPrintable(err.text()));
            const QStringList got = value(sql).toString().split(QLatin1Char(' '));
            const QStringList want = expected.split(QLatin1Char(' '));
            QCOMPARE(got.size(), 5);
            QCOMPARE(got[0].toDouble(), want[0].toDouble());
            QCOMPARE(got.mid(1), want.mid(1));
            // A group amount for every group of the plan; other rows keep theirs.
            QCOMPARE(value(QStringLiteral("SELECT COUNT(*) FROM 群別標準量 WHERE 部門ID = 1 AND 食種ID = 1")).toInt(), 8 + 1);
            QCOMPARE(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 食種ID = 1 AND 群ID = 999")).toDouble(), 5.0);
            QCOMPARE(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 食種ID = 2")).toDouble(), 7.0);
            // The plain targets stay; an empty sum stores 0.
            QCOMPARE(value(QStringLiteral("SELECT 熱量 || ' ' || 標準VC FROM 基準栄養量")).toString(), QStringLiteral("2000.0 0.0"));
        }
        QCOMPARE(rowCount(QStringLiteral("基準栄養量")), 1);
        if (rows.startsWith(QStringLiteral("10:150")))
            QCOMPARE(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 食種ID = 1 AND 群ID = 80")).toDouble(), 50.0);
        if (rows.contains(QStringLiteral("80::")))
            QVERIFY(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 食種ID = 1 AND 群ID = 80")).isNull());
    }

    // Typing into the grid: only digits and the point; Enter moves down and
    // wraps from the last visible row to the first; a non-number is stored
    // as 0; 小計 and 総量 follow at once.
    void gridEditing()
    {
        // Enter ends the cell edit once: no second commit of a closed editor.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("commitData called with an editor")));
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 穀類エネルギー比) VALUES (1, 1, 50)"));
        MessageScript script;
        script.answer(QMessageBox::Ok).answer(QMessageBox::No); // no meal at all; no substitute
        FormSyokuryoKosei w;
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET g当熱量 = 300 WHERE 食品群ID = 10"));
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        VERIFY_MESSAGES(script);
        CompositionGrid *g = w.grid();
        QCOMPARE(g->rowCount(), 2);
        g->setFocus();
        // Clicking another column puts the cursor in the usage column.
        g->setCurrentCell(0, 2);
        QCOMPARE(g->currentIndex().column(), 1);
        type(g, QStringLiteral("1a-,2.5"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 12.5);
        QCOMPARE(g->currentIndex().row(), 1);
        QVERIFY(w.henkouFlag());
        QCOMPARE(w.labelSyoKei(0)->text(), QStringLiteral("13"));
        QCOMPARE(w.labelSyoKei(1)->text(), QStringLiteral("38"));
        QCOMPARE(w.labelSoRyo(1)->text(), QStringLiteral("38"));
        QCOMPARE(w.gridModel()->index(0, 2).data().toString(), QStringLiteral("38"));
        // Last row: stored, then the first visible row.
        type(g, QStringLiteral("x7"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(profile(1, 1, 11, QStringLiteral("使用量")).toDouble(), 7.0);
        QCOMPARE(g->currentIndex().row(), 0);
        QCOMPARE(w.labelSyoKei(0)->text(), QStringLiteral("20"));
        // A text that is no number is stored as 0.
        w.gridModel()->setData(w.gridModel()->index(0, 1), QStringLiteral("1.2.3"), Qt::EditRole);
        QVERIFY(g->leaveCurrentRow());
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 0.0);
        QCOMPARE(script.shown().size(), 2);

        // A refused write: the message titled after the operation, the row kept.
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE Q_食品群別食料構成")); });
        w.gridModel()->setData(w.gridModel()->index(0, 1), QStringLiteral("99"), Qt::EditRole);
        {
            MessageScript refused;
            refused.answer(QMessageBox::Ok);
            QVERIFY(!g->leaveCurrentRow());
            VERIFY_MESSAGES(refused);
            QCOMPARE(refused.shown()[0].title, QStringLiteral("使用量の登録"));
        }
        QVERIFY(w.gridModel()->isDirty(0));
        QCOMPARE(w.gridModel()->index(0, 1).data().toString(), QStringLiteral("99"));
        db::setFailureInjector({});
        QVERIFY(g->leaveCurrentRow());
        QCOMPARE(profile(1, 1, 10, QStringLiteral("使用量")).toDouble(), 99.0);
        // Tab in a usage cell leaves the grid for the next control, and the
        // amount typed is stored as the grid is left.
        g->setFocus();
        const int group = int(w.gridModel()->rows().at(g->currentRow()).groupCode);
        type(g, QStringLiteral("4"));
        QVERIFY(QApplication::focusWidget() != g && g->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != g && !g->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(profile(1, 1, group, QStringLiteral("使用量")).toDouble(), 4.0);
        MessageScript closing;
        closing.answer(QMessageBox::No);
        QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
        VERIFY_MESSAGES(closing);
    }

    // The usage question: No registers nothing and is not asked again;
    // Yes registers the pair that was edited, named in both questions,
    // before the lists switch; closing asks too.
    void usageQuestion()
    {
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 動物性蛋白比) VALUES (1, 1, 40), (1, 2, 40), (2, 1, 40)"));
        makeFoods();
        addMeal(1, QStringLiteral("2026-06-30"), 1, 1, {1});
        addMeal(2, QStringLiteral("2026-06-30"), 1, 2, {1});
        addMeal(3, QStringLiteral("2026-06-30"), 2, 1, {1});
        MessageScript load;
        FormSyokuryoKosei w;
        VERIFY_MESSAGES(load);
        w.listBunrui()->setCurrentRow(4); // vegetables: no ratio needed
        auto edit = [&w](int groupCode, const QString &text) {
            w.onListBunruiClick();
            const int row = [&] {
                for (int r = 0; r < w.gridModel()->rows().size(); ++r)
                    if (w.gridModel()->rows()[r].groupCode == groupCode)
                        return r;
                return -1;
            }();
            w.gridModel()->setData(w.gridModel()->index(row, 1), text, Qt::EditRole);
            w.grid()->setCurrentCell(row, 1);
            QVERIFY(w.grid()->leaveCurrentRow());
        };
        edit(120, QStringLiteral("100"));
        QVERIFY(w.henkouFlag());
        {
            MessageScript script;
            script.answer(QMessageBox::No);
            w.onComboSyokusyuClick(1);
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[0].text, QStringLiteral("使用量は変更されています。栄養量の登録を行いますか？"));
            QCOMPARE(script.shown()[0].title, QStringLiteral("使用量の変更"));
            QCOMPARE(script.shown()[0].icon, QMessageBox::Question);
        }
        QVERIFY(!w.henkouFlag());
        QCOMPARE(rowCount(QStringLiteral("群別標準量")), 0);
        {
            MessageScript script;
            w.onComboSyokusyuClick(0); // no second usage question
            VERIFY_MESSAGES(script);
        }

        // Yes on a department change registers 本館/常食, then switches.
        edit(120, QStringLiteral("80"));
        {
            MessageScript script;
            script.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            w.onComboBumonClick(1);
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[1].text, QStringLiteral("〔本館〕〔常食〕の食品群別食料構成を現在の設定で登録します．\n\rよろしいですか？"));
            QCOMPARE(script.shown()[1].title, QStringLiteral("登録の問い合わせ"));
            QCOMPARE(script.shown()[2].text, QStringLiteral("登録が完了しました．"));
        }
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{2, 1})));
        QCOMPARE(value(QStringLiteral("SELECT group_concat(部門ID || '/' || 食種ID || '=' || 標準量) FROM 群別標準量 WHERE 群ID = 120")).toString(),
                 QStringLiteral("1/1=80.0"));

        // A failed registration keeps the pair, the flag and the lists.
        edit(120, QStringLiteral("60"));
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("INSERT INTO 群別標準量")); });
        {
            MessageScript script;
            script.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            w.onComboBumonClick(0);
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[1].text, QStringLiteral("〔別館〕〔普通食〕の食品群別食料構成を現在の設定で登録します．\n\rよろしいですか？"));
            QCOMPARE(script.shown()[2].title, QStringLiteral("登録エラー"));
        }
        QVERIFY(w.henkouFlag());
        QCOMPARE(w.currentPair(), (std::optional<Pair>(Pair{2, 1})));
        QCOMPARE(w.comboBumon()->currentIndex(), 1);
        QCOMPARE(rowCount(QStringLiteral("群別標準量")), 8);
        db::setFailureInjector({});

        // Closing asks; Yes registers, then the sub-menu.
        {
            MessageScript script;
            script.answer(QMessageBox::Yes).answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            QVERIFY(w.leaveTo(QString(screens::FormKakusyu)));
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(value(QStringLiteral("SELECT 標準量 FROM 群別標準量 WHERE 部門ID = 2 AND 群ID = 120")).toDouble(), 60.0);
        QCOMPARE(m_screens.opened(), QStringList{QString(screens::FormKakusyu)});
    }

    // 栄養量登録 by its button; an injected failure writes nothing and shows
    // no completion message.
    void registrationButtonFailure()
    {
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 動物性蛋白比, 標準熱量) VALUES (1, 1, 40, 1)"));
        MessageScript load;
        load.answer(QMessageBox::Ok); // no meal at all
        FormSyokuryoKosei w;
        VERIFY_MESSAGES(load);
        runFixture(QStringLiteral("UPDATE 食品群別食料構成 SET 使用量 = 100, g当熱量 = 300 WHERE 部門ID = 1 AND 食種ID = 1 AND 食品群ID = 10"));
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("UPDATE \"基準栄養量\"")); });
        {
            MessageScript script;
            script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
            w.onCommandTorokuClick();
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown()[1].title, QStringLiteral("登録エラー"));
            QCOMPARE(script.shown()[1].icon, QMessageBox::Critical);
        }
        QCOMPARE(rowCount(QStringLiteral("群別標準量")), 0);
        QCOMPARE(value(QStringLiteral("SELECT 標準熱量 FROM 基準栄養量 WHERE 食種ID = 1")).toDouble(), 1.0);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        db::setFailureInjector({});
        MessageScript script;
        script.answer(QMessageBox::No);
        w.onCommandTorokuClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(value(QStringLiteral("SELECT 標準熱量 FROM 基準栄養量 WHERE 食種ID = 1")).toDouble(), 1.0);
        script.answer(QMessageBox::Yes).answer(QMessageBox::Ok);
        w.onCommandTorokuClick();
        VERIFY_MESSAGES(script);
        QCOMPARE(value(QStringLiteral("SELECT 標準熱量 FROM 基準栄養量 WHERE 食種ID = 1")).toDouble(), 300.0);
    }

    // A ratio box left with a number stores that column only and shows the
    // target line of its class group when that group is shown; a text that
    // is not a number keeps the stored value; Enter goes to the grid.
    void ratioBoxes()
    {
        runFixture(QStringLiteral("INSERT INTO 基準栄養量 (部門ID, 食種ID, 熱量, 植物性蛋白, 穀類エネルギー比, 動物性蛋白比) VALUES (1, 1, 1850, 65.3, 40, 45)"));
        MessageScript load;
        load.answer(QMessageBox::Ok).answer(QMessageBox::No); // no meal; no substitute
        FormSyokuryoKosei w;
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        VERIFY_MESSAGES(load);
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("熱量--->740"));
        QLineEdit *kokurui = w.ratioBox(0);
        kokurui->setFocus();
        kokurui->setText(QStringLiteral("50"));
        QTest::keyClick(kokurui, Qt::Key_Return);
        QVERIFY(w.grid()->hasFocus());
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("熱量-->925"));
        QCOMPARE(value(QStringLiteral("SELECT 穀類エネルギー比 || ' ' || 動物性蛋白比 || ' ' || 熱量 FROM 基準栄養量")).toString(),
                 QStringLiteral("50.0 45.0 1850.0"));
        // Another class group shown: stored, the line left as it is.
        w.listBunrui()->setCurrentRow(3);
        {
            MessageScript script;
            script.answer(QMessageBox::No).answer(QMessageBox::Ok); // substitute; empty fat ratio
            w.onListBunruiClick();
            VERIFY_MESSAGES(script);
        }
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("脂肪--->0.0"));
        w.ratioBox(3)->setFocus();
        w.ratioBox(3)->setText(QStringLiteral("25"));
        kokurui->setFocus();
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("脂肪--->51.4"));
        kokurui->setText(QStringLiteral("60"));
        w.ratioBox(1)->setFocus();
        QCOMPARE(w.labelMokuhyo()->text(), QStringLiteral("脂肪--->51.4"));
        QCOMPARE(value(QStringLiteral("SELECT 穀類エネルギー比 FROM 基準栄養量")).toDouble(), 60.0);
        // Not a number (or empty): the stored value stays, the text too.
        w.ratioBox(1)->setText(QStringLiteral("4５x"));
        kokurui->setFocus();
        QCOMPARE(w.ratioBox(1)->text(), QStringLiteral("4５x"));
        w.ratioBox(3)->setFocus();
        kokurui->clear();
        w.ratioBox(1)->setFocus();
        QCOMPARE(value(QStringLiteral("SELECT 動物性蛋白比 || ' ' || 穀類エネルギー比 || ' ' || 脂肪エネルギー比 FROM 基準栄養量")).toString(),
                 QStringLiteral("45.0 60.0 25.0"));
    }

private:
    StandardsScreenFixture m_screens;
};

ZENBAKO_TEST_MAIN(TestSyokuryoKosei)
#include "tst_syokuryokosei.moc"
