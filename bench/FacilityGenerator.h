#pragma once
// A facility of any size for the benchmarks: departments with their diet
// kinds, meal names, shops, food groups, foods, and the meals of a run of days
// with their dishes and ingredient lines. Every benchmark makes its data
// through this one generator with its own sizes. The data are deterministic
// (same sizes, same rows) and mix the cases the builders meet: per-person and
// total quantities, fractions, waste, cooking factors, weighed and bulk foods.

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace bench {

// The rows generateFacility writes for given sizes: raised with every change
// to them, so that a benchmark that keeps a generated file between runs
// (bench_screens) makes it again.
inline constexpr int kGeneratorVersion = 1;

struct FacilitySizes {
    int departments = 4;     // 部門マスター rows
    int dietKinds = 5;       // 食種 rows per department
    int meals = 3;           // meals a day (食事名 1..meals)
    int dishes = 5;          // dishes per meal
    int lines = 6;           // ingredient lines per dish
    int days = 30;           // consecutive days from firstDay
    int foods = 300;         // 食品 rows
    int foodGroups = 10;     // 食品群 rows (besides the seeded group 200)
    int shops = 8;           // 商店マスター rows
    int headCount = 20;      // 総数 of each meal (400 beds = 20 pairs x 20)
    QDate firstDay = QDate(2026, 4, 1);
    QString state = QStringLiteral("予定");  // 給食.区 of the meals
};

struct FacilityCounts {
    int mealRows = 0;   // 給食
    int dishRows = 0;   // 給食内訳
    int lineRows = 0;   // 献立内訳
};

// Writes the facility into the open database (g_DB) in one transaction and
// sets the plan period (現在予定処理月) to the 旬 of firstDay. The master
// tables should be empty (a new database).
bool generateFacility(const FacilitySizes &sizes, FacilityCounts *counts = nullptr,
                      DbError *err = nullptr);
// generateFacility that tells a failure on stderr ("generator failed: ...").
bool generateOrReport(const FacilitySizes &sizes, FacilityCounts *counts = nullptr);
// Makes a new database file at path, opens it (g_DB) and generates the
// facility into it, telling a failure on stderr. The database stays open
// on success; the caller closes it.
bool createGenerated(const QString &path, const FacilitySizes &sizes, FacilityCounts *counts = nullptr);
// Gives the open database (g_DB) the journal the program's start gives it
// (db::settleJournal: on a local disk the write-ahead log, moved into the
// file as the program moves it), telling a failure on stderr. A benchmark
// that writes calls it before it measures, so that it measures the
// program's own path.
bool journalAsTheStartKeepsIt();
// The folder where benchmarks keep the databases they generated, outside the
// source tree: ZENBAKO_BENCH_CACHE, else <temp>/zenbako-bench.
QString cacheFolder();
// The sizes of a database of foods alone: `foods` foods, one department,
// one diet kind and one day.
FacilitySizes foodsOnly(int foods);

// The 400-bed facility's year of the menu benchmarks: 10 departments x 5
// diet kinds x 3 meals x 4 dishes x 6 lines a day, 365 days from 1 April
// 2026, 2,000 foods.
FacilitySizes yearOf400Beds();

// Before the QApplication: offscreen unless QT_QPA_PLATFORM names a
// platform, and the settings names of the main program.
void prepareApplication();

} // namespace bench
