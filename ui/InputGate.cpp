#include "ui/InputGate.h"

#include "ime/ImePace.h"
#include "ui/WindowSystem.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QList>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QTimer>
#include <QWindow>

#include <memory>

#include <optional>
#include <utility>

namespace {

// What the gate drops, and when a box's showing became known, at the info
// level: QT_LOGGING_RULES="zenbako.input.info=true".
Q_LOGGING_CATEGORY(lcGate, "zenbako.input", QtWarningMsg)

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

    void guard(QWidget *box)
    {
        if (!box || boxOf(box))
            return;
        // A key down now was pressed before the box showed: its release
        // is no answer either.
        m_boxes.append({box, {}, {}, m_down, false});
    }

    bool takesInput(const QWidget *box)
    {
        const Box *b = boxOf(box);
        // Once its showing is known and the window system's clock has gone
        // on past the time it takes to read it: an input made now answers it.
        return !b || (b->known.isValid() && b->known.elapsed() >= kReadingMs + kClockStepMs);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Expose && !watched->isWidgetType()) {
            exposed(static_cast<QWindow *>(watched));
            return false;
        }
        if (type == QEvent::Close && !watched->isWidgetType() && event->spontaneous()) {
            m_closes.removeIf([watched](const Close &c) { return c.window == watched || !c.window; });
            return false;
        }
        if ((type == QEvent::Show || type == QEvent::Hide) && watched->isWidgetType() && !event->spontaneous()) {
            windowShownOrHidden(static_cast<QWidget *>(watched), type == QEvent::Show);
            return false;
        }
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
        if (atWindow && (type == QEvent::KeyPress || type == QEvent::KeyRelease))
            windowsystem::keyStamped(quint32(static_cast<QKeyEvent *>(event)->timestamp()));
        if (atWindow)
            noteKeysDown(event);
        if (atWindow && (type == QEvent::KeyPress || type == QEvent::KeyRelease))
            delivered(static_cast<QKeyEvent *>(event));
        if (atWindow && type == QEvent::MouseButtonPress)
            keysChosen();
        const bool lastRelease =
            type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton;
        if (holding()) {
            if (lastRelease)
                m_drop = Drop::None;
            if (type == QEvent::ShortcutOverride)
                event->accept(); // no shortcut either
            return true;
        }
        if (keptForItsWindow(watched, event))
            return true;
        if (madeBeforeItsBox(watched, event))
            return true;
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

    // A box that takes only the input made after it showed.
    struct Box {
        QPointer<QWidget> widget;
        QElapsedTimer known;            // since the window system told its showing
        std::optional<quint32> shownAt; // on the inputs' clock (shownAtOf)
        QSet<int> held;                 // keys pressed before it showed (their releases)
        bool dropGesture = false;       // the rest of a click made before it showed
    };

    // How long after the box's showing is known an input made then is
    // surely stamped later than it: the window system's clock runs in
    // milliseconds.
    static constexpr int kClockStepMs = 20;
    // The least time in which anyone reads a box and answers it: a bare
    // reaction to a light takes 150 to 250 ms, reading and choosing 400 ms
    // and more. A key struck sooner after the box showed is a reflex (the
    // Enter that went with the click that raised it, the second of a double
    // Enter), not an answer.
    static constexpr int kReadingMs = 150;
    // One beep tells of a run of inputs dropped together.
    static constexpr int kBeepGapMs = 250;
    // How long keys wait for the window they belong to at most (a window
    // manager that never gives it the focus): they are handed to it then.
    static constexpr int kKeysWaitMs = 3000;
    // How long a key handed over again through the window system takes at
    // most to come back (the server sends it at once).
    static constexpr int kReadAgainMs = 1000;

