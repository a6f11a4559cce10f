// What a save costs with the file kept current: each save a transaction of
// a dozen rows (a dish's ingredient lines rewritten and the dish renamed, as
// the menu editor stores a dish), on a database opened as the start opens it
// (a local folder: the write-ahead log, moved into the file once the program
// has had nothing to do for a moment, or by the commit that finds the file a
// second behind). Two ways the saves come:
//   - one after another, the event loop turning between them (a burst: the
//     log is moved in by the commit once a second, and that save waits for
//     it);
//   - each after a pause, the log moved into the file before it and begun
//     anew, as the program does while nobody types (db::checkpoint does
//     both; neither is timed: nobody waits for them, and the save goes on
//     in the log begun anew).
// Against the same saves with the engine's own checkpoints only (every 1,000
// pages of log, the file not current), and with the rollback journal (a
// network folder). Each figure is the median and the slowest tenth of the
// saves' times, over the rounds (each round on a new database, after the
// same saves made once untimed).
//
// Run: build/bench/bench_saves [saves] [rounds] [folder]
//      (defaults: 200 saves, 3 rounds, a temporary folder; give a folder on
//      the disk the data folder is on)

#include "support/TestSupport.h"

#include "app/StartRefusalText.h"
#include "bench/ChildRun.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <iterator>
#include <cstdio>

namespace {

enum class Mode { Burst, Paced, EngineCheckpoints, Rollback };

// One save: the dish's lines deleted and written again, the dish renamed.
bool save(int dish, int round)
{
    Transaction tx;
    if (!db::exec(QStringLiteral("DELETE FROM 献立内訳 WHERE 献立ID = ?"), {dish}))
        return false;
    for (int line = 1; line <= 11; ++line)
        if (!db::exec(QStringLiteral("INSERT INTO 献立内訳 (献立ID, 行, 項, 食品ID, 数量) VALUES (?, ?, 1, ?, ?)"),
                      {dish, line, 1000 + line, QString::number(10 + round + line)}))
            return false;
    if (!db::exec(QStringLiteral("UPDATE 給食内訳 SET 献立名 = ? WHERE 献立ID = ?"),
                  {QStringLiteral("献立%1の%2").arg(dish).arg(round), dish}))
        return false;
    return tx.commit();
}

// The saves' times in milliseconds, or an empty list when a save failed.
QList<double> timedSaves(Mode mode, int saves, int round)
{
    switch (mode) {
    case Mode::Burst:
    case Mode::Paced:
        if (db::journal() != db::Journal::WriteAhead)
            return {};
        break;
    case Mode::EngineCheckpoints:
        // The engine's own checkpoint hook takes the place of the program's.
        if (!db::exec(QStringLiteral("PRAGMA wal_autocheckpoint = 1000")))
            return {};
        break;
    case Mode::Rollback:
        if (!setJournal(db::Journal::Rollback))
            return {};
        break;
    }
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < saves; ++i) {
        if (mode == Mode::Paced && !db::checkpoint())
            return {};
        timer.start();
        if (!save(1 + i % 50, round))
            return {};
        times << timer.nsecsElapsed() / 1e6;
        QCoreApplication::processEvents();
    }
    return times;
}

double slowestTenth(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() * 9 / 10);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int saves = argc > 1 ? QByteArray(argv[1]).toInt() : 200;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.path();
    if (saves <= 0 || rounds <= 0 || !temp.isValid())
        return 1;

    const struct {
        Mode mode;
        const char *name;
    } modes[] = {
        {Mode::Burst, "kept current, saves one after another"},
        {Mode::Paced, "kept current, each save after a pause"},
        {Mode::EngineCheckpoints, "the engine's own checkpoints"},
        {Mode::Rollback, "the rollback journal"},
    };
    std::printf("%d saves of a dozen rows, %d rounds, in %s:\n", saves, rounds, qPrintable(folder));
    // The ways take turns round by round, so that a machine that drifts
    // does not favour one of them.
    QList<QList<double>> all(std::size(modes));
    for (int round = 0; round < rounds; ++round) {
        for (size_t m = 0; m < std::size(modes); ++m) {
            // A new database each time, opened as the start opens it.
            const QString path = folder + QStringLiteral("/bench_saves.mdb");
            QFile::remove(path);
            DbError err;
            db::StartRefusal why;
            if (!schema::createDatabase(path, &err) || !db::open(path, &err) || !db::settleJournal(&why)) {
                std::fprintf(stderr, "cannot open %s: %s %s\n", qPrintable(path), qPrintable(err.text()),
                             qPrintable(startup::startRefusalText(why)));
                return 1;
            }
            for (int dish = 1; dish <= 50; ++dish)
                if (!db::exec(QStringLiteral("INSERT INTO 給食内訳 (献立ID, 献立名) VALUES (?, ?)"),
                              {dish, QStringLiteral("献立%1").arg(dish)})) {
                    std::fprintf(stderr, "cannot make the dishes\n");
                    return 1;
                }
            // The same saves first, untimed, moved into the file after
            // them: the log file is then as large as the saves need, as in
            // a program that has run for a while (a new log file grows with
            // each save, which costs a save more than writing over it).
            const bool warm = !timedSaves(modes[m].mode, saves, round).isEmpty() && db::checkpoint();
            const QList<double> times = warm ? timedSaves(modes[m].mode, saves, round) : QList<double>();
            db::close();
            QFile::remove(path);
            if (times.isEmpty()) {
                std::fprintf(stderr, "a save failed (%s)\n", modes[m].name);
                return 1;
            }
            all[m] << times;
        }
    }
    double engine = 0;
    for (size_t m = 0; m < std::size(modes); ++m)
        if (modes[m].mode == Mode::EngineCheckpoints)
            engine = bench::median(all[m]);
    for (size_t m = 0; m < std::size(modes); ++m) {
        const double ms = bench::median(all[m]);
        std::printf("  %-40s median %6.2f ms (%.2f x the engine's own), slowest tenth from %6.2f ms\n",
                    modes[m].name, ms, ms / engine, slowestTenth(all[m]));
    }
    return 0;
}
