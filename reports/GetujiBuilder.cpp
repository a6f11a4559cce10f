#include "reports/GetujiBuilder.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseValues.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace getuji {

// The 15 nutrients of the menu detail, in its order and formats, then ｶﾘｳﾑ.
const QList<NutrientColumn> &nutrientColumns()
{
    static const QList<NutrientColumn> list = [] {
        QList<NutrientColumn> l;
        for (const NutrientField &n : menuDetailNutrients())
            l.append({n.column, n.format});
        l.append({QStringLiteral("ｶﾘｳﾑ"), QStringLiteral("##0")});
        return l;
    }();
    return list;
}

double roundTo(double value, const QString &format)
{
    return formattedNumber(value, format);
}

namespace {

const QString kOneDecimal = QStringLiteral("##0.0");
const QString kWhole = QStringLiteral("##0");
const QString kClosed = QStringLiteral("固定");
constexpr int kNoGroupAmounts = 190;   // a group that never gets 純使用 or 使用量

Notice buildErrorNotice(const DbError &err)
{
    return {Notice::Icon::Warning, QStringLiteral("栄養管理状況作成中にエラーが発生しました。\r") + err.text(),
            QStringLiteral("栄養管理エラー")};
}

// The sums of one diet kind and food group over the month's lines, each
// added in the order of the lines: the nutrients of the dishes that count,
// the grams of every line, and the energy of each line (for the cereal
// groups' month total).
struct GroupSums {
    bool hasLines = false;
    std::array<double, kNutrients> nutrients{};
    double usage = 0;
    QList<double> energies;
};

struct GroupRow {
    qint32 group = 0;
    QVariant usage;       // 使用量
    QVariant perPerson;   // 純使用
    QVariant standard;    // 群別標準量
    std::array<double, kNutrients> nutrients{};
};

// A department's closed meals of a month are found day by day on the index
// 給食_区月日部門種 (区, 月日, 部門ID, …): a range of days would read every
// department's meals of the month and pick the department's out. The
// statement's condition on 給食 for the days of the month and a department,
// and its values.
QString closedDaysOfDepartment(const QDate &first)
{
    QString marks;
    for (int day = 1; day <= first.daysInMonth(); ++day)
        marks += day == 1 ? QStringLiteral("?") : QStringLiteral(", ?");
    return QStringLiteral("給食.区 = ? AND 給食.月日 IN (") + marks + QStringLiteral(") AND 給食.部門ID = ?");
}

QVariantList closedDaysOfDepartmentValues(const QDate &first, qint32 bumonId)
{
    QVariantList values{kClosed};
    for (int day = 1; day <= first.daysInMonth(); ++day)
        values << toDbDate(first.addDays(day - 1));
    return values << bumonId;
}

// The month's closed dishes of a department: their meal's diet kind and
// head count, their servings and 献立印刷, by 献立ID.
QString dishesSql(const QDate &first)
{
    return QStringLiteral(
        "SELECT 給食内訳.献立ID, 給食.種ID, 給食.総数, 給食内訳.食数, 給食内訳.献立印刷"
        " FROM 給食"
        " INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
        " WHERE ") + closedDaysOfDepartment(first);
}

enum DishColumn { dId, dKind, dHeads, dServings, dMark };

// The month's closed lines of a department, in the order of their meals,
// dishes and lines. The statement reads nothing of a line's meal and dish
// but the dish's 献立ID, which the indexes give: a column of either would
// have the engine read its row again at every line. Their columns come
// from dishesSql, once a dish, and a line's food from foodSql, once a food:
// a month repeats a few hundred foods over thousands of lines. What a
// line's problem names (its day, meal, dish and quantity as typed) is read
// again by the line's rowid for the few lines that have one (problemSql).
QString linesSql(const QDate &first)
{
    return QStringLiteral(
        "SELECT 献立内訳.食品ID, 献立内訳.数量, 献立内訳.rowid, 給食内訳.献立ID"
        " FROM 給食"
        " INNER JOIN 給食内訳 ON 給食.ID = 給食内訳.給食ID"
        " INNER JOIN 献立内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
        " WHERE ") + closedDaysOfDepartment(first);
}

enum LineColumn { lFood, lQty, lRowid, lDish };

QString problemSql()
{
    return QStringLiteral(
        "SELECT 給食.月日, 給食.種ID, 給食.食ID, 給食内訳.献立名, 献立内訳.数量, 食品.食品名"
        " FROM 献立内訳"
        " INNER JOIN 給食内訳 ON 給食内訳.献立ID = 献立内訳.献立ID"
        " INNER JOIN 給食 ON 給食.ID = 給食内訳.給食ID"
        " LEFT JOIN 食品 ON 食品.食品ID = ?"
        " WHERE 献立内訳.rowid = ?");
}

// The foods of a month are read some hundreds a statement: one statement a
// food cost as much again as reading the food.
constexpr int kFoodsAStatement = 256;

QString foodSql(int foods)
{
    QString cols;
    for (const NutrientColumn &c : nutrientColumns())
        cols += QStringLiteral(", ") + db::quoteIdentifier(c.column);
    QString marks = QStringLiteral("?");
    for (int i = 1; i < foods; ++i)
        marks += QStringLiteral(", ?");
    return QStringLiteral("SELECT 食品ID, 群コード, 単総区分, 使用係数") + cols
        + QStringLiteral(" FROM 食品 WHERE 食品ID IN (") + marks + QLatin1Char(')');
}

enum FoodColumn { fId, fGroup, fTanSou, fFactor, fFirstNutrient };

// What a line needs of its food.
struct LineFood {
    qint32 group = 0;
    bool totalQuantity = true;       // isTotalQuantity of 単総区分
    std::optional<double> factor;    // 使用係数
    std::array<double, kNutrients> nutrients{};
};

// A number column as QVariant::toDouble reads it, nothing for Null.
std::optional<double> numberAt(const db::Prepared &q, int column)
{
    switch (q.type(column)) {
    case db::Prepared::Type::Null:
        return std::nullopt;
    case db::Prepared::Type::Integer:
        return double(q.integer(column));
    case db::Prepared::Type::Real:
        return q.real(column);
    default:
        return q.value(column).toDouble();
    }
}

// fromDbBool of a column.
bool flagAt(const db::Prepared &q, int column)
{
    switch (q.type(column)) {
    case db::Prepared::Type::Null:
        return false;
    case db::Prepared::Type::Integer:
        return q.integer(column) != 0;
    case db::Prepared::Type::Real:
        return q.real(column) != 0.0;
    default:
        return fromDbBool(q.value(column));
    }
}

// The quantities of a month's lines, each text parsed once: a month
// repeats a few dozen texts over thousands of lines. A text is looked up as
// the statement holds it, not copied first.
class Quantities {
public:
    quantity::Quantity at(const db::Prepared &q, int column)
    {
        switch (q.type(column)) {
        case db::Prepared::Type::Text: {
            const QByteArrayView text = q.textBytes(column);
            const std::string_view key(text.data(), size_t(text.size()));
            auto known = m_texts.find(key);
            if (known == m_texts.end())
                known = m_texts.emplace(std::string(key), quantity::parse(q.value(column))).first;
            return known->second;
        }
        case db::Prepared::Type::Null:
            return quantity::parse(QVariant());
        default:
            return quantity::parse(q.value(column));
        }
    }

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    std::unordered_map<std::string, quantity::Quantity, Hash, std::equal_to<>> m_texts;
};

// What a line takes from its dish and the dish's meal.
struct Dish {
    qint32 kind = 0;
    bool marked = false;     // 献立印刷
    std::optional<double> heads, servings;
};

// A line as the sums take it.
struct Line {
    qint32 food = 0;         // its food's place among the foods named
    qint64 rowid = 0;        // of its 献立内訳 row, for its problem
    const Dish *dish = nullptr;
    quantity::Quantity quantity;
};

// The foods of the given IDs that the file holds, each at its ID's place
// (index gives an ID's place).
bool readFoods(const QList<qint64> &ids, const QHash<qint64, qint32> &index,
               std::vector<std::optional<LineFood>> *foods, DbError *err)
{
    foods->assign(size_t(ids.size()), std::nullopt);
    std::optional<db::Prepared> full;
    for (qsizetype from = 0; from < ids.size(); from += kFoodsAStatement) {
        const qsizetype count = std::min<qsizetype>(kFoodsAStatement, ids.size() - from);
        std::optional<db::Prepared> last;
        db::Prepared *q = nullptr;
        if (count == kFoodsAStatement) {
            if (!full)
                full.emplace(foodSql(kFoodsAStatement));
            q = &*full;
        } else {
            q = &last.emplace(foodSql(int(count)));
        }
        QVariantList values;
        values.reserve(count);
        for (qsizetype i = from; i < from + count; ++i)
            values << ids.at(i);
        if (!q->open(values, err))
            return false;
        while (q->next(err)) {
            LineFood food;
            food.group = qint32(q->integer(fGroup));
            food.totalQuantity = !flagAt(*q, fTanSou);   // isTotalQuantity
            food.factor = numberAt(*q, fFactor);
            for (int j = 0; j < kNutrients; ++j)
                food.nutrients[j] = q->real(fFirstNutrient + j);
            const auto place = index.constFind(q->integer(fId));
            if (place != index.cend())
                (*foods)[size_t(*place)] = food;
        }
        if (err->isError())
            return false;
    }
    return true;
}

// Adds the month's closed lines of a department to the sums of their diet
// kind and food group; lines whose amount cannot be computed go into
// problems. A line without a food, or whose food is gone, counts nowhere.
bool sumLines(const QDate &first, qint32 d, qint16 allMenus, QHash<QPair<qint32, qint32>, GroupSums> *sums,
              printing::LineProblems *problems, DbError *err)
{
    // The dishes' and their meals' columns, by 献立ID.
    QHash<qint64, Dish> dishes;
    {
        db::Prepared q(dishesSql(first));
        if (!q.open(closedDaysOfDepartmentValues(first, d), err))
            return false;
        DbError stepError;
        while (q.next(&stepError)) {
            Dish dish;
            dish.kind = qint32(q.integer(dKind));
            dish.marked = flagAt(q, dMark);
            dish.heads = numberAt(q, dHeads);
            dish.servings = numberAt(q, dServings);
            dishes.insert(q.integer(dId), dish);
        }
        if (stepError.isError()) {
            *err = stepError;
            return false;
        }
    }
    // The lines, and the foods they name, in the order first named.
    QList<Line> lines;
    QList<qint64> foodIds;
    QHash<qint64, qint32> foodPlace;   // a food's place in foodIds
    {
        db::Prepared q(linesSql(first));
        if (!q.open(closedDaysOfDepartmentValues(first, d), err))
            return false;
        Quantities quantities;
        const Dish *dish = nullptr;
        qint64 dishRead = 0;
        DbError stepError;
        while (q.next(&stepError)) {
            if (q.isNull(lFood))
                continue;
            // Both statements read the same meals in this transaction: every
            // line's dish is among the dishes.
            const qint64 dishId = q.integer(lDish);
            if (!dish || dishId != dishRead) {
                const auto found = dishes.constFind(dishId);
                if (found == dishes.cend())
                    continue;
                dish = &*found;
                dishRead = dishId;
            }
            const qint64 foodId = q.integer(lFood);
            auto place = foodPlace.constFind(foodId);
            if (place == foodPlace.cend()) {
                place = foodPlace.insert(foodId, qint32(foodIds.size()));
                foodIds << foodId;
            }
            Line line;
            line.food = *place;
            line.rowid = q.integer(lRowid);
            line.dish = dish;
            line.quantity = quantities.at(q, lQty);
            lines << line;
        }
        if (stepError.isError()) {
            *err = stepError;
            return false;
        }
    }
    std::vector<std::optional<LineFood>> foods;
    if (!readFoods(foodIds, foodPlace, &foods, err))
        return false;

    // The sums a line adds to, found by its diet kind and food: the last
    // kind's list is kept at hand (a meal's dishes share a kind).
    std::vector<GroupSums> groupSums;
    QHash<QPair<qint32, qint32>, qsizetype> groupPlace;
    for (auto it = sums->cbegin(); it != sums->cend(); ++it) {
        groupPlace.insert(it.key(), qsizetype(groupSums.size()));
        groupSums.push_back(it.value());
    }
    struct KindPlaces {
        qint32 kind;
        std::vector<qsizetype> ofFood;   // by a food's place; -1 not yet found
    };
    std::vector<KindPlaces> kindPlaces;
    size_t lastKind = 0;
    const auto sumsOf = [&](qint32 kind, qint32 foodAt, qint32 group) -> GroupSums & {
        if (lastKind >= kindPlaces.size() || kindPlaces[lastKind].kind != kind) {
            lastKind = 0;
            while (lastKind < kindPlaces.size() && kindPlaces[lastKind].kind != kind)
                ++lastKind;
            if (lastKind == kindPlaces.size())
                kindPlaces.push_back({kind, std::vector<qsizetype>(foods.size(), -1)});
        }
        qsizetype &at = kindPlaces[lastKind].ofFood[size_t(foodAt)];
        if (at < 0) {
            auto found = groupPlace.constFind({kind, group});
            if (found == groupPlace.cend()) {
                found = groupPlace.insert({kind, group}, qsizetype(groupSums.size()));
                groupSums.emplace_back();
            }
            at = *found;
        }
        return groupSums[size_t(at)];
    };

    std::optional<db::Prepared> problemQuery;
    for (const Line &line : lines) {
        const std::optional<LineFood> &known = foods[size_t(line.food)];
        if (!known)
            continue;
        const LineFood &food = *known;
        GroupSums &g = sumsOf(line.dish->kind, line.food, food.group);
        g.hasLines = true;
        // 献立印刷 ticked leaves the dish's nutrients out; unticked or empty,
        // as the menu editor shows it, they count.
        const bool counts = allMenus == 1 || !line.dish->marked;
        // The grams of GetSessyuRyo, with the reason when there are none.
        const LineAmount amount =
            lineAmount(line.quantity, {line.dish->heads, line.dish->servings, food.factor, food.totalQuantity});
        if (problems && !amount.computed()) {
            if (!problemQuery)
                problemQuery.emplace(problemSql());
            // The line was read in this transaction: its row is there.
            if (problemQuery->first({foodIds.at(line.food), line.rowid}, err)) {
                enum { pDate, pKind, pMeal, pDish, pQty, pFood };
                const db::Prepared &p = *problemQuery;
                problems->add({p.value(pDate), d, p.value(pKind), p.value(pMeal)}, p.value(pDish), p.value(pFood),
                              p.value(pQty), printing::amountIssueText(amount.issue));
                problemQuery->finish();
            } else if (err->isError()) {
                return false;
            }
        }
        const double grams = amount.value;
        for (int j = 0; j < kNutrients; ++j) {
            const double amount = nutrientPerHead(food.nutrients[j], grams);
            if (counts)
                g.nutrients[j] += amount;
            if (j == 0)
                g.energies << amount;
        }
        g.usage += grams;
    }
    for (auto it = groupPlace.cbegin(); it != groupPlace.cend(); ++it)
        (*sums)[it.key()] = std::move(groupSums[size_t(it.value())]);
    return true;
}

// Reports the text, or the bar at done of total steps (0 to total - 1).
void showProgress(const BuildProgress &progress, const QString *label, int done, int total)
{
    if (progress)
        progress(!label && total > 1 ? done * 100 / (total - 1) : -1, label ? *label : QString());
}

} // namespace

