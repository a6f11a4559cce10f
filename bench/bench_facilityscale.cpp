// A facility's year at scale: the period queries, the print builders and the
// menu index on the 400-bed year (10 departments x 5 diet kinds x 3 meals x
// 4 dishes x 6 lines a day, 365 days, 2,000 foods) and on 4x its
// departments. Every figure is printed with its baseline measured in the same
// run and their ratio; the growth from 1x to 4x closes the run.
//
// The year as generated is planned (区 "予定"): the menu index, the ledger
// and the order builders run on it. Then every meal before March 2027 is
// closed, as at the end of a facility's year, with March planned and the
// plan period March 上旬: the cooking-sheet and menu-detail builders take the
// planned month, the monthly builder a closed month.
//
// Baselines:
//   period queries  the same statement under the meals' former state index
//                   (給食_区 on 区 alone), which read every meal of a state;
//   menu index      the whole outline built at once, as the index opened
//                   before (every dish read, every row built, the days shown
//                   open); aim: the index opens in under 200 ms at 1x;
//
// Run: build/bench/bench_facilityscale [scales...]   (default: 1 4)

#include "support/TestSupport.h"

#include "FacilityGenerator.h"

#include "platform/Globals.h"
#include "printing/BuilderSupport.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiData.h"
#include "schedule/KondateMokujiModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

// One figure of a scale: what was timed, its baseline and a note.
struct Figure {
    QString name;
    double ms = -1;
    double baselineMs = -1;
    QString note;
};

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? -1 : v.at(v.size() / 2);
}

// The median of runs of work in milliseconds; -1 when a run failed.
double timed(int runs, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times << t.nsecsElapsed() / 1e6;
    }
    return median(times);
}

bool run(const QString &sql)
{
    DbError err;
    if (db::exec(sql, {}, &err))
        return true;
    std::fprintf(stderr, "failed: %s\n  %s\n", qPrintable(sql), qPrintable(err.text()));
    return false;
}

// Steps through every row of a query; the row count in *rows.
bool readAll(const QString &sql, const QVariantList &params, int *rows)
{
    printing::PreparedStatement q(sql);
    DbError err;
    if (!q.open(params, &err)) {
        std::fprintf(stderr, "failed: %s\n  %s\n", qPrintable(sql), qPrintable(err.text()));
        return false;
    }
    int n = 0;
    while (q.next(&err))
        ++n;
    if (err.isError()) {
        std::fprintf(stderr, "failed: %s\n  %s\n", qPrintable(sql), qPrintable(err.text()));
        return false;
    }
    *rows = n;
    return true;
}

