/*
 * Collects work, each item with a context object, and runs the whole batch either when run() is
 * called or from one queued call posted by the first add; work whose context is gone is skipped.
 */
#include "ui/gate/WorkBeforeNextInput.h"

#include <utility>

namespace inputgate {

void WorkBeforeNextInput::add(QObject *context, std::function<void()> work)
{
    m_work.append({context, std::move(work)});
    if (m_queued)
        return;
    m_queued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_queued = false;
            run();
        },
        Qt::QueuedConnection);
}

void WorkBeforeNextInput::run()
{
    if (m_running || m_work.isEmpty())
        return;
    m_running = true;
    // Taking the list first makes work added during the loop wait for a later run.
    const QList<Work> work = std::exchange(m_work, {});
    for (const Work &w : work)
        if (w.context)
            w.run();
    m_running = false;
}

} // namespace inputgate
