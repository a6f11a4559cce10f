#pragma once
// The gate's part that runs work before the next input (inputgate::
// beforeNextInput): a grid's move once an entry is stored, a refused entry
// given back its focus. It runs before the next key or click reaches any
// widget, or at the next pass of the event loop when none comes first;
// nothing else is delivered early.

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

namespace inputgate {

class WorkBeforeNextInput : public QObject {
public:
    using QObject::QObject;

    // Work added while earlier work runs waits for the next input or pass.
    void add(QObject *context, std::function<void()> work);
    // Runs what waits (not when it runs already).
    void run();

private:
    struct Work {
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Work> m_work;
    bool m_running = false;
    bool m_queued = false;
};

} // namespace inputgate
