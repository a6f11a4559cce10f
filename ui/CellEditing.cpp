#include "ui/CellEditing.h"

#include "ui/InputGate.h"
#include "ui/LongWork.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QScopedValueRollback>
#include <QTimer>
#include <QValidator>

#include <utility>

namespace {

// Opens the editor of the current cell when it is clicked, after the
// double-click time, unless a key, a double-click or another cell came first.
class ClickedCellEditor : public QObject {
public:
    explicit ClickedCellEditor(QAbstractItemView *view) : QObject(view), m_view(view)
    {
        setObjectName(QStringLiteral("celledit::ClickedCellEditor"));
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &ClickedCellEditor::openEditor);
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

    bool enabled = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::FocusOut:
            m_timer.stop();
            break;
        case QEvent::MouseButtonPress:
            if (watched == m_view->viewport()) {
                m_timer.stop();
                auto *mouse = static_cast<QMouseEvent *>(event);
                const QModelIndex at = m_view->indexAt(mouse->position().toPoint());
                // As Qt's trigger: the cell was current and selected, and no
                // editor was open (this press closes it).
                m_pressed = enabled && mouse->button() == Qt::LeftButton && mouse->modifiers() == Qt::NoModifier
                                    && at.isValid() && at == m_view->currentIndex()
                                    && m_view->selectionModel()->isSelected(at) && !editorOpen()
                                ? QPersistentModelIndex(at)
                                : QPersistentModelIndex();
            }
            break;
        case QEvent::MouseButtonRelease:
            if (watched == m_view->viewport()) {
                auto *mouse = static_cast<QMouseEvent *>(event);
                if (m_pressed.isValid() && mouse->button() == Qt::LeftButton
                    && m_view->indexAt(mouse->position().toPoint()) == m_pressed) {
                    m_clicked = m_pressed;
                    m_timer.start(QApplication::doubleClickInterval());
                }
                m_pressed = QPersistentModelIndex();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A cell editor has the focus (editors are children of the viewport).
    bool editorOpen() const
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && focus != m_view->viewport() && m_view->viewport()->isAncestorOf(focus);
    }

    void openEditor()
    {
        if (enabled && m_clicked.isValid() && m_clicked == m_view->currentIndex() && m_view->hasFocus()
            && (m_clicked.flags() & Qt::ItemIsEditable) && !editorOpen())
            m_view->edit(m_clicked);
        m_clicked = QPersistentModelIndex();
    }

    QAbstractItemView *m_view;
    QTimer m_timer;
    QPersistentModelIndex m_pressed;
    QPersistentModelIndex m_clicked;
};

// The composition the input method shows in a widget, as its last event
// gave it: kept for a cell's editor by its delegate, and for every other
// widget by the close watch (below), so that an end of the edit or a close
// stores the kana the user sees.
constexpr const char *kComposing = "celledit.composing";

// While the input method's composition is reset, what it hands over goes to
// the widget the kana were composed in, not to another window: fcitx5's
// front end commits its kana into the focus it finds, and as another window
// of the program takes the keys that is a widget of that window.
class CommitsInto : public QObject {
public:
    explicit CommitsInto(QWidget *composedIn) : m_composedIn(composedIn) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethod || !m_composedIn || !watched->isWidgetType()
            || static_cast<QWidget *>(watched)->window() == m_composedIn->window())
            return false;
        if (const QString text = static_cast<QInputMethodEvent *>(event)->commitString(); !text.isEmpty()) {
            QInputMethodEvent commit;
            commit.setCommitString(text);
            QCoreApplication::sendEvent(m_composedIn, &commit);
        }
        return true;
    }

private:
    QPointer<QWidget> m_composedIn;
};

// The composition a widget shows, committed into it as shown: the input
// method is asked to end it (fcitx5's front end commits it, ibus's drops
// it, and a front end's commit() is not every front end's), and what it has
// not committed the widget takes as it showed it.
void commitComposition(QWidget *widget)
{
    if (!widget || widget->property(kComposing).toString().isEmpty())
        return;
    const QPointer<QWidget> alive = widget;
    {
        const CommitsInto into(widget);
        QGuiApplication::inputMethod()->reset();
    }
    const QString composing = alive ? widget->property(kComposing).toString() : QString();
    if (!composing.isEmpty()) {
        QInputMethodEvent commit;
        commit.setCommitString(composing);
        QCoreApplication::sendEvent(widget, &commit);
    }
}

