#include "ui/InputGate.h"

#include <QApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QList>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

#include <utility>

namespace {

bool isMouse(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return isMouse(type);
    }
}

class Gate : public QObject {
public:
    static Gate &instance()
    {
        static QPointer<Gate> one;
        if (!one)
            one = new Gate(qApp);
        return *one;
    }

    void add(QObject *context, std::function<void()> work)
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

    void hold(QObject *owner)
    {
        const bool already = holding();
        if (!m_holders.contains(owner))
            m_holders.append(owner);
        if (!already)
            dropComposition();
    }
    void release(QObject *owner) { m_holders.removeAll(owner); }
    bool holding()
    {
        m_holders.removeAll(QPointer<QObject>());
        return !m_holders.isEmpty();
    }

    void dropMouseGesture() { m_drop = Drop::Press; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // The program's own events (a key a cell editor passes on to its
        // grid) go through. Text from the input method is the user's input
        // whoever hands it over: fcitx5's front end sends its composition and
        // what it commits itself, not through the window system.
        const bool composed = type == QEvent::InputMethod;
        if (!isInput(type) || (!event->spontaneous() && !composed))
            return false;
        if (composed) {
            if (addsText(event) && (holding() || underBox(watched)))
                return true;
            if (!holding())
                run();
            return false;
        }
        const bool atWindow = !watched->isWidgetType();
        const bool lastRelease =
            type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton;
        if (holding()) {
            if (lastRelease)
                m_drop = Drop::None;
            return true;
        }
        if (m_drop != Drop::None && isMouse(type)) {
            // A press the window system hands over after the one dropped is
            // the next gesture (the release may have gone to a box).
            if (atWindow && type == QEvent::MouseButtonPress) {
                m_drop = Drop::None;
                run();
                return false;
            }
            // Dropped where a widget would answer it: the window still sees
            // the gesture, and Qt's record of the button held stays right.
            if (atWindow)
                return false;
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
                if (m_drop == Drop::Rest) {
                    // A second gesture of a test's own, straight to a widget.
                    m_drop = Drop::None;
                    run();
                    return false;
                }
                m_drop = Drop::Rest;
            }
            if (lastRelease) {
                m_drop = Drop::None;
                run();
            }
            return true;
        }
        run();
        return false;
    }

private:
    // Text a composition event would put into its widget (a commit, a
    // composition shown, a deletion); one that only takes a composition
    // away goes through, so that the widget shows none.
    static bool addsText(const QEvent *event)
    {
        const auto *im = static_cast<const QInputMethodEvent *>(event);
        return !im->commitString().isEmpty() || !im->preeditString().isEmpty() || im->replacementLength() != 0;
    }

    // A widget of a window a box stands over: Qt gives it no key, and the
    // input method's text goes the same way (its front end sends it to the
    // focus it knew, which the box has not yet taken).
    static bool underBox(QObject *watched)
    {
        QWidget *box = QApplication::activeModalWidget();
        auto *widget = qobject_cast<QWidget *>(watched);
        return box && widget && widget->window() != box && !box->isAncestorOf(widget);
    }

    // The composition under way as a refusal starts to wait was typed before
    // the user could see why: the input method drops it (what it commits
    // meanwhile is held like a key), and the focus shows none.
    void dropComposition()
    {
        QGuiApplication::inputMethod()->reset();
        if (QObject *focus = QGuiApplication::focusObject()) {
            QInputMethodEvent none;
            QCoreApplication::sendEvent(focus, &none);
        }
    }

    struct Work {
        QPointer<QObject> context;
        std::function<void()> run;
    };

    explicit Gate(QObject *parent) : QObject(parent) { qApp->installEventFilter(this); }

    void run()
    {
        if (m_running || m_work.isEmpty())
            return;
        m_running = true;
        const QList<Work> work = std::exchange(m_work, {});
        for (const Work &w : work)
            if (w.context)
                w.run();
        m_running = false;
    }

    QList<Work> m_work;
    QList<QPointer<QObject>> m_holders;
    // The mouse gesture a refusal stopped: its press still to come to a
    // widget, or the rest of it (moves, the release).
    enum class Drop { None, Press, Rest };
    Drop m_drop = Drop::None;
    bool m_running = false;
    bool m_queued = false;
};

} // namespace

namespace inputgate {

void beforeNextInput(QObject *context, std::function<void()> work)
{
    Gate::instance().add(context, std::move(work));
}

void hold(QObject *owner)
{
    Gate::instance().hold(owner);
}

void release(QObject *owner)
{
    Gate::instance().release(owner);
}

bool holding()
{
    return Gate::instance().holding();
}

void dropMouseGesture()
{
    Gate::instance().dropMouseGesture();
}

} // namespace inputgate
