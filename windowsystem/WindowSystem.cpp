/*
 * Turns the xserver inputs into ReadKey records, keeps track of the keys and clicks the program
 * sends back through the X server until each one is read again, and keeps the gap between the
 * inputs' clock and the program's monotonic clock. The list of what is not back yet and the gap
 * are both process-wide statics, reached only through the functions here.
 */
#include "windowsystem/WindowSystem.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QList>

namespace windowsystem {
namespace {

qint64 monotonicNow()
{
    // A timer started now reads the monotonic clock, and msecsSinceReference is on the same
    // reference as every QElapsedTimer.
    QElapsedTimer now;
    now.start();
    return now.msecsSinceReference();
}

// The gap between the program's monotonic clock and the inputs' clock: the
// least seen between a key's arrival and its stamp (wrapping).
std::optional<quint32> &clockGap()
{
    // Empty until the first stamped key arrives, so inputClockAt gives nothing before then.
    static std::optional<quint32> gap;
    return gap;
}

// A key sent again, known by its time, its key and whether it is a press.
struct Signature {
    quint32 time;
    quint32 code;
    bool press;
    bool click;
    // A read-back event matches the one sent only when all four fields are equal.
    bool operator==(const Signature &) const = default;
};

QList<Signature> &notBackYet()
{
    // Duplicates are allowed: each send adds one entry, and each matching read removes one.
    static QList<Signature> keys;
    return keys;
}

} // namespace

bool askWhenShown(QWindow *window)
{
    // With no connection, or a window that has no id yet, the caller takes the window as shown
    // now.
    if (!xserver::available() || !xserver::idOf(window))
        return false;
    xserver::touchProperty(window);
    return true;
}

std::optional<Told> shownTold(const QByteArray &eventType, const void *message)
{
    if (!xserver::isXcbEvent(eventType))
        return std::nullopt;
    const std::optional<xserver::Told> told = xserver::propertyTold(message);
    if (!told)
        return std::nullopt;
    return Told{told->window, told->time};
}

std::optional<Told> closeRequest(const QByteArray &eventType, const void *message)
{
    if (!xserver::isXcbEvent(eventType))
        return std::nullopt;
    const std::optional<xserver::Told> told = xserver::closeRequestOf(message);
    if (!told)
        return std::nullopt;
    return Told{told->window, told->time};
}

std::optional<ReadKey> keyRead(const QByteArray &eventType, const void *message)
{
    if (!xserver::isXcbEvent(eventType))
        return std::nullopt;
    const std::optional<xserver::Input> input = xserver::inputOf(message);
    // Close requests are read through closeRequest, not as keys or clicks.
    if (!input || input->kind == xserver::Input::CloseRequest)
        return std::nullopt;
    ReadKey key;
    key.input = *input;
    key.time = input->time;
    key.code = input->detail;
    key.press = input->isPress();
    key.click = !input->isKey();
    key.window = xserver::windowOf(input->window);
    // Only an event a client sent can be one sent back. Matching removes its entry, so each send
    // is recognised once.
    if (input->byAClient)
        key.sentAgain = notBackYet().removeOne(Signature{key.time, key.code, key.press, key.click});
    return key;
}

std::optional<ReadKey> keyOf(const QKeyEvent *key, bool press, QWindow *window)
{
    // A scan code of 0 marks an event the window system did not hand over, so there is nothing to
    // send again.
    if (!xserver::available() || key->nativeScanCode() == 0)
        return std::nullopt;
    ReadKey k;
    k.press = press;
    k.code = key->nativeScanCode();
    k.time = quint32(key->timestamp());
    // The code is cut to 8 bits and the modifiers to 16, the sizes of the core key event's fields.
    k.input = xserver::keyInput(k.press, quint8(k.code), quint16(key->nativeModifiers()), k.time);
    k.window = window;
    return k;
}

bool sendAgain(const ReadKey &key, QWindow *window)
{
    // A click goes back to the window it was made on, whatever `window` is given; a key goes to
    // `window`.
    const quint32 to = key.click ? xserver::idOf(xserver::windowOf(key.input.window)) : xserver::idOf(window);
    if (!to)
        return false;
    // The entry is recorded before sending, so the read-back is recognised whenever it arrives.
    notBackYet().append(Signature{key.time, key.code, key.press, key.click});
    xserver::sendAgain(key.input, to);
    return true;
}

bool isSentAgain(const xserver::Input &input)
{
    // Unlike keyRead, this only checks: the entry stays until keyRead removes it.
    return input.byAClient && input.kind != xserver::Input::CloseRequest
           && notBackYet().contains(Signature{input.time, input.detail, input.isPress(), !input.isKey()});
}

void keyStamped(quint32 stamp)
{
    if (stamp == 0)
        return;
    // Unsigned subtraction wraps. For example, an arrival at 10 000 with a stamp of 4 000 gives a
    // gap of 6 000.
    const quint32 gap = quint32(monotonicNow()) - stamp;
    std::optional<quint32> &known = clockGap();
    // The least gap is kept, compared through the signed difference so that wrapping does not
    // matter. For example, a later key arriving at 12 000 and stamped 6 500 gives 5 500, which
    // replaces 6 000.
    if (!known || qint32(gap - *known) < 0)
        known = gap;
}

std::optional<quint32> inputClockAt(qint64 monotonicMs)
{
    const std::optional<quint32> gap = clockGap();
    if (!gap)
        return std::nullopt;
    // With a gap of 5 500, monotonic time 20 000 maps to input time 14 500, wrapping modulo 2^32.
    return quint32(monotonicMs) - *gap;
}

} // namespace windowsystem
