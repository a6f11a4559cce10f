#pragma once
// The widths of the columns a menu file's texts go into: 献立名 and 献立よみ of
// 給食内訳 and 数量 of 献立内訳, as the open database defines them. The import
// refuses a file holding a longer text (it would not fit its column), so the
// export refuses to write one: both ends check with firstTooLong().

#include "exchange/KondateFile.h"

#include <QString>

#include <optional>

namespace kondatelimits {

// The most characters each text may hold; 0 for no limit.
struct TextWidths {
    int name = 0;      // 献立名
    int reading = 0;   // 献立よみ
    int quantity = 0;  // 数量 of a line
};

// The widths of the open database's columns.
TextWidths textWidths();

// A text of a meal longer than its column.
struct TooLong {
    int dish = -1;         // position in the meal's dish list
    int line = -1;         // position in the dish's line list; -1 for a text of the dish
    QString member;        // "献立名", "献立よみ" or "数量"
    int width = 0;         // the most characters the column holds
    qsizetype length = 0;  // the characters the text has
    // "<width>文字を超えています（<length>文字）。"
    QString problem() const;
};

// The first text of the meal (dishes in order, a dish's name and reading
// before its lines) longer than its column; nothing when all fit.
std::optional<TooLong> firstTooLong(const kondatefile::KyusyokuRec &meal, const TextWidths &widths);

} // namespace kondatelimits
