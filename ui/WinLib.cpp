#include "ui/WinLib.h"

#include "base/Cp932.h"
#include "base/Globals.h"
#include "db/Database.h"
#include "ui/BusyWindow.h"
#include "ui/InputGate.h"
#include "ui/Screens.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
MessageHook &hook()
{
    static MessageHook h;
    return h;
}

DeferredMessages *&activeDeferral()
{
    static DeferredMessages *deferral = nullptr;
    return deferral;
}

// The window a box stands over (its parent: the box's window is that
// window's transient child, which the window manager or the compositor
// keeps above it and, where it places a dialog, places over it): the active
// window; while none of the program's is active (on Wayland a window is
// active only once the compositor has said so, so not just as a window of
// the program opened or closed, nor while the user works in another
// program), the dialog that runs its own loop, else the window of the screen
// the message comes from. With none, the box would be a window of its own,
// put anywhere on the screen.
QWidget *windowUnderTheBox()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    QWidget *screen = currentScreen();
    return screen ? screen->window() : nullptr;
}
} // namespace

DeferredMessages::DeferredMessages() : m_outer(activeDeferral())
{
    activeDeferral() = this;
}

DeferredMessages::~DeferredMessages()
{
    activeDeferral() = m_outer;
}

MessageHook setMessageHook(MessageHook h)
{
    MessageHook old = std::move(hook());
    hook() = std::move(h);
    return old;
}

QMessageBox::StandardButton showMessage(MessageRequest r)
{
    // A box without a title of its own, or with the program's title, is
    // titled with the caption of the screen it comes from; the program's
    // title stays where there is no screen or it has no caption.
    if (r.title.isEmpty() || r.title == kProgramTitle) {
        const QWidget *screen = currentScreen();
        const QString caption = screen ? screen->windowTitle() : QString();
        r.title = caption.isEmpty() ? kProgramTitle : caption;
    }
    if (activeDeferral() && r.buttons == QMessageBox::Ok) {
        activeDeferral()->putOff(r);
        return QMessageBox::Ok;
    }
    // A box never opens over the busy window: it steps aside meanwhile.
    const BusyWindowAside aside;
    if (hook())
        return hook()(r);
    // The program's messages end their lines with CR LF or a lone CR; Qt
    // breaks lines only at LF.
    QString text = r.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(r.icon, r.title, text, r.buttons, windowUnderTheBox());
    box.setTextFormat(Qt::PlainText);
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    // Qt wraps a text wider than 500 pixels, which puts the last characters
    // of a line a little longer than that on a line of their own: the label
    // is made as wide as the message's longest line, up to what the box can
    // hold on the screen.
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const QFontMetrics fm(label->font());
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        // A short message under a long title: the box is made wide enough
        // for the title bar to show the title whole beside its icon and
        // buttons (drawn by the window manager, in a bold face).
        widest = std::max(widest, messageTitleRoom(r.title, label->font()));
        label->setMinimumWidth(std::min(widest, messageLineLimit(box.screen())));
    }
    inputgate::guard(&box);
    return QMessageBox::StandardButton(box.exec());
}

int messageTitleRoom(const QString &title, const QFont &font)
{
    QFont bold(font);
    bold.setBold(true);
    // The title bar's icon and its three buttons take about 80 pixels more
    // than the icon and the margins the box puts beside its label.
    return QFontMetrics(bold).horizontalAdvance(title) + 80;
}

int messageLineLimit(const QScreen *screen)
{
    // Qt's own limit of a box on the screen, less the icon and the margins.
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    const int boxLimit = screenWidth <= 1024 ? screenWidth : std::min(screenWidth - 480, 1000);
    return boxLimit - 120;
}

qint16 MsgYesNo(const QString &prompt, const QString &title)
{
    const auto b = showMessage({QMessageBox::Question, prompt, title,
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes});
    return b == QMessageBox::Yes ? vbYes : vbNo;
}

int MsgCritical(const QString &prompt, const QString &title)
{
    showMessage({QMessageBox::Critical, prompt, title, QMessageBox::Ok, QMessageBox::Ok});
    return 1;
}

QMessageBox::StandardButton refuseEntry(QWidget *box, const MessageRequest &message)
{
    const QPointer<QWidget> refused = box;
    const QMessageBox::StandardButton answer = showMessage(message);
    focusRefusedEntry(refused);
    return answer;
}

