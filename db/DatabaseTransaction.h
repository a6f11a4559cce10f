#pragma once
// Where a write is guarded.
//
// Scoped transaction: begins on construction and rolls back on destruction
// unless commit() succeeded. Guards nest (savepoints), so a helper that needs
// a transaction may be called inside another one. On the program's
// connection what was handed to db::whenStored (and the rows a db::RowWatch
// sees) under a guard waits for the outermost commit and goes with the
// guard's rollback (db/DatabaseRowWatch.h): the one guard of every
// write, notices included. A guard that could not begin (isActive() false)
// makes every write on its connection (db::exec, a db::Prepared's exec and
// run) fail until it is destroyed, so code that goes on regardless writes
// nothing rather than saving statement by statement; queries read on.

#include "db/DatabaseBasics.h"

#include <QSqlDatabase>
#include <QString>

#include <cstddef>

class Transaction {
public:
    // When the write lock is taken. Deferred: at the first write. A write
    // that follows a read of the same transaction then fails at once
    // ("database is locked") while another connection writes: SQLite waits
    // only for a lock that a connection without a read asks for. Write: when
    // the transaction begins (BEGIN IMMEDIATE), waiting for it as every
    // statement waits (the busy timeout); for a step that reads what it then
    // rewrites, so it reads another connection's finished work. Inside an
    // open transaction both are a savepoint of it.
    enum class Lock { Deferred, Write };
    explicit Transaction(QSqlDatabase db = g_DB(), Lock lock = Lock::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    bool isActive() const { return m_active; }
    const DbError& error() const { return m_error; }
    [[nodiscard]] bool commit();
    // commit() that also copies a failure into *err when err is given.
    [[nodiscard]] bool commit(DbError *err);
    void rollback();

private:
    QSqlDatabase m_db;
    QString m_name;
    bool m_active = false;
    bool m_began = false; // BEGIN IMMEDIATE instead of a savepoint
    bool m_outermost = false; // no transaction was open when it began
    bool m_broken = false;
    bool m_watched = false; // on the program's connection: m_mark counts
    size_t m_mark = 0;      // what waited for a commit when the guard began
    DbError m_error;
};
