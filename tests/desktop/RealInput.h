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
// changes it. Every wait runs the event loop, so the program under test
// handles the events while they come, as it would on the desktop; events
// queued in the X server are delivered in the order they were sent.
//
// Any character can be typed: one missing from the keyboard map (kana,
// kanji, full-width forms) goes through a spare key code mapped to it for
// the life of the object, so the text arrives as typed without an input
// method (tests of an input method type its keys instead).

#include <QElapsedTimer>
#include <QHash>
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
    };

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
    // it), at the pace set.
    void type(const QString &text);
    // Presses one key (Qt::Key_Return, Qt::Key_F2, Qt::Key_Tab, arrows ...,
    // or a Latin-1 character) with modifiers, at the pace set.
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Waits, running the event loop.
    static void wait(int ms);

private:
    struct Stroke {
        unsigned char keycode = 0;
        bool shift = false;
    };
    Stroke strokeFor(unsigned long keysym);
    void press(const Stroke &stroke, Qt::KeyboardModifiers modifiers);
    void button(bool down);
    void moveTo(QWidget *widget, QPoint pos);
    void paceKey();
    void sync();

    _XDisplay *m_display = nullptr;
    QString m_problem;
    Pace m_pace;
    int m_gapIndex = 0;
    QElapsedTimer m_sinceLast; // since the last click or key was sent
    bool m_keyLast = false;    // the last thing sent was a key
    int m_minKeycode = 0;
    int m_perKeycode = 0;
    QList<unsigned long> m_map; // the key map as it was, keycode by keycode
    QHash<unsigned long, Stroke> m_strokes;
    QList<unsigned char> m_spare;   // key codes with no symbol, free to map
    QList<unsigned char> m_remapped; // spare key codes this object mapped
    int m_nextSpare = 0;
};
