#pragma once
// The whole database schema, written once: every table with its columns in
// order, keys, indexes, views and the seed rows of a new database, plus the
// catalogue of each column's legacy type and size that the upgrade, the
// print-table fix-ups and the food data file read.
//
// Rules of the catalogue (everyone who adds a table or column follows them):
// - Columns stand in their physical order; a new database is created in that
//   order and the upgrade appends missing columns at the end
//   (ALTER TABLE ... ADD COLUMN with columnDefinition()).
// - Every Text column has a size in characters: 255 unless a smaller or
//   larger one is required; Memo and non-text columns have size 0.
// - No column has a CHECK or a foreign key; ranges, sizes and the zero-length
//   flag are checked in C++ before writing. A column has no default (a row
//   inserted without it holds Null) unless the catalogue gives it one: only
//   the three flags of 食品 have one, 1 (単総区分, 発在区分, 実括区分), so a
//   food added without them is per person, ordered and exact. A new database
//   declares them; ensureDefaults() brings an existing file to them at
//   start-up (SQLite cannot change a column's default in place), once for
//   all the defaults a table lacks. Mind that ADD COLUMN with a default gives
//   every existing row that value.
// - Keys: an allocated key (largest + 1, read by the program) is
//   INTEGER PRIMARY KEY; a typed single key is INT NOT NULL PRIMARY KEY (not a
//   rowid alias, so a Null key is refused); a composite key is a PRIMARY KEY
//   whose parts are NOT NULL; work tables have none.

#include "db/Database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// The schema revision: which of the upgrade's steps a file has had, kept in
// the file as SQLite's user_version. The upgrade raises it as each step
// completes, in order (never past a step that failed); a new database gets
// kRevision. A copy of the program that finds a revision above its own
// kRevision refuses the file and changes nothing: a later version has
// changed it in ways this one does not know. A later version that adds a
// step gives it the next number and raises kRevision.
enum Revision : int {
    kRevisionNone = 0,      // nothing recorded (every file made before the revision was kept)
    kRevisionVersion5 = 1,  // the version-5 tables, columns and rows (the upgrade's steps up to the recipe cards)
    kRevisionDefaults = 2,  // the catalogue's column defaults (ensureDefaults)
    kRevisionIndexes = 3,   // the catalogue's indexes (ensureIndexes)
    kRevisionPrintTableStamp = 4, // the print table's stamp and its triggers (ensurePrintTableStamp)
};
inline constexpr int kRevision = kRevisionPrintTableStamp;

// The revision the file records; -1 with err set when it cannot be read.
int fileRevision(QSqlDatabase db, DbError *err = nullptr);
// The same for a file, read on a connection of its own.
int fileRevision(const QString &file, DbError *err = nullptr);
// Records the revision in the file.
bool setFileRevision(QSqlDatabase db, int revision, DbError *err = nullptr);

// Column type codes as the catalogue of databases written by earlier
// versions keeps them (the food data file's schema and the upgrade use them).
enum class JetType : int {
    YesNo = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,
    Memo = 12,
};

struct Column {
    QString name;
    JetType type = JetType::Long;
    int size = 0;            // characters for Text; 0 for the others
    bool zeroLength = true;  // Text/Memo: the empty text "" is allowed
    bool required = false;   // NOT NULL
    QString defaultSql;      // the DEFAULT clause's literal ("1"); empty: none
};

enum class KeyKind {
    None,       // work tables: SQLite's hidden rowid only
    Allocated,  // one column, largest + 1 read by the program: INTEGER PRIMARY KEY
    Typed,      // one column typed by the user: INT NOT NULL PRIMARY KEY
    Composite,  // several NOT NULL columns: PRIMARY KEY (...)
};

struct Table {
    QString name;
    QList<Column> columns;
    KeyKind keyKind = KeyKind::None;
    QStringList key;  // the key's columns, in key order
    const Column *column(const QString &name) const;
    QStringList columnNames() const;
};

struct Index {
    QString name;
    QString table;
    QStringList columns;
    bool unique = false;
    // A partial index's condition (SQL, constants only), empty for every row.
    // Only a statement whose own text holds the same condition can use it: a
    // bound value never does, so the index serves the statements written for
    // it and moves no other statement's plan.
    QString where;
};

const QList<Table> &tables();
const Table *table(const QString &name);
const Column *column(const QString &table, const QString &column);
// Indexes: a changed index gets a new name, and the old name goes into
// retiredIndexes(); ensureIndexes() then brings an existing file to the
// current set at start-up.
const QList<Index> &indexes();
// Names of indexes that older files may hold and the schema no longer has.
QStringList retiredIndexes();
QStringList viewNames();

