#pragma once
// One statement prepared once and run for many rows: a builder's appends,
// updates and line queries. It talks to SQLite directly on the connection's
// handle (the same connection and transaction as g_DB), as binding through
// Qt costs more than a builder's whole work; the failure injector sees every
// run, and a transaction guard that could not begin refuses its exec() and
// run() as it refuses db::exec (db/DatabaseTransaction.h); open()
// reads on, as db::select does. exec()/select() serve statements run now and
// then; use Prepared where one statement runs once per row of a loop:
//
//     db::Prepared append(QStringLiteral("INSERT INTO 印刷用給食 (月日, 順番) VALUES (?, ?)"));
//     for (...) if (!append.exec({db::toDbDate(day), n}, err)) return false;
//
//     db::Prepared lines(sql);
//     if (!lines.open({state}, err)) return false;
//     while (lines.next(err)) { ... lines.real(3) ... }
//     if (err->isError()) return false;
//
// Closing its connection (close()) finalises the statement, after the
// pending reads have finished, so that the connection closes whole: the
// Prepared then fails every run and read with "database is not open".

#include "db/DatabaseBasics.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

struct sqlite3_stmt;

namespace db {

namespace detail {
void releasePreparedOf(const QString& connection);
}

class Prepared {
public:
    explicit Prepared(const QString& sql, QSqlDatabase db = g_DB());
    ~Prepared();
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    // Runs a statement that returns no rows.
    bool exec(const QVariantList& values, DbError* err);
    // The same, value by value, for a statement run over many rows: bind
    // each parameter (0-based, as exec() counts them), then run(). A
    // parameter keeps its value until it is bound again. bindUtf8 takes a
    // text as UTF-8; bindColumn the current value of another statement's
    // column as it stands (its type kept). A failed bind is reported by the
    // next run().
    void bind(int index, const QVariant& value);
    void bindUtf8(int index, QByteArrayView text);
    void bindColumn(int index, const Prepared& source, int column);
    bool run(DbError* err);
    // Starts a query; next() then steps through its rows.
    bool open(const QVariantList& values, DbError* err);
    // The next row: true while there is one; false at the end or on an error
    // (err filled then).
    bool next(DbError* err);
    // Starts a query and steps to its first row: true when there is one;
    // false at once without rows or on an error (err filled then).
    bool first(const QVariantList& values, DbError* err);
    QVariant value(int column) const;
    // The result's columns: how many, and their names.
    int columnCount() const;
    QString columnName(int column) const;
    // Ends a query read only in part (a look-up that wanted its first row),
    // so the statement holds no read lock while it waits for its next run.
    void finish();
    // The current row's column without a QVariant: Null reads as 0 or "".
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type(int column) const;
    // A text's UTF-8 (as the file keeps it) or a blob's bytes, valid until
    // the next step: for copying rows without converting their texts.
    QByteArrayView bytes(int column) const;
    // The UTF-8 of a column the caller has found to hold a text (type()),
    // without asking its type again.
    QByteArrayView textBytes(int column) const;
    bool isNull(int column) const;
    double real(int column) const;
    qint64 integer(int column) const;
    // The key the last append of the connection was given.
    qint64 lastInsertId() const;

private:
    friend void detail::releasePreparedOf(const QString& connection);
    // Finalises the statement and lets the connection go (its close).
    void release();
    // The statement, or the reason there is none.
    bool ready(DbError* err) const;
    auto bound(const QVariantList& values, DbError* err);
    int bindOne(int index, const QVariant& value);
    // Runs the statement to its end (or its first row) and resets it.
    bool step(DbError* err);
    void keep(int rc);
    DbError lastError() const;

    QString m_sql;
    QSqlDatabase m_db;
    sqlite3_stmt* m_stmt = nullptr;
    DbError m_prepareError;
    DbError m_bindError;
};

} // namespace db
