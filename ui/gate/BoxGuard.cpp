#include "ui/gate/BoxGuard.h"

#include "windowsystem/InputLimits.h"
#include "windowsystem/WindowSystem.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace inputgate {
namespace {

// What a box drops, and when its showing became known, at the info level:
// QT_LOGGING_RULES="zenbako.input.info=true".
Q_LOGGING_CATEGORY(lcBox, "zenbako.input", QtWarningMsg)

// The least time in which anyone reads a box and answers it: a bare
// reaction to a light takes 150 to 250 ms, reading and choosing 400 ms and
// more. A key struck sooner after the box showed is a reflex (the Enter
// that went with the click that raised it, the second of a double Enter),
// not an answer.
constexpr int kReadingMs = 150;
// How long after the box's showing is known an input made then is surely
// stamped later than it: the window system's clock runs in milliseconds.
constexpr int kClockStepMs = 20;
// One beep tells of a run of inputs dropped together.
constexpr int kBeepGapMs = 250;

// An input made at `time` comes after a box shown at `shownAt` was read.
bool readAfter(quint32 time, quint32 shownAt)
{
    return qint32(time - shownAt) >= kReadingMs;
}

} // namespace

void BoxGuard::guard(QWidget *box)
{
    if (!box || boxOf(box))
        return;
    // A key down now was pressed before the box showed: its release is no
    // answer either.
    m_boxes.append({box, {}, {}, m_down, false});
}

bool BoxGuard::takesInput(const QWidget *box)
{
    const Box *b = boxOf(box);
    // Once its showing is known and the window system's clock has gone on
    // past the time it takes to read it: an input made now answers it.
    return !b || (b->known.isValid() && b->known.elapsed() >= kReadingMs + kClockStepMs);
}

BoxGuard::Box *BoxGuard::boxOf(const QObject *object)
{
    m_boxes.removeIf([](const Box &b) { return !b.widget; });
    for (Box &b : m_boxes) {
        if (b.widget == object)
            return &b;
        if (object && !object->isWidgetType() && b.widget->windowHandle() == object)
            return &b;
    }
    return nullptr;
}

void BoxGuard::exposed(QWindow *window)
{
    Box *b = boxOf(window);
    if (!b || b->known.isValid() || !window->isExposed())
        return;
    if (!windowsystem::askWhenShown(window))
        return shown(b->widget, std::nullopt);
    // A window system that never tells it: the box is taken as shown then.
    QTimer::singleShot(inputlimits::kShownReportMs, this, [this, box = b->widget] {
        Box *late = boxOf(box);
        if (!late || late->known.isValid())
            return;
        qCWarning(lcBox) << "the window system did not tell the showing of the box" << box->windowTitle() << "within"
                         << inputlimits::kShownReportMs << "ms: shown now";
        shown(box, std::nullopt);
    });
}

bool BoxGuard::shownTold(QWindow *window, quint32 time)
{
    Box *b = boxOf(window);
    if (!b)
        return false;
    if (!b->known.isValid())
        shown(b->widget, time);
    return true;
}

void BoxGuard::shown(const QPointer<QWidget> &box, std::optional<quint32> time)
{
    Box *b = boxOf(box);
    if (!b)
        return;
    b->known.start();
    b->shownAt = time;
    const std::optional<quint32> at = shownAtOf(*b);
    qCInfo(lcBox) << "box shown at" << at.value_or(0) << box->windowTitle();
    // A close asked for before the box showed, of the window it now stands
    // over: Qt drops it without a word.
    const qsizetype before = m_closes.size();
    if (at)
        m_closes.removeIf([at](const Close &c) { return windowsystem::notLater(c.time, *at); });
    if (m_closes.size() != before)
        beep();
}

// The box's showing on the inputs' clock: as the window system told it, or
// read from the program's clock at the moment it was told.
std::optional<quint32> BoxGuard::shownAtOf(Box &b)
{
    if (!b.shownAt && b.known.isValid())
        b.shownAt = windowsystem::inputClockAt(b.known.msecsSinceReference());
    return b.shownAt;
}

