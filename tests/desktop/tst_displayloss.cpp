// The program's end when its display goes away (a log-out, an X server that
// crashes, a remote session dropped): Xlib or Qt's X connection then calls
// exit() from the middle of an event. The real program runs in a program
// folder of its own on the test's X display, with tests/desktop/with-fcitx5's
// input method, and switches it once, which starts the switching thread;
// then the X server is killed. The program must end within 15 s, giving up
// its single-instance lock, and the next start on a new display must show
// the main window.
//
// The test itself runs on the offscreen platform and talks to the X server
// (its keys through XTest) only on connections it closes before the kill,
// so that it survives the display it kills.

#include "support/TestSupport.h"

#include "XConnection.h"
#include "ime/ImeBus.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <X11/keysym.h>

#include <csignal>
#include <cstdio>

namespace {

const QString kMainWindowTitle = QStringLiteral("Menudex（５訂対応版）");

// Waits until the display shows the program's main window.
bool waitForMainWindow(const QByteArray &display, int timeoutMs)
{
    XConnection x(display);
    if (!x.isOpen())
        return false;
    return QTest::qWaitFor([&] { return x.showsWindow(kMainWindowTitle); }, timeoutMs);
}

// The serial of the last switch of the input method the program asked for,
// and whether that switch has ended, as its log (ImeBus.h, the category
// "zenbako.ime") tells; 0 when it asked for none.
struct LastSwitch {
    unsigned long long serial = 0;
    bool ended = false;
};
LastSwitch lastSwitch(const QByteArray &log)
{
    static const QRegularExpression line(QStringLiteral("switch (\\d+) (asked|ended):"));
    LastSwitch last;
    for (auto m = line.globalMatch(QString::fromLocal8Bit(log)); m.hasNext();) {
        const QRegularExpressionMatch one = m.next();
        const unsigned long long serial = one.captured(1).toULongLong();
        if (one.captured(2) == QLatin1String("asked"))
            last = {serial, false};
        else if (serial == last.serial)
            last.ended = true;
    }
    return last;
}

// Whether the process runs a thread of that name.
bool hasThread(qint64 pid, const QString &name)
{
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && QString::fromUtf8(comm.readAll()).trimmed() == name)
            return true;
    }
    return false;
}

} // namespace

class TestDisplayLoss : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_program;

