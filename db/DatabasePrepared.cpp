/*
 * Wraps one SQLite statement prepared once and run many times on a connection's raw handle. Each
 * Prepared enters a process-wide list, under a mutex, from construction to destruction, so that
 * releasePreparedOf can finalise a closing connection's statements. After that, runs fail with
 * code 21. exec, run and open pass a prepare step and a step step to detail::runStatement. A
 * failed bind is held in m_bindError until the next run() reports it.
 */
#include "db/DatabasePrepared.h"

#include "db/Database.h"
#include "db/DatabaseInternal.h"

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace db {

namespace {

// The statements of Prepared alive in the process (on any thread), so
// that closing a connection can finalise its own: SQLite refuses to close a
// connection while one of its statements is left, and the connection would
// then stay open, with the file, for good.
struct LivePrepared {
    std::mutex lock;
    std::vector<Prepared *> all;
};
LivePrepared &livePrepared()
{
    static LivePrepared live;
    return live;
}

// An extended code such as SQLITE_IOERR_FSYNC is reduced to its primary code with & 0xff. A
// success code left on the handle becomes SQLITE_ERROR, so the returned DbError always reads as an
// error.
DbError errorOfConnection(sqlite3 *handle)
{
    if (!handle)
        return DbError{1, QStringLiteral("no database connection")};
    const int extended = sqlite3_extended_errcode(handle);
    int code = extended & 0xff;
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        code = SQLITE_ERROR;
    // As errorOf() says it for a statement run through Qt.
    if (extended == SQLITE_READONLY_DBMOVED)
        return DbError{code, QString::fromUtf8(kFileReplacedMessage)};
    DbError out{code, QString::fromUtf8(sqlite3_errmsg(handle))};
    detail::nameTempFolder(out);
    return out;
}

} // namespace

// The constructor registers first, so the destructor's erase finds the entry even when the prepare
// fails.
Prepared::Prepared(const QString &sql, QSqlDatabase db) : m_sql(sql), m_db(db)
{
    {
        LivePrepared &live = livePrepared();
        const std::lock_guard<std::mutex> hold(live.lock);
        live.all.push_back(this);
    }
    sqlite3 *handle = detail::handleOf(db);
    if (!handle) {
        m_prepareError = DbError{1, QStringLiteral("no database connection")};
        return;
    }
    // The length is given in bytes: two per UTF-16 unit. With no tail pointer, only the first
    // statement of sql is compiled.
    if (sqlite3_prepare16_v2(handle, sql.utf16(), int(sql.size() * sizeof(char16_t)), &m_stmt, nullptr)
        != SQLITE_OK) {
        m_prepareError = errorOfConnection(handle);
        // A failed prepare may still leave a handle. Finalising it and nulling m_stmt make ready()
        // report m_prepareError.
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
}

Prepared::~Prepared()
{
    {
        LivePrepared &live = livePrepared();
        const std::lock_guard<std::mutex> hold(live.lock);
        live.all.erase(std::find(live.all.begin(), live.all.end(), this));
    }
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// Runs under the list's lock from releasePreparedOf. The default QSqlDatabase carries an empty
// connection name, so a later close of the same name no longer matches this statement.
void Prepared::release()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_db = QSqlDatabase();
    m_prepareError = DbError{21, QStringLiteral("database is not open")};
}

DbError Prepared::lastError() const
{
    return errorOfConnection(sqlite3_db_handle(m_stmt));
}

// index is 0-based and SQLite's parameters are 1-based. Every integral type binds as a 64-bit
// integer. Any other type binds its toString() text, with SQLITE_TRANSIENT so that SQLite copies
// the temporary string.
int Prepared::bindOne(int index, const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return sqlite3_bind_null(m_stmt, index + 1);
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return sqlite3_bind_int64(m_stmt, index + 1, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(m_stmt, index + 1, v.toDouble());
    default: {
        const QString text = v.toString();
        return sqlite3_bind_text16(m_stmt, index + 1, text.utf16(), int(text.size() * sizeof(char16_t)),
                                   SQLITE_TRANSIENT);
    }
    }
}

// ready() and step() are inline: a builder runs them for every row.
inline bool Prepared::ready(DbError *err) const
{
    if (m_stmt)
        return true;
    if (err)
        *err = m_prepareError;
    return false;
}

// runStatement's prepare for exec() and open(): the statement reset, with
// the values bound.
auto Prepared::bound(const QVariantList &values, DbError *err)
{
    // The lambda holds values by reference, so runStatement must call it before exec or open
    // returns. The statement is handed over even when it is not ready. The reset comes first
    // because SQLite refuses binds to a statement still mid-run. Parameters not in values keep
    // their earlier bindings.
    return [this, &values, err](sqlite3_stmt *&statement) {
        statement = m_stmt;
        if (!ready(err))
            return false;
        sqlite3_reset(m_stmt);
        for (int i = 0; i < values.size(); ++i) {
            if (bindOne(i, values.at(i)) != SQLITE_OK) {
                if (err)
                    *err = lastError();
                return false;
            }
        }
        return true;
    };
}

// The reset follows even a failed step, so the statement holds no lock and can be bound again. A
// statement that returns rows runs only to its first row.
inline bool Prepared::step(DbError *err)
{
    const int rc = sqlite3_step(m_stmt);
    const bool ok = rc == SQLITE_DONE || rc == SQLITE_ROW;
    if (!ok && err)
        *err = lastError();
    sqlite3_reset(m_stmt);
    return ok;
}

bool Prepared::exec(const QVariantList &values, DbError *err)
{
    return detail::runStatement(m_sql, m_db, detail::Purpose::Exec, err, bound(values, err),
                                [&] { return step(err); });
}

// Only the first failing bind is kept until run() reports it.
void Prepared::keep(int rc)
{
    if (rc != SQLITE_OK && !m_bindError.isError())
        m_bindError = lastError();
}

void Prepared::bind(int index, const QVariant &value)
{
    if (m_stmt)
        keep(bindOne(index, value));
}

void Prepared::bindUtf8(int index, QByteArrayView text)
{
    if (m_stmt)
        // An empty text stays a text (a null pointer would bind Null).
        keep(sqlite3_bind_text(m_stmt, index + 1, text.data() ? text.data() : "", int(text.size()),
                               SQLITE_TRANSIENT));
}

// source must stand on a row. SQLite copies the value, so source may step on afterwards.
void Prepared::bindColumn(int index, const Prepared &source, int column)
{
    if (m_stmt)
        keep(sqlite3_bind_value(m_stmt, index + 1, sqlite3_column_value(source.m_stmt, column)));
}

bool Prepared::run(DbError *err)
{
    return detail::runStatement(
        m_sql, m_db, detail::Purpose::Exec, err,
        [&](sqlite3_stmt *&statement) {
            statement = m_stmt;
            if (!ready(err))
                return false;
            // The bind failure is reported once and then cleared, so the next run() after new
            // binds can succeed. The earlier binds stay in place.
            if (m_bindError.isError()) {
                if (err)
                    *err = m_bindError;
                m_bindError = DbError();
                sqlite3_reset(m_stmt);
                return false;
            }
            return true;
        },
        [&] { return step(err); });
}

bool Prepared::open(const QVariantList &values, DbError *err)
{
    // No step is passed, so runStatement only prepares; next() steps the rows.
    return detail::runStatement(m_sql, m_db, detail::Purpose::Query, err, bound(values, err), nullptr);
}

bool Prepared::first(const QVariantList &values, DbError *err)
{
    // A separate error lets first() tell no rows, which leaves err untouched, from a failing step.
    DbError stepError;
    if (!open(values, err) || !next(&stepError)) {
        if (stepError.isError() && err)
            *err = stepError;
        return false;
    }
    return true;
}

bool Prepared::next(DbError *err)
{
    if (!m_stmt) {
        // A read whose connection was closed under it has not come to its
        // end: it fails.
        if (err && m_prepareError.isError())
            *err = m_prepareError;
        return false;
    }
    // A write stepped here (one with RETURNING writes all its rows at its
    // first step) that fails takes the rows the engine undid with it.
    const size_t mark = detail::waitingMark();
    const int rc = sqlite3_step(m_stmt);
    detail::afterStatement(rc == SQLITE_ROW || rc == SQLITE_DONE, mark);
    // At SQLITE_DONE the statement is not reset here; the next open() or finish() resets it.
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE && err)
        *err = lastError();
    return false;
}

QVariant Prepared::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_TEXT: {
        // Read as the file keeps it (UTF-8), converted by Qt.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    default:
        // A NULL column, or any unknown type, yields an invalid QVariant.
        return QVariant();
    }
}