void focusRefusedEntry(QWidget *box)
{
    if (!box || !box->isVisible() || !box->isEnabled())
        return;
    // The window's focus child even while the message's window still holds
    // the activation: the window manager gives the window back its focus
    // child, and the selection stays over the change of window.
    box->setFocus(Qt::OtherFocusReason);
    if (auto *line = qobject_cast<QLineEdit *>(box)) {
        line->selectAll();
    } else if (auto *combo = qobject_cast<QComboBox *>(box); combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    } else {
        // A choice (an option, a list) shows its focus frame, as after Tab:
        // without a text to select, the frame tells where the keys go.
        box->window()->setAttribute(Qt::WA_KeyboardFocusChange);
        box->update();
    }
}

void showDbError(const QString &sentence, const DbError &err, const QString &title, QMessageBox::Icon icon)
{
    showMessage({icon, sentence + QLatin1Char('\r') + err.text(), title, QMessageBox::Ok, QMessageBox::Ok});
}

QMessageBox::StandardButton MsgBox(const QString &prompt, QMessageBox::Icon icon,
                                   const QString &title, QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton)
{
    return showMessage({icon, prompt, title, buttons, defaultButton});
}

// ---------------------------------------------------------------------------
// Centring and focus colours

void CenterForm(QWidget *form)
{
    if (!form)
        return;
    QWidget *target = form;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        target = sub;
    QScreen *screen = target->screen() ? target->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = target->isWindow() ? target->frameGeometry().size() : target->size();
    // In twips, single precision, top before left.
    const float tw = float(kTwipsPerPixel);
    const float top = (float(area.height()) * tw - float(size.height()) * tw - 1500.0f) / 2.0f;
    const float left = (float(area.width()) * tw - float(size.width()) * tw) / 2.0f;
    QPoint pos(qRound(left / tw), qRound(top / tw));
    QRect bounds;
    if (target->isWindow()) {
        pos += area.topLeft();
        bounds = screen->availableGeometry();
    } else if (auto *sub = qobject_cast<QMdiSubWindow *>(target); sub && sub->mdiArea()) {
        bounds = sub->mdiArea()->viewport()->rect();
    }
    if (bounds.isValid())
        pos = placeInside(pos, size, bounds);
    target->move(pos);
}

QPoint placeInside(QPoint wanted, QSize frame, const QRect &bounds)
{
    // Back inside at the far edges first, then at the near ones, which win
    // when the frame is larger than the bounds.
    QPoint p = wanted;
    p.setX(std::min(p.x(), bounds.x() + bounds.width() - frame.width()));
    p.setY(std::min(p.y(), bounds.y() + bounds.height() - frame.height()));
    p.setX(std::max(p.x(), bounds.x()));
    p.setY(std::max(p.y(), bounds.y()));
    return p;
}

void SetBackColor(QWidget *control, const QColor &color)
{
    if (!control)
        return;
    QPalette p = control->palette();
    p.setColor(QPalette::Base, color);
    p.setColor(QPalette::Button, color);
    // A panel, box or label shows the colour behind its contents too.
    const bool button = control->inherits("QAbstractButton");
    if (!button)
        p.setColor(QPalette::Window, color);
    control->setPalette(p);
    if (!button)
        control->setAutoFillBackground(true);
}

void SetForeColor(QWidget *control, const QColor &color)
{
    if (!control)
        return;
    QPalette p = control->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::ButtonText, color);
    p.setColor(QPalette::Text, color);
    control->setPalette(p);
}

void ButtonFocusOn(QWidget *control) { SetBackColor(control, kButtonFocusOnColor); }
void ButtonFocusOff(QWidget *control) { SetBackColor(control, kButtonFocusOffColor); }
void FieldFocusOn(QWidget *control) { SetBackColor(control, kFieldFocusOnColor); }

void FieldFocusOff(QWidget *control)
{
    if (control)
        SetBackColor(control, QApplication::palette(control).color(QPalette::Base));
}

// ---------------------------------------------------------------------------
// Byte limits of line edits

