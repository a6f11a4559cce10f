// The program in the session Debian's desktop gives it by default: GNOME on
// Wayland, Xwayland beside it, and the input method GNOME starts itself
// (ibus), for which nothing names Qt's module (tests/desktop/waylandsession
// and with-ibus --desktop; the same with fcitx5 in its place, with-fcitx5).
// The program is installed (cmake --install, as the package installs it)
// and started as its menu entry starts it: the entry's command, in the
// session's environment (WAYLAND_DISPLAY and DISPLAY set, QT_QPA_PLATFORM
// and QT_IM_MODULE not), with Qt's Wayland platform installed beside its X
// platform.
//
// The test runs on the offscreen platform: it reads the program's windows on
// Xwayland, and types on the session's seat, through the compositor, as a
// user's keyboard does.

#include "support/TestSupport.h"

#include "XConnection.h"
#include "support/TypingScreens.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>

namespace {

const QString kMainWindowTitle = QStringLiteral("Menudex（５訂対応版）");
// Generous: the program's first start on a loaded machine.
constexpr int kStartMs = 90000;

// The plugins a process has loaded, from its memory map: "platforms/libqxcb.so",
// "platforminputcontexts/libibusplatforminputcontextplugin.so", ...
QStringList loadedPlugins(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression plugin(QStringLiteral("/((platforms|platforminputcontexts)/[^/\\s]+)$"),
                                           QRegularExpression::MultilineOption);
    QStringList found;
    for (auto m = plugin.globalMatch(QString::fromLocal8Bit(maps.readAll())); m.hasNext();) {
        const QString name = m.next().captured(1);
        if (!found.contains(name))
            found << name;
    }
    found.sort();
    return found;
}

QStringList pluginsIn(const QStringList &plugins, const QString &folder)
{
    QStringList in;
    for (const QString &p : plugins)
        if (p.startsWith(folder + QLatin1Char('/')))
            in << p.mid(folder.size() + 1);
    return in;
}

// A key of the desktop entry's [Desktop Entry] group.
QString entryValue(const QString &entry, const QString &key)
{
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1).trimmed();
}

// The input-method switches the program logs (ime/ImeBus.h, the category
// "zenbako.ime"): the serial of the first switch on asked at or after
// `from`, and whether it ended done; 0 when none was asked.
struct SwitchOn {
    unsigned long long serial = 0;
    bool done = false;
};
SwitchOn firstSwitchOn(const QByteArray &log, unsigned long long from = 1)
{
    static const QRegularExpression line(QStringLiteral("switch (\\d+) (asked: on|ended: done)"));
    SwitchOn on;
    for (auto m = line.globalMatch(QString::fromLocal8Bit(log)); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        const unsigned long long serial = one.captured(1).toULongLong();
        if (!on.serial && serial >= from && one.captured(2) == QLatin1String("asked: on"))
            on.serial = serial;
        else if (on.serial && serial == on.serial)
            on.done = true;
    }
    return on;
}

unsigned long long lastSwitchAsked(const QByteArray &log)
{
    static const QRegularExpression line(QStringLiteral("switch (\\d+) asked"));
    unsigned long long last = 0;
    for (auto m = line.globalMatch(QString::fromLocal8Bit(log)); m.hasNext();)
        last = m.next().captured(1).toULongLong();
    return last;
}

