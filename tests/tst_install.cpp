// The installed program: cmake --install into a temporary prefix, the
// installed command started as the menu entry starts it, in a new home; the
// Debian package CPack makes of the same install; and the package's version,
// which grows with each commit (cmake/package_version.py).

#include "support/TestSupport.h"

#include "base/Globals.h"
#include "base/IniFile.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>

namespace {

const QString kBuildDir = qEnvironmentVariable("ZENBAKO_BUILD_DIR");

struct Run {
    bool ok = false;
    QString output; // standard output and error
};

Run run(const QString &program, const QStringList &arguments, const QString &folder = QString(),
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    Run r;
    r.ok = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    r.output = QString::fromLocal8Bit(p.readAll());
    if (!r.ok)
        r.output.prepend(program + QLatin1Char(' ') + arguments.join(QLatin1Char(' ')) + QStringLiteral(": "));
    return r;
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// The process is the installed ZenbakoMain with its handlers of SIGTERM and
// SIGHUP installed: the program installs them once its main window with
// the main menu is up (app/main/ZenbakoMain.cpp).
bool mainMenuUp(qint64 pid, const QString &program)
{
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    if (QFileInfo(proc + QStringLiteral("exe")).symLinkTarget() != program)
        return false;
    QFile status(proc + QStringLiteral("status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:")) {
            const quint64 caught = line.mid(7).trimmed().toULongLong(nullptr, 16);
            const quint64 wanted = (quint64(1) << (SIGTERM - 1)) | (quint64(1) << (SIGHUP - 1));
            return (caught & wanted) == wanted;
        }
    }
    return false;
}

// The package's version for the source folder `source`, as CPack names the
// package: what cmake/package_version.py prints, and its warning.
struct Version {
    QString version;
    QString warning;
};

Version packageVersion(const QString &source)
{
    QProcess p;
    p.start(qEnvironmentVariable("ZENBAKO_PYTHON", QStringLiteral("python3")),
            {qEnvironmentVariable("ZENBAKO_SOURCE_DIR") + QStringLiteral("/cmake/package_version.py"), source,
             QStringLiteral("5.0.0")});
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString warning = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    const QString version = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    return {ok ? version : QString(), warning};
}

// dpkg's order of two versions: the order apt upgrades by.
bool dpkgGreater(const QString &later, const QString &earlier)
{
    return run(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), later, QStringLiteral("gt"), earlier}).ok;
}

} // namespace

