#include "ime/ImeBus.h"

#include "ime/ImeLayer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QWaitCondition>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace imebus {
namespace {

Q_LOGGING_CATEGORY(lcSwitch, "zenbako.ime", QtWarningMsg)

// Every call waits this long at most; a framework that answers later is
// asked again at the next try.
constexpr int kCallTimeoutMs = 300;
// A request keeps trying for kRequestLimitMs: a new window's input context
// is made by Qt's module after the window gets the focus, and a busy machine
// or an input method loading its engine answers late. The pause between
// tries starts short and grows (not while the program's input context only
// waits for the focus to be given again).
constexpr int kFirstRetryPauseMs = 40;
constexpr int kLongestRetryPauseMs = 320;
// How long fcitx5 may show this program's input contexts all without the
// focus, and no other either, before Qt's module is asked to give it again.
constexpr int kRefocusAfterMs = 150;
// How long the end of the program waits for the worker to stop: longer than
// the calls of one try (four at most, each kCallTimeoutMs).
constexpr int kStopWaitMs = 3000;

const QString kFcitxService = QStringLiteral("org.fcitx.Fcitx5");
const QString kFcitxPath = QStringLiteral("/controller");
const QString kFcitxController = QStringLiteral("org.fcitx.Fcitx.Controller1");
const QString kIBusService = QStringLiteral("org.freedesktop.IBus");
const QString kIBusPath = QStringLiteral("/org/freedesktop/IBus");
const QString kIBusConnection = QStringLiteral("zenbako-ibus");

struct Request {
    unsigned long long serial = 0;
    bool open = false;
    int mode = 0;
};

// Retry: not yet (no input context of ours has the focus, an answer came
// late); Unfocused: fcitx5 shows ours all without the focus and no other
// program's with it.
enum class Step { Done, Retry, Unfocused, Failed };

// A method call with the short time-out; an error reply when it fails.
QDBusMessage call(const QDBusConnection &bus, const QString &service, const QString &path,
                  const QString &interface, const QString &method, const QVariantList &args = {})
{
    QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
    m.setArguments(args);
    // Never have the bus start an input method that is not running.
    m.setAutoStartService(false);
    return bus.call(m, QDBus::Block, kCallTimeoutMs);
}

bool ok(const QDBusMessage &reply)
{
    return reply.type() == QDBusMessage::ReplyMessage;
}

// No answer within the call's time-out: the framework is there but busy.
bool late(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.NoReply")
           || name == QLatin1String("org.freedesktop.DBus.Error.Timeout");
}

bool hasOwner(const QDBusConnection &bus, const QString &name)
{
    const QDBusMessage r = call(bus, QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"), {name});
    return ok(r) && r.arguments().value(0).toBool();
}

// Where fcitx5 has the focus, from its debug listing, which has a line per
// input context:
//   "  IC [uuid] program:ZenbakoMain frontend:dbus cap:... focus:1"
enum class FcitxFocus {
    Ours,          // one of this program's input contexts (or a listing in a form we do not know)
    OursUnfocused, // none: this program's are there, all without the focus
    Elsewhere,     // another program's, or none and none of ours yet
};

FcitxFocus fcitxFocus(const QString &listing, const QString &program)
{
    static const QRegularExpression line(QStringLiteral("^\\s*IC \\[[^\\]]*\\] program:(\\S*) .*focus:(\\d)"),
                                         QRegularExpression::MultilineOption);
    bool anyLine = false, ours = false, anyFocused = false;
    for (auto it = line.globalMatch(listing); it.hasNext();) {
        const auto m = it.next();
        anyLine = true;
        const bool focused = m.captured(2) == QLatin1String("1");
        if (m.captured(1) == program) {
            if (focused)
                return FcitxFocus::Ours;
            ours = true;
        }
        anyFocused = anyFocused || focused;
    }
    // A later fcitx5 may list them otherwise: the switch is not lost for a
    // changed text.
    if (!anyLine && !listing.contains(QLatin1String("IC [")))
        return FcitxFocus::Ours;
    return ours && !anyFocused ? FcitxFocus::OursUnfocused : FcitxFocus::Elsewhere;
}

// A call that failed: late answers are tried again, anything else (fcitx5
// gone, a method it lacks) ends the request.
Step failedCall(const QDBusMessage &reply)
{
    return late(reply) ? Step::Retry : Step::Failed;
}

Step switchFcitx(const QDBusConnection &bus, const Request &r, const QString &program)
{
    const QDBusMessage info = call(bus, kFcitxService, kFcitxPath, kFcitxController, QStringLiteral("DebugInfo"));
    if (!ok(info))
        return failedCall(info);
    switch (fcitxFocus(info.arguments().value(0).toString(), program)) {
    case FcitxFocus::Ours:
        break;
    case FcitxFocus::OursUnfocused:
        return Step::Unfocused;
    case FcitxFocus::Elsewhere:
        return Step::Retry;
    }
    const QDBusMessage set = call(bus, kFcitxService, kFcitxPath, kFcitxController,
                                  r.open ? QStringLiteral("Activate") : QStringLiteral("Deactivate"));
    if (!ok(set))
        return failedCall(set);
    const QDBusMessage state = call(bus, kFcitxService, kFcitxPath, kFcitxController, QStringLiteral("State"));
    if (!ok(state))
        return failedCall(state);
    // 0 no input context, 1 inactive, 2 active.
    return state.arguments().value(0).toInt() == (r.open ? 2 : 1) ? Step::Done : Step::Retry;
}

// fcitx5 can take the focus from the input context of a window that has it:
// Qt's module tells it the context's display by an X message and the focus
// over D-Bus, and fcitx5 takes the focus away as it moves a context to its
// display's group, so when the X message is read second (a new window on a
// busy machine) the context stays without the focus until Qt's focus object
// changes, and a switch meanwhile would go nowhere. Qt's module tells the
// input method the focus again whenever the focused window announces its
// focus object, as Qt Widgets does when the focus moves inside a window: the
// focused window announces it again, on the user-interface thread, where the
// module lives. Nothing happens when no window of the program has the focus.
void giveFocusAgain()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [] {
            if (QWindow *window = QGuiApplication::focusWindow())
                emit window->focusObjectChanged(window->focusObject());
        },
        Qt::QueuedConnection);
}

