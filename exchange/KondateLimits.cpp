/*
 * Reads three column widths from the open database's schema and checks a parsed meal against them.
 * It reports the first text that would not fit, with its position, the width and the text's
 * length.
 */
#include "exchange/KondateLimits.h"

#include "db/SchemaFunctions.h"

namespace kondatelimits {

TextWidths textWidths()
{
    return {schemafn::definedSize(QStringLiteral("給食内訳"), QStringLiteral("献立名")),
            schemafn::definedSize(QStringLiteral("給食内訳"), QStringLiteral("献立よみ")),
            schemafn::definedSize(QStringLiteral("献立内訳"), QStringLiteral("数量"))};
}

QString TooLong::problem() const
{
    return QStringLiteral("%1文字を超えています（%2文字）。").arg(width).arg(length);
}

std::optional<TooLong> firstTooLong(const kondatefile::KyusyokuRec &meal, const TextWidths &widths)
{
    // A width of 0 or less means no limit. Length is counted in QString characters, so with width
    // 20 a text of 21 characters does not fit.
    auto fits = [](const QString &text, int width) { return width <= 0 || text.size() <= width; };
    for (qsizetype j = 0; j < meal.Utiwake.size(); ++j) {
        const auto &d = meal.Utiwake[j];
        if (!fits(d.KondateMei, widths.name))
            return TooLong{int(j), -1, QStringLiteral("献立名"), widths.name, d.KondateMei.size()};
        if (!fits(d.KondateYomi, widths.reading))
            return TooLong{int(j), -1, QStringLiteral("献立よみ"), widths.reading, d.KondateYomi.size()};
        for (qsizetype k = 0; k < d.Utiwake.size(); ++k) {
            if (!fits(d.Utiwake[k].Suryo, widths.quantity))
                return TooLong{int(j), int(k), QStringLiteral("数量"), widths.quantity, d.Utiwake[k].Suryo.size()};
        }
    }
    return std::nullopt;
}

} // namespace kondatelimits
