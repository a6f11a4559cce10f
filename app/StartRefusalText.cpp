#include "app/StartRefusalText.h"

#include "app/DatabaseBackup.h"
#include "base/Globals.h"
#include "base/SaveFile.h"
#include "db/Schema.h"

#include <QDir>
#include <QFileInfo>

namespace startup {

namespace {

// The section of the README, in Japanese, on moving a kitchen's data from
// the earlier program, which the refusal of its file names.
const char *const kMovingDataSection = "以前のプログラムからデータを移す";

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// A folder as the boxes name it: with its final separator, as "給食.ini"
// names the data folder.
QString folderName(const QString &folder)
{
    return native(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString dataFolderOf(const QString &file)
{
    return folderName(QFileInfo(file).absolutePath());
}

QString absoluteName(const QString &file)
{
    return native(QFileInfo(file).absoluteFilePath());
}

// The earlier program's file, found where this program's database or
// backup is expected.
QString earlierProgramText(const QString &subject, const QString &path, const QString &refusal)
{
    return QStringLiteral("%1は以前のプログラムのデータベース（Jet/Access 形式）です．\r\n%2\r\n"
                          "%3\r\n"
                          "データの移し方は，README の「%4」の節を見て下さい．")
        .arg(subject, path, refusal, QString::fromUtf8(kMovingDataSection));
}

// What to do with a file that is not a sound database of this system: put
// the backup in its place, the file and what the engine keeps beside it
// (its log and the log's index, or a rollback journal) moved away and kept,
// as a log left beside the backup would be read into it. With no backup, a
// copy from elsewhere goes in the same way.
QString replaceWithBackupText(const QString &file, const BackupCopy &backup)
{
    const QFileInfo info(file);
    QStringList beside;
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(file + QLatin1String(suffix)))
            beside << info.fileName() + QLatin1String(suffix);
    const QString moved = beside.isEmpty()
                              ? info.fileName() + QLatin1Char(' ')
                              : QStringLiteral("%1（と %2）").arg(info.fileName(), beside.join(QStringLiteral("，")));
    const QString steps = QStringLiteral("１．%1を消さずに別のフォルダへ移して残す．\r\n"
                                         "２．%2を %3 の名前でデータフォルダにコピーする．\r\n"
                                         "３．もう一度起動する．");
    if (backup.written.isValid())
        return QStringLiteral("バックアップファイル %1（%2 作成）に戻すには，次のようにして下さい"
                              "（バックアップの後に保存した内容は戻りません）．\r\n")
                   .arg(native(backup.file), backup.written.toString(QStringLiteral("yyyy/MM/dd HH:mm")))
               + steps.arg(moved, QStringLiteral("バックアップファイル"), info.fileName());
    const QString none = backup.folder.isEmpty()
                             ? QStringLiteral("「給食.ini」にバックアップフォルダ（[BACKUP]）の指定がなく，バックアップはありません．")
                             : QStringLiteral("バックアップファイル %1 がありません（USB メモリなどのフォルダなら，"
                                              "差し込んでからもう一度起動して下さい）．")
                                   .arg(native(backup.file));
    return none + QStringLiteral("\r\nほかに控えがあれば，次のようにして下さい．\r\n")
        + steps.arg(moved, QStringLiteral("その控え"), info.fileName());
}

// The database, or its data folder, is not there: which, and what to do.
// The start makes nothing in its place: a share not mounted or a medium not
// plugged in is connected, a file deleted or moved is put back, or the
// backup is copied in its place.
QString notFoundText(const db::StartRefusal &r, const BackupCopy &backup)
{
    const QString ini = r.iniFile.isEmpty() ? QStringLiteral("「給食.ini」") : QStringLiteral("「%1」").arg(native(r.iniFile));
    if (r.file == QLatin1String(kDatabaseFileName)) // "[KYUSYOKU]" empty or missing
        return QStringLiteral("\r\n%1の[KYUSYOKU]にデータフォルダの指定がありません．").arg(ini);
    const QString name = QString::fromLatin1(kDatabaseFileName);
    const QString missing = r.where.isEmpty()
                                ? QStringLiteral("%1 がありません．").arg(absoluteName(r.file))
                                : QStringLiteral("データフォルダ %1 がありません．").arg(folderName(r.where));
    // What the engine kept beside the file that is gone (a copy killed
    // before it was deleted): a log left there would be read into the copy
    // put in its place.
    QStringList beside;
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        if (QFileInfo::exists(r.file + QLatin1String(suffix)))
            beside << QFileInfo(r.file).fileName() + QLatin1String(suffix);
    const QString leftBeside = beside.isEmpty()
                                   ? QString()
                                   : QStringLiteral("データフォルダに %1 が残っています．コピーする前に，消さずに別のフォルダへ"
                                                    "移して下さい（残したままでは，コピーしたデータベースに読み込まれます）．\r\n")
                                         .arg(beside.join(QStringLiteral("，")));
    const QString copy = backup.written.isValid()
                             ? QStringLiteral("バックアップファイル %1（%2 作成）")
                                   .arg(native(backup.file), backup.written.toString(QStringLiteral("yyyy/MM/dd HH:mm")))
                             : QStringLiteral("控え（バックアップファイルなど）");
    return QStringLiteral("\r\n%1（%2の[KYUSYOKU]）\r\n"
                          "ネットワーク上のフォルダや USB メモリなどにあるときは，つないで（マウントして）から，"
                          "もう一度起動して下さい．\r\n"
                          "データベースを消したり移したりしたときは，元の場所に戻すか，%3を %4 の名前で"
                          "データフォルダにコピーしてから，もう一度起動して下さい．\r\n%5"
                          "このプログラムは，見つからないデータベースの代わりに新しいデータベースを作りません．")
        .arg(missing, ini, copy, name, leftBeside);
}

} // namespace

BackupCopy backupCopyIn(const QString &backupPath)
{
    BackupCopy copy;
    if (backupPath.trimmed().isEmpty())
        return copy;
    const backup::Paths paths{QString(), QString(), backupPath};
    copy.folder = backupPath.trimmed();
    copy.file = paths.backupFile();
    const QFileInfo info(copy.file);
    if (info.isFile())
        copy.written = info.lastModified();
    return copy;
}

QString fileFaultText(const db::FileFault &f)
{
    using Kind = db::FileFault::Kind;
    switch (f.kind) {
    case Kind::None:
        break;
    case Kind::NotOpened:
        return QStringLiteral("データベースとして開けません（%1）").arg(f.error.text());
    case Kind::NotRead:
        return QStringLiteral("データベースとして読めません（%1）").arg(f.error.text());
    case Kind::Damaged:
        return QStringLiteral("ファイルが壊れています（%1）").arg(f.answer);
    case Kind::TableMissing:
        return QStringLiteral("このシステムのデータベースではありません（表「%1」がありません）").arg(f.table);
    case Kind::NotExamined:
        return QStringLiteral("ファイルを調べられません（%1）").arg(systemErrorText(f.system));
    case Kind::JournalUnread:
        return QStringLiteral("データベースの書き込み方式（journal_mode）を読めません");
    case Kind::JournalUnchanged:
        return QStringLiteral("データベースの書き込み方式を変えられません（%1）").arg(f.error.text());
    }
    return {};
}

QString earlierProgramBackupText(const QString &path)
{
    return earlierProgramText(QStringLiteral("バックアップファイル"), path,
                              QStringLiteral("このプログラムはこの形式のファイルを復元できません．元のデータベースはそのままです．"));
}

QString startRefusalText(const db::StartRefusal &r, const BackupCopy &backup)
{
    using Kind = db::StartRefusal::Kind;
    const QString reason = r.system != 0 ? systemErrorText(r.system) : QString();
    switch (r.kind) {
    case Kind::NoIniFile: {
        QString text = QStringLiteral("給食.INIが見つかりませんでした．\r\n"
                                      "再度、INIファイルを登録して起動しなおして下さい．");
        if (!r.where.isEmpty())
            text += QStringLiteral("\r\n（%1 を書き込めませんでした：%2）").arg(r.where, r.error);
        // A program folder the settings name on a share that is not mounted:
        // nothing is made in its place.
        if (const QString folder = QFileInfo(r.file).absolutePath(); !r.where.isEmpty() && !QFileInfo(folder).isDir())
            text += QStringLiteral("\r\nプログラムフォルダ %1 がありません．ネットワーク上のフォルダなら，"
                                   "つないで（マウントして）から，もう一度起動して下さい．")
                        .arg(folderName(folder));
        return text;
    }
    case Kind::NotFound:
        return QStringLiteral("給食データベースが見つかりません．\r\n"
                              "再度、INIファイルを確認して下さい．")
            + notFoundText(r, backup);
    case Kind::FolderClosed: {
        // The data folder itself, or a folder above it.
        const QString dataFolder = dataFolderOf(r.file);
        const QString closed = folderName(r.where);
        const QString which = closed == dataFolder
                                  ? QStringLiteral("データフォルダ %1 に入れません（%2）．").arg(dataFolder, reason)
                                  : QStringLiteral("データフォルダ %1 の上のフォルダ %2 に入れません（%3）．")
                                        .arg(dataFolder, closed, reason);
        return which
            + QStringLiteral("\r\n給食データベース %1 を開けません．\r\n"
                             "このプログラムを使う利用者にそのフォルダに入る許可を与えるか，"
                             "入れるフォルダを「給食.ini」の[KYUSYOKU]に指定して下さい．")
                  .arg(absoluteName(r.file));
    }
    case Kind::NotWritable: {
        const bool isFile = QFileInfo(r.where).absoluteFilePath() == QFileInfo(r.file).absoluteFilePath();
        const QString what = isFile ? QStringLiteral("給食データベース %1 ").arg(absoluteName(r.file))
                                    : QStringLiteral("データフォルダ %1 ").arg(folderName(QFileInfo(r.where).absoluteFilePath()));
        return QStringLiteral("%1に書き込めません（%2）．\r\n"
                              "このプログラムは，データベースの書き込みを記録するファイル（%3-wal など）を"
                              "データフォルダに作ります．書き込めるフォルダを「給食.ini」の[KYUSYOKU]に指定するか，"
                              "フォルダとファイルに書き込みの許可を与えて下さい．")
            .arg(what, reason, QFileInfo(r.file).fileName());
    }
    case Kind::FolderFull:
        return QStringLiteral("データフォルダ %1 に空きがありません（%2）．\r\n"
                              "このプログラムは，データベースの書き込みを記録するファイル（%3-wal など）を"
                              "データフォルダに作ります．\r\n"
                              "給食データベース %4 は開けませんでした（保存された内容はそのままです）．\r\n"
                              "ディスクに空きを作ってから，もう一度起動して下さい．")
            .arg(dataFolderOf(r.file), reason, QFileInfo(r.file).fileName(), absoluteName(r.file));
    case Kind::NotOpened:
        // A file the start has written to (the change of its journal writes
        // the header of its first page) is no longer as it was; what was
        // saved in it is.
        return QStringLiteral("給食データベースを開けませんでした．\r\n%1\r\n%2\r\n%3\r\n%4")
            .arg(r.file, fileFaultText(r.fault),
                 r.untouched ? QStringLiteral("ファイルはそのままにしてあります．")
                             : QStringLiteral("保存された内容はそのままです．"),
                 replaceWithBackupText(r.file, backup));
    case Kind::EarlierProgram:
        return earlierProgramText(QStringLiteral("給食データベース"), r.file,
                                  QStringLiteral("このプログラムはこの形式のファイルを開きません．ファイルはそのままにしてあります．"));
    case Kind::LaterRevision:
        return QStringLiteral("給食データベースは，このプログラムより新しい版のプログラムで更新されています．\r\n%1\r\n"
                              "データベースの版：%2　このプログラムの版：%3\r\n"
                              "このプログラムでは開けません．ファイルはそのままにしてあります．"
                              "新しい版のプログラムを使って下さい．")
            .arg(r.file)
            .arg(r.revision)
            .arg(schema::kRevision);
    case Kind::LogInUse:
        return QStringLiteral("このデータベースは、データフォルダのあるパソコンで起動しているプログラムが使用中です。\r\n"
                              "%1\r\n"
                              "ネットワーク上のフォルダからは、そのプログラムの使用中には使えません。\r\n"
                              "そのプログラムを終了してから、もう一度起動してください。")
            .arg(r.file);
    case Kind::InUseForRevision:
        return QStringLiteral("このデータベースは、ほかのパソコン（または別に起動しているプログラム）で使用中のため、"
                              "このプログラムの版に更新できません。\r\n"
                              "%1\r\n"
                              "データベースの版：%2（このプログラムの版：%3）\r\n"
                              "ほかのパソコンのプログラムを先にすべて終了してから、もう一度起動してください。"
                              "ファイルはそのままにしてあります。")
            .arg(r.file)
            .arg(r.revision)
            .arg(schema::kRevision);
    case Kind::ProgramFolderLocked: {
        // The lock file is there but cannot be read, or it cannot be made:
        // the folder cannot be written.
        const QFileInfo lock(r.where);
        if (lock.exists())
            return QStringLiteral("プログラムフォルダのロックファイルを使えないため、起動できません．\r\n%1: %2\r\n"
                                  "このファイルは，同じプログラムフォルダでプログラムが同時に二つ動かないようにする空のファイルです．"
                                  "このプログラムを使う利用者が読み書きできるファイルにして，もう一度起動して下さい．")
                .arg(native(r.where), reason);
        return QStringLiteral("プログラムフォルダ %1 に書き込めないため、起動できません（%2）．\r\n"
                              "このプログラムは，プログラムフォルダにロックファイル %3"
                              "（同じフォルダでプログラムが同時に二つ動かないようにする空のファイル）や記録のファイルを作ります．"
                              "このプログラムを使う利用者に，そのフォルダに書き込む許可を与えて下さい"
                              "（共有のフォルダなら，利用者をそのフォルダのグループに入れて下さい）．")
            .arg(folderName(lock.absolutePath()), reason, lock.fileName());
    }
    case Kind::MarkFailed:
        return QStringLiteral("データベースの使用を記録できないため、起動できません．\r\n%1: %2\r\n"
                              "このファイルは，データベースを使っているコピーを互いに知らせる空のファイルです．"
                              "このプログラムを使う利用者が読み書きできるファイルにして（同じ名前のフォルダなどは別の場所へ移して），"
                              "もう一度起動して下さい．ネットワーク上のデータフォルダでは，ファイルのロックが使える共有にして下さい．")
            .arg(r.where, systemErrorText(r.system));
    }
    return {};
}

} // namespace startup
