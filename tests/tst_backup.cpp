#include "support/TestSupport.h"

#include "app/BackupRestore.h"
#include "app/FormBackUp.h"
#include "app/FormMent1.h"
#include "app/Maintenance.h"
#include "base/Globals.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseUse.h"
#include "db/Schema.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using backup::Step;

namespace {

const QString kBackupCaption = QStringLiteral("データの控作成");
const QString kRestoreCaption = QStringLiteral("データの復元");

void addFood(int code, const QString &name)
{
    QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食品\" (\"食品ID\", \"食品名\", \"食品番号\") VALUES (?, ?, ?)"),
                     {code, name, code}));
}

QStringList foods()
{
    QStringList out;
    auto q = db::select(QStringLiteral("SELECT \"食品名\" FROM \"食品\" ORDER BY \"食品ID\""));
    while (q && q->next())
        out << q->value(0).toString();
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A backup as its user makes it: done, its one box answered OK.
[[nodiscard]] bool backedUp(const backup::Paths &paths)
{
    MessageScript ms;
    ms.answer(QMessageBox::Ok);
    return backup::BackupDatabase(paths, kBackupCaption) && ms.allAnswered();
}

// A program folder and a backup folder beside the test database.
struct Folders {
    TestDatabase &t;
    backup::Paths paths;
    explicit Folders(TestDatabase &db) : t(db)
    {
        paths.appPath = t.folder() + QStringLiteral("prog/");
        paths.dataPath = t.folder();
        paths.backupPath = t.folder() + QStringLiteral("BUCKUP/");
        QDir().mkpath(paths.appPath);
        QDir().mkpath(paths.backupPath);
    }
};

// Backup and restore both refuse, saying that another copy uses the
// database.
void backupAndRestoreRefused(const backup::Paths &paths)
{
    const QString inUse = QString::fromUtf8(db::kInUseMessage);
    MessageScript ms;
    ms.answer(QMessageBox::Ok).answer(QMessageBox::Ok);
    QVERIFY(!backup::BackupDatabase(paths, kBackupCaption));
    QVERIFY(!backup::RestoreDatabase(paths, kRestoreCaption));
    VERIFY_MESSAGES(ms);
    QCOMPARE(ms.texts(), (QStringList{inUse, inUse}));
}

// A second copy of the program as its own process, with its own program
// folder whose "給食.ini" names the data and backup folders.
class SecondCopy {
public:
    ~SecondCopy()
    {
        process.kill();
        process.waitForFinished(30000);
    }
    bool prepare(const QString &dataPath, const QString &backupPath)
    {
        const QString program = m_folder.path() + QStringLiteral("/ZenbakoMain");
        if (!QFile::copy(qEnvironmentVariable("ZENBAKO_BIN_DIR") + QStringLiteral("/ZenbakoMain"), program))
            return false;
        QFile ini(m_folder.path() + QStringLiteral("/") + kIniFileName);
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QByteArray("[KYUSYOKU] = ") + QFile::encodeName(dataPath) + "\r\n[BACKUP] = "
                  + QFile::encodeName(backupPath) + "\r\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        process.setProcessEnvironment(env);
        process.setProgram(program);
        return true;
    }
    void start() { process.start(); }
    // What it wrote to standard error so far.
    QString errors()
    {
        m_errors += process.readAllStandardError();
        return QString::fromLocal8Bit(m_errors);
    }
    // The files it holds open.
    QStringList openFiles() const
    {
        QStringList out;
        const QString fds = QStringLiteral("/proc/%1/fd").arg(process.processId());
        for (const QFileInfo &fd : QDir(fds).entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
            out << fd.symLinkTarget();
        return out;
    }

    QProcess process;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    QByteArray m_errors;
};

// The opens of a file by any process from now on (a copy waiting for its
// mark opens the lock file at each try).
class FileOpens {
public:
    explicit FileOpens(const QString &path) : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), IN_OPEN) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~FileOpens()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileOpens(const FileOpens &) = delete;
    FileOpens &operator=(const FileOpens &) = delete;
    bool isWatching() const { return m_fd >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while (m_fd >= 0 && (n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->mask & IN_OPEN)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return m_count;
    }

private:
    int m_fd = -1;
    int m_count = 0;
};

} // namespace

