#include "ui/LongWork.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {

QStringList &held()
{
    static QStringList names;
    return names;
}

struct WaitingEnd {
    QPointer<QObject> context;
    std::function<void()> end;
};

WaitingEnd &waiting()
{
    static WaitingEnd w;
    return w;
}

// Posts the run of the waiting end; when it comes and work is held again
// (a handler ran first), it waits for that work's end in turn.
void postWaitingEnd()
{
    QObject *context = waiting().context;
    if (!context || !waiting().end)
        return;
    QTimer::singleShot(0, context, [] {
        if (LongWork::running() || !waiting().end)
            return;
        const std::function<void()> end = std::exchange(waiting().end, {});
        waiting().context = nullptr;
        end();
    });
}

} // namespace

LongWork::LongWork(const QString &what)
{
    held().append(what);
}

LongWork::~LongWork()
{
    held().removeLast();
    if (held().isEmpty())
        postWaitingEnd();
}

bool LongWork::running()
{
    return !held().isEmpty();
}

QString LongWork::current()
{
    return held().isEmpty() ? QString() : held().first();
}

void LongWork::afterWork(QObject *context, std::function<void()> end)
{
    waiting() = {context, std::move(end)};
    if (!running())
        postWaitingEnd();
}
