#include "ui/KeysInOrder.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPointer>
#include <QWindow>

namespace {

constexpr const char *kFollowed = "keysinorderFollowed";

// Goes round the event loop after a key (or click) into a followed grid:
// the program's answer is in once a round has delivered no queued call, so
// what the key queued, and what that queued in turn, have run.
class AnswerMark : public QEvent {
public:
    static QEvent::Type kind()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }
    explicit AnswerMark(int key) : QEvent(kind()), key(key) {}
    const int key;
};

// One for the program, an application event filter. It sees the keys and
// clicks as the window system hands them to a window, before the window
// passes them on to its focus widget (or the widget clicked): one that comes
// while an answer is awaited first has the queued events delivered.
class KeyOrder : public QObject {
public:
    static void ensure()
    {
        static QPointer<KeyOrder> one;
        if (!one)
            one = new KeyOrder(qApp);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
            ++m_calls; // a queued call delivered: a key's answer may be on its way
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            break;
        default:
            return false;
        }
        if (!watched->isWindowType())
            return false;
        if (m_waiting) {
            const QPointer<QObject> window = watched;
            waitForAnswer();
            if (!window)
                return true; // closed meanwhile: the key has nowhere to go
        }
        const bool pressed = event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress
                          || event->type() == QEvent::MouseButtonRelease;
        if (pressed && inFollowedGrid(static_cast<QWindow *>(watched)->focusObject()))
            expectAnswer();
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != AnswerMark::kind())
            return QObject::event(event);
        if (!m_waiting || static_cast<AnswerMark *>(event)->key != m_key)
            return true;
        // The first mark went out before the key was delivered, ahead of
        // what the key queued; each pass that delivered queued calls may
        // have queued more.
        if ((m_rounds == 0 || m_calls > 0) && m_rounds < kMostRounds) {
            ++m_rounds;
            m_calls = 0;
            QCoreApplication::postEvent(this, new AnswerMark(m_key));
        } else {
            m_waiting = false;
        }
        return true;
    }

private:
    static constexpr int kMostRounds = 8;

    explicit KeyOrder(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

    static bool inFollowedGrid(QObject *focus)
    {
        for (QObject *o = focus; o; o = o->parent()) {
            if (o->property(kFollowed).toBool())
                return true;
            if (o->isWidgetType() && static_cast<QWidget *>(o)->isWindow())
                break;
        }
        return false;
    }

    void expectAnswer()
    {
        m_waiting = true;
        m_calls = 0;
        m_rounds = 0;
        QCoreApplication::postEvent(this, new AnswerMark(++m_key));
    }

    // Delivers what the program has queued until the answer is in.
    void waitForAnswer()
    {
        for (int pass = 0; m_waiting && pass < 2 * kMostRounds + 2; ++pass)
            QCoreApplication::sendPostedEvents();
        m_waiting = false;
    }

    bool m_waiting = false; // a followed grid's answer to the last key may be queued
    int m_key = 0;          // the key (or click) waited for
    int m_rounds = 0;
    int m_calls = 0;
};

} // namespace

namespace keysinorder {

void follow(QAbstractItemView *grid)
{
    KeyOrder::ensure();
    grid->setProperty(kFollowed, true);
}

} // namespace keysinorder