std::optional<QHash<qint32, KindFigures>> kindFigures(int year, int month, qint32 bumonId, DbError *err)
{
    const QDate first(year, month, 1);
    auto q = db::select(QStringLiteral("SELECT 種ID, COUNT(DISTINCT 月日), TOTAL(CASE WHEN 食ID <= 3 THEN 総数 END),"
                                       " COUNT(DISTINCT CASE WHEN 食ID <= 3 THEN 食ID END) FROM 給食 WHERE ")
                            + closedDaysOfDepartment(first) + QStringLiteral(" GROUP BY 種ID"),
                        closedDaysOfDepartmentValues(first, bumonId), err);
    if (!q)
        return std::nullopt;
    QHash<qint32, KindFigures> figures;
    while (q->next())
        figures.insert(q->value(0).toInt(), KindFigures{q->value(1).toInt(), q->value(2).toDouble(), q->value(3).toInt()});
    return figures;
}

std::optional<QHash<QPair<qint32, qint32>, QVariant>> groupStandards(qint32 bumonId, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT 食種ID, 群ID, 標準量 FROM 群別標準量 WHERE 部門ID = ? ORDER BY rowid"),
                        {bumonId}, err);
    if (!q)
        return std::nullopt;
    QHash<QPair<qint32, qint32>, QVariant> standards;
    while (q->next()) {
        const QPair<qint32, qint32> key(q->value(0).toInt(), q->value(1).toInt());
        if (!standards.contains(key))
            standards.insert(key, q->value(2));
    }
    return standards;
}

