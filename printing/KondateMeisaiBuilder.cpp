/*
 * Refills 印刷献立明細 from the menu lines of one state; runLineBuilder drives the build. build clears
 * the table and reads the lines through one prepared select whose column order the Col enum
 * mirrors. For each line it binds the dish, food, day text, per-person flag, quantity, intake and
 * each nutrient per head into one prepared insert. Per-100 g nutrient values are cached per food
 * key, so each whole-number food is read from its first line only. Lines whose amount cannot be
 * computed are collected in lists->noAmount for the warning.
 */
#include "printing/KondateMeisaiBuilder.h"

#include "base/Format.h"
#include "base/JapaneseDate.h"
#include "db/Database.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseValues.h"
#include "db/WorkTables.h"
#include "printing/BuilderSupport.h"
#include "rules/PrintRules.h"

#include <QHash>
#include <QStringList>

#include <vector>

namespace {

const QString kTable = QStringLiteral("印刷献立明細");

// Positions in the select list given to stateLinesSql, in that order. The nutrients follow from
// cFirstNutrient on, in menuDetailNutrients() order.
enum Col { cDish, cFood, cHeads, cServings, cItem, cQty, cState, cDate, cTanSou, cKeisu, cHaiki,
           cDishName, cFoodName, cBumon, cSyu, cMeal, cFoodKey, cFirstNutrient };

// 1 April gives ４月１日.
QString fullWidthDay(const QVariant &date)
{
    const QDate d = dateOfValue(date);
    // An invalid date gives an empty day text.
    if (!d.isValid())
        return QString();
    return toFullWidth(QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()));
}

