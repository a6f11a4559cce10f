/*
 * Fills the order work table, 発注 for Hattyu or P_発注 for the two P kinds, from the menu lines of
 * one mode. build reads the plan period and empties the table. It then runs the query from
 * orderLineSql and computes each line's amount with orderAmount. Lines sharing a day, a department
 * (when split by department) and a food are merged into one row, and the rows are written in
 * creation order. buildOrders runs build inside one transaction and rolls back on any failure. It
 * turns the outcome and the lists of skipped or as-typed lines into notices.
 */
#include "printing/OrderBuilders.h"

#include "base/Format.h"
#include "base/JapaneseDate.h"
#include "base/Quantity.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "db/PlanPeriod.h"
#include "db/Schema.h"
#include "db/WorkTables.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"

#include <QHash>

#include <cmath>
#include <optional>
#include <vector>

namespace {

using Kind = OrderKind;

const QString kTitle = QStringLiteral("発注エラー");

// Column positions of the SELECT list in orderLineSql. They must stay in its order: cCount is
// COUNT(*) OVER () at 19, and cUseUnit is 使用単位 at 20.
enum Col {
    cDate, cDept, cKind, cMeal, cServings, cHeads, cFood, cShop1, cShop2, cKeisu, cUnit, cOrderKeisu,
    cTanSou, cJikkatsu, cHaiki, cQty, cIkkatsu, cDishName, cFoodName, cCount, cUseUnit
};

struct Period {
    bool dated = false;  // false: every date (served mode of MakePHattyu2 and the others)
    QDate first, last;
};

// One row being built: P_発注 (five meal amounts) or 発注 (one amount).
struct OrderRow {
    QVariant dept, shop, kind, date, dateText, food, unit, order;
    std::optional<double> meal[5];  // P_発注
    double amount = 0;              // 発注
};

// The order amount of one line, in order units: per person, servings ×
// quantity × factor raised by the waste, ÷ 発注係数; a total for all
// servings ("a/b" as a ÷ b), the typed amount, converted where the food is
// used and ordered in units of their own (totalInSheetUnit). The amount goes
// to one decimal when it was divided by 発注係数, then is rounded by
// 実括区分. No value when it cannot be computed (why says so); a typed total
// ordered as typed although it is not in the order unit says why in asTyped.
std::optional<double> orderAmount(const db::Prepared &l, QString *why, QString *asTyped)
{
    const quantity::Quantity q = quantity::parse(l.value(cQty));
    const QVariant orderKeisu = l.value(cOrderKeisu);
    double a = 0;
    if (isTotalQuantity(l.value(cTanSou))) {
        if (const AmountIssue issue = quantityIssue(q); issue != AmountIssue::None) {
            *why = amountIssueText(issue);
            return std::nullopt;
        }
        const std::optional<double> converted =
            totalInSheetUnit(q, l.value(cUseUnit), l.value(cKeisu), l.value(cUnit), orderKeisu);
        if (!converted) {
            *asTyped = printing::asTypedText(
                totalUnitIssue(q, l.value(cUseUnit), l.value(cKeisu), l.value(cUnit), orderKeisu),
                QStringLiteral("発注係数"));
            // The typed total is returned unchanged, and asTyped is filled. The caller records the
            // line and still orders it.
            return q.value;  // as typed, with no factor or rounding
        }
        a = formatAmount(*converted, QStringLiteral("##0.0")).toDouble();
    } else {
        const LineAmount gross = grossAmount(q, l.value(cServings), l.value(cHeads), l.value(cKeisu),
                                             l.value(cHaiki), kOrderGross);
        if (!gross.computed()) {
            *why = amountIssueText(gross.issue);
            return std::nullopt;
        }
        a = gross.value;
        // Divides only by a positive 発注係数, so a Null or zero factor leaves the gross amount as it
        // is.
        if (!orderKeisu.isNull() && orderKeisu.toDouble() > 0)
            a = formatAmount(gross.value / orderKeisu.toDouble(), QStringLiteral("##0.0")).toDouble();
    }
    // floor(a + 0.5) > 0 holds only for a ≥ 0.5. For example, 0.3 gives floor(0.8) = 0 and stays
    // 0.3, while 0.5 gives floor(1.0) = 1 and is rounded by 実括区分.
    if (std::floor(a + 0.5) > 0)
        a = isExactAmount(l.value(cJikkatsu)) ? RoundTenth(a) : RoundSuryo(a);
    return a;
}

// syoten 0 takes shop 1 and other values take shop 2. The other shop is used only when the chosen
// one is a non-Null 0. For example, shop1 = 0 and shop2 = 7 gives 7 under syoten 0, while a Null
// shop 1 stays Null.
QVariant chosenShop(const db::Prepared &l, qint16 syoten)
{
    const QVariant first = l.value(cShop1), second = l.value(cShop2);
    if (syoten == 0)
        return (!first.isNull() && first.toLongLong() == 0) ? second : first;
    return (!second.isNull() && second.toLongLong() == 0) ? first : second;
}

// Each kind has its own date text. Hattyu converts the text to full width. build caches the result
// per date string.
QString dateText(Kind kind, const QDate &d)
{
    switch (kind) {
    case Kind::PHattyu1:
        return Format(d, QStringLiteral("mm月dd日")) + GetYoubi(d);
    case Kind::PHattyu2:
        return QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()) + GetYoubi(d);
    case Kind::Hattyu:
        return toFullWidth(QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()));
    }
    return QString();
}

