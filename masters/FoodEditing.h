#pragma once
// The rules of editing a food in the food list's grid, without the grid: the
// key filter, the check of an entry with its message and the text the cell
// then shows, the food-code rules, and the write of one cell with the date
// of the change.

#include "db/Database.h"

#include <QDate>
#include <QString>

namespace foodedit {

// Messages of the in-place editing.
QString msgCodeNotNumeric();
QString msgCodeInUse();
QString msgCodeTaken(const QString &otherName);
QString msgCodeCheckFailed(const DbError &e);
QString msgNotNumeric();
QString msgWholeOutOfRange();
QString msgDecimalOutOfRange();
QString msgRecordNotFound(qlonglong recordNo);
QString msgWriteFailed(const DbError &e);
QString msgCodeMissingOnRowLeave();
QString msgCodeMissingOnGridLeave();

// Whether a key may be typed into the editor of a column: the name column
// takes every key, the others digits, ".", Backspace (8) and Enter (13).
// Full-width digits and point count as digits and point here and in the
// checks below.
bool keyAllowed(int column, QChar key);

// The text trimmed of blanks reads as a number (digits with at most one
// point, an optional sign).
bool isNumeric(const QString &text);

struct EntryCheck {
    bool refused = false;
    QString text;    // what the editor shows afterwards
    QString message; // empty: no message
};

// The check of an entry in any column but the code column (2).
EntryCheck checkEntry(int column, const QString &text);

// The food-code check. currentCodeText is the code cell's text before the
// edit, recordNoText the row's column 0. A blank entry is refused with the
// usage message when ingredient lines use the food's current code (the code
// of a used food never goes away).
EntryCheck checkCode(const QString &typed, const QString &currentCodeText,
                     const QString &recordNoText);

// Whether ingredient lines of meals (献立内訳) use a code.
bool codeInUse(qlonglong code, bool *used, DbError *err);

struct WriteResult {
    enum Status { Written, Unchanged, NoRecord, NotFound, Failed };
    Status status = Unchanged;
    QString message;
    QString shownText; // the cell's text after the write (the stored value's form)
    QString dateText;  // column 44 after the write ("yyyy/mm/dd"), when written
};

// Writes an accepted cell: the column's field and 登録年月日 of the food whose
// 食品番号 is in recordNoText. Nothing is written when the text equals
// beforeText or the row has no record number.
WriteResult writeCell(int column, const QString &text, const QString &beforeText,
                      const QString &recordNoText, const QDate &today = QDate::currentDate());

} // namespace foodedit
