#include "printing/ChoriHyoBuilder.h"

#include "base/Quantity.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/PrintTable.h"
#include "db/WorkTables.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

const QString kTable = QStringLiteral("印刷用予定・調理表");

// A key part that keeps Null apart from any text and never runs two parts
// together.
void addKeyPart(QString &key, const QVariant &v)
{
    if (v.isNull()) {
        key += u'N';
        return;
    }
    const QString t = v.toString();
    key += u'T';
    key += QString::number(t.size());
    key += u':';
    key += t;
}

// Equal dishes (same day, meal and exact dish name) of 印刷用給食 get one
// 順番, numbered on across days and meals.
bool renumberAllDepartments(DbError *err)
{
    auto rows = db::select(QStringLiteral("SELECT rowid, 月日, 食ID, 献立名, 順番 FROM 印刷用給食"), {}, err);
    if (!rows)
        return false;
    struct GroupInfo {
        QString date;
        qint64 meal = 0;
        bool mealNull = false;
        qint64 first = 0;
        int seen = 0;
        std::vector<qint64> rowids;
    };
    std::vector<GroupInfo> groups;
    QHash<QString, int> index;
    while (rows->next()) {
        const QVariant date = rows->value(1), meal = rows->value(2), name = rows->value(3), order = rows->value(4);
        QString key;
        addKeyPart(key, date);
        addKeyPart(key, meal);
        addKeyPart(key, name);
        auto it = index.find(key);
        if (it == index.end()) {
            GroupInfo g;
            g.date = date.toString();
            g.meal = meal.toLongLong();
            g.mealNull = meal.isNull();
            g.first = order.isNull() ? std::numeric_limits<qint64>::max() : order.toLongLong();
            g.seen = int(groups.size());
            it = index.insert(key, int(groups.size()));
            groups.push_back(std::move(g));
        } else if (!order.isNull()) {
            groups[*it].first = std::min(groups[*it].first, order.toLongLong());
        }
        groups[*it].rowids.push_back(rows->value(0).toLongLong());
    }
    std::vector<int> order(groups.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        const GroupInfo &x = groups[a], &y = groups[b];
        if (x.date != y.date)
            return x.date < y.date;
        if (x.mealNull != y.mealNull)
            return x.mealNull;
        if (x.meal != y.meal)
            return x.meal < y.meal;
        if (x.first != y.first)
            return x.first < y.first;
        return x.seen < y.seen;
    });
    db::Prepared update(QStringLiteral("UPDATE 印刷用給食 SET 順番 = ? WHERE rowid = ?"));
    qint64 n = 1;
    for (int g : order) {
        for (qint64 rowid : groups[g].rowids)
            if (!update.exec({n, rowid}, err))
                return false;
        ++n;
    }
    return true;
}

struct LineTotal {
    QString perPerson;
    QString total;
    QString problem;  // why the total is empty ("" when it is not, or silently so)
    QString asTyped;  // why a typed total is not in cooking units ("" when it is)
};

// The per-person quantity and the total of one line. A total for all
// servings is the typed amount, or, where the food's use and cooking units
// differ, that amount in cooking units (totalInSheetUnit), rounded as the
// per-person totals are; a typed total that cannot be converted into the
// cooking unit stands as typed and says why (totalUnitIssue).
LineTotal computeLine(const QVariant &tanSou, const QVariant &jikkatsu, const QVariant &suryo,
                      const QVariant &syokuSu, const QVariant &souSu, const QVariant &keisu,
                      const QVariant &choriKeisu, const QVariant &haikiritu, const QVariant &useUnit,
                      const QVariant &cookUnit)
{
    LineTotal out;
    const quantity::Quantity q = quantity::parse(suryo);
    double w = 0;
    if (isTotalQuantity(tanSou)) {
        const std::optional<double> converted = totalInSheetUnit(q, useUnit, keisu, cookUnit, choriKeisu);
        if (!converted) {
            // A typed total as it stands (a dish without lines: "0").
            out.total = FormatSuryo(suryo).toString();
            if (q.isBad())
                out.problem = amountIssueText(quantityIssue(q));
            out.asTyped = printing::asTypedText(totalUnitIssue(q, useUnit, keisu, cookUnit, choriKeisu),
                                                QStringLiteral("調理係数"));
            return out;
        }
        w = formatAmount(*converted, QStringLiteral("##0.0")).toDouble();
    } else {
        out.perPerson = FormatSuryo(suryo).toString();
        const LineAmount gross = grossAmount(q, syokuSu, souSu, keisu, haikiritu, kCookingSheetGross);
        if (!gross.computed()) {
            // Nothing typed yet: no total, nothing to say.
            if (gross.issue != AmountIssue::EmptyQuantity)
                out.problem = amountIssueText(gross.issue);
            return out;
        }
        w = gross.value;
        const double c = choriKeisu.isNull() ? 0 : choriKeisu.toDouble();
        if (c > 0)
            w = formatAmount(gross.value / c, QStringLiteral("##0.0")).toDouble();
    }
    if (w >= 0.1) {
        w = isExactAmount(jikkatsu) ? RoundTenth(w) : RoundSuryo(w);
        out.total = FormatSuryo(w).toString();
    } else {
        out.total = quantity::kTrace;
    }
    return out;
}

