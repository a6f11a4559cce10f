#pragma once
// The ten-day nutrition ledger (栄養出納帖) builder: fills the work table
// 栄養出納表 with one block per department and diet kind that has meals in
// the period: 16 nutrient rows (モード 1, 順番 0-15) and one row per food
// group (モード 2, 順番 16 onward), each with the formatted value of every
// day, the period total, the average per person and day, the standard and
// the degree of fulfilment. No widgets: the ledger screen calls it between
// KeisanMsgShow and formAbout::unload with the busy window as its progress
// and shows the messages it hands back; tests call it directly.
//
// A day cell is the sum of its ingredient lines in double precision,
// formatted once; the total, average and rate are computed from the stored
// (formatted) day cells. The whole build is one transaction: a database
// error rolls everything back and gives Failed with the error message.

#include "base/Notice.h"
#include "db/Database.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>

namespace printing {
class LineProblems;
}

namespace suito {

// One nutrient row of a block: label (日付0), column of 食品 and 基準栄養量,
// display format.
struct NutrientRow {
    QString label;
    QString column;
    QString format;
};
inline constexpr int kNutrientRows = 16;
const std::array<NutrientRow, kNutrientRows> &nutrientRows();

// Format of the food-group rows and of every 過不足率.
inline const QString kGroupFormat = QStringLiteral("##0.0");
// The most days a period can have (下旬 of a 31-day month).
inline constexpr int kMaxDays = 11;

// The text 標準量 keeps for a standard read from the tables (single
// precision): its shortest form with at most seven significant digits
// (2.35, 1850, 0.8).
QString standardText(double value);

// The days of the period from first to last, at most kMaxDays.
QList<QDate> periodDays(const QDate &first, const QDate &last);

enum class BuildResult {
    Built,     // the table holds the ledger
    NotFound,  // the department has no meal of that state in the period (table empty)
    Failed     // database error (table as before the build)
};

struct BuildOutcome {
    BuildResult result = BuildResult::Failed;
    // For the screen to show: the error of a failed build, the not-found
    // message of the mode.
    Notices notices;
};

// How far the build is: the bar's percent (-1 leaves it).
using BuildProgress = std::function<void(int percent)>;

// printMode 1 = planned meals ("予定"), any other value = served ("実施").
// allDishes 1 counts every dish; otherwise dishes marked 献立印刷 (ticked,
// fromDbBool: an empty mark is unticked and counts) are left out. Counted lines whose amount cannot be
// computed (a food without 使用係数, an unreadable quantity: they add 0) go
// into problems, for the screen to name after the build.
BuildOutcome buildEiyoSuitoHyo(qint32 bumonId, qint16 printMode, const QDate &first,
                               const QDate &last, qint16 allDishes,
                               printing::LineProblems *problems = nullptr, const BuildProgress &progress = {});

// How many rows the work table 栄養出納表 holds (the screen's check before it
// prints), -1 on a database error (err filled).
int countLedgerRows(DbError *err = nullptr);

// What the builder reads, each in one statement:
// - the departments and the diet kinds that have meals of the state (with a
//   dish) on any date, ascending;
std::optional<QList<qint32>> departmentsWithMeals(const QString &state, DbError *err = nullptr);
std::optional<QList<qint32>> dietKindsWithMeals(const QString &state, DbError *err = nullptr);
// - the (部門ID, 種ID) pairs with meals of any state (with a dish) in the
//   period: the blocks among every department and diet kind above.
std::optional<QSet<QPair<qint32, qint32>>> pairsWithMeals(const QDate &first, const QDate &last,
                                                        DbError *err = nullptr);
// - the ingredient lines of the period's meals of the state, every
//   department and diet kind (parameters: state, first day, last day):
//   部門ID, 種ID, then the meal, dish, line and food values the sums read,
//   the food's group (an inner join), the 16 nutrients, and the dish's and
//   the food's names (to name a line without an amount). The meals come
//   in date order, as one block's own query gave them, so each day adds its
//   lines in the same order;
QString periodLinesSql();
// - the standards of every department and diet kind: the nutrient targets
//   (the first row's values, Null kept) and each food group's standard
//   amount (the last of a group, in the groups' order), by (部門ID, 食種ID).
struct Standards {
    QHash<QPair<qint32, qint32>, std::array<QVariant, kNutrientRows>> nutrients;
    QHash<QPair<qint32, qint32>, QHash<qint32, QVariant>> groups;
};
bool readStandards(Standards *out, DbError *err = nullptr);

} // namespace suito