std::optional<QHash<qint32, QVariant>> mealCosts(qint32 bumonId, qint32 yearMonth, DbError *err)
{
    auto q = db::select(QStringLiteral("SELECT 食種ID, 給食費 FROM 給食費 WHERE 部門ID = ? AND 年月 = ? ORDER BY rowid"),
                        {bumonId, yearMonth}, err);
    if (!q)
        return std::nullopt;
    QHash<qint32, QVariant> costs;
    while (q->next())
        if (!costs.contains(q->value(0).toInt()))
            costs.insert(q->value(0).toInt(), q->value(1));
    return costs;
}

std::optional<QList<qint32>> closedKindsOfMonth(const QDate &first, DbError *err)
{
    // Walked on the partial index 給食_固定種月日 (the closed meals' kinds
    // and days): the least kind of any closed meal after the last one found
    // is one seek, whether it has a closed meal in the month another. Each
    // statement holds the index's condition as it is written there (db/
    // Schema.cpp says why), for the planner to take the index; a month's
    // closed meals of every department were read before, which grew with the
    // departments. A meal without a kind comes first, as 0, as SQLite's
    // order puts Null.
    const QVariant from = toDbDate(first), to = toDbDate(first.addMonths(1));
    QList<qint32> kinds;
    db::Prepared nullKind(QStringLiteral("SELECT 1 FROM 給食 WHERE 区 = '固定' AND 種ID IS 種ID AND 種ID IS NULL"
                                         " AND 月日 >= ? AND 月日 < ? LIMIT 1"));
    if (nullKind.first({from, to}, err)) {
        nullKind.finish();
        kinds << 0;
    } else if (err->isError()) {
        return std::nullopt;
    }
    db::Prepared leastKind(
        QStringLiteral("SELECT 種ID FROM 給食 WHERE 区 = '固定' AND 種ID IS 種ID AND 種ID IS NOT NULL"
                       " ORDER BY 種ID LIMIT 1"));
    db::Prepared nextKind(QStringLiteral("SELECT 種ID FROM 給食 WHERE 区 = '固定' AND 種ID IS 種ID AND 種ID > ?"
                                           " ORDER BY 種ID LIMIT 1"));
    db::Prepared inMonth(QStringLiteral("SELECT 1 FROM 給食 WHERE 区 = '固定' AND 種ID IS 種ID AND 種ID = ?"
                                        " AND 月日 >= ? AND 月日 < ? LIMIT 1"));
    bool found = leastKind.first({}, err);
    QVariant kind = found ? leastKind.value(0) : QVariant();
    leastKind.finish();
    while (found) {
        if (inMonth.first({kind, from, to}, err)) {
            inMonth.finish();
            kinds << kind.toInt();
        } else if (err->isError()) {
            return std::nullopt;
        }
        found = nextKind.first({kind}, err);
        if (found) {
            kind = nextKind.value(0);
            nextKind.finish();
        }
    }
    if (err->isError())
        return std::nullopt;
    return kinds;
}

