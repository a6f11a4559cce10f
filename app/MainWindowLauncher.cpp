#include "app/MainWindowLauncher.h"

#include "platform/Screens.h"

#include <QMainWindow>
#include <QMdiArea>

// Placeholder until the main window and the main menu are written.
void ShowMainWindow()
{
    auto *window = new QMainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *area = new QMdiArea(window);
    window->setCentralWidget(area);
    setMainMdiArea(area);
    window->showMaximized();
}
