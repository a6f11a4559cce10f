#pragma once
// What the print builders share: the state a mode selects, the progress they
// report, the error notice of a failed build and the list of lines whose
// amount could not be computed. No widgets: a builder reports progress
// through a callback and hands its messages back as notices
// (base/Notice.h); the screen drives the busy window and shows them.

#include "base/Notice.h"
#include "db/Database.h"
#include "masters/MasterLists.h"
#include "rules/PrintRules.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

namespace printing {

// `給食.区` of the menus a builder reads: "予定" for mode 1, "実施" otherwise.
QString menuState(qint16 mode);
// The order of the line query's rows; a dish's rows follow one another in
// either, line by line.
enum class LineOrder {
    // By date, then dish (献立ID).
    DayDish,
    // By meal as the sheets head them: date, department, diet kind, meal of
    // the day and meal (給食.ID), then dish. A builder whose sheet reads its
    // work table in that order writes the rows so, and the sheet reads them
    // as written (by rowid) with no sort before its first page.
    Meal,
};
// The line query of the cooking-sheet and menu-detail builders: the given
// columns of every ingredient line of the dishes of the meals of a state
// (one row with empty line values for a dish without lines), in the given
// order. Parameter: the state.
QString stateLinesSql(const QString &columns, LineOrder order = LineOrder::DayDish);
// The number of those dishes, for the progress bar (counted on the indexes,
// without reading the lines); invalid on error.
QVariant countDishes(const QString &state, DbError *err);

// "予定・調理表エラー" for mode 1, "実施・調理表エラー" otherwise.
QString cookingErrorTitle(qint16 mode);

// The not-found message of a mode: "予定献立が見つかりません．" for 1,
// "実施献立が見つかりません．" otherwise, titled cookingErrorTitle(mode); a
// critical notice.
Notice kondateNotFound(qint16 mode);

// The "ChoriHyo"/"AllBumon" setting (0 = a sheet per department).
int allBumonSetting();

// Where a builder reports how far it is: the percent done, 0 to 100.
using ProgressCallback = std::function<void(int percent)>;

// Reports Int(done / total × 100), only when the whole percent changes.
class Progress {
public:
    explicit Progress(int total, ProgressCallback report = {});
    void step(int done);

private:
    int m_total;
    int m_last = -1;
    ProgressCallback m_report;
};

// The progress of a line builder, moved by dishes: line(dish) for every line
// of the line query, whose lines of a dish follow one another.
class DishProgress {
public:
    explicit DishProgress(int dishes, ProgressCallback report = {}) : m_progress(dishes, std::move(report)) {}
    void line(qint64 dish)
    {
        if (m_done < 0 || dish != m_dish) {
            m_dish = dish;
            m_progress.step(++m_done);
        }
    }

private:
    Progress m_progress;
    int m_done = -1;
    qint64 m_dish = 0;
};

// A database error ended a build: "<task>中にエラーが発生しました。", CR, the
// error number and description, as a critical notice with the given title.
Notice buildErrorNotice(const QString &task, const DbError &err, const QString &title);

// Why a line has no amount: the rule's own words (rules/PrintRules.h).
using ::amountIssueText;

// Why a typed total stands in another unit than the sheet's
// (totalUnitIssue): the rule's words, the sheet's factor named for
// NoSheetFactor ("発注係数が登録されていません"); "" for None.
QString asTypedText(AmountIssue issue, const QString &sheetFactor);

// The lead of that list after a build that totals nutrients (the ledger,
// the monthly report): such lines count 0 in the totals.
inline const QString kIntakeTotalsLead = QStringLiteral("次の材料は摂取量を計算できないため、0として集計しました．");

// The meal a line belongs to, as 給食 keeps it: its day, 部門ID, 種ID and
// 食ID.
struct MealOfLine {
    QVariant date, bumonId, syuId, syokuId;
};

// Lines whose amount could not be computed, one text each:
// "12月11日　本館・常食　昼食　卵スープ　たまねぎ　「20」：使用係数が登録されていません"
// (the day, the department and diet kind, the meal's 食事名, the dish, the
// food, the quantity as typed and why). The department and diet kind tell
// apart the lines of lists that span them (the same dish for two diet
// kinds, or in two departments whose diet kinds share a name); a name
// missing from its master shows its number ("食種3").
class LineProblems {
public:
    // dish and food names; why: amountIssueText or own.
    void add(const MealOfLine &meal, const QVariant &dish, const QVariant &food, const QVariant &typed,
             const QString &why);
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    // One warning naming the lines (at most 20, then the count of the
    // rest); no notice when the list is empty.
    Notices notices(const QString &title, const QString &lead) const;

private:
    // The names of 部門マスター, 食種 and 食事名, read at the first line.
    std::optional<MasterNames> m_names;
    QStringList m_lines;
};

// What a line builder lists after its build, each list in one warning of its
// own: the lines whose amount it could not compute, and the lines it printed
// as typed although the figure is not in the sheet's unit (a total that
// cannot be converted into it, totalUnitIssue in rules/PrintRules.h).
struct LineLists {
    LineProblems noAmount;
    LineProblems asTyped;
};

// What a build hands back: whether the rows were built, and the messages
// for the screen to show, in order.
struct BuildOutcome {
    bool built = false;
    Notices notices;
};

// Runs a line builder in one transaction, which takes the write lock at its
// start (waiting for another writer as every statement does). A database
// error rolls back and gives the task's error under errorTitle; with no menu
// of the mode, the not-found notice; otherwise the lines that could not be
// computed are listed under problemTitle with problemHeading, then those
// printed as typed with asTypedHeading.
using LineBuilder = bool (*)(qint16 mode, bool *found, LineLists *lists, const ProgressCallback &progress,
                             DbError *err);
BuildOutcome runLineBuilder(qint16 mode, LineBuilder build, const QString &task, const QString &errorTitle,
                            const QString &problemTitle, const QString &problemHeading,
                            const QString &asTypedHeading, const ProgressCallback &progress);

} // namespace printing
