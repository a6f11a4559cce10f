// The menu index (献立一覧表) on the 400-bed facility's year
// (bench::yearOf400Beds(): 10 departments x 5 diet kinds x 3 meals x 4
// dishes a day, 365 days) and on 4x its departments, as a file stands in
// the first 旬 of April 2026: April planned, every other meal closed. The
// index opens on the planned meals (mode 1), as the menu editor's 献立一覧
// opens it.
//
// For each scale, the user's gestures on the offscreen screen, each with the
// paint that follows it, the median of the rounds:
//   open          the index built and shown (a window was shown before it:
//                 the fonts are loaded);
//   全表示         the click on 全表示;
//   a page down   PageDown on the grid after it;
//   Ctrl+End      the last row of the outline made current;
//   再表示         the click on 再表示 with every node open;
// and, as the baseline, the whole outline read by the one query of every
// dish, every row built and laid open at once, as 全表示 did before (the
// argument "nobaseline" leaves it out). The growth from 1x to 4x closes the
// run.
//
// CPU in instructions: each gesture is a function of its own, counted alone
// with callgrind, the instructions divided by the rounds, e.g.
//   valgrind --tool=callgrind --collect-atstart=no \
//       --toggle-collect='*measuredShowAll*' \
//       build/bench/bench_kondatemokuji 4 3 nobaseline
// (measuredOpen, measuredShowAll, measuredPageDown, measuredToTheEnd,
// measuredRedisplay, measuredWholeOutline).
//
// The generated databases are kept in a cache folder outside the source tree
// (ZENBAKO_BENCH_CACHE, else <temp>/zenbako-bench), one file per scale, made
// again when missing: delete them after the generator changes.
//
// Run: build/bench/bench_kondatemokuji [scales] [rounds] [nobaseline]
//      (default: 1,4, 5 rounds, with the baseline)

#include "support/TestSupport.h"

#include "bench/ChildRun.h"
#include "bench/FacilityGenerator.h"

#include "app/StartRefusalText.h"
#include "db/DatabaseJournal.h"
#include "db/Schema.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiData.h"
#include "schedule/KondateMokujiModel.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

QString cacheFolder()
{
    const QString set = qEnvironmentVariable("ZENBAKO_BENCH_CACHE");
    return set.isEmpty() ? QDir::tempPath() + QStringLiteral("/zenbako-bench") : set;
}

QString databaseOf(int scale)
{
    return cacheFolder() + QStringLiteral("/mokuji-%1x.mdb").arg(scale);
}

// The year generated, April planned and the rest closed, under a name of its
// own until complete.
bool makeDatabase(int scale, const QString &path)
{
    QDir().mkpath(cacheFolder());
    const QString partial = path + QStringLiteral(".part");
    QFile::remove(partial);
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    sizes.state = QStringLiteral("固定");
    bench::FacilityCounts counts;
    QElapsedTimer t;
    t.start();
    if (!bench::createGenerated(partial, sizes, &counts))
        return false;
    DbError err;
    const bool ok = db::exec(QStringLiteral("UPDATE 給食 SET 区 = '予定' WHERE 月日 >= '2026-04-01' AND 月日 < '2026-05-01'"),
                             {}, &err);
    db::close();
    if (!ok) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    std::printf("generated %dx: %d meals, %d dishes in %.0f s (kept as %s)\n", scale, counts.mealRows, counts.dishRows,
                t.elapsed() / 1000.0, qPrintable(path));
    std::fflush(stdout);
    return QFile::rename(partial, path);
}

// Opened as the program's start-up leaves it: with the schema's indexes and
// the journal of its folder.
bool openDatabase(const QString &path)
{
    DbError err;
    if (!db::open(path, &err) || !schema::ensureIndexes(g_DB(), &err)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err.text()));
        return false;
    }
    if (db::StartRefusal why; !db::settleJournal(&why)) {
        std::fprintf(stderr, "database: %s\n", qPrintable(startup::startRefusalText(why)));
        return false;
    }
    return true;
}

// --- the gestures, one function each ------------------------------------------

std::unique_ptr<FormKondateMokuji> openIndex()
{
    auto index = std::make_unique<FormKondateMokuji>(1);
    index->show();
    QApplication::processEvents();
    return index;
}

void click(FormKondateMokuji *index, const QString &caption)
{
    for (QPushButton *b : index->findChildren<QPushButton *>())
        if (b->text() == caption)
            QTest::mouseClick(b, Qt::LeftButton);
    QApplication::processEvents();
}

void press(FormKondateMokuji *index, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(index->grid(), key, modifiers);
    QApplication::processEvents();
}

Q_NEVER_INLINE std::unique_ptr<FormKondateMokuji> measuredOpen()
{
    return openIndex();
}

Q_NEVER_INLINE void measuredShowAll(FormKondateMokuji *index)
{
    click(index, QStringLiteral("全表示"));
}

