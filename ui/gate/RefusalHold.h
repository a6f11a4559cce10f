#pragma once
// The gate's part that holds input while a refusal waits to show its boxes
// (inputgate::hold): every key and click is dropped meanwhile, and so is
// the input method's text; the composition under way is reset as the hold
// starts. "Hold" is this alone.

#include <QList>
#include <QPointer>

class QObject;

namespace inputgate {

class RefusalHold {
public:
    void hold(QObject *owner);
    void release(QObject *owner);
    bool holding();

private:
    QList<QPointer<QObject>> m_owners;
};

} // namespace inputgate
