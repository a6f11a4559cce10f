/*
 * Tests clsDrive against real mounted volumes. setDrive stores the path with a trailing slash. The
 * volume facts come from whatever volume the stored path names. A folder that exists but is not a
 * mount root reads as not enabled while its media is present. A missing path reads as zero, empty
 * or invalid everywhere.
 */
#include "support/TestSupport.h"

#include "platform/clsDrive.h"

#include <QStorageInfo>

class TestClsDrive : public QObject {
    Q_OBJECT
private slots:
    void drivePath_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/");
        // A slash is appended only when missing, and letter case is never changed.
        QTest::newRow("no trailing slash") << QStringLiteral("/media/usb") << QStringLiteral("/media/usb/");
        QTest::newRow("case kept") << QStringLiteral("/media/Usb/") << QStringLiteral("/media/Usb/");
    }
    void drivePath()
    {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        clsDrive d;
        QCOMPARE(d.Drive(), QString());
        d.setDrive(value);
        QCOMPARE(d.Drive(), stored);
    }

    void mountedRoot()
    {
        clsDrive d;
        // Flags answer from zero before any volume query.
        QVERIFY(!d.CaseSensitive());
        QVERIFY(!d.ACLs());
        QVERIFY(!d.CasePreserved().isValid());

        // The home folder's QStorageInfo supplies a mounted root, and its filesystem type becomes
        // the expected FileSystem().
        const QStorageInfo home(QDir::homePath());
        QVERIFY(home.isValid());
        d.setDrive(home.rootPath());
        QVERIFY(d.Enabled());
        QVERIFY(d.MediaCondition());
        QVERIFY(d.MediaType() >= 1 && d.MediaType() <= 5);
        QCOMPARE(d.FileSystem(), QString::fromLatin1(home.fileSystemType()));
        QVERIFY(d.MaxFileName() > 0);
        QVERIFY(d.CasePreserved().toBool());
        QVERIFY(d.AllSpace() > 0);
        QVERIFY(d.FreeSpace() <= d.AllSpace());
        // Bytes per cluster is bytes per sector times sectors per cluster; for example, 512 × 8
        // gives 4096.
        const double clusters = double(d.SectorByte()) * d.ClusterSector();
        QVERIFY(clusters > 0);
        // Sizes are whole clusters.
        QCOMPARE(std::fmod(d.AllSpace(), clusters), 0.0);
    }

    void notARoot()
    {
        QTemporaryDir dir;
        clsDrive d;
        d.setDrive(dir.path());
        QVERIFY(!d.Enabled()); // a folder, not the root of a mount
        QVERIFY(d.MediaCondition());

        // A path that does not exist takes the failure case.
        d.setDrive(dir.path() + QStringLiteral("/missing"));
        QVERIFY(!d.Enabled());
        QVERIFY(!d.MediaCondition());
        QCOMPARE(d.MediaType(), 0);
        QCOMPARE(d.FileSystem(), QString());
        QCOMPARE(d.FreeSpace(), 0.0);
        QVERIFY(!d.CasePreserved().isValid());
    }
};

ZENBAKO_TEST_MAIN(TestClsDrive)
#include "tst_clsdrive.moc"
