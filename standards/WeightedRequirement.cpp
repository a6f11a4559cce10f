/*
 * Computes a department and diet kind's 16 nutrient targets from per-person requirement rows and
 * head counts, then stores them in the pair's target row. readRequirementRows loads the
 * department's rows, weightedRequirement turns them and the counts into rounded values, and
 * readRegistrationInput checks the screen's texts before anything is written.
 * registerWeightedRequirement reads the rows and writes the targets inside one transaction. The
 * output positions, kFormats and weightedColumns() share one order, so a change to one must be
 * made to all three.
 */
#include "standards/WeightedRequirement.h"

#include "db/DatabaseTransaction.h"
#include "standards/HeadCounts.h"
#include "standards/TargetTables.h"

#include "base/Nutrition.h"

#include <QSqlRecord>

#include <cmath>

namespace standards {

namespace {
// Column position → format of the registration's 16 columns.
const std::array<const char *, 16> kFormats = {"##0",   "##0.0",  "##0.0", "##0.0", "##0.0", "##0.0",
                                               "##0",   "##0.0",  "##0",   "##0",   "##0.00", "##0.00",
                                               "##0",   "##0",    "##0.0", "##0"};
// position is the output index and picks the format from kFormats; it is not bounds-checked, so
// callers keep it within 0..15.
double rounded(double v, int position)
{
    return roundToFormat(v, QString::fromLatin1(kFormats[position]));
}
} // namespace

const QStringList &weightedColumns()
{
    // The order matches weightedRequirement's output positions, because registration pairs names
    // and values by index.
    static const QStringList columns = {
        QStringLiteral("熱量"), QStringLiteral("動物性蛋白"), QStringLiteral("植物性蛋白"), QStringLiteral("脂質"),
        QStringLiteral("糖質"), QStringLiteral("繊維"),       QStringLiteral("ｶﾙｼｳﾑ"),      QStringLiteral("鉄"),
        QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("VA効力"),    QStringLiteral("VB1"),        QStringLiteral("VB2"),
        QStringLiteral("VC"),   QStringLiteral("VD"),         QStringLiteral("水分"),       QStringLiteral("ｶﾘｳﾑ")};
    return columns;
}

bool readRequirementRows(qint64 bumonId, RequirementRows *rows, DbError *err)
{
    // Each nutrient starts empty, so one without a row, or with an id outside 0..kNutrientCount-1,
    // stays empty even when the query succeeds.
    rows->fill(std::nullopt);
    auto q = db::select(QStringLiteral("SELECT * FROM 標準食料構成設定 WHERE 部門ID = ? ORDER BY 栄養ID"), {bumonId}, err);
    if (!q)
        return false;
    while (q->next()) {
        const qint64 id = q->value(QStringLiteral("栄養ID")).toLongLong();
        if (id < 0 || id >= kNutrientCount || (*rows)[id])
            continue; // the first row of a nutrient counts, as a search would find it
        RequirementValues values;
        for (int j = 0; j < kAgeSexCount; ++j) {
            const QVariant v = q->value(ageSexColumn(j));
            // A Null column becomes an empty optional, which weightedRequirement later reads as 0.
            values[j] = v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
        }
        (*rows)[id] = values;
    }
    return true;
}

std::array<double, 16> weightedRequirement(const RequirementRows &rows,
                                           const std::array<double, kAgeSexCount> &counts, double ratio)
{
    std::array<double, 16> out{};
    // The kNutrientCount nutrients give 16 outputs because protein (n = 1) fills two positions;
    // from fat on, nutrient n lands at out[n + 1].
    for (int n = 0; n < kNutrientCount; ++n) {
        double s = 0;
        double t = 0; // wide: the total of 52 counts never overflows
        int k = 0;
        if (rows[n]) {
            for (int j = 0; j < kAgeSexCount; ++j) {
                const double v = (*rows[n])[j].value_or(0.0);
                const double c = counts[j];
                // For n = 2 the head counts are not used, and zero values are left out of both s
                // and k.
                if (n == 2) {
                    if (v != 0) {
                        s += v;
                        ++k;
                    }
                } else {
                    s += v * c;
                }
                t = std::nearbyint(t + c); // halves to even (default rounding mode)
            }
        }
        // Nutrients are handled in order, so out[0] is already rounded when case 2 uses it.
        switch (n) {
        case 0:
            out[0] = t != 0 ? rounded(s / t, 0) : 0;
            break;
        // Example: a mean protein of 62.5 with ratio 40 gives 25.0 animal and 62.5 − 25.0 = 37.5
        // vegetable; the second part subtracts the already rounded first.
        case 1: {
            const double p = t != 0 ? s / t : 0;
            out[1] = rounded(ratio * p / 100, 1);
            out[2] = rounded(p - out[1], 2);
            break;
        }
        case 2:
            out[3] = k != 0 ? rounded(nutrition::fatOfEnergyRatio(s / k, out[0]), 3) : 0;
            break;
        default:
            out[n + 1] = t != 0 ? rounded(s / t, n + 1) : 0;
            break;
        }
    }
    return out;
}

std::optional<QString> readRegistrationInput(const QString &ratioText, const QStringList &countTexts,
                                             RegistrationInput *input, int *badBox)
{
    // Values are built in a local, so *input stays untouched when a box is refused.
    RegistrationInput in;
    if (!ratioText.trimmed().isEmpty()) {
        const std::optional<double> r = parseNumber(ratioText);
        if (!r) {
            *badBox = -1;
            return QStringLiteral("動物蛋白比は数値で入力してください．");
        }
        in.ratio = *r;
    }
    for (int j = 0; j < kAgeSexCount; ++j) {
        qint64 c = 0;
        // A text missing from countTexts is read as an empty string; boxes are checked in order,
        // so badBox names the first refused one.
        switch (checkHeadCount(countTexts.value(j), &c)) {
        case CountCheck::Ok:
            in.counts[j] = double(c);
            break;
        case CountCheck::NotANumber:
            *badBox = j;
            return QStringLiteral("人数は数値で入力してください．");
        case CountCheck::Negative:
            *badBox = j;
            return kNegativeCountMessage;
        }
    }
    *input = in;
    return std::nullopt;
}

bool registerWeightedRequirement(const Pair &pair, const RegistrationInput &input, DbError *err)
{
    // A null err is allowed; errors then go to a local.
    DbError local;
    DbError *e = err ? err : &local;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    // The rows are read after the transaction has begun, so the read and the write both run inside
    // it.
    RequirementRows rows;
    if (!readRequirementRows(pair.bumonId, &rows, e))
        return false;
    const std::array<double, 16> values = weightedRequirement(rows, input.counts, input.ratio);
    QList<ColumnValue> columns;
    for (int i = 0; i < 16; ++i)
        columns << ColumnValue{weightedColumns()[i], values[i]};
    if (!writeTargetColumns(pair, columns, e))
        return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}

} // namespace standards
