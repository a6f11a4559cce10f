#include "ui/gate/RefusalHold.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>

namespace inputgate {

void RefusalHold::hold(QObject *owner)
{
    const bool already = holding();
    if (!m_owners.contains(owner))
        m_owners.append(owner);
    if (already)
        return;
    // The composition under way as a refusal starts to wait was typed
    // before the user could see why: the input method drops it (what it
    // commits meanwhile is dropped like a key), and the focus shows none.
    QGuiApplication::inputMethod()->reset();
    if (QObject *focus = QGuiApplication::focusObject()) {
        QInputMethodEvent none;
        QCoreApplication::sendEvent(focus, &none);
    }
}

void RefusalHold::release(QObject *owner)
{
    m_owners.removeAll(owner);
}

bool RefusalHold::holding()
{
    m_owners.removeAll(QPointer<QObject>());
    return !m_owners.isEmpty();
}

} // namespace inputgate
