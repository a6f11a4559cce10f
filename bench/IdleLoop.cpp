/*
 * Counts delivered events through an application-wide event filter and uses that count to tell
 * when the event loop has gone idle; also reads the process's CPU clock.
 */
#include "bench/IdleLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <cstdio>
#include <ctime>

namespace bench {

EventCount::EventCount()
{
    qApp->installEventFilter(this);
}

EventCount::~EventCount()
{
    qApp->removeEventFilter(this);
}

bool EventCount::eventFilter(QObject *, QEvent *)
{
    ++events;
    return false;
}

void runUntilIdle(const EventCount &count)
{
    QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance();
    for (int pass = 0; pass < 100000; ++pass) {
        const qint64 before = count.events;
        QCoreApplication::sendPostedEvents();
        const bool handled = loop->processEvents(QEventLoop::AllEvents);
        // A pass counts as idle only when processEvents handled nothing and no event, including
        // the posted ones sent just before, was counted.
        if (!handled && count.events == before)
            return;
    }
    std::fprintf(stderr, "the event loop never went idle\n");
}

double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

} // namespace bench
