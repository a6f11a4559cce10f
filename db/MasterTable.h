#pragma once
// A small master table edited in place (food classes, food groups, shops,
// units): the columns a screen edits, the checks of a row as typed, and the
// row write by the stored key. Plain functions on g_DB, used by
// MasterTableModel and testable without a screen.
//
// Rules every such grid follows:
// - A row is written when the user leaves it. A row that the checks refuse
//   or that the database does not take is not written: the screen shows the
//   returned message and keeps the row in edit.
// - An empty cell is stored as Null. Numbers (half- or full-width digits)
//   are checked against the range of their column before the write (the
//   message says the range in words); texts against the column's size and
//   the code page 932 (a character the code page cannot hold is refused).
// - The key is typed by the user; a key that another row has is refused with
//   a sentence, before the database is asked. Changing the key of a stored
//   row renumbers it (the row is found by the key it was stored with).
// - Every value is a bound parameter.

#include "db/Database.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

struct MasterColumn {
    enum Kind { Int16, Int32, Number, Text };
    QString name;      // column of the table
    QString caption;   // the column as the screen names it (messages)
    Kind kind = Text;
    int maxChars = 255; // Text: the column's size in characters
};

struct MasterTableSpec {
    QString table;
    QString title;              // the screen's caption: title of its messages
    QString subject;            // what a row is ("食品分類", "商店"): the messages name it
    QList<MasterColumn> columns;
    int keyColumn = 0;          // index into columns

    QStringList columnNames() const;
    const MasterColumn &key() const { return columns.at(keyColumn); }
};

namespace mastertable {

// Every row (values in column order), ordered by the columns of orderBy
// (names of the spec's columns; empty = by the key).
QList<QVariantList> load(const MasterTableSpec &spec, const QStringList &orderBy = {},
                         DbError *err = nullptr);

// A whole number as a person says it: digits below 1億, else in 億 and 万
// ("21億4748万3647").
QString numberText(qint64 n);
// "lo から hi" in those words: the range a message quotes.
QString rangeText(qint64 lo, qint64 hi);

// The text a grid cell shows for a stored value.
QString displayText(const MasterColumn &column, const QVariant &value);

// Checks a row as typed (texts in column order). Returns the message for the
// user, or an empty text when the row can be written; then values holds what
// to store (Null for empty cells). A refusal names one column: its index in
// *column.
QString check(const MasterTableSpec &spec, const QStringList &texts, QVariantList *values, int *column = nullptr);

// Writes a checked row: inserted when storedKey is Null, else the row stored
// under storedKey is updated. Only the spec's columns are written. Returns
// false with the message for the user; *keyTaken tells whether another row
// holds the key.
bool write(const MasterTableSpec &spec, const QVariantList &values, const QVariant &storedKey,
           QString *message, bool *keyTaken = nullptr);

// The row stored under key (values in column order). False when there is
// none or on a database error (err filled); values is then left as it was.
bool readRow(const MasterTableSpec &spec, const QVariant &key, QVariantList *values, DbError *err = nullptr);

// Deletes the row stored under key.
bool remove(const MasterTableSpec &spec, const QVariant &key, DbError *err = nullptr);

} // namespace mastertable
