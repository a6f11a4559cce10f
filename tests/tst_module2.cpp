/*
 * Exercises MakeFolder, module2::execProgram and GetExePath through Qt Test data rows. Each folder
 * case runs in a fresh QTemporaryDir that holds one folder and one plain file. It then checks the
 * return value, whether the folder exists and that the working directory is unchanged. The Exec
 * cases turn desktop-entry command lines into a program path. The lookup test writes its own
 * desktop entry and mimeapps.list into the XDG folders it is given, then resolves a document's
 * associated program as that entry is rewritten.
 */
#include "support/TestSupport.h"

#include "base/Module2.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

class TestModule2 : public QObject {
    Q_OBJECT
private slots:
    void makeFolder_data()
    {
        QTest::addColumn<QString>("path"); // below the temporary folder
        QTest::addColumn<bool>("result");
        QTest::newRow("three levels") << QStringLiteral("a/b/c") << true;
        // A trailing slash must still count as success; the isDir check resolves the same text
        // through dir.filePath.
        QTest::newRow("trailing slash") << QStringLiteral("a/b/c/") << true;
        QTest::newRow("existing") << QStringLiteral("exists") << true;
        QTest::newRow("japanese names") << QStringLiteral("給食/BUCKUP/作業") << true;
        // The fixture always creates "file" as a regular file, so a path through it or onto it
        // cannot become a folder and MakeFolder must return false.
        QTest::newRow("below a file") << QStringLiteral("file/x/y") << false;
        QTest::newRow("over a file") << QStringLiteral("file") << false;
    }
    void makeFolder()
    {
        QFETCH(QString, path);
        QFETCH(bool, result);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("exists")));
        QFile file(dir.filePath(QStringLiteral("file")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // Saved so the test can prove that MakeFolder leaves the process's current directory where
        // it found it.
        const QString before = QDir::currentPath();

        QCOMPARE(MakeFolder(dir.path() + QLatin1Char('/') + path), result);
        QCOMPARE(QFileInfo(dir.filePath(path)).isDir(), result);
        QCOMPARE(QDir::currentPath(), before);
        // An empty path must fail whatever the row.
        QVERIFY(!MakeFolder(QString()));
    }

    void execProgram_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QString>("program");
        QTest::newRow("plain") << QStringLiteral("/usr/bin/viewer %f") << QStringLiteral("/usr/bin/viewer");
        // An argument that begins with a slash must not be taken as part of the program path.
        QTest::newRow("slash argument") << QStringLiteral("/opt/db/run /cmd %f") << QStringLiteral("/opt/db/run");
        // Double quotes keep a path with a blank together, and the quotes are removed from the
        // result.
        QTest::newRow("quoted with blank") << QStringLiteral("\"/opt/my app/run\" --x %U")
                                           << QStringLiteral("/opt/my app/run");
        // The Exec text here is "/opt/a\"b" %f, so inside quotes a backslash before a quote gives
        // a literal quote: /opt/a"b.
        QTest::newRow("escaped quote") << QStringLiteral("\"/opt/a\\\"b\" %f") << QStringLiteral("/opt/a\"b");
        QTest::newRow("name only") << QStringLiteral("viewer") << QStringLiteral("viewer");
        // An opening quote with no closing quote gives an empty program, as an empty Exec line
        // does.
        QTest::newRow("unterminated") << QStringLiteral("\"/opt/run %f") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void execProgram()
    {
        QFETCH(QString, exec);
        QFETCH(QString, program);
        QCOMPARE(module2::execProgram(exec), program);
    }

    // An association made in this test's own XDG folders (CTest gives each
    // test its own HOME, XDG_CONFIG_HOME and XDG_DATA_HOME).
    void getExePath()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime is not installed");
        const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
        const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
        // Refuses to run unless the data folder is the test's own, so the user's real associations
        // are never rewritten.
        QVERIFY2(dataHome.contains(QLatin1String("testhome")), "run through ctest");
        // Only this test's folders: the machine's own associations (a
        // mimeinfo.cache naming an editor for text/plain, which xdg-mime
        // takes before an entry whose quoted program it cannot read) stay out.
        QTemporaryDir noSystemData;
        // An empty saved value is treated as unset, so the guard removes the variable rather than
        // setting it to an empty string; the guard also runs when a failed check returns early.
        const QByteArray keepDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", QFile::encodeName(noSystemData.path()));
        const auto restoreDataDirs = qScopeGuard([&keepDataDirs] {
            if (keepDataDirs.isEmpty())
                qunsetenv("XDG_DATA_DIRS");
            else
                qputenv("XDG_DATA_DIRS", keepDataDirs);
        });

        QTemporaryDir dir;
        // The program, in a folder with a blank, and a document.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("my viewer")));
        // The blank in the folder name forces the Exec line to quote the program path.
        const QString program = dir.filePath(QStringLiteral("my viewer/view-menu"));
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\nexit 0\n");
        }
        // Gives the owner execute permission so the script counts as an existing program; the
        // "gone" case below relies on the difference.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString document = QStringLiteral("Quillet.txt");
        {
            QFile f(dir.filePath(document));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("menu\n");
        }

        const QString mimeType = QStringLiteral("text/plain");
        QVERIFY(QDir().mkpath(dataHome + QStringLiteral("/applications")));
        QVERIFY(QDir().mkpath(configHome));
        // Truncates and rewrites the same desktop file, so each later call swaps only the Exec
        // line while the association stays in place.
        auto writeEntry = [&](const QString &exec) {
            QFile entry(dataHome + QStringLiteral("/applications/zenbako-test-viewer.desktop"));
            QVERIFY(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
            entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Viewer\n"
                                       "Exec=%1\nMimeType=%2;\n")
                            .arg(exec, mimeType)
                            .toUtf8());
        };
        // Same shape as the "slash argument" row: a quoted path with a blank, then an argument
        // that starts with a slash.
        writeEntry(QStringLiteral("\"%1\" /cmd %f").arg(program));
        {
            // Names the desktop entry as the default for text/plain in the per-test config folder.
            QFile list(configHome + QStringLiteral("/mimeapps.list"));
            QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
            list.write(QStringLiteral("[Default Applications]\n%1=zenbako-test-viewer.desktop\n")
                           .arg(mimeType)
                           .toUtf8());
        }

        QCOMPARE(GetExePath(document, dir.path()), program);
        // An absolute document path with an empty folder must resolve to the same program as a
        // relative name plus folder.
        QCOMPARE(GetExePath(dir.filePath(document), QString()), program);
        // No document, or a program that does not exist: nothing.
        QCOMPARE(GetExePath(QStringLiteral("missing.txt"), dir.path()), QString());
        // The Exec line now names a file that was never created, so the lookup must give an empty
        // string.
        writeEntry(dir.filePath(QStringLiteral("gone")) + QStringLiteral(" %f"));
        QCOMPARE(GetExePath(document, dir.path()), QString());
        // A program named without a folder is looked up on PATH.
        writeEntry(QStringLiteral("sh %f"));
        QCOMPARE(GetExePath(document, dir.path()), QStandardPaths::findExecutable(QStringLiteral("sh")));
        // Removes both files only on success, because a failed comparison above returns before
        // reaching here.
        QFile::remove(configHome + QStringLiteral("/mimeapps.list"));
        QFile::remove(dataHome + QStringLiteral("/applications/zenbako-test-viewer.desktop"));
    }
};

ZENBAKO_TEST_MAIN(TestModule2)
#include "tst_module2.moc"
