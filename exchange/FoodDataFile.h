#pragma once
// The food data file ("FoodData.dat"): the food master 食品 as text, code
// page 932, every line ended CR LF, no byte-order mark.
//   Line 1: the column names in the table's physical order, joined by ",".
//   Then one line per food, every column in the header's order:
//     Text, Memo  "value" with an inner quote doubled; Null is ""
//     Yes/No      True / False
//     Byte, Integer, Long   decimal
//     Single      C-locale "%.7G" of the float value (Double "%.15G")
//     Currency    at most 4 decimals
//     Date        yyyy/mm/dd, plus " H:MM:SS" only with a time part
//     Null of any type but text: nothing between the commas.
// The writer is pure: columns in, the header's bytes out; a row in, its
// line appended to a text.

#include "db/Schema.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace fooddatafile {

inline constexpr const char *kFileName = "FoodData.dat";

struct Column {
    QString name;
    schema::JetType type = schema::JetType::Long;
    // Text: the most characters a value may hold (the column's size, which
    // the import checks too); 0 for no limit.
    int width = 0;
};

// The columns of 食品 in the open database's physical order, typed from the
// schema catalogue; nothing (and *unknown) when a column is not catalogued.
std::optional<QList<Column>> foodColumns(QString *unknown = nullptr);

// The text form of one value; nothing (and *problem) when the value cannot
// be written: a text holding CR or LF, a character code page 932 cannot
// hold, or a value that is not of its column's type.
std::optional<QString> valueText(const QVariant &value, schema::JetType type, QString *problem = nullptr);

// Why a line cannot be written: the column and the problem.
struct WriteError {
    QString column;
    QString problem;
};

// The header line, CR LF included, in code page 932.
std::optional<QByteArray> headerLine(const QList<Column> &columns, WriteError *error = nullptr);

// Appends one food's line, CR LF included, to *text: false, *text as it was
// and *error when a value cannot be written. A text longer than its column's width is refused, since the
// import would refuse the file. Every character of a line appended encodes
// in code page 932.
bool appendLine(const QList<Column> &columns, const QVariantList &row, QString *text,
                WriteError *error = nullptr);

} // namespace fooddatafile
