/*
 * Reads and writes 標準食料構成設定 through the RowWriter helpers, keyed on 部門ID and 栄養ID, and formats a
 * row for the age-group boxes of one sex. A stored value is rounded with the nutrient's format and
 * copied across its age bracket in a single upsert, so the stored columns match what the boxes
 * show.
 */
#include "standards/Requirements.h"

#include "db/DatabaseTransaction.h"
#include "standards/RowWriter.h"

#include "base/Format.h"

namespace standards {

namespace {
const QString kTable = QStringLiteral("標準食料構成設定");

QList<ColumnValue> key(qint64 bumonId, int eiyoId)
{
    return {{QStringLiteral("部門ID"), bumonId}, {QStringLiteral("栄養ID"), eiyoId}};
}
} // namespace

bool readRequirementRow(qint64 bumonId, int eiyoId, std::optional<QVariantMap> *row, DbError *err)
{
    return readRow(kTable, key(bumonId, eiyoId), row, err);
}

QStringList requirementTexts(const std::optional<QVariantMap> &row, int eiyoId, Sex sex)
{
    const int pos = listPositionOf(eiyoId);
    // An unknown code falls back to "##0", and its all-false default mask leaves every box empty
    // when there is no row.
    const QString format = pos >= 0 ? requirementNutrients()[pos].format : QStringLiteral("##0");
    const AgeMask mask = ageMask(eiyoId).value_or(AgeMask{});
    QStringList out;
    for (int i = 0; i < kAgeGroupCount; ++i) {
        if (row) {
            const QVariant v = row->value(ageColumn(sex, i));
            // A Null column shows as a formatted 0.
            out << Format(v.isNull() ? QVariant(0.0) : v, format);
        } else {
            out << (mask[i] ? Format(0.0, format) : QString());
        }
    }
    return out;
}

bool writeRequirementValue(qint64 bumonId, int eiyoId, Sex sex, int index, double value,
                           QList<int> *copiedTo, DbError *err)
{
    const int pos = listPositionOf(eiyoId);
    const std::optional<AgeMask> mask = ageMask(eiyoId);
    // index must lie in 0..25 before the mask is indexed.
    if (pos < 0 || !mask || index < 0 || index >= kAgeGroupCount) {
        if (err)
            *err = DbError{0, QStringLiteral("栄養ID %1 の設定はありません。").arg(eiyoId)};
        return false;
    }
    const double v = roundToFormat(value, requirementNutrients()[pos].format);
    const QList<int> followers = bracketFollowers(*mask, index);
    QList<ColumnValue> values{{ageColumn(sex, index), v}};
    for (int i : followers)
        values << ColumnValue{ageColumn(sex, i), v};
    // 印刷順 is set only when the row is created; an existing row keeps its own.
    if (!upsertColumns(kTable, key(bumonId, eiyoId), {{QStringLiteral("印刷順"), pos}}, values, err))
        return false;
    // copiedTo is filled only after the write succeeded.
    if (copiedTo)
        *copiedTo = followers;
    return true;
}

bool rewritePrintOrder(DbError *err)
{
    DbError local;
    DbError *e = err ? err : &local;
    // The 15 updates commit together; an early return skips the commit.
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    const auto &list = requirementNutrients();
    // Each UPDATE covers that 栄養ID in every department.
    for (int p = 0; p < list.size(); ++p)
        if (!db::exec(QStringLiteral("UPDATE 標準食料構成設定 SET 印刷順 = ? WHERE 栄養ID = ?"), {p, list[p].eiyoId}, e))
            return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}

} // namespace standards
