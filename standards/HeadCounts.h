#pragma once
// 荷重平均栄養量: how many persons of each age group and sex eat a diet kind
// of a department. A row is added by the first count stored for its pair;
// the other columns stay Null (shown as 0) until written.

#include "standards/NutrientTables.h"

#include "db/Database.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace standards {

bool readHeadCountRow(const Pair &pair, std::optional<QVariantMap> *row, DbError *err);
// The 26 texts of one sex as the boxes show them: the stored whole number,
// "0" for Null or for a pair without a row.
QStringList headCountTexts(const std::optional<QVariantMap> &row, Sex sex);

enum class CountCheck { Ok, NotANumber, Negative };
// A head-count box's text: a number (rounded to a whole number, halves away
// from zero, as "##0" shows it) that is not negative.
CountCheck checkHeadCount(const QString &text, qint64 *count);
inline const QString kNegativeCountMessage = QStringLiteral("人数にマイナスの数は入力できません．0以上の数を入力してください．");

bool writeHeadCount(const Pair &pair, Sex sex, int group, qint64 count, DbError *err);

// Deletes the head-count rows whose department and diet kind have no 食種
// row (one transaction); the other rows stay.
bool purgeOrphanHeadCounts(DbError *err);

} // namespace standards
