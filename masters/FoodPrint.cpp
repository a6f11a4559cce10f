/*
 * Builds the rows and texts of the food prints: the composition line with its field names, the
 * register list's query and line, heading texts, a page line counter and a font size that fits a
 * box.
 */
#include "masters/FoodPrint.h"

#include "base/Format.h"
#include "db/Database.h"
#include "db/DatabaseValues.h"
#include "masters/FoodDetail.h"
#include "rules/PrintRules.h"

#include <QFont>
#include <QFontMetricsF>

#include <cmath>

namespace foodprint {

QStringList compositionFieldNames()
{
    QStringList names;
    // Field1 to Field43 without Field20: 42 names.
    for (int n = 1; n <= 43; ++n) {
        if (n != 20)
            names << QStringLiteral("Field%1").arg(n);
    }
    return names;
}

QStringList compositionLine(const QStringList &cells)
{
    // value() gives an empty text for a column the row does not have.
    auto cell = [&cells](int column) { return cells.value(column); };
    QStringList out;
    out << cell(2) + QLatin1Char(' ');
    // Field names 2 to 19 take the cells one column further on (cells 3 to 20). Names 21 to 42
    // take cells of the same number, and the last name takes cell 44. The result is 1 + 18 + 22 +
    // 1 = 42 texts, one per name.
    for (int n = 2; n <= 19; ++n)
        out << cell(n + 1);
    for (int n = 21; n <= 42; ++n)
        out << cell(n);
    out << cell(44);
    return out;
}

report::Query registerQuery(int groupCode, int sort)
{
    // A nonzero sort lists by code. Zero lists by reading, with the code breaking ties.
    const QString order = sort != 0 ? QStringLiteral(" ORDER BY f.\"食品ID\", f.\"食品番号\"")
                                    : QStringLiteral(" ORDER BY f.\"食品よみ\" COLLATE JAPANESE, f.\"食品番号\"");
    return {QStringLiteral("SELECT f.\"食品ID\", f.\"食品名\", f.\"食品よみ\", f.\"使用単位\", f.\"使用係数\","
                           " f.\"調理単位\", f.\"調理係数\", f.\"発注単位\", f.\"発注係数\","
                           " s1.\"商店名\" AS \"商店名1\", s2.\"商店名\" AS \"商店名2\","
                           " f.\"単総区分\", f.\"発在区分\", f.\"実括区分\""
                           " FROM (\"食品\" AS f LEFT JOIN \"商店マスター\" AS s1 ON f.\"商店1ID\" = s1.\"商店ID\")"
                           " LEFT JOIN \"商店マスター\" AS s2 ON f.\"商店2ID\" = s2.\"商店ID\""
                           " WHERE f.\"群コード\" = ?")
                + order,
            {groupCode}};
}

QStringList registerLine(const report::Recordset &data, int row)
{
    auto text = [&](const char *column) {
        const QVariant v = data.value(row, QString::fromUtf8(column));
        return v.isNull() ? QString() : v.toString();
    };
    auto factor = [&](const char *column) {
        const QVariant v = data.value(row, QString::fromUtf8(column));
        // A factor that is null or zero prints blank rather than as 0.
        if (v.isNull() || v.toDouble() == 0.0)
            return QString();
        return fooddetail::factorText(v);
    };
    auto mark = [&](bool set) { return set ? QStringLiteral("○") : QString(); };
    auto flag = [&](const char *column) { return data.value(row, QString::fromUtf8(column)); };
    const QVariant code = data.value(row, QStringLiteral("食品ID"));
    // Gives 14 texts in the print's column order. The last three are marks, "○" when set and empty
    // when not.
    return {code.isNull() ? QString() : Format(code, QStringLiteral("000000")),
            text("食品名"), text("食品よみ"),
            text("使用単位"), factor("使用係数"),
            text("調理単位"), factor("調理係数"),
            text("発注単位"), factor("発注係数"),
            text("商店名1"), text("商店名2"),
            mark(isPerPersonQuantity(flag("単総区分"))), mark(fromDbBool(flag("発在区分"))),
            mark(fromDbBool(flag("実括区分")))};
}

QString bunruiText(const QString &className)
{
    return QStringLiteral("分　類: ") + className;
}

QString gunText(const QString &groupName)
{
    return QStringLiteral("食品群: ") + groupName;
}

QString pageNoText(int page)
{
    return QStringLiteral("No.") + QString::number(page);
}

QString printDateText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

bool LineCounter::afterLine()
{
    // Returns true on every m_limit-th call and starts counting again. With a limit of 3, the
    // calls give false, false, true, false, and so on.
    ++m_count;
    if (m_count < m_limit)
        return false;
    m_count = 0;
    return true;
}

double fittingSize(const QString &text, const QString &family, double designSize, int boxWidth)
{
    if (text.isEmpty())
        return designSize;
    QFont font(family);
    // Measures at 20 times the design size, with kerning and hinting off.
    font.setPixelSize(qMax(1, qRound(designSize * 20)));
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    const double room = boxWidth - 60;
    // The size is left as it is when the text fits inside the box less 60, or when the box is 60
    // or narrower.
    if (width <= room || room <= 0)
        return designSize;
    // Scales the size by room over width and floors it to one decimal, never going below 5. For
    // example, size 9, room 1800 and width 2400 give 6.75, which becomes 6.7.
    return qMax(5.0, std::floor(designSize * room / width * 10) / 10);
}

} // namespace foodprint