// --- ibus ----------------------------------------------------------------------

// The file in which the ibus daemon writes its address: IBUS_ADDRESS_FILE,
// else the one Qt's ibus module reads too, which ibus writes for each
// display of the session: the Wayland display's when there is one (on
// Xwayland too), else the X display's.
QString ibusAddressFile()
{
    const QString env = qEnvironmentVariable("IBUS_ADDRESS_FILE");
    if (!env.isEmpty())
        return env;
    QByteArray host = "unix", number = "0";
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
        number = qgetenv("WAYLAND_DISPLAY");
    } else {
        const QByteArray display = qgetenv("DISPLAY");
        const int colon = display.indexOf(':');
        if (colon > 0)
            host = display.left(colon);
        if (colon >= 0) {
            const int dot = display.indexOf('.', colon + 1);
            number = dot > 0 ? display.mid(colon + 1, dot - colon - 1) : display.mid(colon + 1);
        }
    }
    return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) + QLatin1String("/ibus/bus/")
           + QString::fromLatin1(QDBusConnection::localMachineId()) + QLatin1Char('-') + QString::fromLocal8Bit(host)
           + QLatin1Char('-') + QString::fromLocal8Bit(number);
}

// The address of the ibus daemon's own bus: IBUS_ADDRESS, else the one in
// its file.
QString ibusAddress()
{
    const QString env = qEnvironmentVariable("IBUS_ADDRESS");
    if (!env.isEmpty())
        return env;
    QFile file(ibusAddressFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    while (!file.atEnd()) {
        const QByteArray l = file.readLine().trimmed();
        if (l.startsWith("IBUS_ADDRESS="))
            return QString::fromUtf8(l.mid(13));
    }
    return {};
}

struct EngineDesc {
    QString name;
    QString language;
};

// An IBusEngineDesc as ibus serializes it: (s a{sv} s name, s longname,
// s description, s language, ...).
EngineDesc readEngine(const QDBusArgument &arg)
{
    EngineDesc e;
    QString typeName, longName, description;
    arg.beginStructure();
    arg >> typeName;
    arg.beginMap();
    while (!arg.atEnd()) {
        QString key;
        QDBusVariant value;
        arg.beginMapEntry();
        arg >> key >> value;
        arg.endMapEntry();
    }
    arg.endMap();
    arg >> e.name >> longName >> description >> e.language;
    while (!arg.atEnd())
        arg.asVariant();
    arg.endStructure();
    return e;
}

EngineDesc engineFromVariant(const QVariant &v)
{
    QVariant inner = v;
    while (inner.canConvert<QDBusVariant>() && inner.userType() == qMetaTypeId<QDBusVariant>())
        inner = inner.value<QDBusVariant>().variant();
    if (inner.userType() != qMetaTypeId<QDBusArgument>())
        return {};
    return readEngine(inner.value<QDBusArgument>());
}

bool isJapaneseEngine(const EngineDesc &e)
{
    return e.language == QLatin1String("ja") && !e.name.startsWith(QLatin1String("xkb:"));
}

// The engines whose modes we know: their component's bus name on the ibus
// bus (the engine process owns it), the object path under which it serves
// its engine objects (numbered children, one made per engine it is asked
// for), and their properties for on in hiragana and for off. Another engine
// keeps its own mode.
struct KnownEngine {
    const char *prefix;
    const char *component;
    const char *enginePath;
    const char *hiragana;
    const char *off;
};
constexpr KnownEngine kKnownEngines[] = {
    // libibus's own factory path.
    {"mozc", "com.google.IBus.Mozc", "/org/freedesktop/IBus/Engine", "InputMode.Hiragana", "InputMode.Direct"},
    // ibus-anthy (a Python engine) names its engine objects itself.
    {"anthy", "org.freedesktop.IBus.Anthy", "/com/redhat/IBus/engines/Anthy/Engine", "InputMode.Hiragana",
     "InputMode.Latin"},
};

const KnownEngine *knownEngine(const QString &engine)
{
    for (const KnownEngine &k : kKnownEngines)
        if (engine.startsWith(QLatin1String(k.prefix)))
            return &k;
    return nullptr;
}

// A call that found no bus, or the daemon's name gone: the framework is not
// usable for this request. An answer late (a busy machine, the daemon
// loading its engine) is asked again within the request's time, as any
// other error is ("no focused input context", for one).
bool unreachable(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    return name == QLatin1String("org.freedesktop.DBus.Error.Disconnected")
           || name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown");
}

QDBusMessage property(const QDBusConnection &bus, const QString &name)
{
    return call(bus, kIBusService, kIBusPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {kIBusService, name});
}

QVariant value(const QDBusMessage &reply)
{
    QVariant v = reply.arguments().value(0);
    if (v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

Step switchIBus(const Request &r)
{
    QDBusConnection bus = QDBusConnection(kIBusConnection);
    if (!bus.isConnected()) {
        const QString address = ibusAddress();
        if (address.isEmpty())
            return Step::Failed;
        QDBusConnection::disconnectFromBus(kIBusConnection);
        bus = QDBusConnection::connectToBus(address, kIBusConnection);
        if (!bus.isConnected()) {
            QDBusConnection::disconnectFromBus(kIBusConnection);
            return Step::Failed;
        }
    }
    const QDBusMessage current = property(bus, QStringLiteral("CurrentInputContext"));
    if (!ok(current)) {
        if (unreachable(current) || !bus.isConnected()) {
            QDBusConnection::disconnectFromBus(kIBusConnection);
            return Step::Failed;
        }
        return Step::Retry; // no focused input context yet
    }
    const QString ic = value(current).value<QDBusObjectPath>().path();
    if (ic.isEmpty() || ic == QLatin1String("/"))
        return Step::Retry;

    // The engine the user chose stays: a keyboard layout (or no engine, an
    // error reply) takes no composition and is left as it is; a Japanese
    // engine is switched between its own modes.
    const QDBusMessage global = property(bus, QStringLiteral("GlobalEngine"));
    if (late(global))
        return Step::Retry;
    const EngineDesc engine = engineFromVariant(value(global));
    if (!isJapaneseEngine(engine))
        return Step::Done;
    const KnownEngine *known = knownEngine(engine.name);
    const bool hiragana = r.open && (r.mode & IME_MODE_HIRAGANA);
    if (!known || (r.open && !hiragana))
        return Step::Done; // the engine keeps its own mode
    // The input context is this program's own (Qt's module made it on its
    // connection, where alone ibus serves it), so the mode goes to the
    // engine, which ibus moves to the focused context: the newest engine
    // object its process serves.
    const QString component = QString::fromLatin1(known->component);
    const QString enginePath = QString::fromLatin1(known->enginePath);
    const QDBusMessage nodes = call(bus, component, enginePath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                    QStringLiteral("Introspect"));
    if (!ok(nodes))
        return Step::Retry; // the engine is still starting
    static const QRegularExpression node(QStringLiteral("<node name=\"(\\d+)\""));
    int newest = -1;
    for (auto it = node.globalMatch(nodes.arguments().value(0).toString()); it.hasNext();)
        newest = std::max(newest, it.next().captured(1).toInt());
    if (newest < 0)
        return Step::Retry;
    const QDBusMessage set = call(bus, component, enginePath + QLatin1Char('/') + QString::number(newest),
                                  QStringLiteral("org.freedesktop.IBus.Engine"), QStringLiteral("PropertyActivate"),
                                  {QString::fromLatin1(hiragana ? known->hiragana : known->off), QVariant::fromValue(1u)});
    if (ok(set))
        return Step::Done;
    return late(set) ? Step::Retry : Step::Failed;
}

// --- the worker ---------------------------------------------------------------

// Runs the waiters of whenSettled() once no request is under way (on the
// user-interface thread).
void runSettledWaiters();

class Worker : public QThread {
public:
    Worker(QString program, bool ibusModule, bool sessionBus)
        : m_program(std::move(program)), m_ibusModule(ibusModule), m_sessionBus(sessionBus)
    {
        setObjectName(QStringLiteral("imebus")); // the thread's name, in a debugger or /proc
    }

    void post(const Request &r)
    {
        QMutexLocker lock(&m_mutex);
        m_pending = r;
        m_hasPending = true;
        m_wake.wakeAll();
    }
    // Tells the thread to end and waits for it, kStopWaitMs at most; false
    // when it is still running then.
    bool stop()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stopping = true;
            m_wake.wakeAll();
        }
        return wait(QDeadlineTimer(kStopWaitMs));
    }
    Outcome outcome()
    {
        QMutexLocker lock(&m_mutex);
        return m_outcome;
    }

protected:
    void run() override
    {
        for (;;) {
            Request r;
            {
                QMutexLocker lock(&m_mutex);
                while (!m_hasPending && !m_stopping)
                    m_wake.wait(&m_mutex);
                if (m_stopping)
                    break;
                r = m_pending;
                m_hasPending = false;
            }
            serve(r);
        }
        QDBusConnection::disconnectFromBus(kIBusConnection);
    }

private:
    // Tries until done, failed, replaced by a newer request or out of time.
    void serve(const Request &r)
    {
        const QDeadlineTimer deadline(kRequestLimitMs);
        Outcome result{r.serial, Framework::None, false};
        int pause = kFirstRetryPauseMs;
        QElapsedTimer unfocused; // since fcitx5 showed ours all without the focus
        for (;;) {
            Step step = Step::Failed;
            const QDBusConnection session = m_sessionBus ? QDBusConnection::sessionBus() : QDBusConnection(QString());
            if (session.isConnected() && hasOwner(session, kFcitxService)) {
                result.framework = Framework::Fcitx5;
                step = switchFcitx(session, r, m_program);
            } else if (m_ibusModule) {
                result.framework = Framework::IBus;
                step = switchIBus(r);
            } else {
                result.framework = Framework::None;
            }
            if (step != Step::Unfocused) {
                unfocused.invalidate();
            } else if (!unfocused.isValid()) {
                unfocused.start(); // the module may be about to give it
            } else if (unfocused.elapsed() >= kRefocusAfterMs) {
                giveFocusAgain();
                unfocused.invalidate();
            }
            if (step == Step::Done || step == Step::Failed || deadline.hasExpired()) {
                result.done = step == Step::Done;
                break;
            }
            QMutexLocker lock(&m_mutex);
            if (!m_hasPending && !m_stopping)
                m_wake.wait(&m_mutex, pause);
            if (m_hasPending || m_stopping)
                break; // replaced: the newer request decides
            // Ours without the focus is mended soon: tried again as soon.
            if (step != Step::Unfocused)
                pause = std::min(2 * pause, kLongestRetryPauseMs);
        }
        {
            QMutexLocker lock(&m_mutex);
            m_outcome = result;
        }
        qCInfo(lcSwitch, "switch %llu ended: %s", r.serial, result.done ? "done" : "not done");
        // Whoever waits for the switches to settle looks again, on the
        // user-interface thread.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [] { runSettledWaiters(); }, Qt::QueuedConnection);
    }

    const QString m_program;
    const bool m_ibusModule;
    const bool m_sessionBus;
    QMutex m_mutex;
    QWaitCondition m_wake;
    Request m_pending;
    bool m_hasPending = false;
    bool m_stopping = false;
    Outcome m_outcome;
};

// Stops the worker for good. A worker that stopped is deleted; one still in
// a call after kStopWaitMs is left to the end of the process, never deleted
// under its own feet (its wait condition destroyed while it waits on it
// blocks the caller for ever).
void stopWorker(Worker *&worker)
{
    if (Worker *w = std::exchange(worker, nullptr); w && w->stop())
        delete w;
}

struct Waiter {
    QPointer<QObject> context;
    std::function<void()> then;
};

struct State {
    Worker *worker = nullptr;
    unsigned long long serial = 0;
    bool stopped = false;
    QList<Waiter> waiters;
    // The end of the process stops the worker too: exit() runs no
    // application's end, and a lost display has Xlib or Qt's X connection
    // call exit() from the middle of an event.
    ~State()
    {
        stopped = true;
        stopWorker(worker);
    }
};

State &state()
{
    static State s;
    return s;
}

void runSettledWaiters()
{
    State &s = state();
    if (!settled())
        return;
    const QList<Waiter> waiters = std::exchange(s.waiters, {});
    for (const Waiter &w : waiters)
        if (w.context)
            w.then();
}

QString moduleName()
{
    return qEnvironmentVariable("QT_IM_MODULE").toLower();
}

// Whether the session has a bus to ask. Without its address the D-Bus
// library would start a bus of its own for the display; this program never
// starts one.
bool hasSessionBus()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QLatin1String("/bus"));
}

} // namespace

