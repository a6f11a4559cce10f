#include "ui/CellEditing.h"

#include <QApplication>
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

} // namespace celledit