// The sum of tenths without binary tails (1.3 + 2.5 is 3.8).
double tenths(double x)
{
    return std::round(x * 10) / 10;
}

// Lines of one day (and department, when orders are per department) and
// food go into one row.
struct RowKey {
    QString date;
    qint64 dept;
    qint64 food;
    bool operator==(const RowKey &o) const { return dept == o.dept && food == o.food && date == o.date; }
};

// Hashes the same three fields that operator== compares, as QHash needs for equal keys.
size_t qHash(const RowKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.date, k.dept, k.food);
}

enum class Outcome { Built, NoPeriod, NoLines, Failed };

Outcome build(Kind kind, qint16 mode, qint16 bumonBetu, qint16 syoten, const printing::ProgressCallback &report,
              Period *period, printing::LineLists *lists, DbError *err)
{
    const QString table = kind == Kind::Hattyu ? QStringLiteral("発注") : QStringLiteral("P_発注");
    const bool planned = mode == 1;

    // The period: MakePHattyu2 reads it only for the planned menus.
    if (kind != Kind::PHattyu2 || planned) {
        planperiod::PlanRow row;
        switch (planperiod::readPlanRow(&row, err)) {
        case planperiod::ReadStatus::Ok:
            break;
        case planperiod::ReadStatus::Error:
            return Outcome::Failed;
        default:
            return Outcome::NoPeriod;
        }
        period->first = row.start();
        period->last = planperiod::daysOfPeriod(period->first).last();
        // In served mode the period is still read for the NoLines message, but the query takes
        // every date.
        period->dated = planned;
    }

    // Emptying the table inside the caller's transaction means a rollback brings back the old
    // rows.
    if (!worktables::ensureWorkTable(table, err))
        return Outcome::Failed;
    if (!db::exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(table)), {}, err))
        return Outcome::Failed;

    const QString sql = orderLineSql(kind, syoten, period->dated);
    // The first parameter is the menu state for 区. The period bounds follow only when dated,
    // matching the placeholders orderLineSql adds.
    QVariantList params{printing::menuState(planned ? 1 : 2)};
    if (period->dated)
        params << toDbDate(period->first) << toDbDate(period->last);

    db::Prepared lines(sql);
    if (!lines.open(params, err))
        return Outcome::Failed;
    DbError stepError;
    // The first row is fetched here to tell an empty result (NoLines) from a failed step.
    if (!lines.next(&stepError)) {
        if (!stepError.isError())
            return Outcome::NoLines;
        *err = stepError;
        return Outcome::Failed;
    }
    // The window count is the same on every row, so the first row gives the total for the progress
    // bar.
    const int count = int(lines.integer(cCount));
    printing::Progress progress(count, report);
    std::vector<OrderRow> rows;
    rows.reserve(size_t(count));
    QHash<RowKey, int> firstRow;  // (day, department when per department, food) -> row
    QHash<QString, QString> dateTexts;
    int i = 0;
    qint64 running = 0;
    // The first row is already fetched. Because continue still runs the loop's increment, skipped
    // lines advance the cursor too.
    for (bool more = true; more; more = lines.next(&stepError)) {
        progress.step(i++);
        // The number is taken before the amount check. 順番 therefore counts skipped lines as well
        // and can have gaps.
        const qint64 number = running++;
        QString why, asTyped;
        const std::optional<double> a = orderAmount(lines, &why, &asTyped);
        const auto name = [&](printing::LineProblems &list, const QString &text) {
            list.add({lines.value(cDate), lines.value(cDept), lines.value(cKind), lines.value(cMeal)},
                     lines.value(cDishName), lines.value(cFoodName), lines.value(cQty), text);
        };
        // A line with no amount is only listed and goes into no row.
        if (!a) {
            name(lists->noAmount, why);
            continue;
        }
        if (!asTyped.isEmpty())
            name(lists->asTyped, asTyped);
        const QVariant ikkatsu = lines.value(cIkkatsu);
        const QVariant date = lines.value(cDate);
        // Both come through inner joins on their keys: never Null.
        const qint64 dept = lines.integer(cDept);
        const qint64 food = lines.integer(cFood);
        const qint64 meal = lines.integer(cMeal);
        const double part = RoundTenth(*a);

        // Per department, a department that orders per meal (setting not
        // "はい") gets a row per line in MakePHattyu2 and MakeHattyu.
        const bool ordersOnce = ikkatsu.isNull() || ikkatsu.toString().trimmed() == QStringLiteral("はい");
        // Per department, a department not ordering once gets a fresh row for each line in
        // MakePHattyu2 and MakeHattyu. PHattyu1 always merges.
        const bool ownRow = bumonBetu == 1 && !ordersOnce && kind != Kind::PHattyu1;
        // The department part is 0 when orders are not per department, so all departments share
        // one row per day and food.
        const RowKey key{date.toString(), bumonBetu == 1 ? dept : 0, food};
        // An own-row line bypasses the lookup, so it never merges into an existing row.
        const auto found = ownRow ? firstRow.end() : firstRow.find(key);
        if (found != firstRow.end()) {
            OrderRow &r = rows[size_t(*found)];
            // A merge adds to the single amount for 発注, or to the meal's slot for P_発注. A meal
            // number outside 1..5 adds nothing.
            if (kind == Kind::Hattyu)
                r.amount = tenths(r.amount + part);
            else if (meal >= 1 && meal <= 5)
                r.meal[meal - 1] = tenths(r.meal[meal - 1].value_or(0) + part);
            continue;
        }
        OrderRow r;
        r.dept = dept;
        r.shop = chosenShop(lines, syoten);
        // 食種ID is 0 when 一括発注 is exactly "はい" and otherwise the meal number.
        r.kind = ikkatsu.toString() == QStringLiteral("はい") ? QVariant(0) : QVariant(meal);
        r.date = date;
        auto text = dateTexts.constFind(key.date);
        if (text == dateTexts.cend())
            text = dateTexts.insert(key.date, dateText(kind, dateOfValue(date)));
        r.dateText = *text;
        r.food = food;
        r.unit = lines.value(cUnit);
        // PHattyu2 writes a Null 順番. The other kinds keep the line number of the row's first line.
        r.order = kind == Kind::PHattyu2 ? QVariant() : QVariant(number);
        if (kind == Kind::Hattyu)
            r.amount = part;
        else if (meal >= 1 && meal <= 5)
            r.meal[meal - 1] = part;
        // Only the first row for a key is remembered. A later merging line with the same key adds
        // to that row, even when that row was created as an own row.
        if (!firstRow.contains(key))
            firstRow.insert(key, int(rows.size()));
        rows.push_back(std::move(r));
    }
    // next returned false, and stepError tells the end of the rows from a failure.
    if (stepError.isError()) {
        *err = stepError;
        return Outcome::Failed;
    }

    // Final pass and write: P_発注 keeps rows with some meal amount, 発注
    // rows whose amount is not 0.
    if (kind == Kind::Hattyu) {
        db::Prepared append(QStringLiteral(
            "INSERT INTO 発注 (順番, 部門ID, 月日, 日付, 食種ID, 食品ID, 商店ID, 発注量) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const OrderRow &r : rows) {
            if (r.amount == 0)
                continue;
            if (!append.exec({r.order, r.dept, r.date, r.dateText, r.kind, r.food, r.shop, r.amount}, err))
                return Outcome::Failed;
        }
    } else {
        db::Prepared append(QStringLiteral(
            "INSERT INTO P_発注 (部門ID, 商店ID, 食種ID, 月日, 日付, 食品ID, 食品単位, 食別1発注量, 食別2発注量, "
            "食別3発注量, 食別4発注量, 食別5発注量, 順番) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        for (const OrderRow &r : rows) {
            QVariantList values{r.dept, r.shop, r.kind, r.date, r.dateText, r.food, r.unit};
            bool any = false;
            for (const auto &m : r.meal) {
                // Meal amounts are written as one-decimal text. An empty slot is written as Null.
                values << (m ? QVariant(formatAmount(*m, QStringLiteral("##0.0"))) : QVariant());
                any = any || m.has_value();
            }
            values << r.order;
            // A row with no meal slot set, for example when every meal number was outside 1..5, is
            // not written.
            if (any && !append.exec(values, err))
                return Outcome::Failed;
        }
    }
    return Outcome::Built;
}

} // namespace

