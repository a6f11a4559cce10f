#pragma once
// The quick nutrition calculation without a screen: the work table 栄養計算
// rebuilt from the ingredient lines on screen, read back, and the 15
// nutrient totals per person of the meal.
//
// The totals follow the grams rule of the prints (lineAmount of
// rules/PrintRules.h) with the window's edges (kQuickTotals): per line,
// grams = quantity x use factor, divided by the servings when the quantity
// is for all servings, times servings / head count; each total is the sum of
// value per 100 g x grams / 100 (nutrientPerHead). The running total, the
// line amount and the ratio are single-precision values, each product formed
// in double precision, and a use factor of 1000 with a quantity above 100
// counts as typed. A line whose quantity cannot be read (or has a zero
// denominator) adds 0 to every total and is reported; an empty nutrient
// value adds nothing. A line whose food has no 使用係数 (empty or 0) adds
// nothing either, and is reported too, so a total is never shown as
// complete when it is not.

#include "db/Database.h"
#include "menu/IngredientLines.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

namespace eiyo {

// The nutrient columns of 食品 and 栄養計算 and their display formats are
// those of the menu detail (menuDetailNutrients(), rules/PrintRules.h), in
// display order.
inline constexpr int kNutrients = 15;
// Their captions in the totals frame.
const std::array<QString, kNutrients> &nutrientCaptions();

// One ingredient line as the grid shows it: its row number (1, 2, ...),
// its food and its quantity text.
struct GridLine {
    int rowNo = 0;
    int syokuhinId = 0;
    QString suryo;
};

// Empties 栄養計算 and writes one row per line whose food exists, in one
// transaction. written tells whether a row was written.
bool rebuildTable(const QList<GridLine> &lines, bool *written, DbError *err = nullptr);

// The rebuild from the lines of an ingredient grid (EiyoTableSet of the
// recipe-card editor, MakeEiyoKeisan of the menu editor): line i is row i + 1.
bool EiyoTableSet(const QList<utiwake::Line> &lines, bool *written, DbError *err = nullptr);

// One row of 栄養計算 as the window shows it.
struct Row {
    QString name;
    QString suryo;
    QVariant unit;
    QVariant factor;
    QVariant haiki;
    bool allServings = false; // 単総区分 of 栄養計算 (the negated food flag)
    std::array<QVariant, kNutrients> values;
};
bool readTable(QList<Row> *out, DbError *err = nullptr);

struct Totals {
    std::array<float, kNutrients> values{};
    QList<int> unreadableRows; // indexes of rows whose quantity could not be read
    QList<int> noFactorRows;   // indexes of rows with a quantity but no 使用係数
};
// sosu and syokusu are the head count and the servings as the header shows
// them (text or number; anything unreadable counts as 0).
Totals computeTotals(const QList<Row> &rows, const QVariant &sosu, const QVariant &syokusu);

// A total as the window shows it.
QString totalText(int nutrient, float value);

// The names of the foods of the given rows, each once, in row order.
QStringList foodNames(const QList<Row> &rows, const QList<int> &indexes);

} // namespace eiyo