// How the plan reads the meals: its line for 給食.
QString mealsPlan(const QString &sql)
{
    QSqlQuery q(g_DB());
    if (!q.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
        return QStringLiteral("?");
    for (int i = 0; i < int(sql.count(QLatin1Char('?'))); ++i)
        q.bindValue(i, QVariant());
    if (!q.exec())
        return QStringLiteral("?");
    const int detail = q.record().indexOf(QStringLiteral("detail"));
    while (q.next()) {
        const QString line = q.value(detail).toString();
        if (line.startsWith(QStringLiteral("SCAN 給食 ")) || line.startsWith(QStringLiteral("SEARCH 給食 ")))
            return line;
    }
    return QStringLiteral("?");
}

// --- period queries --------------------------------------------------------

struct PeriodQuery {
    const char *name;
    QString sql;
    QVariantList params;
};

QString nutrientColumns()
{
    QString cols;
    for (const char *c : {"熱量", "水分", "動物性蛋白", "植物性蛋白", "脂質", "糖質", "ﾅﾄﾘｳﾑ", "ｶﾘｳﾑ", "ｶﾙｼｳﾑ", "鉄",
                          "VA効力", "VD", "VB1", "VB2", "VC", "繊維"})
        cols += QStringLiteral(", 食品.") + db::quoteIdentifier(QString::fromUtf8(c));
    return cols;
}

// The planned year's period queries (a 旬 of planned meals).
QList<PeriodQuery> plannedPeriodQueries(const QDate &first)
{
    const QVariant from = toDbDate(first), to = toDbDate(first.addDays(9));
    return {
        {"ledger: meals of the named department",
         QStringLiteral("SELECT 月日 FROM 栄養出納クエリー WHERE 部門ID = ? AND 区 = ? AND 月日 BETWEEN ? AND ? GROUP BY 月日"),
         {1, QStringLiteral("予定"), from, to}},
        {"ledger: one block's lines",
         QStringLiteral("SELECT 給食.月日, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量, 食品.使用係数, 食品.廃棄率, "
                        "給食内訳.献立印刷, 食品群.群コード")
             + nutrientColumns()
             + QStringLiteral(" FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
                              " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
                              " INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
                              " INNER JOIN 食品群 ON 食品.群コード = 食品群.群コード"
                              " WHERE 給食.部門ID = ? AND 給食.種ID = ? AND 給食.区 = ? AND 給食.月日 BETWEEN ? AND ?"),
         {1, 1, QStringLiteral("予定"), from, to}},
        {"orders: the period's ordered lines",
         QStringLiteral("SELECT 給食クエリー.月日, 給食クエリー.部門ID, 給食クエリー.食ID, 給食クエリー.食数, 給食クエリー.総数, "
                        "食品.食品ID, 食品.使用係数, 献立内訳クエリー.数量, 部門マスター.一括発注 "
                        "FROM 給食クエリー INNER JOIN 部門マスター ON 給食クエリー.部門ID = 部門マスター.部門ID "
                        "INNER JOIN 献立内訳クエリー ON 給食クエリー.献立ID = 献立内訳クエリー.献立ID "
                        "INNER JOIN 食品 ON 献立内訳クエリー.食品ID = 食品.食品ID "
                        "WHERE 給食クエリー.区 = ? AND 食品.発在区分 = 1 AND 給食クエリー.月日 >= ? AND 給食クエリー.月日 <= ? "
                        "ORDER BY 給食クエリー.部門ID, 食品.商店1ID, 給食クエリー.月日, 給食クエリー.種ID, 給食クエリー.食ID, "
                        "給食クエリー.献立ID, 献立内訳クエリー.行"),
         {QStringLiteral("予定"), from, to}},
    };
}

// The closed year's period queries (a closed month).
QList<PeriodQuery> closedPeriodQueries(const QDate &month)
{
    const QVariant from = toDbDate(month), to = toDbDate(month.addMonths(1));
    const QString closed = QStringLiteral("固定");
    return {
        {"monthly: departments with meals",
         QStringLiteral("SELECT DISTINCT 給食.部門ID, 部門マスター.部門名 FROM 給食"
                        " INNER JOIN 部門マスター ON 給食.部門ID = 部門マスター.部門ID"
                        " WHERE 給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?"),
         {from, to, closed, 1}},
        {"monthly: diet kinds with meals",
         QStringLiteral("SELECT DISTINCT 種ID FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ? ORDER BY 種ID"),
         {from, to, closed}},
        {"monthly: the department's lines",
         QStringLiteral("SELECT 給食.種ID, 食品.群コード, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量,"
                        " 食品.使用係数, 食品.廃棄率, 給食内訳.献立印刷")
             + nutrientColumns()
             + QStringLiteral(" FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
                              " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
                              " INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
                              " WHERE 給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?"),
         {from, to, closed, 1}},
        {"monthly: cost rows (diet kinds with meals)",
         QStringLiteral("SELECT 食種.部門ID, 食種.種ID, 部門マスター.部門名, 食種.食種名, 給食費.給食費"
                        " FROM 食種 LEFT JOIN 部門マスター ON 食種.部門ID = 部門マスター.部門ID"
                        " LEFT JOIN 給食費 ON 給食費.部門ID = 食種.部門ID AND 給食費.食種ID = 食種.種ID AND 給食費.年月 = ?"
                        " WHERE EXISTS (SELECT 1 FROM 給食 WHERE 給食.部門ID = 食種.部門ID AND 給食.種ID = 食種.種ID"
                        " AND 給食.区 = ? AND 給食.月日 >= ? AND 給食.月日 < ?)"
                        " GROUP BY 食種.部門ID, 食種.種ID ORDER BY 食種.部門ID, 食種.種ID"),
         {month.year() * 100 + month.month(), closed, from, to}},
    };
}

// Times each query under the current indexes and, as its baseline, under
// the former state index on 区 alone.
bool measurePeriodQueries(const QList<PeriodQuery> &queries, QList<Figure> *out)
{
    QList<Figure> figures;
    QList<int> rows;
    for (const PeriodQuery &q : queries) {
        int n = 0;
        Figure f;
        f.name = QStringLiteral("period query, ") + QString::fromUtf8(q.name);
        f.ms = timed(5, [&] { return readAll(q.sql, q.params, &n); });
        f.note = QStringLiteral("%1 rows; %2").arg(n).arg(mealsPlan(q.sql));
        figures << f;
        rows << n;
    }
    if (!run(QStringLiteral("DROP INDEX 給食_区月日")) || !run(QStringLiteral("CREATE INDEX 給食_区 ON 給食 (区)")))
        return false;
    for (int i = 0; i < queries.size(); ++i) {
        int n = 0;
        figures[i].baselineMs = timed(3, [&] { return readAll(queries[i].sql, queries[i].params, &n); });
        figures[i].note += QStringLiteral(" | formerly: ") + mealsPlan(queries[i].sql);
        if (n != rows[i])
            figures[i].note += QStringLiteral(" | ROWS DIFFER (%1 formerly)").arg(n);
    }
    if (!run(QStringLiteral("DROP INDEX 給食_区")) || !run(QStringLiteral("CREATE INDEX 給食_区月日 ON 給食 (区, 月日)")))
        return false;
    *out << figures;
    return true;
}

// --- the menu index -------------------------------------------------------------

// Opens the index on the planned year (read, outline, first display), and as
// its baseline builds the whole outline at once and shows it as the index
// did; then opens one department.
bool measureMenuIndex(QList<Figure> *out)
{
    int opened = 0, whole = 0;
    Figure open;
    open.name = QStringLiteral("menu index: open (days and departments)");
    open.ms = timed(5, [&] {
        FormKondateMokuji index;
        index.show();
        QApplication::processEvents();
        opened = int(index.model()->loadedRows().size());
        index.reject();
        return opened > 0;
    });
    open.baselineMs = timed(3, [&] {
        QList<mokuji::Record> records;
        if (!mokuji::readRecords(QStringLiteral("予定"), &records))
            return false;
        KondateMokujiModel model;
        model.build(records, 1);
        QTreeView view;
        view.setUniformRowHeights(true);
        view.setModel(&model);
        const QModelIndex root = model.rootIndex();
        view.setExpanded(root, true);
        for (int r = 0; r < model.rowCount(root); ++r)
            view.setExpanded(model.index(r, 0, root), true);
        view.show();
        QApplication::processEvents();
        whole = int(model.loadedRows().size());
        return whole > 0;
    });
    open.note = QStringLiteral("%1 rows built at opening; the whole outline %2 rows; aim under 200 ms at 1x")
                    .arg(opened)
                    .arg(whole);
    *out << open;

    FormKondateMokuji index;
    index.show();
    QApplication::processEvents();
    KondateMokujiModel *m = index.model();
    const QModelIndex department = m->index(0, 0, m->index(0, 0, m->rootIndex()));
    int rows = 0;
    Figure branch;
    branch.name = QStringLiteral("menu index: open a department");
    QElapsedTimer t;
    t.start();
    index.grid()->setExpanded(department, true);
    QApplication::processEvents();
    branch.ms = t.nsecsElapsed() / 1e6;
    rows = int(m->loadedRows(department).size());
    branch.note = QStringLiteral("%1 rows read and built").arg(rows);
    *out << branch;
    index.reject();
    return rows > 0;
}

// --- one scale -----------------------------------------------------------------

bool measureScale(int scale, QList<Figure> *out)
{
    TestDatabase t;
    if (!t.isValid())
        return false;
    bench::FacilitySizes sizes = bench::yearOf400Beds();
    sizes.departments *= scale;
    bench::FacilityCounts counts;
    QElapsedTimer timer;
    timer.start();
    if (!bench::generateOrReport(sizes, &counts))
        return false;
    std::printf("\n== %dx: %d meals, %d dishes, %d lines (generated in %.1f s)\n", scale, counts.mealRows,
                counts.dishRows, counts.lineRows, timer.elapsed() / 1000.0);
    std::fflush(stdout);

    // The planned year.
    g_KondateMode = 1;
    if (!measureMenuIndex(out) || !measurePeriodQueries(plannedPeriodQueries(sizes.firstDay), out))
        return false;

    // The closed year with March planned.
    const QDate march(2027, 3, 1);
    if (!run(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '%1'").arg(march.toString(Qt::ISODate)))
        || !run(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2027, 現在予定処理月 = 3, 現在予定処理旬 = '上旬'")))
        return false;
    if (!measurePeriodQueries(closedPeriodQueries(QDate(2027, 2, 1)), out))
        return false;
    return true;
}

void print(const QList<Figure> &figures)
{
    for (const Figure &f : figures) {
        if (f.baselineMs > 0)
            std::printf("%-58s %9.1f ms  baseline %9.1f ms  ratio %6.2f\n", qPrintable(f.name), f.ms, f.baselineMs,
                        f.ms / f.baselineMs);
        else
            std::printf("%-58s %9.1f ms\n", qPrintable(f.name), f.ms);
        if (!f.note.isEmpty())
            std::printf("    %s\n", qPrintable(f.note));
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings of this run stay in a folder of its own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    bench::prepareApplication();
    QApplication app(argc, argv);
    installStrictMessageHook();
    QList<int> scales;
    for (int i = 1; i < argc; ++i)
        scales << QByteArray(argv[i]).toInt();
    if (scales.isEmpty())
        scales = {1, 4};

    std::map<int, QList<Figure>> byScale;
    for (int scale : scales) {
        QList<Figure> figures;
        if (scale <= 0 || !measureScale(scale, &figures))
            return 1;
        print(figures);
        byScale[scale] = figures;
    }
    if (byScale.size() < 2)
        return 0;
    const int small = byScale.begin()->first, large = byScale.rbegin()->first;
    std::printf("\n== growth from %dx to %dx (the data grow %dx)\n", small, large, large / small);
    const QList<Figure> &a = byScale[small], &b = byScale[large];
    for (int i = 0; i < a.size() && i < b.size(); ++i) {
        std::printf("%-58s %9.1f ms -> %9.1f ms  growth %5.2f", qPrintable(a[i].name), a[i].ms, b[i].ms,
                    a[i].ms > 0 ? b[i].ms / a[i].ms : 0.0);
        if (a[i].baselineMs > 0 && b[i].baselineMs > 0)
            std::printf("  (baseline growth %5.2f)", b[i].baselineMs / a[i].baselineMs);
        std::printf("\n");
    }
    return 0;
}