OrderOutcome buildOrders(OrderKind kind, qint16 mode, qint16 bumonBetu, qint16 syoten,
                         const printing::ProgressCallback &progress)
{
    OrderOutcome result;
    Period period;
    printing::LineLists lists;
    DbError err;
    Outcome outcome;
    {
        Transaction tx;
        // An inactive transaction counts as a failure. A failed commit also turns a built outcome
        // into Failed. The transaction's own error is used when build left err empty.
        outcome = tx.isActive() ? build(kind, mode, bumonBetu, syoten, progress, &period, &lists, &err)
                                : Outcome::Failed;
        if (outcome != Outcome::Failed && !tx.commit())
            outcome = Outcome::Failed;
        if (outcome == Outcome::Failed) {
            if (!err.isError())
                err = tx.error();
            tx.rollback();
        }
    }
    switch (outcome) {
    case Outcome::Failed:
        result.notices << printing::buildErrorNotice(QStringLiteral("発注表の作成"), err, kTitle);
        return result;
    case Outcome::NoPeriod:
        result.notices << Notice{Notice::Icon::Critical, QStringLiteral("処理月が登録されていないため実行できません．"),
                                 QStringLiteral("実行エラー")};
        return result;
    case Outcome::NoLines:
        // PHattyu2's message has no dates, since its period may not have been read.
        if (kind == Kind::PHattyu2)
            result.notices << Notice{Notice::Icon::Critical, QStringLiteral("発注品がありません．"), kTitle};
        else
            result.notices << Notice{Notice::Icon::Critical,
                                     QStringLiteral("%1月%2日から %3月%4日までの発注品がありません．")
                                         .arg(period.first.month()).arg(period.first.day())
                                         .arg(period.last.month()).arg(period.last.day()),
                                     kTitle};
        return result;
    case Outcome::Built:
        break;
    }
    // The build counts as done even when lines were skipped or ordered as typed. Those lines are
    // reported as notices after it.
    result.built = true;
    result.notices << lists.noAmount.notices(kTitle, QStringLiteral("次の材料は発注量を計算できないため、発注しませんでした．"))
                   << lists.asTyped.notices(
                          kTitle, QStringLiteral("次の材料は入力した総量を発注単位に換算できないため、入力した数量のまま発注しました．"));
    return result;
}

