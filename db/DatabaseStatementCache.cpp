#include "db/DatabaseStatementCache.h"

#include "db/Database.h"
#include "db/DatabaseInternal.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlResult>

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db::detail {

// An idle prepared statement. schema is the schema version it last ran
// against, or -1 when a schema change cannot alter its result columns.
struct IdleStatement {
    QSqlQuery query;
    qint64 schema = -1;
};

// Idle statements of one SQL text (more than one when the same statement was
// in use twice at once, e.g. a look-up inside its own loop).
struct CacheSlot {
    std::vector<IdleStatement> idle;
    quint64 lastUse = 0;
};

struct ConnectionCache {
    QPointer<QSqlDriver> driver; // the driver the statements were prepared on
    quint64 generation = 0;      // changes whenever the cache is emptied
    std::unordered_map<QString, CacheSlot> byText[2]; // [forwardOnly], by SQL text
    int idleCount = 0;
    quint64 clock = 0;
    std::optional<QSqlQuery> schemaQuery; // PRAGMA schema_version
};

} // namespace db::detail

namespace {

using db::detail::CacheSlot;
using db::detail::ConnectionCache;
using db::detail::IdleStatement;
using db::detail::Lease;
using db::detail::inMainThread;
using db::detail::statementOf;

constexpr int kMaxIdlePerText = 4;

std::atomic<quint64> &preparedCounter()
{
    static std::atomic<quint64> n{0};
    return n;
}

quint64 nextGeneration()
{
    static quint64 g = 0;
    return ++g;
}

std::unordered_map<QString, ConnectionCache> &caches()
{
    static std::unordered_map<QString, ConnectionCache> c;
    return c;
}

bool cacheUsable()
{
    if (!inMainThread())
        return false;
    db::detail::endWithApplication();
    return true;
}

// The schema version of the connection, -2 when it cannot be read.
qint64 schemaVersion(ConnectionCache &c, const QSqlDatabase &db)
{
    if (!c.schemaQuery || !statementOf(*c.schemaQuery)) {
        c.schemaQuery.emplace(db);
        if (!c.schemaQuery->prepare(QStringLiteral("PRAGMA schema_version")))
            return -2;
    }
    qint64 v = -2;
    if (c.schemaQuery->exec() && c.schemaQuery->next())
        v = c.schemaQuery->value(0).toLongLong();
    c.schemaQuery->finish();
    return v;
}

// SQLite prepares a statement again on its own after a schema change, and a
// "SELECT *" may then return more columns than on its first run, which the Qt
// driver does not expect (it writes past its row buffer). Such a statement
// is only reused while the schema version is the one it last ran against.
bool resultColumnsMayChange(const QString &sql, const QSqlQuery &q)
{
    sqlite3_stmt *stmt = statementOf(q);
    return sql.contains(QLatin1Char('*')) && stmt && sqlite3_column_count(stmt) > 0;
}

ConnectionCache *cacheFor(const QSqlDatabase &db)
{
    if (!cacheUsable())
        return nullptr;
    ConnectionCache &c = caches()[db.connectionName()];
    if (c.driver != db.driver() || c.generation == 0) {
        // A new connection under this name: the old statements are void.
        c.byText[0].clear();
        c.byText[1].clear();
        c.schemaQuery.reset();
        c.idleCount = 0;
        c.driver = db.driver();
        c.generation = nextGeneration();
    }
    return &c;
}

// Keeps a statement that has run for the next run of its text, reset so that
// it holds no lock. The least recently used texts go beyond the bound.
void keepIdle(ConnectionCache &c, CacheSlot &slot, qint64 schema, QSqlQuery &&q)
{
    q.finish();
    slot.lastUse = ++c.clock;
    if (int(slot.idle.size()) >= kMaxIdlePerText)
        return;
    slot.idle.push_back(IdleStatement{std::move(q), schema});
    ++c.idleCount;
    while (c.idleCount > db::kStatementCacheSize) {
        std::unordered_map<QString, CacheSlot> *from = nullptr;
        std::unordered_map<QString, CacheSlot>::iterator oldest;
        for (auto &byText : c.byText)
            for (auto it = byText.begin(); it != byText.end(); ++it)
                if (!it->second.idle.empty() && &it->second != &slot
                    && (!from || it->second.lastUse < oldest->second.lastUse)) {
                    from = &byText;
                    oldest = it;
                }
        if (!from)
            break;
        c.idleCount -= int(oldest->second.idle.size());
        from->erase(oldest);
    }
    // Texts whose statements are all on loan or failed leave empty slots.
    if (c.byText[0].size() + c.byText[1].size() > size_t(4 * db::kStatementCacheSize)) {
        for (auto &byText : c.byText)
            for (auto it = byText.begin(); it != byText.end();)
                it = it->second.idle.empty() && &it->second != &slot ? byText.erase(it) : std::next(it);
    }
}

// Gives back a statement lent to a select() caller, unless its connection's
// cache was emptied meanwhile or the caller prepared other text on it.
void giveBack(const QString &connection, const QString &sql, bool forwardOnly, quint64 generation,
              qint64 schema, QSqlQuery &&q)
{
    if (!cacheUsable())
        return;
    auto ci = caches().find(connection);
    if (ci == caches().end() || ci->second.generation != generation || q.lastQuery() != sql)
        return;
    keepIdle(ci->second, ci->second.byText[forwardOnly ? 1 : 0][sql], schema, std::move(q));
}

} // namespace

