#pragma once
// Where the focus goes on Enter and on the arrows, and what a control does
// when it gets or loses the focus, told control by control. A screen (or a
// panel of it) keeps one chain for its own controls; the chain watches them.
//
//   chain.enter(m_textKondate, m_textKondateYomi)   // Enter moves on
//        .enter(m_textSosu, [] {})                  // Enter stays
//        .gotFocus(m_textKondate, [this] { ... })
//
// Focus that comes back from a message box or a popup (the window became
// active again, a popup closed) is not an entry: gotFocus does not run.
// Likewise a box or another window taking the focus does not leave the
// control: `left` (a check as the control is left) does not run then,
// lostFocus does.

#include <QHash>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

class FocusChain : public QObject {
public:
    explicit FocusChain(QObject *parent) : QObject(parent) {}

    // Enter on `from` moves the focus to `to` as Tab moves it
    // (celledit::moveOnTo): a text box is entered with its text selected.
    FocusChain &enter(QWidget *from, QWidget *to);
    // Enter on `from` runs `action` and goes no further.
    FocusChain &enter(QWidget *from, std::function<void()> action);
    // Left and Right on `from` move the focus to `left` / `right` (null: no
    // move) while `active()` holds; the key still reaches `from`.
    FocusChain &arrows(QWidget *from, QWidget *left, QWidget *right, std::function<bool()> active);
    // Keys for which `refuse` holds never reach `w` (after Enter is handled).
    FocusChain &refuseKeys(QWidget *w, std::function<bool(const QKeyEvent *)> refuse);
    FocusChain &gotFocus(QWidget *w, std::function<void()> action);
    FocusChain &lostFocus(QWidget *w, std::function<void()> action);
    // The focus went from `w` to another control of the window.
    FocusChain &left(QWidget *w, std::function<void()> action);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Links {
        std::function<void()> enter;
        std::function<void(const QKeyEvent *)> arrows;
        std::function<bool(const QKeyEvent *)> refuse;
        std::function<void()> gotFocus;
        std::function<void()> lostFocus;
        std::function<void()> left;
    };
    Links &links(QWidget *w);
    QHash<QObject *, Links> m_links;
};
