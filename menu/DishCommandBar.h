#pragma once
// The menu editor's command buttons under the slot: the dish steps, 献立追加
// and the dish and meal commands. Each click is said as one command; what it
// does is the editing session's (KondateSession::run).

#include "menu/KondateUser.h"

#include <QWidget>

#include <array>

class QPushButton;

class DishCommandBar : public QWidget, public KondateCommand {
    Q_OBJECT
public:
    // Builds the buttons on `page` (the screen's page) at the design's
    // places; `screen` is the editor.
    DishCommandBar(QWidget *screen, QWidget *page);

    // The buttons that show their focus; Previous and Next say stepFocused().
    void buildFocusChain();
    // The file and meal-copy commands work in planned mode only.
    void enablePlannedOnly(bool on);
    // 献立追加 shows add mode by its colour.
    void markAddMode(bool on);
    // A command's button no longer shows the focus.
    void unmark(Command command);

signals:
    void clicked(DishCommandBar::Command command);
    void stepFocused();

private:
    std::array<QPushButton *, CommandCount> m_buttons{};
};