// A Yes/No column in SQL as fromDbBool (db/DatabaseValues.h) reads it, and
// as its check box shows it: a condition (1 or 0, never Null) that holds
// when the flag is ticked, any number but 0 or the text "True"; empty, 0 and
// any other text do not. Every statement that selects or counts by a flag
// (食品.発在区分 on the order sheets, ...) takes this text;
// flagColumn is the column as the statement names it.
QString isTrueSql(const QString &flagColumn);

// 食品.単総区分 in SQL as rules/PrintRules.h reads it (isTotalQuantity): a
// condition that holds when the line's quantity is the total for all
// servings, the flag being False or empty (NOT isTrueSql). The one text of
// that reading for every statement (the lines views 献立内訳クエリー and
// 献立明細クエリー among them).
QString totalQuantitySql(const QString &flagColumn);

// CREATE TABLE statement of one table, columns in order.
QString createTableSql(const Table &table);
// One column as it stands in CREATE TABLE or ALTER TABLE ... ADD COLUMN:
// quoted name, declared type and NOT NULL / PRIMARY KEY / DEFAULT where the
// catalogue says so.
QString columnDefinition(const Table &table, const Column &column);
// The SQLite declared type of a column ("INTEGER", "REAL", "TEXT", "NUMERIC").
QString sqlType(const QString &table, const Column &column);
QString createIndexSql(const Index &index);

// Creates every table, index, view and trigger and writes the seed rows
// (version marker, class 20, group 200, the plan-period row of `today`) and
// the revision kRevision on an open, empty database, in one transaction.
bool createSchema(QSqlDatabase db, DbError *err = nullptr,
                  const QDate &today = QDate::currentDate());
// Brings the indexes of an existing database to the schema's: drops the
// retired ones and creates every missing plain (not unique) index of a table
// the file has, in one transaction. Tables, their columns and unique indexes
// (rules the stored rows may break) are the upgrade's business: an index
// whose table or column is missing is left for a later start. Like
// ensureDefaults(), it takes the write lock before it changes anything and
// looks again inside it.
bool ensureIndexes(QSqlDatabase db, DbError *err = nullptr);
// Brings the column defaults of an existing database to the catalogue's. A
// table of the file whose column lacks its catalogue default (or has another)
// is rebuilt in one transaction: its rows are copied aside with their rowids,
// the table is dropped and made again by the file's own CREATE TABLE
// statement with the catalogue's defaults written into the definitions of
// the columns that lack them, so that every column of the file, known to the
// catalogue or not (a generated one too), and every constraint and collation
// stays as the file declares it (only a table without a key: a catalogue
// default on a keyed table fails the step); the rows are copied back, every
// value is checked against its copy (a difference fails the step), and the
// table's indexes and triggers are made again from their stored statements.
// The views that read the table keep reading it by name. Stored values never change; only rows inserted later
// get the default. A table or column the file lacks is left to the upgrade.
// The rebuild takes the write lock first, waiting for it as any statement
// does, and checks the table again inside it: two copies of the program
// started together on one file rebuild it once, the later finding it done.
// False with err set when a statement failed: nothing is changed then.
bool ensureDefaults(QSqlDatabase db, DbError *err = nullptr);
// The stamp of the print table 印刷用給食 (db/PrintTable.h), the program's
// own bookkeeping beside the catalogue's tables: the table 印刷用給食_作成
// of one row (ID 1) holds the state whose dishes the print table was last
// made of, with the refill that made it (区, printtable::stampOf), and how
// many rows it was given (行数), and triggers clear
// both (Null) as soon as a meal or a dish is written (a row of 給食 or
// 給食内訳 inserted or deleted, or a column the print table copies
// updated) or a row of 印刷用給食 is updated or put in, in the writer's
// transaction, whoever writes: this program, another copy of it, any other
// program on the file (the refill clears the stamp before it writes its
// rows). Like the indexes, the triggers follow this list: one added reaches
// a file at its next start, without a revision of its own.
inline const QString kPrintTableStamp = QStringLiteral("印刷用給食_作成");
// The names of the stamp's triggers.
QStringList printTableStampTriggers();
// Brings the stamp to an existing database: makes its table (the row
// cleared) and every missing trigger, the one on 印刷用給食 only where the
// file has that table (a later start makes it once the table is there), and
// clears the stamp whenever it made anything, since writes went unseen
// meanwhile. In one transaction, under the write lock, looking again inside
// it, as ensureIndexes() does.
bool ensurePrintTableStamp(QSqlDatabase db, DbError *err = nullptr);
// Makes a new database file. Refuses (false) when the file already exists and
// leaves it untouched; a file it could not finish is removed.
bool createDatabase(const QString &path, DbError *err = nullptr);

} // namespace schema