private slots:
    // A program folder of its own: the program, its input-method library, and
    // "給食.ini" with a new database as the setup tool makes them.
    void initTestCase()
    {
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "run it under tests/desktop/xsession --wm --dbus -- tests/desktop/with-fcitx5");
        QVERIFY(m_folder.isValid());
        const QString bin = qEnvironmentVariable("ZENBAKO_BIN_DIR") + QLatin1Char('/');
        m_program = m_folder.filePath(QStringLiteral("ZenbakoMain"));
        QVERIFY(QFile::copy(bin + QStringLiteral("ZenbakoMain"), m_program));
        QVERIFY(QFile::copy(bin + QStringLiteral("libKanapad.so"), m_folder.filePath(QStringLiteral("libKanapad.so"))));
        QProcess setup;
        setup.start(bin + QStringLiteral("ZenbakoSetup"), {m_folder.path()});
        QVERIFY(setup.waitForFinished(60000));
        QVERIFY2(setup.exitCode() == 0, setup.readAllStandardError().constData());
    }

    void lostDisplayEndsTheProgram()
    {
        // The program on the test's display, with fcitx5 (QT_IM_MODULE from
        // with-fcitx5); the test itself is on the offscreen platform.
        QByteArray log; // the program's standard error
        QProcess program;
        const auto stopProgram = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(10000);
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // The program logs its switches (ImeBus.h); its standard error is
        // read, and passed on.
        QProcessEnvironment logging = env;
        logging.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("zenbako.ime.info=true"));
        program.setProcessEnvironment(logging);
        connect(&program, &QProcess::readyReadStandardError, this, [&] {
            const QByteArray more = program.readAllStandardError();
            log += more;
            std::fwrite(more.constData(), 1, size_t(more.size()), stderr);
        });
        program.start(m_program);
        QVERIFY(program.waitForStarted());
        QVERIFY2(waitForMainWindow(qgetenv("DISPLAY"), 60000), "the program showed no main window");

        // An input-method switch: the main menu's first button (focused)
        // opens the menu editor, and Tab walks its fields until one switches
        // the input method, which starts the switching thread. The first
        // key waits for the main window to be the active one and to have
        // the X input focus, as a loaded machine may take its time (a key
        // sent before goes elsewhere).
        pid_t server = 0;
        {
            XConnection x(qgetenv("DISPLAY"));
            QVERIFY(x.isOpen());
            QVERIFY2(QTest::qWaitFor([&] { return x.isActive(kMainWindowTitle) && x.hasFocus(kMainWindowTitle); },
                                     30000),
                     "the main window never became the active window with the input focus");
            x.key(XK_Return);
            // A Tab at a time, each given half a second to start the thread,
            // for a minute at most (Tabs that come before the editor has
            // opened move the focus on the main menu).
            const auto threadRuns = [&] { return hasThread(program.processId(), QStringLiteral("imebus")); };
            QElapsedTimer tabbing;
            tabbing.start();
            while (!threadRuns() && tabbing.elapsed() < 60000) {
                x.key(XK_Tab);
                (void)QTest::qWaitFor(threadRuns, 500);
            }
            QVERIFY2(threadRuns(), "no switch started the switching thread");
            // The last switch over (a request tries for
            // imebus::kRequestLimitMs at most), the thread waits for the
            // next one.
            QVERIFY2(QTest::qWaitFor(
                         [&] {
                             const LastSwitch last = lastSwitch(log);
                             return last.serial > 0 && last.ended;
                         },
                         imebus::kRequestLimitMs + 30000),
                     "the program's last switch did not end");
            server = x.serverPid();
        }

        // The X server goes away, as in a crash.
        QVERIFY(server > 0);
        QCOMPARE(::kill(server, SIGKILL), 0);

        QElapsedTimer ended;
        ended.start();
        const bool finished = program.waitForFinished(15000);
        QVERIFY2(finished, "the program still ran 15 s after its display went away");
        qInfo("the program ended %lld ms after its display went away", ended.elapsed());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(!QFile::exists(m_folder.filePath(QStringLiteral("ZenbakoMain.lock"))),
                 "the single-instance lock was not given up");

        // The next start, on a new display, shows the main window.
        QTemporaryDir scratch;
        const QString displayFile = scratch.filePath(QStringLiteral("display"));
        QProcess next;
        const auto stopNext = qScopeGuard([&next] {
            next.terminate(); // the runner stops the program and its X server
            if (!next.waitForFinished(30000))
                next.kill();
        });
        next.setProcessEnvironment(env);
        next.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        next.start(qEnvironmentVariable("ZENBAKO_SOURCE_DIR") + QStringLiteral("/tests/desktop/xsession"),
                   {QStringLiteral("--wm"), QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("printf %s \"$DISPLAY\" >\"$0\" && exec \"$1\""), displayFile, m_program});
        QVERIFY(next.waitForStarted());
        QByteArray display;
        QVERIFY(QTest::qWaitFor(
            [&] {
                QFile f(displayFile);
                if (f.open(QIODevice::ReadOnly))
                    display = f.readAll();
                return !display.isEmpty() || next.state() == QProcess::NotRunning;
            },
            60000));
        const bool shown = !display.isEmpty() && waitForMainWindow(display, 60000);
        const bool running = next.state() == QProcess::Running;
        QVERIFY2(shown && running, "the next start showed no main window");
    }
};

ZENBAKO_TEST_MAIN(TestDisplayLoss)
#include "tst_displayloss.moc"