bool build(qint16 mode, bool *found, printing::LineLists *lists, const printing::ProgressCallback &report,
           DbError *err)
{
    if (!worktables::ensureWorkTable(kTable, err))
        return false;
    if (!db::exec(QStringLiteral("DELETE FROM 印刷献立明細"), {}, err))
        return false;
    // This one list drives the select columns, the insert columns and the formats, which keeps
    // them aligned: nutrient i is select column cFirstNutrient + i and insert parameter 6 + i.
    const QList<NutrientField> &nutrientList = menuDetailNutrients();

    QStringList nutrientColumns, insertColumns{QStringLiteral("献立ID"), QStringLiteral("食品ID"),
                                               QStringLiteral("日付"), QStringLiteral("単総区分"),
                                               QStringLiteral("一人分使用量"), QStringLiteral("換算摂取量")};
    for (const NutrientField &n : nutrientList) {
        nutrientColumns << QStringLiteral("食品.") + db::quoteIdentifier(n.column);
        insertColumns << db::quoteIdentifier(n.column);
    }
    // The rows are written meal by meal, in the order the sheet prints them
    // (Rep_KondateMeisai reads them as written).
    db::Prepared lines(printing::stateLinesSql(
        QStringLiteral("給食内訳.献立ID, 献立内訳.食品ID, 給食.総数, 給食内訳.食数, 献立内訳.項, "
                       "献立内訳.数量, 給食.区, 給食.月日, 食品.単総区分, 食品.使用係数, 食品.廃棄率, "
                       "給食内訳.献立名, 食品.食品名, 給食.部門ID, 給食.種ID, 給食.食ID, 食品.食品ID, ")
            + nutrientColumns.join(QStringLiteral(", ")),
        printing::LineOrder::Meal));
    const QString state = printing::menuState(mode);
    // The dish count paces DishProgress; an invalid value means the query failed and err is set.
    const QVariant dishes = printing::countDishes(state, err);
    if (!dishes.isValid())
        return false;
    DbError stepError;
    *found = lines.first({state}, &stepError);
    // Step errors go to stepError first so that an empty result can be told apart from a failed
    // query. With no rows and no error, build returns true with *found false.
    if (!*found) {
        *err = stepError;
        return !stepError.isError();
    }
    QStringList marks;
    // One placeholder per insert column: six fixed ones plus one per nutrient.
    for (int i = 0; i < insertColumns.size(); ++i)
        marks << QStringLiteral("?");
    db::Prepared append(QStringLiteral("INSERT INTO 印刷献立明細 (%1) VALUES (%2)")
                                           .arg(insertColumns.join(QStringLiteral(", ")),
                                                marks.join(QStringLiteral(", "))));
    printing::DishProgress progress(dishes.toInt(), report);
    const AmountFormat intakeFormat(QStringLiteral("##0.0"));
    std::vector<AmountFormat> formats;
    // Index of 水分 among the formats; it stays -1 when the list has no 水分, so no column is bound as
    // a number.
    int water = -1;
    for (const NutrientField &n : nutrientList) {
        if (n.column == QStringLiteral("水分"))
            water = int(formats.size());
        formats.emplace_back(n.format);
    }
    // A food's nutrients per 100 g (0 for Null), read at its first line.
    const int nutrients = int(nutrientList.size());
    // Maps a whole-number food key to the offset of its block in per100.
    QHash<qint64, qsizetype> foodAt;
    // The first block: a line without a food (0); the second: a food whose
    // key is no whole number, read again on each of its lines.
    std::vector<double> per100(2 * nutrients, 0.0);
    // The lines come by day: the day's text is made once per day.
    QVariant day;
    QByteArray dayText, text;
    // The first pass uses the row that lines.first already fetched. A failing next ends the loop
    // with stepError set, and that is checked after the loop.
    for (bool more = true; more; more = lines.next(&stepError)) {
        progress.line(lines.integer(cDish));
        const QVariant heads = lines.value(cHeads), servings = lines.value(cServings);
        const QVariant tanSou = lines.value(cTanSou), keisu = lines.value(cKeisu);
        QVariant qty = lines.value(cQty);
        const QVariant date = lines.value(cDate), foodKey = lines.value(cFoodKey);
        // Both the value and the type must match for the cached day text to be reused.
        if (date != day || date.typeId() != day.typeId()) {
            day = date;
            dayText = fullWidthDay(date).toUtf8();
        }
        append.bindColumn(0, lines, cDish);
        append.bindColumn(1, lines, cFood);
        append.bindUtf8(2, dayText);
        // The flag as the amounts read it; Null without a food.
        append.bind(3, foodKey.isNull() ? QVariant() : toDbBool(isPerPersonQuantity(tanSou)));
        // The quantity as typed (0 for an empty text).
        if (qty.typeId() == QMetaType::QString) {
            // qty itself becomes "0", so lineAmount below works from the same value that is
            // written.
            if (qty.toString().isEmpty()) {
                qty = QStringLiteral("0");
                append.bindUtf8(4, "0");
            } else {
                append.bindColumn(4, lines, cQty);
            }
        } else {
            append.bind(4, qty);
        }

        // GetSessyuRyo and GetEiyoRyo of the line: one amount, then each
        // nutrient per 100 g × grams per head × 0.01.
        const LineAmount amount = lineAmount(heads, servings, tanSou, qty, keisu);
        // A line that cannot be computed is listed for the warning but is still written below with
        // amount.value.
        if (!amount.computed())
            lists->noAmount.add({date, lines.value(cBumon), lines.value(cSyu), lines.value(cMeal)},
                                lines.value(cDishName), lines.value(cFoodName), lines.value(cQty),
                                printing::amountIssueText(amount.issue));
        formatAmountInto(text, amount.value, intakeFormat);
        append.bindUtf8(5, text);
        qsizetype food = 0;
        if (!foodKey.isNull()) {
            const bool whole = foodKey.typeId() == QMetaType::LongLong;
            auto at = whole ? foodAt.constFind(foodKey.toLongLong()) : foodAt.constEnd();
            if (at != foodAt.constEnd()) {
                food = *at;
            } else {
                // With n nutrients: offset 0 holds the zeros for lines without a food, offset n is
                // the block that is re-read each time, and cached foods get 2n, 3n and so on.
                food = whole ? qsizetype(per100.size()) : nutrients;
                if (whole) {
                    foodAt.insert(foodKey.toLongLong(), food);
                    per100.resize(per100.size() + nutrients);
                }
                for (int i = 0; i < nutrients; ++i) {
                    const QVariant v = lines.value(cFirstNutrient + i);
                    per100[food + i] = v.isNull() ? 0.0 : v.toDouble();
                }
            }
        }
        for (int i = 0; i < nutrients; ++i) {
            // A line without a food reads block 0, which is all zeros, so its nutrients come out 0
            // whatever the amount.
            const double e = nutrientPerHead(per100[food + i], amount.value);
            formatAmountInto(text, e, formats[i]);
            // 水分 is a number column: it keeps the value of the text.
            if (i == water)
                append.bind(6 + i, text.toDouble());
            else
                append.bindUtf8(6 + i, text);
        }
        if (!append.run(err))
            return false;
    }
    // A failing next ends the loop without an error return; its error comes out here.
    if (stepError.isError()) {
        *err = stepError;
        return false;
    }
    return true;
}

} // namespace

printing::BuildOutcome buildKondateMeisai(qint16 mode, const printing::ProgressCallback &progress)
{
    // build is passed as the step that runs with this mode; the remaining arguments are the
    // caption and message texts of the run.
    return printing::runLineBuilder(mode, build, QStringLiteral("献立明細表の作成"), QStringLiteral("印刷エラー"),
                                    QStringLiteral("印刷エラー"),
                                    QStringLiteral("次の材料は摂取量を計算できないため、0として印刷します．"), QString(),
                                    progress);
}
