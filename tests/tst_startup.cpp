#include "support/SmallFileSystem.h"
#include "support/TestSupport.h"

#include "app/BackupRestore.h"
#include "app/FormMenu.h"
#include "app/MainModule.h"
#include "app/Maintenance.h"
#include "app/UseWait.h"
#include "base/Cp932.h"
#include "base/Globals.h"
#include "base/IniFile.h"
#include "base/SaveFile.h"
#include "db/DatabaseEnd.h"
#include "db/DatabaseFileWatch.h"
#include "db/DatabaseJournal.h"
#include "db/DatabaseUse.h"
#include "db/Schema.h"
#include "ui/BusyWindow.h"
#include "ui/Screens.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QMap>
#include <QMdiArea>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>
#include <QtEndian>

#include <cerrno>
#include <functional>
#include <cstdio>
#include <ctime>
#include <map>
#include <optional>
#include <fcntl.h>
#include <csignal>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// The default file for a program folder, written out by hand: code page 932
// bytes of the two comment lines, CR LF after each of the twelve lines.
QByteArray expectedDefaultIni(const QByteArray &folderBytes)
{
    const QByteArray crlf = "\r\n";
    return "'" + crlf
        + hex("278b8b90488fee95f182cc8366815b835e8370835882cc82a082e983668342838c834e"
              "8367838a82f08e7792e882b582dc82b78142") + crlf
        + "'" + crlf
        + "[KYUSYOKU] = " + folderBytes + "DATABASE/" + crlf
        + crlf + crlf + crlf
        + "'" + crlf
        + hex("278b8b90488fee95f182cc836f8362834e83418362837682b782e983668342838c834e"
              "8367838a82f08e7792e882b582dc82b78142") + crlf
        + "'" + crlf
        + "[BACKUP] = " + folderBytes + "BUCKUP/" + crlf
        + crlf;
}

const QString kNoIniText = QStringLiteral(
    "給食.INIが見つかりませんでした．\r\n再度、INIファイルを登録して起動しなおして下さい．");
const QString kNoDatabaseText =
    QStringLiteral("給食データベースが見つかりません．\r\n再度、INIファイルを確認して下さい．");
// The same box for an ini that names no data folder.
QString noDataFolderText(const QString &ini)
{
    return kNoDatabaseText + QStringLiteral("\r\n「%1」の[KYUSYOKU]にデータフォルダの指定がありません．").arg(ini);
}
// The same box for a database, or its data folder, that is not there:
// which is missing, then what to do. The program makes nothing in its
// place.
QString missingDatabaseText(const QString &missing, const QString &ini, const QString &copy,
                            const QString &leftBeside = QString())
{
    return kNoDatabaseText
        + QStringLiteral("\r\n%1（「%2」の[KYUSYOKU]）\r\n"
                         "ネットワーク上のフォルダや USB メモリなどにあるときは，つないで（マウントして）から，"
                         "もう一度起動して下さい．\r\n"
                         "データベースを消したり移したりしたときは，元の場所に戻すか，%3を Menudex5.mdb の名前で"
                         "データフォルダにコピーしてから，もう一度起動して下さい．\r\n%4"
                         "このプログラムは，見つからないデータベースの代わりに新しいデータベースを作りません．")
              .arg(missing, ini, copy, leftBeside);
}
const QString kNoCopyNamed = QStringLiteral("控え（バックアップファイルなど）");
const QString kErrorTitle = QStringLiteral("データベースエラー");