namespace {

const char kLimiterName[] = "ZenbakoTextByteLimiter";

// Bytes of text in code page 932; a character the code page cannot hold (set
// by the program, never typed) counts as two.
int lenientBytes(const QString &text)
{
    const int n = cp932::byteCount(text);
    if (n >= 0)
        return n;
    int total = 0;
    for (const char32_t c : text.toUcs4()) {
        const int one = cp932::byteCount(QString::fromUcs4(&c, 1));
        total += one < 0 ? 2 : one;
    }
    return total;
}

struct FittedChange {
    QString text;     // the text to keep
    int cursor = 0;   // cursor after the kept insertion
    QString refused;  // a character the code page cannot hold, when one was inserted
};

// The change from before to after with its inserted part cut to what fits in
// limit bytes. An inserted character the code page cannot hold refuses the
// whole change.
FittedChange fitChange(const QString &before, const QString &after, int limit)
{
    const qsizetype common = qMin(before.size(), after.size());
    qsizetype head = 0;
    while (head < common && before.at(head) == after.at(head))
        ++head;
    if (head > 0 && head < after.size() && after.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < common - head
           && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate())
        --tail;
    const QString inserted = after.mid(head, after.size() - head - tail);
    FittedChange out;
    const QString bad = cp932::firstUnencodable(inserted);
    if (!bad.isEmpty()) {
        out.text = before;
        out.cursor = int(head);
        out.refused = bad;
        return out;
    }
    const QString kept = after.left(head) + after.right(tail);
    const QString fitted = cp932::truncateToBytes(inserted, qMax(0, limit - lenientBytes(kept)));
    out.text = after.left(head) + fitted + after.right(tail);
    out.cursor = int(head + fitted.size());
    return out;
}

class TextByteLimiter : public QObject {
public:
    TextByteLimiter(QLineEdit *box, int limit)
        : QObject(box), m_box(box), m_limit(limit), m_good(box->text())
    {
        setObjectName(QLatin1String(kLimiterName));
        box->installEventFilter(this);
        // A line edit reports a user's change as textEdited, then textChanged;
        // text set by the program comes as textChanged alone.
        connect(box, &QLineEdit::textEdited, this, [this] { m_edited = true; });
        connect(box, &QLineEdit::textChanged, this, [this](const QString &t) { onTextChanged(t); });
    }
    int limit() const { return m_limit; }
    void setLimit(int limit) { m_limit = limit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_box || m_resending || m_box->isReadOnly())
            return false;
        if (event->type() == QEvent::KeyPress)
            return onKeyPress(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::InputMethod)
            return onInputMethod(static_cast<QInputMethodEvent *>(event));
        return false;
    }

private:
    // The text without its selection, and where an insertion goes.
    QString textWithoutSelection(int *at) const
    {
        QString text = m_box->text();
        *at = m_box->cursorPosition();
        if (m_box->hasSelectedText()) {
            *at = m_box->selectionStart();
            text.remove(*at, m_box->selectedText().size());
        }
        return text;
    }

    // What fits of s when it is inserted at the cursor (replacing the
    // selection and, for an input method, replaceLength characters from
    // replaceStart relative to the cursor).
    QString fitInsertion(const QString &s, QString *refused, int replaceStart = 0,
                         int replaceLength = 0) const
    {
        *refused = cp932::firstUnencodable(s);
        if (!refused->isEmpty())
            return QString();
        int at = 0;
        QString kept = textWithoutSelection(&at);
        at = qBound(0, at + replaceStart, int(kept.size()));
        kept.remove(at, replaceLength);
        return cp932::truncateToBytes(s, qMax(0, m_limit - lenientBytes(kept)));
    }

    bool onKeyPress(QKeyEvent *key)
    {
        if (key->matches(QKeySequence::Paste)) {
            const QString clip = QGuiApplication::clipboard()->text(QClipboard::Clipboard);
            QString refused;
            const QString fitted = fitInsertion(clip, &refused);
            if (refused.isEmpty() && fitted == clip)
                return false;
            if (!refused.isEmpty())
                refuseLater(refused);
            else
                m_box->insert(fitted);
            return true;
        }
        const QString text = key->text();
        const Qt::KeyboardModifiers mods = key->modifiers()
            & ~(Qt::ShiftModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier);
        if (text.isEmpty() || mods != Qt::NoModifier || text.at(0).unicode() < 0x20
            || text.at(0).unicode() == 0x7f)
            return false;
        QString refused;
        const QString fitted = fitInsertion(text, &refused);
        if (refused.isEmpty() && fitted == text)
            return false;
        if (!refused.isEmpty())
            refuseLater(refused);
        else
            QApplication::beep();
        return true; // typing past the limit is refused whole
    }

