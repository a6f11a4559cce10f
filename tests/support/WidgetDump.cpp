/*
 * Produces a text picture of a screen for comparing two dumps line by line. dumpWidgets has
 * collect walk the widget tree from the screen down, giving each control that is not a plain
 * container one line of common properties plus the class-specific state from textOf. It then sorts
 * those lines, puts a header line for the screen first, and appends the Tab focus chain after "--
 * tab order". isContainer is shared by both passes, so a container missing from the control lines
 * is also missing from the tab order.
 */
#include "support/WidgetDump.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

namespace {
// The class name is matched exactly, so a subclass of QWidget (any custom form or panel) still
// dumps. Only plain QWidget, QStackedWidget and the class names the caller lists are passed over.
bool isContainer(const QWidget *w, const QStringList &transparent)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    return cls == QLatin1String("QWidget") || cls == QLatin1String("QStackedWidget") || transparent.contains(cls);
}

// Backslashes are doubled first, so the backslashes added for newline, return and quote are not
// doubled again: a"b followed by a newline comes out as "a\"b\n" with a literal backslash-n.
QString quoted(QString s)
{
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
    s.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Gives the state the user sees for the known control kinds; any other widget gets an empty
// string, and its line keeps only the common fields. Alignments are printed as the integer of
// their flags.
QString textOf(const QWidget *w)
{
    if (auto *b = qobject_cast<const QAbstractButton *>(w))
        return quoted(b->text()) + (b->isCheckable() ? (b->isChecked() ? QStringLiteral(" checked") : QStringLiteral(" unchecked")) : QString());
    if (auto *l = qobject_cast<const QLabel *>(w))
        return quoted(l->text()) + QStringLiteral(" align=%1").arg(int(l->alignment()));
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return quoted(e->text()) + QStringLiteral(" max=%1 align=%2").arg(e->maxLength()).arg(int(e->alignment()));
    if (auto *c = qobject_cast<const QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return quoted(c->currentText()) + QStringLiteral(" index=%1 items=").arg(c->currentIndex())
               + quoted(items.join(QLatin1Char('|'))) + (c->isEditable() ? QStringLiteral(" editable") : QString());
    }
    if (auto *p = qobject_cast<const QPlainTextEdit *>(w))
        return quoted(p->toPlainText());
    if (auto *t = qobject_cast<const QTabWidget *>(w)) {
        QStringList tabs;
        for (int i = 0; i < t->count(); ++i)
            tabs << t->tabText(i);
        return quoted(tabs.join(QLatin1Char('|'))) + QStringLiteral(" current=%1").arg(t->currentIndex());
    }
    if (auto *g = qobject_cast<const QTableView *>(w)) {
        // A table widget's header text is its header item's (a column
        // without one shows none); a view's comes from its model.
        const auto *widget = qobject_cast<const QTableWidget *>(g);
        // Each column comes out as header:width, with "h" added when it is hidden (e.g. "食数:60h").
        // The cells are every model cell's display text, row by row, joined by "|". current is -1
        // when the view has no current index.
        const QAbstractItemModel *m = g->model();
        QStringList cols, cells;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QTableWidgetItem *h = widget ? widget->horizontalHeaderItem(c) : nullptr;
            const QString header = widget ? (h ? h->text() : QString()) : m->headerData(c, Qt::Horizontal).toString();
            cols << QStringLiteral("%1:%2%3").arg(header).arg(g->columnWidth(c))
                        .arg(g->isColumnHidden(c) ? QStringLiteral("h") : QString());
        }
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
        return quoted(cols.join(QLatin1Char('|'))) + QStringLiteral(" rows=%1 current=%2 cells=").arg(m->rowCount()).arg(g->currentIndex().row())
               + quoted(cells.join(QLatin1Char('|')));
    }
    return QString();
}

// Geometry is mapped into the screen's coordinates, so a control moved into a container at the
// same place gives the same line. The screen itself gets no line here, because dumpWidgets writes
// its header. Containers are skipped but still descended into. Child windows are not followed,
// since they are screens of their own.
void collect(const QWidget *screen, const QWidget *w, const QStringList &transparent, QStringList *out)
{
    if (w != screen && !isContainer(w, transparent)) {
        const QRect g(w->mapTo(screen, QPoint(0, 0)), w->size());
        const QFont f = w->font();
        out->append(QStringLiteral("%1 %2 @%3,%4 %5x%6 %7%8 tip=%9 %10 %11 font=%12,%13,%14")
                        .arg(QString::fromLatin1(w->metaObject()->className()), quoted(w->objectName()))
                        .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
                        .arg(textOf(w), w->styleSheet().isEmpty() ? QString() : QStringLiteral(" style=") + quoted(w->styleSheet()))
                        .arg(quoted(w->toolTip()), w->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"),
                             w->isVisibleTo(screen) ? QStringLiteral("visible") : QStringLiteral("hidden"), f.family())
                        .arg(f.pointSizeF()).arg(f.weight()));
    }
    // Inner parts follow from the control.
    if (qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractScrollArea *>(w)
        || qobject_cast<const QTabBar *>(w) || qobject_cast<const QAbstractButton *>(w))
        return;
    for (QObject *o : w->children())
        if (auto *child = qobject_cast<const QWidget *>(o); child && !child->isWindow())
            collect(screen, child, transparent, out);
}
} // namespace

QStringList dumpWidgets(const QWidget *screen, const QStringList &transparent)
{
    QStringList lines;
    collect(screen, screen, transparent, &lines);
    // Sorting before the header is prepended keeps the header first and makes the dump independent
    // of the order of children in the object tree.
    lines.sort();
    lines.prepend(QStringLiteral("screen %1 %2x%3 title=%4").arg(quoted(screen->objectName())).arg(screen->width())
                      .arg(screen->height()).arg(quoted(screen->windowTitle())));
    lines << QStringLiteral("-- tab order");
    // The focus chain from the screen round to itself: every control that
    // takes focus by Tab, in the order Tab visits them.
    for (QWidget *w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || isContainer(w, transparent))
            continue;
        lines << QStringLiteral("%1 %2 @%3,%4%5")
                     .arg(QString::fromLatin1(w->metaObject()->className()), quoted(w->objectName()))
                     .arg(w->mapTo(screen, QPoint(0, 0)).x()).arg(w->mapTo(screen, QPoint(0, 0)).y())
                     .arg(w->isVisibleTo(screen) ? QString() : QStringLiteral(" hidden"));
    }
    return lines;
}
