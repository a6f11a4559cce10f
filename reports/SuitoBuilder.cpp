/*
 * Fills the 栄養出納表 work table for one period in a single transaction. It empties the table and
 * checks that the named department has meals of the chosen state (予定 or 実施). It then reads every
 * meal line of that state in the period once, into day sums per department and diet kind, and
 * reads the nutrient and food-group standards. Finally it writes a block of rows for each
 * department and diet kind pair: a row per nutrient and per food group, with day cells, total,
 * daily average, standard and fulfilment rate. Lines whose amount cannot be computed are passed to
 * the caller's problem list.
 */
#include "reports/SuitoBuilder.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"

#include <QHash>
#include <QVariant>

#include <optional>

namespace suito {

// Each entry holds the printed label, the column in 食品 and 基準栄養量, and the number format. The order
// is the nutrient index j used by the period query's columns, the day sums, the standards and the
// first ledger rows of each block.
const std::array<NutrientRow, kNutrientRows> &nutrientRows()
{
    // The labels carry ideographic spaces (U+3000) and, where the sheet has
    // them, ordinary ones; the column names are those of 食品 and 基準栄養量.
    static const std::array<NutrientRow, kNutrientRows> rows{{
        {QStringLiteral("熱　量　　Kcal"), QStringLiteral("熱量"), QStringLiteral("###0")},
        {QStringLiteral("水　分　　g"), QStringLiteral("水分"), QStringLiteral("##0.0")},
        {QStringLiteral("動蛋白　　g"), QStringLiteral("動物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("植蛋白　　g"), QStringLiteral("植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("脂　質　　g"), QStringLiteral("脂質"), QStringLiteral("##0.0")},
        {QStringLiteral("炭水化物　g"), QStringLiteral("糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("ﾅﾄﾘｳﾑ 　　mg"), QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("ｶﾘｳﾑ 　　 mg"), QStringLiteral("ｶﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("ｶﾙｼｳﾑ　　 mg"), QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("　鉄　　　mg"), QStringLiteral("鉄"), QStringLiteral("##0.0")},
        {QStringLiteral("ＶＡ　　　μg"), QStringLiteral("VA効力"), QStringLiteral("##0")},
        {QStringLiteral("ＶＤ　　　μg"), QStringLiteral("VD"), QStringLiteral("##0")},
        {QStringLiteral("ＶＢ１　　mg"), QStringLiteral("VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("ＶＢ２　　mg"), QStringLiteral("VB2"), QStringLiteral("##0.00")},
        {QStringLiteral("ＶＣ　　　mg"), QStringLiteral("VC"), QStringLiteral("##0")},
        {QStringLiteral("繊　維　　g"), QStringLiteral("繊維"), QStringLiteral("##0.0")},
    }};
    return rows;
}

QString standardText(double value)
{
    return singleText(value);
}

QList<QDate> periodDays(const QDate &first, const QDate &last)
{
    QList<QDate> days;
    if (!first.isValid() || !last.isValid())
        return days;
    // The range is inclusive and capped at kMaxDays dates. A 1st-to-10th period gives 10 dates, a
    // longer one is cut at kMaxDays, and first after last gives an empty list.
    for (QDate d = first; d <= last && days.size() < kMaxDays; d = d.addDays(1))
        days << d;
    return days;
}

namespace {

const QString kErrorTitle = QStringLiteral("栄養出納表エラー");

// Joins the database message to the warning text with "\r", under the ledger's error title.
BuildOutcome failed(const DbError &err)
{
    return {BuildResult::Failed,
            {Notice{Notice::Icon::Warning, QStringLiteral("栄養出納表作成中にエラーが発生しました。\r") + err.text(),
                    kErrorTitle}}};
}

// The numbers of a query's first column, in the order it returns them.
std::optional<QList<qint32>> idList(const QString &sql, const QVariantList &params, DbError *err)
{
    auto q = db::select(sql, params, err);
    // Callers chain these lookups and stop at the first nullopt, leaving err as it was set by the
    // failed select.
    if (!q)
        return std::nullopt;
    QList<qint32> ids;
    while (q->next())
        ids << q->value(0).toInt();
    return ids;
}

// An id of the state's meals with a dish: the ids of all meals, each
// kept when one meal of the state with a dish has it (a search of that
// state's meals that stops at the first).
QString idsWithMealsSql(const QString &column)
{
    // %1 is replaced at every place it occurs. IS rather than = lets a NULL id match its own rows.
    // Dates are not filtered here, so meals of the state on any date count. The ids come out
    // ascending, and this order sets the block order.
    return QStringLiteral("SELECT m.%1 FROM (SELECT DISTINCT %1 FROM 給食) AS m WHERE EXISTS (SELECT 1 FROM 給食 "
                          "INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID WHERE 給食.%1 IS m.%1 AND 給食.区 = ?) "
                          "ORDER BY m.%1")
        .arg(column);
}

// One food group in the 順 order of 食品群; each becomes a ledger row after the nutrient rows.
struct FoodGroup {
    qint32 code;
    QString name;
};

// One row of a block as it goes into 栄養出納表.
struct LedgerRow {
    // 1 for a nutrient row, 2 for a food-group row. Rows without a standard are treated
    // differently by mode in buildBlock and insertBlock.
    int mode = 1;
    QString label;
    QString format;
    qint32 groupCode = 0;
    QString days[kMaxDays];
    // Tells an empty cell (a day with no lines) from a cell that holds zero; only filled cells are
    // stored and added to the total.
    bool dayFilled[kMaxDays] = {};
    QString total;
    QString average;
    QVariant standard;   // text, or Null
    // Left empty for a nutrient row without a usable standard, and then stored as NULL.
    QString rate;
};

// The day sums of one block: every nutrient and every food group per day,
// unrounded, and the days that have a line.
struct BlockSums {
    // Indexed [day][nutrient]; groups holds grams per group code per day.
    std::array<std::array<double, kNutrientRows>, kMaxDays> nutrients{};
    std::array<QHash<qint32, double>, kMaxDays> groups;
    std::array<bool, kMaxDays> dayHasLine{};
    // Counted lines whose amount cannot be computed: the meal, dish, food,
    // the quantity as typed and why, named block by block after the build.
    struct Problem {
        printing::MealOfLine meal;
        QVariant dish, food, typed;
        QString why;
    };
    QList<Problem> problems;
};

using Pair = QPair<qint32, qint32>;  // 部門ID, 種ID

} // namespace

QString periodLinesSql()
{
    // The select list must stay in the order of LineColumn. The nutrient columns follow 群コード. The
    // three parameters are the state and the first and last date.
    QString cols;
    for (const NutrientRow &r : nutrientRows())
        cols += QStringLiteral(", 食品.") + db::quoteIdentifier(r.column);
    return QStringLiteral(
               "SELECT 給食.部門ID, 給食.種ID, 給食.月日, 給食.総数, 給食内訳.食数, 食品.単総区分, 献立内訳.数量, "
               "食品.使用係数, 食品.廃棄率, 給食内訳.献立印刷, 食品群.群コード")
        + cols + QStringLiteral(", 給食内訳.献立名, 食品.食品名, 給食.食ID")
        + QStringLiteral(
              " FROM 給食"
              " INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
              " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
              " INNER JOIN 食品 ON 献立内訳.食品ID = 食品.食品ID"
              " INNER JOIN 食品群 ON 食品.群コード = 食品群.群コード"
              " WHERE 給食.区 = ? AND 給食.月日 BETWEEN ? AND ?");
}

namespace {

// Column indexes into periodLinesSql's select list. lFirstNutrient is 11, and lDishName is 11 +
// kNutrientRows, followed by the food name and the meal id.
enum LineColumn { lDept, lKind, lDate, lHeads, lServings, lTanSou, lQty, lFactor, lWaste, lMark, lGroup, lFirstNutrient,
                  lDishName = lFirstNutrient + kNutrientRows, lFoodName, lMeal };

// Reads the period's lines once and adds each to its block's day sums.
bool sumPeriodLines(const QString &state, const QList<QDate> &days, qint16 allDishes, QHash<Pair, BlockSums> *sums,
                    DbError *err)
{
    const int n = int(days.size());
    // days.first() needs a non-empty list; the caller only gets here after finding a meal in a
    // non-empty period.
    db::Prepared q(periodLinesSql());
    if (!q.open({state, toDbDate(days.first()), toDbDate(days.last())}, err))
        return false;
    DbError stepError;
    while (q.next(&stepError)) {
        // The day offset from the first date; for example, a first day of the 1st and a line on
        // the 3rd gives i = 2. Lines past the kMaxDays cap fall outside and are skipped.
        const int i = int(days.first().daysTo(fromDbDate(q.value(lDate))));
        if (i < 0 || i >= n)
            continue;
        // operator[] creates the block on its first line.
        BlockSums &block = (*sums)[Pair(qint32(q.integer(lDept)), qint32(q.integer(lKind)))];
        // Set before the dish filter, so a day that has only unprinted dishes still gets filled
        // cells, which then hold zeros.
        block.dayHasLine[i] = true;
        // A dish counts when every dish is asked for, or when it is printed
        // in the menu tables: its 献立印刷 ("献立表印刷しない") unticked, empty
        // included, as the menu editor and the menu tables read it.
        const bool counts = allDishes == 1 || !fromDbBool(q.value(lMark));
        if (!counts)
            continue;
        // The grams of GetSessyuRyo, with the reason when there are none.
        const QVariant suryo = q.value(lQty);
        const LineAmount amount = lineAmount(q.value(lHeads), q.value(lServings), q.value(lTanSou), suryo, q.value(lFactor));
        // The meal's date, department, diet kind and meal id are kept with the problem so it can
        // be named after the build.
        if (!amount.computed())
            block.problems.append({{q.value(lDate), q.value(lDept), q.value(lKind), q.value(lMeal)},
                                   q.value(lDishName), q.value(lFoodName), suryo,
                                   printing::amountIssueText(amount.issue)});
        const double grams = amount.value;
        for (int j = 0; j < kNutrientRows; ++j)
            block.nutrients[i][j] += nutrientPerHead(q.real(lFirstNutrient + j), grams);
        // Grams are added up per food-group code, to match the food-group rows by code later.
        block.groups[i][qint32(q.integer(lGroup))] += grams;
    }
    // next() returns false both at the end of the rows and on an error; stepError tells the two
    // apart.
    if (stepError.isError()) {
        *err = stepError;
        return false;
    }
    return true;
}

} // namespace

// For nutrient targets only the first row by rowid of each department and diet kind is kept. For
// group standards a later row of the same group replaces an earlier one, because QHash::insert
// overwrites.
bool readStandards(Standards *out, DbError *err)
{
    QStringList cols;
    for (const NutrientRow &r : nutrientRows())
        cols << db::quoteIdentifier(r.column);
    auto st = db::select(QStringLiteral("SELECT 部門ID, 食種ID, ") + cols.join(QStringLiteral(", "))
                             + QStringLiteral(" FROM 基準栄養量 ORDER BY rowid"),
                         {}, err);
    if (!st)
        return false;
    while (st->next()) {
        const Pair key(st->value(0).toInt(), st->value(1).toInt());
        if (out->nutrients.contains(key))
            continue;  // the first row of a department and diet kind
        std::array<QVariant, kNutrientRows> values;
        for (int j = 0; j < kNutrientRows; ++j)
            values[j] = st->value(2 + j);
        out->nutrients.insert(key, values);
    }
    auto gs = db::select(QStringLiteral("SELECT 群別標準量.部門ID, 群別標準量.食種ID, 群別標準量.群ID, 群別標準量.標準量"
                                        " FROM 食品群 INNER JOIN 群別標準量 ON 食品群.群コード = 群別標準量.群ID"
                                        " ORDER BY 食品群.順"),
                         {}, err);
    if (!gs)
        return false;
    while (gs->next())
        out->groups[Pair(gs->value(0).toInt(), gs->value(1).toInt())].insert(gs->value(2).toInt(), gs->value(3));
    return true;
}

namespace {

void moveProgress(const BuildProgress &progress, int done, int total)
{
    // Reports a percentage, such as 25 for 3 of 12, or -1 when total is zero or done is past
    // total.
    if (progress)
        progress(total > 0 && done <= total ? 100 * done / total : -1);
}

// The rows of one block (department d, diet kind s) from its day sums and
// the standards.
void buildBlock(const BlockSums &sums, int n, const QList<FoodGroup> &groups,
                const std::array<QVariant, kNutrientRows> *nutrientStandards,
                const QHash<qint32, QVariant> *groupStandards, QList<LedgerRow> *rows)
{
    const auto &nutrients = nutrientRows();
    rows->clear();
    // Nutrient rows go first, at indexes 0 to kNutrientRows-1, so the index j of the day sums and
    // the standards addresses them directly.
    for (const NutrientRow &r : nutrients) {
        LedgerRow row;
        row.label = r.label;
        row.format = r.format;
        rows->append(row);
    }
    for (const FoodGroup &g : groups) {
        LedgerRow row;
        row.mode = 2;
        row.label = g.name;
        row.format = kGroupFormat;
        row.groupCode = g.code;
        rows->append(row);
    }

    for (int i = 0; i < n; ++i) {
        if (!sums.dayHasLine[i])
            continue;   // the day's cells stay empty
        for (int j = 0; j < kNutrientRows; ++j) {
            (*rows)[j].days[i] = Format(sums.nutrients[i][j], nutrients[j].format);
            (*rows)[j].dayFilled[i] = true;
        }
        for (int r = kNutrientRows; r < rows->size(); ++r) {
            LedgerRow &row = (*rows)[r];
            // A group with no grams that day shows as zero.
            row.days[i] = Format(sums.groups[i].value(row.groupCode, 0.0), kGroupFormat);
            row.dayFilled[i] = true;
        }
    }

    // Standards: the nutrient targets of the department and diet kind, and
    // the standard amount of each food group.
    if (nutrientStandards) {
        for (int j = 0; j < kNutrientRows; ++j) {
            // A NULL target leaves standard NULL; the fulfilment pass below then decides what the
            // row shows.
            const QVariant &v = (*nutrientStandards)[j];
            if (!v.isNull())
                (*rows)[j].standard = standardText(v.toDouble());
        }
    }
    if (groupStandards) {
        for (int r = kNutrientRows; r < rows->size(); ++r) {
            const QVariant v = groupStandards->value((*rows)[r].groupCode);
            if (!v.isNull())
                (*rows)[r].standard = standardText(v.toDouble());
        }
    }

    // Totals, average and fulfilment, from the stored (formatted) cells.
    for (LedgerRow &row : *rows) {
        // Totals come from the formatted cells, so they add rounded values.
        double sum = 0;
        for (int i = 0; i < n; ++i)
            if (row.dayFilled[i])
                sum += row.days[i].toDouble();
        row.total = Format(sum, row.format);
        // The average divides by every day of the period, empty days included. For example, 1600
        // on 8 of 10 days gives a total of 12800 and an average of 1280.
        row.average = Format(sum / n, row.format);
        bool isNumber = false;
        // A missing or non-numeric standard counts as 0, so no rate is computed from it.
        const double standard = row.standard.isNull() ? 0.0 : row.standard.toString().toDouble(&isNumber);
        if (isNumber && standard > 0) {
            // For example, an average of 1280 against a standard of 1600 gives a rate of 80, in
            // kGroupFormat.
            row.rate = Format(row.average.toDouble() / standard * 100.0, kGroupFormat);
        } else if (row.mode == 1) {
            // A nutrient row without a positive standard shows a zero standard in its own format
            // and no rate. A food-group row keeps its standard as it was and gets a rate of 0.
            row.standard = Format(0.0, row.format);
            row.rate.clear();
        } else {
            row.rate = Format(0.0, kGroupFormat);
        }
    }
}

bool insertBlock(db::Prepared &insert, qint32 d, qint32 s, const QList<LedgerRow> &rows,
                 DbError *err)
{
    QVariantList values;
    for (int r = 0; r < rows.size(); ++r) {
        const LedgerRow &row = rows.at(r);
        // The values follow insertSql's column order: the label goes into 日付0 and the row index r
        // into 順番. Then come kMaxDays day cells, NULL when unfilled, followed by the total,
        // average, standard and rate.
        values = {row.mode, d, s, row.label, r};
        for (int i = 0; i < kMaxDays; ++i)
            values << (row.dayFilled[i] ? QVariant(row.days[i]) : QVariant());
        values << row.total << row.average << row.standard
               << (row.rate.isEmpty() && row.mode == 1 ? QVariant() : QVariant(row.rate));
        if (!insert.exec(values, err))
            return false;
    }
    return true;
}

QString insertSql()
{
    QString cols = QStringLiteral("モード, 部門ID, 食種ID, 日付0, 順番");
    for (int i = 1; i <= kMaxDays; ++i)
        cols += QStringLiteral(", 日付%1").arg(i);
    cols += QStringLiteral(", 旬間合計, １人平均, 標準量, 過不足率");
    QStringList marks;
    // One placeholder per column: the five leading columns, kMaxDays day columns and the four
    // closing ones.
    for (int i = 0; i < 5 + kMaxDays + 4; ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO 栄養出納表 (%1) VALUES (%2)").arg(cols, marks.join(QLatin1Char(',')));
}

} // namespace

std::optional<QList<qint32>> departmentsWithMeals(const QString &state, DbError *err)
{
    return idList(idsWithMealsSql(QStringLiteral("部門ID")), {state}, err);
}

std::optional<QList<qint32>> dietKindsWithMeals(const QString &state, DbError *err)
{
    return idList(idsWithMealsSql(QStringLiteral("種ID")), {state}, err);
}

std::optional<QSet<QPair<qint32, qint32>>> pairsWithMeals(const QDate &first, const QDate &last, DbError *err)
{
    // The query has no 区 filter, so pairs with meals of either state in the period get a block.
    auto q = db::select(QStringLiteral("SELECT DISTINCT 部門ID, 種ID FROM 栄養出納クエリー WHERE 月日 BETWEEN ? AND ?"),
                        {toDbDate(first), toDbDate(last)}, err);
    if (!q)
        return std::nullopt;
    QSet<QPair<qint32, qint32>> pairs;
    while (q->next())
        pairs.insert({q->value(0).toInt(), q->value(1).toInt()});
    return pairs;
}

BuildOutcome buildEiyoSuitoHyo(qint32 bumonId, qint16 printMode, const QDate &first,
                               const QDate &last, qint16 allDishes, printing::LineProblems *problems,
                               const BuildProgress &progress)
{
    // printMode 1 selects planned meals (予定); any other value selects served meals (実施).
    const QString state = printMode == 1 ? QStringLiteral("予定") : QStringLiteral("実施");
    const QList<QDate> days = periodDays(first, last);
    DbError err;

    Transaction tx;
    if (!tx.isActive()) {
        return failed(tx.error());
    }
    // The table is emptied before the check, so the ledger of an earlier build never remains.
    if (!db::exec(QStringLiteral("DELETE FROM 栄養出納表"), {}, &err)) {
        return failed(err);
    }

    // Anything to print at all: the named department's meals of that state.
    QVariant found;
    // An invalid date gives no days, so found stays NULL and the result is NotFound.
    if (!days.isEmpty()) {
        found = db::scalar(QStringLiteral("SELECT 月日 FROM 栄養出納クエリー WHERE 部門ID = ? AND 区 = ?"
                                          " AND 月日 BETWEEN ? AND ? GROUP BY 月日"),
                           {bumonId, state, toDbDate(days.first()), toDbDate(days.last())}, &err);
        if (err.isError()) {
            return failed(err);
        }
    }
    if (found.isNull()) {
        // Committing keeps the emptied table, so the caller finds no rows.
        if (!tx.commit()) {
            return failed(tx.error());
        }
        return {BuildResult::NotFound, {printing::kondateNotFound(printMode)}};
    }

    // Every department and every diet kind with meals of that state on any
    // date; each pair with meals of any state in the period gets a block.
    const auto bumons = departmentsWithMeals(state, &err);
    // Each lookup runs only when the one before it succeeded, so err holds the first failure.
    const auto kinds = bumons ? dietKindsWithMeals(state, &err) : std::nullopt;
    const auto inPeriod = kinds ? pairsWithMeals(days.first(), days.last(), &err) : std::nullopt;
    QList<FoodGroup> groups;
    if (inPeriod) {
        // A failure here sets err, which the check below catches.
        if (auto q = db::select(QStringLiteral("SELECT 群コード, 食品群名 FROM 食品群 ORDER BY 順"), {}, &err)) {
            while (q->next())
                groups << FoodGroup{q->value(0).toInt(), q->value(1).toString()};
        }
    }
    QHash<Pair, BlockSums> sums;
    Standards standards;
    // sumPeriodLines and readStandards run only when every earlier step succeeded.
    if (!bumons || !kinds || !inPeriod || err.isError() || !sumPeriodLines(state, days, allDishes, &sums, &err)
        || !readStandards(&standards, &err)) {
        return failed(err);
    }

    db::Prepared insert(insertSql());
    // A pair with meals in the period but no lines of this state gets a block whose day cells are
    // all empty.
    const BlockSums noLines;
    // Every department and diet kind combination counts, skipped ones included, so progress
    // advances once per combination.
    const int blocks = int(bumons->size() * kinds->size());
    int done = 0;
    QList<LedgerRow> rows;
    for (qint32 d : *bumons) {
        for (qint32 s : *kinds) {
            moveProgress(progress, done++, blocks);
            const Pair pair(d, s);
            if (!inPeriod->contains(pair))
                continue;
            const auto nutrientStandards = standards.nutrients.constFind(pair);
            const auto groupStandards = standards.groups.constFind(pair);
            // contains() is checked first so that operator[] never adds an entry.
            const BlockSums &blockSums = sums.contains(pair) ? sums[pair] : noLines;
            // Problems are handed over only for pairs that get a block.
            if (problems)
                for (const auto &p : blockSums.problems)
                    problems->add(p.meal, p.dish, p.food, p.typed, p.why);
            buildBlock(blockSums, int(days.size()), groups,
                       nutrientStandards == standards.nutrients.cend() ? nullptr : &nutrientStandards.value(),
                       groupStandards == standards.groups.cend() ? nullptr : &groupStandards.value(), &rows);
            if (!insertBlock(insert, d, s, rows, &err)) {
                return failed(err);
            }
        }
    }
    // Reports 100 once every block has been written.
    moveProgress(progress, blocks, blocks);
    if (!tx.commit()) {
        return failed(tx.error());
    }
    return {BuildResult::Built, {}};
}

int countLedgerRows(DbError *err)
{
    DbError e;
    const QVariant rows = db::scalar(QStringLiteral("SELECT COUNT(*) FROM 栄養出納表"), {}, &e);
    if (e.isError()) {
        if (err)
            *err = e;
        // -1 marks a failed count; the error is copied only when err is given.
        return -1;
    }
    return rows.toInt();
}

} // namespace suito