    bool onInputMethod(QInputMethodEvent *ime)
    {
        const QString commit = ime->commitString();
        if (commit.isEmpty())
            return false;
        QString refused;
        const QString fitted =
            fitInsertion(commit, &refused, ime->replacementStart(), ime->replacementLength());
        if (refused.isEmpty() && fitted == commit)
            return false;
        // The input method's result goes in cut to what fits.
        QInputMethodEvent cut(ime->preeditString(), ime->attributes());
        cut.setCommitString(fitted, ime->replacementStart(), ime->replacementLength());
        m_resending = true;
        QCoreApplication::sendEvent(m_box, &cut);
        m_resending = false;
        if (!refused.isEmpty())
            refuseLater(refused);
        else
            QApplication::beep();
        return true;
    }

    void onTextChanged(const QString &text)
    {
        if (!m_edited) {
            m_good = text; // set by the program: kept whole
            return;
        }
        m_edited = false;
        const FittedChange f = fitChange(m_good, text, m_limit);
        if (f.refused.isEmpty() && f.text == text) {
            m_good = text;
            return;
        }
        // A change the event filter did not see (a paste from the context
        // menu, a drop) went too far: put it right once the line edit has
        // finished with it.
        QMetaObject::invokeMethod(this, [this] { correct(); }, Qt::QueuedConnection);
    }

    void correct()
    {
        const QString current = m_box->text();
        const FittedChange f = fitChange(m_good, current, m_limit);
        if (f.text != current) {
            m_box->setText(f.text);
            m_box->setCursorPosition(f.cursor);
        }
        m_good = f.text;
        if (!f.refused.isEmpty())
            refuseLater(f.refused);
    }

    void refuseLater(const QString &character)
    {
        // Shown once the event that brought the character is done with.
        QMetaObject::invokeMethod(
            this,
            [character] {
                MsgBox(unencodableCharMessage(character), QMessageBox::Warning);
            },
            Qt::QueuedConnection);
    }

    QLineEdit *m_box;
    int m_limit;
    QString m_good;  // the last text that kept the limit (or that the program set)
    bool m_edited = false;
    bool m_resending = false;
};

TextByteLimiter *limiterOf(const QLineEdit *box)
{
    if (!box)
        return nullptr;
    return dynamic_cast<TextByteLimiter *>(
        box->findChild<QObject *>(QLatin1String(kLimiterName), Qt::FindDirectChildrenOnly));
}

// QLineEdit's maxLength when it has no limit.
constexpr int kNoCharLimit = 32767;

} // namespace

void LimitTextBytes(QLineEdit *box, qint32 bytes)
{
    if (!box)
        return;
    TextByteLimiter *limiter = limiterOf(box);
    if (bytes <= 0) {
        delete limiter;
    } else if (limiter) {
        limiter->setLimit(bytes);
    } else {
        new TextByteLimiter(box, bytes);
    }
    box->setMaxLength(kNoCharLimit);
}

qint32 TextByteLimit(const QLineEdit *box)
{
    const TextByteLimiter *limiter = limiterOf(box);
    return limiter ? limiter->limit() : 0;
}

void SetTextLimit(QWidget *form)
{
    if (!form)
        return;
    const QList<QLineEdit *> boxes = form->findChildren<QLineEdit *>();
    for (QLineEdit *box : boxes) {
        if (box->maxLength() > 0 && box->maxLength() < kNoCharLimit)
            LimitTextBytes(box, box->maxLength());
    }
}

// ---------------------------------------------------------------------------
// Text, date and combo helpers

bool IsNumericKey(qint16 keyCode)
{
    return (keyCode >= 48 && keyCode <= 57) || keyCode == 8 || keyCode == 46;
}

QString GetCsvItem(const QString &text, qint16 n)
{
    QString item;
    int count = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char(',')) {
            if (count == n)
                break;
            ++count;
            item.clear();
        } else {
            item += c;
        }
    }
    if (count != n)
        item.clear();
    return item;
}

void SetComboHeight(QComboBox *combo, qint16 /*itemCount*/)
{
    if (combo)
        combo->setMaxVisibleItems(qMax(1, combo->count()));
}
