#pragma once
// The small helpers every screen uses: message boxes, centring, focus colours,
// byte limits of text boxes, combo heights and two text helpers.
//
// Every message box of the program goes through one hook so that tests can
// answer them; with no hook set, real modal boxes are shown.

#include "base/Cp932.h"

#include <QColor>
#include <QMessageBox>
#include <QString>

#include <functional>

class QPoint;
class QRect;
class QScreen;
class QSize;
class QWidget;

struct MessageRequest {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

using MessageHook = std::function<QMessageBox::StandardButton(const MessageRequest &)>;

// Replaces the hook (an empty hook restores real boxes). Returns the old one.
MessageHook setMessageHook(MessageHook hook);
// Shows a box (or asks the hook). A box without a title of its own, or with
// the program's title "ZenbakoMain", gets the caption of the current screen
// (ui/Screens.h), and "ZenbakoMain" only where there is none.
// The box stands over the active window (its window's transient child), or,
// while none of the program's is active, over the dialog running its loop or
// the current screen's window. While the box is up, the busy window is out
// of sight (BusyWindowAside, ui/BusyWindow.h). The box takes only the input made once it could be read
// (inputgate::guard, ui/InputGate.h). Each line of the text stays on one line in the box
// up to messageLineLimit() pixels; only a longer line wraps.
QMessageBox::StandardButton showMessage(MessageRequest request);
int messageLineLimit(const QScreen *screen);
// Width the message label takes so that the box's title bar shows `title`
// whole (up to messageLineLimit()).
int messageTitleRoom(const QString &title, const QFont &font);

// Boxes put off for the life of the object (the innermost one's, when
// several live): a box that only tells (its one button OK: an error, a
// refusal) is not shown but put off, titled as it would have been, and
// answered OK; a box that asks is shown at once. The owner shows them later
// with showMessage (ui/CellEditing.h: a cell's refusal, once its edit has
// ended).
class DeferredMessages {
public:
    DeferredMessages();
    ~DeferredMessages();
    DeferredMessages(const DeferredMessages &) = delete;
    DeferredMessages &operator=(const DeferredMessages &) = delete;
    const QList<MessageRequest> &boxes() const { return m_boxes; }
    void putOff(const MessageRequest &request) { m_boxes << request; }

private:
    QList<MessageRequest> m_boxes;
    DeferredMessages *m_outer;
};

// Yes/No question with the question icon: returns 6 (Yes) or 7 (No).
inline constexpr qint16 vbYes = 6;
inline constexpr qint16 vbNo = 7;
qint16 MsgYesNo(const QString &prompt, const QString &title = {});
// OK box with the critical (stop) icon: returns 1 (OK).
int MsgCritical(const QString &prompt, const QString &title = {});
// The other boxes: any icon and buttons; returns the button pressed.
QMessageBox::StandardButton MsgBox(const QString &prompt, QMessageBox::Icon icon,
                                   const QString &title = {},
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// A command (登録, 印刷, 実行, a list's choice) that refuses what a box
// holds: the message (as showMessage shows it), and then the refused box has
// the focus with its whole text selected, so the correction typed replaces
// it. The command's button is left without the focus, also when Enter on it
// pressed it: its Enter would raise the same message again. The box is a text
// box, a combo (an editable one's text is selected) or any control the user
// corrects; a box on a page not shown is shown by the caller first. Returns
// the button that answered the message.
QMessageBox::StandardButton refuseEntry(QWidget *box, const MessageRequest &message);
// The focus half alone, where the message was told by other means (a
// question, a session's notices).
void focusRefusedEntry(QWidget *box);

// The box that tells of a failed database step, the same on every screen:
// the caller's sentence (what failed: "部門の読み込み中にエラーが発生しました。"
// or "献立を保存できませんでした。"), a carriage return, the engine's number,
// a blank and its description. OK only; the stop icon and the title
// "データベースエラー" unless the screen gives its own.
struct DbError;
inline constexpr const char *kDbErrorTitle = "データベースエラー";
void showDbError(const QString &sentence, const DbError &err,
                 const QString &title = QString::fromUtf8(kDbErrorTitle),
                 QMessageBox::Icon icon = QMessageBox::Critical);

// ---------------------------------------------------------------------------
// Small screen helpers every screen uses.

class QComboBox;
class QLineEdit;
class QWidget;

// 15 twips make one pixel (at 96 dpi, Qt's device-independent pixel).
inline constexpr int kTwipsPerPixel = 15;

// Centres a form on its screen, 1500 twips (100 px) above the true centre:
// top = (screen height - form height - 1500) / 2, left = (screen width -
// form width) / 2, frame included. For a screen inside the main window's MDI
// area, call it after showChildScreen(): it then moves the sub-window within
// the area by the same rule.
//
// The place is then kept inside the area the form lives in: the MDI area's
// visible part for a sub-window, the screen's available geometry (without
// panels and taskbars) for a window. A form that fits there is moved back in
// where the rule would put an edge outside; a larger one is placed at the
// area's top left edge, never above or left of it, so its title bar always
// shows (the MDI area scrolls to the rest, ui/Screens.h).
void CenterForm(QWidget *form);
// That placement: top left corner for a frame of the given size in bounds,
// from the place the centring rule wants.
QPoint placeInside(QPoint wanted, QSize frame, const QRect &bounds);

// Focus colours (the designs give them as the BGR values &HFFFFC0, &HC0C0C0
// and &HC0FFFF).
inline const QColor kButtonFocusOnColor = QColor(0xC0, 0xFF, 0xFF);  // light cyan
inline const QColor kButtonFocusOffColor = QColor(0xC0, 0xC0, 0xC0); // light grey
inline const QColor kFieldFocusOnColor = QColor(0xFF, 0xFF, 0xC0);   // light yellow
// A colour of the platform's colour values (&HBBGGRR: blue in the high byte).
inline QColor colorFromBgr(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}
// Background colour of any control: its Base and Button palette roles, and
// for anything but a button the Window role, filled behind the contents.
void SetBackColor(QWidget *control, const QColor &color);
// Text colour of any control (its WindowText, ButtonText and Text roles).
void SetForeColor(QWidget *control, const QColor &color);
void ButtonFocusOn(QWidget *control);
void ButtonFocusOff(QWidget *control);
void FieldFocusOn(QWidget *control);
// Back to the window background of the platform (the Base palette role).
void FieldFocusOff(QWidget *control);

// Turns the character limit of every line edit of the form (a maxLength below
// Qt's "no limit" 32767) into a byte limit of the same number. Call it once
// the form's line edits exist (end of the constructor, as Form_Load did).
void SetTextLimit(QWidget *form);
// Limits a line edit to that many bytes of code page 932 text (half-width
// characters count 1, full-width 2) and clears its character limit. Typing or
// an input-method result past the limit is refused, a paste is cut to what
// fits; text set by the program is left whole. A character the code page
// cannot hold is refused with unencodableCharMessage(). A limit of 0 or less
// removes the byte limit.
void LimitTextBytes(QLineEdit *box, qint32 bytes);
// The byte limit LimitTextBytes gave the box, or 0.
qint32 TextByteLimit(const QLineEdit *box);
// unencodableCharMessage(), the message for a character code page 932
// cannot hold, is base/Cp932.h's.

// True for the digits 48-57, Backspace (8) and the full stop (46). Pass the
// character code of the key's text (QKeyEvent::text()), as a key filter of a
// numeric field does before it lets the key through.
bool IsNumericKey(qint16 keyCode);
// The n-th (from 0) comma-separated item of text; empty when there is none.
// No quoting: only "," separates, blanks are kept.
QString GetCsvItem(const QString &text, qint16 n);
// Lets the combo's drop-down list show every item at once. The second
// argument is ignored: the count is read from the combo itself.
void SetComboHeight(QComboBox *combo, qint16 itemCount = 0);
