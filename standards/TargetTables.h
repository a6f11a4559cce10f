#pragma once
// The target tables 基準栄養量 (one row per department and diet kind) and
// 群別標準量 (one row per department, diet kind and food group): reading a
// pair's rows and writing given columns, as every writer of these tables
// does. Rows are found by their whole key and added only when missing; the
// value columns of a new row stay Null until written.

#include "standards/NutrientTables.h"
#include "standards/RowWriter.h"

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace standards {

struct FoodGroup {
    qint64 code = 0; // 群コード
    QString name;
};
// Every food group in 順 order.
QList<FoodGroup> foodGroupsInOrder(DbError *err);

// The target row of a pair (column → value, Null kept); empty when none.
bool readTargetRow(const Pair &pair, std::optional<QVariantMap> *row, DbError *err);
// Sets the given columns of the pair's target row, adding the row first
// when it is missing. One transaction.
bool writeTargetColumns(const Pair &pair, const QList<ColumnValue> &values, DbError *err);

// 標準量 of each group of the pair, Null where the group has no row.
bool readGroupAmounts(const Pair &pair, const QList<qint64> &groupCodes, QList<QVariant> *amounts,
                      DbError *err);
bool writeGroupAmount(const Pair &pair, qint64 groupCode, double amount, DbError *err);

// What the target editor stores for a pair: the 19 values of its first page
// (box order of targetColumns()), the 16 標準 values of its third page and
// the amounts of the groups it shows.
struct EditorValues {
    QList<double> targets;   // kTargetBoxCount
    QList<double> standards; // kStandardBoxCount
    QList<std::pair<qint64, double>> groups;
};
// Writes the editor's values in one transaction: the target row (35
// columns) and one 群別標準量 row per group. Nothing is written on failure.
bool saveEditorValues(const Pair &pair, const EditorValues &values, DbError *err);

// The three pages of the target editor and a box on one of them.
enum class EditorPage { Targets = 0, Groups = 1, Standards = 2 };
struct EditorBox {
    EditorPage page = EditorPage::Targets;
    int index = 0;
};
// Reads the editor's box texts into values: an empty box counts as 0; the
// first page's boxes and the group boxes are rounded to their formats (what
// they show once left), the 標準 boxes are stored as typed. Returns the
// first box, in page order, whose text is not a number (nothing read then).
std::optional<EditorBox> readEditorTexts(const QStringList &targetTexts, const QStringList &groupTexts,
                                         const QStringList &standardTexts, const QList<qint64> &groupCodes,
                                         EditorValues *values);
// The texts the editor shows for a stored target row (no row: all empty; a
// Null column: empty), box order.
QStringList targetTextsOf(const std::optional<QVariantMap> &row);
QStringList standardTextsOf(const std::optional<QVariantMap> &row);

} // namespace standards
