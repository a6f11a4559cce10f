#pragma once
// The gate's part that keeps the keys typed while a window of the program
// opens or closes for the window the program gives the focus (the one that
// opens, or the one the closing window stood over): the window system
// still sends them to the window that had the focus until the window
// manager has moved it, and Qt drops the ones for a window a modal dialog
// blocks. They wait, in order, and are handed to that window once it has
// the focus (three seconds at most); a click in between chooses where the
// keys go from then on, and comes after the keys typed before it.
//
// On X they are kept as the program read them from the X server and handed
// over by reading them again through it (windowsystem::sendAgain), modal
// dialog or not: the input method reads them then, as it reads a key typed
// into that window, and each reaches the program from its event loop as a
// key typed then does. So a kept key that opens or closes a window (an
// Enter that opens a dialog, an Esc that closes one) has the keys after it
// kept again for the window that takes the focus next, and none of them
// waits inside a dialog's own loop behind the keys typed into it. Qt makes
// a key sent again an event of the window it has given the focus; one for a
// window that has not taken it when its keys are handed over (its three
// seconds ran out, or a click came first) goes on from there as Qt's
// event. A key
// the window system hands over without its X form (off X: Qt's Wayland
// platform, where the compositor sends each key to the window that has the
// keyboard's focus as it is typed; or made by a test) is kept as Qt's event
// and handed over one at a time from the event loop, to the same effect:
// the gate's rule is asked about it as about a key typed then, and it goes
// on from there, never kept again behind the keys still kept (they came
// after it).

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include "windowsystem/WindowSystem.h"

#include <functional>
#include <memory>
#include <optional>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

namespace inputgate {

class KeysKeptForAWindow : public QObject {
public:
    // `dropped` is the gate's rule for a key handed over as Qt's event:
    // true when it reaches nothing (a refusal waiting, a box that cannot
    // be read yet). A key sent again goes through the gate as it comes.
    KeysKeptForAWindow(QObject *parent, std::function<bool(QObject *to, QEvent *key)> dropped);

    // A window of the program shown or hidden (its Show or Hide).
    void windowShownOrHidden(QWidget *widget, bool shown);
    // A click: the keys typed before it reach their window first.
    void clicked();
    // A key the window system hands to another window than the one it
    // belongs to, or after keys still kept: true keeps it.
    bool keeps(QObject *watched, QEvent *event);
    // A key or click as the program reads it from the window system: true
    // takes it from Qt (kept, or sent again after the ones handed over).
    bool keyRead(const windowsystem::ReadKey &key);
    // A key delivered: it, and any read before it, is no longer on its way.
    void delivered(const QKeyEvent *key);

private:
    // A key kept: as read from the window system, or Qt's event.
    struct Kept {
        std::optional<windowsystem::ReadKey> read;
        std::shared_ptr<QKeyEvent> event;
    };

    void focusWindowChanged(QWindow *now);
    void goTo(QWindow *window);
    void keep(const QKeyEvent *key, QEvent::Type type, QWindow *at);
    void keepKeysOnTheirWay();
    bool goesTo(const QWindow *window) const;
    bool blockedForKeysTo(const QWindow *window) const;
    bool sendAgain(const windowsystem::ReadKey &key, QWindow *to, bool kept = false);
    bool onTheirWayBack() const;
    void sendWhatWaits();
    void cameBack();
    void forgetTheOnesLost();
    void handOver();
    void handNextEventOver();
    bool sendsOn(QObject *watched, QEvent *event);
    bool clickRead(const windowsystem::ReadKey &click);

    std::function<bool(QObject *, QEvent *)> m_dropped;
    // The window the keys typed now belong to; none, with keys kept: the
    // window that takes the focus next.
    QPointer<QWindow> m_to;
    Qt::WindowModality m_toModality = Qt::NonModal;
    unsigned m_wait = 0; // the wait for m_to under way (its time limit)
    QList<Kept> m_kept;
    bool m_handingEvents = false; // Qt's events kept, handed over one a pass
    const QEvent *m_handingOver = nullptr; // the one the gate's rule is asked about
    struct OnItsWay {
        windowsystem::ReadKey key;
        quint64 n; // the how-manieth key read
    };
    QList<OnItsWay> m_onTheirWay; // read, not yet delivered
    // Keys sent again for a window without the focus (its time ran out, or
    // a click came first): Qt makes them events for the window that has
    // the focus, and they go on from there to theirs.
    struct SentOn {
        quint32 time;
        quint32 code;
        bool press;
        QPointer<QWindow> to;
    };
    QList<SentOn> m_sentOn;
    quint64 m_keysRead = 0;
    // The one queue of inputs sent again through the window system: a key
    // to the window it goes to, a click to the window it was made on.
    struct ToSend {
        windowsystem::ReadKey key;
        QPointer<QWindow> to;
        bool kept; // kept for `to`: on from another window Qt gives it to
    };
    QList<ToSend> m_toSend;
    int m_sentAgainOut = 0;        // sent again, not yet read back
    QElapsedTimer m_lastSentAgain; // since the last was sent again
};

} // namespace inputgate
