#include "ui/CellEditing.h"

#include "ui/KeysInOrder.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QTimer>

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

// Opens a cell's editor on a text, all of it selected.
void openEditorOn(QAbstractItemView *view, const QModelIndex &index, const QString &typed)
{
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

// The boxes of an entry, shown once the edit that ended it is over (the
// next pass of the event loop) and what the gesture left is settled
// (settle), then, for a refused entry, the entry put back (putBack). Until
// then the keys and clicks that reach the program are the rest of the
// gesture that ended the edit, and are dropped. One per owner (the grid, or
// the field): a second refusal before the boxes showed adds its boxes.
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
        qApp->removeEventFilter(this);
        if (m_counted)
            --pendingRefusals();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
            return true;
        default:
            return false;
        }
    }

private:
    explicit Refusal(QObject *owner) : QObject(owner)
    {
        setObjectName(QString::fromLatin1(kName));
        ++pendingRefusals();
        qApp->installEventFilter(this);
        QMetaObject::invokeMethod(this, [this] { show(); }, Qt::QueuedConnection);
    }

    void show()
    {
        qApp->removeEventFilter(this);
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
    keysinorder::follow(view);
}

CellSave::CellSave(QAbstractItemView *view, const QModelIndex &index, const QString &typed)
    : m_view(view), m_index(index), m_typed(typed)
{
    if (view && view->isVisible() && !programEnding())
        m_hold = std::make_unique<MessageHold>();
}

CellSave::~CellSave()
{
    if (m_refused)
        ++cellRefusals();
    if (!m_hold)
        return;
    const QList<MessageRequest> boxes = m_hold->held();
    m_hold.reset();
    if (!m_refused) {
        // Taken: its boxes (a write that failed and was put right, say) show
        // once the edit is over; the focus goes where the gesture put it.
        if (!boxes.isEmpty())
            Refusal::add(m_view ? static_cast<QObject *>(m_view) : qApp, boxes, {}, {});
        return;
    }
    if (!m_view)
        return;
    // An editor the gesture opened on another cell (Tab goes on to the next
    // one) closes with nothing stored, before the boxes show.
    const QPointer<QAbstractItemView> view = m_view;
    auto settle = [view] {
        if (view)
            closeOpenEditor(view);
    };
    Refusal::add(m_view, boxes, settle, [view, index = m_index, typed = m_typed] {
        if (!view || !index.isValid() || !view->isVisible() || !view->isEnabled())
            return;
        closeOpenEditor(view);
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
        m_hold = std::make_unique<MessageHold>();
}

FieldSave::~FieldSave()
{
    if (!m_hold)
        return;
    const QList<MessageRequest> boxes = m_hold->held();
    m_hold.reset();
    // The field's window holds them: a cell's editor closes meanwhile.
    QObject *owner = m_field ? static_cast<QObject *>(m_field->window()) : qApp;
    if (!m_refused) {
        if (!boxes.isEmpty())
            Refusal::add(owner, boxes, {}, {});
        return;
    }
    Refusal::add(owner, boxes, {}, [field = m_field] {
        if (!field || !field->isVisible() || !field->isEnabled())
            return;
        field->setFocus(Qt::OtherFocusReason);
        if (auto *box = qobject_cast<QLineEdit *>(field.data()))
            box->selectAll();
    });
}

bool refusalPending()
{
    return pendingRefusals() > 0;
}

} // namespace celledit