// The program started in the session as the desktop starts it, its standard
// error kept; ended (SIGTERM, as a log-out ends it) with the object. Run
// with WAYLAND_DEBUG=client on Qt's Wayland platform, it logs its Wayland
// messages there too: of those only the app id it gives its first window,
// and whether the compositor's keyboard is on one of its windows, are kept.
class Started {
public:
    Started(const QString &command, const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, [this] { read(); });
        m_process.start(command, {});
        m_process.waitForStarted(30000);
    }
    ~Started() { (void)end(); }
    Started(const Started &) = delete;
    Started &operator=(const Started &) = delete;

    bool running() const { return m_process.state() != QProcess::NotRunning; }
    qint64 pid() const { return m_process.processId(); }
    const QByteArray &log() const { return m_log; }
    QByteArray logTail() const { return m_log.right(3000); }
    QString appId() const { return m_appId; }
    // The compositor's keyboard is on the main window: entered after the
    // main window was made, and not left since. (The busy window of the
    // start has it before: a key struck as that window goes, before the
    // compositor gives the keyboard to the main window, reaches no window.)
    bool hasKeyboard() const { return m_keyboard; }

    // The program is up: its main window shown, its handler of SIGTERM
    // installed (app/main/ZenbakoMain.cpp).
    bool isUp() const
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("SigCgt:"))
                return line.mid(7).trimmed().toULongLong(nullptr, 16) & (quint64(1) << (SIGTERM - 1));
        return false;
    }

    // Waits (10 s at most) until the program uses no processor time for a
    // few tenths of a second: what was handed to it has been handled.
    bool waitIdle() const
    {
        const auto ticks = [this] {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(m_process.processId()));
            if (!stat.open(QIODevice::ReadOnly))
                return qint64(-1);
            // utime and stime, the 14th and 15th fields, after the name in parentheses.
            const QList<QByteArray> f = stat.readAll().split(')').last().trimmed().split(' ');
            return f.size() > 12 ? f.at(11).toLongLong() + f.at(12).toLongLong() : qint64(-1);
        };
        qint64 last = ticks();
        int quiet = 0;
        return QTest::qWaitFor(
            [&] {
                QTest::qWait(100);
                const qint64 now = ticks();
                quiet = now == last ? quiet + 1 : 0;
                last = now;
                return quiet >= 3;
            },
            10000);
    }

    // Ends the program as a log-out does, once it is up; true when it ended
    // normally.
    bool end()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        (void)QTest::qWaitFor([this] { return isUp() || !running(); }, kStartMs);
        ::kill(pid_t(m_process.processId()), SIGTERM);
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    void read()
    {
        m_pending += m_process.readAllStandardError();
        static const QRegularExpression appId(QStringLiteral("xdg_toplevel@\\d+\\.set_app_id\\(\"([^\"]*)\"\\)"));
        static const QRegularExpression keyboard(QStringLiteral("wl_keyboard@\\d+\\.(enter|leave)\\("));
        for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
            const QByteArray line = m_pending.left(end + 1);
            m_pending.remove(0, end + 1);
            if (!line.startsWith('[')) {
                m_log += line;
                continue;
            }
            const QString message = QString::fromUtf8(line);
            if (const auto m = appId.match(message); m.hasMatch() && m_appId.isEmpty())
                m_appId = m.captured(1);
            if (message.contains(QLatin1String("set_title(\"") + kMainWindowTitle + QLatin1Char('"')))
                m_mainMade = true;
            if (const auto m = keyboard.match(message); m.hasMatch())
                m_keyboard = m_mainMade && m.captured(1) == QLatin1String("enter");
        }
    }

    QProcess m_process;
    QByteArray m_pending; // a line not yet whole
    QByteArray m_log;
    QString m_appId;
    bool m_mainMade = false;
    bool m_keyboard = false;
};

} // namespace

class TestWaylandSession : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_prefix;
    QString m_entry;       // the installed menu entry's text
    QString m_entryName;   // its file's name without ".desktop": the desktop's name of the program
    QString m_command;     // the entry's command, as installed
    QString m_mainProgram; // ZenbakoMain, as installed
    QString m_inputContext; // Qt's plugin for the session's input method
    QProcessEnvironment m_session;

    // The program's database, in the session's program folder.
    static QString databasePath() { return QDir::homePath() + QStringLiteral("/Zenbako/DATABASE/Menudex5.mdb"); }

