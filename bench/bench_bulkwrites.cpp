// What the print table's stamp costs the writes of many meals and dishes at
// once: every row written fires a trigger of the stamp (db/Schema.h), and
// the file's state and date index carries the department and diet kind.
// Each write is run on copies of one file in two shapes, the ways taking
// turns round by round so that a machine that drifts favours neither:
//   - as this version keeps the file (the stamp set, as a print leaves it);
//   - as the version before the stamp kept it (0455ba0): no stamp table, no
//     triggers, the state and date index 給食_区月日 without the department,
//     and no index of the closed meals' diet kinds (給食_固定種月日).
// The writes, on a facility's two years (4 departments x 5 diet kinds x 3
// meals x 4 dishes x 6 lines a day, 2024-04-01 to 2026-04-29, the meals
// before April 2026 closed):
//   - 給食データ更新: the meals before the cut-off the newest closed meal
//     gives purged with their dishes and lines (schedule::purgeMealsBefore);
//   - a 200-dish save: one transaction putting 200 dishes with their lines
//     into the meals of April 2026, one changing each one's 食数, one
//     deleting them with their lines; and 200 saves of a dish, each its own
//     transaction (its lines written again and the dish renamed, as the
//     menu editor stores a dish, bench_saves' save); ten times on each
//     copy, the stamp set again before each (as a print leaves it), each a
//     figure.
// Each figure is the median over the rounds of the work's wall time and the
// process's processor time (the latter less moved by other work on the
// machine), and the ratio of the first shape's to the second's; the aim is
// within 1.1x.
//
// Run: build/bench/bench_bulkwrites [rounds] [folder]
//      (defaults: 5 rounds, a temporary folder; give a folder on the disk
//      the data folder is on)

#include "support/TestSupport.h"

#include "FacilityGenerator.h"
#include "bench/ChildRun.h"

#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"
#include "db/PrintTable.h"
#include "db/Schema.h"
#include "schedule/MealRegistration.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

namespace {

double processorMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

bool run(const QString &sql, const QVariantList &values = {})
{
    DbError err;
    if (db::exec(sql, values, &err))
        return true;
    std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(err.text()));
    return false;
}

// The facility, its meals before April 2026 closed, the print table made
// for the planned meals (the stamp set), written to path and closed.
bool makeFacility(const QString &path)
{
    bench::FacilitySizes sizes;
    sizes.dishes = 4;
    sizes.days = 760;
    sizes.firstDay = QDate(2024, 4, 1);
    bench::FacilityCounts counts;
    if (!bench::createGenerated(path, sizes, &counts))
        return false;
    DbError err;
    const bool ok = run(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-04-01'"))
                    && printtable::refill(QStringLiteral("予定"), &err);
    if (!ok)
        std::fprintf(stderr, "facility: %s\n", qPrintable(err.text()));
    else
        std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);
    db::close();
    return ok;
}

// The file as the version before the stamp kept it.
bool shapeBeforeTheStamp()
{
    for (const QString &trigger : schema::printTableStampTriggers())
        if (!run(QStringLiteral("DROP TRIGGER %1").arg(db::quoteIdentifier(trigger))))
            return false;
    return run(QStringLiteral("DROP TABLE %1").arg(db::quoteIdentifier(schema::kPrintTableStamp)))
           && run(QStringLiteral("DROP INDEX 給食_区月日部門種"))
           && run(QStringLiteral("DROP INDEX 給食_固定種月日"))
           && run(QStringLiteral("CREATE INDEX 給食_区月日 ON 給食 (区, 月日)"));
}

bool purge()
{
    QDate newest;
    DbError err;
    if (schedule::newestFixedDate(&newest, &err) && schedule::purgeMealsBefore(schedule::koteiCutoff(newest), &err))
        return true;
    std::fprintf(stderr, "purge: %s\n", qPrintable(err.text()));
    return false;
}

// The 200 dishes: 10 to each of the first 20 planned meals, 6 lines each.
constexpr int kFirstDish = 90000000, kDishes = 200;

bool saveDishes()
{
    Transaction tx;
    QList<int> meals;
    {
        auto q = db::select(QStringLiteral("SELECT ID FROM 給食 WHERE 区 = '予定' ORDER BY ID LIMIT 20"));
        while (q && q->next())
            meals << q->value(0).toInt();
    }
    if (meals.size() != 20)
        return false;
    for (int i = 0; i < kDishes; ++i) {
        const int dish = kFirstDish + i;
        if (!run(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 給食ID, 献立名, 献立よみ, 食数, 順番) "
                                "VALUES (?, ?, ?, 'ﾍﾞﾝﾁ', 20, ?)"),
                 {dish, meals.at(i / 10), QStringLiteral("献立%1").arg(dish), 5 + i % 10}))
            return false;
        for (int line = 1; line <= 6; ++line)
            if (!run(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, '12')"),
                     {dish, line, 1000 + line}))
                return false;
    }
    return tx.commit();
}

bool editDishes()
{
    Transaction tx;
    for (int i = 0; i < kDishes; ++i)
        if (!run(QStringLiteral("UPDATE 給食内訳 SET 食数 = 21 WHERE 献立ID = ?"), {kFirstDish + i}))
            return false;
    return tx.commit();
}

