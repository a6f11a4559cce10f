#pragma once
// 標準食料構成設定: the requirement per person of each nutrient (栄養ID) for
// the 26 age groups of each sex, per department. A row is added by the
// first value stored for its department and nutrient, with 印刷順 = the
// nutrient's list position; its value columns stay Null until written.

#include "standards/NutrientTables.h"

#include "db/Database.h"

#include <QList>
#include <QVariantMap>

#include <optional>

namespace standards {

// The row of a department and nutrient; empty when there is none.
bool readRequirementRow(qint64 bumonId, int eiyoId, std::optional<QVariantMap> *row, DbError *err);

// The 26 texts of one sex for the boxes: each column formatted with the
// nutrient's display format, Null as 0. No row: "0" (formatted) in the boxes
// the mask enables and empty in the others.
QStringList requirementTexts(const std::optional<QVariantMap> &row, int eiyoId, Sex sex);

// Stores a value accepted in box index of one sex: rounded to the
// nutrient's format, written into that age group's column and copied into
// every column of its bracket under the nutrient's mask, the row added when
// missing. One transaction. Returns the boxes the value was copied into
// (the bracket after index) through copiedTo.
bool writeRequirementValue(qint64 bumonId, int eiyoId, Sex sex, int index, double value,
                           QList<int> *copiedTo, DbError *err);

// 印刷順 of every row (all departments) becomes the list position of its
// 栄養ID; rows with a code outside the list keep theirs. One transaction.
bool rewritePrintOrder(DbError *err);

} // namespace standards
