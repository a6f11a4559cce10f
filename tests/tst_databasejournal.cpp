#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include "app/StartRefusalText.h"
#include "db/Database.h"
#include "db/DatabaseFileWatch.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseTransaction.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSaves = QStringLiteral("SELECT count(DISTINCT 保存) FROM テスト保存");

// How long a test waits for what the program does within moments (a
// checkpoint after a save, its retry a second later): generously, so that a
// loaded machine passes.
constexpr int kSoonMs = 10000;

// The file kept with the log, as the start leaves it on a local folder, and
// the table the saves go to.
bool keptAsTheStartKeepsIt()
{
    return db::settleJournal()
        && db::exec(QStringLiteral("CREATE TABLE テスト保存 (保存 INTEGER, 行 INTEGER, 時 INTEGER, 文 TEXT)"))
        && db::checkpoint();
}

// One save: a transaction of a dozen rows, as an editor stores a dish; at
// (milliseconds) goes into each row, and text makes the rows as long.
bool save(int number, qint64 at = 0, const QString &text = QString(), DbError *err = nullptr)
{
    Transaction t;
    for (int line = 1; line <= 12; ++line)
        if (!db::exec(QStringLiteral("INSERT INTO テスト保存 (保存, 行, 時, 文) VALUES (?, ?, ?, ?)"),
                      {number, line, at, text}, err))
            return false;
    return t.commit(err);
}

// How the saves stand in a copy of the file alone: "whole, 3 saves", or the
// quick check's answer.
QString savesAlone(const QString &path)
{
    const FileAlone alone = readFileAlone(path, kSaves);
    return alone.whole() ? QStringLiteral("whole, %1 saves").arg(alone.value.toInt()) : alone.check;
}

QString wholeWith(int saves)
{
    return QStringLiteral("whole, %1 saves").arg(saves);
}

// How the saves stand in a copy of the file with its log (without the log's
// index), as the next start finds them after a kill.
QString savesWithLog(const QString &path)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
    const QString log = path + QStringLiteral("-wal");
    if (!dir.isValid() || !QFile::copy(path, copy)
        || (QFile::exists(log) && !QFile::copy(log, copy + QStringLiteral("-wal"))))
        return QStringLiteral("<not copied>");
    const QString connection = QStringLiteral("with-log");
    QString result;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        c.setDatabaseName(copy);
        if (!c.open()) {
            result = c.lastError().text();
        } else {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
                result = q.lastError().text();
            else if (q.value(0).toString() != QLatin1String("ok"))
                result = q.value(0).toString();
            else if (q.exec(kSaves) && q.next())
                result = wholeWith(q.value(0).toInt());
            else
                result = q.lastError().text();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return result;
}

// What the disk was asked since the last call, as the program's VFS saw it:
// the syncs, the log begun anew, the checkpoints tried.
QString costSince()
{
    const db::FileEvents e = db::takeFileEventsForTesting();
    return QStringLiteral("syncs %1, log begun %2, checkpoints %3").arg(e.syncs).arg(e.logsBegun).arg(e.checkpoints);
}

// What one save cost the disk.
QString costOfSave(int number)
{
    db::takeFileEventsForTesting();
    const bool saved = save(number);
    return (saved ? QString() : QStringLiteral("not saved: ")) + costSince();
}

const QString kOneSync = QStringLiteral("syncs 1, log begun 0, checkpoints 0");
const QString kNothing = QStringLiteral("syncs 0, log begun 0, checkpoints 0");

// Runs the event loop for ms at least, until a timer of the test's own
// started now has fired: every timer the program has due by then has fired
// too, however late the event loop got to them (it fires timers in the order
// they are due).
bool idleFor(int ms)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    marker.start(ms);
    return QTest::qWaitFor([&] { return !marker.isActive(); }, ms + kSoonMs);
}

// How often the log has begun anew: the checkpoint count its header keeps
// (each write after a checkpoint that moved the whole log into the file
// starts the log over).
quint32 logBegunAnew(const QString &path)
{
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = log.read(32);
    return header.size() == 32 ? qFromBigEndian<quint32>(header.constData() + 12) : 0;
}

QString anotherCopy()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/another_copy");
}