void takeTheSessionsInputMethod()
{
    if (!qEnvironmentVariableIsEmpty("QT_IM_MODULE") || !hasSessionBus())
        return;
    // Only for the session's display: not on a platform of no desktop (the
    // offscreen platform of the tests).
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && !platform.startsWith(QLatin1String("xcb")) && !platform.startsWith(QLatin1String("wayland")))
        return;
    // A connection of its own, not the session bus's shared one: made before
    // the application, it goes again before the application is made.
    const QString name = QStringLiteral("zenbako-session-input-method");
    QByteArray module;
    {
        const QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        if (bus.isConnected()) {
            if (hasOwner(bus, kFcitxService))
                module = "fcitx";
            else if (hasOwner(bus, kIBusService))
                module = "ibus";
        }
    }
    QDBusConnection::disconnectFromBus(name);
    if (!module.isEmpty())
        qputenv("QT_IM_MODULE", module);
}

bool enabled()
{
    static const bool on = [] {
        if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            return false;
        const QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
            return false;
        const QString module = moduleName();
        return module == QLatin1String("fcitx") || module == QLatin1String("fcitx5") || module == QLatin1String("ibus");
    }();
    return on;
}

void request(bool open, int mode)
{
    State &s = state();
    if (!enabled() || s.stopped)
        return;
    if (!s.worker) {
        s.worker = new Worker(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                              moduleName() == QLatin1String("ibus"), hasSessionBus());
        s.worker->start();
        qAddPostRoutine(shutdown);
    }
    ++s.serial;
    qCInfo(lcSwitch, "switch %llu asked: %s", s.serial, open ? "on" : "off");
    s.worker->post({s.serial, open, mode});
}

Outcome lastOutcome()
{
    State &s = state();
    return s.worker ? s.worker->outcome() : Outcome{};
}

unsigned long long nextSerial()
{
    return state().serial + 1;
}

bool settled()
{
    State &s = state();
    return !s.worker || s.stopped || s.worker->outcome().serial >= s.serial;
}

void whenSettled(QObject *context, std::function<void()> then)
{
    if (settled()) {
        then();
        return;
    }
    state().waiters.append({context, std::move(then)});
}

void shutdown()
{
    State &s = state();
    s.stopped = true;
    stopWorker(s.worker);
}

} // namespace imebus