namespace db::detail {

std::optional<Lease> acquire(const QSqlDatabase &db, const QString &sql, int paramCount, bool forwardOnly,
                             DbError *err)
{
    ConnectionCache *c = cacheFor(db);
    CacheSlot *slot = c ? &c->byText[forwardOnly ? 1 : 0][sql] : nullptr;
    if (slot) {
        slot->lastUse = ++c->clock;
        while (!slot->idle.empty()) {
            IdleStatement s = std::move(slot->idle.back());
            slot->idle.pop_back();
            --c->idleCount;
            // A driver closed and opened again has finalized the statement.
            // Values left bound from the last run would stand in for missing
            // ones: only a statement bound with as many is reused.
            if (!statementOf(s.query) || s.query.boundValues().size() != paramCount)
                continue;
            if (s.schema >= 0 && s.schema != schemaVersion(*c, db))
                continue;
            return Lease{std::move(s.query), c, slot, s.schema};
        }
    }
    QSqlQuery q(db);
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql)) {
        setError(err, db::errorOf(q.lastError()));
        return std::nullopt;
    }
    ++preparedCounter();
    Lease lease{std::move(q), c, slot, -1};
    if (c && resultColumnsMayChange(sql, lease.query))
        lease.schema = schemaVersion(*c, db);
    return lease;
}

void keep(Lease &&lease)
{
    if (lease.cache)
        keepIdle(*lease.cache, *lease.slot, lease.schema, std::move(lease.query));
}

quint64 generationOf(const Lease &lease)
{
    return lease.cache ? lease.cache->generation : 0;
}

void clearAllStatementCaches()
{
    caches().clear();
}

} // namespace db::detail

namespace db {

Query::Query(QSqlQuery &&query, QString connection, quint64 generation, qint64 schema)
    : QSqlQuery(std::move(query)), m_connection(std::move(connection)), m_generation(generation),
      m_schema(schema)
{
    m_sql = lastQuery();
    m_forwardOnly = isForwardOnly();
}

Query::Query(Query &&other) noexcept
    : QSqlQuery(std::move(static_cast<QSqlQuery &>(other))), m_sql(std::move(other.m_sql)),
      m_connection(std::move(other.m_connection)), m_generation(std::exchange(other.m_generation, 0)),
      m_schema(other.m_schema), m_forwardOnly(other.m_forwardOnly)
{
}

Query &Query::operator=(Query &&other) noexcept
{
    if (this != &other) {
        Query taken(std::move(other));
        QSqlQuery::swap(taken);
        std::swap(m_sql, taken.m_sql);
        std::swap(m_connection, taken.m_connection);
        std::swap(m_generation, taken.m_generation);
        std::swap(m_schema, taken.m_schema);
        std::swap(m_forwardOnly, taken.m_forwardOnly);
    } // taken gives this object's former statement back
    return *this;
}

Query::~Query()
{
    if (m_generation == 0)
        return;
    // A QSqlQuery is one pointer to its shared data; a caller that moved the
    // query out of this object left it null, and there is nothing to give back.
    static_assert(sizeof(QSqlQuery) == sizeof(void *));
    void *data = nullptr;
    std::memcpy(&data, static_cast<const void *>(static_cast<QSqlQuery *>(this)), sizeof data);
    if (!data)
        return;
    giveBack(m_connection, m_sql, m_forwardOnly, m_generation, m_schema,
             std::move(static_cast<QSqlQuery &>(*this)));
}

void clearStatementCache(const QString &connection)
{
    if (cacheUsable())
        caches().erase(connection);
}

quint64 statementsPrepared()
{
    return preparedCounter().load();
}

} // namespace db
