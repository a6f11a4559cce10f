#pragma once
// Prepared statements are kept per connection and SQL text (at most
// kStatementCacheSize idle ones per connection, the least recently used go
// first), so a builder that runs the same INSERT or look-up for every row
// prepares it once. A statement is reset before it goes back to the cache, so
// an idle one holds no lock; close() drops a connection's statements. Only
// the main thread's calls use the cache. Write the SQL text the same way each
// time (values always bound, never pasted) and the cache does the rest.

#include <QSqlQuery>
#include <QString>

namespace db {

inline constexpr int kStatementCacheSize = 64;

// The query select() returns: a QSqlQuery whose prepared statement goes back
// to the statement cache when it ends. Use it where it stands
// ("auto q = db::select(...); while (q && q->next()) ..."); never copy or move
// the QSqlQuery out of it (a copy would see the statement reused).
class Query : public QSqlQuery {
public:
    // generation 0: the statement does not go back to a cache; schema: the
    // schema version the statement runs against (-1: not watched).
    Query(QSqlQuery&& query, QString connection, quint64 generation, qint64 schema);
    Query(Query&& other) noexcept;
    Query& operator=(Query&& other) noexcept;
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

private:
    QString m_sql;
    QString m_connection;
    quint64 m_generation = 0;  // 0: nothing to give back
    qint64 m_schema = -1;
    bool m_forwardOnly = true;
};

// Drops the cached statements of a connection (close() does it; call it
// before removing a connection made elsewhere that was used through exec or
// select).
void clearStatementCache(const QString& connection);
// How many statements the cache prepared so far (a test watches it grow).
quint64 statementsPrepared();

} // namespace db