// Closes the cell editor open in a view without storing it.
void closeOpenEditor(QAbstractItemView *view)
{
    QWidget *editor = view->indexWidget(view->currentIndex());
    if (QWidget *focus = QApplication::focusWidget(); !editor && focus && view->viewport()->isAncestorOf(focus))
        editor = focus;
    if (editor)
        emit view->itemDelegateForIndex(view->currentIndex())->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

int &pendingRefusals()
{
    static int pending = 0;
    return pending;
}

// Every entry a CellSave was told was refused, counted.
int &cellRefusals()
{
    static int refusals = 0;
    return refusals;
}

void selectAllOf(QWidget *box)
{
    if (auto *line = qobject_cast<QLineEdit *>(box))
        line->selectAll();
}

// Opens a cell's editor on a text, all of it selected; an editor still open
// on the cell keeps its text and takes the focus.
void openEditorOn(QAbstractItemView *view, const QModelIndex &index, const QString &typed)
{
    if (QWidget *open = view->indexWidget(index); open && view->currentIndex() == index) {
        open->setFocus(Qt::OtherFocusReason);
        selectAllOf(open);
        return;
    }
    closeOpenEditor(view);
    view->setCurrentIndex(index);
    view->scrollTo(index);
    view->setFocus(Qt::OtherFocusReason);
    if (view->currentIndex() != index || !(index.flags() & Qt::ItemIsEditable))
        return;
    view->edit(index);
    if (auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index))) {
        editor->setText(typed);
        editor->selectAll();
    }
}

// A refused entry: its boxes, shown once the gesture that ended the edit is
// over (the next pass of the event loop), every key and click dropped until
// then; then what the gesture left settled (settle) and the entry put back
// (putBack). One per owner (the grid, or the field's window): a second
// refusal before the boxes showed adds its boxes. An entry taken with boxes
// (a write put right) shows them the same way and puts nothing back.
class Refusal : public QObject {
public:
    static constexpr const char *kName = "celledit::Refusal";

    static void add(QObject *owner, const QList<MessageRequest> &boxes, std::function<void()> settle,
                    std::function<void()> putBack)
    {
        if (!owner)
            owner = qApp;
        auto *refusal = owner->findChild<Refusal *>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly);
        if (!refusal)
            refusal = new Refusal(owner);
        refusal->m_boxes << boxes;
        if (!refusal->m_settle)
            refusal->m_settle = std::move(settle);
        if (!refusal->m_putBack)
            refusal->m_putBack = std::move(putBack);
    }
    ~Refusal() override
    {
        inputgate::release(this);
        if (m_counted)
            --pendingRefusals();
    }

private:
    explicit Refusal(QObject *owner) : QObject(owner)
    {
        setObjectName(QString::fromLatin1(kName));
        ++pendingRefusals();
        inputgate::hold(this);
        QMetaObject::invokeMethod(this, [this] { show(); }, Qt::QueuedConnection);
    }

    void show()
    {
        inputgate::release(this);
        // A refusal during the boxes or the put-back is one of its own.
        setObjectName(QString());
        // The owner may go while a box is up, and this object with it: what
        // follows the boxes uses copies, and putBack checks its own
        // pointers. The refusal stays pending until its entry is back.
        const std::function<void()> settle = m_settle;
        const std::function<void()> putBack = m_putBack;
        const QList<MessageRequest> boxes = m_boxes;
        m_counted = false;
        struct Pending {
            ~Pending() { --pendingRefusals(); }
        } pending;
        deleteLater();
        if (settle)
            settle();
        for (const MessageRequest &box : boxes)
            showMessage(box);
        if (putBack)
            putBack();
    }

    std::function<void()> m_settle;
    std::function<void()> m_putBack;
    QList<MessageRequest> m_boxes;
    bool m_counted = true;
};

