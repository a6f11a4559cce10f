// The meal schedule on a facility's two years (4 departments x 5 diet kinds
// x 3 meals x 4 dishes x 6 lines a day): the registration of a 旬's planned
// meals with the purge of the oldest year behind it, and "給食データ更新"
// purging a year at once.
// Run: build/bench/bench_schedule

#include "support/TestSupport.h"

#include "FacilityGenerator.h"

#include "menu/MenuStore.h"
#include "schedule/MealSchedule.h"

#include <QElapsedTimer>

#include <cstdio>

namespace {

// Two years of meals: those before April 2026 closed, April 2026 planned,
// plan period April 上旬.
bool makeFacility(bench::FacilityCounts *counts)
{
    bench::FacilitySizes sizes;
    sizes.dishes = 4;
    sizes.days = 760;
    sizes.firstDay = QDate(2024, 4, 1);
    if (!bench::generateOrReport(sizes, counts) || !bench::journalAsTheStartKeepsIt())
        return false;
    DbError err;
    return db::exec(QStringLiteral("UPDATE 給食 SET 区 = '固定' WHERE 月日 < '2026-04-01'"), {}, &err)
        && db::exec(QStringLiteral("UPDATE 現在予定処理月 SET 現在予定処理年 = 2026, 現在予定処理月 = 4, "
                                   "現在予定処理旬 = '上旬' WHERE ID = 1"),
                    {}, &err);
}

int meals()
{
    return db::scalar(QStringLiteral("SELECT count(*) FROM 給食")).toInt();
}

} // namespace

int main(int argc, char *argv[])
{
    bench::prepareApplication();
    QApplication app(argc, argv);
    // The menu store watches the menu tables' rows, as in the program.
    MenuStore::instance();
    bench::FacilityCounts counts;
    {
        TestDatabase t;
        if (!t.isValid() || !makeFacility(&counts))
            return 1;
        std::printf("facility: %d meals, %d dishes, %d lines\n", counts.mealRows, counts.dishRows, counts.lineRows);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const int before = meals();
        QElapsedTimer timer;
        timer.start();
        KondateTouroku(QStringLiteral("予定"));
        const qint64 ms = timer.elapsed();
        if (script.texts() != QStringList{QStringLiteral("予定献立の登録が完了しました．")}) {
            std::fprintf(stderr, "registration: %s\n", qPrintable(script.texts().join(QLatin1Char('/'))));
            return 1;
        }
        std::printf("KondateTouroku 予定 (a 旬 held, %d meals purged): %lld ms\n", before - meals(), ms);
    }
    {
        TestDatabase t;
        if (!t.isValid() || !makeFacility(&counts))
            return 1;
        MessageScript script;
        script.answer(QMessageBox::Yes);
        const int before = meals();
        QElapsedTimer timer;
        timer.start();
        CmdKurikosi_Click();
        const qint64 ms = timer.elapsed();
        if (script.shown().size() != 1 || before == meals()) {
            std::fprintf(stderr, "給食データ更新 purged nothing\n");
            return 1;
        }
        std::printf("給食データ更新 (%d meals purged): %lld ms\n", before - meals(), ms);
    }
    return 0;
}