    explicit Gate(QObject *parent) : QObject(parent)
    {
        qApp->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, &Gate::focusWindowChanged);
        windowsystem::setCloseFilter([this](QWindow *window, quint32 time) { return closeStopped(window, time); });
        windowsystem::setKeyReader([this](const windowsystem::ReadKey &key) { return keyRead(key); });
    }

    Box *boxOf(const QObject *object)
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

    void exposed(QWindow *window)
    {
        Box *b = boxOf(window);
        if (!b || b->known.isValid() || !window->isExposed())
            return;
        windowsystem::whenShown(window, [this, box = b->widget](std::optional<quint32> time) {
            if (Box *shown = boxOf(box)) {
                shown->known.start();
                shown->shownAt = time;
                qCInfo(lcGate) << "box shown at" << shownAtOf(*shown).value_or(0) << box->windowTitle();
                // A close asked for before the box showed, of the window it
                // now stands over: Qt drops it without a word.
                const qsizetype before = m_closes.size();
                if (const std::optional<quint32> at = shownAtOf(*shown))
                    m_closes.removeIf([at](const Close &c) { return windowsystem::notLater(c.time, *at); });
                if (m_closes.size() != before)
                    beep();
            }
        });
    }

    // The box's showing on the inputs' clock: as the window system told it,
    // or read from the program's clock at the moment it was told.
    static std::optional<quint32> shownAtOf(Box &b)
    {
        if (!b.shownAt && b.known.isValid())
            b.shownAt = windowsystem::inputClockAt(b.known.msecsSinceReference());
        return b.shownAt;
    }

    // The keys typed while a window of the program opens or closes: the
    // window system sends them to the window that had its focus when they
    // were typed (the opener, disabled behind the new window or blocked by
    // it, or the window closing) until the window manager has moved the
    // focus. They belong to the window the program gives the focus: a
    // window that takes the keys as it shows (not a popup, a tool tip or
    // one shown without activation), or, as the window with the focus goes,
    // the window it stood over. They wait, in order, until it has the focus
    // and are handed to it then, as the program would have had it answered
    // at once.
    void windowShownOrHidden(QWidget *widget, bool shown)
    {
        if (!widget->isWindow())
            return;
        QWindow *window = widget->windowHandle();
        if (!window)
            return;
        if (shown) {
            const Qt::WindowType kind = widget->windowType();
            if ((kind == Qt::Window || kind == Qt::Dialog) && !widget->testAttribute(Qt::WA_ShowWithoutActivating)
                && !widget->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus) && window != QGuiApplication::focusWindow()) {
                keysGoTo(window);
                m_keysToModality = widget->windowModality();
                keepKeysOnTheirWay();
            }
            return;
        }
        if (window != QGuiApplication::focusWindow())
            return;
        QWindow *under = window->transientParent();
        keysGoTo(under && under->isVisible() ? under : nullptr);
    }

    void keysGoTo(QWindow *window)
    {
        if (m_keysTo && m_keysTo != window)
            handKeysOver();
        m_keysTo = window;
        m_keysToModality = Qt::NonModal;
        qCInfo(lcGate) << "keys go to" << window;
        if (!window)
            return;
        QTimer::singleShot(kKeysWaitMs, this, [this, window = QPointer<QWindow>(window)] {
            if (window && m_keysTo == window)
                handKeysOver();
        });
    }

    // A click chooses where the keys go next: the keys typed before it
    // reach their window first.
    void keysChosen()
    {
        if (m_keysTo)
            handKeysOver();
    }

    void focusWindowChanged(QWindow *now)
    {
        if (!m_keysTo || now != m_keysTo)
            return;
        // Once the window has given the focus to its control.
        QMetaObject::invokeMethod(
            this,
            [this, window = QPointer<QWindow>(now)] {
                if (window && m_keysTo == window)
                    handKeysOver();
            },
            Qt::QueuedConnection);
    }

    // A key the window system hands to another window than the one it
    // belongs to, or after keys still waiting: kept. A key to a window a
    // dialog blocks never reaches it (Qt drops it there); its press is
    // seen as the shortcut check of that window's control, and kept then.
    bool keptForItsWindow(QObject *watched, QEvent *event)
    {
        const QEvent::Type type = event->type();
        if (!m_keysTo || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride))
            return false;
        if (!m_keysTo->isVisible()) {
            m_keysTo = nullptr;
            handKeysOver();
            return false;
        }
        auto *key = static_cast<QKeyEvent *>(event);
        qCInfo(lcGate) << "key while keys go to" << m_keysTo << type << key->key() << watched;
        if (type == QEvent::ShortcutOverride) {
            QWindow *at = watched->isWidgetType() ? static_cast<QWidget *>(watched)->window()->windowHandle() : nullptr;
            if (!at || at == m_keysTo)
                return false;
            key->accept(); // no shortcut of the window left
            const QWindow *modal = QGuiApplication::modalWindow();
            if (!modal || modal == at)
                return true; // its press comes to the window next, and is kept there
            m_waitingKeys.append(std::make_shared<QKeyEvent>(QEvent::KeyPress, key->key(), key->modifiers(),
                                                             key->nativeScanCode(), key->nativeVirtualKey(),
                                                             key->nativeModifiers(), key->text(),
                                                             key->isAutoRepeat(), key->count()));
            m_waitingKeys.last()->setTimestamp(key->timestamp());
            return true;
        }
        if (watched->isWidgetType() || (watched == m_keysTo && m_waitingKeys.isEmpty()))
            return false;
        m_waitingKeys.append(std::make_shared<QKeyEvent>(type, key->key(), key->modifiers(), key->nativeScanCode(),
                                                         key->nativeVirtualKey(), key->nativeModifiers(), key->text(),
                                                         key->isAutoRepeat(), key->count()));
        m_waitingKeys.last()->setTimestamp(key->timestamp());
        return true;
    }

    // The keys Qt has read from the window system and not yet delivered.
    // Qt reads every key the window system has queued in one go, each
    // addressed to the window that has its focus then, and delivers them
    // later, in order; a modal dialog shown in between (opened by the Enter
    // before them) blocks the window they are addressed to, and Qt drops
    // them there without a word, as it drops the keys read while the window
    // system still sends them there. Those are kept for the dialog and read
    // again once it has the focus, with the keys read after them.
    bool keyRead(const windowsystem::ReadKey &key)
    {
        // With an input method running Qt has handed the key to it already
        // as it read it; the input method answers the window with the focus
        // when it does (ime/ImePace.h keeps the keys in order there).
        if (imepace::installed())
            return false;
        // Kept for a window that went before it had the focus: to the
        // window that has it now.
        if (!m_keysTo && !m_keptKeys.isEmpty())
            handKeysOver();
        // A key sent again to a window that went meanwhile never comes back.
        if (m_readAgain > 0 && m_sentAgain.elapsed() > kReadAgainMs)
            m_readAgain = 0;
        if (key.again) {
            if (m_readAgain > 0)
                --m_readAgain;
        } else if (m_readAgain > 0 && key.window) {
            // After the keys read again, in order.
            ++m_readAgain;
            m_sentAgain.start();
            windowsystem::readAgain(key, key.window);
            return true;
        } else if (!m_keptKeys.isEmpty() || blockedForKeysTo(key.window)) {
            qCInfo(lcGate) << "key read kept for" << m_keysTo << key.code << key.press;
            m_keptKeys.append(key);
            return true;
        }
        // Qt delivers what it read before it runs the program's queued
        // calls, or drops it: on its way until then.
        m_onTheirWay.append({key, ++m_keysRead});
        QMetaObject::invokeMethod(
            this, [this, read = m_keysRead] { m_onTheirWay.removeIf([read](const OnItsWay &k) { return k.n <= read; }); },
            Qt::QueuedConnection);
        return false;
    }
    // A key delivered: it, and any read before it, is no longer on its way.
    void delivered(const QKeyEvent *key)
    {
        const bool press = key->type() == QEvent::KeyPress;
        for (qsizetype i = 0; i < m_onTheirWay.size(); ++i) {
            const windowsystem::ReadKey &k = m_onTheirWay.at(i).key;
            if (k.time == quint32(key->timestamp()) && k.code == key->nativeScanCode() && k.press == press) {
                m_onTheirWay.remove(0, i + 1);
                return;
            }
        }
    }
    void keepKeysOnTheirWay()
    {
        for (const OnItsWay &k : std::exchange(m_onTheirWay, {})) {
            if (blockedForKeysTo(k.key.window)) {
                qCInfo(lcGate) << "key on its way kept for" << m_keysTo << k.key.code << k.key.press;
                m_keptKeys.append(k.key);
            }
        }
    }
    // Whether the window the keys go to is a modal dialog that blocks
    // `window`: every other window of the program when modal to the
    // application, its own window's line when modal to its window; never
    // one that stands over it.
    bool blockedForKeysTo(const QWindow *window) const
    {
        if (!m_keysTo || !window || m_keysToModality == Qt::NonModal)
            return false;
        for (const QWindow *w = window; w; w = w->transientParent())
            if (w == m_keysTo)
                return false;
        if (m_keysToModality == Qt::ApplicationModal)
            return true;
        for (const QWindow *w = m_keysTo->transientParent(); w; w = w->transientParent())
            if (w == window)
                return true;
        return false;
    }

    // The keys kept, to their window, through what the gate asks of every
    // key (a refusal waiting drops them, a box takes only the ones made
    // after it showed).
    void handKeysOver()
    {
        const QPointer<QWindow> to = m_keysTo ? m_keysTo.data() : QGuiApplication::focusWindow();
        m_keysTo = nullptr;
        const QList<std::shared_ptr<QKeyEvent>> keys = std::exchange(m_waitingKeys, {});
        for (const auto &key : keys) {
            qCInfo(lcGate) << "kept key handed over" << key->type() << key->key() << to;
            if (!to || !to->isVisible() || holding() || madeBeforeItsBox(to, key.get()))
                continue;
            QCoreApplication::sendEvent(to, key.get());
        }
        // Read again, they go through the gate as they come.
        for (const windowsystem::ReadKey &key : std::exchange(m_keptKeys, {})) {
            if (!to || !to->isVisible())
                continue;
            ++m_readAgain;
            m_sentAgain.start();
            windowsystem::readAgain(key, to);
        }
    }

    // The keys held down, as the window system reports them, and which
    // presses are a held key's repeats. Qt marks a repeat only when the X
    // server's release and press of it arrive together; on a busy machine
    // they come apart, but they still carry one time: the server makes both
    // at once.
    void noteKeysDown(const QEvent *event)
    {
        const auto *key = dynamic_cast<const QKeyEvent *>(event);
        if (!key || key->isAutoRepeat())
            return;
        if (event->type() == QEvent::KeyPress) {
            m_down.insert(key->key());
        } else if (event->type() == QEvent::KeyRelease) {
            m_down.remove(key->key());
            if (key->timestamp() != 0)
                m_released.insert(key->key(), quint32(key->timestamp()));
        }
    }
    bool isRepeat(const QKeyEvent *key) const
    {
        if (key->isAutoRepeat())
            return true;
        const quint32 time = quint32(key->timestamp());
        return key->type() != QEvent::KeyRelease && time != 0 && m_released.value(key->key(), 0) == time;
    }

    // An input made before the box it reaches showed, a repeat or the
    // release of a key held down from before, or the rest of a click made
    // before: dropped, with a beep, as the box could not have been read.
    bool madeBeforeItsBox(QObject *watched, QEvent *event)
    {
        const QEvent::Type type = event->type();
        // The window's input, once; a shortcut's override at its widget
        // (a button's mnemonic answers before the window sees the key).
        QObject *at = watched;
        if (type == QEvent::ShortcutOverride && watched->isWidgetType())
            at = static_cast<QWidget *>(watched)->window();
        else if (watched->isWidgetType())
            return false;
        Box *b = boxOf(at);
        if (!b)
            return false;
        const auto *input = static_cast<const QInputEvent *>(event);
        const quint32 time = quint32(input->timestamp());
        // Before the box's showing is known, everything the window system
        // hands over was made before it (it hands over in order). Made in
        // the box's first moment, it was no answer either. An input without
        // a time (0), or before the inputs' clock is known, by its arrival.
        const std::optional<quint32> shownAt = shownAtOf(*b);
        bool before = true;
        if (b->known.isValid())
            before = time == 0 || !shownAt ? b->known.elapsed() < kReadingMs : !readAfter(time, *shownAt);
        switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride: {
            const auto *key = static_cast<const QKeyEvent *>(event);
            const int k = key->key();
            // A key held down repeats: its first press is the answer, not
            // its repeats, whenever it went down. The release of a key
            // pressed before the box showed goes with its press.
            bool drop = isRepeat(key);
            if (type == QEvent::KeyRelease) {
                drop = b->held.remove(k) || drop;
            } else if (!drop && before) {
                b->held.insert(k);
                drop = true;
            } else if (!drop) {
                b->held.remove(k); // its release went elsewhere
            }
            if (!drop)
                return false;
            if (type == QEvent::ShortcutOverride)
                event->accept(); // no shortcut: the press itself is dropped
            else if (type == QEvent::KeyPress)
                beep();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!before)
                return false;
            b->dropGesture = true;
            beep();
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (!b->dropGesture)
                return false;
            if (type == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
                b->dropGesture = false;
            return true;
        }
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return before;
        default:
            return false;
        }
    }

    // The window manager's close of a box asked for before it showed (Alt+F4
    // typed with the click that raised it), or of a window behind a box
    // (which Qt would drop without a word): dropped with a beep.
    bool closeStopped(QWindow *window, quint32 time)
    {
        Box *b = boxOf(window);
        if (!b) {
            const QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !boxOf(modal) || modal->windowHandle() == window) {
                // Until Qt hands it over: the click that raises a box may
                // still be on its way before it.
                if (time != 0)
                    m_closes.append({window, time});
                return false;
            }
        } else if (const std::optional<quint32> shownAt = shownAtOf(*b);
                   time == 0 || (shownAt && readAfter(time, *shownAt))) {
            return false;
        }
        beep();
        return true;
    }

    // An input made at `time` comes after a box shown at `shownAt` was read.
    static bool readAfter(quint32 time, quint32 shownAt) { return qint32(time - shownAt) >= kReadingMs; }

    void beep()
    {
        if (m_lastBeep.isValid() && m_lastBeep.elapsed() < kBeepGapMs)
            return;
        m_lastBeep.start();
        qCInfo(lcGate) << "beep: input made before its box showed dropped";
        QApplication::beep();
    }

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
    QList<Box> m_boxes;
    QPointer<QWindow> m_keysTo; // the window the keys typed now belong to
    QList<std::shared_ptr<QKeyEvent>> m_waitingKeys;
    Qt::WindowModality m_keysToModality = Qt::NonModal;
    struct OnItsWay {
        windowsystem::ReadKey key;
        quint64 n; // the how-manieth key read
    };
    QList<OnItsWay> m_onTheirWay; // read, not yet delivered
    quint64 m_keysRead = 0;
    QList<windowsystem::ReadKey> m_keptKeys;   // kept for the window the keys go to
    int m_readAgain = 0;                       // handed over again, not yet read back
    QElapsedTimer m_sentAgain;                 // since the last was handed over again
    // The window manager's closes asked for and not yet handed over.
    struct Close {
        QPointer<QWindow> window;
        quint32 time;
    };
    QList<Close> m_closes;
    QSet<int> m_down;
    QHash<int, quint32> m_released; // each key's last release, in the window system's clock
    QElapsedTimer m_lastBeep;
    // The mouse gesture a refusal stopped: its press still to come to a
    // widget, or the rest of it (moves, the release).
    enum class Drop { None, Press, Rest };
    Drop m_drop = Drop::None;
    bool m_running = false;
    bool m_queued = false;
};

} // namespace

namespace inputgate {

void install()
{
    Gate::instance();
}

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

void guard(QWidget *box)
{
    Gate::instance().guard(box);
}

bool takesInput(const QWidget *box)
{
    return Gate::instance().takesInput(box);
}

} // namespace inputgate
