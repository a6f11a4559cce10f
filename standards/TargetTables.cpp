/*
 * Reads and writes 基準栄養量 (one row per pair) and 群別標準量 (one row per pair and food group) through
 * readRow and upsertColumns, and converts between those rows and the editor's three pages of
 * texts. readEditorTexts checks and rounds every box and reports the first bad one;
 * saveEditorValues then writes the group amounts and the target and 標準 columns within one
 * transaction.
 */
#include "standards/TargetTables.h"

#include "base/Format.h"
#include "db/DatabaseTransaction.h"

namespace standards {

namespace {
const QString kTargetTable = QStringLiteral("基準栄養量");
const QString kGroupTable = QStringLiteral("群別標準量");

QList<ColumnValue> targetKey(const Pair &pair)
{
    return {{QStringLiteral("部門ID"), pair.bumonId}, {QStringLiteral("食種ID"), pair.syokusyuId}};
}

QList<ColumnValue> groupKey(const Pair &pair, qint64 groupCode)
{
    return {{QStringLiteral("部門ID"), pair.bumonId},
            {QStringLiteral("食種ID"), pair.syokusyuId},
            {QStringLiteral("群ID"), groupCode}};
}

} // namespace

QList<FoodGroup> foodGroupsInOrder(DbError *err)
{
    QList<FoodGroup> out;
    // Ordered by 順, with 群コード breaking ties.
    auto q = db::select(QStringLiteral("SELECT 群コード, 食品群名 FROM 食品群 ORDER BY 順, 群コード"), {}, err);
    // A failed select returns an empty list, told apart from no groups only by err.
    if (!q)
        return out;
    while (q->next())
        out << FoodGroup{q->value(0).toLongLong(), q->value(1).toString()};
    return out;
}

bool readTargetRow(const Pair &pair, std::optional<QVariantMap> *row, DbError *err)
{
    return readRow(kTargetTable, targetKey(pair), row, err);
}

bool writeTargetColumns(const Pair &pair, const QList<ColumnValue> &values, DbError *err)
{
    return upsertColumns(kTargetTable, targetKey(pair), {}, values, err);
}

// One readRow per code; amounts follow groupCodes' order, with an invalid QVariant for a group
// that has no row.
bool readGroupAmounts(const Pair &pair, const QList<qint64> &groupCodes, QList<QVariant> *amounts,
                      DbError *err)
{
    amounts->clear();
    for (qint64 code : groupCodes) {
        std::optional<QVariantMap> row;
        if (!readRow(kGroupTable, groupKey(pair, code), &row, err))
            return false;
        *amounts << (row ? row->value(QStringLiteral("標準量")) : QVariant());
    }
    return true;
}

bool writeGroupAmount(const Pair &pair, qint64 groupCode, double amount, DbError *err)
{
    return upsertColumns(kGroupTable, groupKey(pair, groupCode), {}, {{QStringLiteral("標準量"), amount}}, err);
}

bool saveEditorValues(const Pair &pair, const EditorValues &values, DbError *err)
{
    Q_ASSERT(values.targets.size() == kTargetBoxCount && values.standards.size() == kStandardBoxCount);
    DbError local;
    DbError *e = err ? err : &local;
    Transaction tx;
    if (!tx.isActive()) {
        *e = tx.error();
        return false;
    }
    // Any failed write returns before the commit.
    for (const auto &[code, amount] : values.groups)
        if (!writeGroupAmount(pair, code, amount, e))
            return false;
    QList<ColumnValue> columns;
    const auto &table = targetColumns();
    // 19 target columns followed by the 標準 columns of the first 16 boxes: 35 columns set in one
    // UPDATE.
    for (int k = 0; k < kTargetBoxCount; ++k)
        columns << ColumnValue{table[k].column, values.targets[k]};
    for (int k = 0; k < kStandardBoxCount; ++k)
        columns << ColumnValue{table[k].standardColumn, values.standards[k]};
    if (!writeTargetColumns(pair, columns, e))
        return false;
    if (!tx.commit()) {
        *e = tx.error();
        return false;
    }
    return true;
}

std::optional<EditorBox> readEditorTexts(const QStringList &targetTexts, const QStringList &groupTexts,
                                         const QStringList &standardTexts, const QList<qint64> &groupCodes,
                                         EditorValues *values)
{
    Q_ASSERT(groupTexts.size() == groupCodes.size());
    EditorValues out;
    // A blank box reads as 0; any other text must pass parseNumber.
    auto read = [](const QString &text) -> std::optional<double> {
        if (text.trimmed().isEmpty())
            return 0.0;
        return parseNumber(text);
    };
    const auto &table = targetColumns();
    for (int k = 0; k < kTargetBoxCount; ++k) {
        const auto v = read(targetTexts.value(k));
        // Returns the page and index of the first bad box with values untouched; e.g. valid
        // targets and a bad third group give {Groups, 2}.
        if (!v)
            return EditorBox{EditorPage::Targets, k};
        // Targets round to their own formats and groups to "##0.0"; the 標準 values are kept as
        // read.
        out.targets << roundToFormat(*v, table[k].format);
    }
    for (int i = 0; i < groupTexts.size(); ++i) {
        const auto v = read(groupTexts[i]);
        if (!v)
            return EditorBox{EditorPage::Groups, i};
        out.groups << std::pair<qint64, double>{groupCodes[i], roundToFormat(*v, kGroupFormat)};
    }
    for (int k = 0; k < kStandardBoxCount; ++k) {
        const auto v = read(standardTexts.value(k));
        if (!v)
            return EditorBox{EditorPage::Standards, k};
        out.standards << *v;
    }
    *values = out;
    return std::nullopt;
}

QStringList targetTextsOf(const std::optional<QVariantMap> &row)
{
    QStringList out;
    for (const TargetColumn &c : targetColumns())
        out << (row ? Format(row->value(c.column), c.format) : QString());
    return out;
}

QStringList standardTextsOf(const std::optional<QVariantMap> &row)
{
    QStringList out;
    const auto &table = targetColumns();
    for (int k = 0; k < kStandardBoxCount; ++k)
        out << (row ? Format(row->value(table[k].standardColumn), table[k].format) : QString());
    return out;
}

} // namespace standards
