#pragma once
// The fixed tables of the nutrition standards: the target columns of
// 基準栄養量 with their captions, units and display formats, the 15
// requirement nutrients (栄養ID) in list order, the 26 age groups with their
// columns and labels, the age-bracket masks, and the one number test every
// value box of the standards screens uses.
//
// Stored values go through their display formats: a value is rounded with
// Format (halves away from zero) before it is bound, so what is stored is
// what the box shows.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace standards {

// A department and diet kind: the key of 基準栄養量, 群別標準量 and
// 荷重平均栄養量. IDs are held in 64 bits; "no pair" is an empty optional.
struct Pair {
    qint64 bumonId = 0;
    qint64 syokusyuId = 0;
    bool operator==(const Pair &) const = default;
};

// One value box of the target editor's first page: its caption, unit, the
// column of 基準栄養量 it holds, the 標準 column of the same nutrient (empty
// for the three percentages) and its display format.
struct TargetColumn {
    QString caption;
    QString unit;
    QString column;
    QString standardColumn;
    QString format;
};
// The 19 boxes of the target editor in box order (16 nutrients, then
// 穀類エネルギー比, 動物性蛋白比, 脂肪エネルギー比).
const QList<TargetColumn> &targetColumns();
inline constexpr int kTargetBoxCount = 19;
inline constexpr int kStandardBoxCount = 16;
inline constexpr int kMaxEditorGroups = 36;
inline const QString kGroupFormat = QStringLiteral("##0.0");

// A requirement nutrient of the requirement settings, in list order.
struct RequirementNutrient {
    int eiyoId;
    QString name;
    QString unit;
    QString format;
};
// The 15 nutrients in list order (list position 0 to 14).
const QList<RequirementNutrient> &requirementNutrients();
// List position of a 栄養ID, or -1.
int listPositionOf(int eiyoId);
inline constexpr int kNutrientCount = 15;

// The 26 age groups: starting ages 1..20, 30, 40, 50, 60, 70, 80.
inline constexpr int kAgeGroupCount = 26;
inline constexpr int kAgeSexCount = 52;
const std::array<int, kAgeGroupCount> &ageList();
// "　１歳～" .. "８０歳～".
QString ageLabel(int group);
enum class Sex { Male, Female };
// "男30", "女1": the column of a requirement or a head count.
QString ageColumn(Sex sex, int group);
// The column of age/sex position j (0-25 men, 26-51 women): g_AgeSexList
// when start-up filled it, else the same names built here.
QString ageSexColumn(int position);

// The age-bracket mask of a nutrient: a set flag starts a bracket and takes
// input; the cleared flags after it share its value. Empty for a code
// outside 0..14.
using AgeMask = std::array<bool, kAgeGroupCount>;
std::optional<AgeMask> ageMask(int eiyoId);
// The boxes after index that share its value under the mask (up to, not
// including, the next set flag).
QList<int> bracketFollowers(const AgeMask &mask, int index);

// The number test of the value boxes: a plain decimal with an optional sign,
// blanks around it allowed (full-width digits, signs and point count as
// their half-width forms). The empty text is not a number, and neither is a
// value beyond single precision.
std::optional<double> parseNumber(const QString &text);
// The value rounded to a display format ("##0", "##0.0", "##0.00"), halves
// away from zero, as Format shows it.
double roundToFormat(double value, const QString &format);

} // namespace standards
