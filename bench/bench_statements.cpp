// 100,000 inserts of ingredient lines (献立内訳) through db::exec, against the
// same inserts through one QSqlQuery prepared once; both in one transaction on
// a database made by the setup's function. Aim: db::exec within 1.2x.
// Also a look-up by key through db::select against a prepared-once query.
// Run: build/bench/bench_statements [lines]

#include "support/TestSupport.h"

#include "bench/ChildRun.h"

#include "db/Database.h"
#include "db/DatabaseTransaction.h"

#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {

// Five placeholders bound by position; db::exec and the prepared-once query get this same text, so
// both paths run the same statement.
const QString kInsert = QStringLiteral(
    "INSERT INTO \"献立内訳\" (\"献立ID\", \"行\", \"項\", \"食品ID\", \"数量\") VALUES (?, ?, ?, ?, ?)");
// Keyed on (献立ID, 行), a pair that lineValues makes unique for each i.
const QString kLookUp = QStringLiteral("SELECT \"食品ID\", \"数量\" FROM \"献立内訳\" WHERE \"献立ID\" = ? AND \"行\" = ?");

QVariantList lineValues(int i)
{
    // The values of line i, with eight lines to each 献立ID: for example i = 9 gives 献立ID 2, 行 2, 項
    // 1, 食品ID 1009 and 数量 "19" (a string).
    return {i / 8 + 1, i % 8 + 1, 1, 1000 + i % 20000, QString::number(10 + i % 90)};
}

bool clearLines()
{
    // Empties the table before each insert series, so both series insert into the same empty table
    // and no key repeats.
    return db::exec(QStringLiteral("DELETE FROM \"献立内訳\""));
}

// Milliseconds of one run of work inside one transaction.
template <typename Work>
double timed(Work work)
{
    // The timer starts before the Transaction exists, so opening and committing it are timed too;
    // -1 marks a failed work or commit.
    QElapsedTimer timer;
    timer.start();
    Transaction tx;
    if (!work() || !tx.commit())
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // With no argument the count is 100,000; a non-number reads as 0 and is refused below.
    const int lines = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    TestDatabase t;
    if (!t.isValid() || lines <= 0)
        return 1;

    QList<double> cached, once, cachedLookUp, onceLookUp;
    // Five runs, each running the four series in this order; the medians are taken below.
    for (int run = 0; run < 5; ++run) {
        if (!clearLines())
            return 1;
        cached << timed([&] {
            for (int i = 0; i < lines; ++i)
                if (!db::exec(kInsert, lineValues(i)))
                    return false;
            return true;
        });
        if (!clearLines())
            return 1;
        once << timed([&] {
            QSqlQuery q(g_DB());
            if (!q.prepare(kInsert))
                return false;
            for (int i = 0; i < lines; ++i) {
                const QVariantList v = lineValues(i);
                for (int k = 0; k < v.size(); ++k)
                    q.bindValue(k, v.at(k));
                if (!q.exec())
                    return false;
            }
            return true;
        });
        // There is no clear before the look-ups: they find the rows that the prepared-once inserts
        // just left, so each key has its row and next() succeeds.
        cachedLookUp << timed([&] {
            for (int i = 0; i < lines; ++i) {
                auto q = db::select(kLookUp, {i / 8 + 1, i % 8 + 1});
                if (!q || !q->next())
                    return false;
            }
            return true;
        });
        onceLookUp << timed([&] {
            QSqlQuery q(g_DB());
            q.setForwardOnly(true);
            if (!q.prepare(kLookUp))
                return false;
            for (int i = 0; i < lines; ++i) {
                q.bindValue(0, i / 8 + 1);
                q.bindValue(1, i % 8 + 1);
                if (!q.exec() || !q.next())
                    return false;
            }
            return true;
        });
    }
    // Any -1 from timed means a series failed, and its figures mean nothing.
    if (cached.contains(-1) || once.contains(-1) || cachedLookUp.contains(-1) || onceLookUp.contains(-1)) {
        std::fprintf(stderr, "a statement failed\n");
        return 1;
    }
    const double c = bench::median(cached), o = bench::median(once), cl = bench::median(cachedLookUp), ol = bench::median(onceLookUp);
    std::printf("%d inserts of ingredient lines, median of 5 runs:\n", lines);
    std::printf("  db::exec (statement cache)   %8.1f ms\n", c);
    std::printf("  QSqlQuery prepared once      %8.1f ms\n", o);
    // A ratio above 1 means db::exec took longer than the prepared-once query.
    std::printf("  ratio %.2f (aim: at most 1.20)\n", c / o);
    std::printf("%d look-ups by key:\n", lines);
    std::printf("  db::select (statement cache) %8.1f ms\n", cl);
    std::printf("  QSqlQuery prepared once      %8.1f ms\n", ol);
    std::printf("  ratio %.2f\n", cl / ol);
    return 0;
}
