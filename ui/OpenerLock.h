#pragma once
// A window of its own that keeps the screen that opened it disabled while it
// is open: a dialog that is not modal (献立リスト, 献立カードの登録 and
// 目次一覧表示 over the menu editor, 簡易栄養計算 over the recipe-card
// editor) or one shown modally (簡易栄養計算 over the menu editor). In the
// window's constructor, once it is built:
//
//     new OpenerLock(this, editor);
//
// - The opener is disabled at once, and enabled again as the window closes
//   (is hidden) or goes.
// - The window stays in front of the opener's window and keeps the keys. It
//   is transient for that window, so the window manager keeps it above; and
//   whenever another window of the program becomes the active one (a click
//   on the disabled screen activates the main window, a box closing gives
//   the activation back to the window it stood over), the window takes the
//   activation back, once no box or menu is up. The activation going to
//   another program is left alone.
// - As it closes, the control that had the focus when it opened (the button
//   that opened it) has the focus again and the opener's window is
//   activated: the next key goes where the user left off. (Disabling the
//   opener takes the focus from that control, and Qt would give the
//   opener's window, active again, to its first control.)

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

class OpenerLock : public QObject {
public:
    OpenerLock(QWidget *window, QWidget *opener);
    ~OpenerLock() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusWindowChanged(QWindow *now);
    void takeBack();
    void release();

    QWidget *m_window;
    QPointer<QWidget> m_opener;
    QPointer<QWidget> m_control;
    bool m_released = false;
};
