#include "app/BackupRestore.h"

#include "platform/Database.h"
#include "platform/Globals.h"
#include "platform/Module2.h"
#include "platform/WinLib.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <cstdio>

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

void warn(const QString &text, const QString &caption)
{
    MsgBox(text, QMessageBox::Warning, caption);
}

QString withDetails(const QString &text, int number, const QString &description)
{
    return text + QLatin1Char('\r') + QString::number(number) + QLatin1Char('\r') + description;
}

// Copies a file whole: the copy is written under a temporary name and
// renamed over target only when it is complete.
bool copyWhole(const QString &source, const QString &target, Step copyStep, Step replaceStep, QString *error)
{
    const QString temp = target + QStringLiteral(".part");
    QFile::remove(temp);
    if (fails(copyStep) || !QFile::copy(source, temp)) {
        QFile::remove(temp);
        *error = QStringLiteral("copy to %1 failed").arg(temp);
        return false;
    }
    // rename(2) replaces the target in one step.
    if (fails(replaceStep)
        || std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(temp);
        *error = QStringLiteral("rename to %1 failed").arg(target);
        return false;
    }
    return true;
}

// Opens g_DB on the live file again. A database that cannot be opened leaves
// the program unable to work: say so; the caller ends the program.
bool reopenLive(const QString &live)
{
    DbError err;
    if (!fails(Step::Reopen) && db::open(live, &err))
        return true;
    MsgCritical(QStringLiteral("給食データベースを開き直せませんでした．\r\n") + live
                    + QStringLiteral("\r\nプログラムを終了します．"),
                QStringLiteral("データベースエラー"));
    return false;
}

void endAfterLostDatabase()
{
    // Without its database the program cannot go on; it ends cleanly.
    QCoreApplication::exit(1);
}

// Closes g_DB, renames the whole copy livePart over the live file in one step
// and opens g_DB again. *replaced tells whether the rename took place (the
// live file is unchanged when it did not). False when the database could not
// be opened again: the program then ends.
bool replaceLive(const QString &live, const QString &livePart, bool *replaced)
{
    db::close();
    *replaced = !fails(Step::LiveReplace)
        && std::rename(QFile::encodeName(livePart).constData(), QFile::encodeName(live).constData()) == 0;
    if (!*replaced)
        QFile::remove(livePart);
    if (!reopenLive(live)) {
        endAfterLostDatabase();
        return false;
    }
    return true;
}

} // namespace

void setFailurePoint(FailurePoint f)
{
    failurePoint() = std::move(f);
}

Paths programPaths()
{
    return Paths{g_AppPath, g_DataPath, g_BackupPath};
}

bool isSystemDatabase(const QString &file, QString *why)
{
    const QString connection = QStringLiteral("zenbako_check");
    bool ok = false;
    {
        DbError err;
        if (fails(Step::Check)) {
            if (why)
                *why = QStringLiteral("check failed");
        } else if (db::open(file, &err, connection)) {
            QSqlDatabase c = QSqlDatabase::database(connection, false);
            const QString integrity = db::scalar(QStringLiteral("PRAGMA integrity_check"), {}, &err, c).toString();
            // The tables every screen relies on must be there.
            bool shaped = true;
            for (const char *t : {"食品", "食品群", "食品分類", "部門マスター", "食種", "給食", "給食内訳", "献立内訳"})
                shaped = shaped && db::tableExists(QString::fromUtf8(t), c);
            ok = integrity == QLatin1String("ok") && shaped;
            if (!ok && why)
                *why = integrity != QLatin1String("ok") ? integrity : QStringLiteral("not a database of this system");
        } else if (why) {
            *why = err.text();
        }
    }
    db::close(connection);
    return ok;
}

