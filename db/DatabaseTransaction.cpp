#include "db/DatabaseTransaction.h"

#include "db/DatabaseInternal.h"

#include <QHash>
#include <QSqlQuery>

#include <atomic>

namespace {

// Transaction guards that could not begin, per connection. While one is
// alive no statement is written on that connection: the statements its owner
// goes on to run would otherwise be saved one by one outside any transaction.
QHash<QString, int> &brokenGuards()
{
    static QHash<QString, int> counts;
    return counts;
}

} // namespace

namespace db::detail {

bool refusedByBrokenGuard(const QSqlDatabase &db, DbError *err)
{
    if (brokenGuards().value(db.connectionName()) == 0)
        return false;
    setError(err, DbError{1, QStringLiteral("the transaction could not begin; nothing is written")});
    return true;
}

} // namespace db::detail

Transaction::Transaction(QSqlDatabase db, Lock lock) : m_db(std::move(db))
{
    static std::atomic<int> counter{0};
    m_name = QStringLiteral("zb_sp_%1").arg(++counter);
    m_watched = db::detail::watchedConnection(m_db);
    if (m_watched)
        db::detail::settleStored();
    m_outermost = db::detail::outsideTransaction(m_db);
    if (lock == Lock::Write && m_outermost) {
        m_began = true;
        m_active = db::detail::execUncached(QStringLiteral("BEGIN IMMEDIATE"), &m_error, m_db);
        // With the write lock held no other copy can raise the file's
        // revision before this transaction ends: it is checked now, and
        // that the file is still the one the connection opened.
        if (m_active && db::detail::refusedToWrite(m_db, &m_error)) {
            QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
            m_active = false;
        }
    } else {
        m_active = db::detail::execUncached(QStringLiteral("SAVEPOINT ") + m_name, &m_error, m_db);
    }
    if (!m_active) {
        m_broken = true;
        ++brokenGuards()[m_db.connectionName()];
        ++db::detail::brokenGuardsAlive;
    }
    m_watched = m_watched && m_active;
    if (m_watched)
        m_mark = db::detail::waitingMark();
}

Transaction::~Transaction()
{
    if (m_active)
        rollback();
    if (m_broken) {
        --db::detail::brokenGuardsAlive;
        if (--brokenGuards()[m_db.connectionName()] <= 0)
            brokenGuards().remove(m_db.connectionName());
    }
}

bool Transaction::commit()
{
    if (!m_active)
        return false;
    if (!db::detail::execUncached(m_began ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_name,
                          &m_error, m_db)) {
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

bool Transaction::commit(DbError *err)
{
    if (commit())
        return true;
    if (err)
        *err = m_error;
    return false;
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // The guard's own rollback is never a target of the failure injector.
    {
        QSqlQuery q(m_db);
        // The guard that began the transaction ends it whole: an outermost
        // savepoint's RELEASE would have to commit, which a reader of the
        // file may refuse (busy), leaving the transaction open and every
        // later write inside it, never stored.
        if (m_began || m_outermost) {
            q.exec(QStringLiteral("ROLLBACK"));
        } else {
            q.exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
            q.exec(QStringLiteral("RELEASE SAVEPOINT ") + m_name);
        }
    }
    // What waited for a commit since the guard began goes with it (the
    // engine's rollback hook drops all of an outermost ROLLBACK itself).
    if (m_watched) {
        db::detail::dropWaitingSince(m_mark);
        db::detail::settleStored();
    }
}
