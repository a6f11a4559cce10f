#include "app/ProgramDatabase.h"

#include "platform/Database.h"
#include "platform/DatabaseUse.h"

#include <QLockFile>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Opens g_DB on path and keeps it open only when it is this system's
// database; false with the reason otherwise.
bool openChecked(const QString &path, QString *why)
{
    DbError err;
    if (!db::open(path, &err))
        *why = QStringLiteral("データベースとして開けません（%1）").arg(err.text());
    else if (!db::isSystemDatabase(g_DB(), db::Check::Quick, why))
        db::close();
    return db::isOpen();
}

} // namespace

bool TakeInstanceLock(const QString &appPath)
{
    auto lock = std::make_unique<QLockFile>(appPath + QStringLiteral("ZenbakoMain.lock"));
    // Only a dead holder makes the lock stale, however long the first copy runs.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        instanceLock() = std::move(lock);
        return true;
    }
    if (lock->error() == QLockFile::LockFailedError)
        return false;
    // The folder does not let the lock be made: start without the guard.
    std::fprintf(stderr, "ZenbakoMain: cannot make %s; starting without the single-instance lock\n",
                 qPrintable(lock->fileName()));
    return true;
}

void ReleaseInstanceLock()
{
    instanceLock().reset();
    db::releaseUse();
}

namespace startup {

DatabaseStart openProgramDatabase(const QString &path, const WaitForUse &waitForUse, QString *why)
{
    QString reason;
    if (!openChecked(path, &reason)) {
        *why = reason;
        return DatabaseStart::NotOpened;
    }
    // A copy never runs unmarked: while another copy holds the database to
    // itself (its backup or restore, until the completion box is answered)
    // the start waits for the mark or the user gives up.
    db::UseResult use = db::markUse(path, &reason);
    if (use == db::UseResult::InUse) {
        std::fprintf(stderr, "ZenbakoMain: another copy holds the database (%s); waiting for it\n",
                     qPrintable(reason));
        reason.clear();
        const bool ended = waitForUse([&] {
            QString w;
            const db::UseResult r = db::markUse(path, &w);
            if (r == db::UseResult::InUse)
                return false;
            use = r;
            reason = w;
            return true;
        });
        if (!ended)
            use = db::UseResult::InUse;
    }
    if (use != db::UseResult::Taken) {
        db::close();
        if (use == db::UseResult::Failed) {
            *why = reason;
            return DatabaseStart::MarkFailed;
        }
        return DatabaseStart::GaveUp;
    }
    // The file may have been replaced meanwhile: it is opened again.
    if (db::fileReplaced() && !openChecked(path, &reason)) {
        db::releaseUse();
        *why = reason;
        return DatabaseStart::NotOpened;
    }
    return DatabaseStart::Open;
}

} // namespace startup