bool BackupDatabase(const Paths &paths, const QString &caption)
{
    // 1. The backup folder must not be the data folder.
    if (paths.dataPath.trimmed() == paths.backupPath.trimmed()) {
        warn(QStringLiteral("給食.INIファイルの設定が不正です。[BACKUP]の設定を確認してください。"), caption);
        return false;
    }
    // 2. The work folder.
    const QString live = db::filePath(g_DB());
    if (!MakeFolder(paths.workFolder())) {
        warn(QStringLiteral("テンプフォルダの作成に失敗しました。"), caption);
        return false;
    }
    // 3. The previous work file goes.
    const QString work = paths.workFile();
    if (QFileInfo::exists(work) && !QFile::remove(work)) {
        warn(withDetails(QStringLiteral("一時ファイルTemp_DB.mdbの初期化に失敗しました。読取専用になっていないか確認してください。"),
                         1, work),
             caption);
        return false;
    }
    // 4. The compacted copy, made from the open database and checked.
    {
        DbError err;
        if (fails(Step::Compact) || !db::exec(QStringLiteral("VACUUM INTO ?"), {work}, &err)) {
            if (!err.isError())
                err = DbError{1, QStringLiteral("VACUUM INTO failed")};
            QFile::remove(work);
            warn(withDetails(QStringLiteral("データベースの最適化中にエラーが発生しました。"), err.number, err.description),
                 caption);
            return false;
        }
        QString why;
        if (!isSystemDatabase(work, &why)) {
            warn(withDetails(QStringLiteral("データベースの最適化中にエラーが発生しました。"), 1, why), caption);
            return false;
        }
    }
    // 5. The backup folder.
    if (!MakeFolder(paths.backupPath)) {
        warn(QStringLiteral("バックアップフォルダの作成に失敗しました。"), caption);
        return false;
    }
    // 6–7. The backup file, replaced whole.
    QString error;
    if (!copyWhole(work, paths.backupFile(), Step::BackupCopy, Step::BackupReplace, &error)) {
        warn(withDetails(QStringLiteral("バックアップ中にエラーが発生しました。"), 1, error), caption);
        return false;
    }
    if (!QFileInfo::exists(paths.backupFile())) {
        warn(QStringLiteral("バックアップに失敗しました。"), caption);
        return false;
    }
    // 8–9. The live file replaced by the compacted copy: written whole beside
    // it first, then renamed over it while the connection is closed.
    const QString livePart = live + QStringLiteral(".part");
    QFile::remove(livePart);
    if (fails(Step::LiveCopy) || !QFile::copy(work, livePart)) {
        QFile::remove(livePart);
        warn(withDetails(QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。"), 1, livePart), caption);
        return false;
    }
    bool replaced = false;
    if (!replaceLive(live, livePart, &replaced))
        return false;
    if (!replaced) {
        warn(withDetails(QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。"), 1, live), caption);
        return false;
    }
    // 10.
    MsgBox(QStringLiteral("バックアップを完了しました。"), QMessageBox::Information, caption);
    return true;
}

bool RestoreDatabase(const Paths &paths, const QString &caption)
{
    Q_UNUSED(caption);
    const QString title = QStringLiteral("バックアップエラー");
    const QString notReady = QStringLiteral("装置が準備できていません．\r\n準備ができたら『ＯＫ』をクリックして下さい．");
    const QString live = db::filePath(g_DB());
    QCoreApplication::processEvents();

    if (!QFileInfo::exists(paths.backupFile())) {
        MsgCritical(QStringLiteral("バックアップファイルがないため復元できません．"), title);
        return true;
    }
    // The backup is copied whole beside the live file and checked there.
    const QString livePart = live + QStringLiteral(".part");
    for (;;) {
        QFile::remove(livePart);
        if (!fails(Step::RestoreCopy) && QFile::copy(paths.backupFile(), livePart))
            break;
        QFile::remove(livePart);
        if (MsgYesNo(notReady, title) != vbYes)
            return false;
    }
    QString why;
    if (!isSystemDatabase(livePart, &why)) {
        QFile::remove(livePart);
        MsgCritical(QStringLiteral("バックアップファイルが給食データベースではないため復元できません．\r\n") + why, title);
        return false;
    }
    bool replaced = false;
    if (!replaceLive(live, livePart, &replaced))
        return false;
    if (!replaced) {
        MsgCritical(QStringLiteral("データベースを復元できませんでした．元のデータベースはそのままです．"), title);
        return false;
    }
    return true;
}

} // namespace backup