private slots:
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")
                     && !qEnvironmentVariableIsEmpty("SEAT_DISPLAY"),
                 "run it under tests/desktop/xsession -- tests/desktop/waylandsession -- tests/desktop/with-ibus "
                 "--desktop");
        const QString im = qEnvironmentVariable("SESSION_INPUT_METHOD");
        QVERIFY2(im == QLatin1String("ibus") || im == QLatin1String("fcitx5"),
                 "SESSION_INPUT_METHOD names the input method the session runs: ibus or fcitx5");
        m_inputContext = QStringLiteral("lib%1platforminputcontextplugin.so").arg(im);
        // Qt's Wayland platform is there to be chosen.
        QVERIFY2(QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath)
                                   + QStringLiteral("/platforms/libqwayland-generic.so")),
                 "Qt's Wayland platform is not installed (qt6-wayland, scripts/install-deps)");

        // Installed as the package installs it.
        QVERIFY(m_prefix.isValid());
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(qEnvironmentVariable("ZENBAKO_CMAKE"),
                      {QStringLiteral("--install"), qEnvironmentVariable("ZENBAKO_BUILD_DIR"), QStringLiteral("--prefix"),
                       m_prefix.path()});
        QVERIFY(install.waitForFinished(300000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
        const QString entryFile = m_prefix.filePath(QStringLiteral("share/applications/zenbako.desktop"));
        QFile entry(entryFile);
        QVERIFY2(entry.open(QIODevice::ReadOnly), qPrintable(entryFile));
        m_entry = QString::fromUtf8(entry.readAll());
        m_entryName = QFileInfo(entryFile).completeBaseName();
        const QString exec = entryValue(m_entry, QStringLiteral("Exec"));
        QVERIFY2(!exec.isEmpty() && !exec.contains(QLatin1Char(' ')), qPrintable(QStringLiteral("Exec=") + exec));
        m_command = m_prefix.filePath(QStringLiteral("bin/") + exec);
        m_mainProgram = m_prefix.filePath(QStringLiteral("lib/zenbako/ZenbakoMain"));
        QVERIFY(QFileInfo(m_command).isExecutable());

        // The session's environment as the desktop hands it to what its menu
        // starts: without what the test runner and this test's own start
        // (imepace::beforeTheApplication) added.
        m_session = QProcessEnvironment::systemEnvironment();
        for (const char *added : {"QT_QPA_PLATFORM", "QT_IM_MODULE", "IBUS_ENABLE_SYNC_MODE", "IBUS_ADDRESS_FILE",
                                  "QT_LOGGING_RULES", "LD_LIBRARY_PATH"})
            m_session.remove(QString::fromLatin1(added));
        QVERIFY(m_session.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland"));
        // A new user's PC: no system-wide settings of the machine the test
        // runs on (an office's shared program folder named in /etc/xdg).
        m_session.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_prefix.filePath(QStringLiteral("etc/xdg")));

        // The office's first day done: the program folder the setup tool
        // makes, with a day's menu (卵焼き on 4月1日's 朝食).
        QProcess setup;
        setup.setProcessEnvironment(m_session);
        setup.setProcessChannelMode(QProcess::MergedChannels);
        setup.start(m_prefix.filePath(QStringLiteral("lib/zenbako/ZenbakoSetup")), {});
        QVERIFY(setup.waitForFinished(120000));
        QVERIFY2(setup.exitCode() == 0, setup.readAll().constData());
        DbError err;
        QVERIFY2(db::open(databasePath(), &err), qPrintable(err.text()));
        typingscreens::menuOfApril1();
        db::close();
    }

    // Whoever starts it, the program takes the session's X server (Qt's xcb
    // platform), as every input rule was made there, and Qt's module for the
    // input method the session runs; the window is the menu entry's. What
    // the user set wins: a platform (QT_QPA_PLATFORM), a module (QT_IM_MODULE).
    void theProgramTakesTheSessionsXServerAndInputMethod_data()
    {
        QTest::addColumn<bool>("menuEntry");    // started by the entry's command, else ZenbakoMain alone
        QTest::addColumn<QStringList>("userSet"); // the user's own settings
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("inputContext"); // "" none; "*" the session's

        QTest::newRow("the menu entry") << true << QStringList() << "libqxcb.so" << "*";
        QTest::newRow("ZenbakoMain alone") << false << QStringList() << "libqxcb.so" << "*";
        QTest::newRow("the user's platform: wayland")
            << true << QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland")} << "libqwayland-generic.so" << "*";
        QTest::newRow("the user's input method: none")
            << true << QStringList{QStringLiteral("QT_IM_MODULE=none")} << "libqxcb.so" << "";
    }

    void theProgramTakesTheSessionsXServerAndInputMethod()
    {
        QFETCH(bool, menuEntry);
        QFETCH(QStringList, userSet);
        QFETCH(QString, platform);
        QFETCH(QString, inputContext);
        if (inputContext == QLatin1String("*"))
            inputContext = m_inputContext;
        const bool wayland = platform.startsWith(QLatin1String("libqwayland"));

        QProcessEnvironment env = m_session;
        for (const QString &set : userSet)
            env.insert(set.section(QLatin1Char('='), 0, 0), set.section(QLatin1Char('='), 1));
        // On Wayland the window's name for the desktop is the app id the
        // program gives the compositor, which Wayland's own log shows.
        if (wayland)
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        Started program(menuEntry ? m_command : m_mainProgram, env);

        XConnection x(qgetenv("DISPLAY"));
        QVERIFY(x.isOpen());
        if (wayland) {
            QVERIFY2(QTest::qWaitFor([&] { return !program.appId().isEmpty() || !program.running(); }, kStartMs),
                     "the program gave the compositor no app id: " + program.logTail());
            QCOMPARE(program.appId(), m_entryName);
            QVERIFY2(!x.showsWindow(kMainWindowTitle), "the program showed its window on Xwayland");
        } else {
            QVERIFY2(QTest::qWaitFor([&] { return x.showsWindow(kMainWindowTitle) || !program.running(); }, kStartMs)
                         && program.running(),
                     "the program showed no main window on Xwayland: " + program.logTail());
            // The desktop finds the entry by the window's class.
            const QStringList wmClass = x.wmClass(x.window(kMainWindowTitle));
            QCOMPARE(wmClass.size(), 2);
            QCOMPARE(wmClass.at(1), entryValue(m_entry, QStringLiteral("StartupWMClass")));
        }

        const QStringList plugins = loadedPlugins(program.pid());
        QCOMPARE(pluginsIn(plugins, QStringLiteral("platforms")), QStringList{platform});
        QCOMPARE(pluginsIn(plugins, QStringLiteral("platforminputcontexts")),
                 inputContext.isEmpty() ? QStringList() : QStringList{inputContext});
        QVERIFY2(program.end(), program.logTail().constData());
    }

    // This test program, made as the program is (imepace::beforeTheApplication)
    // on the offscreen platform in the same session, takes no input method:
    // a test run from a desktop's terminal types nothing through it.
    void theOffscreenPlatformTakesNoInputMethod()
    {
        if (qEnvironmentVariable("SESSION_INPUT_METHOD") != QLatin1String("ibus"))
            QSKIP("with-fcitx5 names Qt's module for the test itself");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
        QCOMPARE(pluginsIn(loadedPlugins(QCoreApplication::applicationPid()), QStringLiteral("platforminputcontexts")),
                 QStringList());
    }

    // Kana typed into 献立を立てる's 献立名 in the program the menu entry
    // started: 献立名 switches the session's input method on (Anthy in
    // hiragana), and "misosiru", Space and Enter, typed on the seat at a
    // typist's pace, store みそ汁. On Xwayland, and in a session without an X
    // server (Qt's Wayland platform), where the keys reach the program from
    // the compositor alone.
    void kanaTypedIntoTheDishNameAreStored_data()
    {
        QTest::addColumn<bool>("xwayland");
        QTest::newRow("Xwayland") << true;
        QTest::newRow("no X server") << false;
    }

    void kanaTypedIntoTheDishNameAreStored()
    {
        QFETCH(bool, xwayland);
        {
            DbError err;
            QVERIFY2(db::open(databasePath(), &err), qPrintable(err.text()));
            runFixture(QStringLiteral("UPDATE 給食内訳 SET 献立名 = '卵焼き' WHERE 献立ID = 11"));
            db::close();
        }
        QProcessEnvironment env = m_session;
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zenbako.ime.info=true"));
        if (!xwayland) {
            env.remove(QStringLiteral("DISPLAY"));
            env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        }
        Started program(m_command, env);
        XConnection x(qgetenv("DISPLAY"));
        XConnection seat(qgetenv("SEAT_DISPLAY"));
        QVERIFY(x.isOpen() && seat.isOpen());
        // The keys go to the main window once it has the focus.
        const auto focused = [&] {
            return xwayland ? x.isActive(kMainWindowTitle) && x.hasFocus(kMainWindowTitle)
                            : program.isUp() && program.hasKeyboard();
        };
        QVERIFY2(QTest::qWaitFor([&] { return focused() || !program.running(); }, kStartMs) && program.running(),
                 "the main window never had the keyboard: " + program.logTail());
        const QStringList platforms = pluginsIn(loadedPlugins(program.pid()), QStringLiteral("platforms"));
        QCOMPARE(platforms, QStringList{xwayland ? QStringLiteral("libqxcb.so") : QStringLiteral("libqwayland-generic.so")});

        // The main menu's first button, which has the focus, opens 献立を立てる;
        // Tab walks its fields to 献立名, the first that switches the input
        // method on. A Tab at a time, each given a second to switch, and
        // the next only once the program is idle, so that no Tab goes past
        // 献立名 on a loaded machine.
        seat.key(XK_Return);
        const auto switchedOn = [&] { return firstSwitchOn(program.log()).serial > 0; };
        for (int tab = 0; tab < 30 && !switchedOn() && program.running(); ++tab) {
            (void)program.waitIdle();
            seat.key(XK_Tab);
            (void)QTest::qWaitFor(switchedOn, 1000);
        }
        QVERIFY2(switchedOn(), "no field switched the input method on: " + program.logTail());
        // Within the switch's own limit (imebus::kRequestLimitMs), and more.
        QVERIFY2(QTest::qWaitFor([&] { return firstSwitchOn(program.log()).done; }, 30000),
                 "the session's input method was not switched on: " + program.logTail());
        const unsigned long long dishName = firstSwitchOn(program.log()).serial;

        // Composed, converted and committed; the next Enter goes on to
        // 献立ﾖﾐ, which asks for its own switch once the Enters before it have
        // been handled.
        seat.type(QStringLiteral("misosiru "));
        seat.key(XK_Return);
        seat.key(XK_Return);
        QVERIFY2(QTest::qWaitFor([&] { return lastSwitchAsked(program.log()) > dishName; }, 30000),
                 "the Enter after the name did not go on to 献立ﾖﾐ: " + program.logTail());
        QVERIFY2(program.end(), program.logTail().constData());

        const QString connection = QStringLiteral("stored");
        DbError err;
        QVERIFY2(db::open(databasePath(), &err, connection, db::Access::ReadOnly), qPrintable(err.text()));
        const auto close = qScopeGuard([&] { db::close(connection); });
        QSqlQuery q(QSqlDatabase::database(connection));
        QVERIFY(q.prepare(QStringLiteral("SELECT 献立名 FROM 給食内訳 WHERE 献立ID = ?")));
        q.addBindValue(11);
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("みそ汁"));
    }
};

ZENBAKO_TEST_MAIN(TestWaylandSession)
#include "tst_waylandsession.moc"
