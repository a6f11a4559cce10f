#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include "db/Database.h"
#include "db/DatabaseJournal.h"
#include "db/DatabasePrepared.h"
#include "db/DatabaseProgress.h"
#include "db/DatabaseReader.h"
#include "db/DatabaseRowWatch.h"
#include "db/DatabaseFileWatch.h"
#include "db/DatabaseTransaction.h"
#include "db/DatabaseUse.h"
#include "db/DatabaseValues.h"
#include "db/Schema.h"
#include "menu/KondateData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cstdio>
#include <utility>

#include <linux/magic.h>

class TestDatabaseLayer : public QObject {
    Q_OBJECT
private slots:
    void missingFileIsNotCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/DATABASE/Menudex5.mdb");
        DbError err;
        QVERIFY(!db::open(path, &err));
        QVERIFY(err.isError());
        QVERIFY(!QFileInfo::exists(path));
        QVERIFY(!db::isOpen());
    }

    void fileThatIsNotADatabaseIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Menudex5.mdb");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        DbError err;
        QVERIFY(!db::open(path, &err));
        QCOMPARE(err.number, 26); // SQLITE_NOTADB
    }

    // A statement that runs long calls the tick while it runs (a busy
    // window paints itself meanwhile, db/DatabaseProgress.h), no more often
    // than the interval; once the ticking is gone, statements run without.
    void aLongStatementTicksWhileItRuns()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        const QString counting = QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000000) SELECT count(*) FROM n");
        int ticks = 0;
        QElapsedTimer ran;
        {
            db::TickWhileRunning ticking(g_DB(), [&ticks] { ++ticks; }, 5);
            ran.start();
            QCOMPARE(db::scalar(counting).toInt(), 2000000);
        }
        const qint64 ms = ran.elapsed();
        QVERIFY2(ticks >= 1 && ticks <= ms / 5 + 1, qPrintable(QStringLiteral("%1 ticks in %2 ms").arg(ticks).arg(ms)));
        const int before = ticks;
        QCOMPARE(db::scalar(counting).toInt(), 2000000);
        QCOMPARE(ticks, before);
    }

    // Either lock: a guard that takes the write lock at its start is a
    // transaction of its own outside one and a savepoint inside one.
    void transactionRollsBackUnlessCommitted_data()
    {
        QTest::addColumn<bool>("writeLock");
        QTest::newRow("write lock at the first write") << false;
        QTest::newRow("write lock at the start") << true;
    }
    void transactionRollsBackUnlessCommitted()
    {
        QFETCH(bool, writeLock);
        const Transaction::Lock lock = writeLock ? Transaction::Lock::Write : Transaction::Lock::Deferred;
        TestDatabase t;
        QVERIFY(t.isValid());
        {
            Transaction tx(g_DB(), lock);
            QVERIFY(tx.isActive());
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
        {
            Transaction outer(g_DB(), lock);
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
            {
                Transaction inner(g_DB(), lock);
                QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {2, QStringLiteral("昼食")}));
                // inner rolls back alone
            }
            QVERIFY(outer.commit());
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(\"食事名\") FROM \"食事名\"")).toString(),
                 QStringLiteral("朝食"));
    }

    // A commit that fails hands its error to the caller and keeps nothing.
    void failedCommitReportsAndRollsBack_data()
    {
        QTest::addColumn<bool>("writeLock");
        QTest::addColumn<QString>("commit");
        QTest::newRow("write lock at the first write") << false << QStringLiteral("RELEASE");
        QTest::newRow("write lock at the start") << true << QStringLiteral("COMMIT");
    }
    void failedCommitReportsAndRollsBack()
    {
        QFETCH(bool, writeLock);
        QFETCH(QString, commit);
        TestDatabase t;
        {
            Transaction tx(g_DB(), writeLock ? Transaction::Lock::Write : Transaction::Lock::Deferred);
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
            db::setFailureInjector([commit](const QString &sql) { return sql.startsWith(commit); });
            DbError err;
            QVERIFY(!tx.commit(&err));
            db::setFailureInjector({});
            QCOMPARE(err.number, 9999);
            QVERIFY(!tx.isActive());
            QVERIFY(!tx.commit(nullptr));
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
    }

    // A commit the file refuses (another connection still reads it, the
    // rollback journal) keeps what waited for it from its owners: no notice
    // handed to whenStored runs and no watch sees the row, which is not in
    // the file, and the guard leaves no transaction open. Once the reader
    // has ended, the next write is told once.
    void busyCommitTellsNothing_data()
    {
        QTest::addColumn<bool>("writeLock");
        QTest::newRow("write lock at the first write") << false;
        QTest::newRow("write lock at the start") << true;
    }
    void busyCommitTellsNothing()
    {
        QFETCH(bool, writeLock);
        const Transaction::Lock lock = writeLock ? Transaction::Lock::Write : Transaction::Lock::Deferred;
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(setJournal(db::Journal::Rollback));
        runFixture(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, '朝食'), (2, '昼食'), (3, '夕食')"));
        const int busyTimeout = db::scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
        runFixture(QStringLiteral("PRAGMA busy_timeout = 100"));
        const auto timeoutBack = qScopeGuard([busyTimeout] {
            runFixture(QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeout));
        });
        // A transaction the guard left open ends with the test.
        const auto leftOpen = qScopeGuard([] {
            if (db::inTransaction())
                QSqlQuery(g_DB()).exec(QStringLiteral("ROLLBACK"));
        });
        QStringList told;
        db::RowWatch watch({QStringLiteral("食事名")}, [&told](const QList<db::RowChange> &rows) {
            for (const db::RowChange &row : rows)
                told << QStringLiteral("row %1").arg(row.valueAfter(QStringLiteral("食事名")).toString());
        });
        const auto write = [&](int id, const QString &name, DbError *err) {
            Transaction tx(g_DB(), lock);
            if (!tx.isActive()
                || !db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {id, name}, err))
                return false;
            db::whenStored([&told, name] { told << QStringLiteral("stored %1").arg(name); });
            return tx.commit(err);
        };

        const QString reader = QStringLiteral("reader");
        DbError err;
        QVERIFY2(db::open(t.path(), &err, reader), qPrintable(err.text()));
        const auto readerGone = qScopeGuard([&reader] { db::close(reader); });
        {
            QSqlQuery read(QSqlDatabase::database(reader, false));
            read.setForwardOnly(true);
            QVERIFY(read.exec(QStringLiteral("SELECT \"食事名\" FROM \"食事名\" ORDER BY \"食ID\"")));
            QVERIFY(read.next()); // the first of three rows: the read goes on
            QVERIFY(!write(4, QStringLiteral("間食"), &err));
            QCOMPARE(err.number, 5); // SQLITE_BUSY
            QCoreApplication::processEvents();
            QCOMPARE(told, QStringList());
            // The guard's rollback ends the transaction it began, also a
            // savepoint guard's, whose "RELEASE" the reader would refuse
            // again: whatever is written next is stored.
            QVERIFY(!db::inTransaction());
        }
        const QString count4 = QStringLiteral("SELECT count(*) FROM \"食事名\" WHERE \"食ID\" = 4");
        QCOMPARE(db::scalar(count4, {}, &err, QSqlDatabase::database(reader, false)).toInt(), 0);
        QVERIFY2(!err.isError(), qPrintable(err.text()));
        QCOMPARE(db::scalar(count4).toInt(), 0);

        QVERIFY2(write(5, QStringLiteral("夜食"), &err), qPrintable(err.text()));
        QCoreApplication::processEvents();
        QCOMPARE(told, (QStringList{QStringLiteral("row 夜食"), QStringLiteral("stored 夜食")}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT \"食事名\" FROM \"食事名\" WHERE \"食ID\" = 5"), {}, &err,
                            QSqlDatabase::database(reader, false))
                     .toString(),
                 QStringLiteral("夜食"));
    }

    // A commit made past the layer is settled on the next turn of the event
    // loop. A transaction begun past the layer before that turn keeps the
    // rows and notices of its own until it commits: none is told while it
    // is open, each once after.
    void transactionBegunPastTheLayerIsToldAtItsCommit()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QStringList told;
        db::RowWatch watch({QStringLiteral("食事名")}, [&told](const QList<db::RowChange> &rows) {
            for (const db::RowChange &row : rows)
                told << QStringLiteral("row %1").arg(row.valueAfter(QStringLiteral("食事名")).toString());
        });
        QSqlQuery bare(g_DB());
        QVERIFY(bare.exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, '朝食')")));
        QVERIFY(bare.exec(QStringLiteral("BEGIN")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (2, '昼食')")));
        db::whenStored([&told] { told << QStringLiteral("stored"); });
        QVERIFY2(!told.contains(QStringLiteral("row 昼食")) && !told.contains(QStringLiteral("stored")),
                 qPrintable(told.join(QLatin1Char(','))));
        QVERIFY(bare.exec(QStringLiteral("COMMIT")));
        QCoreApplication::processEvents();
        QCOMPARE(told, (QStringList{QStringLiteral("row 朝食"), QStringLiteral("row 昼食"), QStringLiteral("stored")}));
    }

    // A statement that fails part-way inside a transaction that then
    // commits: the engine undoes the rows it wrote before it failed, and no
    // watch is told of them, so a screen never shows what the file does not
    // hold; what the transaction wrote before and after it is told once
    // stored. However the statement runs.
    void failedStatementInACommittedTransactionIsNotTold_data()
    {
        QTest::addColumn<int>("way");
        QTest::newRow("a statement") << 0;
        QTest::newRow("a query") << 1;
        QTest::newRow("a prepared statement") << 2;
        QTest::newRow("a prepared query") << 3;
    }
    void failedStatementInACommittedTransactionIsNotTold()
    {
        QFETCH(int, way);
        TestDatabase t;
        QVERIFY(t.isValid());
        QStringList told;
        db::RowWatch watch({QStringLiteral("食事名")}, [&told](const QList<db::RowChange> &rows) {
            for (const db::RowChange &row : rows)
                told << QStringLiteral("row %1").arg(row.valueAfter(QStringLiteral("食事名")).toString());
        });
        // The second row's key is taken: the first row goes with it.
        const QString failing = QStringLiteral("INSERT INTO \"食事名\" VALUES (2, '昼食'), (1, '重複')");
        const QString returning = failing + QStringLiteral(" RETURNING \"食ID\"");
        {
            Transaction tx;
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, '朝食')")));
            db::whenStored([&told] { told << QStringLiteral("stored"); });
            DbError err;
            bool ran = false;
            switch (way) {
            case 0:
                ran = db::exec(failing, {}, &err);
                break;
            case 1:
                ran = db::select(returning, {}, &err).has_value();
                break;
            case 2: {
                db::Prepared insert(failing);
                ran = insert.run(&err);
                break;
            }
            default: {
                db::Prepared insert(returning);
                ran = insert.open({}, &err) && insert.next(&err);
                break;
            }
            }
            QVERIFY(!ran);
            QCOMPARE(err.number, 19); // SQLITE_CONSTRAINT
            QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (3, '夕食')")));
            QVERIFY(tx.commit());
        }
        QCoreApplication::processEvents();
        QCOMPARE(told, (QStringList{QStringLiteral("row 朝食"), QStringLiteral("stored"), QStringLiteral("row 夕食")}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(\"食事名\") FROM \"食事名\"")).toString(),
                 QStringLiteral("朝食,夕食"));
    }

    void errorsCarryNumberAndDescription()
    {
        TestDatabase t;
        DbError err;
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'a')")));
        QVERIFY(!db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'b')"), {}, &err));
        QCOMPARE(err.number, 19); // SQLITE_CONSTRAINT
        QVERIFY(!err.description.isEmpty());
    }

    void injectedFailureStopsTheStatement()
    {
        TestDatabase t;
        db::setFailureInjector([](const QString &sql) { return sql.contains(QStringLiteral("食事名")); });
        DbError err;
        QVERIFY(!db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (1, 'a')"), {}, &err));
        QCOMPARE(err.number, 9999);
        db::setFailureInjector({});
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
    }

    // A statement bound value by value stores each value with its type: an
    // empty text stays a text, a column copied from a query keeps the type it
    // has there; a bind that fails (no such parameter) is reported by run(),
    // which then writes nothing.
    void valueByValueBindingKeepsTypes_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole number") << "int" << "integer" << "7";
        QTest::newRow("real") << "real" << "real" << "2.5";
        QTest::newRow("null") << "null" << "null" << "";
        QTest::newRow("UTF-8 text") << "utf8" << "text" << "若干量";
        QTest::newRow("empty UTF-8 text") << "empty" << "text" << "";
        QTest::newRow("copied text") << "column:'1/2'" << "text" << "1/2";
        QTest::newRow("copied whole number") << "column:40" << "integer" << "40";
        QTest::newRow("copied real") << "column:0.25" << "real" << "0.25";
        QTest::newRow("copied null") << "column:NULL" << "null" << "";
    }
    void valueByValueBindingKeepsTypes()
    {
        QFETCH(QString, how);
        QFETCH(QString, type);
        QFETCH(QString, stored);
        TestDatabase t;
        QVERIFY(db::exec(QStringLiteral("CREATE TABLE t (k INTEGER, v)")));
        db::Prepared insert(QStringLiteral("INSERT INTO t (k, v) VALUES (?, ?)"));
        db::Prepared source(QStringLiteral("SELECT ") + how.mid(7));
        insert.bind(0, 1);
        if (how == QStringLiteral("int"))
            insert.bind(1, 7);
        else if (how == QStringLiteral("real"))
            insert.bind(1, 2.5);
        else if (how == QStringLiteral("null"))
            insert.bind(1, QVariant());
        else if (how == QStringLiteral("utf8"))
            insert.bindUtf8(1, QStringLiteral("若干量").toUtf8());
        else if (how == QStringLiteral("empty"))
            insert.bindUtf8(1, QByteArray());
        else {
            DbError err;
            QVERIFY(source.first({}, &err));
            insert.bindColumn(1, source, 0);
        }
        DbError err;
        QVERIFY2(insert.run(&err), qPrintable(err.text()));
        QCOMPARE(db::scalar(QStringLiteral("SELECT typeof(v) FROM t")).toString(), type);
        QCOMPARE(db::scalar(QStringLiteral("SELECT coalesce(v, '') FROM t")).toString(), stored);

        insert.bind(5, 1);
        QVERIFY(!insert.run(&err));
        QVERIFY(err.isError());
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 1);
        // The error is reported once; the statement runs again afterwards.
        QVERIFY2(insert.run(&err), qPrintable(err.text()));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM t")).toInt(), 2);
    }

    // A write to a file that was renamed over the database since it was
    // opened (another copy's backup or restore) is refused with a message
    // that asks for a restart, not the engine's bare read-only error.
    void writeToAReplacedFileSaysSo()
    {
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(!db::fileReplaced());
        const QString other = t.folder() + QStringLiteral("other.mdb");
        QVERIFY(schema::createDatabase(other));
        QVERIFY(std::rename(QFile::encodeName(other).constData(), QFile::encodeName(t.path()).constData()) == 0);
        QVERIFY(db::fileReplaced());
        DbError err;
        QVERIFY(!db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, 'こめ', 1)"), {}, &err));
        QCOMPARE(err.number, 8);
        QCOMPARE(err.description, QString::fromUtf8(db::kFileReplacedMessage));
        QVERIFY(t.reopen());
        QVERIFY(!db::fileReplaced());
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, 'こめ', 1)")));
    }

    // A copy of the file taken by hand, put back in place of it with mv or
    // cp while the program runs: after a save the copy lacks (a row added,
    // or a row changed, which leaves the file's size as it was), or, with
    // nothing saved since, changed elsewhere by a write that left its first
    // page as the file's (with the log; with the rollback journal such a
    // copy is another copy's commit as far as the file tells). The next
    // save is refused with the box of a replaced file and writes nothing,
    // nor does any after it, whatever the journal. Nothing of this copy's
    // reaches the file put in place or its log: another copy of the
    // program reads it as it was put in, whole, while this one runs, and
    // once this one has closed it the file is that copy byte for byte.
    void aFileReplacedUnderTheProgramIsToldApart_data()
    {
        QTest::addColumn<bool>("writeAhead");
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("since");
        for (const bool writeAhead : {true, false})
            for (const PutBy how : {PutBy::Renaming, PutBy::Copying})
                for (const char *since : {"a row added", "a row changed", "the copy changed elsewhere"})
                    if (writeAhead || how == PutBy::Renaming || qstrcmp(since, "the copy changed elsewhere") != 0)
                        QTest::addRow("%s, %s, %s", writeAhead ? "log" : "rollback journal",
                                      how == PutBy::Renaming ? "mv" : "cp", since)
                            << writeAhead << int(how) << QString::fromLatin1(since);
    }
    void aFileReplacedUnderTheProgramIsToldApart()
    {
        QFETCH(bool, writeAhead);
        QFETCH(int, how);
        QFETCH(QString, since);
        TestDatabase t;
        QVERIFY(t.isValid());
        // The file as a start opens it, with its journal.
        QVERIFY(setJournal(writeAhead ? db::Journal::WriteAhead : db::Journal::Rollback));
        QVERIFY(t.reopen());
        const QString insert = QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (?, ?, ?)");
        const auto save = [](int day, DbError *err) {
            return kondate::saveMealAndDish({QDate(2026, 4, day), 1, 1, 1, true}, 1, 40, std::nullopt,
                                            {QStringLiteral("豚汁"), QStringLiteral("ﾄﾝｼﾞﾙ")}, nullptr, nullptr, err);
        };
        const QString foods = QStringLiteral("SELECT 食品名 FROM 食品 ORDER BY 食品ID");
        QVERIFY(db::exec(insert, {1, QStringLiteral("精白米"), 1}));
        const QString renamed = QStringLiteral("UPDATE 食品 SET 食品名 = '玄米' WHERE 食品ID = 1");
        QByteArray putIn;
        QVERIFY(putBackACopy(
            PutBy(how),
            [&](const QString &copy) {
                if (since == QLatin1String("a row added"))
                    return db::exec(insert, {2, QStringLiteral("食パン"), 2});
                if (since == QLatin1String("a row changed"))
                    return db::exec(renamed);
                const QString elsewhere = QStringLiteral("elsewhere");
                const bool changed = db::open(copy, nullptr, elsewhere)
                                     && db::exec(renamed, {}, nullptr, QSqlDatabase::database(elsewhere, false));
                db::close(elsewhere);
                return changed;
            },
            &putIn));

        DbError err;
        QVERIFY(!save(1, &err));
        QCOMPARE(err.number, 8);
        QCOMPARE(err.description, QString::fromUtf8(db::kFileReplacedMessage));
        QVERIFY(db::fileReplaced());
        err = DbError{};
        QVERIFY(!db::exec(insert, {3, QStringLiteral("牛乳"), 3}, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kFileReplacedMessage));
        // The log beside the file emptied, once no transaction holds it.
        const QString log = t.path() + QStringLiteral("-wal");
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(log) || QFileInfo(log).size() == 0, 30000);
        QCOMPARE(readElsewhere(t.path(), QStringLiteral("PRAGMA quick_check")), QStringList{QStringLiteral("ok")});
        QCOMPARE(readElsewhere(t.path(), foods),
                 QStringList{since == QLatin1String("the copy changed elsewhere") ? QStringLiteral("玄米")
                                                                                   : QStringLiteral("精白米")});
        QCOMPARE(readElsewhere(t.path(), QStringLiteral("SELECT count(*) FROM 給食")), QStringList{QStringLiteral("0")});

        db::close();
        QVERIFY(!QFile::exists(log));
        QFile file(t.path());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll() == putIn);
    }

    // The program's own writes to its file are never taken for another
    // file's, whoever makes them: its checkpoint at a save that finds the
    // file a second behind, or the engine's own checkpoint after each commit
    // (the engine's checkpoint hook in place of the program's, as
    // bench_saves measures it). Rows changed in place leave the file's first
    // page as it was, so such a checkpoint changes the file's time alone. A
    // copy put in during a save, before the checkpoint its commit makes, is
    // another file all the same: the checkpoint does not make it the file
    // the program knows, and the next save is refused.
    void theProgramsOwnCheckpointsAreNotAFileReplaced_data()
    {
        QTest::addColumn<bool>("engines");
        QTest::addColumn<bool>("copyPutIn");
        for (const bool engines : {false, true})
            for (const bool copyPutIn : {false, true})
                QTest::addRow("%s, %s", engines ? "the engine's checkpoints" : "the program's checkpoints",
                              copyPutIn ? "a copy put in during a save" : "nothing put in")
                    << engines << copyPutIn;
    }
    void theProgramsOwnCheckpointsAreNotAFileReplaced()
    {
        QFETCH(bool, engines);
        QFETCH(bool, copyPutIn);
        TestDatabase t;
        QVERIFY(t.isValid());
        QVERIFY(setJournal(db::Journal::WriteAhead));
        QVERIFY(t.reopen());
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, '精白米', 1)")));
        QVERIFY(db::checkpoint());
        const QString copy = t.folder() + QStringLiteral("copy.mdb");
        QVERIFY(copyByHand(t.path(), copy));
        if (engines)
            QVERIFY(db::exec(QStringLiteral("PRAGMA wal_autocheckpoint = 1")));
        const QString rename = QStringLiteral("UPDATE 食品 SET 食品名 = ? WHERE 食品ID = 1");
        // No event loop runs meanwhile: the program's checkpoint is the one
        // a commit makes a second after the first commit the file lacks
        // (every second save's). Each commit comes after the file's time,
        // so that a checkpoint changes it.
        QElapsedTimer sinceCommit;
        sinceCommit.start();
        const auto save = [&](const QString &name, bool putCopyIn, DbError *err) {
            Transaction tx;
            if (!db::exec(rename, {name}, err))
                return false;
            while (!engines && sinceCommit.elapsed() <= db::kCheckpointLagMs)
                QThread::msleep(10);
            QElapsedTimer waited;
            waited.start();
            while (!pastTheFilesTime(t.path()) && waited.elapsed() < 30000)
                QThread::msleep(1);
            if (putCopyIn && !putInPlace(copy, t.path(), PutBy::Copying))
                return false;
            const bool committed = tx.commit(err);
            sinceCommit.start();
            return committed;
        };
        const QStringList names{QStringLiteral("玄米"), QStringLiteral("胚芽米"), QStringLiteral("七分つき米"),
                                QStringLiteral("もち米")};
        for (const QString &name : names) {
            const bool last = name == names.constLast();
            DbError err;
            // The last save's commit goes on with a copy put in: its first
            // write was checked.
            QVERIFY2(save(name, last && copyPutIn, &err), qPrintable(name + QLatin1Char(' ') + err.text()));
            if (!last)
                QVERIFY(!db::fileReplaced());
        }
        DbError err;
        if (!copyPutIn) {
            QVERIFY(!db::fileReplaced());
            // The saves reached the file itself.
            QCOMPARE(readFileAlone(t.path(), QStringLiteral("SELECT 食品名 FROM 食品")).value.toString(),
                     names.constLast());
            QVERIFY2(db::exec(rename, {QStringLiteral("白米")}, &err), qPrintable(err.text()));
            return;
        }
        QVERIFY(!db::exec(rename, {QStringLiteral("白米")}, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kFileReplacedMessage));
        QVERIFY(db::fileReplaced());
    }

    // A file that another copy, a later version of the program, raised to
    // its revision while this copy runs: this copy's next write is refused
    // with a message saying so and writes nothing (a meal and its dish, saved
    // as the menu editor saves them, neither), and so is every write after
    // it, also once the revision reads as this one's again, and after the
    // connection is opened again on the file; reads go on.
    // Each way a write reaches the file is checked: in a transaction that
    // takes the write lock at its first write, in one that takes it as it
    // begins, and a statement alone. A file the other copy wrote to at this
    // revision takes the writes.
    void writeToAFileALaterVersionRaisedIsRefused_data()
    {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("raised");
        for (const char *write : {"a meal and its dish", "a transaction that takes the write lock first",
                                  "a statement alone"}) {
            QTest::addRow("%s, the file raised", write) << QString::fromLatin1(write) << true;
            QTest::addRow("%s, the file at this revision", write) << QString::fromLatin1(write) << false;
        }
    }
    void writeToAFileALaterVersionRaisedIsRefused()
    {
        QFETCH(QString, write);
        QFETCH(bool, raised);
        TestDatabase t;
        QVERIFY(t.isValid());
        const auto save = [&](int n, DbError *err) {
            if (write == QLatin1String("a meal and its dish"))
                return kondate::saveMealAndDish({QDate(2026, 4, n), 1, 1, 1, true}, 1, 40, std::nullopt,
                                                {QStringLiteral("豚汁"), QStringLiteral("ﾄﾝｼﾞﾙ")}, nullptr, nullptr, err);
            const QString insert = QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (?, 'こめ', ?)");
            if (write == QLatin1String("a statement alone"))
                return db::exec(insert, {n, n}, err);
            Transaction tx(g_DB(), Transaction::Lock::Write);
            if (!tx.isActive()) {
                *err = tx.error();
                return false;
            }
            return db::exec(insert, {n, n}, err) && tx.commit(err);
        };
        const auto rows = [] {
            QStringList counts;
            for (const char *table : {"給食", "給食内訳", "食品"})
                counts << db::scalar(QStringLiteral("SELECT count(*) FROM ") + QString::fromUtf8(table)).toString();
            return counts.join(QLatin1Char(' '));
        };
        DbError err;
        QVERIFY2(save(1, &err), qPrintable(err.text())); // this copy has looked at the file
        // The other copy's connection.
        if (raised)
            runFixtureElsewhere(QStringLiteral("PRAGMA user_version = %1").arg(schema::kRevision + 1));
        runFixtureElsewhere(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (100, 'ほか', 100)"));
        const QString before = rows();
        if (!raised) {
            QVERIFY2(save(2, &err), qPrintable(err.text()));
            QVERIFY2(save(3, &err), qPrintable(err.text()));
            QVERIFY(rows() != before);
            QVERIFY(!db::raisedByLaterVersion(g_DB()));
            return;
        }
        QVERIFY(!save(2, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kLaterRevisionMessage));
        QCOMPARE(rows(), before);
        QVERIFY(db::raisedByLaterVersion(g_DB()));
        runFixtureElsewhere(QStringLiteral("PRAGMA user_version = %1").arg(schema::kRevision));
        err = DbError{};
        QVERIFY(!save(3, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kLaterRevisionMessage));
        QCOMPARE(rows(), before);
        // Kept over a reopen of the connection (a backup's or a restore's).
        QVERIFY(t.reopen());
        QVERIFY(db::raisedByLaterVersion(g_DB()));
        err = DbError{};
        QVERIFY(!save(4, &err));
        QCOMPARE(err.description, QString::fromUtf8(db::kLaterRevisionMessage));
        QCOMPARE(rows(), before);
    }

    // SQLite's own temporary files (a sort larger than its memory) that fill
    // their folder: the error names that folder, for a read (a prepared
    // statement) and a write (exec) alike, instead of reading as if the
    // database's disk were full. A full database file keeps SQLite's text.
    //
    // The folder is full in one of two ways: by the switch that fails every
    // write of a temporary file, or for real: a file system of a few pages
    // of its own, in a child process (inSmallFileSystem), whose writes the
    // system refuses (ENOSPC) once it is full.
    void fullTemporaryFolderIsNamed_data()
    {
        QTest::addColumn<bool>("temporary"); // the temporary folder is full, else the database's file
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("reallyFull"); // a small file system, else the switch
        QTest::newRow("a read's sort") << true << false << false;
        QTest::newRow("a write's sort") << true << true << false;
        QTest::newRow("a read's sort, a really full folder") << true << false << true;
        QTest::newRow("a write's sort, a really full folder") << true << true << true;
        QTest::newRow("the database's own file") << false << true << false;
    }
    void fullTemporaryFolderIsNamed()
    {
        QFETCH(bool, temporary);
        QFETCH(bool, write);
        QFETCH(bool, reallyFull);
        TestDatabase t;
        QVERIFY(t.isValid());
        runFixture(QStringLiteral("CREATE TABLE 長表 (番号 INTEGER, 名前 TEXT)"));
        runFixture(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999) "
                                  "INSERT INTO 長表 SELECT i, printf('%060d', (i * 7919) % 20011) FROM n"));
        runFixture(QStringLiteral("CREATE TABLE 写し (番号 INTEGER, 名前 TEXT)"));
        // Sorts beyond a few pages go to temporary files.
        runFixture(QStringLiteral("PRAGMA cache_size = 10"));
        const QString sort = QStringLiteral("SELECT 番号, 名前 FROM 長表 ORDER BY 名前");
        if (temporary && !reallyFull)
            db::failTemporaryFileWritesForTesting(true);
        else if (!temporary)
            runFixture(QStringLiteral("PRAGMA max_page_count = %1")
                           .arg(db::scalar(QStringLiteral("PRAGMA page_count")).toInt()));
        const auto run = [&](DbError *err) {
            if (write)
                return db::exec(QStringLiteral("INSERT INTO 写し ") + sort, {}, err);
            db::Prepared read(sort);
            bool done = read.open({}, err);
            while (done && read.next(err)) {
            }
            return done && !err->isError();
        };
        DbError err;
        bool done = false;
        const QString small = t.folder() + QStringLiteral("small");
        if (reallyFull) {
            QVERIFY(QDir().mkpath(small));
            QString why;
            const QByteArray answer = inSmallFileSystem(small, [&] {
                // A connection does not cross a fork: the child opens its
                // own, with the same small cache. SQLite read its folder from
                // the environment when it started (SQLITE_TMPDIR, TMPDIR): the
                // child names it so.
                DbError e;
                const QString path = t.path();
                db::close();
                if (!db::open(path, &e) || !db::exec(QStringLiteral("PRAGMA cache_size = 10"), {}, &e))
                    return QByteArray("0 ") + QByteArray::number(e.number) + " open: " + e.description.toUtf8();
                if (!db::exec(QStringLiteral("PRAGMA temp_store_directory = '%1'").arg(small), {}, &e))
                    return QByteArray("0 ") + QByteArray::number(e.number) + " temp_store_directory: "
                           + e.description.toUtf8();
                const bool ok = run(&e);
                return QByteArray::number(ok) + ' ' + QByteArray::number(e.number) + ' ' + e.description.toUtf8();
            }, &why);
            if (answer.isNull())
                QSKIP(qPrintable(why));
            const QList<QByteArray> parts = answer.split(' ');
            QVERIFY2(parts.size() >= 3, answer.constData());
            done = parts.at(0).toInt() != 0;
            err.number = parts.at(1).toInt();
            err.description = QString::fromUtf8(answer.mid(parts.at(0).size() + parts.at(1).size() + 2));
        } else {
            done = run(&err);
        }
        db::failTemporaryFileWritesForTesting(false);
        QVERIFY(!done);
        QCOMPARE(err.number, 13); // SQLITE_FULL
        if (temporary) {
            static const QRegularExpression named(
                QStringLiteral("^一時フォルダ (.+) に空きがありません．データベースの作業用の一時ファイルを"
                               "書き込めませんでした（database or disk is full）$"));
            const QRegularExpressionMatch m = named.match(err.description);
            QVERIFY2(m.hasMatch() && QFileInfo(m.captured(1)).isDir(), qPrintable(err.description));
            if (reallyFull)
                QCOMPARE(m.captured(1), QDir::toNativeSeparators(small));
        } else {
            QCOMPARE(err.description, QStringLiteral("database or disk is full"));
        }
    }

    // A guard that could not begin lets nothing be written while it lives,
    // nested guards included; afterwards writes go through again.
    void guardThatCannotBeginWritesNothing()
    {
        TestDatabase t;
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("SAVEPOINT")); });
        {
            Transaction tx;
            QVERIFY(!tx.isActive());
            db::setFailureInjector({});
            DbError err;
            QVERIFY(!db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")},
                              &err));
            QVERIFY(err.isError());
            Transaction inner;
            QVERIFY(!inner.isActive());
            QVERIFY(!tx.commit());
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 0);
        QVERIFY(db::exec(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"), {1, QStringLiteral("朝食")}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 1);
    }

    // A prepared statement inside a guard that could not begin writes
    // nothing either, run whole or value by value, while a prepared query
    // reads on; once the guard is gone the same statement writes.
    void preparedStatementInABrokenGuardWritesNothing_data()
    {
        QTest::addColumn<bool>("valueByValue");
        QTest::newRow("exec") << false;
        QTest::newRow("bind and run") << true;
    }
    void preparedStatementInABrokenGuardWritesNothing()
    {
        QFETCH(bool, valueByValue);
        TestDatabase t;
        db::Prepared insert(QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)"));
        const auto write = [&](DbError *err) {
            if (!valueByValue)
                return insert.exec({1, QStringLiteral("朝食")}, err);
            insert.bind(0, 1);
            insert.bind(1, QStringLiteral("朝食"));
            return insert.run(err);
        };
        db::Prepared count(QStringLiteral("SELECT count(*) FROM \"食事名\""));
        db::setFailureInjector([](const QString &sql) { return sql.startsWith(QStringLiteral("SAVEPOINT")); });
        {
            Transaction tx;
            QVERIFY(!tx.isActive());
            db::setFailureInjector({});
            DbError err;
            QVERIFY(!write(&err));
            QVERIFY(err.isError());
            QVERIFY2(count.first({}, &err), qPrintable(err.text()));
            QCOMPARE(count.integer(0), 0);
            count.finish();
        }
        DbError err;
        QVERIFY2(write(&err), qPrintable(err.text()));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 1);
    }

    // One prepared statement per text serves every run, nested runs of the
    // same text each get their own, and values never carry over between runs.
    void statementCacheReusesAndKeepsResultsApart()
    {
        TestDatabase t;
        const QString insert = QStringLiteral("INSERT INTO \"食事名\" VALUES (:id, :name)");
        const quint64 before = db::statementsPrepared();
        for (int i = 1; i <= 5; ++i)
            QVERIFY(db::exec(insert, {i, QStringLiteral("食事%1").arg(i)}));
        QCOMPARE(db::statementsPrepared() - before, quint64(1));

        // The same look-up inside its own loop: both see their own rows.
        const QString byId = QStringLiteral("SELECT \"食事名\" FROM \"食事名\" WHERE \"食ID\" = ?");
        QStringList pairs;
        auto outer = db::select(QStringLiteral("SELECT \"食ID\" FROM \"食事名\" ORDER BY 1"));
        QVERIFY(outer);
        while (outer->next()) {
            auto a = db::select(byId, {outer->value(0)});
            QVERIFY(a && a->next());
            auto b = db::select(byId, {outer->value(0).toInt() % 5 + 1});
            QVERIFY(b && b->next());
            pairs << a->value(0).toString() + QLatin1Char('/') + b->value(0).toString();
        }
        QCOMPARE(pairs, (QStringList{QStringLiteral("食事1/食事2"), QStringLiteral("食事2/食事3"),
                                     QStringLiteral("食事3/食事4"), QStringLiteral("食事4/食事5"),
                                     QStringLiteral("食事5/食事1")}));
        const quint64 afterLoop = db::statementsPrepared();
        QCOMPARE(db::scalar(byId, {3}).toString(), QStringLiteral("食事3"));
        QCOMPARE(db::statementsPrepared(), afterLoop);

        // A run with a value missing fails as on a fresh statement instead of
        // taking the last run's value.
        const QString positional = QStringLiteral("INSERT INTO \"食事名\" VALUES (?, ?)");
        QVERIFY(db::exec(positional, {7, QStringLiteral("食事7")}));
        DbError err;
        QVERIFY(!db::exec(positional, {8}, &err));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\" WHERE \"食ID\" = 8")).toInt(), 0);
        // A failed run leaves the cache usable.
        QVERIFY(!db::exec(insert, {1, QStringLiteral("重複")}, &err));
        QCOMPARE(err.number, 19);
        QVERIFY(db::exec(insert, {6, QStringLiteral("食事6")}));
        QCOMPARE(db::scalar(QStringLiteral("SELECT count(*) FROM \"食事名\"")).toInt(), 7);
    }

    // Cached statements follow the schema, never hold a lock, and do not
    // outlive their connection.
    void statementCacheFollowsSchemaAndConnection()
    {
        TestDatabase t;
        runFixture(QStringLiteral("CREATE TABLE t (a)"));
        runFixture(QStringLiteral("INSERT INTO t VALUES (1), (2), (3)"));
        const QString all = QStringLiteral("SELECT * FROM t ORDER BY 1");
        {
            auto q = db::select(all);
            QVERIFY(q && q->next()); // left after its first row
            QCOMPARE(q->record().count(), 1);
        }
        runFixture(QStringLiteral("ALTER TABLE t ADD COLUMN b"));
        runFixture(QStringLiteral("UPDATE t SET b = a * 10"));
        {
            auto q = db::select(all);
            QVERIFY(q && q->next());
            QCOMPARE(q->record().count(), 2);
            QCOMPARE(q->value(1).toInt(), 10);
        }
        // An idle statement on the table does not keep it from being dropped.
        QVERIFY(db::exec(QStringLiteral("DROP TABLE t")));
        DbError err;
        QVERIFY(!db::select(all, {}, &err));
        runFixture(QStringLiteral("CREATE TABLE t (x, y, z)"));
        runFixture(QStringLiteral("INSERT INTO t VALUES (7, 8, 9)"));
        {
            auto q = db::select(all);
            QVERIFY(q && q->next());
            QCOMPARE(q->record().count(), 3);
            QCOMPARE(q->value(2).toInt(), 9);
        }
        // The connection opened again, by the layer or behind its back.
        QVERIFY(t.reopen());
        QCOMPARE(db::scalar(QStringLiteral("SELECT z FROM t")).toInt(), 9);
        {
            QSqlDatabase c = g_DB();
            c.close();
            QVERIFY(c.open());
        }
        QCOMPARE(db::scalar(QStringLiteral("SELECT z FROM t")).toInt(), 9);
    }

    // A reader's connection of its own is kept, with its statement, for the
    // next reader, who gets the columns the schema has now. A reader that
    // comes while it is lent reads on one of its own; each reads the rows as
    // they were when it began, and one connection is kept after both.
    void readConnectionIsKeptForTheNextReader()
    {
        TestDatabase t;
        QVERIFY(setJournal(db::Journal::WriteAhead));
        runFixture(QStringLiteral("CREATE TABLE t (a)"));
        runFixture(QStringLiteral("INSERT INTO t VALUES (1), (2)"));
        const QString all = QStringLiteral("SELECT * FROM t ORDER BY 1");
        // The rest of a reader's rows, its columns apart by ',', its rows by '|'.
        const auto rest = [](db::ReadConnection &r) {
            QStringList rows;
            DbError err;
            while (r.statement->next(&err)) {
                QStringList row;
                for (int i = 0; i < r.statement->columnCount(); ++i)
                    row << r.statement->value(i).toString();
                rows << row.join(QLatin1Char(','));
            }
            return err.isError() ? err.text() : rows.join(QLatin1Char('|'));
        };
        const auto readers = [] {
            const QStringList names = QSqlDatabase::connectionNames();
            return names.filter(QRegularExpression(QStringLiteral("^zenbako_rows_"))).size();
        };
        DbError err;
        {
            db::ReadConnection r = db::takeReadConnection(all, 0);
            QVERIFY(!r.connection.isEmpty());
            QVERIFY2(r.statement->open({}, &err), qPrintable(err.text()));
            QCOMPARE(rest(r), QStringLiteral("1|2"));
            db::giveBackReadConnection(std::move(r));
        }
        runFixture(QStringLiteral("ALTER TABLE t ADD COLUMN b"));
        runFixture(QStringLiteral("UPDATE t SET b = a * 10"));
        db::ReadConnection first = db::takeReadConnection(all, 0);
        QVERIFY2(first.statement->open({}, &err), qPrintable(err.text()));
        QCOMPARE(first.statement->columnCount(), 2);
        QVERIFY(first.statement->next(&err));
        runFixture(QStringLiteral("INSERT INTO t VALUES (3, 30)"));
        db::ReadConnection second = db::takeReadConnection(all, 0);
        QVERIFY(!second.connection.isEmpty() && second.connection != first.connection);
        QVERIFY2(second.statement->open({}, &err), qPrintable(err.text()));
        QCOMPARE(rest(second), QStringLiteral("1,10|2,20|3,30"));
        QCOMPARE(rest(first), QStringLiteral("2,20"));
        db::giveBackReadConnection(std::move(first));
        db::giveBackReadConnection(std::move(second));
        QCOMPARE(readers(), 1);
        // The kept connection holds no read: a write after it goes wholly
        // into the file. It goes with the program's connection.
        runFixture(QStringLiteral("INSERT INTO t VALUES (4, 40)"));
        QVERIFY(db::checkpoint());
        db::close();
        QCOMPARE(readers(), 0);
    }

    void statementCacheIsBounded()
    {
        TestDatabase t;
        const auto text = [](int i) { return QStringLiteral("SELECT %1").arg(i); };
        for (int i = 0; i < db::kStatementCacheSize + 10; ++i)
            QCOMPARE(db::scalar(text(i)).toInt(), i);
        const quint64 before = db::statementsPrepared();
        QCOMPARE(db::scalar(text(db::kStatementCacheSize + 9)).toInt(), db::kStatementCacheSize + 9);
        QCOMPARE(db::statementsPrepared(), before); // recent: still there
        QCOMPARE(db::scalar(text(0)).toInt(), 0);
        QCOMPARE(db::statementsPrepared(), before + 1); // oldest: gone
    }

    void catalogueLookups()
    {
        TestDatabase t;
        QVERIFY(db::tableExists(QStringLiteral("食品")));
        QVERIFY(!db::tableExists(QStringLiteral("給食クエリー")));
        QVERIFY(db::viewExists(QStringLiteral("給食クエリー")));
        QVERIFY(db::columnExists(QStringLiteral("食品"), QStringLiteral("vb12")));
        QVERIFY(!db::columnExists(QStringLiteral("食品"), QStringLiteral("重量変化率")));
    }

    void datesAndYesNo_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("true") << QVariant(true) << QVariant(1);
        QTest::newRow("minus one") << QVariant(-1) << QVariant(1);
        QTest::newRow("zero") << QVariant(0) << QVariant(0);
        QTest::newRow("text True") << QVariant(QStringLiteral("True")) << QVariant(1);
        QTest::newRow("text False") << QVariant(QStringLiteral("False")) << QVariant(0);
        QTest::newRow("null stays null") << QVariant(QMetaType(QMetaType::Int)) << QVariant(QMetaType(QMetaType::Int));
    }
    void datesAndYesNo()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, stored);
        const QVariant got = toDbBool(in);
        QCOMPARE(got.isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(got.toInt(), stored.toInt());
        QCOMPARE(toDbDate(QDate(2026, 4, 1)).toString(), QStringLiteral("2026-04-01"));
        QCOMPARE(fromDbDate(QStringLiteral("2026-04-01")), QDate(2026, 4, 1));
        QVERIFY(toDbDate(QDate()).isNull());
    }

    // A stored date reads as the format "yyyy-MM-dd" reads its first ten
    // characters: days that do not exist, year 0, other separators, digits
    // that are not ASCII, a date-time, blanks.
    void datesReadAsTheFormatReadsThem_data()
    {
        QTest::addColumn<QString>("stored");
        for (const char *year : {"0000", "0001", "1752", "1899", "2024", "2026", "9999"})
            for (const char *month : {"00", "01", "02", "04", "12", "13"})
                for (const char *day : {"00", "01", "28", "29", "30", "31", "32"}) {
                    const QString text = QStringLiteral("%1-%2-%3").arg(QLatin1String(year), QLatin1String(month),
                                                                         QLatin1String(day));
                    QTest::newRow(qPrintable(text)) << text;
                }
        for (const char *text : {"2026-04-01 12:34:56", "2026-04-01T00:00", "2026/04/01", "2026-4-1", "2026-04-1",
                                 " 2026-04-01", "+2026-04-01", "-002-04-01", "2026-04-01x", "2026-0a-01", "", "0",
                                 "20260401", "２０２６-04-01", "2026-04-０１"})
            QTest::newRow(*text ? text : "empty") << QString::fromUtf8(text);
    }
    void datesReadAsTheFormatReadsThem()
    {
        QFETCH(QString, stored);
        QCOMPARE(fromDbDate(stored), QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd")));
    }

    // One reading of a Yes/No flag in C++ (fromDbBool) and in SQL
    // (schema::isTrueSql), whatever a file holds: stored in a column of the
    // program's type (INTEGER, where a number text becomes a number) and in
    // one without a type (where it stays a text).
    void flagReadingIsTheSameInSqlAndCpp_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("empty") << QVariant(QMetaType(QMetaType::Int)) << false;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false;
        QTest::newRow("0") << QVariant(0) << false;
        QTest::newRow("1") << QVariant(1) << true;
        QTest::newRow("-1") << QVariant(-1) << true;
        QTest::newRow("2") << QVariant(2) << true;
        QTest::newRow("0.5") << QVariant(0.5) << true;
        QTest::newRow("0.0") << QVariant(0.0) << false;
        QTest::newRow("text -1 with blanks") << QVariant(QStringLiteral(" -1\t")) << true;
        QTest::newRow("text 0.0") << QVariant(QStringLiteral("0.0")) << false;
        QTest::newRow("text 1e3") << QVariant(QStringLiteral("1e3")) << true;
        QTest::newRow("True") << QVariant(QStringLiteral("True")) << true;
        QTest::newRow("TRUE with blanks") << QVariant(QStringLiteral(" TRUE ")) << true;
        QTest::newRow("False") << QVariant(QStringLiteral("False")) << false;
        QTest::newRow("Yes") << QVariant(QStringLiteral("Yes")) << false;
        QTest::newRow("1abc") << QVariant(QStringLiteral("1abc")) << false;
        QTest::newRow("inf") << QVariant(QStringLiteral("inf")) << false;
        QTest::newRow("full-width 1") << QVariant(QStringLiteral("１")) << false;
        QTest::newRow("ideographic blank") << QVariant(QStringLiteral("\u3000true")) << false;
        QTest::newRow("blob") << QVariant(QByteArray("\x01", 1)) << false;
        // Every character the reading trims, at either end: a text from a
        // file with CR LF lines ends in "\r".
        const std::pair<QChar, const char *> trimmed[] = {
            {u' ', "blank"}, {u'\t', "tab"}, {u'\n', "LF"}, {u'\v', "VT"}, {u'\f', "FF"}, {u'\r', "CR"}};
        for (const auto &[c, name] : trimmed) {
            QTest::addRow("True, %s before", name) << QVariant(c + QStringLiteral("True")) << true;
            QTest::addRow("True, %s after", name) << QVariant(QStringLiteral("True") + c) << true;
        }
        QTest::newRow("text 1, tab before") << QVariant(QStringLiteral("\t1")) << true;
        QTest::newRow("text -1, LF after") << QVariant(QStringLiteral("-1\n")) << true;
        QTest::newRow("text 0.5, VT before") << QVariant(QStringLiteral("\v0.5")) << true;
        QTest::newRow("text 0, CR after") << QVariant(QStringLiteral("0\r")) << false;
    }
    void flagReadingIsTheSameInSqlAndCpp()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, ticked);
        TestDatabase t;
        runFixture(QStringLiteral("CREATE TEMP TABLE flags (typed INTEGER, bare)"));
        runFixture(QStringLiteral("INSERT INTO flags VALUES (?, ?)"), {stored, stored});
        auto q = db::select(QStringLiteral("SELECT typed, %1, bare, %2 FROM flags")
                                .arg(schema::isTrueSql(QStringLiteral("typed")), schema::isTrueSql(QStringLiteral("bare"))));
        QVERIFY(q && q->next());
        for (const int c : {0, 2}) {
            QCOMPARE(fromDbBool(q->value(c)), ticked);
            QCOMPARE(q->value(c + 1).toInt(), int(ticked));
            QVERIFY(!q->value(c + 1).isNull());
        }
        // A total for all servings is the flag unticked.
        QCOMPARE(db::scalar(QStringLiteral("SELECT %1 FROM flags").arg(schema::totalQuantitySql(QStringLiteral("typed"))))
                     .toInt(),
                 int(!ticked));
    }

    // The file systems whose files are on another machine (where the
    // write-ahead log must not be used), by the type statfs gives: the
    // numbers of the kernel's header, and of the file systems' own headers
    // for those outside the kernel; a type as a 32-bit platform's statfs
    // gives it, sign-extended, reads the same.
    void networkFileSystemsByType_data()
    {
        QTest::addColumn<unsigned long>("type");
        QTest::addColumn<bool>("network");
        const auto signExtended = [](unsigned long magic) {
            return static_cast<unsigned long>(static_cast<long>(static_cast<qint32>(magic)));
        };
        QTest::newRow("NFS") << (unsigned long)NFS_SUPER_MAGIC << true;
        QTest::newRow("SMB") << (unsigned long)SMB_SUPER_MAGIC << true;
        QTest::newRow("CIFS") << (unsigned long)CIFS_SUPER_MAGIC << true;
        QTest::newRow("CIFS, sign-extended") << signExtended(CIFS_SUPER_MAGIC) << true;
        QTest::newRow("SMB2") << (unsigned long)SMB2_SUPER_MAGIC << true;
        QTest::newRow("SMB2, sign-extended") << signExtended(SMB2_SUPER_MAGIC) << true;
        QTest::newRow("9P") << (unsigned long)V9FS_MAGIC << true;
        QTest::newRow("Ceph") << (unsigned long)CEPH_SUPER_MAGIC << true;
        QTest::newRow("AFS") << (unsigned long)AFS_SUPER_MAGIC << true;
        QTest::newRow("Coda") << (unsigned long)CODA_SUPER_MAGIC << true;
        QTest::newRow("FUSE") << (unsigned long)FUSE_SUPER_MAGIC << true;
        QTest::newRow("Lustre") << 0x0BD00BD0ul << true; // LL_SUPER_MAGIC, lustre_user.h
        QTest::newRow("GPFS") << 0x47504653ul << true;   // "GPFS"
        QTest::newRow("IBRIX") << 0x013111A8ul << true;
        QTest::newRow("ext4") << (unsigned long)EXT4_SUPER_MAGIC << false;
        QTest::newRow("XFS") << (unsigned long)XFS_SUPER_MAGIC << false;
        QTest::newRow("Btrfs") << (unsigned long)BTRFS_SUPER_MAGIC << false;
        QTest::newRow("Btrfs, sign-extended") << signExtended(BTRFS_SUPER_MAGIC) << false;
        QTest::newRow("tmpfs") << (unsigned long)TMPFS_MAGIC << false;
        QTest::newRow("overlayfs") << (unsigned long)OVERLAYFS_SUPER_MAGIC << false;
        QTest::newRow("ISO 9660") << (unsigned long)ISOFS_SUPER_MAGIC << false;
        QTest::newRow("FAT") << (unsigned long)MSDOS_SUPER_MAGIC << false;
        QTest::newRow("F2FS") << (unsigned long)F2FS_SUPER_MAGIC << false;
        QTest::newRow("squashfs") << (unsigned long)SQUASHFS_MAGIC << false;
        QTest::newRow("ramfs") << (unsigned long)RAMFS_MAGIC << false;
        QTest::newRow("none") << 0ul << false;
    }
    void networkFileSystemsByType()
    {
        QFETCH(unsigned long, type);
        QFETCH(bool, network);
        QCOMPARE(db::isNetworkFileSystem(type), network);
    }

    // A folder of this machine's own disk, and a file in it, are no network
    // folder.
    void localFolderIsNoNetworkFolder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(!db::onNetworkFolder(dir.path()));
        QVERIFY(!db::onNetworkFolder(dir.filePath(QStringLiteral("Menudex5.mdb"))));
    }
};

ZENBAKO_TEST_MAIN(TestDatabaseLayer)
#include "tst_database.moc"