// Waits for a line from the process; false when it ends or does not answer.
bool lineFrom(QProcess &process, const QByteArray &expected)
{
    while (!process.canReadLine())
        if (!process.waitForReadyRead(30000))
            return false;
    return process.readLine().trimmed() == expected;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Whether this process holds a record lock on the file that covers the byte
// at offset, as the system shows the locks to every program (/proc/locks):
// the lock by which a connection tells the others that it has the log's
// index open. Read without opening the file, whose close would give the
// locks up.
bool lockedByThisProcess(const QString &file, qint64 offset)
{
    struct stat st {};
    QFile locks(QStringLiteral("/proc/locks"));
    if (::stat(QFile::encodeName(file).constData(), &st) != 0 || !locks.open(QIODevice::ReadOnly))
        return false;
    const QByteArray pid = QByteArray::number(qint64(::getpid()));
    for (const QByteArray &line : locks.readAll().split('\n')) {
        // "1: POSIX  ADVISORY  READ 1234 fd:01:56789 128 128"; a waiter's
        // lines read "1: -> POSIX ...".
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 8 || f.at(1) != "POSIX" || f.at(4) != pid
            || f.at(5).split(':').value(2).toULongLong() != quint64(st.st_ino))
            continue;
        if (f.at(6).toLongLong() <= offset && (f.at(7) == "EOF" || f.at(7).toLongLong() >= offset))
            return true;
    }
    return false;
}

// The byte of the log's index on which every connection that has it open
// holds a shared lock.
constexpr qint64 kIndexInUse = 128;

// How a connection opened by db::open reads the file: its name, with the
// options it was opened with.
QString openedAs(const QString &connection)
{
    return QSqlDatabase::database(connection, false).databaseName();
}

} // namespace

