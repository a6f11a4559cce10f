#include "ui/gate/StoppedClick.h"

#include <QMouseEvent>

namespace inputgate {

bool StoppedClick::drops(QObject *watched, const QEvent *event, bool *over)
{
    *over = false;
    const QEvent::Type type = event->type();
    const bool atWindow = !watched->isWidgetType();
    // A press the window system hands over after the one dropped is the
    // next click (the release may have gone to a box).
    if (atWindow && type == QEvent::MouseButtonPress) {
        m_stop = Stop::None;
        *over = true;
        return false;
    }
    // Dropped where a widget would answer it: the window still sees it.
    if (atWindow)
        return false;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        m_stop = Stop::Rest;
    if (type == QEvent::MouseButtonRelease && static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton) {
        m_stop = Stop::None;
        *over = true;
    }
    return true;
}

} // namespace inputgate
