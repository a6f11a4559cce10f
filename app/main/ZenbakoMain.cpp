#include "app/MainModule.h"
#include "app/ProgramEnd.h"
#include "ime/ImePace.h"
#include "report/ReportOutput.h"
#include "report/SystemPrinter.h"
#include "ui/DesktopHabits.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>

int main(int argc, char *argv[])
{
    // The sheets' PDFs (PDF保存, and printing, which goes through one) want the
    // heap to keep the PDF writer's page buffers: set once, for the process.
    report::keepPdfPageBuffers();
    imepace::beforeTheApplication();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    // The window is the menu entry's (packaging/zenbako.desktop): on Wayland
    // by the entry's name, Qt's app id; on X by its class, the application's
    // name above, which the entry names as its StartupWMClass.
    QGuiApplication::setDesktopFileName(QStringLiteral("zenbako"));
    QApplication::setFont(screenFont());
    QString why;
    if (!installDesktopHabits(&app, &why))
        QTextStream(stderr) << "ZenbakoMain: standard dialogs stay in English: " << why << Qt::endl;
    installSystemPrinterQuery();
    const int rc = Main();
    if (rc != 0)
        return rc;
    // A log-out or a shutdown ends the program through the main window's close.
    if (!endOnSignals(&why))
        QTextStream(stderr) << "ZenbakoMain: SIGTERM and SIGHUP end the program at once: " << why << Qt::endl;
    return app.exec();
}
