#include "ui/InputGate.h"

#include "ui/gate/BoxGuard.h"
#include "ui/gate/KeysKeptForAWindow.h"
#include "ui/gate/RefusalHold.h"
#include "ui/gate/StoppedClick.h"
#include "ui/gate/WorkBeforeNextInput.h"
#include "windowsystem/WindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace inputgate {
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

bool isKey(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

bool isInput(QEvent::Type type)
{
    return isKey(type) || type == QEvent::Shortcut || type == QEvent::InputMethod || isMouse(type);
}

// Text a composition event would put into its widget (a commit, a
// composition shown, a deletion); one that only takes a composition away
// goes through, so that the widget shows none.
bool addsText(const QEvent *event)
{
    const auto *im = static_cast<const QInputMethodEvent *>(event);
    return !im->commitString().isEmpty() || !im->preeditString().isEmpty() || im->replacementLength() != 0;
}

// A widget of a window a box stands over: Qt gives it no key, and the input
// method's text goes the same way (its front end sends it to the focus it
// knew, which the box has not yet taken).
bool underBox(QObject *watched)
{
    QWidget *box = QApplication::activeModalWidget();
    auto *widget = qobject_cast<QWidget *>(watched);
    return box && widget && widget->window() != box && !box->isAncestorOf(widget);
}

// The one rule, over its parts: an application event filter in front of
// every other, and a filter of the window system's native events.
class Gate : public QObject, public QAbstractNativeEventFilter {
public:
    static Gate &instance()
    {
        static QPointer<Gate> one;
        if (!one)
            one = new Gate(qApp);
        return *one;
    }

    WorkBeforeNextInput work{this};
    RefusalHold hold;
    StoppedClick click;
    BoxGuard boxes{this};
    KeysKeptForAWindow keys{this, [this](QObject *to, QEvent *key) { return dropped(to, key); }};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && !watched->isWidgetType()) {
            boxes.exposed(static_cast<QWindow *>(watched));
            return false;
        }
        if (type == QEvent::Close && !watched->isWidgetType() && event->spontaneous()) {
            boxes.closeHandedOver(watched);
            return false;
        }
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() && !event->spontaneous()) {
            keys.windowShownOrHidden(static_cast<QWidget *>(watched), type == QEvent::Show);
            return false;
        }
        // Text from the input method is the user's input whoever hands it
        // over: fcitx5's front end sends its composition and what it commits
        // itself, not through the window system.
        if (type == QEvent::InputMethod) {
            if (addsText(event) && (hold.holding() || underBox(watched)))
                return true;
            if (!hold.holding())
                work.run();
            return false;
        }
        // The program's own events (a key a cell editor passes on to its
        // grid) go through.
        if (!isInput(type) || !event->spontaneous())
            return false;
        if (!watched->isWidgetType()) {
            if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
                const auto *key = static_cast<QKeyEvent *>(event);
                windowsystem::keyStamped(quint32(key->timestamp()));
                boxes.noteKey(key);
                keys.delivered(key);
            } else if (type == QEvent::MouseButtonPress) {
                keys.clicked();
            }
        }
        if (dropped(watched, event)) {
            // No shortcut either: the press itself is dropped.
            if (type == QEvent::ShortcutOverride)
                event->accept();
            return true;
        }
        work.run();
        return false;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (const std::optional<windowsystem::Told> shown = windowsystem::shownTold(type, message))
            return boxes.shownTold(shown->window, shown->time);
        if (const std::optional<windowsystem::Told> close = windowsystem::closeRequest(type, message))
            return close->window && boxes.dropsClose(close->window, close->time);
        if (const std::optional<windowsystem::ReadKey> key = windowsystem::keyRead(type, message))
            return keys.keyRead(*key);
        return false;
    }

private:
    explicit Gate(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        qApp->installNativeEventFilter(this);
    }

    // Whether an input reaches nothing, part by part: held while a refusal
    // waits, kept for the window it belongs to, made before the box it
    // reaches could be read, or the rest of a stopped click.
    bool dropped(QObject *watched, QEvent *event)
    {
        const QEvent::Type type = event->type();
        if (hold.holding()) {
            if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                click.released();
            return true;
        }
        if (keys.keeps(watched, event))
            return true;
        if (boxes.drops(watched, event))
            return true;
        if (click.stopping() && isMouse(type)) {
            bool over = false;
            const bool drop = click.drops(watched, event, &over);
            if (over)
                work.run();
            return drop;
        }
        return false;
    }
};

} // namespace

void install()
{
    Gate::instance();
}

void beforeNextInput(QObject *context, std::function<void()> work)
{
    Gate::instance().work.add(context, std::move(work));
}

void hold(QObject *owner)
{
    Gate::instance().hold.hold(owner);
}

void release(QObject *owner)
{
    Gate::instance().hold.release(owner);
}

bool holding()
{
    return Gate::instance().hold.holding();
}

void dropMouseGesture()
{
    Gate::instance().click.stop();
}

void guard(QWidget *box)
{
    Gate::instance().boxes.guard(box);
}

bool takesInput(const QWidget *box)
{
    return Gate::instance().boxes.takesInput(box);
}

} // namespace inputgate
