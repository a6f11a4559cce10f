#include "app/MainWindowLauncher.h"

#include "app/FormMenu.h"
#include "app/MDIFormTop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#ifndef ZENBAKO_VERSION
#define ZENBAKO_VERSION "0.0.0"
#endif

// The main window is loaded (its load steps run) before the menu inside it.
void ShowMainWindow()
{
    if (QCoreApplication::applicationVersion().isEmpty())
        QCoreApplication::setApplicationVersion(QStringLiteral(ZENBAKO_VERSION));
    auto *window = new MDIFormTop;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->MDIForm_Load();
    if (QScreen *screen = QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    FormMenu::Show();
}
