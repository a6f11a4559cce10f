#include "app/DatabaseBackup.h"

#include "app/StartRefusalText.h"

#include "base/Globals.h"
#include "base/Module2.h"
#include "base/SaveFile.h"
#include "base/SharedFolder.h"
#include "db/Database.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseUse.h"
#include "db/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace backup {

namespace {

FailurePoint &failurePoint()
{
    static FailurePoint f;
    return f;
}

bool fails(Step s)
{
    return failurePoint() && failurePoint()(s);
}

Notice warning(const QString &text, const QString &caption)
{
    return {Notice::Icon::Warning, text, caption};
}

QString withDetails(const QString &text, int number, const QString &description)
{
    return text + QLatin1Char('\r') + QString::number(number) + QLatin1Char('\r') + description;
}

// A failed file step as the messages give it: the system's error number and
// the file with the system's reason.
struct Failure {
    int number = 1;
    QString text;
};

// The failure errno tells, on path.
Failure systemFailure(const QString &path)
{
    const int number = errno;
    return {number, QStringLiteral("%1: %2").arg(path, systemErrorText(number))};
}

// Flushes a file or a folder (the record of a rename) to the disk.
bool syncPath(const QString &path, bool folder)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

// Gives file the group and permission bits of model, so that a data folder
// shared by a group keeps its write access after the file is replaced.
bool takeModeAndGroup(const QString &model, const QString &file, Failure *error)
{
    struct stat want {}, have {};
    const QByteArray m = QFile::encodeName(model), f = QFile::encodeName(file);
    if (::stat(m.constData(), &want) != 0) {
        *error = systemFailure(model);
        return false;
    }
    if (::stat(f.constData(), &have) != 0) {
        *error = systemFailure(file);
        return false;
    }
    // The group first: changing it may clear the set-group-ID bit.
    if (have.st_gid != want.st_gid && ::chown(f.constData(), uid_t(-1), want.st_gid) != 0) {
        const int number = errno;
        *error = {number, QStringLiteral("%1 のグループを %2 にできません（%3）")
                              .arg(file)
                              .arg(want.st_gid)
                              .arg(systemErrorText(number))};
        return false;
    }
    if (::chmod(f.constData(), want.st_mode & 07777) != 0) {
        const int number = errno;
        *error = {number, QStringLiteral("%1 の許可を変えられません（%2）").arg(file, systemErrorText(number))};
        return false;
    }
    return true;
}

// Appends the bytes of in to out, in the kernel where the file systems allow
// it (copy_file_range), else through a buffer. False with errno set on a
// failure; *reading tells whether it was reading the source that failed.
bool copyBytes(int in, int out, bool *reading)
{
    *reading = false;
    bool inKernel = true;
    std::vector<char> buffer;
    for (;;) {
        if (inKernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            inKernel = false;  // not between these files: go on through the buffer
            buffer.resize(1 << 20);
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *reading = true;
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer.data() + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return false;
            }
            done += w;
        }
    }
}

// Copies source into a new file temp with source's permission bits and
// flushes it to the disk; false and *error with the system's reason.
bool copyWhole(const QString &source, const QString &temp, Failure *error)
{
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        *error = systemFailure(source);
        return false;
    }
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    struct stat st {};
    if (::fstat(in, &st) != 0) {
        *error = systemFailure(source);
        return false;
    }
    const int out = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0) {
        *error = systemFailure(temp);
        return false;
    }
    bool reading = false;
    bool ok = copyBytes(in, out, &reading);
    if (!ok)
        *error = systemFailure(reading ? source : temp);
    if (ok && (::fchmod(out, st.st_mode & 07777) != 0 || ::fsync(out) != 0)) {
        *error = systemFailure(temp);
        ok = false;
    }
    if (::close(out) != 0 && ok) {
        *error = systemFailure(temp);
        ok = false;
    }
    return ok;
}