// What a refusal or a taken entry leaves to do once the gesture is over:
// boxes go through a Refusal; a refusal without boxes (a beep) is put back
// before the next key or click reaches the program.
void afterCheck(QObject *owner, const QList<MessageRequest> &boxes, bool refused, std::function<void()> settle,
                std::function<void()> putBack)
{
    if (!boxes.isEmpty()) {
        if (refused)
            Refusal::add(owner, boxes, std::move(settle), std::move(putBack));
        else
            Refusal::add(owner, boxes, {}, {});
        return;
    }
    if (!refused)
        return;
    ++pendingRefusals();
    inputgate::beforeNextInput(qApp, [settle = std::move(settle), putBack = std::move(putBack)] {
        // Pending until the entry is back: the control the focus passes
        // through on its way is not checked.
        struct Pending {
            ~Pending() { --pendingRefusals(); }
        } pending;
        if (settle)
            settle();
        if (putBack)
            putBack();
    });
}

QAbstractItemView *viewOf(const QWidget *editor)
{
    for (QWidget *w = editor ? editor->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *view = qobject_cast<QAbstractItemView *>(w))
            return view;
    return nullptr;
}

bool isEnter(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A line edit's validator has its fixup before Enter stores its text, as
// Qt's delegate does: false when the text stays unacceptable.
bool fixedUp(QWidget *editor)
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line || !line->validator() || line->hasAcceptableInput())
        return true;
    QString text = line->text();
    line->validator()->fixup(text);
    line->setText(text);
    return line->hasAcceptableInput();
}

// A widget asked to close (a screen's close button, its ×, Alt+F4, the main
// window's × closing every screen, the end of the session) commits the kana
// composed in the text box that has the focus in it, and ends the open cell
// of each grid of its own as Enter ends it, before the widget's own close
// steps run: the entry is checked and stored, or refused, and a refused
// entry refuses the close (its box, the editor open on the text). One
// application filter for every text box and every grid with an
// EditDelegate, so a screen has nothing of its own to do for it and cannot
// forget it.
class CloseWatch : public QObject {
public:
    static void install()
    {
        static QPointer<CloseWatch> watch;
        if (!watch && qApp) {
            watch = new CloseWatch(qApp);
            qApp->installEventFilter(watch);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::InputMethod && watched->isWidgetType()) {
            watched->setProperty(kComposing, static_cast<QInputMethodEvent *>(event)->preeditString());
            return false;
        }
        if (event->type() != QEvent::Close || !watched->isWidgetType())
            return false;
        // While long work runs a close does nothing, or waits for the work's
        // end (ui/Screens.h, app/MDIFormTop.h): the edit stays as it is.
        if (LongWork::running())
            return false;
        // The kana composed in a text box are stored with its text, as a
        // click on the close button commits them as the focus goes: left to
        // the window manager's close (Alt+F4), the screen's save read the
        // box without them (献立を立てる kept the dish's old name). A cell's
        // editor commits its own (finishEdit, below).
        auto *closing = static_cast<QWidget *>(watched);
        if (QWidget *focus = QApplication::focusWidget();
            focus && (focus == closing || closing->isAncestorOf(focus)) && !qobject_cast<QAbstractItemView *>(focus)
            && !viewOf(focus))
            commitComposition(focus);
        bool refused = false;
        for (QAbstractItemView *view : gridsOf(closing)) {
            // An entry refused a moment ago waits for its box and its
            // put-back: a close now would lose it.
            if (celledit::refusalPending() || !celledit::finishEdit(view)) {
                refused = true;
                break;
            }
        }
        if (!refused)
            return false;
        event->ignore();
        return true;
    }

private:
    using QObject::QObject;

    // The grids with an open cell of an EditDelegate in the widget's own
    // area: not those of a window or a sub-window inside it, which get a
    // close of their own (the main window closes its screens one by one).
    static QList<QAbstractItemView *> gridsOf(QWidget *closing)
    {
        QList<QAbstractItemView *> views;
        QList<QAbstractItemView *> inside = closing->findChildren<QAbstractItemView *>();
        if (auto *self = qobject_cast<QAbstractItemView *>(closing))
            inside.prepend(self);
        for (QAbstractItemView *view : inside) {
            if (!dynamic_cast<celledit::EditDelegate *>(view->itemDelegateForIndex(view->currentIndex()))
                || !view->indexWidget(view->currentIndex()))
                continue;
            bool own = true;
            for (QWidget *w = view; w && w != closing; w = w->parentWidget())
                if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w)) {
                    own = false;
                    break;
                }
            if (own)
                views << view;
        }
        return views;
    }
};

} // namespace

