#pragma once
// A reader that keeps a statement open across turns of the event loop and
// must have read its rows before anything changes them (a preview copying
// the rest of its report's rows between the user's events). While one is
// registered, closing or opening the program's connection first has it
// finish (once: it is then unregistered). A reader on the program's
// connection (BeforeWrites) also finishes before a statement that may
// write (on any connection of the main thread) and before any connection
// opens or closes; a reader on a connection of its own to a file kept with
// the write-ahead log (BeforeClose) reads its snapshot whatever is written
// meanwhile (db/DatabaseJournal.h).

#include <functional>

namespace db {

class PendingRead {
public:
    enum class Until { BeforeWrites, BeforeClose };
    explicit PendingRead(std::function<void()> finish, Until until = Until::BeforeWrites);
    ~PendingRead();
    PendingRead(const PendingRead&) = delete;
    PendingRead& operator=(const PendingRead&) = delete;

private:
    friend void finishPendingReads(PendingRead::Until);
    std::function<void()> m_finish;
    Until m_until;
};
// Has the pending reads finish now: those that must finish before writes,
// or (BeforeClose) every one.
void finishPendingReads(PendingRead::Until which = PendingRead::Until::BeforeClose);

} // namespace db