// Copies a file whole beside target (target + ".part"), flushed to the disk.
// With model, the copy takes model's group and permission bits.
bool copyBeside(const QString &source, const QString &target, Step step, const QString &model, Failure *error)
{
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    bool ok = true;
    if (fails(step)) {
        *error = {1, QStringLiteral("copy to %1 failed").arg(temp)};
        ok = false;
    }
    ok = ok && copyWhole(source, temp, error);
    if (ok && !model.isEmpty())
        ok = takeModeAndGroup(model, temp, error);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

// Renames temp over target in one step and records the rename on the disk;
// false (and *error with the system's reason) when it cannot.
bool renameOver(const QString &temp, const QString &target, Failure *error = nullptr)
{
    if (std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        if (error)
            *error = systemFailure(target);
        return false;
    }
    syncPath(folderOf(target), true);
    return true;
}

struct Outcome {
    bool ok = false;
    DbError error;
};

// VACUUM INTO the work file, on a connection of the worker's own. The work
// file needs no flush of its own: the copies made from it are flushed.
Outcome compactInto(const QString &live, const QString &work)
{
    Outcome o;
    if (fails(Step::Compact)) {
        o.error = DbError{1, QStringLiteral("VACUUM INTO failed")};
        return o;
    }
    const QString connection = QStringLiteral("zenbako_backup");
    if (db::open(live, &o.error, connection)) {
        const QSqlDatabase c = QSqlDatabase::database(connection, false);
        o.ok = db::exec(QStringLiteral("PRAGMA synchronous = OFF"), {}, &o.error, c)
            && db::exec(QStringLiteral("VACUUM INTO ?"), {work}, &o.error, c);
    }
    db::close(connection);
    if (!o.ok && !o.error.isError())
        o.error = DbError{1, QStringLiteral("VACUUM INTO failed")};
    return o;
}

// The quick check of the compacted copy (its indexes are freshly built) and
// the two copies made from it, side by side: the copies are only renamed into
// place once the check has passed.
struct Copies {
    bool checked = false;
    QString why;
    bool backupCopied = false;
    Failure backupError;
    bool liveCopied = false;
    Failure liveError;
};

Copies checkAndCopy(const QString &work, const QString &backupFile, const QString &live)
{
    Copies r;
    std::thread toBackup([&] {
        r.backupCopied = copyBeside(work, backupFile, Step::BackupCopy, QString(), &r.backupError);
        // In a backup folder its group shares, the group's.
        if (r.backupCopied)
            shareWithFolderGroup(backupFile + QStringLiteral(".part"));
    });
    std::thread toLive([&] { r.liveCopied = copyBeside(work, live, Step::LiveCopy, live, &r.liveError); });
    r.checked = isSystemDatabase(work, &r.why, db::Check::Quick);
    toBackup.join();
    toLive.join();
    return r;
}

// Opens g_DB on the live file again. A database that cannot be opened leaves
// the program unable to work: say so; the caller ends the program.
bool reopenLive(const QString &live, const Screen &screen)
{
    DbError err;
    // The file replaced keeps the journal its folder calls for (this copy
    // holds it alone).
    if (!fails(Step::Reopen) && db::open(live, &err) && db::settleJournal())
        return true;
    db::close();
    screen.show({Notice::Icon::Critical,
                 QStringLiteral("給食データベースを開き直せませんでした．\r\n") + live
                     + QStringLiteral("\r\nプログラムを終了します．"),
                 QStringLiteral("データベースエラー")});
    return false;
}

void endAfterLostDatabase()
{
    // Without its database the program cannot go on; it ends cleanly.
    QCoreApplication::exit(1);
}

// Why the live file was not replaced (the live file is unchanged then).
enum class NotReplaced { No, Failed, LogHeld };

// The reason when another program keeps the database open, so that the
// program's close could not move the log into the file and remove it: the
// log left beside the file would be read into the file that replaces it.
QString logHeldReason(const QString &live)
{
    return QStringLiteral("給食データベースの書き込みの記録 %1-wal が残っているため，置き換えられません．\r\n"
                          "別のプログラムがデータベースを開いているときは，そのプログラムを終了してから，"
                          "もう一度実行して下さい．")
        .arg(live);
}

// Closes g_DB, renames the whole copy livePart over the live file in one step
// and opens g_DB again. *notReplaced tells whether the rename took place, and
// why not. False when the database could not be opened again: the program
// then ends.
bool replaceLive(const QString &live, const QString &livePart, NotReplaced *notReplaced, const Screen &screen)
{
    db::close();
    if (fails(Step::LiveReplace))
        *notReplaced = NotReplaced::Failed;
    else if (!db::journalGone(live))
        *notReplaced = NotReplaced::LogHeld;
    else
        *notReplaced = renameOver(livePart, live) ? NotReplaced::No : NotReplaced::Failed;
    if (*notReplaced != NotReplaced::No)
        QFile::remove(livePart);
    if (!reopenLive(live, screen)) {
        endAfterLostDatabase();
        return false;
    }
    return true;
}

// The refusal of a backup folder that is not there.
QString missingBackupFolderText(const QString &folder)
{
    return QStringLiteral("バックアップフォルダ %1 がありません．\r\n"
                          "USB メモリなどに保存するときは，差し込んでから（ネットワーク上のフォルダは，つないでから）"
                          "もう一度保存をクリックして下さい．\r\n"
                          "このパソコンのフォルダに保存するときは，そのフォルダを作るか，"
                          "「給食.ini」の[BACKUP]を確認して下さい．このプログラムはバックアップフォルダを作りません．")
        .arg(QDir::toNativeSeparators(folder));
}

// A live file that a later version of the program has raised: this program
// neither replaces it with a copy of its own making (nor makes a backup of
// that revision) nor puts a backup over it. what: what it cannot do.
QString raisedFileText(const QString &live, int revision, const QString &what)
{
    return QStringLiteral("給食データベースは，このプログラムより新しい版のプログラムで更新されています．\r\n%1\r\n"
                          "データベースの版：%2　このプログラムの版：%3\r\n"
                          "このプログラムでは%4．ファイルはそのままにしてあります．新しい版のプログラムを使って下さい．")
        .arg(live)
        .arg(revision)
        .arg(schema::kRevision)
        .arg(what);
}

const QString kNoBackupOfARaisedFile = QStringLiteral("控を作成できません");

QString cleanFolder(const QString &folder)
{
    return QDir::cleanPath(QDir(folder.trimmed()).absolutePath());
}

} // namespace

