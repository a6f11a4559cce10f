/*
 * Reads, checks and writes the head counts of 荷重平均栄養量, whose rows are keyed by department ID and
 * diet-kind ID. Each read and write goes through the two-column key built by key(). checkHeadCount
 * turns a box's text into the whole number that writeHeadCount stores in one age-and-sex column.
 * purgeOrphanHeadCounts removes rows left without a matching 食種 row.
 */
#include "standards/HeadCounts.h"

#include "db/DatabaseTransaction.h"
#include "standards/RowWriter.h"


#include <limits>

namespace standards {

namespace {
const QString kTable = QStringLiteral("荷重平均栄養量");

QList<ColumnValue> key(const Pair &pair)
{
    return {{QStringLiteral("部門ID"), pair.bumonId}, {QStringLiteral("食種ID"), pair.syokusyuId}};
}
} // namespace

bool readHeadCountRow(const Pair &pair, std::optional<QVariantMap> *row, DbError *err)
{
    return readRow(kTable, key(pair), row, err);
}

QStringList headCountTexts(const std::optional<QVariantMap> &row, Sex sex)
{
    QStringList out;
    for (int i = 0; i < kAgeGroupCount; ++i) {
        const QVariant v = row ? row->value(ageColumn(sex, i)) : QVariant();
        out << (v.isNull() ? QStringLiteral("0") : v.toString());
    }
    return out;
}

CountCheck checkHeadCount(const QString &text, qint64 *count)
{
    const std::optional<double> v = parseNumber(text);
    if (!v)
        return CountCheck::NotANumber;
    // Full-width input is read by parseNumber, so "３．６" becomes 3.6 and rounds to 4.
    const double rounded = roundToFormat(*v, QStringLiteral("##0"));
    if (rounded < 0)
        return CountCheck::Negative;
    // The column holds a 32-bit whole number.
    if (rounded > std::numeric_limits<qint32>::max())
        return CountCheck::NotANumber;
    if (count)
        *count = qint64(rounded);
    return CountCheck::Ok;
}

bool writeHeadCount(const Pair &pair, Sex sex, int group, qint64 count, DbError *err)
{
    return upsertColumns(kTable, key(pair), {}, {{ageColumn(sex, group), count}}, err);
}

bool purgeOrphanHeadCounts(DbError *err)
{
    DbError local;
    // Callers may pass a null err, so failures are written to a local error instead.
    DbError *e = err ? err : &local;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    // The delete and the commit run in one transaction; if either fails, the function returns
    // false with the error set.
    if (!db::exec(QStringLiteral("DELETE FROM 荷重平均栄養量 WHERE NOT EXISTS (SELECT 1 FROM 食種 "
                                 "WHERE 食種.部門ID = 荷重平均栄養量.部門ID AND 食種.種ID = 荷重平均栄養量.食種ID)"),
                  {}, e))
        return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}

} // namespace standards