// Qt marks a repeat only when the X server's release and press of it arrive
// together; on a busy machine they come apart, but they still carry one
// time: the server makes both at once.
void BoxGuard::noteKey(const QKeyEvent *key)
{
    if (key->isAutoRepeat())
        return;
    if (key->type() == QEvent::KeyPress) {
        m_down.insert(key->key());
    } else if (key->type() == QEvent::KeyRelease) {
        m_down.remove(key->key());
        if (key->timestamp() != 0)
            m_released.insert(key->key(), quint32(key->timestamp()));
    }
}

bool BoxGuard::isRepeat(const QKeyEvent *key) const
{
    if (key->isAutoRepeat())
        return true;
    const quint32 time = quint32(key->timestamp());
    return key->type() != QEvent::KeyRelease && time != 0 && m_released.value(key->key(), 0) == time;
}

// Before the box's showing is known, everything the window system hands
// over was made before it (it hands over in order). Made in the box's first
// moment, it was no answer either. An input without a time (0), or before
// the inputs' clock is known (no key seen since the start, and the showing
// known only as the window system failed to tell it), by its arrival.
bool BoxGuard::madeBefore(Box &b, quint32 time)
{
    if (!b.known.isValid())
        return true;
    const std::optional<quint32> shownAt = shownAtOf(b);
    return time == 0 || !shownAt ? b.known.elapsed() < kReadingMs : !readAfter(time, *shownAt);
}

bool BoxGuard::drops(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The window's input, once; a shortcut's override at its widget (a
    // button's mnemonic answers before the window sees the key).
    QObject *at = watched;
    if (type == QEvent::ShortcutOverride && watched->isWidgetType())
        at = static_cast<QWidget *>(watched)->window();
    else if (watched->isWidgetType())
        return false;
    Box *b = boxOf(at);
    if (!b)
        return false;
    const bool before = madeBefore(*b, quint32(static_cast<const QInputEvent *>(event)->timestamp()));
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride: {
        const auto *key = static_cast<const QKeyEvent *>(event);
        const int k = key->key();
        // A key held down repeats: its first press is the answer, not its
        // repeats, whenever it went down. The release of a key pressed
        // before the box could be read goes with its press.
        bool drop = isRepeat(key);
        if (type == QEvent::KeyRelease) {
            drop = b->pressedBefore.remove(k) || drop;
        } else if (!drop && before) {
            b->pressedBefore.insert(k);
            drop = true;
        } else if (!drop) {
            b->pressedBefore.remove(k); // its release went elsewhere
        }
        if (drop && type == QEvent::KeyPress)
            beep();
        return drop;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!before)
            return false;
        b->dropClick = true;
        beep();
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (!b->dropClick)
            return false;
        if (type == QEvent::MouseButtonRelease && static_cast<const QMouseEvent *>(event)->buttons() == Qt::NoButton)
            b->dropClick = false;
        return true;
    case QEvent::Wheel:
    case QEvent::ContextMenu:
        return before;
    default:
        return false;
    }
}

bool BoxGuard::dropsClose(QWindow *window, quint32 time)
{
    Box *b = boxOf(window);
    if (!b) {
        const QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !boxOf(modal) || modal->windowHandle() == window) {
            // Until Qt hands it over: the click that raises a box may still
            // be on its way before it.
            if (time != 0)
                m_closes.append({window, time});
            return false;
        }
    } else if (time == 0 || !madeBefore(*b, time)) {
        // A close without a time is not judged (off X it comes without one).
        return false;
    }
    beep();
    return true;
}

void BoxGuard::closeHandedOver(const QObject *window)
{
    m_closes.removeIf([window](const Close &c) { return c.window == window || !c.window; });
}

void BoxGuard::beep()
{
    if (m_lastBeep.isValid() && m_lastBeep.elapsed() < kBeepGapMs)
        return;
    m_lastBeep.start();
    qCInfo(lcBox) << "beep: input made before its box could be read dropped";
    QApplication::beep();
}

} // namespace inputgate
