#pragma once
// What a benchmark of the screens counts of the event loop: every event the
// program delivers (through an application event filter), the event loop run
// until it has nothing left to do, and the process's CPU time.
//
//   bench::EventCount count;                // while it lives
//   const double cpu0 = bench::cpuMs();
//   QTest::mouseClick(button, Qt::LeftButton);
//   bench::runUntilIdle(count);             // queued calls, paints, due timers
//   const double cpu = bench::cpuMs() - cpu0;

#include <QObject>

namespace bench {

class EventCount : public QObject {
public:
    EventCount();
    ~EventCount() override;

    qint64 events = 0;

protected:
    // Counts the event; a class that counts more calls it first.
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Runs the event loop until a pass delivers nothing (no queued call, no
// paint, no timer due, nothing from the window system).
void runUntilIdle(const EventCount &count);

// The CPU time of the process (every thread) so far, in milliseconds.
double cpuMs();

} // namespace bench
