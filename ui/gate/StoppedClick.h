#pragma once
// The gate's part that drops the rest of a click a refusal stopped
// (inputgate::dropMouseGesture): the focus taken from a refused cell by a
// press, the press itself, its moves and its release reach no widget, so
// the click neither moves a grid's cursor nor presses the button clicked.
// The window still sees them (Qt's record of the button held stays right).

class QEvent;
class QObject;

namespace inputgate {

class StoppedClick {
public:
    // The press being delivered (or the next one) and the rest of its click.
    void stop() { m_stop = Stop::Press; }
    bool stopping() const { return m_stop != Stop::None; }
    // A mouse event while a click is stopped: true drops it. `over` is set
    // when the click is over (its last release, or a new press at a window).
    bool drops(QObject *watched, const QEvent *event, bool *over);
    // The last release came while input is held: the click is over.
    void released() { m_stop = Stop::None; }

private:
    // Its press still to come to a widget, or the rest of it.
    enum class Stop { None, Press, Rest };
    Stop m_stop = Stop::None;
};

} // namespace inputgate