int Prepared::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

QString Prepared::columnName(int column) const
{
    const void *name = m_stmt ? sqlite3_column_name16(m_stmt, column) : nullptr;
    return name ? QString::fromUtf16(static_cast<const char16_t *>(name)) : QString();
}

Prepared::Type Prepared::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER: return Type::Integer;
    case SQLITE_FLOAT: return Type::Real;
    case SQLITE_TEXT: return Type::Text;
    case SQLITE_BLOB: return Type::Blob;
    default: return Type::Null;
    }
}

QByteArrayView Prepared::bytes(int column) const
{
    // Only a blob is read raw. SQLite renders an integer or a real as its text, and a NULL reads
    // as a null view of size 0.
    const void *data = sqlite3_column_type(m_stmt, column) == SQLITE_BLOB ? sqlite3_column_blob(m_stmt, column)
                                                                         : sqlite3_column_text(m_stmt, column);
    return QByteArrayView(static_cast<const char *>(data), sqlite3_column_bytes(m_stmt, column));
}

QByteArrayView Prepared::textBytes(int column) const
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

bool Prepared::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

double Prepared::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

qint64 Prepared::integer(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

void Prepared::finish()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

qint64 Prepared::lastInsertId() const
{
    // This is the connection's last insert, whichever statement on that connection made it.
    return m_stmt ? sqlite3_last_insert_rowid(sqlite3_db_handle(m_stmt)) : 0;
}

namespace detail {

void releasePreparedOf(const QString &connection)
{
    // Holding the lock keeps other threads from adding or destroying Prepared objects while the
    // matching connection's statements are finalised.
    LivePrepared &live = livePrepared();
    const std::lock_guard<std::mutex> hold(live.lock);
    for (Prepared *statement : live.all)
        if (statement->m_db.connectionName() == connection)
            statement->release();
}

} // namespace detail

} // namespace db
