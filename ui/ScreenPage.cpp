/*
 * Puts a screen's controls on a page that scrolls, above a command row of fixed height that stays
 * in view, and sizes the screen to its design plus that row. An event filter reports each resize
 * of the page, and a focus watcher scrolls a newly focused page control into view.
 */
#include "ui/ScreenPage.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

ScreenPage::ScreenPage(QWidget *screen, QSize designed, int smallestHeight, int rowHeight)
    : QScrollArea(screen), m_page(new QWidget), m_row(new QWidget(screen))
{
    setObjectName(QStringLiteral("ScreenPage"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    m_page->setObjectName(QStringLiteral("ScreenPageBody"));
    m_page->setMinimumSize(designed.width(), smallestHeight);
    m_page->installEventFilter(this);
    setWidget(m_page);

    // The row's controls stand at their places from its left edge.
    m_row->setObjectName(QStringLiteral("ScreenPageRow"));
    m_row->setFixedHeight(rowHeight);

    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(this, 1);
    layout->addWidget(m_row);
    // The screen is the designed height plus the row; for example, 640 + 50 gives 690.
    screen->resize(designed.width(), designed.height() + rowHeight);

    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { showFocused(now); });
}

ScreenPage *ScreenPage::of(const QWidget *screen)
{
    // Only direct children count, so the page of a screen nested inside this one is not found.
    return screen ? screen->findChild<ScreenPage *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

bool ScreenPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        emit pageResized(m_page->height());
    return QScrollArea::eventFilter(watched, event);
}

void ScreenPage::showFocused(QWidget *now)
{
    // Focus going nowhere, or to a row control, causes no scrolling.
    if (!now || !m_page->isAncestorOf(now))
        return;
    // The focused control whole, with a little of what stands around it.
    ensureWidgetVisible(now, 8, 8);
}