QString orderLineSql(OrderKind kind, qint16 syoten, bool dated)
{
    QString sql = QStringLiteral(
        "SELECT 給食クエリー.月日, 給食クエリー.部門ID, 給食クエリー.種ID, 給食クエリー.食ID, 給食クエリー.食数, "
        "給食クエリー.総数, 食品.食品ID, 食品.商店1ID, 食品.商店2ID, 食品.使用係数, 食品.発注単位, 食品.発注係数, "
        "食品.単総区分, 食品.実括区分, 食品.廃棄率, 献立内訳クエリー.数量, 部門マスター.一括発注, "
        "給食クエリー.献立名, 食品.食品名, "
        // The number of lines, for the progress bar, without a second run.
        "COUNT(*) OVER (), "
        // The use unit, which a total's conversion into order units reads.
        "食品.使用単位 "
        "FROM 給食クエリー INNER JOIN 部門マスター ON 給食クエリー.部門ID = 部門マスター.部門ID "
        "INNER JOIN 献立内訳クエリー ON 給食クエリー.献立ID = 献立内訳クエリー.献立ID "
        "INNER JOIN 食品 ON 献立内訳クエリー.食品ID = 食品.食品ID "
        "WHERE 給食クエリー.区 = ? AND ") + schema::isTrueSql(QStringLiteral("食品.発在区分"));
    // These two placeholders follow the 区 placeholder, in the same order build passes first and
    // last.
    if (dated)
        sql += QStringLiteral(" AND 給食クエリー.月日 >= ? AND 給食クエリー.月日 <= ?");
    // The sort uses the raw column of the chosen shop, not the fallback that chosenShop applies.
    const QString shopKey = syoten == 0 ? QStringLiteral("食品.商店1ID") : QStringLiteral("食品.商店2ID");
    switch (kind) {
    case OrderKind::PHattyu1:
        sql += QStringLiteral(" ORDER BY 給食クエリー.部門ID, %1, 給食クエリー.月日, 給食クエリー.種ID, "
                              "給食クエリー.食ID, 給食クエリー.献立ID, 献立内訳クエリー.行").arg(shopKey);
        break;
    case OrderKind::Hattyu:
        // Hattyu sorts by 行 before 献立ID, while PHattyu1 sorts by 献立ID before 行. This sets which
        // line creates each row and so each row's 順番.
        sql += QStringLiteral(" ORDER BY 給食クエリー.部門ID, %1, 給食クエリー.月日, 給食クエリー.種ID, "
                              "給食クエリー.食ID, 献立内訳クエリー.行, 給食クエリー.献立ID").arg(shopKey);
        break;
    case OrderKind::PHattyu2:
        // A fixed order in place of the database's: meals as made, then lines.
        sql += QStringLiteral(" ORDER BY 給食クエリー.ID, 給食クエリー.献立ID, 献立内訳クエリー.行");
        break;
    }
    return sql;
}
