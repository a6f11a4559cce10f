// The choice of the program folder for where the program is installed:
// "給食.ini" beside the executables, the user's setting, the system-wide one,
// the home.

#include "support/TestSupport.h"

#include "app/ProgramFolder.h"
#include "base/Globals.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>

// Each data row sets up install/, home/ and the two settings folders in a fresh scratch folder,
// then checks the folder chooseProgramFolder returns and the source it reports.
class TestProgramFolder : public QObject {
    Q_OBJECT
private slots:
    // Folders are given relative to a scratch folder holding install/,
    // home/ and the two settings folders; "" names no setting.
    void choice_data()
    {
        QTest::addColumn<bool>("iniBeside");
        QTest::addColumn<QString>("userSetting");
        QTest::addColumn<QString>("systemSetting");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<int>("source");
        // The source column holds the enum as an int, and choice casts the result the same way so
        // the two can be compared.
        const int install = int(ProgramFolder::Source::Installation);
        const int setting = int(ProgramFolder::Source::Setting);
        const int home = int(ProgramFolder::Source::Home);
        // Both settings are filled in here, so this row shows that the ini file beside the
        // executables takes priority over them.
        QTest::newRow("ini beside the executables, before any setting")
            << true << "SCRATCH/office" << "SCRATCH/all" << "install/" << install;
        QTest::newRow("user's setting") << false << "SCRATCH/office" << "" << "office/" << setting;
        QTest::newRow("system-wide setting") << false << "" << "SCRATCH/all/kitchen/" << "all/kitchen/" << setting;
        QTest::newRow("user's setting before the system-wide one")
            << false << "SCRATCH/office" << "SCRATCH/all" << "office/" << setting;
        // A value with no SCRATCH/ prefix stays relative, and the expected result "home/kitchen/"
        // shows that it is resolved against HOME.
        QTest::newRow("relative setting, from the home") << false << "kitchen" << "" << "home/kitchen/" << setting;
        QTest::newRow("no setting: the home") << false << "" << "" << "home/Zenbako/" << home;
    }
    void choice()
    {
        QFETCH(bool, iniBeside);
        QFETCH(QString, userSetting);
        QFETCH(QString, systemSetting);
        QFETCH(QString, chosen);
        QFETCH(int, source);

        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        // The path is canonicalised so that exact string comparisons against the chosen path still
        // hold when the temporary folder is reached through a symlink.
        const QString root = QDir(scratch.path()).canonicalPath() + QLatin1Char('/');
        for (const char *folder : {"install", "home", "user", "system"})
            QVERIFY(QDir().mkpath(root + QLatin1String(folder)));
        if (iniBeside) {
            // The file is created empty; only its existence matters to this row.
            QFile ini(root + QStringLiteral("install/") + kIniFileName);
            QVERIFY(ini.open(QIODevice::WriteOnly));
        }
        const QByteArray keepHome = qgetenv("HOME");
        // The guard puts HOME back even when a QVERIFY or QCOMPARE returns early.
        const auto restore = qScopeGuard([&keepHome] { qputenv("HOME", keepHome); });
        qputenv("HOME", QFile::encodeName(root + QStringLiteral("home")));
        // Each row points both settings folders into the scratch folder.
        const auto write = [&root](QSettings::Scope scope, const QString &folder, const QString &value) {
            // The path is set before the empty-value check, so a row with no value reads an empty
            // scratch folder instead of the machine's own settings.
            QSettings::setPath(QSettings::NativeFormat, scope, root + folder);
            if (value.isEmpty())
                return;
            QSettings settings(QSettings::NativeFormat, scope, QStringLiteral("ZenbakoMain"),
                               QStringLiteral("ZenbakoMain"));
            settings.setValue(QStringLiteral("Start/ProgramFolder"), QString(value).replace(QStringLiteral("SCRATCH/"), root));
            // sync writes the value to disk before chooseProgramFolder reads it.
            settings.sync();
        };
        write(QSettings::UserScope, QStringLiteral("user"), userSetting);
        write(QSettings::SystemScope, QStringLiteral("system"), systemSetting);

        const ProgramFolder folder = chooseProgramFolder(root + QStringLiteral("install"));
        QCOMPARE(folder.path, root + chosen);
        QCOMPARE(int(folder.source), source);
    }
};

ZENBAKO_TEST_MAIN(TestProgramFolder)
#include "tst_programfolder.moc"