class TestInstall : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(kBuildDir + QStringLiteral("/CMakeCache.txt")).exists(), "ZENBAKO_BUILD_DIR names no build folder");
    }

    // Installed into a prefix, the command of the menu entry makes the
    // program folder in the new user's home and starts the program to its
    // main menu; nothing is written beside the installed programs or into
    // the build folder's.
    void installedProgramStartsInTheHome()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString prefix = scratch.filePath(QStringLiteral("prefix"));
        const QString home = scratch.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home));

        const Run install = run(qEnvironmentVariable("ZENBAKO_CMAKE"),
                                {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix});
        QVERIFY2(install.ok, qPrintable(install.output));
        const QString programs = prefix + QStringLiteral("/lib/zenbako/");
        const QStringList installed = {QStringLiteral("ZenbakoMain"), QStringLiteral("ZenbakoSetup"),
                                       QStringLiteral("libKanapad.so")};
        QCOMPARE(entries(programs), installed);
        for (const QString &file : {QStringLiteral("bin/zenbako"), QStringLiteral("share/applications/zenbako.desktop"),
                                    QStringLiteral("share/icons/hicolor/scalable/apps/zenbako.svg"),
                                    QStringLiteral("share/doc/zenbako/copyright"),
                                    QStringLiteral("share/doc/zenbako/changelog.gz")})
            QVERIFY2(QFileInfo::exists(prefix + QLatin1Char('/') + file), qPrintable(file));
        // Nothing of the build folder is named in what was installed.
        for (const QString &file : installed) {
            const Run dynamic = run(QStringLiteral("readelf"), {QStringLiteral("-d"), programs + file});
            QVERIFY2(dynamic.ok, qPrintable(dynamic.output));
            QVERIFY2(!dynamic.output.contains(kBuildDir) && !dynamic.output.contains(QStringLiteral("PATH)")),
                     qPrintable(dynamic.output));
        }

        const QString buildPrograms = qEnvironmentVariable("ZENBAKO_BIN_DIR");
        const QStringList buildProgramsBefore = entries(buildPrograms);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("LD_LIBRARY_PATH"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(scratch.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        const auto stop = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(10000);
        });
        program.start(prefix + QStringLiteral("/bin/zenbako"), {});
        QVERIFY(program.waitForStarted());
        const QString mainProgram = QFileInfo(programs + QStringLiteral("ZenbakoMain")).canonicalFilePath();
        QTRY_VERIFY_WITH_TIMEOUT(program.state() != QProcess::Running || mainMenuUp(program.processId(), mainProgram),
                                 120000);
        QVERIFY2(program.state() == QProcess::Running, program.readAll().constData());
        // Ended as a log-out ends it: through the main window's close.
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, program.readAll().constData());

        const QString folder = home + QStringLiteral("/Zenbako/");
        const IniSettings ini = readIniFile(folder + kIniFileName);
        QCOMPARE(ini.dataPath, folder + QStringLiteral("DATABASE/"));
        QCOMPARE(ini.backupPath, folder + QStringLiteral("BUCKUP/"));
        QVERIFY(QFileInfo::exists(ini.dataPath + QLatin1String(kDatabaseFileName)));
        QVERIFY(QFileInfo(ini.backupPath).isDir());
        QCOMPARE(entries(programs), installed);
        QCOMPARE(entries(buildPrograms), buildProgramsBefore);
    }

    // The package of the same install: named by the version of the commit
    // the source folder is at, the dependencies as Debian names them, the
    // programs, the menu entry (valid) and the icon, the copyright and the
    // changelog of that version, no maintainer script, nothing of a program
    // folder, and nothing lintian counts as an error.
    void packageHoldsTheProgramAndItsEntry()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("dpkg-deb")).isEmpty())
            QSKIP("no dpkg-deb here (scripts/install-deps installs dpkg-dev)");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const Run pack = run(qEnvironmentVariable("ZENBAKO_CPACK"),
                             {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), scratch.path()},
                             kBuildDir);
        QVERIFY2(pack.ok, qPrintable(pack.output));
        const QStringList debs = QDir(scratch.path()).entryList({QStringLiteral("zenbako_*.deb")}, QDir::Files);
        QCOMPARE(debs.size(), 1);
        const QString deb = scratch.filePath(debs.first());
        const Version version = packageVersion(qEnvironmentVariable("ZENBAKO_SOURCE_DIR"));
        QVERIFY2(!version.version.isEmpty(), qPrintable(version.warning));
        QCOMPARE(debs.first(), QStringLiteral("zenbako_%1_amd64.deb").arg(version.version));

        const Run info = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), deb});
        QVERIFY2(info.ok, qPrintable(info.output));
        QString depends;
        QString recommends;
        for (const QString &line : info.output.split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QStringLiteral("Depends:")))
                depends = line;
            else if (line.trimmed().startsWith(QStringLiteral("Recommends:")))
                recommends = line;
        }
        for (const QString &package :
             {QStringLiteral("libqt6core6"), QStringLiteral("libqt6widgets6"), QStringLiteral("libqt6sql6 "),
              QStringLiteral("libcups2"), QStringLiteral("libqt6sql6-sqlite"), QStringLiteral("fonts-morisawa-bizud-gothic"),
              QStringLiteral("fonts-morisawa-bizud-mincho"), QStringLiteral("xdg-utils"), QStringLiteral(" file")})
            QVERIFY2(depends.contains(package), qPrintable(package + QStringLiteral(" not in ") + depends));
        QVERIFY2(recommends.contains(QStringLiteral("fcitx5 | ibus")), qPrintable(info.output));
        // No maintainer script: nothing runs at an install, upgrade or
        // removal that could touch a program folder (nor ldconfig for
        // libKanapad.so, which no other program looks for).
        const QString control = scratch.filePath(QStringLiteral("control"));
        const Run controlFiles = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-e"), deb, control});
        QVERIFY2(controlFiles.ok, qPrintable(controlFiles.output));
        QCOMPARE(entries(control), QStringList({QStringLiteral("control"), QStringLiteral("md5sums")}));

        const Run contents = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
        QVERIFY2(contents.ok, qPrintable(contents.output));
        for (const QString &file :
             {QStringLiteral("./usr/lib/zenbako/ZenbakoMain"), QStringLiteral("./usr/lib/zenbako/ZenbakoSetup"),
              QStringLiteral("./usr/lib/zenbako/libKanapad.so"), QStringLiteral("./usr/bin/zenbako"),
              QStringLiteral("./usr/share/applications/zenbako.desktop"),
              QStringLiteral("./usr/share/icons/hicolor/scalable/apps/zenbako.svg")})
            QVERIFY2(contents.output.contains(file + QLatin1Char('\n')), qPrintable(file));
        for (const QString &file : {QStringLiteral("./home"), QStringLiteral("./srv"), kIniFileName,
                                    QStringLiteral("DATABASE"), QStringLiteral("BUCKUP")})
            QVERIFY2(!contents.output.contains(file), qPrintable(file));

        const QString tree = scratch.filePath(QStringLiteral("tree"));
        const Run extract = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, tree});
        QVERIFY2(extract.ok, qPrintable(extract.output));
        const Run validate = run(QStringLiteral("desktop-file-validate"),
                                 {tree + QStringLiteral("/usr/share/applications/zenbako.desktop")});
        QVERIFY2(validate.ok && validate.output.trimmed().isEmpty(), qPrintable(validate.output));

        // The changelog's entry is this version's.
        const QString doc = tree + QStringLiteral("/usr/share/doc/zenbako/");
        QVERIFY(QFileInfo(doc + QStringLiteral("copyright")).isFile());
        const Run changelog = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), doc + QStringLiteral("changelog.gz")});
        QVERIFY2(changelog.ok, qPrintable(changelog.output));
        QVERIFY2(changelog.output.startsWith(QStringLiteral("zenbako (%1) ").arg(version.version)),
                 qPrintable(changelog.output));

        if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
            QSKIP("no lintian here (scripts/install-deps installs it)");
        const Run lintian = run(QStringLiteral("lintian"), {QStringLiteral("--fail-on"), QStringLiteral("error"), deb});
        QVERIFY2(lintian.ok, qPrintable(lintian.output));
    }

    // The package's version orders the commits as apt upgrades: a later
    // commit, a merge after the commits it brings in, gives a greater
    // version; a version that cannot know its commit's place (a shallow
    // clone, a folder outside git) says so and sorts below every one that
    // does, but above 5.0.0, the version of every package made before.
    void versionGrowsWithTheCommits()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            QSKIP("no git here (scripts/install-deps installs it)");
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString repo = scratch.filePath(QStringLiteral("repo"));
        QVERIFY(QDir().mkpath(repo));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"GIT_AUTHOR_NAME", "GIT_COMMITTER_NAME"})
            env.insert(QString::fromLatin1(name), QStringLiteral("cook"));
        for (const char *name : {"GIT_AUTHOR_EMAIL", "GIT_COMMITTER_EMAIL"})
            env.insert(QString::fromLatin1(name), QStringLiteral("cook@kitchen.invalid"));
        const auto git = [&](const QStringList &arguments, const QString &folder) {
            const Run r = run(QStringLiteral("git"), arguments, folder, env);
            return r.ok ? QString() : r.output;
        };
        const auto commit = [&](const QString &message) {
            return git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("--allow-empty"),
                        QStringLiteral("-m"), message},
                       repo);
        };

        const Version outside = packageVersion(repo);
        QCOMPARE(outside.version, QStringLiteral("5.0.0+git0.unknown"));
        QVERIFY2(outside.warning.contains(QStringLiteral("not a git checkout")), qPrintable(outside.warning));
        QCOMPARE(git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}, repo),
                 QString());
        QCOMPARE(commit(QStringLiteral("first")), QString());
        const Version first = packageVersion(repo);
        QVERIFY2(first.version.startsWith(QStringLiteral("5.0.0+git1.")), qPrintable(first.version));
        QVERIFY2(first.warning.isEmpty(), qPrintable(first.warning));

        // A branch of three commits beside one on main, then merged.
        QCOMPARE(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("side")}, repo),
                 QString());
        for (const QString &message : {QStringLiteral("side 1"), QStringLiteral("side 2"), QStringLiteral("side 3")})
            QCOMPARE(commit(message), QString());
        const Version side = packageVersion(repo);
        QCOMPARE(git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}, repo), QString());
        QCOMPARE(commit(QStringLiteral("second")), QString());
        const Version second = packageVersion(repo);
        QCOMPARE(git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
                      QStringLiteral("merge side"), QStringLiteral("side")},
                     repo),
                 QString());
        const Version merged = packageVersion(repo);

        // A clone of the last commit alone, and a folder inside the
        // repository that is no checkout of its own.
        const QString shallowClone = scratch.filePath(QStringLiteral("shallow"));
        QCOMPARE(git({QStringLiteral("clone"), QStringLiteral("-q"), QStringLiteral("--depth"), QStringLiteral("1"),
                      QStringLiteral("file://") + repo, shallowClone},
                     scratch.path()),
                 QString());
        const Version shallow = packageVersion(shallowClone);
        QVERIFY2(shallow.version.startsWith(QStringLiteral("5.0.0+git0.shallow.")), qPrintable(shallow.version));
        QVERIFY2(shallow.warning.contains(QStringLiteral("git fetch --unshallow")), qPrintable(shallow.warning));
        const QString inner = repo + QStringLiteral("/unpacked");
        QVERIFY(QDir().mkpath(inner));
        QCOMPARE(packageVersion(inner).version, QStringLiteral("5.0.0+git0.unknown"));

        const QList<std::pair<Version, Version>> laterEarlier = {
            {second, first}, {side, first}, {merged, second}, {merged, side}, {first, shallow},
            {first, outside}, {shallow, {QStringLiteral("5.0.0"), {}}}, {outside, {QStringLiteral("5.0.0"), {}}}};
        for (const auto &[later, earlier] : laterEarlier)
            QVERIFY2(dpkgGreater(later.version, earlier.version),
                     qPrintable(later.version + QStringLiteral(" not after ") + earlier.version));
    }
};

ZENBAKO_TEST_MAIN(TestInstall)
#include "tst_install.moc"