Q_NEVER_INLINE void measuredPageDown(FormKondateMokuji *index)
{
    press(index, Qt::Key_PageDown);
}

Q_NEVER_INLINE void measuredToTheEnd(FormKondateMokuji *index)
{
    press(index, Qt::Key_End, Qt::ControlModifier);
}

Q_NEVER_INLINE void measuredRedisplay(FormKondateMokuji *index)
{
    click(index, QStringLiteral("再表示"));
}

// The whole outline at once: every dish read by one query, every row built
// and every node laid open.
Q_NEVER_INLINE int measuredWholeOutline()
{
    QList<mokuji::Record> records;
    if (!mokuji::readRecords(QStringLiteral("予定"), &records))
        return -1;
    KondateMokujiModel model;
    model.build(records, 1);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.expandAll();
    view.show();
    QApplication::processEvents();
    return int(model.loadedRows().size());
}

// --- one scale -----------------------------------------------------------------

struct Figure {
    QString name;
    double ms = -1;
    QString note;
};

double msOf(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

bool measureScale(int scale, int rounds, bool baseline, QList<Figure> *out)
{
    const QString path = databaseOf(scale);
    if (!QFile::exists(path) && !makeDatabase(scale, path))
        return false;
    if (!openDatabase(path))
        return false;
    const int planned = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 給食 WHERE 区 = '予定'")).toInt();
    std::printf("\n== %dx: %d planned meals\n", scale, planned);
    std::fflush(stdout);

    // The program has shown windows before: the fonts are loaded.
    openIndex()->reject();
    QList<double> open, showAll, pageDown, toTheEnd, redisplay, whole;
    int openRows = 0, shownRows = 0, endRows = 0, wholeRows = 0;
    for (int round = 0; round < rounds; ++round) {
        std::unique_ptr<FormKondateMokuji> index;
        open << msOf([&] { index = measuredOpen(); });
        openRows = int(index->model()->loadedRows().size());
        index->grid()->setCurrentIndex(index->model()->rootIndex());
        showAll << msOf([&] { measuredShowAll(index.get()); });
        shownRows = int(index->model()->loadedRows().size());
        pageDown << msOf([&] { measuredPageDown(index.get()); });
        toTheEnd << msOf([&] { measuredToTheEnd(index.get()); });
        endRows = int(index->model()->loadedRows().size());
        redisplay << msOf([&] { measuredRedisplay(index.get()); });
        index->reject();
        index.reset();
        if (baseline)
            whole << msOf([&] { wholeRows = measuredWholeOutline(); });
    }
    db::close();
    *out << Figure{QStringLiteral("open"), bench::median(open), QStringLiteral("%1 rows built").arg(openRows)}
         << Figure{QStringLiteral("全表示"), bench::median(showAll), QStringLiteral("%1 rows built").arg(shownRows)}
         << Figure{QStringLiteral("a page down"), bench::median(pageDown), QString()}
         << Figure{QStringLiteral("Ctrl+End"), bench::median(toTheEnd), QStringLiteral("%1 rows built").arg(endRows)}
         << Figure{QStringLiteral("再表示 with every node open"), bench::median(redisplay), QString()};
    if (baseline)
        *out << Figure{QStringLiteral("baseline: the whole outline at once"), bench::median(whole),
                       QStringLiteral("%1 rows").arg(wholeRows)};
    return true;
}

void print(const QString &name, const QString &figures)
{
    std::printf("%s %s\n", qPrintable(name.leftJustified(36)), qPrintable(figures));
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    bench::prepareApplication();
    QApplication app(argc, argv);
    const QList<int> scales = bench::scalesFromArguments(argc, argv);
    const int rounds = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 5;
    const bool baseline = argc <= 3 || QByteArray(argv[3]) != "nobaseline";

    std::map<int, QList<Figure>> byScale;
    for (int scale : scales) {
        QList<Figure> figures;
        if (!measureScale(scale, rounds, baseline, &figures))
            return 1;
        for (const Figure &f : figures)
            print(f.name, QStringLiteral("%1 ms   %2").arg(f.ms, 8, 'f', 1).arg(f.note));
        std::fflush(stdout);
        byScale[scale] = figures;
    }
    if (byScale.size() < 2)
        return 0;
    const int small = byScale.begin()->first, large = byScale.rbegin()->first;
    std::printf("\n== growth from %dx to %dx\n", small, large);
    const QList<Figure> &a = byScale[small], &b = byScale[large];
    for (int i = 0; i < a.size() && i < b.size(); ++i)
        print(a[i].name, QStringLiteral("%1 ms -> %2 ms  growth %3")
                             .arg(a[i].ms, 8, 'f', 1)
                             .arg(b[i].ms, 8, 'f', 1)
                             .arg(a[i].ms > 0 ? b[i].ms / a[i].ms : 0.0, 5, 'f', 2));
    return 0;
}