bool deleteDishes()
{
    Transaction tx;
    const QVariantList range{kFirstDish, kFirstDish + kDishes};
    return run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID >= ? AND 献立ID < ?"), range)
           && run(QStringLiteral("DELETE FROM 給食内訳 WHERE 献立ID >= ? AND 献立ID < ?"), range) && tx.commit();
}

// 200 saves of a planned dish, one transaction each.
bool saveEachDish()
{
    static int round = 0;
    ++round;
    QList<int> dishes;
    {
        auto q = db::select(QStringLiteral("SELECT 献立ID FROM 給食内訳 WHERE 給食ID IN (SELECT ID FROM 給食 WHERE 区 = '予定') "
                                           "AND 献立ID < ? ORDER BY 献立ID LIMIT 200"),
                            {kFirstDish});
        while (q && q->next())
            dishes << q->value(0).toInt();
    }
    if (dishes.size() != 200)
        return false;
    for (const int dish : dishes) {
        Transaction tx;
        if (!run(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {dish}))
            return false;
        for (int line = 1; line <= 11; ++line)
            if (!run(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, ?)"),
                     {dish, line, 1000 + line, QString::number(10 + round + line)}))
                return false;
        if (!run(QStringLiteral("UPDATE 給食内訳 SET 献立名 = ? WHERE 献立ID = ?"),
                 {QStringLiteral("献立%1の%2").arg(dish).arg(round), dish})
            || !tx.commit())
            return false;
    }
    return true;
}

struct Work {
    const char *name;
    std::function<bool()> run;
    QList<double> wall[2], processor[2];
};

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.path();
    if (rounds <= 0 || !temp.isValid())
        return 1;
    const QString base = folder + QStringLiteral("/bench_bulkwrites_base.mdb");
    const QString path = folder + QStringLiteral("/bench_bulkwrites.mdb");
    const auto removeFile = [](const QString &file) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(file + QString::fromLatin1(suffix));
    };
    removeFile(base);
    if (!makeFacility(base))
        return 1;

    Work works[] = {
        {"給食データ更新 (the purge)", purge, {}, {}},
        {"200 dishes saved", saveDishes, {}, {}},
        {"200 dishes' 食数 changed", editDishes, {}, {}},
        {"200 dishes deleted", deleteDishes, {}, {}},
        {"200 saves of a dish", saveEachDish, {}, {}},
    };
    const char *const shapes[] = {"with the stamp", "before the stamp (0455ba0)"};
    std::printf("%d rounds in %s\n", rounds, qPrintable(folder));
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            // Which shape goes first changes round by round.
            const int shape = (round + turn) % 2;
            // The purge on a copy of its own; the dishes' writes one after
            // another on another.
            for (int copy = 0; copy < 2; ++copy) {
                removeFile(path);
                DbError err;
                if (!QFile::copy(base, path) || !db::open(path, &err) || !bench::journalAsTheStartKeepsIt()
                    || (shape == 1 && !shapeBeforeTheStamp()) || !db::checkpoint()) {
                    std::fprintf(stderr, "cannot open a copy: %s\n", qPrintable(err.text()));
                    return 1;
                }
                for (int time = 0; time < (copy == 0 ? 1 : 10); ++time) {
                    for (Work &w : works) {
                        if ((copy == 0) != (&w == &works[0]))
                            continue;
                        // The log moved into the file before each, in
                        // both shapes alike (the stamp set is a commit).
                        if ((shape == 0 && !run(QStringLiteral("UPDATE %1 SET \"区\" = '予定', \"行数\" = 1 WHERE \"ID\" = 1")
                                                    .arg(db::quoteIdentifier(schema::kPrintTableStamp))))
                            || !db::checkpoint())
                            return 1;
                        QElapsedTimer timer;
                        const double cpu = processorMs();
                        timer.start();
                        if (!w.run()) {
                            std::fprintf(stderr, "%s failed (%s)\n", w.name, shapes[shape]);
                            return 1;
                        }
                        w.wall[shape] << timer.nsecsElapsed() / 1e6;
                        w.processor[shape] << processorMs() - cpu;
                    }
                }
                db::close();
            }
        }
    }
    removeFile(path);
    removeFile(base);
    bool within = true;
    for (const Work &w : works) {
        const double wall[2] = {bench::median(w.wall[0]), bench::median(w.wall[1])};
        const double cpu[2] = {bench::median(w.processor[0]), bench::median(w.processor[1])};
        std::printf("%s\n", w.name);
        for (int shape = 0; shape < 2; ++shape)
            std::printf("  %-28s wall %8.1f ms, processor %8.1f ms\n", shapes[shape], wall[shape], cpu[shape]);
        const double ratio = cpu[0] / cpu[1];
        std::printf("  ratio: wall %.2f, processor %.2f x%s\n", wall[0] / wall[1], ratio,
                    ratio <= 1.1 ? "" : "  OVER 1.1x");
        within = within && ratio <= 1.1;
    }
    std::printf("%s\n", within ? "every write within 1.1x of the shape before the stamp (processor time)"
                               : "a write over 1.1x of the shape before the stamp (processor time)");
    return within ? 0 : 2;
}
