#pragma once
// The 45 columns of the food list's grid: their three header texts, the 食品
// column each shows, width, cell format, legend colouring and the rule by
// which a cell of the column is edited. Grid column numbers are kept as the
// food list has always numbered them: 0 the hidden 食品番号 (row key), 1 a
// blank fixed column, 2 the user's code 食品ID, 3 食品名, 44 登録年月日.

#include <QColor>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace foodgrid {

inline constexpr int kColumnCount = 45;
inline constexpr int kHeaderRows = 3;

inline constexpr int kColRecordNo = 0; // 食品番号 (hidden key)
inline constexpr int kColBlank = 1;
inline constexpr int kColCode = 2;     // 食品ID, captioned "食品番号"
inline constexpr int kColName = 3;     // 食品名
inline constexpr int kColUnused = 43;  // hidden, holds nothing
inline constexpr int kColDate = 44;    // 登録年月日

// How a stored value becomes the cell's text.
enum class CellFormat {
    None,      // column left empty
    Text,      // plain text form
    Code6,     // "000000"
    Dec1,      // "0.0"
    Dec2,      // "0.00"
    Date,      // "yyyy/mm/dd"
};

// How the stored value is typed.
enum class ValueKind { None, Text, Integer, Single, Date };

// The rule of an in-place edit.
enum class EditRule {
    Never,       // fixed columns and 登録年月日
    Code,        // 食品ID: six digits, the food-code rules
    Name,        // 食品名: every key, up to 80 characters
    WasteRate,   // 廃棄率: whole number 0..100
    Whole,       // whole number, no range
    Dec1Range,   // one decimal, 0..100
    Dec1,        // one decimal, no range
    Dec2,        // two decimals, no range
    Unused,      // the hidden column 43: only an empty entry
};

struct Column {
    std::array<QString, kHeaderRows> header;
    QString field;      // the 食品 column (GridFieldName); empty for column 1
    int widthTwips = 0;
    ValueKind kind = ValueKind::None;
    CellFormat format = CellFormat::None;
    bool highlighted = false; // legend colour: items the nutrition management uses
    EditRule edit = EditRule::Never;
    int editorLength = 0;     // most characters the editor takes; 0 = no limit
};

// The column table, indexed by grid column.
const std::array<Column, kColumnCount> &columns();

// GridFieldName: the 食品 column of each grid column (entry 1 empty, entry 43
// "重量変化率", which is no column of 食品).
QStringList GridFieldName();

// The highlighted columns in the order the fill paints them.
const QList<int> &highlightedColumns();

// The legend colour of the nutrition-management columns (light green).
QColor legendColour();

// The cell text of a stored value: Null gives an empty text; single-precision
// values are rounded as 32-bit floats before they are formatted.
QString cellText(int column, const QVariant &value);



} // namespace foodgrid
