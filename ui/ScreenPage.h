#pragma once
// A screen too tall for some desktops (a laptop at 150 %: 1280 × 720 to lay
// out in) puts its controls on a page that scrolls inside the screen, over a
// command row that always shows:
//
//     auto *layout = new ScreenPage(this, QSize(1060, 640), 430, 50);
//     FormBuilder f(layout->page(), this);        // the controls, at the design's places
//     FormBuilder row(layout->commandRow(), this); // 閉じる and the like, places in the row
//     connect(layout, &ScreenPage::pageResized, this, [this](int height) { ... });
//
// The screen is sized to the page's designed size with the row under it.
// Shown in the main window's area (showChildScreen, showFixedChildScreen in
// ui/Screens.h), its window is made as short and as narrow as the area
// needs, never smaller than the row and a strip of the page; the page then
// takes the room there is, down to its smallest height (the screen stretches
// its lists to it on pageResized), and below that it scrolls. A control that
// takes the focus is scrolled into view.
//
// Controls keep their focus order: the page and the row take no focus, so
// Tab visits the controls in the order they were made, page or row.

#include <QScrollArea>

class ScreenPage : public QScrollArea {
    Q_OBJECT
public:
    // Builds the page and the row on screen (their layout is the screen's)
    // and sizes the screen; the page is never shorter than smallestHeight
    // (in pixels, as the design's sizes).
    ScreenPage(QWidget *screen, QSize designed, int smallestHeight, int rowHeight);

    QWidget *page() const { return m_page; }
    QWidget *commandRow() const { return m_row; }

    // The screen's page when it has one (a direct child), else null.
    static ScreenPage *of(const QWidget *screen);

signals:
    // The page's height changed (also its first size).
    void pageResized(int height);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showFocused(QWidget *now);

    QWidget *m_page;
    QWidget *m_row;
};