QString Paths::backupFile() const
{
    QString folder = backupPath.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + QStringLiteral("Menudex5.MDB");
}

bool Paths::sameFolders() const
{
    return cleanFolder(dataPath) == cleanFolder(backupPath);
}

void setFailurePoint(FailurePoint f)
{
    failurePoint() = std::move(f);
}

Paths programPaths()
{
    return Paths{g_AppPath, g_DataPath, g_BackupPath};
}

bool isSystemDatabase(const QString &file, QString *why, db::Check depth)
{
    if (fails(Step::Check)) {
        if (why)
            *why = QStringLiteral("check failed");
        return false;
    }
    db::FileFault fault;
    if (db::isSystemDatabaseFile(file, depth, &fault))
        return true;
    if (why)
        *why = startup::fileFaultText(fault);
    return false;
}

bool runBackup(const Paths &paths, const QString &caption, const Screen &screen)
{
    // 1. The backup folder must be named and must not be the data folder.
    if (paths.backupPath.trimmed().isEmpty() || paths.sameFolders()) {
        screen.show(warning(QStringLiteral("給食.INIファイルの設定が不正です。[BACKUP]の設定を確認してください。"), caption));
        return false;
    }
    // The backup folder is never made: one on a medium that is not plugged
    // in (a USB stick, a share not mounted) would be made on this PC's own
    // disk, and the backup would be there instead. It is looked for before
    // anything is touched, and again before the backup file is written.
    if (const QString folder = paths.backupPath.trimmed(); !QFileInfo(folder).isDir()) {
        screen.show(warning(missingBackupFolderText(folder), caption));
        return false;
    }
    const QString live = db::filePath(g_DB());
    // The live file is replaced under every user: no other copy may use it.
    const db::ExclusiveUse use(live);
    if (!use.isTaken()) {
        screen.show(warning(use.message(), caption));
        return false;
    }
    // Its revision, read before anything is made: a file a later version
    // raised is left as it is; so is a file put in its place meanwhile.
    if (const std::optional<int> later = db::laterRevision(g_DB())) {
        screen.show(warning(raisedFileText(live, *later, kNoBackupOfARaisedFile), caption));
        return false;
    }
    if (DbError replaced; db::refusedAsReplaced(&replaced)) {
        screen.show(warning(replaced.description, caption));
        return false;
    }
    // 2. The work folder (in a program folder its group shares, the
    // group's, base/SharedFolder.h).
    if (!MakeFolder(paths.workFolder())) {
        screen.show(warning(QStringLiteral("テンプフォルダの作成に失敗しました。"), caption));
        return false;
    }
    // 3. The previous work file goes, with a journal an interrupted
    // compaction may have left (the engine would roll it back into the new
    // work file).
    const QString work = paths.workFile();
    const QString workJournal = work + QStringLiteral("-journal");
    for (const QString &file : {work, workJournal}) {
        if (::unlink(QFile::encodeName(file).constData()) != 0 && errno != ENOENT) {
            const Failure error = systemFailure(file);
            screen.show(warning(withDetails(QStringLiteral("一時ファイルTemp_DB.mdbの初期化に失敗しました。読取専用になっていないか確認してください。"),
                                            error.number, error.text),
                                caption));
            return false;
        }
    }
    // From here every failure removes the work file and its journal: the
    // file is as large as the database, and a disk that is already full must
    // not lose more space.
    bool done = false;
    const auto removeWork = qScopeGuard([&] {
        if (!done) {
            QFile::remove(work);
            QFile::remove(workJournal);
        }
    });
    // 4. The compacted copy, made from the live file.
    Outcome compacted;
    screen.aside(QStringLiteral("データベースを最適化しています．．．"), [&] { compacted = compactInto(live, work); });
    if (!compacted.ok) {
        screen.show(warning(withDetails(QStringLiteral("データベースの最適化中にエラーが発生しました。"), compacted.error.number,
                                        compacted.error.description),
                            caption));
        return false;
    }
    // The work file, which the next backup replaces, may be that of another
    // user of a program folder its group shares.
    shareWithFolderGroup(work);
    // 5. The backup folder, still there (the medium may have been taken out).
    if (const QString folder = paths.backupPath.trimmed(); !QFileInfo(folder).isDir()) {
        screen.show(warning(missingBackupFolderText(folder), caption));
        return false;
    }
    // The check of the copy (step 4) while it is copied whole beside the
    // backup file (6–7) and beside the live file (8–9), the latter with the
    // live file's group and permission bits.
    const QString backupFile = paths.backupFile();
    const QString backupPart = backupFile + QStringLiteral(".part");
    const QString livePart = live + QStringLiteral(".part");
    const auto dropParts = qScopeGuard([&] {
        QFile::remove(backupPart);
        QFile::remove(livePart);
    });
    Copies copies;
    screen.aside(QStringLiteral("データを保存しています．．．"), [&] { copies = checkAndCopy(work, backupFile, live); });
    if (!copies.checked) {
        screen.show(warning(withDetails(QStringLiteral("データベースの最適化中にエラーが発生しました。"), 1, copies.why), caption));
        return false;
    }
    // Raised meanwhile (by a version that did not wait for this copy): the
    // copy made of it is neither the backup nor the live file.
    if (const int copied = schema::fileRevision(work); copied > schema::kRevision) {
        screen.show(warning(raisedFileText(live, copied, kNoBackupOfARaisedFile), caption));
        return false;
    }
    if (const std::optional<int> later = db::laterRevision(g_DB())) {
        screen.show(warning(raisedFileText(live, *later, kNoBackupOfARaisedFile), caption));
        return false;
    }
    // 6–7. The backup file, replaced whole.
    Failure replaceError{1, QStringLiteral("rename to %1 failed").arg(backupFile)};
    if (!copies.backupCopied || fails(Step::BackupReplace) || !renameOver(backupPart, backupFile, &replaceError)) {
        const Failure &error = copies.backupCopied ? replaceError : copies.backupError;
        screen.show(warning(withDetails(QStringLiteral("バックアップ中にエラーが発生しました。"), error.number, error.text), caption));
        return false;
    }
    if (!QFileInfo::exists(backupFile)) {
        screen.show(warning(QStringLiteral("バックアップに失敗しました。"), caption));
        return false;
    }
    // 8–9. The live file replaced by the compacted copy, renamed over it
    // while the connection is closed.
    if (!copies.liveCopied) {
        screen.show(warning(withDetails(QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。"), copies.liveError.number,
                                        copies.liveError.text),
                            caption));
        return false;
    }
    NotReplaced notReplaced = NotReplaced::No;
    if (!replaceLive(live, livePart, &notReplaced, screen))
        return false;
    if (notReplaced != NotReplaced::No) {
        // The backup file is written; the live file stays as it was.
        const QString reason = notReplaced == NotReplaced::LogHeld
                                   ? logHeldReason(live) + QStringLiteral("\r\nバックアップファイルは保存しました．元のデータベースはそのままです．")
                                   : live;
        screen.show(warning(withDetails(QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。"), 1, reason), caption));
        return false;
    }
    // 10. The work file stays until the next backup.
    done = true;
    screen.show({Notice::Icon::Information, QStringLiteral("バックアップを完了しました。"), caption});
    return true;
}

bool runRestore(const Paths &paths, const Screen &screen)
{
    const QString title = QStringLiteral("バックアップエラー");
    const QString notReady = QStringLiteral("装置が準備できていません．\r\n準備ができたら『ＯＫ』をクリックして下さい．");
    const QString live = db::filePath(g_DB());
    // The live file is replaced under every user: no other copy may use it.
    const db::ExclusiveUse use(live);
    if (!use.isTaken()) {
        screen.show({Notice::Icon::Critical, use.message(), title});
        return false;
    }
    // Its revision, read before anything is read or copied: no backup goes
    // over a file a later version raised, whatever its revision.
    if (const std::optional<int> later = db::laterRevision(g_DB())) {
        screen.show({Notice::Icon::Critical, raisedFileText(live, *later, QStringLiteral("復元できません")), title});
        return false;
    }
    if (DbError replaced; db::refusedAsReplaced(&replaced)) {
        screen.show({Notice::Icon::Critical, replaced.description, title});
        return false;
    }
    QCoreApplication::processEvents();

    if (!QFileInfo::exists(paths.backupFile())) {
        screen.show({Notice::Icon::Critical, QStringLiteral("バックアップファイルがないため復元できません．"), title});
        return true;
    }
    // The earlier program's own backup gets the answer the start gives its
    // database.
    if (db::isJetFile(paths.backupFile())) {
        screen.show({Notice::Icon::Critical, startup::earlierProgramBackupText(paths.backupFile()), title});
        return false;
    }
    // The backup is copied whole beside the live file, with the live file's
    // group and permission bits, and checked there.
    const QString livePart = live + QStringLiteral(".part");
    Failure error;
    while (!copyBeside(paths.backupFile(), live, Step::RestoreCopy, live, &error)) {
        if (!screen.askYes(notReady, title))
            return false;
    }
    // A backup a later version of the program made: this copy would work on
    // a file it does not fully know, and may not even be able to check it.
    if (const int revision = schema::fileRevision(livePart); revision > schema::kRevision) {
        QFile::remove(livePart);
        screen.show({Notice::Icon::Critical,
                     QStringLiteral("バックアップファイルはこのプログラムより新しい版のプログラムで更新されているため"
                                    "復元できません．\r\nデータベースの版：%1　このプログラムの版：%2")
                         .arg(revision)
                         .arg(schema::kRevision),
                     title});
        return false;
    }
    QString why;
    if (!isSystemDatabase(livePart, &why)) {
        QFile::remove(livePart);
        screen.show({Notice::Icon::Critical,
                     QStringLiteral("バックアップファイルが給食データベースではないため復元できません．\r\n") + why, title});
        return false;
    }
    NotReplaced notReplaced = NotReplaced::No;
    if (!replaceLive(live, livePart, &notReplaced, screen))
        return false;
    if (notReplaced != NotReplaced::No) {
        QString text = QStringLiteral("データベースを復元できませんでした．元のデータベースはそのままです．");
        if (notReplaced == NotReplaced::LogHeld)
            text += QStringLiteral("\r\n") + logHeldReason(live);
        screen.show({Notice::Icon::Critical, text, title});
        return false;
    }
    return true;
}

} // namespace backup
