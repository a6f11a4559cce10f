#include "app/ProgramDatabase.h"

#include "platform/Database.h"
#include "platform/DatabaseJournal.h"
#include "platform/DatabaseUse.h"
#include "platform/Schema.h"

#include <QLockFile>

#include <cstdio>
#include <memory>

namespace {

using startup::DatabaseStart;

std::unique_ptr<QLockFile> &instanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Opens g_DB on path and keeps it open only when it is this system's
// database of a revision this copy knows; the refusal with its reason or
// message otherwise. Nothing is written to the file.
DatabaseStart openChecked(const QString &path, QString *why)
{
    if (db::isJetFile(path)) {
        *why = startup::earlierProgramMessage(path);
        return DatabaseStart::EarlierProgram;
    }
    DbError err;
    if (!db::open(path, &err)) {
        *why = QStringLiteral("データベースとして開けません（%1）").arg(err.text());
        return DatabaseStart::NotOpened;
    }
    // A later version may have changed what this one would check or write.
    const int revision = schema::fileRevision(g_DB(), &err);
    if (revision > schema::kRevision) {
        db::close();
        *why = startup::laterRevisionMessage(path, revision);
        return DatabaseStart::LaterRevision;
    }
    if (revision < 0) {
        db::close();
        *why = QStringLiteral("データベースとして読めません（%1）").arg(err.text());
        return DatabaseStart::NotOpened;
    }
    if (!db::isSystemDatabase(g_DB(), db::Check::Quick, why)) {
        db::close();
        return DatabaseStart::NotOpened;
    }
    return DatabaseStart::Open;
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

const char *const kMovingDataSection = "Moving a kitchen's data from the earlier program";

QString earlierProgramMessage(const QString &path)
{
    return QStringLiteral("給食データベースは以前のプログラムのデータベース（Jet/Access 形式）です．\r\n%1\r\n"
                          "このプログラムはこの形式のファイルを開きません．ファイルはそのままにしてあります．\r\n"
                          "データの移し方は，README の「%2」の節を見て下さい．")
        .arg(path, QString::fromLatin1(kMovingDataSection));
}

QString laterRevisionMessage(const QString &path, int fileRevision)
{
    return QStringLiteral("給食データベースは，このプログラムより新しい版のプログラムで更新されています．\r\n%1\r\n"
                          "データベースの版：%2　このプログラムの版：%3\r\n"
                          "このプログラムでは開けません．ファイルはそのままにしてあります．"
                          "新しい版のプログラムを使って下さい．")
        .arg(path)
        .arg(fileRevision)
        .arg(schema::kRevision);
}

DatabaseStart openProgramDatabase(const QString &path, const WaitForUse &waitForUse, QString *why)
{
    QString reason;
    if (const DatabaseStart checked = openChecked(path, &reason); checked != DatabaseStart::Open) {
        *why = reason;
        return checked;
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
    if (db::fileReplaced()) {
        if (const DatabaseStart checked = openChecked(path, &reason); checked != DatabaseStart::Open) {
            db::releaseUse();
            *why = reason;
            return checked;
        }
    }
    // The journal its folder calls for, changed only while no other copy,
    // perhaps on another PC, uses the file.
    if (!db::settleJournal(&reason)) {
        db::close();
        db::releaseUse();
        *why = reason;
        return DatabaseStart::LogInUse;
    }
    return DatabaseStart::Open;
}

} // namespace startup
