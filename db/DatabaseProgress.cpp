#include "db/DatabaseProgress.h"

#include "db/DatabaseInternal.h"

#include <sqlite3.h>

#include <utility>

namespace db {

namespace {

// The engine calls the handler every this many of its virtual machine's
// instructions: some tens of microseconds of work, so the clock is read
// often enough for a tick on time and rarely enough to cost nothing.
constexpr int kInstructionsBetweenLooks = 10000;

} // namespace

TickWhileRunning::TickWhileRunning(const QSqlDatabase &db, std::function<void()> tick, int intervalMs)
    : m_connection(db.connectionName()), m_handle(detail::handleOf(db)), m_tick(std::move(tick)), m_intervalMs(intervalMs)
{
    m_since.start();
    if (m_handle && m_tick)
        sqlite3_progress_handler(m_handle, kInstructionsBetweenLooks, &TickWhileRunning::onProgress, this);
}

TickWhileRunning::~TickWhileRunning()
{
    if (!m_handle || !m_tick || !QSqlDatabase::contains(m_connection))
        return;
    if (detail::handleOf(QSqlDatabase::database(m_connection, false)) == m_handle)
        sqlite3_progress_handler(m_handle, 0, nullptr, nullptr);
}

int TickWhileRunning::onProgress(void *self)
{
    auto *ticking = static_cast<TickWhileRunning *>(self);
    if (ticking->m_since.elapsed() >= ticking->m_intervalMs) {
        ticking->m_tick();
        ticking->m_since.start();
    }
    return 0; // the statement goes on
}

} // namespace db
