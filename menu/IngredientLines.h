#pragma once
// The ingredient lines of a dish (献立内訳) or the food lines of a recipe card
// (献立明細), as the ingredient grid of both editors reads and writes them.
// Every change is written at once with bound values; every renumbering runs
// in one transaction and ends with distinct 行 1..n in the order given, also
// when one food stands on two lines (lines are told apart by their rowid).

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace utiwake {

// Which table the lines live in.
enum class Table { Kondate, Card }; // 献立内訳, 献立明細
QString tableName(Table table);

struct Line {
    qint64 rowId = 0;
    int kondateId = 0;
    int gyo = 0;            // 行
    QVariant kou;           // 項 as stored
    int syokuhinId = 0;     // 食品ID
    QString name;           // 食品名 ("" when the food is missing)
    QVariant souryo;        // 総量: 1 for a total, 0 per person (Null when the food is missing)
    QVariant suryo;         // 数量 as stored (Null when empty)
    QString unit;           // 使用単位
};

// The lines of a dish (card) ordered by 行, 項.
bool loadLines(Table table, int kondateId, QList<Line> *out, DbError *err = nullptr);

// A 項 as typed: blank → 1, a whole number ≥ 1 (full-width digits narrowed);
// anything else is refused (no value).
std::optional<int> acceptKou(const QString &typed);
// A 数量 as typed, read by quantity::readTyped (base/Quantity.h): a
// number or a fraction "a/b" of digits with one "." → the narrowed, trimmed
// text; blank → Null. Anything else is refused (no value).
std::optional<QVariant> acceptSuryo(const QString &typed);

// Places a food on line index at of lines (at == lines.size(): the input
// row). On the input row the food starts a new line: 行 = the last line's
// 行 + 1 and 項 = its 項 (1 and 1 for the first line). On a line it replaces
// that line's food and keeps 行, 項 and 数量.
bool placeFood(Table table, int kondateId, const QList<Line> &lines, int at, int syokuhinId,
               DbError *err = nullptr);

// Writes the 項 and 数量 of a line (found by rowid; added again when it was
// deleted meanwhile).
bool saveLine(Table table, const Line &line, int kou, const QVariant &suryo, DbError *err = nullptr);

// Deletes a line and numbers the remaining lines of the dish 1..n in their
// order, in one transaction.
bool deleteLine(Table table, const Line &line, DbError *err = nullptr);

// Numbers the given lines 1..n in the order given (a row move), in one
// transaction.
bool renumber(Table table, const QList<Line> &ordered, DbError *err = nullptr);

} // namespace utiwake