BuildOutcome buildEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId,
                                  printing::LineProblems *problems, const BuildProgress &progress)
{
    DbError err;
    Transaction tx;
    auto fail = [&](const DbError &e) { return BuildOutcome{BuildResult::Failed, {buildErrorNotice(e)}}; };
    auto done = [&](BuildResult r) { return tx.commit() ? BuildOutcome{r, {}} : fail(tx.error()); };
    if (!tx.isActive())
        return fail(tx.error());
    if (!db::exec(QStringLiteral("DELETE FROM 栄養管理状況ヘッダ"), {}, &err)
        || !db::exec(QStringLiteral("DELETE FROM 栄養管理状況"), {}, &err))
        return fail(err);
    if (month == 0)
        return done(BuildResult::Built);

    // The month as a date range of its own.
    const QDate first(year, month, 1);
    if (!first.isValid())
        return done(BuildResult::NoData);
    const QVariant from = toDbDate(first), to = toDbDate(first.addMonths(1));
    const QVariantList closedMonth{from, to, kClosed};

    const QVariant any = db::scalar(QStringLiteral("SELECT 1 FROM 給食 WHERE 月日 >= ? AND 月日 < ? AND 区 = ? LIMIT 1"),
                                    closedMonth, &err);
    if (err.isError())
        return fail(err);
    if (any.isNull())
        return done(BuildResult::NoData);

    // The named department (with its name) if it has closed meals in the
    // month; every diet kind with closed meals in the month, in any department.
    QList<std::pair<qint32, QString>> bumons;
    if (auto q = db::select(QStringLiteral("SELECT DISTINCT 給食.部門ID, 部門マスター.部門名 FROM 給食"
                                           " INNER JOIN 部門マスター ON 給食.部門ID = 部門マスター.部門ID WHERE ")
                                + closedDaysOfDepartment(first),
                            closedDaysOfDepartmentValues(first, bumonId), &err)) {
        while (q->next())
            bumons.append({q->value(0).toInt(), q->value(1).toString()});
    } else {
        return fail(err);
    }
    const auto kinds = closedKindsOfMonth(first, &err);
    if (!kinds)
        return fail(err);
    QList<qint32> groups;
    if (auto q = db::select(QStringLiteral("SELECT 群コード FROM 食品群 ORDER BY 順"), {}, &err)) {
        while (q->next())
            groups << q->value(0).toInt();
    } else {
        return fail(err);
    }

    db::Prepared header(QStringLiteral(
        "INSERT INTO 栄養管理状況ヘッダ (部門ID, 食種ID, 月間給食日数, 月間給食延食数, 月間給食延人員,"
        " １日平均給食人員, １日給食回数, 穀類ｴﾈﾙｷﾞ実績, 給食費) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QString groupColumns = QStringLiteral("管理状況ID, 群ID, 使用量, 純使用, 群別標準量");
    QString groupMarks = QStringLiteral("?, ?, ?, ?, ?");
    for (const NutrientColumn &c : nutrientColumns()) {
        groupColumns += QStringLiteral(", ") + db::quoteIdentifier(c.column);
        groupMarks += QStringLiteral(", ?");
    }
    db::Prepared groupRow(
        QStringLiteral("INSERT INTO 栄養管理状況 (%1) VALUES (%2)").arg(groupColumns, groupMarks));

    for (const auto &[d, name] : bumons) {
        // The month's closed lines of the department, by diet kind and group;
        // the figures of each diet kind, its groups' standards and its cost.
        QHash<QPair<qint32, qint32>, GroupSums> sums;
        if (!sumLines(first, d, allMenus, &sums, problems, &err))
            return fail(err);
        const auto figures = kindFigures(year, month, d, &err);
        if (!figures)
            return fail(err);
        const auto standards = groupStandards(d, &err);
        const auto costs = standards ? mealCosts(d, monthKey(year, month), &err) : std::nullopt;
        if (!costs)
            return fail(err);
        const QString label = QStringLiteral("【 ") + name + QStringLiteral(" 】を集計中です．．．．");
        showProgress(progress, &label, 0, 0);

        for (qint32 s : *kinds) {
            const KindFigures f = figures->value(s);
            const int days = f.days;
            const double meals = f.meals;
            const int perDay = f.mealsADay;
            // Person-days: meals ÷ meals a day; undefined without a main meal.
            std::optional<double> personDays;
            QVariant persons, average;
            if (perDay != 0) {
                personDays = meals / perDay;
                persons = roundTo(*personDays, kWhole);
                if (days != 0)
                    average = roundTo(meals / days / perDay, kWhole);
            }

            double cerealEnergy = 0;
            QList<GroupRow> rows;
            for (int gi = 0; gi < groups.size(); ++gi) {
                showProgress(progress, nullptr, gi, int(groups.size()));
                const qint32 g = groups.at(gi);
                GroupRow row;
                row.group = g;
                const auto found = sums.constFind({s, g});
                if (found != sums.cend() && found->hasLines) {
                    row.nutrients = found->nutrients;
                    if (g / 10 == 1)
                        for (double e : found->energies)
                            cerealEnergy += e;   // every closed line of a cereal group
                    if (g != kNoGroupAmounts && days != 0) {
                        const double perPerson = roundTo(found->usage / days, kOneDecimal);
                        row.perPerson = perPerson;
                        if (personDays)
                            row.usage = roundTo(perPerson * *personDays / 1000.0, kOneDecimal);
                    }
                } else if (g != kNoGroupAmounts) {
                    row.usage = 0.0;
                    row.perPerson = 0.0;
                }
                row.standard = standards->value({s, g});
                for (int j = 0; j < kNutrients; ++j)
                    row.nutrients[j] = roundTo(days != 0 ? row.nutrients[j] / days : row.nutrients[j],
                                               nutrientColumns().at(j).format);
                rows << row;
            }

            const QVariant cost = costs->value(s);
            const QVariant headerCost = (cost.isNull() || cost.toDouble() == 0) ? QVariant() : cost;
            if (!header.exec({d, s, days, meals, persons, average, perDay, roundTo(cerealEnergy, kOneDecimal), headerCost},
                             &err))
                return fail(err);
            const qint64 id = header.lastInsertId();
            for (const GroupRow &row : rows) {
                QVariantList values{id, row.group, row.usage, row.perPerson, row.standard};
                for (double v : row.nutrients)
                    values << v;
                if (!groupRow.exec(values, &err))
                    return fail(err);
            }
        }
    }
    return done(BuildResult::Built);
}

bool MakeEiyoKanriJyokyo(int year, int month, qint16 allMenus, qint32 bumonId)
{
    return buildEiyoKanriJyokyo(year, month, allMenus, bumonId).result == BuildResult::Built;
}

} // namespace getuji