class TestBackup : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        backup::setFailurePoint({});
        db::setFailureInjector({});
    }

    // Whichever journal the live file keeps, a backup and a restore give
    // the file back with what was written into it, with the journal of its
    // folder (the write-ahead log on a local disk).
    void backupThenRestoreRoundTrips_data()
    {
        QTest::addColumn<bool>("writeAhead");
        QTest::newRow("rollback journal") << false;
        QTest::newRow("write-ahead log") << true;
    }
    void backupThenRestoreRoundTrips()
    {
        QFETCH(bool, writeAhead);
        TestDatabase t;
        Folders f(t);
        if (writeAhead)
            QVERIFY(setJournal(db::Journal::WriteAhead));
        addFood(1, QStringLiteral("精白米"));
        addFood(2, QStringLiteral("食パン"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(backup::BackupDatabase(f.paths, kBackupCaption));
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("バックアップを完了しました。")});
            QCOMPARE(ms.shown().first().title, kBackupCaption);
        }
        QVERIFY(db::isOpen());
        QVERIFY(QFile::exists(f.paths.backupFile()));
        QVERIFY(QFile::exists(f.paths.workFile()));
        QVERIFY(backup::isSystemDatabase(f.paths.backupFile()));
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        // No temporary file is left beside the live file or the backup.
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
        QVERIFY(!QFile::exists(f.paths.backupFile() + QStringLiteral(".part")));

        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"食品\"")));
        addFood(3, QStringLiteral("牛乳"));
        QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption));
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        QCOMPARE(db::journal(), db::Journal::WriteAhead);
        // One live file name on a case-sensitive file system.
        QVERIFY(!QFile::exists(f.paths.dataPath + QStringLiteral("Menudex5.MDB")));
    }

    // Backup and restore replace the live file only once its write-ahead
    // log is gone: a log left because another program keeps the file open
    // (the program's close could not move the log into the file and remove
    // it) would be read into the new file, and that program would go on
    // working on the file replaced. The box says that another program keeps
    // the database open, and the file and its log stay as they were (a
    // backup has written its backup file): whether the log holds writes or
    // the other program only reads.
    void replacingLeavesAFileWhoseLogHoldsWrites_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("writes");
        QTest::newRow("restore, writes in the log") << true << true;
        QTest::newRow("backup, writes in the log") << false << true;
        QTest::newRow("restore, the other program only reads") << true << false;
        QTest::newRow("backup, the other program only reads") << false << false;
    }
    void replacingLeavesAFileWhoseLogHoldsWrites()
    {
        QFETCH(bool, restore);
        QFETCH(bool, writes);
        TestDatabase t;
        Folders f(t);
        QVERIFY(setJournal(db::Journal::WriteAhead));
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(t.path());
        QVERIFY(other.open());
        QVERIFY(QSqlQuery(other).exec(QStringLiteral("SELECT count(*) FROM 食品")));
        if (writes)
            addFood(2, QStringLiteral("食パン"));
        {
            const QString held = QStringLiteral("給食データベースの書き込みの記録 %1-wal が残っているため，置き換えられません．\r\n"
                                                "別のプログラムがデータベースを開いているときは，そのプログラムを終了してから，"
                                                "もう一度実行して下さい．")
                                     .arg(t.path());
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!(restore ? backup::RestoreDatabase(f.paths, kRestoreCaption)
                              : backup::BackupDatabase(f.paths, kBackupCaption)));
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(),
                     QStringList{restore ? QStringLiteral("データベースを復元できませんでした．元のデータベースはそのままです．\r\n")
                                               + held
                                         : QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。\r1\r") + held
                                               + QStringLiteral("\r\nバックアップファイルは保存しました．元のデータベースはそのままです．")});
        }
        const QStringList kept = writes ? QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}
                                        : QStringList{QStringLiteral("精白米")};
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), kept);
        other.close();
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
        db::close();
        QVERIFY(!QFile::exists(t.path() + QStringLiteral("-wal")));
        QVERIFY(db::open(t.path()));
        QCOMPARE(foods(), kept);
    }

    void failedBackupLeavesTheLiveDatabase_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        QTest::newRow("compact") << int(Step::Compact) << QStringLiteral("データベースの最適化中にエラーが発生しました。");
        QTest::newRow("check") << int(Step::Check) << QStringLiteral("データベースの最適化中にエラーが発生しました。");
        QTest::newRow("backup copy") << int(Step::BackupCopy) << QStringLiteral("バックアップ中にエラーが発生しました。");
        QTest::newRow("backup replace") << int(Step::BackupReplace) << QStringLiteral("バックアップ中にエラーが発生しました。");
        QTest::newRow("live copy") << int(Step::LiveCopy) << QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。");
        QTest::newRow("live replace") << int(Step::LiveReplace) << QStringLiteral("最適化済みファイル復旧中にエラーが発生しました。");
    }
    void failedBackupLeavesTheLiveDatabase()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        // A previous backup must survive a failed one.
        QVERIFY(backedUp(f.paths));
        addFood(2, QStringLiteral("食パン"));
        backup::setFailurePoint([step](Step s) { return int(s) == step; });
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!backup::BackupDatabase(f.paths, kBackupCaption));
            VERIFY_MESSAGES(ms);
            QVERIFY2(ms.texts().first().startsWith(message), qPrintable(ms.texts().first()));
            QCOMPARE(ms.shown().first().icon, QMessageBox::Warning);
        }
        backup::setFailurePoint({});
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        QVERIFY(backup::isSystemDatabase(f.paths.backupFile()));
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
        // The database-sized work file does not stay behind a failure.
        QVERIFY(!QFile::exists(f.paths.workFile()));
    }

    // A disk that fills up while the database is compacted: the backup fails and leaves neither the work file
    // nor its journal, and a journal left by an earlier run goes too. The
    // database is larger than the engine's page cache, so that the
    // compaction spills into the work file and keeps a journal.
    void fullDiskLeavesNoWorkFiles()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE filler (x BLOB)")));
        QVERIFY(db::exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                                        "INSERT INTO filler SELECT randomblob(2000) FROM n")));
        const QString journal = f.paths.workFile() + QStringLiteral("-journal");
        QVERIFY(QDir().mkpath(f.paths.workFolder()));
        {
            QFile stale(journal);
            QVERIFY(stale.open(QIODevice::WriteOnly) && stale.write(QByteArray(512, '\0')) == 512);

        }
        bool backedUp = true;
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            {
                const FileSizeLimit full(QFileInfo(t.path()).size() / 2);
                QVERIFY(full.isActive());
                backedUp = backup::BackupDatabase(f.paths, kBackupCaption);
            }
            VERIFY_MESSAGES(ms);
            QVERIFY2(ms.texts().first().startsWith(QStringLiteral("データベースの最適化中にエラーが発生しました。")),
                     qPrintable(ms.texts().first()));
        }
        QVERIFY(!backedUp);
        QCOMPARE(QDir(f.paths.workFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    // A copy into the backup folder that the system refuses: the message
    // gives the system's error number and reason with the file, the previous
    // backup and the live database stay, and no temporary copy is left.
    void failedCopyGivesTheSystemsReason_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("number");
        QTest::newRow("a folder holds the copy's name") << QStringLiteral("folder") << int(EISDIR);
        QTest::newRow("the disk fills up during the copy") << QStringLiteral("full") << int(EFBIG);
    }
    void failedCopyGivesTheSystemsReason()
    {
        QFETCH(QString, how);
        QFETCH(int, number);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        const QByteArray previous = readAll(f.paths.backupFile());
        addFood(2, QStringLiteral("食パン"));
        const QString part = f.paths.backupFile() + QStringLiteral(".part");
        // The limit on file sizes (a disk that is full for this process)
        // starts when the backup's copy does: the compaction before it
        // writes a file as large.
        std::optional<FileSizeLimit> full;
        if (how == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(part));
        else
            backup::setFailurePoint([&](Step s) {
                if (s == Step::BackupCopy && !full)
                    full.emplace(QFileInfo(f.paths.workFile()).size() / 2);
                return false;
            });
        bool backedUp = true;
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            backedUp = backup::BackupDatabase(f.paths, kBackupCaption);
            full.reset();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().first(), QStringLiteral("バックアップ中にエラーが発生しました。\r%1\r%2: %3")
                                             .arg(number)
                                             .arg(part, QString::fromLocal8Bit(std::strerror(number))));
        }
        QVERIFY(!backedUp);
        QCOMPARE(readAll(f.paths.backupFile()), previous);
        QCOMPARE(QFileInfo(part).isDir(), how == QLatin1String("folder"));
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
    }

    // The live file keeps its permission bits and group through a backup and
    // a restore, so that a data folder shared by a group stays writable.
    void liveFileKeepsModeAndGroup()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        const QByteArray live = QFile::encodeName(t.path());
        struct stat st {};
        QVERIFY(::stat(live.constData(), &st) == 0);
        // Another group than the file's own, where this user may give one.
        gid_t group = st.st_gid;
        for (gid_t g : {gid_t(100), gid_t(getegid())})
            if (g != st.st_gid && ::chown(live.constData(), uid_t(-1), g) == 0) {
                group = g;
                break;
            }
        QVERIFY(::chmod(live.constData(), 0660) == 0);
        QVERIFY(backedUp(f.paths));
        QVERIFY(::stat(live.constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0660));
        QCOMPARE(st.st_gid, group);
        QVERIFY(::chmod(live.constData(), 0640) == 0);
        QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption));
        QVERIFY(::stat(live.constData(), &st) == 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(st.st_gid, group);
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    // "[BACKUP]" with or without its final "/" names the same file; the data
    // and backup folders are compared as clean paths.
    void backupFolderWithAndWithoutFinalSlash_data()
    {
        QTest::addColumn<QString>("backup"); // under the test folder
        QTest::addColumn<bool>("refused");
        QTest::newRow("final /") << "BUCKUP/" << false;
        QTest::newRow("no final /") << "BUCKUP" << false;
        QTest::newRow("blanks around") << " BUCKUP " << false;
        QTest::newRow("data folder without final /") << "" << true;
        QTest::newRow("data folder through ./ and ../") << "BUCKUP/.././" << true;
    }
    void backupFolderWithAndWithoutFinalSlash()
    {
        QFETCH(QString, backup);
        QFETCH(bool, refused);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        const QString base = t.folder().chopped(1); // the data folder without its "/"
        f.paths.backupPath = backup.startsWith(QLatin1Char(' ')) ? QStringLiteral(" ") + base + QLatin1Char('/') + backup.trimmed() + QStringLiteral(" ")
                                                                 : base + (backup.isEmpty() ? QString() : QLatin1Char('/') + backup);
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QCOMPARE(backup::BackupDatabase(f.paths, kBackupCaption), !refused);
        VERIFY_MESSAGES(ms);
        if (refused) {
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("給食.INIファイルの設定が不正です。[BACKUP]の設定を確認してください。")});
            QVERIFY(!QDir(f.paths.workFolder()).exists());
            return;
        }
        QCOMPARE(f.paths.backupFile(), t.folder() + QStringLiteral("BUCKUP/Menudex5.MDB"));
        QVERIFY(backup::isSystemDatabase(t.folder() + QStringLiteral("BUCKUP/Menudex5.MDB")));
        QVERIFY(!QFile::exists(t.folder() + QStringLiteral("BUCKUPMenudex5.MDB")));
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"食品\"")));
        QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption));
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    // While a second copy of the program runs on the same database, backup,
    // restore and the maintenance clears say so and change nothing.
    void secondCopyHoldingTheDatabase()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"食品\"")));
        addFood(2, QStringLiteral("食パン"));
        // The second copy: its own program folder, the same data folder.
        SecondCopy second;
        QVERIFY(second.prepare(t.folder(), f.paths.backupPath));
        second.start();
        QVERIFY(second.process.waitForStarted(30000));
        QVERIFY2(QTest::qWaitFor([&] { return db::useMarkedElsewhere(t.path()); }, 60000),
                 qPrintable(second.errors()));

        const QByteArray backupBytes = readAll(f.paths.backupFile());
        struct stat before {}, after {};
        QVERIFY(::stat(QFile::encodeName(t.path()).constData(), &before) == 0);
        backupAndRestoreRefused(f.paths);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(maintenance::clear(maintenance::ClearKind::Syokuhin), QString::fromUtf8(db::kInUseMessage));
        QVERIFY(::stat(QFile::encodeName(t.path()).constData(), &after) == 0);
        QCOMPARE(after.st_ino, before.st_ino); // the live file was not replaced
        QCOMPARE(readAll(f.paths.backupFile()), backupBytes);
        QVERIFY(QFile::exists(f.paths.workFile())); // the last good backup's
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), QStringList{QStringLiteral("食パン")});

        // Once the second copy has ended, the backup runs. (The second copy
        // may have moved this copy's log into the file before it was
        // killed, with no commit of its own: the file's time changed, its
        // header did not, and it is still this copy's file, not one put in
        // its place.)
        second.process.kill();
        QVERIFY(second.process.waitForFinished(30000));
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(backup::BackupDatabase(f.paths, kBackupCaption));
        VERIFY_MESSAGES(ms);
    }

    // A copy started at any moment of a backup or a restore (its job, or the
    // completion box) waits for its mark instead of running unmarked on the
    // file that is being replaced: it goes on once the job is over, on the
    // new file, and this copy's next backup and restore are refused while it
    // runs. It waits holding nothing of the file, so that with the
    // write-ahead log this copy's close can still move the log into the
    // file and remove it before the file is replaced.
    void copyStartedDuringABackupOrRestoreWaits_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("step");  // -1: the completion box
        QTest::addColumn<bool>("writeAhead");
        QTest::newRow("backup: the live file being replaced") << false << int(Step::LiveReplace) << false;
        QTest::newRow("backup: the completion box") << false << -1 << false;
        QTest::newRow("restore: the backup being copied") << true << int(Step::RestoreCopy) << false;
        QTest::newRow("backup: the live file being replaced, write-ahead log")
            << false << int(Step::LiveReplace) << true;
        QTest::newRow("restore: the backup being copied, write-ahead log") << true << int(Step::RestoreCopy) << true;
    }
    void copyStartedDuringABackupOrRestoreWaits()
    {
        QFETCH(bool, restore);
        QFETCH(int, step);
        QFETCH(bool, writeAhead);
        TestDatabase t;
        Folders f(t);
        if (writeAhead)
            QVERIFY(setJournal(db::Journal::WriteAhead));
        addFood(1, QStringLiteral("精白米"));
        if (restore)
            QVERIFY(backedUp(f.paths));
        SecondCopy second;
        QVERIFY(second.prepare(t.folder(), f.paths.backupPath));
        QString problem = QStringLiteral("the second copy was not started");
        // It says it waits; then it keeps waiting: it tries its mark again
        // (twice) and is still there, holding nothing of the file.
        auto startAndSeeItWait = [&] {
            second.start();
            if (!QTest::qWaitFor([&] { return second.errors().contains(QStringLiteral("waiting for it")); }, 60000)) {
                problem = QStringLiteral("not waiting: ") + second.errors();
                return;
            }
            FileOpens tries(db::useLockFile(t.path()));
            if (!tries.isWatching()) {
                problem = QStringLiteral("cannot watch the lock file: ") + QString::fromLocal8Bit(std::strerror(errno));
                return;
            }
            const bool triedAgain = QTest::qWaitFor([&] { return tries.count() >= 2; }, 60000);
            const QStringList open = second.openFiles();
            const QStringList database{t.path(), t.path() + QStringLiteral("-wal"), t.path() + QStringLiteral("-shm")};
            if (!triedAgain || second.process.state() != QProcess::Running)
                problem = QStringLiteral("no longer waiting: ") + second.errors();
            else if (std::any_of(database.cbegin(), database.cend(), [&](const QString &f) { return open.contains(f); }))
                problem = QStringLiteral("holds the file while it waits: ") + open.join(u' ');
            else
                problem.clear();
        };
        if (step >= 0)
            backup::setFailurePoint([&](Step s) {
                if (int(s) == step)
                    startAndSeeItWait();
                return false;
            });
        QStringList shown;
        const MessageHook previous = setMessageHook([&](const MessageRequest &r) {
            shown << r.text;
            if (step < 0)
                startAndSeeItWait();
            return QMessageBox::Ok;
        });
        const bool done = restore ? backup::RestoreDatabase(f.paths, kRestoreCaption)
                                  : backup::BackupDatabase(f.paths, kBackupCaption);
        setMessageHook(previous);
        backup::setFailurePoint({});
        QVERIFY(done);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(shown, restore ? QStringList() : QStringList{QStringLiteral("バックアップを完了しました。")});

        // Now it marks its use and works on the file that is in place.
        QVERIFY2(QTest::qWaitFor([&] { return db::useMarkedElsewhere(t.path()); }, 60000), qPrintable(second.errors()));
        // Of the files it holds, only the database's own count: it may have
        // inherited others from whatever started the test (another run's log,
        // deleted meanwhile).
        const QStringList replaced{t.path() + QStringLiteral(" (deleted)"), t.path() + QStringLiteral("-wal (deleted)"),
                                   t.path() + QStringLiteral("-shm (deleted)")};
        QVERIFY2(QTest::qWaitFor([&] {
                     const QStringList open = second.openFiles();
                     return open.contains(t.path())
                         && std::none_of(replaced.cbegin(), replaced.cend(),
                                         [&](const QString &f) { return open.contains(f); });
                 }, 30000),
                 qPrintable(second.openFiles().join(u'\n')));
        backupAndRestoreRefused(f.paths);
    }

    void lostReopenIsReportedAndTheFileKept()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        backup::setFailurePoint([](Step s) { return s == Step::Reopen; });
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!backup::BackupDatabase(f.paths, kBackupCaption));
            VERIFY_MESSAGES(ms);
            QVERIFY(ms.texts().first().startsWith(QStringLiteral("給食データベースを開き直せませんでした．")));
        }
        backup::setFailurePoint({});
        QVERIFY(t.reopen());
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    // A backup folder that is not there (a USB stick not plugged in, a
    // share not mounted, a folder deleted) is never made: the backup is
    // refused with a box before anything is touched, or, when the medium is
    // taken out while the database is compacted, before the backup file is
    // written; the database and the previous backup stay as they were, and
    // no work file is left.
    void missingBackupFolderIsRefused_data()
    {
        QTest::addColumn<QString>("backup"); // under the test folder
        QTest::addColumn<bool>("pulledOut"); // there at first, gone during the compaction
        QTest::newRow("a USB stick not plugged in") << "media/usb/KYUSYOKU/" << false;
        QTest::newRow("a folder deleted, its parent there") << "BUCKUP2/" << false;
        QTest::newRow("the stick taken out during the backup") << "media/usb/KYUSYOKU/" << true;
    }
    void missingBackupFolderIsRefused()
    {
        QFETCH(QString, backup);
        QFETCH(bool, pulledOut);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths)); // a work file and a backup of the first food
        addFood(2, QStringLiteral("食パン"));
        const QString medium = t.folder() + QStringLiteral("media/usb/");
        f.paths.backupPath = t.folder() + backup;
        if (pulledOut) {
            QVERIFY(QDir().mkpath(f.paths.backupPath));
            backup::setFailurePoint([&](Step s) {
                if (s == Step::Compact)
                    QDir(medium).removeRecursively();
                return false;
            });
        }
        struct stat liveBefore {};
        QVERIFY(::stat(QFile::encodeName(t.path()).constData(), &liveBefore) == 0);
        QStringList before;
        for (QDirIterator it(t.folder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            before << it.next();
        before.sort();
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!backup::BackupDatabase(f.paths, kBackupCaption));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.shown().size(), 1);
        QCOMPARE(ms.shown().first().title, kBackupCaption);
        QCOMPARE(ms.shown().first().icon, QMessageBox::Warning);
        QCOMPARE(ms.texts().first(),
                 QStringLiteral("バックアップフォルダ %1 がありません．\r\n"
                                "USB メモリなどに保存するときは，差し込んでから（ネットワーク上のフォルダは，つないでから）"
                                "もう一度保存をクリックして下さい．\r\n"
                                "このパソコンのフォルダに保存するときは，そのフォルダを作るか，"
                                "「給食.ini」の[BACKUP]を確認して下さい．このプログラムはバックアップフォルダを作りません．")
                     .arg(f.paths.backupPath));
        backup::setFailurePoint({});
        QVERIFY(!QFileInfo::exists(f.paths.backupPath));
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        QVERIFY(!QFile::exists(f.paths.workFile()) || !pulledOut);
        if (!pulledOut) {
            // Nothing touched: the live file not replaced, nothing made or
            // removed (the work folder holds the last backup's work file).
            struct stat liveAfter {};
            QVERIFY(::stat(QFile::encodeName(t.path()).constData(), &liveAfter) == 0);
            QCOMPARE(liveAfter.st_ino, liveBefore.st_ino);
            QStringList after;
            for (QDirIterator it(t.folder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
                 it.hasNext();)
                after << it.next();
            after.sort();
            QCOMPARE(after, before);
        }
        // The backup of the first food is where it was.
        f.paths.backupPath = t.folder() + QStringLiteral("BUCKUP/");
        QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption));
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    // The work file of the last backup that cannot be deleted (here a folder
    // of its name; in an office folder, another user's work folder that this
    // one may not write): the box gives the system's error number and
    // reason with the file.
    void workFileThatCannotGoGivesTheSystemsReason()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(QDir().mkpath(f.paths.workFile() + QStringLiteral("/kept")));
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!backup::BackupDatabase(f.paths, kBackupCaption));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.texts().first(), QStringLiteral("一時ファイルTemp_DB.mdbの初期化に失敗しました。読取専用になっていないか確認してください。"
                                                    "\r%1\r%2: %3")
                                         .arg(EISDIR)
                                         .arg(f.paths.workFile(), QString::fromLocal8Bit(std::strerror(EISDIR))));
        QVERIFY(db::isOpen());
        QVERIFY(!QFile::exists(f.paths.backupFile()));
    }

    void sameFolderIsRefusedBeforeAnythingIsTouched()
    {
        TestDatabase t;
        Folders f(t);
        f.paths.backupPath = QStringLiteral(" ") + f.paths.dataPath + QStringLiteral(" ");
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!backup::BackupDatabase(f.paths, kBackupCaption));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.texts().first(), QStringLiteral("給食.INIファイルの設定が不正です。[BACKUP]の設定を確認してください。"));
        QVERIFY(!QDir(f.paths.workFolder()).exists());
        QVERIFY(db::isOpen());
    }

    // A backup file that is not a database of this system is not restored,
    // the box naming what the check found, and the live file stays as it
    // was. The earlier program's own backup
    // (a Jet file of the same name) gets the answer the start gives its
    // database: what it is, and where the README tells how to move its data.
    void restoreRefusesAFileThatIsNotOurs_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message"); // %1 the backup file; empty: not a database of this system
        QTest::addColumn<QString>("reason");  // what the check found, for a file not of this system
        QTest::newRow("not a database") << QByteArray(8192, 'x') << QString()
                                        << QStringLiteral("データベースとして開けません（");
        QTest::newRow("another database") << QByteArray() << QString()
                                          << QStringLiteral("このシステムのデータベースではありません（表「食品」がありません）");
        // The first page of a Jet file: 00 01 00 00, the engine's name, then
        // the page's other bytes.
        QByteArray jet = QByteArray::fromHex("00010000") + QByteArray("Standard Jet DB");
        for (int i = jet.size(); i < 8192; ++i)
            jet += char(i * 37 % 251);
        QTest::newRow("the earlier program's backup")
            << jet
            << QStringLiteral("バックアップファイルは以前のプログラムのデータベース（Jet/Access 形式）です．\r\n%1\r\n"
                              "このプログラムはこの形式のファイルを復元できません．元のデータベースはそのままです．\r\n"
                              "データの移し方は，README の「以前のプログラムからデータを移す」の節を見て下さい．")
            << QString();
    }
    void restoreRefusesAFileThatIsNotOurs()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QDir().mkpath(f.paths.backupPath);
        if (content.isEmpty()) {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
            other.setDatabaseName(f.paths.backupFile());
            QVERIFY(other.open());
            QSqlQuery(other).exec(QStringLiteral("CREATE TABLE x (a)"));
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        } else {
            QFile file(f.paths.backupFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        const QByteArray live = readAll(t.path());
        QVERIFY(!backup::RestoreDatabase(f.paths, kRestoreCaption));
        VERIFY_MESSAGES(ms);
        if (message.isEmpty())
            QVERIFY2(ms.texts().first().startsWith(QStringLiteral("バックアップファイルが給食データベースではないため復元できません．\r\n")
                                                   + reason),
                     qPrintable(ms.texts().first()));
        else
            QCOMPARE(ms.texts().first(), message.arg(f.paths.backupFile()));
        QCOMPARE(ms.shown().first().title, QStringLiteral("バックアップエラー"));
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
        QCOMPARE(readAll(t.path()), live);
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
    }

    // A backup that a later version of the program brought to a schema
    // revision above this one's is not restored: the box names both
    // revisions, also when the later version changed what this one checks
    // (a table renamed), and the live file and the backup stay as they were.
    void restoreRefusesALaterRevision_data()
    {
        QTest::addColumn<QString>("change"); // what the later version did besides
        QTest::newRow("the same tables") << QString();
        QTest::newRow("a table this version checks renamed")
            << QStringLiteral("ALTER TABLE 食品 RENAME TO 食品マスター");
    }
    void restoreRefusesALaterRevision()
    {
        QFETCH(QString, change);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        QVERIFY(db::open(f.paths.backupFile(), nullptr, QStringLiteral("later")));
        QVERIFY(schema::setFileRevision(QSqlDatabase::database(QStringLiteral("later"), false), schema::kRevision + 1));
        if (!change.isEmpty())
            QVERIFY(db::exec(change, {}, nullptr, QSqlDatabase::database(QStringLiteral("later"), false)));
        db::close(QStringLiteral("later"));
        addFood(2, QStringLiteral("食パン"));
        // The live file as it stands with every save moved into it.
        QVERIFY(db::checkpoint());
        const QByteArray live = readAll(t.path());
        const QByteArray backupBytes = readAll(f.paths.backupFile());

        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!backup::RestoreDatabase(f.paths, kRestoreCaption));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.texts(), QStringList{QStringLiteral("バックアップファイルはこのプログラムより新しい版のプログラムで"
                                                        "更新されているため復元できません．\r\n"
                                                        "データベースの版：%1　このプログラムの版：%2")
                                             .arg(schema::kRevision + 1)
                                             .arg(schema::kRevision)});
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        QCOMPARE(readAll(t.path()), live);
        QCOMPARE(readAll(f.paths.backupFile()), backupBytes);
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
    }

    // A live file a later version of the program raised (by hand, or a
    // version that did not wait for this copy): a backup does not put a
    // copy of this program's making in its place nor make a backup of that
    // revision, a restore puts no backup over it, and both say so with the
    // revision they read before anything else. The file, the backup and
    // the work file stay as they were, and saves stay refused. Found by the
    // read before, or by a save refused earlier and kept over a reopen of
    // the connection, though the file reads this program's revision again;
    // or raised while the backup compacts it (the copy is then neither the
    // backup nor the live file, and goes).
    void backupAndRestoreLeaveAFileALaterVersionRaised_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QString>("when");
        QTest::newRow("backup") << false << QString();
        QTest::newRow("restore") << true << QString();
        QTest::newRow("backup, found by a save before a reopen") << false << QStringLiteral("save");
        QTest::newRow("restore, found by a save before a reopen") << true << QStringLiteral("save");
        QTest::newRow("backup, raised while it compacts") << false << QStringLiteral("compaction");
    }
    void backupAndRestoreLeaveAFileALaterVersionRaised()
    {
        QFETCH(bool, restore);
        QFETCH(QString, when);
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        addFood(2, QStringLiteral("食パン"));
        const QString insert = QStringLiteral("INSERT INTO \"食品\" (\"食品ID\", \"食品名\", \"食品番号\") VALUES (3, '牛乳', 3)");
        const QString raise = QStringLiteral("PRAGMA user_version = %1").arg(schema::kRevision + 1);
        if (when == QLatin1String("compaction")) {
            // The later version's write, on a connection of the backup's
            // worker thread, as the compaction begins.
            const QString path = t.path();
            backup::setFailurePoint([path, raise](Step s) {
                if (s == Step::Compact) {
                    {
                        QSqlDatabase later = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("later"));
                        later.setDatabaseName(path);
                        if (later.open())
                            QSqlQuery(later).exec(raise);
                    }
                    QSqlDatabase::removeDatabase(QStringLiteral("later"));
                }
                return false;
            });
        } else {
            runFixtureElsewhere(raise);
        }
        DbError err;
        if (when == QLatin1String("save")) {
            QVERIFY(!db::exec(insert, {}, &err));
            QCOMPARE(err.description, QString::fromUtf8(db::kLaterRevisionMessage));
            runFixtureElsewhere(QStringLiteral("PRAGMA user_version = %1").arg(schema::kRevision));
            QVERIFY(t.reopen());
        }
        const QByteArray live = readAll(t.path());
        const QByteArray backupBytes = readAll(f.paths.backupFile());
        const QByteArray work = readAll(f.paths.workFile());

        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!(restore ? backup::RestoreDatabase(f.paths, kRestoreCaption)
                          : backup::BackupDatabase(f.paths, kBackupCaption)));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.texts(), QStringList{QStringLiteral("給食データベースは，このプログラムより新しい版のプログラムで"
                                                        "更新されています．\r\n%1\r\nデータベースの版：%2　"
                                                        "このプログラムの版：%3\r\nこのプログラムでは%4．"
                                                        "ファイルはそのままにしてあります．新しい版のプログラムを使って下さい．")
                                             .arg(t.path())
                                             .arg(schema::kRevision + 1)
                                             .arg(schema::kRevision)
                                             .arg(restore ? QStringLiteral("復元できません") : QStringLiteral("控を作成できません"))});
        QCOMPARE(ms.shown().first().title, restore ? QStringLiteral("バックアップエラー") : kBackupCaption);
        QVERIFY(db::isOpen());
        if (when == QLatin1String("compaction")) {
            // The later version's write is all that changed.
            QCOMPARE(schema::fileRevision(t.path()), schema::kRevision + 1);
            QVERIFY(!QFile::exists(f.paths.workFile()));
        } else {
            QCOMPARE(readAll(t.path()), live);
            QCOMPARE(readAll(f.paths.workFile()), work);
        }
        QCOMPARE(readAll(f.paths.backupFile()), backupBytes);
        QVERIFY(!QFile::exists(t.path() + QStringLiteral(".part")));
        QVERIFY(!QFile::exists(f.paths.backupFile() + QStringLiteral(".part")));
        QCOMPARE(foods(), (QStringList{QStringLiteral("精白米"), QStringLiteral("食パン")}));
        QVERIFY(!db::exec(insert, {}, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kLaterRevisionMessage));
    }

    // A copy of the database put back by hand while the program runs
    // (renamed or copied over it): a backup makes no copy of the file put
    // in with this program's log nor puts one in its place, and a restore
    // does not go on from it; both say that the file was replaced, and the
    // file put in and the backup stay as they were.
    void backupAndRestoreLeaveAFileReplaced_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<int>("how");
        QTest::newRow("backup, mv") << false << int(PutBy::Renaming);
        QTest::newRow("backup, cp") << false << int(PutBy::Copying);
        QTest::newRow("restore, mv") << true << int(PutBy::Renaming);
        QTest::newRow("restore, cp") << true << int(PutBy::Copying);
    }
    void backupAndRestoreLeaveAFileReplaced()
    {
        QFETCH(bool, restore);
        QFETCH(int, how);
        TestDatabase t;
        Folders f(t);
        QVERIFY(setJournal(db::Journal::WriteAhead));
        addFood(1, QStringLiteral("精白米"));
        QVERIFY(backedUp(f.paths));
        QByteArray putIn;
        QVERIFY(putBackACopy(PutBy(how), [](const QString &) {
            addFood(2, QStringLiteral("食パン"));
            return !QTest::currentTestFailed();
        }, &putIn));
        const QByteArray backupBytes = readAll(f.paths.backupFile());
        MessageScript ms;
        ms.answer(QMessageBox::Ok);
        QVERIFY(!(restore ? backup::RestoreDatabase(f.paths, kRestoreCaption)
                          : backup::BackupDatabase(f.paths, kBackupCaption)));
        VERIFY_MESSAGES(ms);
        QCOMPARE(ms.texts(), QStringList{QString::fromUtf8(db::kFileReplacedMessage)});
        QVERIFY(db::isOpen());
        QCOMPARE(readAll(f.paths.backupFile()), backupBytes);
        db::close();
        QCOMPARE(readAll(t.path()), putIn);
    }

    void restoreWithoutBackupFileOrDevice()
    {
        TestDatabase t;
        Folders f(t);
        addFood(1, QStringLiteral("精白米"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption)); // counts as done
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("バックアップファイルがないため復元できません．")});
            QCOMPARE(ms.shown().first().title, QStringLiteral("バックアップエラー"));
        }
        QVERIFY(backedUp(f.paths));
        // The medium not ready: Yes retries, No gives up with nothing changed.
        int attempts = 0;
        backup::setFailurePoint([&](Step s) { return s == Step::RestoreCopy && ++attempts == 1; });
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"食品\"")));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Yes);
            QVERIFY(backup::RestoreDatabase(f.paths, kRestoreCaption));
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts().first(), QStringLiteral("装置が準備できていません．\r\n準備ができたら『ＯＫ』をクリックして下さい．"));
        }
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
        backup::setFailurePoint([](Step s) { return s == Step::RestoreCopy; });
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"食品\"")));
        {
            MessageScript ms;
            ms.answer(QMessageBox::No);
            QVERIFY(!backup::RestoreDatabase(f.paths, kRestoreCaption));
            VERIFY_MESSAGES(ms);
        }
        QVERIFY(db::isOpen());
        QCOMPARE(foods(), QStringList());
    }

    void dialogModes()
    {
        FormBackUp form;
        form.setRestoreMode(false);
        QCOMPARE(form.windowTitle(), kBackupCaption);
        QCOMPARE(form.commandExec()->text(), QStringLiteral("保　存"));
        QVERIFY(form.pictureHDPos().x() < form.pictureFDPos().x());
        form.setRestoreMode(true);
        QCOMPARE(form.windowTitle(), kRestoreCaption);
        QCOMPARE(form.commandExec()->text(), QStringLiteral("復　元"));
        QVERIFY(form.pictureFDPos().x() < form.pictureHDPos().x());
    }

    void accessCode()
    {
        QVERIFY(maintenance::checkAccessCode(QStringLiteral("0000")));
        QVERIFY(maintenance::checkAccessCode(QStringLiteral("  0000 ")));
        QVERIFY(!maintenance::checkAccessCode(QStringLiteral("1234")));
        maintenance::setAccessCode(QStringLiteral("4321"));
        QVERIFY(maintenance::checkAccessCode(QStringLiteral("4321")));
        QVERIFY(!maintenance::checkAccessCode(QStringLiteral("0000")));
        // The code itself is never stored.
        QSettings settings;
        for (const QString &key : settings.allKeys())
            QVERIFY(!settings.value(key).toString().contains(QStringLiteral("4321")));
        settings.remove(QStringLiteral("FormMent1"));
    }

    void planPeriodChecks_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("syun");
        QTest::addColumn<bool>("stored");
        QTest::newRow("ok") << "2027" << "1" << QStringLiteral("下旬") << true;
        QTest::newRow("month 13") << "2027" << "13" << QStringLiteral("上旬") << false;
        QTest::newRow("month 0") << "2027" << "0" << QStringLiteral("上旬") << false;
        QTest::newRow("year 0") << "0" << "5" << QStringLiteral("上旬") << false;
        QTest::newRow("empty year") << "" << "5" << QStringLiteral("上旬") << false;
        QTest::newRow("unknown period") << "2027" << "5" << QStringLiteral("末旬") << false;
    }
    void planPeriodChecks()
    {
        QFETCH(QString, year);
        QFETCH(QString, month);
        QFETCH(QString, syun);
        QFETCH(bool, stored);
        TestDatabase t;
        const maintenance::Period before = maintenance::loadPeriod();
        QCOMPARE(maintenance::savePeriod(year, month, syun).isEmpty(), stored);
        const maintenance::Period after = maintenance::loadPeriod();
        if (stored) {
            QCOMPARE(after.year, year);
            QCOMPARE(after.month, month);
            QCOMPARE(after.syun, syun);
        } else {
            QCOMPARE(after.year, before.year);
            QCOMPARE(after.month, before.month);
            QCOMPARE(after.syun, before.syun);
        }
    }

    void missingPeriodRowIsAdded()
    {
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("DELETE FROM \"現在予定処理月\"")));
        QVERIFY(!maintenance::loadPeriod().exists);
        QVERIFY(maintenance::savePeriod(QStringLiteral("2027"), QStringLiteral("4"), QStringLiteral("上旬")).isEmpty());
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"ID\" FROM \"現在予定処理月\"")).toInt(), 1);
    }

    void clearingIsAllOrNothing()
    {
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"給食\" (\"ID\", \"区\") VALUES (1, '予定')")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"給食内訳\" (\"献立ID\", \"給食ID\") VALUES (1, 1)")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"献立内訳\" (\"献立ID\", \"行\") VALUES (1, 1)")));
        addFood(1, QStringLiteral("精白米"));
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("献立内訳")); });
        QVERIFY(!maintenance::clear(maintenance::ClearKind::Kyusyoku).isEmpty());
        db::setFailureInjector({});
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"給食\"")).toInt(), 1);
        QVERIFY(maintenance::clear(maintenance::ClearKind::Kyusyoku).isEmpty());
        for (const char *table : {"給食", "給食内訳", "献立内訳"})
            QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(QString::fromUtf8(table))).toInt(), 0);
        QCOMPARE(foods(), QStringList{QStringLiteral("精白米")});
    }

    void maintenanceScreen()
    {
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("UPDATE \"現在予定処理月\" SET \"現在予定処理年\" = 2026, \"現在予定処理月\" = 12, \"現在予定処理旬\" = '中旬'")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"献立カード\" (\"献立ID\", \"献立名\") VALUES (1, 'カレー')")));
        addFood(1, QStringLiteral("精白米"));
        FormMent1 form;
        form.textPass()->setText(QStringLiteral("9999"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            form.onTextPassEnter();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), QStringList{QStringLiteral("パスワードが違います")});
            QCOMPARE(ms.shown().first().title, QStringLiteral("パスワードエラー"));
        }
        QVERIFY(!form.isUnlocked());
        QVERIFY(form.onCommandEndClicked()); // closing locked writes nothing
        QCOMPARE(maintenance::loadPeriod().syun, QStringLiteral("中旬"));

        form.textPass()->setText(QStringLiteral(" 0000"));
        form.onTextPassEnter();
        QVERIFY(form.isUnlocked());
        QCOMPARE(form.textNen()->text(), QStringLiteral("2026"));
        QCOMPARE(form.comboSyun()->currentText(), QStringLiteral("中旬"));
        form.textTuki()->setText(QStringLiteral("13"));
        {
            MessageScript ms;
            ms.answer(QMessageBox::Ok);
            QVERIFY(!form.onCommandEndClicked());
            VERIFY_MESSAGES(ms);
        }
        QCOMPARE(maintenance::loadPeriod().month, QStringLiteral("12"));

        // 給食 and 食品 selected, Yes: two notices in order; cards stay.
        form.listData()->item(0)->setSelected(true);
        form.listData()->item(2)->setSelected(true);
        form.listData()->setCurrentRow(2, QItemSelectionModel::NoUpdate);
        {
            MessageScript ms;
            ms.answer(QMessageBox::Yes).answer(QMessageBox::Ok).answer(QMessageBox::Ok);
            form.onCommandExecClicked();
            VERIFY_MESSAGES(ms);
            QCOMPARE(ms.texts(), (QStringList{QStringLiteral("データベースを初期化します．"),
                                              QStringLiteral("給食を初期化しました．"),
                                              QStringLiteral("食品を初期化しました．")}));
        }
        QCOMPARE(foods(), QStringList());
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"献立カード\"")).toInt(), 1);
    }
};

ZENBAKO_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
