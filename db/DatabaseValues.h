#pragma once
// How values of the program are kept in the file: dates, date-times and
// Yes/No flags.

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Dates are stored as ISO text "YYYY-MM-DD", date-times as
// "YYYY-MM-DD HH:MM:SS"; an invalid date is Null.
QVariant toDbDate(const QDate& date);
QVariant toDbDateTime(const QDateTime& dateTime);
QDate fromDbDate(const QVariant& value);
QDateTime fromDbDateTime(const QVariant& value);

// Yes/No: stored as exactly 0 or 1; Null stays Null in the file.
QVariant toDbBool(const QVariant& value);
inline QVariant toDbBool(bool value) { return value ? 1 : 0; }
// The one reading of a Yes/No column, as the check boxes show it: ticked
// (true) for any number other than 0 (1, and -1 as files of other tools
// write it) and for the text "True" in any case; unticked for Null, empty,
// 0, "False" and any other text. A text is read with its blanks, tabs and
// line ends trimmed off, and as a number only when it is one whole (" -1 ",
// "0.5"; not "1abc"). Statements read a flag column through
// schema::isTrueSql (db/Schema.h), the same reading in SQL; no
// statement compares a flag column itself (= 1, = True, <> 0, IS NULL).
bool fromDbBool(const QVariant& value);
