#pragma once
// The gate's part that guards a box (inputgate::guard): a box takes only
// the input made once its text could be read, 150 ms after it showed, and
// none made before, however late the program gets it: the events' own
// times against the box's showing, both on the inputs' clock
// (windowsystem/WindowSystem.h). A key struck sooner is a reflex, not an
// answer; its repeats and its release go with it; a click made sooner goes
// whole; the window manager's close asked for sooner (Alt+F4 typed with
// the click that raised the box), or of a window the box stands over, is
// dropped too. What it drops it tells with a beep.

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <optional>

class QEvent;
class QKeyEvent;
class QWidget;
class QWindow;

namespace inputgate {

class BoxGuard : public QObject {
public:
    using QObject::QObject;

    void guard(QWidget *box);
    bool takesInput(const QWidget *box);

    // A window exposed: a box's showing is asked of the window system.
    void exposed(QWindow *window);
    // The window system told a window's showing (false: not a box's).
    bool shownTold(QWindow *window, quint32 time);
    // A key as the window system hands it to a window: the keys held down,
    // and which presses are their repeats.
    void noteKey(const QKeyEvent *key);
    // An input reaching a box made before the box could be read: true
    // drops it.
    bool drops(QObject *watched, QEvent *event);
    // The window manager's close of a box asked for before it could be
    // read, or of a window behind a box: true drops it.
    bool dropsClose(QWindow *window, quint32 time);
    // A close of the window manager's handed over to a window by Qt.
    void closeHandedOver(const QObject *window);

private:
    struct Box {
        QPointer<QWidget> widget;
        QElapsedTimer known;            // since the window system told its showing
        std::optional<quint32> shownAt; // on the inputs' clock (shownAtOf)
        QSet<int> pressedBefore;        // keys down before it could be read (their releases)
        bool dropClick = false;         // the rest of a click made before it could be read
    };
    Box *boxOf(const QObject *object);
    void shown(const QPointer<QWidget> &box, std::optional<quint32> time);
    static std::optional<quint32> shownAtOf(Box &b);
    // Whether an input made at `time` (0: none given) was made before the
    // box could be read.
    static bool madeBefore(Box &b, quint32 time);
    bool isRepeat(const QKeyEvent *key) const;
    void beep();

    QList<Box> m_boxes;
    // The window manager's closes asked for and not yet handed over.
    struct Close {
        QPointer<QWindow> window;
        quint32 time;
    };
    QList<Close> m_closes;
    QSet<int> m_down;
    QHash<int, quint32> m_released; // each key's last release, on the inputs' clock
    QElapsedTimer m_lastBeep;
};

} // namespace inputgate
