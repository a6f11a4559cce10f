// The cooking-sheet and menu-detail builders over a month of planned meals
// of a 400-bed facility (30 days, 3 meals, 20 department-diet-kind pairs,
// 5 dishes of 6 lines: 54,000 lines), all-department numbering on.
// Aim: under 1 s each, and within 1.5x of one hand-written INSERT ... SELECT
// producing the same rows, measured in the same run.
// Run: build/bench/bench_linebuilders

#include "support/TestSupport.h"

#include "db/PrintTable.h"
#include "bench/FacilityGenerator.h"
#include "db/DatabaseTransaction.h"
#include "printing/ChoriHyoBuilder.h"
#include "printing/KondateMeisaiBuilder.h"
#include "printing/SheetProcedures.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Runs the work the given number of times and returns the middle of the sorted wall times in
// milliseconds; the first failed run returns -1 at once, so a -1 figure means the work failed.
// Example: runs of 12, 9, 30, 10 and 11 ms sort to 9, 10, 11, 12, 30, and index 5/2 = 2 gives 11
// ms, so one slow run does not move the figure.
double medianMs(int runs, const std::function<bool()> &work)
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        if (!work())
            return -1;
        times << t.nsecsElapsed() / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// Table names here hold Japanese and '・', so the name is read as UTF-8 and quoted as an
// identifier.
int count(const char *table)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(QString::fromUtf8(table)))).toInt();
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings of this run stay in a folder of its own.
    QTemporaryDir home;
    // These variables are set before the application is made, so the QSettings written below land
    // in the temporary folder and not in the user's own settings.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    // An offscreen platform is used unless the caller already chose one.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    installStrictMessageHook();
    TestDatabase t;
    if (!t.isValid())
        return 1;
    bench::FacilitySizes sizes;  // 4 departments x 5 diet kinds, 30 days, 3 meals, 5 dishes, 6 lines
    bench::FacilityCounts counts;
    DbError err;
    // Nothing is timed unless both the generation and the refill succeed; either failure prints
    // the database error and exits with 1.
    if (!bench::generateFacility(sizes, &counts, &err) || !printtable::refill(QStringLiteral("予定"), &err)) {
        std::fprintf(stderr, "fixture: %s\n", qPrintable(err.text()));
        return 1;
    }
    QSettings(QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoMain")).setValue(QStringLiteral("ChoriHyo/AllBumon"), 1);
    std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);
    const int runs = 5;

    // The row count is read after the last of the five builds, so it is the rows that build left.
    const double chori = medianMs(runs, [] { qint16 m = 1; return MakeChoriHyo(m); });
    const int choriRows = count("印刷用予定・調理表");
    const QString from = QStringLiteral(
        "FROM 給食 INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID "
        "LEFT JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID "
        "LEFT JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID WHERE 給食.区 = '予定' "
        "ORDER BY 給食.月日, 給食内訳.献立ID, 献立内訳.行");
    // The baseline empties and refills the same table in one transaction and counts as a success
    // only when both statements and the commit succeed. Its total is 食数 × 数量 × 使用係数 × 100 / (100 −
    // 廃棄率): 100 meals × 50 × 1.0 × 100 / 80 gives 6250.0, kept as text with one decimal.
    const double choriSql = medianMs(runs, [&] {
        Transaction tx;
        return db::exec(QStringLiteral("DELETE FROM 印刷用予定・調理表"))
            && db::exec(QStringLiteral("INSERT INTO 印刷用予定・調理表 (献立ID, 食品ID, 行, 一人分使用量, 総使用量) "
                                       "SELECT 給食内訳.献立ID, 献立内訳.食品ID, 献立内訳.行, 献立内訳.数量, "
                                       "printf('%.1f', 給食内訳.食数 * 献立内訳.数量 * 食品.使用係数 * 100.0 / (100 - 食品.廃棄率)) ")
                        + from)
            && tx.commit();
    });
    // A ratio above 1 means the builder is slower than the single statement; the aim is within
    // 1.5.
    std::printf("MakeChoriHyo: %d rows, median %.0f ms; INSERT ... SELECT %.0f ms (ratio %.2f)\n", choriRows, chori,
                choriSql, chori / choriSql);

    const double meisai = medianMs(runs, [] { qint16 m = 1; return MakeInsatuKondateMeisai(m); });
    const int meisaiRows = count("印刷献立明細");
    // The second baseline, built the same way; strftime('%m月%d日') writes each date as month and
    // day.
    const double meisaiSql = medianMs(runs, [&] {
        Transaction tx;
        return db::exec(QStringLiteral("DELETE FROM 印刷献立明細"))
            && db::exec(QStringLiteral(
                            "INSERT INTO 印刷献立明細 (献立ID, 食品ID, 日付, 単総区分, 一人分使用量, 換算摂取量, 熱量, 水分, "
                            "動物性蛋白, 植物性蛋白, 脂質, 糖質, 繊維, ｶﾙｼｳﾑ, 鉄, ﾅﾄﾘｳﾑ, VA効力, VB1, VB2, VC, VD) "
                            "SELECT 給食内訳.献立ID, 献立内訳.食品ID, strftime('%m月%d日', 給食.月日), 食品.単総区分, 献立内訳.数量, "
                            "printf('%.1f', 献立内訳.数量 * 食品.使用係数), printf('%d', 食品.熱量 * 献立内訳.数量 / 100), 食品.水分, "
                            "printf('%.1f', 食品.動物性蛋白), printf('%.1f', 食品.植物性蛋白), printf('%.1f', 食品.脂質), "
                            "printf('%.1f', 食品.糖質), printf('%.1f', 食品.繊維), printf('%d', 食品.ｶﾙｼｳﾑ), printf('%.1f', 食品.鉄), "
                            "printf('%d', 食品.ﾅﾄﾘｳﾑ), printf('%d', 食品.VA効力), printf('%.2f', 食品.VB1), "
                            "printf('%.2f', 食品.VB2), printf('%d', 食品.VC), printf('%d', 食品.VD) ")
                        + from)
            && tx.commit();
    });
    std::printf("MakeInsatuKondateMeisai: %d rows, median %.0f ms; INSERT ... SELECT %.0f ms (ratio %.2f)\n",
                meisaiRows, meisai, meisaiSql, meisai / meisaiSql);
    return 0;
}