QString folderOf(const QTemporaryDir &dir) { return dir.path() + QLatin1Char('/'); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

QStringList filesUnder(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Every file under the folder with its bytes.
QMap<QString, QByteArray> contentsUnder(const QString &folder)
{
    QMap<QString, QByteArray> out;
    for (const QString &path : filesUnder(folder))
        if (QFileInfo(path).isFile())
            out.insert(path, readFile(path));
    return out;
}

QByteArray iniFor(const QString &dataPath, const QString &backupPath = QString())
{
    return *cp932::encode(QStringLiteral("[KYUSYOKU] = %1\r\n[BACKUP] = %2\r\n")
                              .arg(dataPath, backupPath));
}

// A program folder whose "給食.ini" names its folder DATABASE, which holds
// a new database "Menudex5.mdb".
bool newProgramFolder(const QString &folder)
{
    return QDir().mkpath(folder + QStringLiteral("DATABASE"))
        && schema::createDatabase(folder + QStringLiteral("DATABASE/Menudex5.mdb"))
        && writeFile(folder + kIniFileName, iniFor(folder + QStringLiteral("DATABASE/")));
}

QString binDir() { return qEnvironmentVariable("ZENBAKO_BIN_DIR") + QLatin1Char('/'); }

// Damages a database made by the setup: the root page of 食品 filled with
// noise (the catalogue stays readable), or the file cut to half its size.
bool damage(const QString &path, bool truncate)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (truncate)
        return f.resize(f.size() / 2);
    int root = 0;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        c.setDatabaseName(path);
        if (c.open()) {
            QSqlQuery q(c);
            if (q.exec(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name = '食品'")) && q.next())
                root = q.value(0).toInt();
        }
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    if (root < 2 || !f.seek(qint64(root - 1) * 4096))
        return false;
    return f.write(QByteArray(4096, '\x5a')) == 4096;
}

// For the life of the object this thread has the file rights of an ordinary
// user: run as root (as CI runs), it gives up the rights that pass over a
// file's permission bits, and takes them back at the end.
class OrdinaryFileRights {
public:
    OrdinaryFileRights()
    {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &m_header, m_saved) != 0)
            return;
        __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
        for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
    }
    ~OrdinaryFileRights()
    {
        if (m_lowered)
            ::syscall(SYS_capset, &m_header, m_saved);
    }
    bool isOrdinary() const { return ::geteuid() != 0 || m_lowered; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_lowered = false;
};

// Leaves the file as a checkpoint killed after its n-th write into it leaves
// it (n < 0: all but the last -n writes): the log whole beside it, and the
// first pages the log holds, in the order the engine writes them (by page
// number, each page's last copy in the log), written into the file.
bool tearCheckpoint(const QString &path, int n)
{
    QFile log(path + QStringLiteral("-wal"));
    QFile file(path);
    if (!log.open(QIODevice::ReadOnly) || !file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = log.readAll();
    if (bytes.size() < 32)
        return false;
    const auto number = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const qsizetype pageSize = number(8);
    std::map<quint32, qsizetype> lastCopy; // page number -> its page in the log
    for (qsizetype at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) {
        if (bytes.mid(at + 8, 8) != bytes.mid(16, 8)) // a frame of an earlier log
            break;
        lastCopy[number(at)] = at + 24;
    }
    const qsizetype writes = n < 0 ? qsizetype(lastCopy.size()) + n : n;
    if (writes <= 0 || writes >= qsizetype(lastCopy.size()))
        return false;
    auto page = lastCopy.begin();
    for (qsizetype i = 0; i < writes; ++i, ++page)
        if (!file.seek(qint64(page->first - 1) * pageSize) || file.write(bytes.mid(page->second, pageSize)) != pageSize)
            return false;
    return true;
}

// Twenty saves of a food each, long enough that the log holds pages of
// several of them ("保存" begins each name).
QStringList twentySaves()
{
    QStringList saves;
    for (int i = 1; i <= 20; ++i)
        saves << QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (%1, '保存%1%2', %1)")
                     .arg(i)
                     .arg(QString(200, QChar(0x3042 + i)));
    return saves;
}

// Some megabytes of pages no start reads (a table of the test's own), so
// that what a start reads of the file's catalogue and of the rows it looks
// up is a small part of the file.
bool fillFile(const QString &dbFile)
{
    bool ok = false;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        c.setDatabaseName(dbFile);
        QSqlQuery q(c);
        ok = c.open() && q.exec(QStringLiteral("CREATE TABLE 埋め草 (内容 BLOB)"))
             && q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                                      "INSERT INTO 埋め草 SELECT randomblob(4000) FROM n"));
        c.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// The program started in a process of its own on the folder and ended as
// it ends (its end closes the file and marks it so, db/DatabaseEnd.h);
// whileRunning runs between the two.
bool startAndEnd(const QString &folder, const std::function<void()> &whileRunning = {})
{
    QProcess program;
    program.start(QCoreApplication::applicationDirPath() + QStringLiteral("/program_start"),
                  {folder, QStringLiteral("end")});
    if (!program.waitForReadyRead(60000) || program.readAllStandardOutput() != "started\n") {
        qWarning() << "program_start did not start:" << program.readAllStandardError();
        return false;
    }
    if (whileRunning)
        whileRunning();
    program.write("\n");
    program.closeWriteChannel();
    return program.waitForFinished(60000) && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
}

// A program folder on a file of the revision before this program's, which
// the start raises.
bool olderProgramFolder(const QString &folder)
{
    if (!newProgramFolder(folder))
        return false;
    const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
    if (!db::open(dbFile, nullptr, QStringLiteral("older")))
        return false;
    const bool set = schema::setFileRevision(QSqlDatabase::database(QStringLiteral("older"), false),
                                             schema::kRevision - 1);
    db::close(QStringLiteral("older"));
    return set;
}

// What the screen shows of a window against what the window paints: "painted"
// when they are the same, else how they differ (an empty frame is of one
// colour).
QString onTheScreen(QWidget *window)
{
    if (!window || !window->isVisible())
        return QStringLiteral("not shown");
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown =
        window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != painted.size())
        return QStringLiteral("shown %1x%2, painted %3x%4")
            .arg(shown.width()).arg(shown.height()).arg(painted.width()).arg(painted.height());
    qsizetype differ = 0;
    QSet<QRgb> colours;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            colours.insert(shown.pixel(x, y));
            differ += shown.pixel(x, y) != painted.pixel(x, y);
        }
    if (differ == 0)
        return QStringLiteral("painted");
    return QStringLiteral("%1 of %2 pixels not as painted, %3 colours shown")
        .arg(differ).arg(shown.width() * shown.height()).arg(colours.size());
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // The cleanup closes the main window a start showed, which ends the
    // program: here it must not end the test's own event loops.
    void initTestCase() { FormMenu::programEnd() = [] {}; }
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        endStart();
        m_dir.reset();
    }

    void parseIni_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("backup");
        QTest::newRow("keys upper case, blanks around =")
            << QByteArray("[KYUSYOKU] = /srv/Kyusyoku/Data/\r\n[BACKUP] = /srv/Bk/\r\n")
            << "/srv/Kyusyoku/Data/" << "/srv/Bk/";
        QTest::newRow("keys lower case, no blanks, values keep their case")
            << QByteArray("[kyusyoku]=/home/Eiyo/DATABASE/\r\n[Backup]=/home/Eiyo/bk/\r\n")
            << "/home/Eiyo/DATABASE/" << "/home/Eiyo/bk/";
        QTest::newRow("comment after blanks, whatever follows")
            << QByteArray("   '[KYUSYOKU] = /x/\r\n'[BACKUP] = /y/\r\n") << "" << "";
        QTest::newRow("key without = is skipped")
            << QByteArray("[KYUSYOKU]\r\n[BACKUP] = /b/\r\n") << "" << "/b/";
        QTest::newRow("later key wins, unknown key skipped")
            << QByteArray("[BACKUP] = /one/\r\n[OTHER] = /z/\r\n[BACKUP] = /two/\r\n")
            << "" << "/two/";
        QTest::newRow("split at the first =")
            << QByteArray("[KYUSYOKU] = /a=b/\r\n") << "/a=b/" << "";
        QTest::newRow("LF and CR line ends")
            << QByteArray("[KYUSYOKU] = /d/\n[BACKUP] = /e/\r'x\r") << "/d/" << "/e/";
        QTest::newRow("Japanese folder in code page 932")
            << (QByteArray("[KYUSYOKU] = ") + hex("2f6f70742f8b8b90482f") + "\r\n")
            << "/opt/給食/" << "";
        QTest::newRow("line not in code page 932 is passed over")
            << QByteArray("[KYUSYOKU] = /bad\x81/\r\n[BACKUP] = /ok/\r\n") << "" << "/ok/";
        QTest::newRow("empty file") << QByteArray() << "" << "";
    }
    void parseIni()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, data);
        QFETCH(QString, backup);
        const IniSettings s = ::parseIni(bytes);
        QCOMPARE(s.dataPath, data);
        QCOMPARE(s.backupPath, backup);
    }

    void defaultIniBytes()
    {
        QCOMPARE(::defaultIniBytes(QStringLiteral("/opt/給食/")).value_or("<none>"),
                 expectedDefaultIni(hex("2f6f70742f8b8b90482f")));
        // The default file reads back as the folders it names.
        const IniSettings s = ::parseIni(*::defaultIniBytes(QStringLiteral("/opt/給食/")));
        QCOMPARE(s.dataPath, QStringLiteral("/opt/給食/DATABASE/"));
        QCOMPARE(s.backupPath, QStringLiteral("/opt/給食/BUCKUP/"));
        QVERIFY(!::defaultIniBytes(QStringLiteral("/opt/😀/")));
    }

    // First start: the default file, the message, the end; the next start
    // looks for the database where that file says; once it is there the
    // start reaches the main window.
    void firstStartWritesDefaultIni()
    {
        const QString folder = folderOf(*m_dir);
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QCOMPARE(Main(folder), int(kStartNoIniFile));
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().size(), 1);
            QCOMPARE(script.shown().at(0).text, kNoIniText);
            QCOMPARE(script.shown().at(0).title, kErrorTitle);
            QCOMPARE(script.shown().at(0).icon, QMessageBox::Critical);
        }
        QCOMPARE(readFile(folder + kIniFileName), expectedDefaultIni(folder.toUtf8()));
        QVERIFY(!db::isOpen());
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("DATABASE")));
        ReleaseInstanceLock();
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QCOMPARE(Main(folder), int(kStartNoDatabase));
            VERIFY_MESSAGES(script);
            QCOMPARE(script.texts(),
                     QStringList{missingDatabaseText(QStringLiteral("データフォルダ %1DATABASE/ がありません．").arg(folder),
                                                     folder + kIniFileName, kNoCopyNamed)});
        }
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("DATABASE")));
        ReleaseInstanceLock();
        QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
        QVERIFY(schema::createDatabase(folder + QStringLiteral("DATABASE/Menudex5.mdb")));
        QCOMPARE(Main(folder), int(kStartRunning));
        QCOMPARE(db::filePath(), folder + QStringLiteral("DATABASE/Menudex5.mdb"));
    }

    // A program folder that is not there (the settings name one on a share
    // that is not mounted): the box says so, and nothing is made in its
    // place.
    void missingProgramFolderIsNamed()
    {
        const QString root = folderOf(*m_dir);
        const QString folder = root + QStringLiteral("share/kitchen/");
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartNoIniFile));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(),
                 QStringList{kNoIniText
                             + QStringLiteral("\r\n（%1給食.ini を書き込めませんでした：%2）\r\n"
                                              "プログラムフォルダ %1 がありません．ネットワーク上のフォルダなら，"
                                              "つないで（マウントして）から，もう一度起動して下さい．")
                                   .arg(folder, systemErrorText(ENOENT))});
        QCOMPARE(filesUnder(root), QStringList());
    }

    void firstStartInFolderTheCodePageCannotName()
    {
        const QString folder = folderOf(*m_dir) + QStringLiteral("😀/");
        QVERIFY(QDir().mkpath(folder));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartNoIniFile));
        VERIFY_MESSAGES(script);
        QVERIFY(script.shown().at(0).text.startsWith(kNoIniText + QStringLiteral("\r\n")));
        QVERIFY(script.shown().at(0).text.contains(QStringLiteral("😀")));
        QVERIFY(!QFileInfo::exists(folder + kIniFileName));
    }

    // A database that is not there, or a data folder that is not there (a
    // share not mounted), is named in the box with what to do, the backup
    // named with its time where there is one; nothing is made in its place.
    void missingDatabase_data()
    {
        QTest::addColumn<QString>("ini");     // %1 stands for the program folder
        QTest::addColumn<QString>("missing"); // the box's line on what is missing; empty: no data folder named
        QTest::addColumn<bool>("backup");     // a backup file in BUCKUP/
        QTest::newRow("no database in the data folder")
            << "[KYUSYOKU] = %1DATABASE/\r\n" << "%1DATABASE/Menudex5.mdb がありません．" << false;
        QTest::newRow("no database, a backup to put in its place")
            << "[KYUSYOKU] = %1DATABASE/\r\n[BACKUP] = %1BUCKUP/\r\n" << "%1DATABASE/Menudex5.mdb がありません．" << true;
        // Deleted after a copy was killed: its log and the log's index left.
        QTest::newRow("no database, its log left beside")
            << "[KYUSYOKU] = %1DATABASE/\r\n" << "%1DATABASE/Menudex5.mdb がありません．" << false;
        QTest::newRow("data folder on a share not mounted")
            << "[KYUSYOKU] = %1share/DATABASE/\r\n" << "データフォルダ %1share/DATABASE/ がありません．" << false;
        QTest::newRow("data folder without the final /")
            << "[KYUSYOKU] = %1DATABASE\r\n" << "%1DATABASEMenudex5.mdb がありません．" << false;
        QTest::newRow("key without =: the bare file name") << "[KYUSYOKU]\r\n" << "" << false;
        QTest::newRow("data folder in the wrong case")
            << "[KYUSYOKU] = %1database/\r\n" << "データフォルダ %1database/ がありません．" << false;
    }
    void missingDatabase()
    {
        QFETCH(QString, ini);
        QFETCH(QString, missing);
        QFETCH(bool, backup);
        const QString folder = folderOf(*m_dir);
        QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
        QVERIFY(writeFile(folder + kIniFileName,
                          *cp932::encode(QString(ini).replace(QStringLiteral("%1"), folder))));
        QString copy = kNoCopyNamed;
        if (backup) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("BUCKUP")));
            QVERIFY(schema::createDatabase(folder + QStringLiteral("BUCKUP/Menudex5.MDB")));
            QFile written(folder + QStringLiteral("BUCKUP/Menudex5.MDB"));
            QVERIFY(written.open(QIODevice::ReadWrite));
            QVERIFY(written.setFileTime(QDateTime(QDate(2026, 4, 1), QTime(17, 5)), QFileDevice::FileModificationTime));
            copy = QStringLiteral("バックアップファイル %1BUCKUP/Menudex5.MDB（2026/04/01 17:05 作成）").arg(folder);
        }
        QString leftBeside;
        if (QString::fromUtf8(QTest::currentDataTag()).contains(QStringLiteral("log left"))) {
            QVERIFY(writeFile(folder + QStringLiteral("DATABASE/Menudex5.mdb-wal"), QByteArray(4152, '\x11')));
            QVERIFY(writeFile(folder + QStringLiteral("DATABASE/Menudex5.mdb-shm"), QByteArray(32768, '\x11')));
            leftBeside = QStringLiteral("データフォルダに Menudex5.mdb-wal，Menudex5.mdb-shm が残っています．"
                                        "コピーする前に，消さずに別のフォルダへ移して下さい"
                                        "（残したままでは，コピーしたデータベースに読み込まれます）．\r\n");
        }
        // Only "DATABASE/" holds a database; the cases above must not find it
        // except where the ini says so (it never does here).
        const QStringList before = filesUnder(folder);
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).text,
                 missing.isEmpty() ? noDataFolderText(folder + kIniFileName)
                                   : missingDatabaseText(QString(missing).replace(QStringLiteral("%1"), folder),
                                                         folder + kIniFileName, copy, leftBeside));
        QCOMPARE(script.shown().at(0).title, kErrorTitle);
        QCOMPARE(script.shown().at(0).icon, QMessageBox::Critical);
        // No file was made: not in the program folder, not in the current one.
        QStringList after = filesUnder(folder);
        after.removeAll(folder + QStringLiteral("ZenbakoMain.lock"));
        QCOMPARE(after, before);
        QVERIFY(!QFileInfo::exists(QStringLiteral("Menudex5.mdb")));
        QVERIFY(!db::isOpen());
    }

    // Files that are not a sound database of this system, and data folders
    // that name none, are refused before anything is written, and no file of
    // the current folder is taken instead. A file that is there is named
    // with the reason, as a file found and left as it was (neither missing
    // nor a matter of the ini). The earlier program's Jet/Access file and a
    // file of a later schema revision get a message of their own. Every
    // refused file, its log and the log's index are left byte for byte as
    // they were, with nothing beside them: also a later revision that a
    // later copy, killed, left in its log (a close of the file would move
    // the log into it), with the log's index or without it, or with a log
    // that the kill left holding its header alone. The revision is read
    // before anything else: a later version may have renamed a table this
    // one checks. A revision that cannot be read is no revision this copy
    // knows.
    void refusedDatabase_data()
    {
        QTest::addColumn<QByteArray>("ini");   // %1 stands for the program folder
        QTest::addColumn<QString>("file");     // what DATABASE/Menudex5.mdb holds
        QTest::addColumn<QString>("reason");   // empty: the Part's text alone
        QTest::addColumn<QString>("message");  // the whole text, %1 the file; empty: the Part's text
        const QByteArray iniOk = "[KYUSYOKU] = %1DATABASE/\r\n";
        const QString earlier = QStringLiteral(
            "給食データベースは以前のプログラムのデータベース（Jet/Access 形式）です．\r\n%1\r\n"
            "このプログラムはこの形式のファイルを開きません．ファイルはそのままにしてあります．\r\n"
            "データの移し方は，README の「以前のプログラムからデータを移す」の節を見て下さい．");
        QTest::newRow("the earlier program's Jet file") << iniOk << "jet" << QString() << earlier;
        QTest::newRow("the earlier program's file of later Access") << iniOk << "ace" << QString() << earlier;
        const QString laterText =
            QStringLiteral("給食データベースは，このプログラムより新しい版のプログラムで更新されています．\r\n%1\r\n"
                           "データベースの版：") + QString::number(schema::kRevision + 1)
            + QStringLiteral("　このプログラムの版：") + QString::number(schema::kRevision)
            + QStringLiteral("\r\nこのプログラムでは開けません．ファイルはそのままにしてあります．"
                             "新しい版のプログラムを使って下さい．");
        QTest::newRow("a later schema revision") << iniOk << "later" << QString() << laterText;
        QTest::newRow("a later schema revision, kept with the log, ended normally")
            << iniOk << "later, ended with the log" << QString() << laterText;
        QTest::newRow("a later schema revision, writes in its log")
            << iniOk << "later, log" << QString() << laterText;
        QTest::newRow("a later schema revision only in its log")
            << iniOk << "log later" << QString() << laterText;
        QTest::newRow("a later schema revision, writes in its log, no index beside it")
            << iniOk << "later, log, no index" << QString() << laterText;
        QTest::newRow("a later schema revision only in its log, no index beside it")
            << iniOk << "log later, no index" << QString() << laterText;
        QTest::newRow("a later schema revision, its log holding the header alone, its index beside it")
            << iniOk << "later, log header alone" << QString() << laterText;
        QTest::newRow("a later schema revision, ended with the log, an index left beside it")
            << iniOk << "later, ended with the log, index" << QString() << laterText;
        QTest::newRow("a later schema revision that renamed a table this version checks")
            << iniOk << "later, renamed" << QString() << laterText;
        QTest::newRow("a revision that cannot be read")
            << iniOk << "revision unreadable" << QStringLiteral("データベースとして読めません（9999 injected failure）") << QString();
        QTest::newRow("empty file") << iniOk << "empty" << QStringLiteral("このシステムのデータベースではありません") << QString();
        QTest::newRow("another program's SQLite file")
            << iniOk << "foreign" << QStringLiteral("このシステムのデータベースではありません（表「食品」がありません）") << QString();
        QTest::newRow("damaged table") << iniOk << "damaged" << QStringLiteral("ファイルが壊れています") << QString();
        QTest::newRow("truncated file: its pages cannot be read")
            << iniOk << "truncated" << QStringLiteral("データベースとして読めません（11 ") << QString();
        QTest::newRow("not a database") << iniOk << "text" << QStringLiteral("データベースとして開けません") << QString();
        QTest::newRow("a file that cannot be looked at (a link to itself)")
            << iniOk << "loop" << QStringLiteral("ファイルを調べられません（%1）").arg(systemErrorText(ELOOP)) << QString();
        QTest::newRow("empty data path") << QByteArray("[KYUSYOKU] = \r\n") << "sound" << QString() << QString();
        QTest::newRow("data path not in code page 932")
            << QByteArray("[KYUSYOKU] = %1DATA\x81/\r\n") << "sound" << QString() << QString();
        QTest::newRow("no data path line") << QByteArray("[BACKUP] = %1BUCKUP/\r\n") << "sound" << QString() << QString();
    }
    void refusedDatabase()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        QFETCH(QString, message);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
        QVERIFY(writeFile(folder + kIniFileName, ini.replace("%1", folder.toUtf8())));
        if (file == QLatin1String("empty")) {
            QVERIFY(writeFile(dbFile, QByteArray()));
        } else if (file == QLatin1String("text")) {
            QVERIFY(writeFile(dbFile, QByteArray(8192, 'x')));
        } else if (file == QLatin1String("loop")) {
            QVERIFY(QFile::link(dbFile, dbFile));
        } else if (file == QLatin1String("jet") || file == QLatin1String("ace")) {
            // The first page of a Jet/Access file: 00 01 00 00, the engine's
            // name, then the page's other bytes.
            QByteArray page = QByteArray::fromHex("00010000")
                              + (file == QLatin1String("jet") ? QByteArray("Standard Jet DB") : QByteArray("Standard ACE DB"));
            for (int i = page.size(); i < 8192; ++i)
                page += char(i * 37 % 251);
            QVERIFY(writeFile(dbFile, page));
        } else if (file == QLatin1String("foreign")) {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            other.setDatabaseName(dbFile);
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("CREATE TABLE notes (id INTEGER, text TEXT)")));
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else {
            QVERIFY(schema::createDatabase(dbFile));
            if (file == QLatin1String("damaged") || file == QLatin1String("truncated"))
                QVERIFY(damage(dbFile, file == QLatin1String("truncated")));
            if (file.startsWith(QLatin1String("later"))) {
                QVERIFY(db::open(dbFile, nullptr, QStringLiteral("later")));
                const QSqlDatabase later = QSqlDatabase::database(QStringLiteral("later"), false);
                QVERIFY(schema::setFileRevision(later, schema::kRevision + 1));
                if (file.startsWith(QLatin1String("later, ended with the log")))
                    QVERIFY(setJournal(db::Journal::WriteAhead, later));
                if (file == QLatin1String("later, renamed"))
                    QVERIFY(db::exec(QStringLiteral("ALTER TABLE 食品 RENAME TO 食品マスター"), {}, nullptr, later));
                db::close(QStringLiteral("later"));
            }
            const QString revisionLater = QStringLiteral("PRAGMA user_version = %1").arg(schema::kRevision + 1);
            const QString food = QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (9, '後の版', 9)");
            if (file.startsWith(QLatin1String("later, log")))
                QVERIFY(leaveWritesInTheLog(dbFile, {food}));
            // Killed between the header of the log begun anew and its first
            // page.
            if (file == QLatin1String("later, log header alone"))
                QVERIFY(QFile::resize(dbFile + QStringLiteral("-wal"), 32));
            if (file.startsWith(QLatin1String("log later")))
                QVERIFY(leaveWritesInTheLog(dbFile, {food, revisionLater}));
            if (file.endsWith(QLatin1String(", no index")))
                QVERIFY(QFile::remove(dbFile + QStringLiteral("-shm")));
            if (file == QLatin1String("later, ended with the log, index"))
                QVERIFY(writeFile(dbFile + QStringLiteral("-shm"), QByteArray(32768, '\x11')));
        }
        // The current folder holds a sound database that must stay untouched.
        QTemporaryDir current;
        QVERIFY(schema::createDatabase(current.path() + QStringLiteral("/Menudex5.mdb")));
        const QByteArray currentBytes = readFile(current.path() + QStringLiteral("/Menudex5.mdb"));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(current.path()));
        const QMap<QString, QByteArray> before = contentsUnder(folder);
        // The revision read at the start fails (the file busy), also when
        // the check is made again (the file was written moments before).
        if (file == QLatin1String("revision unreadable"))
            db::setFailureInjector(
                [](const QString &sql) { return sql.contains(QStringLiteral("user_version")); });
        const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
        MessageScript script;
        script.answer(QMessageBox::Ok);
        const int result = Main(folder);
        db::setFailureInjector({});
        QDir::setCurrent(previous);
        QCOMPARE(result, int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).title, kErrorTitle);
        const QString text = script.shown().at(0).text;
        if (!message.isEmpty()) {
            QCOMPARE(text, message.arg(dbFile));
        } else if (reason.isEmpty()) {
            QCOMPARE(text, noDataFolderText(folder + kIniFileName));
        } else {
            QVERIFY2(text.startsWith(QStringLiteral("給食データベースを開けませんでした．\r\n") + dbFile + QStringLiteral("\r\n")),
                     qPrintable(text));
            QVERIFY2(text.contains(reason), qPrintable(text));
            // Then what to do: here, with no backup folder named, a copy from
            // elsewhere put in its place.
            QVERIFY2(text.contains(QStringLiteral("\r\nファイルはそのままにしてあります．\r\n"
                                                  "「給食.ini」にバックアップフォルダ（[BACKUP]）の指定がなく")),
                     qPrintable(text));
            QVERIFY2(text.endsWith(QStringLiteral("の名前でデータフォルダにコピーする．\r\n３．もう一度起動する．")),
                     qPrintable(text));
            QVERIFY2(!text.contains(QStringLiteral("見つかりません")) && !text.contains(QStringLiteral("INI")),
                     qPrintable(text));
        }
        QVERIFY(!db::isOpen());
        QMap<QString, QByteArray> after = contentsUnder(folder);
        after.remove(folder + QStringLiteral("ZenbakoMain.lock"));
        QCOMPARE(after.keys(), before.keys());
        for (auto f = before.cbegin(); f != before.cend(); ++f)
            QVERIFY2(after.value(f.key()) == f.value(), qPrintable(f.key() + QStringLiteral(" changed")));
        QCOMPARE(readFile(current.path() + QStringLiteral("/Menudex5.mdb")), currentBytes);
        QCOMPARE(QDir(current.path()).entryList(QDir::Files), QStringList{QStringLiteral("Menudex5.mdb")});
    }

    // The box of a file that is not a sound database tells how to put the
    // backup of the backup folder (named with its time) in its place, or a
    // copy from elsewhere where there is none: the program does not start,
    // so it cannot restore. Done as the box says (the files it names moved
    // away, the copy put in under the database's name), the next start
    // runs on the copy, and a log the refused file kept is not read into
    // it.
    void refusedDatabaseTellsHowToPutACopyInPlace_data()
    {
        QTest::addColumn<QString>("copy");   // the backup (in the backup folder, or none there)
        QTest::addColumn<bool>("log");       // the refused file kept with its log
        QTest::addColumn<QString>("advice"); // the box's lines after the cause; %1 the backup file
        const QString steps = QStringLiteral("\r\n１．Menudex5.mdb%1を消さずに別のフォルダへ移して残す．\r\n"
                                             "２．%2を Menudex5.mdb の名前でデータフォルダにコピーする．\r\n"
                                             "３．もう一度起動する．");
        const QString backup = QStringLiteral("バックアップファイル %1（2026/04/01 09:30 作成）に戻すには，次のようにして下さい"
                                              "（バックアップの後に保存した内容は戻りません）．");
        const QString elsewhere = QStringLiteral("\r\nほかに控えがあれば，次のようにして下さい．")
                                  + steps.arg(QStringLiteral(" "), QStringLiteral("その控え"));
        QTest::newRow("a backup") << "backup" << false
                                  << backup + steps.arg(QStringLiteral(" "), QStringLiteral("バックアップファイル"));
        QTest::newRow("a backup, the file kept with its log")
            << "backup" << true
            << backup + steps.arg(QStringLiteral("（と Menudex5.mdb-wal，Menudex5.mdb-shm）"), QStringLiteral("バックアップファイル"));
        QTest::newRow("no backup in the backup folder")
            << "none" << false
            << QStringLiteral("バックアップファイル %1 がありません（USB メモリなどのフォルダなら，差し込んでからもう一度起動して下さい）．")
                   + elsewhere;
        QTest::newRow("no backup folder in 給食.ini")
            << "no folder" << false
            << QStringLiteral("「給食.ini」にバックアップフォルダ（[BACKUP]）の指定がなく，バックアップはありません．") + elsewhere;
    }
    void refusedDatabaseTellsHowToPutACopyInPlace()
    {
        QFETCH(QString, copy);
        QFETCH(bool, log);
        QFETCH(QString, advice);
        const QString folder = folderOf(*m_dir);
        const QString dataFolder = folder + QStringLiteral("DATABASE/");
        const QString dbFile = dataFolder + QStringLiteral("Menudex5.mdb");
        const QString backupFile = folder + QStringLiteral("BUCKUP/Menudex5.MDB");
        const QString elsewhere = folder + QStringLiteral("elsewhere.mdb");
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(schema::createDatabase(dbFile));
        QVERIFY(writeFile(folder + kIniFileName, iniFor(dataFolder, folder + QStringLiteral("BUCKUP/"))));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("BUCKUP")));
        // The kitchen's day: a save, "データの控作成", a save after it.
        QCOMPARE(Main(folder), int(kStartRunning));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, '控えの前', 1)")));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QVERIFY(backup::BackupDatabase(backup::programPaths(), QStringLiteral("データの控作成")));
            VERIFY_MESSAGES(script);
        }
        const QString after = QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (2, '控えの後', 2)");
        if (!log)
            QVERIFY(db::exec(after));
        endStart();
        if (log)
            QVERIFY(leaveWritesInTheLog(dbFile, {after}));
        {
            QFile made(backupFile);
            QVERIFY(made.open(QIODevice::ReadWrite));
            QVERIFY(made.setFileTime(QDateTime(QDate(2026, 4, 1), QTime(9, 30)), QFileDevice::FileModificationTime));
        }
        if (copy != QLatin1String("backup"))
            QVERIFY(QFile::rename(backupFile, elsewhere));
        if (copy == QLatin1String("no folder"))
            QVERIFY(writeFile(folder + kIniFileName, iniFor(dataFolder)));
        // The file's first bytes are no database's.
        {
            QFile f(dbFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QCOMPARE(f.write(QByteArray(16, 'x')), qint64(16));
        }

        QString text;
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QCOMPARE(Main(folder), int(kStartNoDatabase));
            VERIFY_MESSAGES(script);
            text = script.texts().first();
        }
        endStart();
        const QString cause = QStringLiteral("給食データベースを開けませんでした．\r\n%1\r\n"
                                             "データベースとして開けません（26 file is not a database）\r\n"
                                             "ファイルはそのままにしてあります．\r\n")
                                  .arg(dbFile);
        QVERIFY2(text.startsWith(cause), qPrintable(text));
        QCOMPARE(text.mid(cause.size()), QString(advice).replace(QStringLiteral("%1"), backupFile));

        // As the box says: the files it names moved away, the copy put in.
        const QString moved = text.section(QStringLiteral("１．"), 1).section(QStringLiteral("を消さずに"), 0, 0);
        const QString refused = folder + QStringLiteral("refused/");
        QVERIFY(QDir().mkpath(refused));
        QRegularExpressionMatchIterator names =
            QRegularExpression(QStringLiteral("Menudex5\\.mdb(-wal|-shm|-journal)?")).globalMatch(moved);
        while (names.hasNext()) {
            const QString name = names.next().captured(0);
            QVERIFY2(QFile::rename(dataFolder + name, refused + name), qPrintable(name));
        }
        QVERIFY(QFile::copy(copy == QLatin1String("backup") ? backupFile : elsewhere, dbFile));
        QCOMPARE(Main(folder), int(kStartRunning));
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(食品名) FROM 食品")).toString(), QStringLiteral("控えの前"));
        QVERIFY(db::isSystemDatabase(g_DB(), db::Check::Full));
    }

    // A data folder or a database file that cannot be written (a read-only
    // share, a folder without write permission, a CD), after the program
    // ended normally (the file kept with the log, no log beside it): the
    // log cannot be kept there. The box says which cannot be written and
    // why, and the file stays as it was.
    void unwritableDataFolderIsNamed_data()
    {
        QTest::addColumn<bool>("folder"); // the folder read-only; else the file
        QTest::newRow("a data folder without write permission") << true;
        QTest::newRow("a database file without write permission") << false;
    }
    void unwritableDataFolderIsNamed()
    {
        QFETCH(bool, folder);
        const QString programFolder = folderOf(*m_dir);
        const QString dataFolder = programFolder + QStringLiteral("DATABASE/");
        const QString dbFile = dataFolder + QStringLiteral("Menudex5.mdb");
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(schema::createDatabase(dbFile));
        {
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("ended")));
            QVERIFY(setJournal(db::Journal::WriteAhead, QSqlDatabase::database(QStringLiteral("ended"), false)));
            db::close(QStringLiteral("ended"));
        }
        QVERIFY(db::fileKeepsLog(dbFile));
        QVERIFY(!QFile::exists(dbFile + QStringLiteral("-wal")));
        QVERIFY(writeFile(programFolder + kIniFileName, iniFor(dataFolder)));
        const QString locked = folder ? dataFolder : dbFile;
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), folder ? 0555 : 0444) == 0);
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), folder ? 0755 : 0644); });
        const QByteArray before = readFile(dbFile);
        const QStringList filesBefore = filesUnder(dataFolder);

        int result = -1;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        {
            const OrdinaryFileRights ordinary;
            QVERIFY(ordinary.isOrdinary());
            result = Main(programFolder);
        }
        QCOMPARE(result, int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().title, kErrorTitle);
        const QString text = script.texts().first();
        const QString which = folder ? QStringLiteral("データフォルダ %1 ").arg(dataFolder)
                                     : QStringLiteral("給食データベース %1 ").arg(dbFile);
        QVERIFY2(text.startsWith(which + QStringLiteral("に書き込めません（%1）．\r\n").arg(systemErrorText(EACCES))),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("[KYUSYOKU]")), qPrintable(text));
        QVERIFY(!db::isOpen());
        QCOMPARE(readFile(dbFile), before);
        QCOMPARE(filesUnder(dataFolder), filesBefore);
    }

    // A data folder the program cannot enter (another user's, which only
    // its owner may enter), or a folder above it so: whether the file is
    // there cannot be seen, and neither "給食.ini" nor the file is at fault.
    // The box names the folder that cannot be entered with the system's
    // reason, and the file; it does not send the user to the INI file.
    void closedDataFolderIsNamed_data()
    {
        QTest::addColumn<QString>("closed"); // in the program folder
        QTest::newRow("the data folder") << QStringLiteral("DATA/DATABASE/");
        QTest::newRow("a folder above it") << QStringLiteral("DATA/");
    }
    void closedDataFolderIsNamed()
    {
        QFETCH(QString, closed);
        const QString programFolder = folderOf(*m_dir);
        const QString dataFolder = programFolder + QStringLiteral("DATA/DATABASE/");
        const QString dbFile = dataFolder + QStringLiteral("Menudex5.mdb");
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(schema::createDatabase(dbFile));
        QVERIFY(writeFile(programFolder + kIniFileName, iniFor(dataFolder)));
        const QMap<QString, QByteArray> before = contentsUnder(programFolder + QStringLiteral("DATA"));
        // Another user's folder, mode 700 (not running as root: a folder
        // its owner may not enter either).
        const QByteArray folder = QFile::encodeName(programFolder + closed);
        struct stat owner {};
        QVERIFY(::stat(folder.constData(), &owner) == 0);
        const bool root = ::geteuid() == 0;
        int result = -1;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        {
            // (Given back once the rights are back.)
            const auto reopen = qScopeGuard([&] {
                if (root)
                    (void)::chown(folder.constData(), owner.st_uid, owner.st_gid);
                ::chmod(folder.constData(), 0755);
            });
            QVERIFY(root ? ::chown(folder.constData(), 65534, 65534) == 0 && ::chmod(folder.constData(), 0700) == 0
                         : ::chmod(folder.constData(), 0) == 0);
            const OrdinaryFileRights ordinary;
            QVERIFY(ordinary.isOrdinary());
            result = Main(programFolder);
        }
        QCOMPARE(result, int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().title, kErrorTitle);
        const QString text = script.texts().first();
        const QString reason = systemErrorText(EACCES);
        const QString which = programFolder + closed == dataFolder
                                  ? QStringLiteral("データフォルダ %1 に入れません（%2）．").arg(dataFolder, reason)
                                  : QStringLiteral("データフォルダ %1 の上のフォルダ %2 に入れません（%3）．")
                                        .arg(dataFolder, programFolder + closed, reason);
        QVERIFY2(text.startsWith(which + QStringLiteral("\r\n")), qPrintable(text));
        QVERIFY2(text.contains(dbFile), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("入る許可を与えるか")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("見つかりません")) && !text.contains(QStringLiteral("INIファイル")),
                 qPrintable(text));
        QVERIFY(!db::isOpen());
        QCOMPARE(contentsUnder(programFolder + QStringLiteral("DATA")), before);
    }

    void unreadableIniLeavesFoldersEmpty()
    {
        const QString folder = folderOf(*m_dir);
        QVERIFY(QDir().mkpath(folder + kIniFileName)); // exists, cannot be read as a file
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{noDataFolderText(folder + kIniFileName)});
        QVERIFY(g_DataPath.isEmpty());
    }

    // A site sets its own maintenance code through the setup tool, which
    // reads it from standard input and keeps only its hash.
    void setupSetsTheAccessCode_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("works");
        QTest::newRow("new code") << QByteArray("  5678 \n") << 0 << QStringLiteral("5678");
        QTest::newRow("nothing typed keeps the code") << QByteArray("\n") << 1 << QString();
    }
    void setupSetsTheAccessCode()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        QFETCH(QString, works);
        QSettings().remove(QStringLiteral("FormMent1"));
        QProcess setup;
        setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {QStringLiteral("--access-code")});
        QVERIFY(setup.waitForStarted());
        setup.write(input);
        setup.closeWriteChannel();
        QVERIFY(setup.waitForFinished(60000));
        QCOMPARE(setup.exitCode(), exitCode);
        QSettings settings;
        settings.sync();
        if (works.isEmpty()) {
            QVERIFY(!settings.contains(QStringLiteral("FormMent1/AccessCodeHash")));
        } else {
            QVERIFY(maintenance::checkAccessCode(works));
            QVERIFY(!maintenance::checkAccessCode(QStringLiteral("5679")));
            QFile file(settings.fileName());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY(!file.readAll().contains(works.toLatin1()));
            QVERIFY(!setup.readAll().contains(works.toLatin1()));
        }
        settings.remove(QStringLiteral("FormMent1"));
    }

    void startReachesMainWindow_data()
    {
        QTest::addColumn<bool>("bySetup");
        QTest::newRow("program folder made by the setup tool") << true;
        QTest::newRow("keys in lower case, folders in mixed case") << false;
    }
    void startReachesMainWindow()
    {
        QFETCH(bool, bySetup);
        const QString folder = folderOf(*m_dir);
        QString dataPath = folder + QStringLiteral("DATABASE/");
        QString backupPath = folder + QStringLiteral("BUCKUP/");
        if (bySetup) {
            QProcess setup;
            setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {folder});
            QVERIFY(setup.waitForFinished(60000));
            QCOMPARE(setup.exitCode(), 0);
        } else {
            dataPath = folder + QStringLiteral("Kyusyoku Data/");
            backupPath = folder + QStringLiteral("Bk/");
            QVERIFY(writeFile(folder + kIniFileName,
                              *cp932::encode(QStringLiteral("'comment\r\n[kyusyoku]=%1\r\n"
                                                            "  [backup]  =  %2  \r\n")
                                                 .arg(dataPath, backupPath))));
            QVERIFY(QDir().mkpath(dataPath));
            QVERIFY(schema::createDatabase(dataPath + QStringLiteral("Menudex5.mdb")));
        }
        QCOMPARE(Main(folder), int(kStartRunning));
        QCOMPARE(g_AppPath, folder);
        QCOMPARE(g_DataPath, dataPath);
        QCOMPARE(g_BackupPath, backupPath);
        QVERIFY(db::isOpen());
        QVERIFY(mainMdiArea() != nullptr);
        QVERIFY(mainMdiArea()->window()->isVisible());

        QCOMPARE(g_AgeSexList.size(), 52);
        QCOMPARE(g_AgeSexList.at(0), QStringLiteral("男1"));
        QCOMPARE(g_AgeSexList.at(19), QStringLiteral("男20"));
        QCOMPARE(g_AgeSexList.at(20), QStringLiteral("男30"));
        QCOMPARE(g_AgeSexList.at(25), QStringLiteral("男80"));
        QCOMPARE(g_AgeSexList.at(26), QStringLiteral("女1"));
        QCOMPARE(g_AgeSexList.at(45), QStringLiteral("女20"));
        QCOMPARE(g_AgeSexList.at(46), QStringLiteral("女30"));
        QCOMPARE(g_AgeSexList.at(51), QStringLiteral("女80"));

        // A second start while this one runs ends silently (any box would
        // abort the test).
        QCOMPARE(Main(folder), int(kStartAlreadyRunning));
    }

    // The running program's own mark of the database does not stop its
    // backup, however the data folder is written in the ini.
    void runningProgramBacksUp()
    {
        const QString folder = folderOf(*m_dir);
        QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
        QVERIFY(schema::createDatabase(folder + QStringLiteral("DATABASE/Menudex5.mdb")));
        QVERIFY(writeFile(folder + kIniFileName,
                          iniFor(folder + QStringLiteral("./DATABASE//"), folder + QStringLiteral("BUCKUP"))));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("BUCKUP")));
        QCOMPARE(Main(folder), int(kStartRunning));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QVERIFY(backup::BackupDatabase(backup::programPaths(), QStringLiteral("データの控作成")));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(), QStringList{QStringLiteral("バックアップを完了しました。")});
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("BUCKUP/Menudex5.MDB")));
    }

    // While another copy holds the database to itself (here a lock of this
    // process's own, as two processes would hold it), the start waits in a
    // window with a button to give up and does not run unmarked. It waits
    // before it reads anything of the file, and holding no connection to it:
    // the other copy's close moves its log into the file and removes it, as
    // its backup or restore needs before it replaces the file. When the other copy is done it goes on,
    // on the file that copy left (a restore replaced it); given up, it ends
    // without its mark.
    void startWaitsForTheDatabase_data()
    {
        QTest::addColumn<bool>("giveUp");
        QTest::newRow("the other copy is done") << false;
        QTest::newRow("the user gives up") << true;
    }
    void startWaitsForTheDatabase()
    {
        QFETCH(bool, giveUp);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
        QVERIFY(schema::createDatabase(dbFile));
        QVERIFY(writeFile(folder + kIniFileName, iniFor(folder + QStringLiteral("DATABASE/"), folder + QStringLiteral("BUCKUP/"))));
        const QString restored = folder + QStringLiteral("restored.mdb");
        QVERIFY(schema::createDatabase(restored));
        {
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("restored"));
            c.setDatabaseName(restored);
            QVERIFY(c.open());
            QVERIFY(QSqlQuery(c).exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, '復元', 1)")));
            c.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("restored"));

        auto other = std::make_unique<db::ExclusiveUse>(dbFile);
        QVERIFY(other->isTaken());
        // The other copy's connection, its log holding a write.
        std::optional<QSqlDatabase> otherConnection =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        otherConnection->setDatabaseName(dbFile);
        QVERIFY(otherConnection->open());
        QVERIFY(setJournal(db::Journal::WriteAhead, *otherConnection));
        QVERIFY(QSqlQuery(*otherConnection).exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (2, '書込', 2)")));
        const auto closeOther = [&] {
            if (!otherConnection)
                return;
            otherConnection->close();
            otherConnection.reset();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        };
        const auto closeOtherAtTheEnd = qScopeGuard(closeOther);
        QString logLeft = QStringLiteral("not looked at");
        QStringList run, runBeforeTheWaitEnded{QStringLiteral("not looked at")};
        db::setFailureInjector([&run](const QString &sql) {
            run << sql;
            return false;
        });
        const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
        // Once the waiting window is up (or after half a minute without it),
        // the other copy is done, or the user gives up.
        QString seen;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(UseWait::kRetryMs);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            UseWait *wait = nullptr;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *u = qobject_cast<UseWait *>(w); u && u->isVisible())
                    wait = u;
            if (!wait && clock.elapsed() < 30000)
                return;
            poll.stop();
            seen = wait ? wait->windowTitle() : QStringLiteral("no waiting window");
            closeOther();
            logLeft = QFile::exists(dbFile + QStringLiteral("-wal")) ? QStringLiteral("the log is left") : QString();
            runBeforeTheWaitEnded = run;
            if (wait && giveUp) {
                wait->commandCancel()->click();
                return;
            }
            if (wait)
                QVERIFY(std::rename(QFile::encodeName(restored).constData(), QFile::encodeName(dbFile).constData()) == 0);
            other.reset();
        });
        poll.start();
        const int result = Main(folder);
        QCOMPARE(seen, QStringLiteral("メッセージ"));
        QCOMPARE(logLeft, QString());
        QCOMPARE(runBeforeTheWaitEnded, QStringList());
        if (giveUp) {
            QCOMPARE(result, int(kStartDatabaseInUse));
            QVERIFY(!db::isOpen());
            other.reset();
            QVERIFY(!db::useMarkedElsewhere(dbFile));
            return;
        }
        QCOMPARE(result, int(kStartRunning));
        QVERIFY(db::useMarkedElsewhere(dbFile));
        QVERIFY(!db::fileReplaced());
        QCOMPARE(db::scalar(QStringLiteral("SELECT 食品名 FROM 食品")).toString(), QStringLiteral("復元"));
    }

    // The start's checks read the file while no copy holds it, so another
    // copy that starts meanwhile may write to it or its log under them: a
    // check refused while the file changed is made again on the file as it
    // is then, the first check and the one after waiting for another copy
    // alike. Here the check reads a file cut short, which another copy then
    // writes whole (in the test's hook, once the check has read it); after
    // waiting, the other copy's restore cut it short after the first check.
    // Another copy's commit changes the log alone: the check reads a later
    // revision in the log of a file written long ago, which the other copy's
    // next commit writes back. A file system may keep a file's time in
    // steps (FAT's are two seconds), so that a rewrite of the same size
    // within one step leaves the file's size and time as they were: the
    // check reads a page of the file damaged, which the other copy writes
    // back, the file's time kept.
    void checkRefusedWhileTheFileChangedIsMadeAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("the first check") << QStringLiteral("cut short");
        QTest::newRow("the check after waiting for another copy") << QStringLiteral("after waiting");
        QTest::newRow("the log alone") << QStringLiteral("log");
        QTest::newRow("rewritten at its size and time") << QStringLiteral("same size and time");
    }
    void checkRefusedWhileTheFileChangedIsMadeAgain()
    {
        QFETCH(QString, change);
        const bool afterWaiting = change == QLatin1String("after waiting");
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        const QByteArray whole = readFile(dbFile);
        // Another copy's connection, whose log holds a later revision.
        std::optional<QSqlDatabase> writer;
        const auto closeWriter = qScopeGuard([&] {
            if (!writer)
                return;
            writer->close();
            writer.reset();
            QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        });
        if (change == QLatin1String("log")) {
            writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer->setDatabaseName(dbFile);
            QVERIFY(writer->open());
            QVERIFY(setJournal(db::Journal::WriteAhead, *writer));
            QVERIFY(QSqlQuery(*writer).exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
            QVERIFY(schema::setFileRevision(*writer, schema::kRevision + 1));
            const timespec hourAgo{::time(nullptr) - 3600, 0};
            const timespec times[2] = {hourAgo, hourAgo};
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(dbFile).constData(), times, 0) == 0);
        } else if (!afterWaiting) {
            QVERIFY(damage(dbFile, change == QLatin1String("cut short")));
        }
        struct stat damaged {};
        QVERIFY(::stat(QFile::encodeName(dbFile).constData(), &damaged) == 0);
        std::unique_ptr<db::ExclusiveUse> other;
        int checks = 0;
        startup::setFileCheckedHookForTesting([&] {
            ++checks;
            if (afterWaiting && checks == 1) {
                // Another copy takes the file to itself and replaces it.
                other = std::make_unique<db::ExclusiveUse>(dbFile);
                QVERIFY(other->isTaken());
                QVERIFY(damage(dbFile, true));
            } else if (checks == (afterWaiting ? 2 : 1)) {
                if (writer) {
                    QVERIFY(schema::setFileRevision(*writer, schema::kRevision));
                    return;
                }
                QVERIFY(writeFile(dbFile, whole));
                if (change == QLatin1String("same size and time")) {
                    const timespec times[2] = {damaged.st_atim, damaged.st_mtim};
                    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(dbFile).constData(), times, 0) == 0);
                }
            }
        });
        const auto noHook = qScopeGuard([] { startup::setFileCheckedHookForTesting({}); });
        // The other copy is done once the start waits for it.
        QTimer poll;
        poll.setInterval(UseWait::kRetryMs);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<UseWait *>(w) && w->isVisible())
                    other.reset();
        });
        poll.start();
        // (Any box would abort the test.)
        QCOMPARE(Main(folder), int(kStartRunning));
        QCOMPARE(checks, afterWaiting ? 3 : 2);
        QVERIFY(db::isSystemDatabase(g_DB(), db::Check::Quick));
    }

    // A mark that cannot be made at all ends the start with the reason.
    void startWithoutItsMarkIsRefused()
    {
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(QDir().mkpath(dbFile + QStringLiteral(".lock"))); // a folder where the lock file goes
        QVERIFY(schema::createDatabase(dbFile));
        QVERIFY(writeFile(folder + kIniFileName, iniFor(folder + QStringLiteral("DATABASE/"))));
        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartDatabaseInUse));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().first().title, kErrorTitle);
        QCOMPARE(script.shown().first().icon, QMessageBox::Critical);
        QVERIFY2(script.texts().first().startsWith(QStringLiteral("データベースの使用を記録できないため、起動できません．\r\n")
                                                   + dbFile + QStringLiteral(".lock: ")),
                 qPrintable(script.texts().first()));
        QVERIFY2(script.texts().first().contains(QStringLiteral("このプログラムを使う利用者が読み書きできるファイルにして")),
                 qPrintable(script.texts().first()));
        QVERIFY(!db::isOpen());
    }

    // A start that would raise the file's revision (this version's first
    // start on it) does not while another copy, perhaps an older version on
    // another PC, uses the file: its box says to end the program there first
    // and gives both revisions, and the file is byte for byte as it was.
    // Once the other copy has ended, the start raises it.
    void startRaisesTheRevisionOnlyWithTheFileToItself()
    {
        const QString folder = folderOf(*m_dir);
        const QString dataFolder = folder + QStringLiteral("DATABASE/");
        const QString dbFile = dataFolder + QStringLiteral("Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        const int older = schema::kRevision - 1;
        {
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("older")));
            const auto closeOlder = qScopeGuard([] { db::close(QStringLiteral("older")); });
            QVERIFY(schema::setFileRevision(QSqlDatabase::database(QStringLiteral("older"), false), older));
        }
        QProcess other;
        other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/another_copy"),
                    {QStringLiteral("use"), dbFile});
        QVERIFY2(other.waitForReadyRead(60000), qPrintable(other.readAllStandardError()));
        QCOMPARE(other.readAllStandardOutput(), QByteArray("using\n"));
        const auto sha256 = [&] { return QCryptographicHash::hash(readFile(dbFile), QCryptographicHash::Sha256); };
        const QByteArray before = sha256();
        const QStringList filesBefore = filesUnder(dataFolder);

        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartDatabaseInUse));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().first().title, kErrorTitle);
        QCOMPARE(script.shown().first().icon, QMessageBox::Critical);
        QCOMPARE(script.texts().first(),
                 QStringLiteral("このデータベースは、ほかのパソコン（または別に起動しているプログラム）で使用中のため、"
                                "このプログラムの版に更新できません。\r\n%1\r\n"
                                "データベースの版：%2（このプログラムの版：%3）\r\n"
                                "ほかのパソコンのプログラムを先にすべて終了してから、もう一度起動してください。"
                                "ファイルはそのままにしてあります。")
                     .arg(dbFile)
                     .arg(older)
                     .arg(schema::kRevision));
        QVERIFY(!db::isOpen());
        QCOMPARE(sha256(), before);
        QCOMPARE(filesUnder(dataFolder), filesBefore);

        other.closeWriteChannel();
        QVERIFY(other.waitForFinished(60000));
        QCOMPARE(other.exitCode(), 0);
        endStart();
        QCOMPARE(Main(folder), int(kStartRunning)); // (any box would abort the test)
        QCOMPARE(schema::fileRevision(g_DB()), int(schema::kRevision));
        QVERIFY(!db::heldExclusively(dbFile));
    }

    // The upgrade raises the file's revision with the file held to this copy
    // from before its first write to its last: another copy that starts
    // meanwhile (another process here) cannot mark its use of the file, as
    // its start would wait and then find the revision raised. Once the
    // upgrade is over the hold is given back.
    void theRaiseRunsWithTheFileHeldToThisCopy()
    {
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(olderProgramFolder(folder));
        const auto anotherCopyMarks = [&] {
            QProcess other;
            other.start(QCoreApplication::applicationDirPath() + QStringLiteral("/another_copy"),
                        {QStringLiteral("use"), dbFile});
            other.closeWriteChannel();
            if (!other.waitForFinished(60000))
                return QStringLiteral("no answer");
            return other.exitCode() == 0 ? QStringLiteral("marked") : QStringLiteral("kept out");
        };
        QStringList during;
        db::setFailureInjector([&](const QString &sql) {
            if (sql.startsWith(QLatin1String("PRAGMA user_version =")))
                during << sql + QStringLiteral(": ") + anotherCopyMarks();
            return false;
        });
        const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
        QCOMPARE(Main(folder), int(kStartRunning)); // (any box would abort the test)
        db::setFailureInjector({});
        QCOMPARE(during, QStringList{QStringLiteral("PRAGMA user_version = %1: kept out").arg(schema::kRevision)});
        QCOMPARE(schema::fileRevision(g_DB()), int(schema::kRevision));
        QCOMPARE(anotherCopyMarks(), QStringLiteral("marked"));
    }

    // The busy window is on the screen, painted, before the file is checked
    // whole and while the upgrade raises the file's revision: what the screen
    // shows of it is what it paints, not an empty frame (on X the window is
    // shown only once the server and the window manager have mapped it, and
    // the work blocks the events). Also run on an X display
    // (tst_startup_x11, tests/desktop/CMakeLists.txt).
    void busyWindowIsOnTheScreenWhileTheStartWorks()
    {
        const QString folder = folderOf(*m_dir);
        QVERIFY(olderProgramFolder(folder));
        const QString raising = QStringLiteral("データベースをこのプログラムの版に更新しています．．．\n\r\n\r"
                                               "しばらくお待ちください．");
        QStringList during;
        db::setFailureInjector([&](const QString &sql) {
            if (sql.startsWith(QLatin1String("PRAGMA quick_check")) || sql.startsWith(QLatin1String("PRAGMA user_version ="))) {
                formAbout *busy = formAbout::isLoaded() ? formAbout::instance() : nullptr;
                during << sql.section(QLatin1Char(' '), 0, 1) + QStringLiteral(": ")
                              + (busy && busy->LabelMsg->text() == raising ? onTheScreen(busy)
                                                                            : QStringLiteral("no window saying so"));
            }
            return false;
        });
        const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
        QCOMPARE(Main(folder), int(kStartRunning)); // (any box would abort the test)
        db::setFailureInjector({});
        QCOMPARE(during, (QStringList{QStringLiteral("PRAGMA quick_check: painted"),
                                      QStringLiteral("PRAGMA user_version: painted")}));
        QTRY_VERIFY_WITH_TIMEOUT(!formAbout::isLoaded(), 20000);
    }

    // The engine's check of the whole file where it earns its cost. After
    // the program's end closed the file, nothing changed since, the next
    // start reads less than a tenth of it (its catalogue and what it looks
    // up). After anything the program cannot vouch for, the start reads it
    // whole before anything can write to it, and a damaged file is refused
    // with the box of a damaged file, the file left as it was.
    void wholeCheckWhereTheFileIsNotTheOneClosed_data()
    {
        QTest::addColumn<QString>("after");  // what happened after the end
        QTest::addColumn<bool>("whole");     // the next start reads the whole file
        QTest::newRow("nothing") << "nothing" << false;
        QTest::newRow("the program killed after it started") << "killed" << true;
        QTest::newRow("a row written by another program") << "written" << true;
        QTest::newRow("a page damaged, the file's times set back") << "damaged" << true;
        QTest::newRow("the file copied in by hand, its bytes and times as they were") << "copied in" << true;
        QTest::newRow("the mark naming the file as it is, with another token") << "token" << true;
        QTest::newRow("a log left beside it") << "log" << true;
        QTest::newRow("renamed over while the program ran") << "renamed over" << true;
        QTest::newRow("no mark") << "no mark" << true;
    }

    void wholeCheckWhereTheFileIsNotTheOneClosed()
    {
        QFETCH(QString, after);
        QFETCH(bool, whole);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        const QString mark = db::closedMarkFile(dbFile);
        QVERIFY(newProgramFolder(folder));
        QVERIFY(fillFile(dbFile));
        // The first start checks the file whole (no end has marked it), and
        // the end leaves its mark.
        QVERIFY(startAndEnd(folder));
        QVERIFY(QFileInfo::exists(mark));
        QVERIFY(!QFileInfo::exists(dbFile + QStringLiteral("-wal")));
        const auto setTimes = [](const QString &path, const struct stat &as) {
            const struct timespec times[2] = {as.st_atim, as.st_mtim};
            return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
        };
        struct stat closed {};
        QVERIFY(::stat(QFile::encodeName(dbFile).constData(), &closed) == 0);
        if (after == QLatin1String("killed")) {
            QProcess start;
            start.start(QCoreApplication::applicationDirPath() + QStringLiteral("/program_start"),
                        {folder, QStringLiteral("0")});
            QVERIFY(start.waitForFinished(60000));
            QCOMPARE(start.readAllStandardOutput(), QByteArray("started\n"));
        } else if (after == QLatin1String("written")) {
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("other")));
            QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (9, '他で', 9)"), {},
                             nullptr, QSqlDatabase::database(QStringLiteral("other"), false)));
            db::close(QStringLiteral("other"));
        } else if (after == QLatin1String("damaged")) {
            QVERIFY(damage(dbFile, false));
            QVERIFY(setTimes(dbFile, closed));
        } else if (after == QLatin1String("copied in")) {
            const QString copy = dbFile + QStringLiteral(".copy");
            QVERIFY(QFile::copy(dbFile, copy));
            QVERIFY(setTimes(copy, closed));
            QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dbFile).constData()) == 0);
        } else if (after == QLatin1String("token")) {
            QByteArray text = readFile(mark);
            text.replace(6, 32, QByteArray(32, 'a'));
            QVERIFY(writeFile(mark, text));
        } else if (after == QLatin1String("log")) {
            QVERIFY(leaveWritesInTheLog(dbFile, {QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (9, 'ログ', 9)")}));
        } else if (after == QLatin1String("renamed over")) {
            const QString copy = dbFile + QStringLiteral(".copy");
            QVERIFY(QFile::copy(dbFile, copy));
            QVERIFY(startAndEnd(folder, [&] {
                QVERIFY(::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dbFile).constData()) == 0);
            }));
        } else if (after == QLatin1String("no mark")) {
            QVERIFY(QFile::remove(mark));
        }
        const qint64 size = QFileInfo(dbFile).size();
        const QMap<QString, QByteArray> before = contentsUnder(folder + QStringLiteral("DATABASE"));
        db::takeDatabaseBytesReadForTesting();
        MessageScript script;
        if (after == QLatin1String("damaged"))
            script.answer(QMessageBox::Ok);
        // The check of the whole file is its statement: what it reads is
        // not always counted (a file whose log no copy holds is read past
        // the program's file layer, db/DatabaseJournal.cpp).
        bool checkedWhole = false;
        db::setFailureInjector([&](const QString &sql) {
            checkedWhole = checkedWhole || sql.startsWith(QLatin1String("PRAGMA quick_check"));
            return false;
        });
        const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
        const int started = Main(folder);
        db::setFailureInjector({});
        const qint64 read = db::takeDatabaseBytesReadForTesting();
        VERIFY_MESSAGES(script);
        const QString reads = QStringLiteral("%1 of %2 bytes read").arg(read).arg(size);
        QCOMPARE(checkedWhole, whole);
        if (!whole)
            QVERIFY2(read < size / 10, qPrintable(reads));
        if (after == QLatin1String("damaged")) {
            QCOMPARE(started, int(kStartNoDatabase));
            QCOMPARE(script.shown().size(), 1);
            QVERIFY2(script.texts().first().startsWith(QStringLiteral("給食データベースを開けませんでした．\r\n") + dbFile),
                     qPrintable(script.texts().first()));
            QVERIFY2(script.texts().first().contains(QStringLiteral("ファイルが壊れています")), qPrintable(script.texts().first()));
            QMap<QString, QByteArray> now = contentsUnder(folder + QStringLiteral("DATABASE"));
            QCOMPARE(now.keys(), before.keys());
            QVERIFY(now == before);
            return;
        }
        QCOMPARE(started, int(kStartRunning));
        QVERIFY(script.shown().isEmpty());
    }

    // The start gives the file the journal of its folder: the write-ahead
    // log on this PC's own disks, the rollback journal on a network folder;
    // only while no other copy, perhaps on another PC, uses the file (here a
    // mark of this process's own, as another process would hold it). A copy
    // that opens the file over the network while a copy on the folder's own
    // PC keeps it with the log does not start: it runs no statement on the
    // file (over the network its view would be stale), and leaves the file
    // and its log as they are.
    void startGivesTheFileTheJournalOfItsFolder_data()
    {
        QTest::addColumn<bool>("network");
        QTest::addColumn<bool>("logBefore");
        QTest::addColumn<bool>("otherCopy");
        QTest::addColumn<bool>("starts");
        QTest::addColumn<bool>("logAfter");
        QTest::newRow("local folder") << false << false << false << true << true;
        QTest::newRow("local folder, another copy") << false << false << true << true << false;
        QTest::newRow("local folder, the log, another copy") << false << true << true << true << true;
        QTest::newRow("network folder, the log") << true << true << false << true << false;
        QTest::newRow("network folder") << true << false << true << true << false;
        QTest::newRow("network folder, the log, another copy") << true << true << true << false << true;
    }
    void startGivesTheFileTheJournalOfItsFolder()
    {
        QFETCH(bool, network);
        QFETCH(bool, logBefore);
        QFETCH(bool, otherCopy);
        QFETCH(bool, starts);
        QFETCH(bool, logAfter);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        // The other copy's connection keeps the journal it found.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(dbFile);
        const auto done = qScopeGuard([&] {
            db::takeFoldersForNetworkOnesForTesting(false);
            other.close();
            other = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("other"));
        });
        QVERIFY(other.open());
        QVERIFY(setJournal(logBefore ? db::Journal::WriteAhead : db::Journal::Rollback, other));
        if (!otherCopy)
            other.close();
        int mark = -1;
        if (otherCopy) {
            mark = ::open(QFile::encodeName(db::useLockFile(dbFile)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            struct flock fl {};
            fl.l_type = F_RDLCK;
            fl.l_whence = SEEK_SET;
            QVERIFY(mark >= 0 && ::fcntl(mark, F_OFD_SETLK, &fl) == 0);
        }
        const auto dropMark = qScopeGuard([mark] {
            if (mark >= 0)
                ::close(mark);
        });
        db::takeFoldersForNetworkOnesForTesting(network);
        if (!starts) {
            QVERIFY(QSqlQuery(other).exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (3, '書込', 3)")));
            const QByteArray fileBefore = readFile(dbFile);
            const QByteArray logBefore = readFile(dbFile + QStringLiteral("-wal"));
            QStringList run;
            db::setFailureInjector([&run](const QString &sql) {
                run << sql;
                return false;
            });
            const auto noInjector = qScopeGuard([] { db::setFailureInjector({}); });
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QCOMPARE(Main(folder), int(kStartDatabaseInUse));
            VERIFY_MESSAGES(script);
            QCOMPARE(script.shown().first().title, kErrorTitle);
            QCOMPARE(script.texts().first(),
                     QStringLiteral("このデータベースは、データフォルダのあるパソコンで起動しているプログラムが使用中です。\r\n"
                                    "%1\r\n"
                                    "ネットワーク上のフォルダからは、そのプログラムの使用中には使えません。\r\n"
                                    "そのプログラムを終了してから、もう一度起動してください。")
                         .arg(dbFile));
            QVERIFY2(script.texts().first().contains(QStringLiteral("\r\n") + dbFile + QStringLiteral("\r\n")),
                     qPrintable(script.texts().first()));
            QCOMPARE(run, QStringList());
            QVERIFY(!db::isOpen());
            QCOMPARE(db::journal(other), db::Journal::WriteAhead);
            QCOMPARE(readFile(dbFile), fileBefore);
            QCOMPARE(readFile(dbFile + QStringLiteral("-wal")), logBefore);
            return;
        }
        // (Any box would abort the test.)
        QCOMPARE(Main(folder), int(kStartRunning));
        QCOMPARE(db::journal(), logAfter ? db::Journal::WriteAhead : db::Journal::Rollback);
    }

    // A copy killed while it moved the log into the file left the file torn
    // (some pages of the log written into it, the others not) and the log
    // whole beside it. The next start, once it has the file, moves the log
    // into it: a copy of the file alone, taken while the program has nothing
    // to do, is whole and holds every save.
    void startAfterAKillInsideACheckpoint_data()
    {
        QTest::addColumn<int>("written");
        QTest::newRow("killed after the first write") << 1;
        QTest::newRow("killed halfway") << 4;
        QTest::newRow("killed before the last write") << -1;
    }
    void startAfterAKillInsideACheckpoint()
    {
        QFETCH(int, written);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        const QStringList saves = twentySaves();
        QVERIFY(leaveWritesInTheLog(dbFile, saves));
        QVERIFY(tearCheckpoint(dbFile, written));
        const QString savesInFile = QStringLiteral("SELECT count(*) FROM 食品 WHERE 食品名 LIKE '保存%'");
        const FileAlone torn = readFileAlone(dbFile, savesInFile);
        QVERIFY2(!torn.whole() || torn.value.toInt() < 20, qPrintable(torn.check));
        QCOMPARE(Main(folder), int(kStartRunning));
        const auto alone = [&] {
            const FileAlone f = readFileAlone(dbFile, savesInFile);
            return f.whole() ? QStringLiteral("whole, %1 saves").arg(f.value.toInt()) : f.check;
        };
        // Within moments, once the program has nothing to do.
        QTRY_COMPARE_WITH_TIMEOUT(alone(), QStringLiteral("whole, 20 saves"), 10000);
    }

    // A kill at any moment of the start (a power cut, the system ending a
    // frozen desktop) costs nothing. The program's start, in a process of
    // its own, is killed at each write and sync of the database file and
    // its log in turn, until it ends unkilled. After every kill the next
    // start opens the file at once: without a box, the engine waiting for
    // nothing (a log that the kill left holding its header alone had the
    // check read it again and again for 20 s and refuse the file), with
    // every save; and what that start leaves, as a kill at that moment
    // leaves it, does not trip a third start either. The file new (its
    // rollback journal, which the start changes for the log), as the
    // program's end leaves it (no log beside it), or as a copy killed after
    // its saves leaves it (the saves in the log, its index beside it).
    void startAfterAKillDuringTheStart_data()
    {
        QTest::addColumn<QString>("before");
        QTest::newRow("a new file, never started on") << QStringLiteral("new");
        QTest::newRow("the program ended before") << QStringLiteral("ended");
        QTest::newRow("a copy killed after its saves") << QStringLiteral("killed");
    }
    void startAfterAKillDuringTheStart()
    {
        QFETCH(QString, before);
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        const QStringList saves = twentySaves();
        if (before == QLatin1String("new")) {
            // Its rollback journal, as the setup makes it.
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("new")));
            for (const QString &save : saves)
                QVERIFY(db::exec(save, {}, nullptr, QSqlDatabase::database(QStringLiteral("new"), false)));
            db::close(QStringLiteral("new"));
        } else {
            QVERIFY(leaveWritesInTheLog(dbFile, saves));
        }
        if (before == QLatin1String("ended")) {
            // The program's end: the log moved into the file and removed.
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("ended")));
            db::close(QStringLiteral("ended"));
            QVERIFY(!QFile::exists(dbFile + QStringLiteral("-wal")));
        }
        const QStringList files{dbFile, dbFile + QStringLiteral("-wal"), dbFile + QStringLiteral("-shm")};
        // The files as they are now, and put back so.
        const auto take = [&] {
            QMap<QString, QByteArray> taken;
            for (const QString &f : files)
                if (QFile::exists(f))
                    taken.insert(f, readFile(f));
            return taken;
        };
        const auto putBack = [&](const QMap<QString, QByteArray> &taken) {
            for (const QString &f : files)
                if (QFile::exists(f) && !QFile::remove(f))
                    return false;
            for (auto f = taken.cbegin(); f != taken.cend(); ++f)
                if (!writeFile(f.key(), f.value()))
                    return false;
            return true;
        };
        const QMap<QString, QByteArray> left = take();
        const QString savesInFile = QStringLiteral("SELECT count(*) FROM 食品 WHERE 食品名 LIKE '保存%'");
        for (int n = 1;; ++n) {
            const QString at = QStringLiteral("killed at the start's write %1: ").arg(n);
            QVERIFY(putBack(left));
            QProcess start;
            start.start(QCoreApplication::applicationDirPath() + QStringLiteral("/program_start"),
                        {folder, QString::number(n)});
            QVERIFY2(start.waitForFinished(60000), qPrintable(at + start.errorString()));
            const bool killed = start.exitStatus() == QProcess::CrashExit;
            const QByteArray out = start.readAllStandardOutput();
            QVERIFY2(killed ? out.isEmpty() : out == "started\n", qPrintable(at + QString::fromUtf8(out)));
            for (int next = 2; next <= 3; ++next) {
                const QString which = at + (next == 2 ? QStringLiteral("the next start") : QStringLiteral("a third start"));
                db::takeFileEventsForTesting();
                // (Any box would abort the test.)
                QVERIFY2(Main(folder) == kStartRunning, qPrintable(which));
                QVERIFY2(db::takeFileEventsForTesting().waits == 0, qPrintable(which + QStringLiteral(" waited")));
                QVERIFY2(db::scalar(savesInFile).toInt() == 20, qPrintable(which));
                // The files as a kill now leaves them.
                const QMap<QString, QByteArray> now = take();
                endStart();
                if (next == 2)
                    QVERIFY(putBack(now));
            }
            if (!killed)
                break;
            QVERIFY2(n < 200, "the start never ended unkilled");
        }
    }

    // A data folder whose disk is full (a file system of a few pages of its
    // own, in a child process, filled but for 24 KB, or to the last block):
    // the start cannot make the log's index beside the file, when it opens a
    // file the program has run on (kept with the log) or a file whose saves
    // a killed copy left in the log (its index lost: with its index, the
    // start has the room of the index it makes anew), nor give a new file
    // the log (or, with no room at all, even change its journal). The box
    // names the full folder with the system's reason, neither a file not
    // found nor the ini; the saves stay as they were, in the file (a new
    // file is marked as kept with the log, no more) and in the log the
    // killed copy left, which stays as it was; the log and its index that
    // the start made are gone again (the empty lock file on which copies
    // mark their use stays, as it does beside a file any copy has started
    // on).
    void fullDataFolderIsNamed_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("room"); // KB left free
        QTest::addColumn<QString>("fileAfter");
        QTest::addColumn<QString>("files");
        const QString alone = QStringLiteral("Menudex5.mdb Menudex5.mdb.lock filler");
        QTest::newRow("a file the program has run on") << QStringLiteral("run on") << 24 << QStringLiteral("as it was") << alone;
        QTest::newRow("a new file") << QStringLiteral("new") << 24 << QStringLiteral("its saves as they were") << alone;
        QTest::newRow("a new file, no room at all") << QStringLiteral("new") << 0 << QStringLiteral("as it was") << alone;
        QTest::newRow("saves in the log, as a killed copy left it, its index lost")
            << QStringLiteral("killed, no index") << 24 << QStringLiteral("as it was")
            << QStringLiteral("Menudex5.mdb Menudex5.mdb-wal Menudex5.mdb.lock filler");
    }
    void fullDataFolderIsNamed()
    {
        QFETCH(QString, before);
        QFETCH(int, room);
        QFETCH(QString, fileAfter);
        QFETCH(QString, files);
        const QString folder = folderOf(*m_dir);
        const QString dataFolder = folder + QStringLiteral("DATABASE/");
        const QString dbFile = dataFolder + QStringLiteral("Menudex5.mdb");
        const QString made = folder + QStringLiteral("made.mdb");
        const bool killed = before == QLatin1String("killed, no index");
        QVERIFY(QDir().mkpath(dataFolder));
        QVERIFY(schema::createDatabase(made));
        QVERIFY(db::open(made, nullptr, QStringLiteral("made")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (99, '保存', 99)"), {}, nullptr,
                         QSqlDatabase::database(QStringLiteral("made"), false)));
        if (before != QLatin1String("new"))
            QVERIFY(setJournal(db::Journal::WriteAhead, QSqlDatabase::database(QStringLiteral("made"), false)));
        db::close(QStringLiteral("made"));
        if (killed) {
            QVERIFY(leaveWritesInTheLog(made, twentySaves()));
            QVERIFY(QFile::remove(made + QStringLiteral("-shm")));
        }
        QVERIFY(writeFile(folder + kIniFileName, iniFor(dataFolder)));
        qint64 taken = 0;
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            taken += QFileInfo(made + suffix).size();
        const QByteArray size = QByteArray::number(taken / 1024 + 256) + 'k';
        const QString savesWithLog = QStringLiteral("SELECT count(*) FROM 食品 WHERE 食品名 LIKE '保存%'");
        QString why;
        const QByteArray answer = inSmallFileSystem(dataFolder, [&] {
            for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
                if (QFile::exists(made + suffix) && !QFile::copy(made + suffix, dbFile + suffix))
                    return QByteArray("not copied");
            const QByteArray whole = readFile(dbFile);
            const QByteArray log = readFile(dbFile + QStringLiteral("-wal"));
            // A file takes all the room, then gives some back.
            const QByteArray filler = QFile::encodeName(dataFolder + QStringLiteral("filler"));
            const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            const QByteArray block(4096, 'x');
            qint64 written = 0;
            while (fd >= 0 && ::write(fd, block.constData(), size_t(block.size())) == block.size())
                written += block.size();
            if (fd < 0 || ::ftruncate(fd, written - room * 1024) != 0)
                return QByteArray("not filled");
            ::close(fd);
            MessageScript script;
            script.answer(QMessageBox::Ok);
            const int result = Main(folder);
            const FileAlone saves = readFileAlone(dbFile, QStringLiteral("SELECT group_concat(食品名) FROM 食品"));
            // Every save, read with the log as the checks read it.
            QString withLog = QStringLiteral("<not read>");
            if (db::open(dbFile, nullptr, QStringLiteral("after"), db::Access::ReadOnly))
                withLog = db::scalar(savesWithLog, {}, nullptr, QSqlDatabase::database(QStringLiteral("after"), false))
                              .toString();
            db::close(QStringLiteral("after"));
            const QByteArray logNow = readFile(dbFile + QStringLiteral("-wal"));
            QStringList lines{QString::number(result),
                              readFile(dbFile) == whole                            ? QStringLiteral("as it was")
                              : saves.whole() && saves.value == QStringLiteral("保存") ? QStringLiteral("its saves as they were")
                                                                                   : QStringLiteral("changed"),
                              QDir(dataFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(QLatin1Char(' ')),
                              logNow == log ? QStringLiteral("log as it was") : QStringLiteral("log changed"),
                              withLog};
            for (const MessageRequest &box : script.shown())
                lines << box.title << box.text;
            return lines.join(QLatin1Char('\n')).toUtf8();
        }, &why, size);
        // A start that hangs (a window waiting) is a failure; a machine
        // that gives a process no file system of its own is not.
        if (answer.isNull() && why.startsWith(QLatin1String("the child")))
            QFAIL(qPrintable(why));
        if (answer.isNull())
            QSKIP(qPrintable(why));
        const QStringList lines = QString::fromUtf8(answer).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 7, answer.constData());
        QCOMPARE(lines.at(0), QString::number(kStartNoDatabase));
        QCOMPARE(lines.at(1), fileAfter);
        QCOMPARE(lines.at(2), files);
        QCOMPARE(lines.at(3), QStringLiteral("log as it was"));
        QCOMPARE(lines.at(4), killed ? QStringLiteral("21") : QStringLiteral("1"));
        QCOMPARE(lines.at(5), kErrorTitle);
        const QString text = lines.mid(6).join(QLatin1Char('\n'));
        QVERIFY2(text.startsWith(QStringLiteral("データフォルダ %1 に空きがありません（%2）．\r\n")
                                     .arg(dataFolder, systemErrorText(ENOSPC))),
                 qPrintable(text));
        QVERIFY2(text.contains(dbFile), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("ディスクに空きを作ってから，もう一度起動して下さい．")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("見つかりません")) && !text.contains(QStringLiteral("INI"))
                     && !text.contains(QStringLiteral("給食.ini")),
                 qPrintable(text));
    }

    // A start refused once it has changed the file's journal for the log,
    // which writes the header of the file's first page, does not say that
    // the file was left as it was: what was saved in it was. Here the
    // system refuses the log's index for another reason than room: the start
    // runs in a process of its own whose files may not grow past 16 KB.
    void refusalAfterTheJournalChangedKeepsOnlyTheSaves()
    {
        const QString folder = folderOf(*m_dir);
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        QVERIFY(newProgramFolder(folder));
        QVERIFY(db::open(dbFile, nullptr, QStringLiteral("new")));
        QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, '保存', 1)"), {}, nullptr,
                         QSqlDatabase::database(QStringLiteral("new"), false)));
        db::close(QStringLiteral("new"));
        QVERIFY(!db::fileKeepsLog(dbFile));
        QProcess start;
        start.setChildProcessModifier([] {
            const struct rlimit limit {16384, 16384};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        });
        start.start(QCoreApplication::applicationDirPath() + QStringLiteral("/program_start"), {folder, QStringLiteral("0")});
        QVERIFY2(start.waitForFinished(60000), qPrintable(start.errorString()));
        const QString out = QString::fromUtf8(start.readAllStandardOutput());
        QVERIFY2(out.endsWith(QStringLiteral("ended %1\n").arg(kStartNoDatabase)), qPrintable(out));
        QVERIFY2(out.startsWith(QStringLiteral("box: %1: 給食データベースを開けませんでした．|%2|データベースとして開けません（")
                                    .arg(kErrorTitle, dbFile)),
                 qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("）|保存された内容はそのままです．|")), qPrintable(out));
        QVERIFY2(!out.contains(QStringLiteral("ファイルはそのままにしてあります")), qPrintable(out));
        QVERIFY(db::fileKeepsLog(dbFile));
        QCOMPARE(readFileAlone(dbFile, QStringLiteral("SELECT group_concat(食品名) FROM 食品")).value.toString(),
                 QStringLiteral("保存"));
    }

    // Over a network share, a file kept with the log is not read while
    // another copy uses it (here a lock of this process's own, as another
    // process would hold it); this copy's own mark, which it holds when it
    // checks the file again after a wait, is no other copy's.
    void logKeptElsewhereLeavesOutThisCopysMark()
    {
        const QString dbFile = folderOf(*m_dir) + QStringLiteral("Menudex5.mdb");
        QVERIFY(schema::createDatabase(dbFile));
        QVERIFY(db::open(dbFile, nullptr, QStringLiteral("log")));
        QVERIFY(setJournal(db::Journal::WriteAhead, QSqlDatabase::database(QStringLiteral("log"), false)));
        db::close(QStringLiteral("log"));
        db::takeFoldersForNetworkOnesForTesting(true);
        const auto local = qScopeGuard([] { db::takeFoldersForNetworkOnesForTesting(false); });
        QVERIFY(!db::logKeptElsewhereOverNetwork(dbFile));
        QCOMPARE(db::markUse(dbFile), db::UseResult::Taken);
        QVERIFY(!db::logKeptElsewhereOverNetwork(dbFile));
        const int other = ::open(QFile::encodeName(db::useLockFile(dbFile)).constData(), O_RDWR | O_CLOEXEC);
        const auto dropOther = qScopeGuard([other] { ::close(other); });
        struct flock fl {};
        fl.l_type = F_RDLCK;
        fl.l_whence = SEEK_SET;
        QVERIFY(other >= 0 && ::fcntl(other, F_OFD_SETLK, &fl) == 0);
        QVERIFY(db::logKeptElsewhereOverNetwork(dbFile));
        db::releaseUse();
        QVERIFY(db::logKeptElsewhereOverNetwork(dbFile));
    }

    // A second copy of the program, as its own process, ends at once without
    // a message and without touching the program folder.
    void secondCopyEndsSilently()
    {
        const QString folder = folderOf(*m_dir);
        const QString program = folder + QStringLiteral("ZenbakoMain");
        QVERIFY(QFile::copy(binDir() + QStringLiteral("ZenbakoMain"), program));
        // "給食.ini" beside the copy makes its folder the copy's program folder.
        QVERIFY(writeDefaultIni(folder + kIniFileName, folder));
        QCOMPARE(TakeInstanceLock(folder), InstanceLock::Taken);
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QProcess second;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        second.setProcessEnvironment(env);
        second.start(program, {});
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), int(kStartAlreadyRunning));
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }

    // A copy killed (a power cut, kill -9) leaves its "ZenbakoMain.lock":
    // while it ran, a start ended silently; once it is dead, a start goes on,
    // whoever made the file: a lock held by a running process is the only
    // sign of a running copy. Another user's file, one this user may write
    // (made in a folder the group shares) or only read (an earlier build's,
    // 644), is taken the same way.
    void deadCopysLockKeepsNobodyOut_data()
    {
        QTest::addColumn<int>("otherUsersMode"); // 0: the file stays this user's
        QTest::newRow("killed copy of this user") << 0;
        QTest::newRow("killed copy of another user, the group may write its lock") << 0664;
        QTest::newRow("killed copy of another user, its lock only readable") << 0644;
    }
    void deadCopysLockKeepsNobodyOut()
    {
        QFETCH(int, otherUsersMode);
        const QString folder = folderOf(*m_dir);
        const QString lock = folder + QStringLiteral("ZenbakoMain.lock");
        QVERIFY(newProgramFolder(folder));
        const QString program = folder + QStringLiteral("ZenbakoMain");
        QVERIFY(QFile::copy(binDir() + QStringLiteral("ZenbakoMain"), program));
        QProcess copy;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        copy.setProcessEnvironment(env);
        const auto stop = qScopeGuard([&copy] {
            copy.kill();
            copy.waitForFinished(30000);
        });
        copy.start(program, {});
        // Its mark of the database comes after its lock.
        QVERIFY2(QTest::qWaitFor([&] { return db::useMarkedElsewhere(folder + QStringLiteral("DATABASE/Menudex5.mdb")); },
                                 120000),
                 copy.readAllStandardError().constData());
        QCOMPARE(Main(folder), int(kStartAlreadyRunning));
        QVERIFY(::kill(pid_t(copy.processId()), SIGKILL) == 0);
        QVERIFY(copy.waitForFinished(30000));
        QVERIFY(QFileInfo::exists(lock));
        if (otherUsersMode != 0) {
            if (::geteuid() != 0)
                QSKIP("giving the file to another user needs root");
            QVERIFY(::chown(QFile::encodeName(lock).constData(), 65534, ::getegid()) == 0);
            QVERIFY(::chmod(QFile::encodeName(lock).constData(), mode_t(otherUsersMode)) == 0);
        }
        const OrdinaryFileRights ordinary;
        QVERIFY(ordinary.isOrdinary());
        QCOMPARE(Main(folder), int(kStartRunning));
    }

    // A program folder where this user may neither make the lock nor read
    // it (a shared folder of a group the user is not in, a lock file of
    // another user's that only its owner may read) is named in a box, and
    // nothing is made.
    void programFolderWithoutTheRightToLock_data()
    {
        QTest::addColumn<bool>("lockFileThere");
        QTest::newRow("a folder this user may not write") << false;
        QTest::newRow("a lock file this user may not read") << true;
    }
    void programFolderWithoutTheRightToLock()
    {
        QFETCH(bool, lockFileThere);
        const QString folder = folderOf(*m_dir);
        const QString lock = folder + QStringLiteral("ZenbakoMain.lock");
        {
            const OrdinaryFileRights probe;
            if (!probe.isOrdinary())
                QSKIP("cannot give up the rights that pass over a file's permission bits");
        }
        QVERIFY(newProgramFolder(folder));
        if (lockFileThere) {
            QVERIFY(writeFile(lock, QByteArray()));
            QVERIFY(QFile::setPermissions(lock, {}));
        } else {
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                      | QFile::ReadOther | QFile::ExeOther));
        }
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        const QMap<QString, QByteArray> before = contentsUnder(folder);
        int result = -1;
        MessageScript script;
        script.answer(QMessageBox::Ok);
        {
            const OrdinaryFileRights ordinary;
            result = Main(folder);
        }
        VERIFY_MESSAGES(script);
        QCOMPARE(result, int(kStartProgramFolderLocked));
        QCOMPARE(script.shown().size(), 1);
        QCOMPARE(script.shown().at(0).title, kErrorTitle);
        QCOMPARE(script.shown().at(0).icon, QMessageBox::Critical);
        const QString denied = systemErrorText(EACCES);
        const QString text = script.shown().at(0).text;
        if (lockFileThere)
            QCOMPARE(text, QStringLiteral("プログラムフォルダのロックファイルを使えないため、起動できません．\r\n%1: %2\r\n"
                                          "このファイルは，同じプログラムフォルダでプログラムが同時に二つ動かないようにする空のファイルです．"
                                          "このプログラムを使う利用者が読み書きできるファイルにして，もう一度起動して下さい．")
                               .arg(lock, denied));
        else
            QCOMPARE(text, QStringLiteral("プログラムフォルダ %1 に書き込めないため、起動できません（%2）．\r\n"
                                          "このプログラムは，プログラムフォルダにロックファイル ZenbakoMain.lock"
                                          "（同じフォルダでプログラムが同時に二つ動かないようにする空のファイル）や記録のファイルを作ります．"
                                          "このプログラムを使う利用者に，そのフォルダに書き込む許可を与えて下さい"
                                          "（共有のフォルダなら，利用者をそのフォルダのグループに入れて下さい）．")
                               .arg(folder, denied));
        QVERIFY(!db::isOpen());
        QCOMPARE(contentsUnder(folder), before);
    }

    // The setup tool, which the installed command runs before every start,
    // makes a program folder's first start only: the folder when it is not
    // there, the data and backup folders, the database unless one is there,
    // and "給食.ini" last. A folder that holds "給食.ini" has had its first
    // start: nothing of it is overwritten or replaced, and nothing is made.
    void setupMakesTheFirstStartOnly_data()
    {
        QTest::addColumn<QString>("held"); // what the program folder holds before
        QTest::newRow("no program folder yet, nor the folder above it") << "nothing";
        QTest::newRow("an empty program folder") << "empty";
        QTest::newRow("a database moved in by hand, no 給食.ini") << "database";
        QTest::newRow("the site's 給食.ini and a database with its saves") << "kitchen";
    }
    void setupMakesTheFirstStartOnly()
    {
        QFETCH(QString, held);
        const QString root = folderOf(*m_dir);
        const QString folder = root + (held == QLatin1String("nothing") ? QStringLiteral("office/kitchen/") : QStringLiteral("prog/"));
        const QString dbFile = folder + QStringLiteral("DATABASE/Menudex5.mdb");
        if (held != QLatin1String("nothing"))
            QVERIFY(QDir().mkpath(folder));
        if (held == QLatin1String("database") || held == QLatin1String("kitchen")) {
            QVERIFY(QDir().mkpath(folder + QStringLiteral("DATABASE")));
            QVERIFY(schema::createDatabase(dbFile));
            QVERIFY(db::open(dbFile, nullptr, QStringLiteral("seed")));
            QVERIFY(db::exec(QStringLiteral("INSERT INTO 食品 (食品ID, 食品名, 食品番号) VALUES (1, '精白米', 1)"), {}, nullptr,
                             QSqlDatabase::database(QStringLiteral("seed"), false)));
            db::close(QStringLiteral("seed"));
        }
        if (held == QLatin1String("kitchen"))
            QVERIFY(writeFile(folder + kIniFileName, iniFor(folder + QStringLiteral("DATABASE/"), root + QStringLiteral("usb/KYUSYOKU/"))));
        const QMap<QString, QByteArray> before = contentsUnder(root);
        const QStringList entriesBefore = filesUnder(root);

        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {folder});
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0, setup.readAll().constData());

        const QMap<QString, QByteArray> after = contentsUnder(root);
        for (auto f = before.cbegin(); f != before.cend(); ++f)
            QVERIFY2(after.value(f.key()) == f.value(), qPrintable(f.key() + QStringLiteral(" changed")));
        if (held == QLatin1String("kitchen")) {
            QCOMPARE(filesUnder(root), entriesBefore);
            return;
        }
        QCOMPARE(readFile(folder + kIniFileName), expectedDefaultIni(QFile::encodeName(folder)));
        QVERIFY(QFileInfo(folder + QStringLiteral("BUCKUP")).isDir());
        QVERIFY(backup::isSystemDatabase(dbFile));
    }

    // A start that finds "給食.ini" but not the database, or not its data
    // folder (a share not mounted, its mount point empty, the file deleted):
    // neither the setup tool before it nor the start makes anything, not
    // even the backup folder on a USB stick that is not plugged in; the box
    // names what is missing and what to do.
    void startWithTheIniMakesNothing_data()
    {
        QTest::addColumn<QString>("data");    // the data folder, under the scratch folder
        QTest::addColumn<QString>("there");   // folders there, beside prog/
        QTest::addColumn<QString>("missing"); // the box's line, %1 the scratch folder
        QTest::newRow("a share not mounted") << "share/DATABASE/" << "" << "データフォルダ %1share/DATABASE/ がありません．";
        QTest::newRow("the share's mount point, empty") << "share/" << "share" << "%1share/Menudex5.mdb がありません．";
        QTest::newRow("the database deleted")
            << "prog/DATABASE/" << "prog/DATABASE prog/BUCKUP" << "%1prog/DATABASE/Menudex5.mdb がありません．";
    }
    void startWithTheIniMakesNothing()
    {
        QFETCH(QString, data);
        QFETCH(QString, there);
        QFETCH(QString, missing);
        const QString root = folderOf(*m_dir);
        const QString folder = root + QStringLiteral("prog/");
        QVERIFY(QDir().mkpath(folder));
        for (const QString &made : there.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            QVERIFY(QDir().mkpath(root + made));
        QVERIFY(writeFile(folder + kIniFileName, iniFor(root + data, root + QStringLiteral("usb/KYUSYOKU/"))));
        const QStringList before = filesUnder(root);

        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {folder});
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitStatus() == QProcess::NormalExit && setup.exitCode() == 0, setup.readAll().constData());
        QCOMPARE(filesUnder(root), before);

        MessageScript script;
        script.answer(QMessageBox::Ok);
        QCOMPARE(Main(folder), int(kStartNoDatabase));
        VERIFY_MESSAGES(script);
        QCOMPARE(script.texts(),
                 QStringList{missingDatabaseText(QString(missing).arg(root), folder + kIniFileName, kNoCopyNamed)});
        QStringList after = filesUnder(root);
        after.removeAll(folder + QStringLiteral("ZenbakoMain.lock"));
        QCOMPARE(after, before);
    }

    // One program folder for an office's users in turn (Debian's umask 022):
    // in a folder its group may write, everything the setup tool, the start
    // and a backup make is the folder's group's, readable and writable by
    // it, a folder also with the set-group-ID bit where the folder has it;
    // the database's log and its index take the database's bits. In a
    // folder of one user the umask's bits stay.
    void whatIsMadeInAGroupsFolderIsTheGroups_data()
    {
        QTest::addColumn<int>("mode"); // of the folder the program folder is made in
        QTest::newRow("the group's folder, set-group-ID") << 02775;
        QTest::newRow("a folder the group may write") << 0775;
        QTest::newRow("one user's folder") << 0755;
    }
    void whatIsMadeInAGroupsFolderIsTheGroups()
    {
        QFETCH(int, mode);
        const QString office = folderOf(*m_dir) + QStringLiteral("office");
        const QString folder = office + QStringLiteral("/kitchen/");
        QVERIFY(QDir().mkpath(office));
        const QByteArray officeName = QFile::encodeName(office);
        // Another group than this user's own where it may give one (root
        // may), so that the group given is seen.
        if (::getegid() != 100)
            (void)::chown(officeName.constData(), uid_t(-1), 100);
        QVERIFY(::chmod(officeName.constData(), mode_t(mode)) == 0);
        struct stat officeStat {};
        QVERIFY(::stat(officeName.constData(), &officeStat) == 0);
        const mode_t umaskBefore = ::umask(022);
        const auto restoreUmask = qScopeGuard([umaskBefore] { ::umask(umaskBefore); });

        QProcess setup;
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(binDir() + QStringLiteral("ZenbakoSetup"), {folder});
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitCode() == 0, setup.readAll().constData());
        QCOMPARE(Main(folder), int(kStartRunning));
        {
            MessageScript script;
            script.answer(QMessageBox::Ok);
            QVERIFY(backup::BackupDatabase(backup::programPaths(), QStringLiteral("データの控作成")));
            VERIFY_MESSAGES(script);
        }
        const QStringList made = {QString(),
                                  kIniFileName,
                                  QStringLiteral("ZenbakoMain.lock"),
                                  QStringLiteral("DB_Error_Log.txt"),
                                  QStringLiteral("DATABASE"),
                                  QStringLiteral("DATABASE/Menudex5.mdb"),
                                  QStringLiteral("DATABASE/Menudex5.mdb-wal"),
                                  QStringLiteral("DATABASE/Menudex5.mdb-shm"),
                                  QStringLiteral("DATABASE/Menudex5.mdb.lock"),
                                  QStringLiteral("BUCKUP"),
                                  QStringLiteral("BUCKUP/Menudex5.MDB"),
                                  QStringLiteral("Backup"),
                                  QStringLiteral("Backup/Temp_DB.mdb")};
        QStringList all = filesUnder(folder);
        all.prepend(folder);
        for (const QString &name : made)
            QVERIFY2(all.contains(folder + name) || name.isEmpty(), qPrintable(name + QStringLiteral(" not made")));
        const bool shared = mode & 020;
        for (const QString &path : std::as_const(all)) {
            struct stat st {};
            QVERIFY(::lstat(QFile::encodeName(path).constData(), &st) == 0);
            const bool isFolder = S_ISDIR(st.st_mode);
            const QString what = QStringLiteral("%1: %2").arg(path).arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
            if (!shared) {
                QVERIFY2(!(st.st_mode & S_IWGRP), qPrintable(what));
                continue;
            }
            QVERIFY2((st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP), qPrintable(what));
            QVERIFY2(st.st_gid == officeStat.st_gid, qPrintable(what));
            if (isFolder) {
                QVERIFY2(st.st_mode & S_IXGRP, qPrintable(what));
                QVERIFY2(bool(st.st_mode & S_ISGID) == bool(mode & S_ISGID), qPrintable(what));
            }
        }
    }

private:
    // What a start in this process left: its windows, its connection, its
    // locks.
    static void endStart()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db::close();
        ReleaseInstanceLock();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

ZENBAKO_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
