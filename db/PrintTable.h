#pragma once
// The print table 印刷用給食: one row per dish of the meals of one state
// ("予定" planned, "実施" served), which the cooking sheets read (printing/).
//
// Refilling it reads every dish of the state's meals, so it is made only
// when it would come out different: the file keeps a stamp beside it
// (schema::kPrintTableStamp, db/Schema.h), the state it was made of, by
// which refill (stampOf), and its rows, which triggers of the file clear in
// the writer's own transaction, whoever writes (a screen of this program,
// another copy, an older version, any other program): a meal or a dish inserted or deleted, a column the
// table copies updated, a row of the table updated, or a row put into it by
// anyone but refill() (which clears the stamp before it writes, so that its
// own rows pass). A restored backup brings the stamp of its own table. So
// the table is current for a state while the stamp names that state, its
// triggers are all in the file and the table holds the rows the stamp
// counts, numbered from 1 as a refill numbers them. A refill of another
// build whose statements differ from this one's (rows in another order:
// an earlier version ordered equal 順番 as the plan read them) stamps its
// rows with a name of its own, or with the state alone as the versions
// before the name did, and so is made again before this build's print
// reads the table (and this build's before theirs). Rows only taken away
// show in that count; a table emptied and filled again always has a row put
// in. What no trigger sees: a write to the stamp's own table, and a file
// whose triggers a tool dropped and made again between two prints (the
// start makes missing ones again and clears the stamp). A file without the
// stamp (a backup of an older version restored while the program runs,
// until the next start brings it) is never current.

#include "db/Database.h"

#include <QString>

struct sqlite3;

namespace printtable {

// What the stamp's 区 holds for a table this build's refill made of the
// state's dishes: the state, a blank and sixteen hex digits of the SHA-256
// of the refill's statements (db/PrintTable.cpp), which change with any
// change of them. Nothing to raise by hand: a step that changes the rows
// is one of those statements.
QString stampOf(const QString &state);

// Clears the stamp, inside the caller's transaction: the table is then
// refilled at the next print. For a write of many meals or dishes at once,
// which then runs its statements under TriggersOff.
bool clearStamp(DbError *err = nullptr);

// While it lives, the program's connection runs no trigger (the setting is
// the connection's own: every other connection and program runs them).
// For the refill's own rows, and for a write of many meals or dishes at
// once after clearStamp() in the same transaction, whose rows would each
// run a trigger of the stamp for nothing. Only around statements on tables
// (a write to a view is its triggers). Changing the setting has the engine
// prepare the connection's statements again.
class TriggersOff {
public:
    TriggersOff();
    ~TriggersOff();
    TriggersOff(const TriggersOff &) = delete;
    TriggersOff &operator=(const TriggersOff &) = delete;

private:
    sqlite3 *m_handle;
    int m_was = 1;
};

// Empties 印刷用給食 and fills it with one row per dish of the meals in the
// state, in the order of the dishes' 順番, among equal 順番 by the meal's
// 月日, then the meal's rowid (the order it was entered), then the dish's
// rowid, whatever indexes the file has (rowids from 1 in that order);
// 日付 holds the date as "m月 d日" without leading zeros; then stamps it
// with the state. One transaction: on failure the table and its stamp are
// left as they were and false is returned (err filled).
bool refill(const QString &state, DbError *err = nullptr);

// Whether the table holds what refill(state) would give now. False with
// err set when the file could not be read.
bool isCurrent(const QString &state, bool *current, DbError *err = nullptr);

// Refills the table for the state unless it is current. Inside the caller's
// transaction, which should hold the write lock from its start
// (Transaction::Lock::Write): what it reads is then what it goes on from.
bool makeCurrent(const QString &state, DbError *err = nullptr);

} // namespace printtable