class TestDatabaseJournal : public QObject {
    Q_OBJECT
private slots:
    // A burst of saves is moved into the file once, when the program has
    // had nothing to do for a moment: the saves wait for no checkpoint, and
    // the file alone holds them all soon after. Also when the event loop runs
    // between the saves, as between a user's rows, for less than that moment.
    void burstOfSavesIsMovedInOnceAfterIt_data()
    {
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("one after another") << 0;
        // 25 ms: a tenth of the moment the program waits for.
        QTest::newRow("the event loop running between them") << 25;
    }
    void burstOfSavesIsMovedInOnceAfterIt()
    {
        QFETCH(int, pauseMs);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        const quint32 before = logBegunAnew(t.path());
        // A busy machine may stretch a pause past the moment, or the burst
        // past the second the file may fall behind: the program then moves
        // the log in and begins it anew, as it should. Each new beginning
        // needs one or the other (the timers may fire a twentieth early).
        QElapsedTimer clock;
        clock.start();
        quint32 allowed = 0;
        qint64 lastStart = 0;
        for (int i = 1; i <= 10; ++i) {
            const qint64 start = clock.elapsed();
            if (i > 1 && start - lastStart >= db::kCheckpointIdleMs * 9 / 10)
                ++allowed;
            lastStart = start;
            QVERIFY(save(i));
            if (pauseMs > 0)
                QTest::qWait(pauseMs);
        }
        allowed += quint32(clock.elapsed() / (db::kCheckpointLagMs * 9 / 10));
        // The saves go on in the log the program began anew after the
        // checkpoint before them.
        QVERIFY2(logBegunAnew(t.path()) - before <= allowed,
                 qPrintable(QStringLiteral("the log began anew %1 times in %2 ms")
                                .arg(logBegunAnew(t.path()) - before)
                                .arg(clock.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(savesAlone(t.path()), wholeWith(10), kSoonMs);
    }

    // Saves made while the event loop does not run (a long builder, a
    // command-line tool) reach the file alone within about a second all the
    // same, at a later commit.
    void fileKeepsUpWithoutTheEventLoop()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0;
        qint64 longestGap = 0;
        for (int i = 1; i <= 25; ++i) {
            const qint64 at = clock.elapsed();
            longestGap = qMax(longestGap, at - last);
            last = at;
            QVERIFY(save(i, last));
            QThread::msleep(100);
        }
        // The save that finds the file a second behind moves the log in,
        // itself with it. The saves after it came within a second of the
        // save that followed it, so the file alone lacks at most the saves
        // of that second and of two gaps between saves (longer on a busy
        // machine).
        const qint64 held = db::kCheckpointLagMs + 2 * longestGap;
        const FileAlone alone = readFileAlone(t.path(), QStringLiteral("SELECT max(時) FROM テスト保存"));
        QCOMPARE(alone.check, QStringLiteral("ok"));
        QVERIFY2(alone.value.isValid() && alone.value.toLongLong() >= last - held,
                 qPrintable(QStringLiteral("the file alone holds the saves up to %1 ms, the last was made at %2 ms "
                                           "(%3 ms apart at most)")
                                .arg(alone.value.toLongLong())
                                .arg(last)
                                .arg(longestGap)));
    }

    // When the program lets go of the file, by closing its connection (a
    // backup or restore closes it before replacing the file) or by ending,
    // the file alone holds every save, also while another program keeps the
    // file open (the engine's own close then leaves the log as it is).
    void fileHoldsEverySaveWhenTheProgramLetsGo_data()
    {
        QTest::addColumn<bool>("ends");
        QTest::newRow("the connection closed") << false;
        QTest::newRow("the program ends") << true;
    }
    void fileHoldsEverySaveWhenTheProgramLetsGo()
    {
        QFETCH(bool, ends);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        const auto closeOther = qScopeGuard([&] {
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        });
        other.setDatabaseName(t.path());
        QVERIFY(other.open());
        {
            QSqlQuery read(other);
            QVERIFY(read.exec(kSaves) && read.next());
        }
        if (ends) {
            db::close();
            QProcess copy;
            copy.start(anotherCopy(), {QStringLiteral("save"), t.path(), QStringLiteral("5")});
            QVERIFY2(copy.waitForFinished(60000), qPrintable(copy.errorString()));
            QCOMPARE(copy.exitCode(), 0);
            QCOMPARE(copy.readAllStandardOutput().trimmed(), QByteArray("saved"));
        } else {
            for (int i = 1; i <= 5; ++i)
                QVERIFY(save(i));
            db::close();
        }
        QCOMPARE(savesAlone(t.path()), wholeWith(5));
    }

    // A reader the program does not own (another copy on the same PC, a
    // database browser, a copying tool) holds its snapshot across a save:
    // the save and the program go on at once (the checkpoint waits for
    // nobody: the engine never pauses for the reader's lock), and once the
    // reader has ended the file alone holds the save within seconds, however
    // many times the reader held the checkpoint back, save after save.
    void readerElsewhereHoldsASaveBackOnlyWhileItReads_data()
    {
        QTest::addColumn<int>("tries");
        QTest::newRow("a read that ends before the retry") << 1;
        QTest::newRow("a read held across retries") << 3;
    }
    void readerElsewhereHoldsASaveBackOnlyWhileItReads()
    {
        QFETCH(int, tries);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        for (int round = 1; round <= 2; ++round) {
            QProcess reader;
            reader.start(anotherCopy(), {QStringLiteral("read"), t.path()});
            QVERIFY2(lineFrom(reader, "reading"), reader.readAllStandardError().constData());
            db::takeFileEventsForTesting();
            QVERIFY(save(round));
            // The checkpoint after the save is tried while the reader holds
            // its snapshot (and tried again every second), the event loop
            // going on meanwhile.
            db::FileEvents seen;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const db::FileEvents e = db::takeFileEventsForTesting();
                    seen.checkpoints += e.checkpoints;
                    seen.waits += e.waits;
                    return seen.checkpoints >= tries;
                },
                tries * kSoonMs));
            QCOMPARE(seen.waits, 0);
            QCOMPARE(savesAlone(t.path()), wholeWith(round - 1));
            reader.write("\n");
            QVERIFY(lineFrom(reader, "ended"));
            QTRY_COMPARE_WITH_TIMEOUT(savesAlone(t.path()), wholeWith(round), kSoonMs);
            reader.closeWriteChannel();
            QVERIFY(reader.waitForFinished(30000));
            QCOMPARE(reader.exitCode(), 0);
        }
    }

    // A save costs the disk the one sync of its commit, however it comes:
    // the program moves the log into the file while nobody saves and begins
    // the log anew then, so that no save begins it (a new log's header costs
    // a sync of its own) and no save tries a checkpoint itself. Measured
    // save by save through the program's VFS: each after a pause (as rows
    // typed and left); a burst long after the file was first made current
    // (the checkpoint of every save would wait in its commit once the file
    // seemed a second behind); and while a reader holds a snapshot, which
    // holds the checkpoint back (left to the retry every second, not tried
    // by every save). Once the file holds the save and the log is begun
    // anew, nothing more costs the disk anything: not the program having
    // nothing to do for a further second, not a reader of its own closed
    // (a preview's), not a checkpoint asked for.
    void saveCostsOneSync_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("each after a pause") << 0;
        QTest::newRow("one after another, long after the first checkpoint") << 1;
        QTest::newRow("while a reader holds a snapshot") << 2;
        QTest::newRow("then a further idle second") << 3;
        QTest::newRow("then a reader of its own closed, a checkpoint asked for") << 4;
    }
    void saveCostsOneSync()
    {
        QFETCH(int, way);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        QProcess reader;
        const auto readerGone = qScopeGuard([&] {
            reader.closeWriteChannel();
            reader.waitForFinished(30000);
        });
        int saves = 0;
        // The program has had nothing to do for a while after a save: the
        // file alone holds it.
        const auto pause = [&] {
            return QTest::qWaitFor([&] { return savesAlone(t.path()) == wholeWith(saves); }, kSoonMs);
        };
        // Saves one after another, the clock started before the file began
        // to fall behind (before the first save since the file was made
        // current, or before its checkpoint was last tried): each costs the
        // one sync of its commit while the file is less than a second
        // behind. (A machine that stalls between them may let it fall that
        // far, and the save that finds it so moves the log in itself, as it
        // should.)
        const auto burst = [&](const QElapsedTimer &clock) {
            for (int i = 1; i <= 5; ++i) {
                const QString cost = costOfSave(++saves);
                if (cost != kOneSync && clock.elapsed() < db::kCheckpointLagMs)
                    return QStringLiteral("save %1: %2").arg(i).arg(cost);
            }
            return QString();
        };
        QElapsedTimer clock;
        switch (way) {
        case 0:
            for (int round = 1; round <= 3; ++round) {
                QVERIFY(pause());
                QCOMPARE(costOfSave(++saves), kOneSync);
            }
            break;
        case 1:
            QCOMPARE(costOfSave(++saves), kOneSync);
            QVERIFY(pause());
            QVERIFY(idleFor(db::kCheckpointLagMs + 200));
            clock.start();
            QCOMPARE(burst(clock), QString());
            break;
        case 2:
            reader.start(anotherCopy(), {QStringLiteral("read"), t.path()});
            QVERIFY2(lineFrom(reader, "reading"), reader.readAllStandardError().constData());
            QCOMPARE(costOfSave(++saves), kOneSync);
            // The checkpoint after it is held back, and tried again every
            // second: saves right after a retry leave the next try to the
            // retry.
            QVERIFY(QTest::qWaitFor([] { return db::takeFileEventsForTesting().checkpoints > 0; }, kSoonMs));
            clock.start();
            QVERIFY(QTest::qWaitFor([] { return db::takeFileEventsForTesting().checkpoints > 0; }, kSoonMs));
            QCOMPARE(burst(clock), QString());
            QCOMPARE(savesAlone(t.path()), wholeWith(0));
            reader.write("\n");
            QVERIFY(lineFrom(reader, "ended"));
            QVERIFY(pause());
            break;
        case 3:
            QCOMPARE(costOfSave(++saves), kOneSync);
            QVERIFY(pause());
            costSince();
            QVERIFY(idleFor(db::kCheckpointRetryMs));
            QCOMPARE(costSince(), kNothing);
            break;
        default: {
            QCOMPARE(costOfSave(++saves), kOneSync);
            QVERIFY(pause());
            const QString preview = QStringLiteral("preview");
            DbError err;
            QVERIFY2(db::open(t.path(), &err, preview), qPrintable(err.text()));
            QVERIFY(db::exec(kSaves, {}, &err, QSqlDatabase::database(preview, false)));
            costSince();
            db::close(preview);
            QCOMPARE(costSince(), kNothing);
            QVERIFY(db::checkpoint());
            QCOMPARE(costSince(), kNothing);
            break;
        }
        }
    }

    // A kill at any moment of what the program does after a save while it
    // has nothing to do (the log moved into the file, then begun anew)
    // leaves the file alone whole, holding the saves or none of them, and
    // the file with its log whole with every save, as the next start finds
    // them: another copy killed at each write and sync of its log in turn,
    // until that work ends unkilled.
    void killWhileTheFileIsMadeCurrent()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        db::close();
        const QString path = t.folder() + QStringLiteral("killed.mdb");
        for (int n = 1;; ++n) {
            for (const QString &f : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
                QFile::remove(f);
            QVERIFY(QFile::copy(t.path(), path));
            QProcess copy;
            copy.start(anotherCopy(), {QStringLiteral("pause"), path, QStringLiteral("3"), QString::number(n)});
            QVERIFY2(copy.waitForFinished(60000), qPrintable(copy.errorString()));
            const bool killed = copy.exitStatus() == QProcess::CrashExit;
            const QString alone = savesAlone(path);
            QVERIFY2(alone == wholeWith(0) || alone == wholeWith(3),
                     qPrintable(QStringLiteral("killed at the log's write %1: the file alone %2").arg(n).arg(alone)));
            QCOMPARE(savesWithLog(path), wholeWith(3));
            if (!killed) {
                QCOMPARE(copy.readAllStandardOutput().trimmed(), QByteArray("paused"));
                QCOMPARE(alone, wholeWith(3));
                break;
            }
            QVERIFY2(n < 50, "the work never ended unkilled");
        }
    }

    // Another program on the file, and how the start's check and the
    // clean-up after an open that failed take its log and the log's index. A
    // program that has the file open holds the index, while the log may hold
    // nothing (it opened the file and has written nothing yet) or its header
    // alone (it opened a log that a copy killed as it began the log anew
    // left); a copy killed after its saves left them in a log whose index no
    // program holds. The check reads a held index as that program keeps it
    // (readonly_shm), never by an index of its own in memory, blind to the
    // other program's writes; the clean-up (called as if the log and the
    // index had been made since the open began) leaves a held index and its
    // log, and a log holding saves, where they are.
    void anotherProgramsLogAndIndexStay_data()
    {
        QTest::addColumn<QString>("other");
        QTest::newRow("a program that opened the file, its log empty") << QStringLiteral("open");
        QTest::newRow("a program that opened a log of its header alone") << QStringLiteral("header alone");
        QTest::newRow("a copy killed after its saves, the index held by none") << QStringLiteral("killed");
    }
    void anotherProgramsLogAndIndexStay()
    {
        QFETCH(QString, other);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        db::close();
        const QString path = t.path();
        const QString log = path + QStringLiteral("-wal");
        const QString index = path + QStringLiteral("-shm");
        const bool held = other != QLatin1String("killed");
        if (other == QLatin1String("header alone")) {
            // Killed once its log was begun anew: the header of the new log
            // alone.
            QProcess copy;
            copy.start(anotherCopy(), {QStringLiteral("pause"), path, QStringLiteral("3"), QStringLiteral("0")});
            QVERIFY2(copy.waitForFinished(60000), qPrintable(copy.errorString()));
            QCOMPARE(copy.readAllStandardOutput().trimmed(), QByteArray("paused"));
            QVERIFY(QFile::resize(log, 32));
        }
        if (other == QLatin1String("killed"))
            QVERIFY(leaveWritesInTheLog(path, {QStringLiteral("INSERT INTO テスト保存 (保存, 行) VALUES (1, 1)"),
                                               QStringLiteral("INSERT INTO テスト保存 (保存, 行) VALUES (2, 1)"),
                                               QStringLiteral("INSERT INTO テスト保存 (保存, 行) VALUES (3, 1)")}));
        QProcess holder;
        if (held) {
            holder.start(anotherCopy(), {QStringLiteral("read"), path});
            QVERIFY2(lineFrom(holder, "reading"), holder.readAllStandardError().constData());
            holder.write("\n");
            QVERIFY(lineFrom(holder, "ended"));
        }
        QVERIFY(QFile::exists(index));
        QCOMPARE(QFileInfo(log).size() <= 32, held);
        const QByteArray logBefore = bytesOf(log);

        DbError err;
        QVERIFY2(db::open(path, &err, QStringLiteral("check"), db::Access::ReadOnly), qPrintable(err.text()));
        const QString check = openedAs(QStringLiteral("check"));
        db::close(QStringLiteral("check"));
        QVERIFY2(check.contains(QStringLiteral("readonly_shm=1")) && !check.contains(QStringLiteral("unix-none")),
                 qPrintable(check));

        db::removeJournalMadeSince(path, {});
        QCOMPARE(bytesOf(log), logBefore);
        if (held) {
            QVERIFY(QFile::exists(index));
            holder.closeWriteChannel();
            QVERIFY(holder.waitForFinished(30000));
            QCOMPARE(holder.exitCode(), 0);
        } else {
            QCOMPARE(savesWithLog(path), wholeWith(3));
        }
    }

    // The probe of who holds the index opens the index and closes it again,
    // and the close of a file gives up every lock this process holds on it:
    // a connection of this process would lose the lock by which it tells
    // every other program that it has the index open (the next program to
    // open the file would make the index anew under it). While this process
    // has a connection on the file, the probe leaves the index alone and
    // answers that it is held, as it is: a check reads by it, the clean-up
    // of a failed open leaves it and the log, and the connection's lock
    // stays, as the system shows it to every program.
    void probeLeavesTheLocksOfThisProcessesConnection()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(keptAsTheStartKeepsIt());
        QVERIFY(t.reopen()); // the log empty
        const QString path = t.path();
        const QString index = path + QStringLiteral("-shm");
        QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() <= 32);
        QVERIFY(lockedByThisProcess(index, kIndexInUse));

        DbError err;
        QVERIFY2(db::open(path, &err, QStringLiteral("check"), db::Access::ReadOnly), qPrintable(err.text()));
        const QString check = openedAs(QStringLiteral("check"));
        db::close(QStringLiteral("check"));
        QVERIFY2(check.contains(QStringLiteral("readonly_shm=1")), qPrintable(check));
        QVERIFY(lockedByThisProcess(index, kIndexInUse));

        db::removeJournalMadeSince(path, {});
        QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
        QVERIFY(QFile::exists(index));
        QVERIFY(lockedByThisProcess(index, kIndexInUse));
        QVERIFY(save(1));
        QCOMPARE(db::scalar(kSaves).toInt(), 1);
    }

    // The data folder's disk fills during saves: the saves it has no room
    // for are refused, and a checkpoint that would grow the file past the
    // room left is not made, so that a copy of the file alone holds a whole
    // earlier state at every moment; once room is freed the file holds every
    // save within seconds. A save that writes its rows over in place needs
    // no room, in the log or in the file, and reaches the file alone on a
    // disk full to the last block. (A file system of a few hundred pages of
    // its own, in a child process.)
    void fullDiskLeavesTheFileAloneWhole()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("CREATE TABLE テスト保存 (保存 INTEGER, 行 INTEGER, 時 INTEGER, 文 TEXT)"));
        const QString small = t.folder() + QStringLiteral("small");
        QVERIFY(QDir().mkpath(small));
        QString why;
        const QByteArray answer = inSmallFileSystem(small, [&] {
            // A connection does not cross a fork: the child opens its own.
            db::close();
            const QString path = small + QStringLiteral("/Menudex5.mdb");
            DbError err;
            db::StartRefusal why;
            if (!QFile::copy(t.path(), path) || !db::open(path, &err) || !db::settleJournal(&why, &err))
                return QByteArray("no database: ") + startup::startRefusalText(why).toUtf8() + " " + err.text().toUtf8();
            QStringList lines;
            int committed = 0;
            int refused = 0;
            const auto saveAndWait = [&](int i) {
                err = DbError{};
                if (save(i, 0, QString(1000, QLatin1Char('a' + i % 26)), &err))
                    committed = i;
                else
                    ++refused;
                // The checkpoint after the save; after a refused one, its
                // retry too.
                if (!idleFor(db::kCheckpointIdleMs + 200 + (committed < i ? db::kCheckpointRetryMs : 0)))
                    lines << QStringLiteral("%1: the event loop did not get to the checkpoint").arg(i);
                lines << QStringLiteral("%1 %2 %3 (%4)")
                             .arg(i)
                             .arg(committed)
                             .arg(savesAlone(path), err.isError() ? err.text() : QStringLiteral("saved"));
            };
            saveAndWait(1);
            saveAndWait(2);
            // A file takes all the room.
            const QByteArray filler = QFile::encodeName(small + QStringLiteral("/filler"));
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const QByteArray block(4096, 'x');
            qint64 size = 0;
            while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) == block.size())
                size += block.size();
            // The first save's rows written over with text of their length.
            bool rewritten = false;
            {
                Transaction tx;
                rewritten = db::exec(QStringLiteral("UPDATE テスト保存 SET 文 = ? WHERE 保存 = 1"),
                                     {QString(1000, QLatin1Char('z'))}, &err)
                            && tx.commit(&err);
            }
            // Once the program has moved it in (the answer is written down
            // either way).
            FileAlone over;
            (void)QTest::qWaitFor(
                [&] {
                    over = readFileAlone(path,
                                         QStringLiteral("SELECT count(*) FROM テスト保存 WHERE substr(文, 1, 1) = 'z'"));
                    return over.whole() && over.value.toInt() == 12;
                },
                kSoonMs);
            const QString overLine = QStringLiteral("rewritten %1 %2 %3 (%4)")
                                         .arg(rewritten)
                                         .arg(over.check)
                                         .arg(over.value.toInt())
                                         .arg(err.isError() ? err.text() : QStringLiteral("saved"));
            // Then the room of a few saves.
            if (fd < 0 || ::ftruncate(fd, size - 10 * 4096) != 0)
                return QByteArray("no filler");
            ::close(fd);
            for (int i = 3; i <= 100 && refused < 3; ++i)
                saveAndWait(i);
            // Room again.
            ::unlink(filler.constData());
            QElapsedTimer clock;
            clock.start();
            QString alone;
            while ((alone = savesAlone(path)) != wholeWith(committed) && clock.elapsed() < kSoonMs)
                QTest::qWait(50);
            lines << QStringLiteral("freed %1 %2 ms %3").arg(committed).arg(clock.elapsed()).arg(alone);
            lines.prepend(overLine);
            return lines.join(QLatin1Char('\n')).toUtf8();
        }, &why, "1m");
        if (answer.isNull())
            QSKIP(qPrintable(why));
        const QStringList lines = QString::fromUtf8(answer).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() > 4, answer.constData());
        QVERIFY2(lines.first().startsWith(QStringLiteral("rewritten 1 ok 12 ")), answer.constData());
        // Each line: the save, the saves committed, the file alone, the
        // save's error.
        bool refusedOne = false;
        bool heldBack = false;
        for (const QString &line : lines.mid(1, lines.size() - 2)) {
            const QStringList f = line.split(QLatin1Char(' '));
            QVERIFY2(f.size() >= 3, qPrintable(line));
            const int committed = f.at(1).toInt();
            refusedOne = refusedOne || committed < f.at(0).toInt();
            const QString alone = f.mid(2).join(QLatin1Char(' '));
            QVERIFY2(alone.startsWith(QStringLiteral("whole, ")), qPrintable(answer));
            const int saves = alone.section(QLatin1Char(' '), 1, 1).toInt();
            QVERIFY2(saves <= committed, qPrintable(answer));
            heldBack = heldBack || saves < committed;
        }
        QVERIFY2(refusedOne && heldBack, answer.constData());
        const QStringList freed = lines.last().split(QLatin1Char(' '));
        QVERIFY2(freed.size() >= 4 && freed.at(0) == QStringLiteral("freed"), answer.constData());
        QVERIFY2(lines.last().endsWith(wholeWith(freed.at(1).toInt())), answer.constData());
    }
};

ZENBAKO_TEST_MAIN(TestDatabaseJournal)
#include "tst_databasejournal.moc"
