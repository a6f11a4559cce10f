#include "masters/FoodTreeView.h"

#include <QMouseEvent>

FoodTreeView::FoodTreeView(QWidget *parent) : QTreeWidget(parent) {}

void FoodTreeView::keyboardSearch(const QString &search)
{
    // A typed letter jumps to the next node it begins.
    if (refused())
        return;
    QTreeWidget::keyboardSearch(search);
}

QModelIndex FoodTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex cur = currentIndex();
    const QModelIndex next = QTreeWidget::moveCursor(cursorAction, modifiers);
    // Left and Right on a class only fold or unfold it: that move stays.
    if (cur.isValid() && next.isValid() && next != cur && refused())
        return cur;
    return next;
}

void FoodTreeView::mousePressEvent(QMouseEvent *event)
{
    m_pressRefused = refused();
    if (m_pressRefused) {
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void FoodTreeView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressRefused && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void FoodTreeView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressRefused) {
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void FoodTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click goes with the first: refused with
    // it (its box has been shown). On another node than the first press the
    // tree takes it as a press of its own (mousePressEvent).
    if (m_pressRefused) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