namespace celledit {

void setEditTriggers(QAbstractItemView *view, QAbstractItemView::EditTriggers triggers)
{
    auto *clicks = view->findChild<ClickedCellEditor *>(QStringLiteral("celledit::ClickedCellEditor"),
                                                        Qt::FindDirectChildrenOnly);
    if (!clicks && triggers.testFlag(QAbstractItemView::SelectedClicked))
        clicks = new ClickedCellEditor(view);
    if (clicks)
        clicks->enabled = triggers.testFlag(QAbstractItemView::SelectedClicked);
    view->setEditTriggers(triggers & ~QAbstractItemView::EditTriggers(QAbstractItemView::SelectedClicked));
}

// ---------------------------------------------------------------------------

void installCloseWatch()
{
    CloseWatch::install();
}

EditDelegate::EditDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool EditDelegate::passesOn(const QKeyEvent *key) const
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return mods == Qt::NoModifier;
    case Qt::Key_Home:
    case Qt::Key_End:
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

bool EditDelegate::endsEdit(const QKeyEvent *key) const
{
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (isEnter(key))
        return mods == Qt::NoModifier;
    if (key->key() == Qt::Key_Tab)
        return mods == Qt::NoModifier;
    if (key->key() == Qt::Key_Backtab)
        return mods == Qt::NoModifier || mods == Qt::ShiftModifier;
    return EditDelegate::passesOn(key);
}

bool EditDelegate::endEdit(QWidget *editor, const QKeyEvent *key)
{
    QAbstractItemView *view = viewOf(editor);
    const QPersistentModelIndex index = view ? view->currentIndex() : QModelIndex();
    // A check of an entry under way (a box it shows waits for its answer)
    // decides that entry: a close meanwhile does not end the edit again.
    if (m_checking)
        return false;
    if (!view || view->indexWidget(index) != editor) {
        // Not the current cell's editor: stored and closed as Qt does.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
        return true;
    }
    if ((!key || isEnter(key)) && !fixedUp(editor))
        return false;
    const QPointer<QWidget> open = editor;
    const int refusals = cellRefusals();
    {
        const QScopedValueRollback ending(m_ending, QPointer<QWidget>(editor));
        const QScopedValueRollback checking(m_checking, true);
        emit commitData(editor);
    }
    if (cellRefusals() != refusals) {
        if (open) {
            open->setFocus(Qt::OtherFocusReason);
            selectAllOf(open);
        }
        return false;
    }
    if (!open || view->indexWidget(index) != open)
        return true; // the grid was filled again meanwhile
    const bool passOn = key && passesOn(key);
    QAbstractItemDelegate::EndEditHint hint = QAbstractItemDelegate::NoHint;
    if (!key || isEnter(key))
        hint = QAbstractItemDelegate::SubmitModelCache;
    else if (passOn)
        hint = QAbstractItemDelegate::NoHint;
    else if (key->key() == Qt::Key_Tab)
        hint = QAbstractItemDelegate::EditNextItem;
    else if (key->key() == Qt::Key_Backtab)
        hint = QAbstractItemDelegate::EditPreviousItem;
    emit closeEditor(editor, hint);
    if (passOn) {
        QKeyEvent pass(key->type(), key->key(), key->modifiers(), key->text());
        QCoreApplication::sendEvent(view, &pass);
    }
    return true;
}

bool EditDelegate::focusLeft(QWidget *editor, const QFocusEvent *event)
{
    if (m_ending == editor)
        return false;
    // A box (or another dialog shown modally over the grid), a menu or
    // another program: the edit goes on. Another window of the program
    // taking the keys ends it, as in Qt.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::PopupFocusReason)
        return false;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != editor->window())
        return false;
    const bool otherWindow = reason == Qt::ActiveWindowFocusReason;
    // Another program: the input method commits the kana composed here as
    // the focus leaves the program, into this editor, which they stay in.
    if (otherWindow && !QApplication::activeWindow())
        return false;
    if (!otherWindow) {
        // A move inside the editor, or nowhere (the grid going).
        QWidget *now = QApplication::focusWidget();
        if (!now)
            return false;
        for (QWidget *w = now; w; w = w->parentWidget())
            if (w == editor)
                return false;
    }
    const QPointer<QWidget> open = editor;
    // Another window of the program: the kana shown are stored with the
    // rest. Left to the input method, fcitx5's front end committed them
    // into that window's focus as the edit ended here (its text refilled
    // from the stored cell), and the cell was stored without them: empty,
    // where the composition had replaced its selected text.
    if (otherWindow) {
        commitShown(editor);
        if (!open)
            return false;
    }
    const QPointer<QWidget> parent = editor->parentWidget();
    const int refusals = cellRefusals();
    {
        const QScopedValueRollback checking(m_checking, true);
        emit commitData(editor);
    }
    if (cellRefusals() != refusals && reason == Qt::MouseFocusReason)
        inputgate::dropMouseGesture();
    if (open && open->isVisible())
        emit closeEditor(open, QAbstractItemDelegate::NoHint);
    // The grid keeps its window's focus, as in Qt: the window's next control
    // would have it when the window is active again.
    if (otherWindow && parent)
        parent->setFocus(Qt::OtherFocusReason);
    return false;
}

