/*
 * Keeps a main-thread list of readers that still hold open statements and has them finish before
 * anything could change their rows. A PendingRead adds itself on construction and removes itself
 * on destruction. A write that may change rows calls beforeWrite, which finishes only the
 * BeforeWrites readers. Closing a connection finishes every reader.
 */
#include "db/DatabasePendingRead.h"

#include "db/DatabaseInternal.h"

#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace db {

namespace {
std::vector<PendingRead *> &pendingReads()
{
    // Newest registration last. The search in finishPendingReads runs from the back, so the newest
    // reader finishes first.
    static std::vector<PendingRead *> reads;
    return reads;
}
} // namespace

PendingRead::PendingRead(std::function<void()> finish, Until until) : m_finish(std::move(finish)), m_until(until)
{
    pendingReads().push_back(this);
}

PendingRead::~PendingRead()
{
    auto &reads = pendingReads();
    reads.erase(std::remove(reads.begin(), reads.end(), this), reads.end());
}

void finishPendingReads(PendingRead::Until which)
{
    if (!detail::inMainThread())
        return;
    auto &reads = pendingReads();
    for (;;) {
        const auto next = std::find_if(reads.rbegin(), reads.rend(), [which](const PendingRead *read) {
            return which == PendingRead::Until::BeforeClose || read->m_until == PendingRead::Until::BeforeWrites;
        });
        if (next == reads.rend())
            return;
        PendingRead *read = *next;
        // The reader is removed before it is called, so it finishes once even if it is reached
        // again. The search restarts after each call because finish may add or remove other
        // readers.
        reads.erase(std::next(next).base());
        // The reader may end itself, and its PendingRead, as it finishes.
        const std::function<void()> finish = read->m_finish;
        finish();
    }
}

namespace detail {

void beforeWrite(sqlite3_stmt *statement)
{
    // A null statement counts as one that may write. A read-only statement leaves the readers
    // alone.
    if (!pendingReads().empty() && (!statement || !sqlite3_stmt_readonly(statement)))
        finishPendingReads(PendingRead::Until::BeforeWrites);
}

} // namespace detail

} // namespace db
