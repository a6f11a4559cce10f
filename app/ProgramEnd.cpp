/*
 * Routes SIGTERM and SIGHUP into the Qt event loop. The handler writes the signal's number as one
 * byte into one end of a non-blocking socket pair. A QSocketNotifier on the other end calls
 * endOnSignalRead, which drains the pending bytes and ends the program through the main window or,
 * without one, through FormMenu's program end. endOnSignals needs the QCoreApplication to exist,
 * as the notifier is its child; a call after a successful one returns true at once.
 */
#include "app/ProgramEnd.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The socket pair between the handler (writes into [0]) and the event loop
// (reads [1]); both ends never block.
int g_endSocket[2] = {-1, -1};

// Only what is safe in a signal handler: one write(), errno kept. A full
// socket already holds a signal to read.
extern "C" void onEndSignal(int signal)
{
    // write() may change errno, and the interrupted code may be about to read it.
    const int saved = errno;
    const char number = static_cast<char>(signal);
    // The result is ignored: a byte that cannot be written is simply not sent.
    [[maybe_unused]] const ssize_t written = ::write(g_endSocket[0], &number, 1);
    errno = saved;
}

void endOnSignalRead()
{
    char number = 0;
    char read = 0;
    // The socket is non-blocking, so the loop stops when it is empty; several signals that arrived
    // together end the program once, named by the last.
    while (::read(g_endSocket[1], &read, 1) == 1)
        number = read;
    // An activation with nothing read ends nothing.
    if (number == 0)
        return;
    // Any number other than SIGHUP is named SIGTERM.
    QTextStream(stderr) << "ZenbakoMain: " << (number == SIGHUP ? "SIGHUP" : "SIGTERM")
                        << " received: the open screens write what they can store, and the program ends"
                        << Qt::endl;
    if (MDIFormTop *top = MDIFormTop::instance())
        top->endUnattended();
    else if (FormMenu::programEnd())
        FormMenu::programEnd()();
}

} // namespace

bool endOnSignals(QString *why)
{
    if (g_endSocket[0] >= 0)
        return true;
    auto fail = [why](const char *step) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(QString::fromLatin1(step), QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    };
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_endSocket) != 0) {
        // Reset so that the check above lets a later call try again.
        g_endSocket[0] = g_endSocket[1] = -1;
        return fail("socketpair");
    }
    auto *notifier = new QSocketNotifier(g_endSocket[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] { endOnSignalRead(); });
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGHUP})
        if (::sigaction(signal, &action, nullptr) != 0)
            return fail("sigaction");
    return true;
}