namespace {
// What a cell's line editor held as a composition began in it: its text,
// its cursor, and the part selected, which the composition replaced.
constexpr const char *kBeforeComposing = "celledit.beforeComposing";
} // namespace

QWidget *EditDelegate::composingEditor(const QAbstractItemView *view) const
{
    const QModelIndex current = view->currentIndex();
    QWidget *editor = view->indexWidget(current);
    if (!editor || editor->hasFocus() || view->itemDelegateForIndex(current) != this)
        return nullptr;
    return editor;
}

void EditDelegate::commitShown(QWidget *editor)
{
    // The composition shown is committed, as a click elsewhere commits it
    // in a text box, before the edit ends: left to Qt, a click or a key
    // moved the cursor and stored the editor's text without the kana (the
    // cell's old text, or the part of it selected, was already gone,
    // replaced as the composition began), a close stored it so too, or a
    // grid took the open editor for a refused entry and dropped the click.
    commitComposition(editor);
}

bool EditDelegate::givenUp(QLineEdit *editor, QInputMethodEvent *event)
{
    const QVariantList before = editor->property(kBeforeComposing).toList();
    if (!event->commitString().isEmpty()) {
        // Committed: the kana are the editor's text.
        editor->setProperty(kBeforeComposing, QVariant());
        return false;
    }
    if (before.isEmpty()) {
        // A composition begins: the part of the text selected goes as the
        // editor shows it (a cell's editor opens with its text selected).
        if (!event->preeditString().isEmpty())
            editor->setProperty(kBeforeComposing,
                                QVariantList{editor->text(), editor->cursorPosition(), editor->selectionStart(),
                                             editor->selectionLength()});
        return false;
    }
    if (!event->preeditString().isEmpty())
        return false;
    // Given up (Esc, or its last kana deleted): the editor takes the event
    // (the composition goes), then gets back the text the composition
    // replaced, as it was selected. Qt does so for the editor it opened for
    // the composition in a closed cell (the cell's own text, selected); a
    // cell whose editor was open as the typing began (the shared grids open
    // a cell as it becomes current, F2) was left empty, and stored so.
    editor->setProperty(kBeforeComposing, QVariant());
    editor->event(event);
    const QString text = before.at(0).toString();
    if (editor->text() == text)
        return true;
    editor->setText(text);
    const int start = before.at(2).toInt();
    const int length = before.at(3).toInt();
    if (start >= 0 && length > 0)
        editor->setSelection(start, length);
    else
        editor->setCursorPosition(before.at(1).toInt());
    return true;
}

bool EditDelegate::pressWhileComposing(QAbstractItemView *view)
{
    if (!composingEditor(view) || finishEdit(view))
        return false;
    inputgate::dropMouseGesture();
    return true;
}

bool EditDelegate::keyWhileComposing(QAbstractItemView *view, const QKeyEvent *key)
{
    if (!composingEditor(view))
        return false;
    // The keys the grid answers by moving its cursor, whatever the
    // modifiers (ibus hands the program Ctrl+Home, Ctrl+End, Ctrl with an
    // arrow, PageUp, PageDown or Tab while Anthy composes; fcitx5 keeps
    // them), and those that end an edit in the editor.
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (view->tabKeyNavigation())
            break;
        [[fallthrough]];
    default:
        if (!endsEdit(key))
            return false;
        break;
    }
    // Refused, the key stops here. Taken, it goes on to the grid, but
    // Enter, whose whole work (the edit ended) is done.
    if (!finishEdit(view))
        return true;
    return isEnter(key);
}

