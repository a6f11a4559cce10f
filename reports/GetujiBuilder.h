#pragma once
// The monthly status builder: from the closed meals (区 "固定") of one month
// and one department it fills 栄養管理状況ヘッダ (one row per diet kind: days,
// meals, persons, meals a day, cereal energy, meal cost) and 栄養管理状況
// (one row per diet kind and food group: usage, usage per person and day,
// the group's standard and its nutrients per person and day).
//
// Sums are kept unrounded; each figure is rounded half away from zero to the
// precision of its format when it is stored. The whole build is one
// transaction: a database error rolls back and gives Failed with the error
// message. No widgets: progress goes to a callback and the messages come
// back for the screen to show.

#include "base/Notice.h"
#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace printing {
class LineProblems;
}

namespace getuji {

struct NutrientColumn {
    QString column;  // column of 食品 and of 栄養管理状況
    QString format;
};
inline constexpr int kNutrients = 16;
const QList<NutrientColumn> &nutrientColumns();

// The month as stored in 給食費.年月: year × 100 + month.
inline qint32 monthKey(int year, int month) { return year * 100 + month; }

// The value rounded half away from zero to the precision of a format
// ("##0.0" one decimal, "##0" and "###0" whole, "##0.00" two decimals).
double roundTo(double value, const QString &format);

// The figures of each diet kind of a department's closed meals in a month:
// the days with a meal, the head counts of the main meals (食ID 1 to 3) and
// how many different main meals were served.
struct KindFigures {
    int days = 0;
    double meals = 0;
    int mealsADay = 0;
};
std::optional<QHash<qint32, KindFigures>> kindFigures(int year, int month, qint32 bumonId, DbError *err = nullptr);

// Every diet kind with a closed meal in the month of first, in any
// department, in the order of their IDs (a meal without a kind as 0, first).
std::optional<QList<qint32>> closedKindsOfMonth(const QDate &first, DbError *err);

// A department's food-group standards by (食種ID, 群ID), and its meal costs
// of a month (yyyymm) by 食種ID: each the first row a key has.
std::optional<QHash<QPair<qint32, qint32>, QVariant>> groupStandards(qint32 bumonId, DbError *err = nullptr);
std::optional<QHash<qint32, QVariant>> mealCosts(qint32 bumonId, qint32 yearMonth, DbError *err = nullptr);

enum class BuildResult {
    Built,   // the tables hold the month (also: month 0, or the department has no closed meal)
    NoData,  // no closed meal in the month in any department (tables empty)
    Failed   // database error (the notice says which; tables as before)
};

struct BuildOutcome {
    BuildResult result = BuildResult::Failed;
    Notices notices;  // the error of a failed build, for the screen to show
};

// How far the build is: the bar's percent (-1 leaves it) and a line of text
// naming the department being summed (empty leaves it).
using BuildProgress = std::function<void(int percent, const QString &text)>;

// Lines whose amount cannot be computed (a food without 使用係数, an
// unreadable quantity: they add 0) go into problems, for the screen to name
// after the build.
BuildOutcome buildEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId,
                                  printing::LineProblems *problems = nullptr, const BuildProgress &progress = {});

// True when the build gave Built (its messages are not shown).
bool MakeEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId);

} // namespace getuji
