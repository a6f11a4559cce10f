#pragma once
// The gate's part that keeps the keys typed while a window of the program
// opens or closes for the window the program gives the focus (the one that
// opens, or the one the closing window stood over): the window system
// still sends them to the window that had the focus until the window
// manager has moved it, and Qt drops the ones for a window a modal dialog
// blocks. They wait, in order, and are handed to that window once it has
// the focus (three seconds at most); a click in between chooses where the
// keys go from then on.
//
// Kept in two forms: the key events Qt has made (handed to the window as
// they are), and, as a modal dialog opens, the keys Qt has read from the
// window system and not yet delivered, which it would drop: those are read
// again through the window system (windowsystem::readAgain) once the
// dialog has the focus. Not with an input method running, which has them
// already (ime/ImePace.h keeps them in order there).

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include "windowsystem/WindowSystem.h"

#include <functional>
#include <memory>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

namespace inputgate {

class KeysKeptForAWindow : public QObject {
public:
    // `dropped` is the gate's rule for a key handed over: true when it
    // reaches nothing (a refusal waiting, a box that cannot be read yet).
    KeysKeptForAWindow(QObject *parent, std::function<bool(QObject *to, QEvent *key)> dropped);

    // A window of the program shown or hidden (its Show or Hide).
    void windowShownOrHidden(QWidget *widget, bool shown);
    // A click: the keys typed before it reach their window first.
    void clicked();
    // A key the window system hands to another window than the one it
    // belongs to, or after keys still waiting: true keeps it.
    bool keeps(QObject *watched, QEvent *event);
    // A key as the program reads it from the window system: true takes it
    // from Qt (kept, or read again after the ones kept).
    bool keyRead(const windowsystem::ReadKey &key);
    // A key delivered: it, and any read before it, is no longer on its way.
    void delivered(const QKeyEvent *key);

private:
    void focusWindowChanged(QWindow *now);
    void goTo(QWindow *window);
    void keepKeysOnTheirWay();
    bool blockedForKeysTo(const QWindow *window) const;
    void handOver();

    std::function<bool(QObject *, QEvent *)> m_dropped;
    QPointer<QWindow> m_to; // the window the keys typed now belong to
    Qt::WindowModality m_toModality = Qt::NonModal;
    QList<std::shared_ptr<QKeyEvent>> m_keys; // Qt's events, kept
    struct OnItsWay {
        windowsystem::ReadKey key;
        quint64 n; // the how-manieth key read
    };
    QList<OnItsWay> m_onTheirWay; // read, not yet delivered
    quint64 m_keysRead = 0;
    QList<windowsystem::ReadKey> m_read; // read from the window system, kept
    int m_readAgain = 0;                 // handed over again, not yet read back
    QElapsedTimer m_sentAgain;           // since the last was handed over again
};

} // namespace inputgate