bool EditDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(object->parent()); view && view->viewport() == object) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            return pressWhileComposing(view);
        return false;
    }
    // The grid itself (an editor is a child of a grid's viewport).
    if (auto *view = qobject_cast<QAbstractItemView *>(object);
        view && !(object->parent() && qobject_cast<QAbstractItemView *>(object->parent()->parent()))) {
        if (event->type() == QEvent::KeyPress)
            return keyWhileComposing(view, static_cast<QKeyEvent *>(event));
        return false;
    }
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor)
        return QStyledItemDelegate::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::InputMethod: {
        auto *im = static_cast<QInputMethodEvent *>(event);
        // Qt opens a cell's editor for the input method's first composition
        // and leaves the focus on the grid until it is committed: a press on
        // the grid meanwhile, or a key the input method hands the grid,
        // comes here first (pressWhileComposing, keyWhileComposing).
        editor->setProperty(kComposing, im->preeditString());
        if (!editor->hasFocus())
            if (QAbstractItemView *view = viewOf(editor)) {
                view->viewport()->installEventFilter(this);
                view->installEventFilter(this);
            }
        if (auto *line = qobject_cast<QLineEdit *>(editor); line && givenUp(line, im))
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Cancel))
            return QStyledItemDelegate::eventFilter(object, event);
        if (endsEdit(key)) {
            // ibus hands the editor Ctrl+Home, Ctrl+End and the like while
            // Anthy composes: the kana shown are stored with the rest, as
            // in a cell the composition opened (keyWhileComposing).
            commitShown(editor);
            endEdit(editor, key);
            return true;
        }
        // Qt's Tab, Shift+Tab and Enter are the ones above or the
        // delegate's own: what is left is the editor's.
        return false;
    }
    case QEvent::FocusOut:
        return focusLeft(editor, static_cast<QFocusEvent *>(event));
    default:
        return QStyledItemDelegate::eventFilter(object, event);
    }
}

// ---------------------------------------------------------------------------

namespace {

class SelectOnEntry : public QObject {
public:
    explicit SelectOnEntry(QLineEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // The press that gives the focus places the cursor after this:
            // the text is selected after the press. The focus back during a
            // press elsewhere (a sub-window's title bar takes it and hands
            // it back) is no entry.
            m_enteringPress = reason == Qt::MouseFocusReason;
            if (!m_enteringPress && reason != Qt::PopupFocusReason && QGuiApplication::mouseButtons() == Qt::NoButton)
                m_box->selectAll();
            break;
        }
        case QEvent::FocusOut:
            m_enteringPress = false;
            break;
        case QEvent::MouseButtonPress:
            if (std::exchange(m_enteringPress, false))
                inputgate::beforeNextInput(m_box, [box = QPointer<QLineEdit>(m_box)] {
                    if (box && box->hasFocus())
                        box->selectAll();
                });
            break;
        default:
            break;
        }
        return false;
    }

private:
    QLineEdit *m_box;
    bool m_enteringPress = false;
};

} // namespace

void selectAllOnEntry(QLineEdit *box)
{
    new SelectOnEntry(box);
}

void moveOnTo(QWidget *next)
{
    // A line edit selects its whole text when Tab brings the focus, and a
    // list passes the focus's reason on to its editor.
    if (next)
        next->setFocus(Qt::TabFocusReason);
}

// ---------------------------------------------------------------------------

FieldCheck::FieldCheck(QWidget *field, std::function<bool()> check)
    : QObject(field), m_field(field), m_check(std::move(check))
{
    setObjectName(QStringLiteral("celledit::FieldCheck"));
    field->installEventFilter(this);
}

FieldCheck *FieldCheck::of(const QWidget *field)
{
    return field ? field->findChild<FieldCheck *>(QStringLiteral("celledit::FieldCheck"), Qt::FindDirectChildrenOnly)
                 : nullptr;
}

