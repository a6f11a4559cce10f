#pragma once
// The weighted requirement of a department and diet kind: the requirements
// per person of the department (標準食料構成設定) averaged over the pair's
// head counts by age group and sex, stored as the pair's 16 nutrient
// targets in 基準栄養量.

#include "standards/NutrientTables.h"

#include "db/Database.h"

#include <QStringList>

#include <array>
#include <optional>

namespace standards {

// The 16 columns written, in this order.
const QStringList &weightedColumns();

// The requirement rows of a department by 栄養ID (0..14): an empty optional
// where the nutrient has no row; inside, the 52 values by age/sex position
// (an empty optional for a Null value).
using RequirementValues = std::array<std::optional<double>, kAgeSexCount>;
using RequirementRows = std::array<std::optional<RequirementValues>, kNutrientCount>;
bool readRequirementRows(qint64 bumonId, RequirementRows *rows, DbError *err);

// The 16 targets, each rounded to its column's format. counts are the 52
// head counts by age/sex position; ratio is 動物性蛋白比 in percent (0 for
// an empty box). A nutrient without a row, or a head-count total of 0,
// gives 0. The total is rounded to a whole number after each addition,
// halves to the even neighbour. 脂質 is the plain mean of the non-zero
// 脂肪ｴﾈﾙｷﾞｰ比 values times 熱量 / 100 / 9.
std::array<double, 16> weightedRequirement(const RequirementRows &rows,
                                           const std::array<double, kAgeSexCount> &counts, double ratio);

// Reads the screen's texts before anything is written: the ratio box
// (empty = 0) and the 52 count boxes (each a number, not negative). On a
// refusal returns the message and, for a count box, its position (0..51;
// -1 for the ratio box).
struct RegistrationInput {
    double ratio = 0;
    std::array<double, kAgeSexCount> counts{};
};
std::optional<QString> readRegistrationInput(const QString &ratioText, const QStringList &countTexts,
                                             RegistrationInput *input, int *badBox);

// Computes and stores the weighted requirement of the pair in one
// transaction: the row is added when missing, and only the 16 columns are
// written.
bool registerWeightedRequirement(const Pair &pair, const RegistrationInput &input, DbError *err);

} // namespace standards
