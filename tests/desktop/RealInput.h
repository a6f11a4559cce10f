#pragma once
// Real input for the tests that run on an X display of their own
// (tests/desktop/xsession): key presses and clicks sent through the X server
// with the XTest extension, so they reach the program the way a user's do,
// with the window system's focus, double-click detection, key map and
// timing, not as QTest's events handed straight to a widget.
//
//   RealInput input;                               // own connection to $DISPLAY
//   QVERIFY2(input.isOpen(), qPrintable(input.problem()));
//   input.click(grid->viewport(), grid->visualRect(cell).center());
//   input.type(QStringLiteral("123"));            // at a typist's pace
//   input.key(Qt::Key_Return);
//
// Pace: the first key of type() comes 50 ms after the last click (or the last
// key), the keys 30, 40 and 50 ms apart in turn, each held 15 ms; setPace
// changes it. No key repeats on the display, however late a busy machine
// sends a key's release. Every wait runs the event loop, so the program under test
// handles the events while they come, as it would on the desktop; events
// queued in the X server are delivered in the order they were sent.
//
// Any character can be typed: one missing from the keyboard map (kana,
// kanji, full-width forms) gets a key code of the typing block (key codes of
// multimedia keys, which no test presses) for the life of the object, so
// the text arrives as typed without an input method (tests of an input
// method type its keys instead). A new key map reaches every client of the
// display, the window manager too, which holds clicks back while it reads
// it: each change is made in one step and followed by a pause, and
// prepare() makes it before the clicks that precede the text, so the pace
// of the keys after a click stays a typist's (type() maps what is still
// missing itself, with the pause).
//
// On Qt's Wayland platform under tests/desktop/on-weston, the display is the
// one the compositor takes its keyboard from: the keys go through the
// compositor to the program, which has no X connection of its own. Keys
// only there, from the key map as the compositor read it when it started
// (no character missing from it): where a window of the program is on the
// screen is the compositor's to say, so no click.

#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QString>
#include <Qt>

class QWidget;
struct _XDisplay;

class RealInput {
public:
    struct Pace {
        int firstKeyMs = 50;           // from the last click or key to the first key
        QList<int> gapsMs{30, 40, 50}; // between two keys, taken in turn
        int holdMs = 15;               // a key held down
        int clickHoldMs = 30;          // a mouse button held down
        int pointerSettleMs = 20;      // from the pointer's move to its button
    };
    // No pause at all: what follows is sent at once, before the program can
    // answer any of it, as the window system hands over input that came
    // while the program was busy.
    static Pace burst() { return {0, {0}, 0, 0, 0}; }

    RealInput();
    ~RealInput();
    RealInput(const RealInput &) = delete;
    RealInput &operator=(const RealInput &) = delete;

    // False without an X display with the XTest extension; problem() says why.
    bool isOpen() const { return m_display != nullptr; }
    QString problem() const { return m_problem; }

    void setPace(const Pace &pace) { m_pace = pace; }
    const Pace &pace() const { return m_pace; }

    // Clicks (button 1) or double-clicks a point of a widget (its centre when
    // pos is left out); the pointer moves there first.
    void click(QWidget *widget, QPoint pos = {-1, -1});
    void doubleClick(QWidget *widget, QPoint pos = {-1, -1});
    // Types the text, one key per character (Shift where the key map needs
    // it), at the pace set; "\n" is Enter, "\t" Tab and "\b" Backspace.
    void type(const QString &text);
    // Gives every character of the text a key now, and lets the clients
    // take the new key map.
    void prepare(const QString &text);
    // Presses one key (Qt::Key_Return, Qt::Key_F2, Qt::Key_Tab, arrows ...,
    // or a Latin-1 character) with modifiers, at the pace set.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Presses a key and keeps it down until keyUp(); with the display's key
    // repeat on (setKeyRepeat) it types again and again as a held key does.
    void keyDown(int qtKey);
    void keyUp(int qtKey);
    // The display's key repeat: off while a RealInput lives, unless turned
    // on here (its delay and rate are the server's: 660 ms, then 25 a
    // second on Xvfb).
    void setKeyRepeat(bool on);

    // Presses F12, which no screen uses, and waits until it has reached the
    // program, generously: X delivers in order, so every key and click sent
    // before has been handled then. What they must not change is checked
    // after it, however busy the machine. A window of the program must have
    // the focus (the key goes there): struck while none has it (the window
    // manager gives it back in its own time after a window of the program
    // closed), F12 is struck again once one has; false when F12 did not
    // arrive.
    [[nodiscard]] bool handled();

    // The bells the X server has rung since startBells() (XKB's notices of
    // them): what the user hears of a beep, whoever rang it.
    void startBells();
    int bells();

    // Waits, running the event loop.
    static void wait(int ms);

private:
    struct Stroke {
        unsigned char keycode = 0;
        bool shift = false;
    };
    // The key of a symbol (keycode 0 when it has none yet).
    Stroke strokeFor(unsigned long keysym) const;
    // Maps the symbols without a key into the typing block, in one change;
    // true when the map changed (and the clients have had time to read it).
    bool mapMissing(const QList<unsigned long> &keysyms);
    void press(const Stroke &stroke, Qt::KeyboardModifiers modifiers);
    void button(bool down);
    void moveTo(QWidget *widget, QPoint pos);
    void paceKey();
    void sync();
    // Whether the X server's focus is on a window of this program.
    bool programHasFocus() const;

    // Returns once the window manager (when there is one) has handled
    // everything sent before; the event loop runs meanwhile, or not.
    void waitForWindowManager(bool runEventLoop);
    // Returns once the window manager has let the click just made through
    // to the program's window.
    void clickLetThrough();

    _XDisplay *m_display = nullptr;
    QString m_problem;
    bool m_throughCompositor = false;
    Pace m_pace;
    int m_gapIndex = 0;
    QElapsedTimer m_sinceLast; // since the last click or key was sent
    bool m_keyLast = false;    // the last thing sent was a key
    int m_minKeycode = 0;
    int m_perKeycode = 0;
    QList<unsigned long> m_map; // the key map as it was, keycode by keycode
    int m_blockFirst = 0;              // the typing block's first key code
    QList<unsigned long> m_blockSyms;  // its symbols now (0: its own)
    QList<qint64> m_blockUsed;         // when each was last asked for
    qint64 m_useCounter = 0;
    bool m_blockChanged = false;
    int m_xkbEvent = -1; // XKB's event code, once bells are counted
    int m_bells = 0;
};