bool FieldCheck::run()
{
    FieldSave save(m_field);
    m_checking = true;
    const bool ok = m_check();
    m_checking = false;
    save.setRefused(!ok);
    return ok;
}

bool FieldCheck::leave()
{
    if (m_checking)
        return true;
    const bool ok = run();
    m_passed = ok;
    if (!ok)
        selectAllOf(m_field);
    return ok;
}

bool FieldCheck::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_field)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier)
            return !leave(); // taken: the focus moves on
        m_passed = false;
        return false;
    }
    case QEvent::FocusIn:
        m_passed = false;
        return false;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A box or another window taking the focus leaves the control as it
        // is; so does a refusal putting the focus back through it, and the
        // focus going nowhere (the screen going).
        QWidget *now = QApplication::focusWidget();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || m_checking
            || !m_field->isEnabled() || refusalPending() || !now || now->window() != m_field->window())
            return false;
        if (std::exchange(m_passed, false))
            return false;
        if (!run() && reason == Qt::MouseFocusReason)
            inputgate::dropMouseGesture();
        return false;
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------

CellSave::CellSave(QAbstractItemView *view, const QModelIndex &index, const QString &typed)
    : m_view(view), m_index(index), m_typed(typed)
{
    if (view && view->isVisible() && !programEnding())
        m_deferred = std::make_unique<DeferredMessages>();
}

CellSave::~CellSave()
{
    if (m_refused)
        ++cellRefusals();
    if (!m_deferred)
        return;
    const QList<MessageRequest> boxes = m_deferred->boxes();
    m_deferred.reset();
    QObject *owner = m_view ? static_cast<QObject *>(m_view) : qApp;
    if (!m_refused || !m_view) {
        afterCheck(owner, boxes, false, {}, {});
        return;
    }
    // An editor the gesture opened on another cell (a click went on to it)
    // closes with nothing stored before the boxes show; then the refused
    // cell's editor is open on the refused text, or opens again on it.
    const QPointer<QAbstractItemView> view = m_view;
    const QPersistentModelIndex index = m_index;
    auto settle = [view, index] {
        if (view && view->indexWidget(view->currentIndex()) && view->currentIndex() != index)
            closeOpenEditor(view);
    };
    afterCheck(owner, boxes, true, settle, [view, index, typed = m_typed] {
        if (!view || !index.isValid() || !view->isVisible() || !view->isEnabled())
            return;
        openEditorOn(view, index, typed);
    });
}

bool finishEdit(QAbstractItemView *view)
{
    if (!view)
        return true;
    const QPersistentModelIndex index = view->currentIndex();
    QWidget *editor = view->indexWidget(index);
    QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
    if (!editor || !delegate)
        return true;
    if (auto *edits = dynamic_cast<EditDelegate *>(delegate)) {
        // Kana composed in the cell, in its editor with the focus or in one
        // Qt opened for them without it: stored as shown (commitShown).
        edits->commitShown(editor);
        if (view->indexWidget(index) != editor)
            return true; // the grid was filled again meanwhile
        return edits->endEdit(editor, nullptr);
    }
    auto *line = qobject_cast<QLineEdit *>(editor);
    const QString typed = line ? line->text() : QString();
    const int refusals = cellRefusals();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (cellRefusals() == refusals)
        return true;
    if (index.isValid() && view->isVisible() && view->isEnabled())
        openEditorOn(view, index, typed);
    return false;
}

FieldSave::FieldSave(QWidget *field) : m_field(field)
{
    if (field && field->isVisible() && !programEnding())
        m_deferred = std::make_unique<DeferredMessages>();
}

FieldSave::~FieldSave()
{
    if (!m_deferred)
        return;
    const QList<MessageRequest> boxes = m_deferred->boxes();
    m_deferred.reset();
    // The field's window holds them: a cell's editor closes meanwhile.
    QObject *owner = m_field ? static_cast<QObject *>(m_field->window()) : qApp;
    afterCheck(owner, boxes, m_refused, {}, [field = m_field] {
        if (!field || !field->isVisible() || !field->isEnabled())
            return;
        if (!field->hasFocus())
            field->setFocus(Qt::OtherFocusReason);
        selectAllOf(field);
    });
}

bool refusalPending()
{
    return pendingRefusals() > 0;
}

} // namespace celledit
