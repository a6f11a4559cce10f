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
//   builders        hand-written SQL giving the same rows: one statement per
//                   table the builder fills (or renumbers), checked row by
//                   row against the builder's; aim: within 1.5x of it.
//
// Run: build/bench/bench_facilityscale [scales...]   (default: 1 4)

#include "support/TestSupport.h"

#include "FacilityGenerator.h"
#include "bench/ChildRun.h"

#include "db/PrintTable.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/Schema.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/OrderBuilders.h"
#include "printing/SheetProcedures.h"
#include "reports/GetujiBuilder.h"
#include "reports/GetujiCosts.h"
#include "reports/SuitoBuilder.h"
#include "schedule/FormKondateMokuji.h"
#include "schedule/KondateMokujiData.h"
#include "schedule/KondateMokujiModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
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

// The median of runs of work in milliseconds; -1 when a run failed. Runs
// stop early once they have taken two seconds, so the large facility keeps
// the whole run within a few minutes.
double timed(int runs, const std::function<bool()> &work)
{
    QList<double> times;
    double spent = 0;
    for (int i = 0; i < runs && (i == 0 || spent < 2000); ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times << t.nsecsElapsed() / 1e6;
        spent += times.last();
    }
    return bench::median(times);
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
    db::Prepared q(sql);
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
                        "WHERE 給食クエリー.区 = ? AND %1 AND 給食クエリー.月日 >= ? AND 給食クエリー.月日 <= ? "
                        "ORDER BY 給食クエリー.部門ID, 食品.商店1ID, 給食クエリー.月日, 給食クエリー.種ID, 給食クエリー.食ID, "
                        "給食クエリー.献立ID, 献立内訳クエリー.行")
             .arg(schema::isTrueSql(QStringLiteral("食品.発在区分"))),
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
         QStringLiteral("SELECT 種ID FROM (SELECT DISTINCT 種ID FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ?) ORDER BY 種ID"),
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
                        " FROM (SELECT DISTINCT 部門ID, 種ID FROM 給食 WHERE 区 = ? AND 月日 >= ? AND 月日 < ?) AS served"
                        " INNER JOIN 食種 ON 食種.部門ID = served.部門ID AND 食種.種ID = served.種ID"
                        " LEFT JOIN 部門マスター ON 食種.部門ID = 部門マスター.部門ID"
                        " LEFT JOIN 給食費 ON 給食費.部門ID = 食種.部門ID AND 給食費.食種ID = 食種.種ID AND 給食費.年月 = ?"
                        " GROUP BY 食種.部門ID, 食種.種ID ORDER BY 食種.部門ID, 食種.種ID"),
         {closed, from, to, month.year() * 100 + month.month()}},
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
    if (!run(QStringLiteral("DROP INDEX 給食_区月日部門種")) || !run(QStringLiteral("CREATE INDEX 給食_区 ON 給食 (区)")))
        return false;
    for (int i = 0; i < queries.size(); ++i) {
        int n = 0;
        figures[i].baselineMs = timed(3, [&] { return readAll(queries[i].sql, queries[i].params, &n); });
        figures[i].note += QStringLiteral(" | formerly: ") + mealsPlan(queries[i].sql);
        if (n != rows[i])
            figures[i].note += QStringLiteral(" | ROWS DIFFER (%1 formerly)").arg(n);
    }
    if (!run(QStringLiteral("DROP INDEX 給食_区"))
        || !run(QStringLiteral("CREATE INDEX 給食_区月日部門種 ON 給食 (区, 月日, 部門ID, 種ID)")))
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
    open.name = QStringLiteral("menu index: open (days, departments near sight)");
    open.ms = timed(5, [&] {
        FormKondateMokuji index(1);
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

    FormKondateMokuji index(1);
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

// --- the builders -------------------------------------------------------------

// A builder, the work tables it fills and the hand-written statements that
// give the same rows (one per table).
struct BuilderCase {
    const char *name;
    std::function<bool()> build;
    QStringList tables;  // emptied and filled
    QStringList statements;
    QList<QVariantList> params;  // of each statement
    QStringList updated = {};    // changed in place
};

// Every row of a table in storage order, each value quoted with its type.
QStringList tableRows(const QString &table)
{
    const QStringList columns = db::columnNames(table);
    QStringList quoted;
    for (const QString &c : columns)
        quoted << QStringLiteral("quote(%1)").arg(db::quoteIdentifier(c));
    QStringList rows;
    auto q = db::select(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                            .arg(quoted.join(QStringLiteral(" || '|' || ")), db::quoteIdentifier(table)));
    while (q && q->next())
        rows << q->value(0).toString();
    return rows;
}

bool runStatements(const BuilderCase &c)
{
    Transaction tx;
    for (const QString &table : c.tables)
        if (!run(QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(table))))
            return false;
    for (int i = 0; i < c.statements.size(); ++i) {
        const QString &sql = c.statements.at(i);
        DbError err;
        if (!db::exec(sql, c.params.value(i), &err)) {
            std::fprintf(stderr, "failed: %s\n  %s\n", qPrintable(sql.left(200)), qPrintable(err.text()));
            return false;
        }
    }
    return tx.commit();
}

bool measureBuilders(const QList<BuilderCase> &cases, QList<Figure> *out)
{
    for (const BuilderCase &c : cases) {
        Figure f;
        f.name = QStringLiteral("builder, ") + QString::fromUtf8(c.name);
        // Turn about, so that a busy machine weighs on both alike; three
        // turns, five while they take under three seconds.
        QList<double> builder, statement;
        double spent = 0;
        for (int run = 0; run < 5 && (run < 3 || spent < 3000); ++run) {
            builder << timed(1, c.build);
            statement << timed(1, [&] { return runStatements(c); });
            spent += builder.last() + statement.last();
        }
        f.ms = builder.contains(-1) ? -1 : bench::median(builder);
        f.baselineMs = statement.contains(-1) ? -1 : bench::median(statement);
        if (f.ms < 0 || f.baselineMs < 0) {
            f.note = f.ms < 0 ? QStringLiteral("THE BUILDER FAILED") : QStringLiteral("THE STATEMENT FAILED");
            *out << f;
            continue;
        }
        // The statement's rows, then the builder's.
        QStringList stated, built;
        for (const QString &table : c.tables + c.updated)
            stated << tableRows(table);
        if (!c.build())
            return false;
        int rows = 0;
        for (const QString &table : c.tables + c.updated) {
            const QStringList r = tableRows(table);
            if (c.tables.contains(table))
                rows += int(r.size());
            built << r;
        }
        int i = 0;
        while (i < built.size() && i < stated.size() && built[i] == stated[i])
            ++i;
        f.note = i == built.size() && i == stated.size()
                     ? QStringLiteral("%1 rows, the same rows as the statement").arg(rows)
                     : QStringLiteral("ROWS DIFFER from the statement's at row %1:\n      built  %2\n      stated %3")
                           .arg(i)
                           .arg(built.value(i), stated.value(i));
        *out << f;
    }
    return true;
}

// SQL pieces the statements share. They follow the builders' rules on the
// generator's data: quantities are whole or decimal numbers or "a/b" and
// every value the rules read is there (the comparison of the rows says so).
// Values are computed once a row in materialized steps, as a hand-written
// statement would.

// The typed quantity as a number.
QString quantitySql(const QString &column)
{
    return QStringLiteral("(CASE WHEN instr(%1, '/') > 0 THEN CAST(substr(%1, 1, instr(%1, '/') - 1) AS REAL) / "
                          "CAST(substr(%1, instr(%1, '/') + 1) AS REAL) ELSE CAST(%1 AS REAL) END)")
        .arg(column);
}

// A quantity as typed, shown: a whole number with one decimal ("15.0"),
// anything else unchanged; nothing typed gives 0.
QString shownQuantitySql(const QString &column)
{
    return QStringLiteral("(CASE WHEN %1 IS NULL OR %1 = '' THEN '0' WHEN %1 NOT GLOB '*[^0-9]*' THEN %1 || '.0' "
                          "ELSE %1 END)")
        .arg(column);
}

// A positive value held in single precision.
QString singleSql(const QString &x)
{
    return QStringLiteral("(CASE WHEN (%1) > 0 THEN round((%1) / pow(2, floor(log2(%1))) * 8388608) / 8388608 * "
                          "pow(2, floor(log2(%1))) ELSE %1 END)")
        .arg(x);
}

// A value rounded to `decimals` places as the number formats round it: half
// away from zero on its decimal form, which near a half is its text of 15
// digits, or of seven for a value that is exactly a single's.
QString numberSql(const QString &x, int decimals)
{
    const QString scaled = QStringLiteral("(abs(%1) * %2)").arg(x).arg(decimals == 0 ? 1 : decimals == 1 ? 10 : 100);
    return QStringLiteral("(CASE WHEN abs(%1 - floor(%1) - 0.5) > 1e-9 + %1 * 2.5e-7 THEN round(%2, %3) "
                          "WHEN (%2) <> floor(%2) AND (%2) = %4 THEN round(CAST(printf('%.7g', %2) AS REAL) * (1 + 1e-13), %3) "
                          "ELSE round(CAST(printf('%.15g', %2) AS REAL) * (1 + 1e-13), %3) END)")
        .arg(scaled, x)
        .arg(decimals)
        .arg(singleSql(x));
}

// A value rounded to `decimals` places, a half away from zero (away from the
// edges of the decimal form).
QString roundSql(const QString &x, int decimals)
{
    return QStringLiteral("round((%1) * (1 + 1e-13), %2)").arg(x).arg(decimals);
}

QString textSql(const QString &x, int decimals)
{
    return QStringLiteral("printf('%.%1f', %2)").arg(decimals).arg(numberSql(x, decimals));
}

// Int() of a value that stands for a decimal number, as the amount rules
// floor it.
QString floorSql(const QString &x)
{
    return QStringLiteral("floor((%1) + 1e-9 * max(1, abs(%1)))").arg(x);
}

// The rounding of totals to practical steps, from up = Int(x + 0.9).
QString stepsSql(const QString &up)
{
    return QStringLiteral("(CASE WHEN %1 > 10 AND %1 < 1000 THEN floor((%1 + 5) / 10) * 10 "
                          "WHEN %1 > 1000 AND %1 < 10000 THEN floor((%1 + 50) / 100) * 100 "
                          "WHEN %1 > 10000 AND %1 < 100000 THEN floor((%1 + 500) / 1000) * 1000 "
                          "WHEN %1 > 100000 THEN floor((%1 + 5000) / 10000) * 10000 ELSE %1 END)")
        .arg(up);
}

// Raised to the next tenth, from hundredths = Int(x * 100).
QString tenthSql(const QString &hundredths)
{
    return QStringLiteral("(floor((%1 + 9) / 10) / 10)").arg(hundredths);
}

// The two roundings' floors of a column x, as columns up and hundredths.
QString roundingFloorsSql(const QString &x)
{
    return QStringLiteral("%1 AS up, %2 AS hundredths")
        .arg(floorSql(QStringLiteral("%1 + 0.9").arg(x)), floorSql(QStringLiteral("%1 * 100").arg(x)));
}

QString fullWidthSql(const QString &x)
{
    QString out = x;
    for (int d = 0; d <= 9; ++d)
        out = QStringLiteral("replace(%1, '%2', '%3')").arg(out).arg(d).arg(QChar(0xFF10 + d));
    return out;
}

QString monthDaySql(const QString &date)
{
    return QStringLiteral("(CAST(strftime('%m', %1) AS INTEGER) || '月' || CAST(strftime('%d', %1) AS INTEGER) || '日')")
        .arg(date);
}

QString weekdaySql(const QString &date)
{
    return QStringLiteral("('(' || substr('日月火水木金土', CAST(strftime('%w', %1) AS INTEGER) + 1, 1) || ')')").arg(date);
}

// Grams per head of the meal for one line (the rule of the ledgers and the
// menu detail), from the columns heads, servings, tan, factor and q.
QString gramsPerHeadSql()
{
    return QStringLiteral("(CASE WHEN heads > 0 THEN %1 ELSE 0 END * (coalesce(factor, 0) * q "
                          "/ (CASE WHEN %2 AND servings > 0 THEN servings ELSE 1 END)))")
        .arg(singleSql(QStringLiteral("1.0 * servings / heads")), schema::totalQuantitySql(QStringLiteral("tan")));
}

// 印刷用給食 filled with the planned dishes (parameter: the state), in the
// order of their 順番: the cooking-sheet build refills it so whenever it is
// not current (db/PrintTable.h), as after every renumbering.
QString printTableSql()
{
    return QStringLiteral(
        "INSERT INTO 印刷用給食 (ID, 献立ID, 月日, 日付, 部門ID, 種ID, 食ID, 総数, 区, 献立名, 献立よみ, 食数, "
        "  料理の説明, 調理方法, 備考, 順番) "
        "SELECT 給食.ID, 給食内訳.献立ID, 給食.月日, "
        "  CAST(strftime('%m', 給食.月日) AS INTEGER) || '月 ' || CAST(strftime('%d', 給食.月日) AS INTEGER) || '日', "
        "  給食.部門ID, 給食.種ID, 給食.食ID, 給食.総数, 給食.区, 給食内訳.献立名, 給食内訳.献立よみ, 給食内訳.食数, "
        "  給食内訳.料理の説明, 給食内訳.調理方法, 給食内訳.備考, 給食内訳.順番 "
        "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.区 = ? ORDER BY 給食内訳.順番");
}

// Equal dishes of a day and meal share one 順番 in 印刷用給食, numbered on in
// the order of their day, meal and first 順番.
QString renumberSql()
{
    return QStringLiteral(
        "WITH g AS MATERIALIZED (SELECT 月日, 食ID, 献立名, "
        "  row_number() OVER (ORDER BY 月日, 食ID, min(順番), min(rowid)) AS n "
        "  FROM 印刷用給食 GROUP BY 月日, 食ID, 献立名) "
        "UPDATE 印刷用給食 SET 順番 = (SELECT n FROM g WHERE 印刷用給食.月日 = g.月日 AND 印刷用給食.食ID = g.食ID "
        "  AND 印刷用給食.献立名 = g.献立名)");
}

// A total line converted into the sheet's unit (the rule of
// totalInSheetUnit): a total of a food with two different units and both
// factors above 0.
QString convertsSql(const QString &useUnit, const QString &useFactor, const QString &sheetUnit,
                    const QString &sheetFactor)
{
    return QStringLiteral("(%5 AND trim(coalesce(%1, '')) <> '' "
                          "AND trim(coalesce(%3, '')) <> '' AND trim(%1) <> trim(%3) AND %2 > 0 AND %4 > 0)")
        .arg(useUnit, useFactor, sheetUnit, sheetFactor, schema::totalQuantitySql(QStringLiteral("食品.単総区分")));
}

// The cooking sheet: each line's quantity as typed and its total.
QString cookingSheetSql()
{
    return QStringLiteral(
               "INSERT INTO 印刷用予定・調理表 (献立ID, 食品ID, 行, 一人分使用量, 総使用量) "
               "WITH l AS MATERIALIZED (SELECT 給食.月日 AS d, 給食内訳.献立ID AS dish, 献立内訳.食品ID AS food, "
               "  献立内訳.行 AS line, 献立内訳.数量 AS qty, %9 AS is_total, %10 AS jk, 食品.調理係数 AS ck, "
               "  %8 AS conv, CASE WHEN %8 THEN %2 * 食品.使用係数 "
               "  ELSE %1 * (CASE WHEN 食品.使用係数 > 0 THEN %2 * 食品.使用係数 ELSE %2 END) * 100 / (100 - 食品.廃棄率) END AS t "
               "  FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
               "  LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
               "  LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID WHERE 給食.区 = ?), "
               "w AS MATERIALIZED (SELECT *, CASE WHEN ck > 0 THEN %3 ELSE t END AS w FROM l), "
               "r AS MATERIALIZED (SELECT *, %4 FROM w) "
               "SELECT dish, food, line, CASE WHEN is_total THEN '' ELSE %5 END, "
               "  CASE WHEN is_total AND NOT conv THEN %5 WHEN w < 0.1 THEN '若干量' "
               "    WHEN jk THEN printf('%.1f', %6) ELSE printf('%.1f', %7) END "
               "FROM r ORDER BY d, dish, line")
        .arg(QStringLiteral("(CASE WHEN 給食内訳.食数 = 0 THEN 給食.総数 ELSE 給食内訳.食数 END)"),
             quantitySql(QStringLiteral("献立内訳.数量")), numberSql(QStringLiteral("t / ck"), 1),
             roundingFloorsSql(QStringLiteral("w")), shownQuantitySql(QStringLiteral("qty")),
             tenthSql(QStringLiteral("hundredths")), stepsSql(QStringLiteral("up")))
        .arg(convertsSql(QStringLiteral("食品.使用単位"), QStringLiteral("食品.使用係数"), QStringLiteral("食品.調理単位"),
                         QStringLiteral("食品.調理係数")),
             schema::totalQuantitySql(QStringLiteral("食品.単総区分")))
        .arg(schema::isTrueSql(QStringLiteral("食品.実括区分")));
}

struct Nutrient {
    const char *column;
    int decimals;
};
// The menu detail's 15 nutrients, in its order.
const Nutrient kDetailNutrients[] = {{"熱量", 0}, {"水分", 1}, {"動物性蛋白", 1}, {"植物性蛋白", 1}, {"脂質", 1},
                                     {"糖質", 1}, {"繊維", 1}, {"ｶﾙｼｳﾑ", 0}, {"鉄", 1}, {"ﾅﾄﾘｳﾑ", 0},
                                     {"VA効力", 0}, {"VB1", 2}, {"VB2", 2}, {"VC", 0}, {"VD", 0}};

// The lines of the meals of a state with the columns the amount rules read,
// materialized as l (and further columns).
QString linesSql(const QString &more, const QString &joins, const QString &where)
{
    return QStringLiteral("l AS (SELECT 給食.総数 AS heads, 給食内訳.食数 AS servings, 食品.単総区分 AS tan, "
                          "食品.使用係数 AS factor, %1 AS q%2 FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID %3 "
                          "WHERE %4), "
                          "a AS MATERIALIZED (SELECT *, %5 AS g FROM l)")
        .arg(quantitySql(QStringLiteral("献立内訳.数量")), more, joins, where, gramsPerHeadSql());
}

QString menuDetailSql()
{
    QString columns, values, nutrients;
    for (const Nutrient &n : kDetailNutrients) {
        const QString c = db::quoteIdentifier(QString::fromUtf8(n.column));
        columns += QStringLiteral(", ") + c;
        nutrients += QStringLiteral(", coalesce(食品.%1, 0) AS %1").arg(c);
        const QString f = textSql(QStringLiteral("%1 * g * 0.01").arg(c), n.decimals);
        values += QStringLiteral(", ") + (QString::fromUtf8(n.column) == QStringLiteral("水分")
                                              ? QStringLiteral("CAST(%1 AS REAL)").arg(f)
                                              : f);
    }
    return QStringLiteral("INSERT INTO 印刷献立明細 (献立ID, 食品ID, 日付, 単総区分, 一人分使用量, 換算摂取量%1) WITH ")
               .arg(columns)
           + linesSql(QStringLiteral(", 給食.月日 AS d, 給食.部門ID AS dept, 給食.種ID AS kind, 給食.食ID AS meal, "
                                     "給食.ID AS mealid, 給食内訳.献立ID AS dish, 献立内訳.食品ID AS food, 献立内訳.行 AS line, "
                                     "食品.食品ID AS known, "
                                     "CASE WHEN 献立内訳.数量 = '' THEN '0' ELSE 献立内訳.数量 END AS typed")
                          + nutrients,
                      QStringLiteral("LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
                                     "LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"),
                      QStringLiteral("給食.区 = ?"))
           + QStringLiteral(" SELECT dish, food, %1, CASE WHEN known IS NULL THEN NULL WHEN %4 THEN 0 ELSE 1 END, "
                            "typed, %2%3 FROM a ORDER BY d, dept, kind, meal, mealid, dish, line")
                 .arg(fullWidthSql(monthDaySql(QStringLiteral("d"))), textSql(QStringLiteral("g"), 1), values,
                      schema::totalQuantitySql(QStringLiteral("tan")));
}

// An order builder's table for the plan period, per department.
QString orderSql(OrderKind kind)
{
    const QString order = kind == OrderKind::PHattyu2
                              ? QStringLiteral("q.ID, q.献立ID, iq.行")
                              : kind == OrderKind::PHattyu1
                                    ? QStringLiteral("q.部門ID, 食品.商店1ID, q.月日, q.種ID, q.食ID, q.献立ID, iq.行")
                                    : QStringLiteral("q.部門ID, 食品.商店1ID, q.月日, q.種ID, q.食ID, iq.行, q.献立ID");
    // Per department, a department that orders per meal gets a row per line
    // (not in MakePHattyu1).
    const QString key = kind == OrderKind::PHattyu1
                            ? QStringLiteral("d || '|' || dept || '|' || food")
                            : QStringLiteral("CASE WHEN trim(ik) <> 'はい' THEN 'n' || n ELSE d || '|' || dept || '|' || food END");
    // A line's amount in order units (a), rounded up to tenths (part): a
    // total as typed (or converted into order units), or the gross amount
    // of the servings, rounded to steps or to tenths by the food.
    const QString lines =
        QStringLiteral(
            "WITH l AS MATERIALIZED (SELECT row_number() OVER (ORDER BY %1) - 1 AS n, q.月日 AS d, q.部門ID AS dept, "
            "  q.食ID AS meal, 食品.食品ID AS food, 食品.発注単位 AS unit, "
            "  CASE WHEN 食品.商店1ID = 0 THEN 食品.商店2ID ELSE 食品.商店1ID END AS shop, 部門マスター.一括発注 AS ik, "
            "  %9 AS is_total, %11 AS jk, %7 AS conv, "
            "  CASE WHEN NOT %9 THEN %3 WHEN %7 THEN %8 ELSE %2 END AS a "
            "  FROM 給食クエリー AS q INNER JOIN 部門マスター ON q.部門ID = 部門マスター.部門ID "
            "  INNER JOIN 献立内訳クエリー AS iq ON q.献立ID = iq.献立ID INNER JOIN 食品 ON iq.食品ID = 食品.食品ID "
            "  WHERE q.区 = ? AND %10 AND q.月日 >= ? AND q.月日 <= ?), "
            "k AS (SELECT n, d, dept, meal, food, unit, shop, ik, %4 AS key, "
            "  CASE WHEN is_total AND NOT conv THEN %5 WHEN floor(a + 0.5) <= 0 THEN a WHEN jk = 0 THEN %6 ELSE %5 END AS part "
            "  FROM l), "
            // One min(): the bare columns come from the group's first line.
            "s AS (SELECT key, min(n) AS first, n, d, dept, meal, food, unit, shop, ik, total(part) AS amount")
            .arg(order, quantitySql(QStringLiteral("iq.数量")),
                 roundSql(QStringLiteral("(CASE WHEN q.食数 = 0 THEN q.総数 ELSE q.食数 END) * (%1 * 食品.使用係数 * "
                                         "(100.0 / (100 - 食品.廃棄率))) / 食品.発注係数")
                              .arg(quantitySql(QStringLiteral("iq.数量"))),
                          1),
                 key, tenthSql(floorSql(QStringLiteral("a * 100"))), stepsSql(floorSql(QStringLiteral("a + 0.9"))))
            .arg(convertsSql(QStringLiteral("食品.使用単位"), QStringLiteral("食品.使用係数"), QStringLiteral("食品.発注単位"),
                             QStringLiteral("食品.発注係数")),
                 roundSql(QStringLiteral("%1 * 食品.使用係数 / 食品.発注係数").arg(quantitySql(QStringLiteral("iq.数量"))), 1),
                 schema::totalQuantitySql(QStringLiteral("食品.単総区分")))
            .arg(schema::isTrueSql(QStringLiteral("食品.発在区分")), schema::isTrueSql(QStringLiteral("食品.実括区分")));
    const QString kindColumn = QStringLiteral("CASE WHEN ik = 'はい' THEN 0 ELSE meal END");
    if (kind == OrderKind::Hattyu)
        return QStringLiteral("INSERT INTO 発注 (順番, 部門ID, 月日, 日付, 食種ID, 食品ID, 商店ID, 発注量) ") + lines
               + QStringLiteral(" FROM k GROUP BY key) "
                                "SELECT n, dept, d, %1, %2, food, shop, round(amount, 1) "
                                "FROM s WHERE round(amount, 1) <> 0 ORDER BY first")
                     .arg(fullWidthSql(monthDaySql(QStringLiteral("d"))), kindColumn);
    QString meals, columns, cells, any;
    for (int m = 1; m <= 5; ++m) {
        meals += QStringLiteral(", sum(CASE WHEN meal = %1 THEN part END) AS m%1").arg(m);
        columns += QStringLiteral(", 食別%1発注量").arg(m);
        cells += QStringLiteral(", CASE WHEN m%1 IS NULL THEN NULL ELSE printf('%.1f', m%1) END").arg(m);
        any += QStringLiteral("%1m%2 IS NOT NULL").arg(m == 1 ? QString() : QStringLiteral(" OR ")).arg(m);
    }
    const QString dateText = kind == OrderKind::PHattyu1
                                 ? QStringLiteral("strftime('%m月%d日', d) || ") + weekdaySql(QStringLiteral("d"))
                                 : monthDaySql(QStringLiteral("d")) + QStringLiteral(" || ") + weekdaySql(QStringLiteral("d"));
    return QStringLiteral("INSERT INTO P_発注 (部門ID, 商店ID, 食種ID, 月日, 日付, 食品ID, 食品単位%1, 順番) ").arg(columns)
           + lines + meals
           + QStringLiteral(" FROM k GROUP BY key) "
                            "SELECT dept, shop, %1, d, %2, food, unit%3, %4 FROM s WHERE %5 ORDER BY first")
                 .arg(kindColumn, dateText, cells, kind == OrderKind::PHattyu1 ? QStringLiteral("n") : QStringLiteral("NULL"),
                      any);
}

// The ledger's 16 nutrients: label, column and decimals, in row order.
struct LedgerNutrient {
    const char *label;
    const char *column;
    int decimals;
};
const LedgerNutrient kLedgerNutrients[] = {
    {"熱　量　　Kcal", "熱量", 0}, {"水　分　　g", "水分", 1},   {"動蛋白　　g", "動物性蛋白", 1},
    {"植蛋白　　g", "植物性蛋白", 1}, {"脂　質　　g", "脂質", 1}, {"炭水化物　g", "糖質", 1},
    {"ﾅﾄﾘｳﾑ 　　mg", "ﾅﾄﾘｳﾑ", 0}, {"ｶﾘｳﾑ 　　 mg", "ｶﾘｳﾑ", 0}, {"ｶﾙｼｳﾑ　　 mg", "ｶﾙｼｳﾑ", 0},
    {"　鉄　　　mg", "鉄", 1},     {"ＶＡ　　　μg", "VA効力", 0}, {"ＶＤ　　　μg", "VD", 0},
    {"ＶＢ１　　mg", "VB1", 2},    {"ＶＢ２　　mg", "VB2", 2},    {"ＶＣ　　　mg", "VC", 0},
    {"繊　維　　g", "繊維", 1}};

// The ten-day ledger of the planned meals of first..first + 9, every block,
// every dish counted by its mark: day cells, total, average, standard and rate.
QString ledgerSql()
{
    QString nutrientColumns, sums, rowsSql;
    for (int j = 0; j < 16; ++j) {
        const QString c = db::quoteIdentifier(QString::fromUtf8(kLedgerNutrients[j].column));
        nutrientColumns += QStringLiteral(", coalesce(食品.%1, 0) AS v%2").arg(c).arg(j);
        sums += QStringLiteral(", total(CASE WHEN counts THEN v%1 * g * 0.01 END) AS s%1").arg(j);
        rowsSql += QStringLiteral("%1(%2, '%3', %4)")
                       .arg(j == 0 ? QString() : QStringLiteral(", "))
                       .arg(j)
                       .arg(QString::fromUtf8(kLedgerNutrients[j].label))
                       .arg(kLedgerNutrients[j].decimals);
    }
    QString pick = QStringLiteral("CASE r.j");
    for (int j = 0; j < 16; ++j)
        pick += QStringLiteral(" WHEN %1 THEN ds.s%1").arg(j);
    pick += QStringLiteral(" END");
    QString cells, cellColumns, cellSum;
    for (int i = 1; i <= 11; ++i) {
        cellColumns += QStringLiteral(", 日付%1").arg(i);
        cells += QStringLiteral(", max(CASE WHEN c.i = %1 THEN c.cell END) AS c%1").arg(i);
        cellSum += QStringLiteral("%1coalesce(CAST(c%2 AS REAL), 0)").arg(i == 1 ? QString() : QStringLiteral(" + ")).arg(i);
    }
    const QString cell = QStringLiteral("CASE c.dec WHEN 0 THEN %1 WHEN 1 THEN %2 ELSE %3 END")
                             .arg(textSql(QStringLiteral("c.v"), 0), textSql(QStringLiteral("c.v"), 1),
                                  textSql(QStringLiteral("c.v"), 2));
    auto byDecimals = [](const QString &x) {
        return QStringLiteral("CASE dec WHEN 0 THEN %1 WHEN 1 THEN %2 ELSE %3 END")
            .arg(textSql(x, 0), textSql(x, 1), textSql(x, 2));
    };
    return QStringLiteral("INSERT INTO 栄養出納表 (モード, 部門ID, 食種ID, 日付0, 順番%1, 旬間合計, １人平均, 標準量, 過不足率) WITH ")
               .arg(cellColumns)
           + linesSql(QStringLiteral(", 給食.部門ID AS dept, 給食.種ID AS kind, "
                                     "CAST(julianday(給食.月日) - julianday(?) AS INTEGER) + 1 AS i, "
                                     "coalesce(給食内訳.献立印刷 = 0, 0) AS counts, 食品群.群コード AS grp")
                          + nutrientColumns,
                      QStringLiteral("INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
                                     "INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID "
                                     "INNER JOIN 食品群 ON 食品.群コード = 食品群.群コード"),
                      QStringLiteral("給食.区 = ? AND 給食.月日 BETWEEN ? AND ?"))
           + QStringLiteral(
                 ", ds AS (SELECT dept, kind, i%1 FROM a GROUP BY dept, kind, i), "
                 "gs AS (SELECT dept, kind, i, grp, total(CASE WHEN counts THEN g END) AS s FROM a GROUP BY dept, kind, i, grp), "
                 "blocks AS (SELECT b.部門ID AS dept, k.種ID AS kind FROM "
                 "  (SELECT m.部門ID FROM (SELECT DISTINCT 部門ID FROM 給食) AS m WHERE EXISTS (SELECT 1 FROM 給食 "
                 "    INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.部門ID IS m.部門ID AND 給食.区 = ?)) AS b, "
                 "  (SELECT m.種ID FROM (SELECT DISTINCT 種ID FROM 給食) AS m WHERE EXISTS (SELECT 1 FROM 給食 "
                 "    INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.種ID IS m.種ID AND 給食.区 = ?)) AS k "
                 "  WHERE EXISTS (SELECT 1 FROM 栄養出納クエリー AS e WHERE e.部門ID = b.部門ID AND e.種ID = k.種ID "
                 "  AND e.月日 BETWEEN ? AND ?)), "
                 "r(j, label, dec) AS (VALUES %2), "
                 "grp AS (SELECT 群コード AS code, 食品群名 AS name, row_number() OVER (ORDER BY 順) + 15 AS ord FROM 食品群), "
                 "c AS (SELECT b.dept, b.kind, 1 AS mode, r.j AS ord, r.label, r.dec, ds.i, %3 AS v "
                 "  FROM blocks AS b CROSS JOIN r LEFT JOIN ds ON ds.dept = b.dept AND ds.kind = b.kind "
                 "  UNION ALL SELECT b.dept, b.kind, 2, grp.ord, grp.name, 1, ds.i, coalesce(gs.s, 0) "
                 "  FROM blocks AS b CROSS JOIN grp LEFT JOIN ds ON ds.dept = b.dept AND ds.kind = b.kind "
                 "  LEFT JOIN gs ON gs.dept = b.dept AND gs.kind = b.kind AND gs.i = ds.i AND gs.grp = grp.code), "
                 "p AS (SELECT c.dept, c.kind, c.mode, c.ord, c.label, c.dec%4 FROM c GROUP BY c.dept, c.kind, c.mode, c.ord), "
                 "t AS (SELECT *, %5 AS total, (%5) / 10.0 AS mean FROM p), "
                 "m AS (SELECT t.*, %6 AS average, CASE WHEN t.mode = 1 THEN (CASE t.ord")
                 .arg(sums, rowsSql, pick, QString(cells).replace(QStringLiteral("c.cell"), cell), cellSum,
                      byDecimals(QStringLiteral("mean")))
           + [] {
                 QString s;
                 for (int j = 0; j < 16; ++j)
                     s += QStringLiteral(" WHEN %1 THEN std.%2")
                              .arg(j)
                              .arg(db::quoteIdentifier(QString::fromUtf8(kLedgerNutrients[j].column)));
                 return s;
             }()
           + QStringLiteral(
                 " END) ELSE gstd.標準量 END AS standard FROM t "
                 "  LEFT JOIN 基準栄養量 AS std ON std.部門ID = t.dept AND std.食種ID = t.kind "
                 "  LEFT JOIN grp ON t.mode = 2 AND grp.ord = t.ord "
                 "  LEFT JOIN 群別標準量 AS gstd ON gstd.部門ID = t.dept AND gstd.食種ID = t.kind AND gstd.群ID = grp.code) "
                 "SELECT mode, dept, kind, label, ord%1, %2, average, "
                 "  CASE WHEN standard > 0 THEN CAST(standard AS TEXT) WHEN mode = 1 THEN %3 END, "
                 "  CASE WHEN standard > 0 THEN %4 WHEN mode = 2 THEN '0.0' END "
                 "FROM m ORDER BY dept, kind, ord")
                 .arg(QStringLiteral(", c1, c2, c3, c4, c5, c6, c7, c8, c9, c10, c11"), byDecimals(QStringLiteral("total")),
                      byDecimals(QStringLiteral("0")),
                      textSql(QStringLiteral("CAST(average AS REAL) / standard * 100"), 1));
}

// The monthly figures of one department: a header row per diet kind with
// closed meals in the month, then a row per diet kind and food group.
struct GetujiNutrient {
    const char *column;
    int decimals;
};
const GetujiNutrient kGetujiNutrients[] = {{"熱量", 0}, {"水分", 1}, {"動物性蛋白", 1}, {"植物性蛋白", 1},
                                           {"脂質", 1}, {"糖質", 1}, {"繊維", 1}, {"ｶﾙｼｳﾑ", 0},
                                           {"鉄", 1}, {"ﾅﾄﾘｳﾑ", 0}, {"VA効力", 0}, {"VB1", 2},
                                           {"VB2", 2}, {"VC", 0}, {"VD", 0}, {"ｶﾘｳﾑ", 0}};

// The department's closed lines of the month (parameters: from, to, state,
// department) as a, with the diet kind, group, mark and nutrients.
QString monthLinesSql()
{
    QString nutrients;
    for (int j = 0; j < 16; ++j)
        nutrients += QStringLiteral(", coalesce(食品.%1, 0) AS v%2")
                         .arg(db::quoteIdentifier(QString::fromUtf8(kGetujiNutrients[j].column)))
                         .arg(j);
    return linesSql(QStringLiteral(", 給食.種ID AS kind, 食品.群コード AS grp, coalesce(給食内訳.献立印刷 = 0, 0) AS counts")
                        + nutrients,
                    QStringLiteral("INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
                                   "INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"),
                    QStringLiteral("給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?"));
}

QString monthHeaderSql()
{
    return QStringLiteral(
               "INSERT INTO 栄養管理状況ヘッダ (管理状況ID, 部門ID, 食種ID, 月間給食日数, 月間給食延食数, 月間給食延人員, "
               "  １日平均給食人員, １日給食回数, 穀類ｴﾈﾙｷﾞ実績, 給食費) WITH ")
           + monthLinesSql()
           + QStringLiteral(
                 ", kinds AS (SELECT DISTINCT 種ID AS kind FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ?), "
                 "dept AS (SELECT DISTINCT 給食.部門ID AS dept FROM 給食 INNER JOIN 部門マスター ON 給食.部門ID = 部門マスター.部門ID "
                 "  WHERE 給食.月日 >= ? AND 給食.月日 < ? AND 給食.区 = ? AND 給食.部門ID = ?), "
                 "m AS (SELECT 種ID AS kind, count(DISTINCT 月日) AS days, total(CASE WHEN 食ID <= 3 THEN 総数 END) AS meals, "
                 "  count(DISTINCT CASE WHEN 食ID <= 3 THEN 食ID END) AS per FROM 給食 "
                 "  WHERE 月日 >= ? AND 月日 < ? AND 区 = ? AND 部門ID = ? GROUP BY 種ID), "
                 "c AS (SELECT kind, total(CASE WHEN grp / 10 = 1 THEN v0 * g * 0.01 END) AS cereal FROM a GROUP BY kind) "
                 "SELECT row_number() OVER (ORDER BY k.kind), dept.dept, k.kind, coalesce(m.days, 0), coalesce(m.meals, 0), "
                 "  CASE WHEN m.per > 0 THEN %1 END, CASE WHEN m.per > 0 AND m.days > 0 THEN %2 END, coalesce(m.per, 0), "
                 "  %3, (SELECT nullif(給食費, 0) FROM 給食費 WHERE 部門ID = dept.dept AND 食種ID = k.kind AND 年月 = ?) "
                 "FROM dept CROSS JOIN kinds AS k LEFT JOIN m ON m.kind = k.kind LEFT JOIN c ON c.kind = k.kind "
                 "ORDER BY k.kind")
                 .arg(numberSql(QStringLiteral("m.meals / m.per"), 0), numberSql(QStringLiteral("m.meals / m.days / m.per"), 0),
                      numberSql(QStringLiteral("coalesce(c.cereal, 0)"), 1));
}

QString monthGroupsSql()
{
    QString columns, sums, values;
    for (int j = 0; j < 16; ++j) {
        columns += QStringLiteral(", ") + db::quoteIdentifier(QString::fromUtf8(kGetujiNutrients[j].column));
        sums += QStringLiteral(", total(CASE WHEN counts THEN v%1 * g * 0.01 END) AS s%1").arg(j);
        values += QStringLiteral(", CASE WHEN h.月間給食日数 > 0 THEN %1 ELSE %2 END")
                      .arg(numberSql(QStringLiteral("coalesce(gs.s%1, 0) / h.月間給食日数").arg(j), kGetujiNutrients[j].decimals),
                           numberSql(QStringLiteral("coalesce(gs.s%1, 0)").arg(j), kGetujiNutrients[j].decimals));
    }
    const QString perPerson = numberSql(QStringLiteral("gs.usage / h.月間給食日数"), 1);
    return QStringLiteral("INSERT INTO 栄養管理状況 (管理状況ID, 群ID, 使用量, 純使用, 群別標準量%1) WITH ").arg(columns)
           + monthLinesSql()
           + QStringLiteral(
                 ", gs AS (SELECT kind, grp, total(g) AS usage%1 FROM a GROUP BY kind, grp) "
                 "SELECT h.管理状況ID, grp.群コード, "
                 "  CASE WHEN grp.群コード = 190 THEN NULL WHEN gs.grp IS NULL THEN 0.0 "
                 "    WHEN h.月間給食日数 > 0 AND h.１日給食回数 > 0 THEN %2 END, "
                 "  CASE WHEN grp.群コード = 190 THEN NULL WHEN gs.grp IS NULL THEN 0.0 WHEN h.月間給食日数 > 0 THEN %3 END, "
                 "  (SELECT 標準量 FROM 群別標準量 WHERE 部門ID = h.部門ID AND 食種ID = h.食種ID AND 群ID = grp.群コード)%4 "
                 "FROM 栄養管理状況ヘッダ AS h CROSS JOIN 食品群 AS grp "
                 "  LEFT JOIN gs ON gs.kind = h.食種ID AND gs.grp = grp.群コード "
                 "ORDER BY h.管理状況ID, grp.順")
                 .arg(sums,
                      numberSql(QStringLiteral("%1 * (h.月間給食延食数 / h.１日給食回数) / 1000").arg(perPerson), 1),
                      perPerson, values);
}

QList<BuilderCase> plannedBuilders(const QDate &first)
{
    const QDate last = first.addDays(9);
    const QVariant from = toDbDate(first), to = toDbDate(last), planned = QStringLiteral("予定");
    QList<BuilderCase> cases;
    cases << BuilderCase{"ten-day ledger (every block of the planned 旬)",
                         [=] { return suito::buildEiyoSuitoHyo(1, 1, first, last, 0).result == suito::BuildResult::Built; },
                         {QStringLiteral("栄養出納表")}, {ledgerSql()},
                         {{from, planned, from, to, planned, planned, from, to}}};
    struct Order {
        const char *name;
        bool (*build)(qint16, qint16 &, qint16 &);
        const char *table;
        OrderKind kind;
    };
    for (const Order &o : {Order{"MakePHattyu1 per department", MakePHattyu1, "P_発注", OrderKind::PHattyu1},
                           Order{"MakePHattyu2 per department", MakePHattyu2, "P_発注", OrderKind::PHattyu2},
                           Order{"MakeHattyu per department", MakeHattyu, "発注", OrderKind::Hattyu}})
        cases << BuilderCase{o.name, [o] { qint16 perDepartment = 1, shop = 0; return o.build(1, perDepartment, shop); },
                             {QString::fromUtf8(o.table)}, {orderSql(o.kind)}, {{planned, from, to}}};
    return cases;
}

QList<BuilderCase> closedYearBuilders(const QDate &closedMonth)
{
    const QVariant from = toDbDate(closedMonth), to = toDbDate(closedMonth.addMonths(1)), closed = QStringLiteral("固定");
    QList<BuilderCase> cases;
    cases << BuilderCase{"cooking sheet (the planned month, all departments numbered)",
                         [] { qint16 mode = 1; return MakeChoriHyo(mode); }, {QStringLiteral("印刷用予定・調理表")},
                         {QStringLiteral("DELETE FROM 印刷用給食"), printTableSql(), renumberSql(), cookingSheetSql()},
                         {{}, {QStringLiteral("予定")}, {}, {QStringLiteral("予定")}}, {QStringLiteral("印刷用給食")}};
    cases << BuilderCase{"menu detail (the planned month)", [] { qint16 mode = 1; return MakeInsatuKondateMeisai(mode); },
                         {QStringLiteral("印刷献立明細")}, {menuDetailSql()}, {{QStringLiteral("予定")}}};
    cases << BuilderCase{"monthly (one department's closed month)",
                         [=] { return getuji::MakeEiyoKanriJyokyo(closedMonth.year(), closedMonth.month(), 0, 1); },
                         {QStringLiteral("栄養管理状況ヘッダ"), QStringLiteral("栄養管理状況")},
                         {monthHeaderSql(), monthGroupsSql()},
                         {{from, to, closed, 1, from, to, closed, from, to, closed, 1, from, to, closed, 1,
                           closedMonth.year() * 100 + closedMonth.month()},
                          {from, to, closed, 1}}};
    return cases;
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
    if (!measureMenuIndex(out) || !measurePeriodQueries(plannedPeriodQueries(sizes.firstDay), out)
        || !measureBuilders(plannedBuilders(sizes.firstDay), out))
        return false;

    // The closed year with March planned.
    const QDate march(2027, 3, 1);
    if (!run(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '%1'").arg(march.toString(Qt::ISODate)))
        || !run(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2027, 現在予定処理月 = 3, 現在予定処理旬 = '上旬'")))
        return false;
    if (!measurePeriodQueries(closedPeriodQueries(QDate(2027, 2, 1)), out))
        return false;
    DbError err;
    QSettings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain")).setValue(QStringLiteral("ChoriHyo/AllBumon"), 1);
    const auto costs = getuji::monthCostRows(2027, 2, &err);
    if (!costs || !getuji::addMissingCosts(*costs, getuji::monthKey(2027, 2), &err) || !printtable::refill(QStringLiteral("予定"), &err)) {
        std::fprintf(stderr, "failed: %s\n", qPrintable(err.text()));
        return false;
    }
    return measureBuilders(closedYearBuilders(QDate(2027, 2, 1)), out);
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
