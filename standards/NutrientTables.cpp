/*
 * Fixed tables and helpers shared by the nutrient-standard screens. These cover the target columns
 * with their units and display formats, the requirement nutrients in list order with their eiyoId,
 * the 26 age groups with their labels and database column names, and per-nutrient masks of the age
 * groups that open a bracket. parseNumber and roundToFormat turn box text into numbers the way the
 * screens show them.
 */
#include "standards/NutrientTables.h"

#include "base/Format.h"
#include "base/Globals.h"

#include <QRegularExpression>

#include <cfloat>
#include <cmath>

namespace standards {

const QList<TargetColumn> &targetColumns()
{
    // Of the 19 entries, the last three are percentage ratios and have an empty fourth text,
    // unlike the 16 nutrients before them.
    static const QList<TargetColumn> columns = {
        {QStringLiteral("熱量"), QStringLiteral("Kcal"), QStringLiteral("熱量"), QStringLiteral("標準熱量"), QStringLiteral("##0")},
        {QStringLiteral("水分"), QStringLiteral("ｇ"), QStringLiteral("水分"), QStringLiteral("標準水分"), QStringLiteral("##0.0")},
        {QStringLiteral("動物性蛋白"), QStringLiteral("ｇ"), QStringLiteral("動物性蛋白"), QStringLiteral("標準動物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("植物性蛋白"), QStringLiteral("ｇ"), QStringLiteral("植物性蛋白"), QStringLiteral("標準植物性蛋白"), QStringLiteral("##0.0")},
        {QStringLiteral("脂質"), QStringLiteral("ｇ"), QStringLiteral("脂質"), QStringLiteral("標準脂質"), QStringLiteral("##0.0")},
        {QStringLiteral("糖質"), QStringLiteral("ｇ"), QStringLiteral("糖質"), QStringLiteral("標準糖質"), QStringLiteral("##0.0")},
        {QStringLiteral("繊維"), QStringLiteral("ｇ"), QStringLiteral("繊維"), QStringLiteral("標準繊維"), QStringLiteral("##0.0")},
        {QStringLiteral("カリウム"), QStringLiteral("ｍｇ"), QStringLiteral("ｶﾘｳﾑ"), QStringLiteral("標準ｶﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("カルシウム"), QStringLiteral("ｍｇ"), QStringLiteral("ｶﾙｼｳﾑ"), QStringLiteral("標準ｶﾙｼｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("鉄"), QStringLiteral("ｍｇ"), QStringLiteral("鉄"), QStringLiteral("標準鉄"), QStringLiteral("##0.0")},
        {QStringLiteral("ナトリウム"), QStringLiteral("ｍｇ"), QStringLiteral("ﾅﾄﾘｳﾑ"), QStringLiteral("標準ﾅﾄﾘｳﾑ"), QStringLiteral("##0")},
        {QStringLiteral("ビタミンＡ"), QStringLiteral("μｇ"), QStringLiteral("VA効力"), QStringLiteral("標準VA効力"), QStringLiteral("##0")},
        {QStringLiteral("ビタミンＢ１"), QStringLiteral("ｍｇ"), QStringLiteral("VB1"), QStringLiteral("標準VB1"), QStringLiteral("##0.00")},
        {QStringLiteral("ビタミンＢ２"), QStringLiteral("ｍｇ"), QStringLiteral("VB2"), QStringLiteral("標準VB2"), QStringLiteral("##0.00")},
        {QStringLiteral("ビタミンＣ"), QStringLiteral("ｍｇ"), QStringLiteral("VC"), QStringLiteral("標準VC"), QStringLiteral("##0")},
        {QStringLiteral("ビタミンＤ"), QStringLiteral("μｇ"), QStringLiteral("VD"), QStringLiteral("標準VD"), QStringLiteral("##0")},
        {QStringLiteral("穀類ｴﾈﾙｷﾞ比"), QStringLiteral("％"), QStringLiteral("穀類エネルギー比"), QString(), QStringLiteral("##0.0")},
        {QStringLiteral("動物性蛋白比"), QStringLiteral("％"), QStringLiteral("動物性蛋白比"), QString(), QStringLiteral("##0.0")},
        {QStringLiteral("脂肪ｴﾈﾙｷﾞ比"), QStringLiteral("％"), QStringLiteral("脂肪エネルギー比"), QString(), QStringLiteral("##0.0")},
    };
    return columns;
}

const QList<RequirementNutrient> &requirementNutrients()
{
    // The list order is the display order and differs from eiyoId order, so positions must be
    // looked up through listPositionOf.
    static const QList<RequirementNutrient> list = {
        {0, QStringLiteral("熱量"), QStringLiteral("Kcal"), QStringLiteral("##0")},
        {13, QStringLiteral("水分"), QStringLiteral("ｇ"), QStringLiteral("##0.0")},
        {1, QStringLiteral("蛋白質"), QStringLiteral("ｇ"), QStringLiteral("##0.0")},
        {2, QStringLiteral("脂肪ｴﾈﾙｷﾞｰ比"), QStringLiteral("％"), QStringLiteral("##0")},
        {3, QStringLiteral("炭水化物"), QStringLiteral("ｇ"), QStringLiteral("##0.0")},
        {7, QStringLiteral("ナトリウム"), QStringLiteral("ｍｇ"), QStringLiteral("##0")},
        {14, QStringLiteral("カリウム"), QStringLiteral("ｍｇ"), QStringLiteral("##0")},
        {5, QStringLiteral("カルシウム"), QStringLiteral("ｍｇ"), QStringLiteral("##0")},
        {6, QStringLiteral("鉄"), QStringLiteral("ｍｇ"), QStringLiteral("##0.0")},
        // ビタミンＡ's unit ends in a half-width g, ビタミンＤ's in a full-width one.
        {8, QStringLiteral("ビタミンＡ"), QStringLiteral("μg"), QStringLiteral("##0")},
        {12, QStringLiteral("ビタミンＤ"), QStringLiteral("μｇ"), QStringLiteral("##0")},
        {9, QStringLiteral("ビタミンＢ１"), QStringLiteral("ｍｇ"), QStringLiteral("##0.00")},
        {10, QStringLiteral("ビタミンＢ２"), QStringLiteral("ｍｇ"), QStringLiteral("##0.00")},
        {11, QStringLiteral("ビタミンＣ"), QStringLiteral("ｍｇ"), QStringLiteral("##0")},
        {4, QStringLiteral("繊維"), QStringLiteral("ｇ"), QStringLiteral("##0.0")},
    };
    return list;
}

// A linear search of the list: listPositionOf(13) returns 1 and listPositionOf(4) returns 14. An
// eiyoId that is not in the list gives -1.
int listPositionOf(int eiyoId)
{
    const auto &list = requirementNutrients();
    for (int p = 0; p < list.size(); ++p)
        if (list[p].eiyoId == eiyoId)
            return p;
    return -1;
}

const std::array<int, kAgeGroupCount> &ageList()
{
    // Groups 0 to 19 are single years (1 to 20); groups 20 to 25 start at 30, 40, 50, 60, 70 and
    // 80.
    static const std::array<int, kAgeGroupCount> ages = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                         14, 15, 16, 17, 18, 19, 20, 30, 40, 50, 60, 70, 80};
    return ages;
}

QString ageLabel(int group)
{
    const QString digits = toFullWidth(QString::number(ageList().at(group)));
    return (digits.size() == 1 ? QStringLiteral("　") : QString()) + digits + QStringLiteral("歳～");
}

QString ageColumn(Sex sex, int group)
{
    // For example, Sex::Female with group 20 gives "女30".
    return (sex == Sex::Male ? QStringLiteral("男") : QStringLiteral("女")) + QString::number(ageList().at(group));
}

QString ageSexColumn(int position)
{
    // g_AgeSexList is used only when it holds exactly kAgeSexCount names. Otherwise positions 0 to
    // 25 are male groups and position 26 + i is female group i.
    if (g_AgeSexList.size() == kAgeSexCount)
        return g_AgeSexList.at(position);
    return position < kAgeGroupCount ? ageColumn(Sex::Male, position)
                                     : ageColumn(Sex::Female, position - kAgeGroupCount);
}

std::optional<AgeMask> ageMask(int eiyoId)
{
    auto make = [](std::initializer_list<int> set) {
        AgeMask m{};
        for (int i : set)
            m[i] = true;
        return m;
    };
    // A true entry marks an age group that starts a bracket. Nutrients 0 and 13 open a bracket at
    // every group, and an eiyoId that is not listed gives no mask.
    switch (eiyoId) {
    case 0:
    case 13: {
        AgeMask m;
        m.fill(true);
        return m;
    }
    case 1: case 5: case 6: case 8: case 9: case 10: case 11: case 12: case 14:
        return make({0, 2, 5, 8, 11, 14, 17, 20, 22, 24});
    case 2:
        return make({0, 17, 24});
    case 3: case 4: case 7:
        return make({0, 2, 5, 8, 11, 19, 23});
    default:
        return std::nullopt;
    }
}

// Collects the groups after index up to the next true entry. With the mask of eiyoId 2, index 0
// gives 1 to 16 and index 24 gives 25. With the mask of eiyoId 3, index 0 gives only 1.
QList<int> bracketFollowers(const AgeMask &mask, int index)
{
    QList<int> out;
    for (int i = index + 1; i < kAgeGroupCount && !mask[i]; ++i)
        out << i;
    return out;
}

std::optional<double> parseNumber(const QString &text)
{
    QString t;
    t.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Full-width digits, the full-width point, plus and minus, the minus sign U+2212 and the
        // ideographic space are mapped to ASCII before matching.
        if (u >= 0xFF10 && u <= 0xFF19)
            t += QChar(u - 0xFF10 + '0');
        else if (u == 0xFF0E)
            t += QLatin1Char('.');
        else if (u == 0xFF0B)
            t += QLatin1Char('+');
        else if (u == 0xFF0D || u == 0x2212)
            t += QLatin1Char('-');
        else if (u == 0x3000)
            t += QLatin1Char(' ');
        else
            t += c;
    }
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?(\d+\.?\d*|\.\d+))\s*$)"));
    const auto m = re.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = m.captured(1).toDouble(&ok);
    // Magnitudes beyond FLT_MAX are rejected even though they fit in a double.
    if (!ok || !std::isfinite(v) || std::fabs(v) > FLT_MAX)
        return std::nullopt;
    return v;
}

double roundToFormat(double value, const QString &format)
{
    // Formats the value with the pattern and reads it back, so the result has the pattern's number
    // of decimals, as "##0.0" gives one.
    return Format(value, format).toDouble();
}

} // namespace standards