enum Col {
    cDate, cKind, cDish, cFood, cHeads, cServings, cItem, cQty, cState, cTanSou, cJikkatsu,
    cKeisu, cChoriKeisu, cHaiki, cUseUnit, cCookUnit, cLine, cDishName, cFoodName, cBumon, cMeal
};

bool build(qint16 mode, bool *found, printing::LineLists *lists, const printing::ProgressCallback &report,
           DbError *err)
{
    // The sheets read 印刷用給食 after the build: the dishes of the state as
    // a refill gives them now, renumbered below where the setting says so.
    if (!printtable::makeCurrent(printing::menuState(mode), err))
        return false;
    if (printing::allBumonSetting() != 0 && !renumberAllDepartments(err))
        return false;
    if (!worktables::ensureWorkTable(kTable, err))
        return false;
    if (!db::exec(QStringLiteral("DELETE FROM %1").arg(db::quoteIdentifier(kTable)), {}, err))
        return false;

    db::Prepared lines(printing::stateLinesSql(
        QStringLiteral("給食.月日, 給食.種ID, 給食内訳.献立ID, 献立内訳.食品ID, 給食.総数, 給食内訳.食数, "
                       "献立内訳.項, 献立内訳.数量, 給食.区, 食品.単総区分, 食品.実括区分, 食品.使用係数, "
                       "食品.調理係数, 食品.廃棄率, 食品.使用単位, 食品.調理単位, 献立内訳.行, 給食内訳.献立名, "
                       "食品.食品名, 給食.部門ID, 給食.食ID")));
    const QString state = printing::menuState(mode);
    const QVariant dishes = printing::countDishes(state, err);
    if (!dishes.isValid())
        return false;
    DbError stepError;
    *found = lines.first({state}, &stepError);
    if (!*found) {
        *err = stepError;
        return !stepError.isError();
    }
    db::Prepared append(
        QStringLiteral("INSERT INTO %1 (献立ID, 食品ID, 行, 一人分使用量, 総使用量) VALUES (?, ?, ?, ?, ?)")
            .arg(db::quoteIdentifier(kTable)));
    printing::DishProgress progress(dishes.toInt(), report);
    for (bool more = true; more; more = lines.next(&stepError)) {
        progress.line(lines.integer(cDish));
        const QVariant qty = lines.value(cQty);
        const LineTotal line = computeLine(lines.value(cTanSou), lines.value(cJikkatsu), qty,
                                           lines.value(cServings), lines.value(cHeads), lines.value(cKeisu),
                                           lines.value(cChoriKeisu), lines.value(cHaiki), lines.value(cUseUnit),
                                           lines.value(cCookUnit));
        const auto name = [&](printing::LineProblems &list, const QString &why) {
            list.add({lines.value(cDate), lines.value(cBumon), lines.value(cKind), lines.value(cMeal)},
                     lines.value(cDishName), lines.value(cFoodName), qty, why);
        };
        if (!line.problem.isEmpty())
            name(lists->noAmount, line.problem);
        if (!line.asTyped.isEmpty())
            name(lists->asTyped, line.asTyped);
        append.bindColumn(0, lines, cDish);
        append.bindColumn(1, lines, cFood);
        append.bindColumn(2, lines, cLine);
        // Empty texts stay texts (the sheets compare them), never Null.
        append.bindUtf8(3, line.perPerson.toUtf8());
        append.bindUtf8(4, line.total.toUtf8());
        if (!append.run(err))
            return false;
    }
    if (stepError.isError()) {
        *err = stepError;
        return false;
    }
    return true;
}

} // namespace

printing::BuildOutcome buildChoriHyo(qint16 mode, const printing::ProgressCallback &progress)
{
    return printing::runLineBuilder(mode, build, QStringLiteral("調理表の作成"), printing::cookingErrorTitle(mode),
                                    printing::cookingErrorTitle(mode),
                                    QStringLiteral("次の材料は総使用量を計算できないため、空欄にしました．"),
                                    QStringLiteral("次の材料は入力した総量を調理単位に換算できないため、入力した数量のまま印刷しました．"),
                                    progress);
}
