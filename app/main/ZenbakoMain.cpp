#include "app/MainModule.h"
#include "platform/DesktopHabits.h"
#include "platform/SystemPrinter.h"

#include <QApplication>
#include <QFont>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    QApplication::setFont(screenFont());
    QString why;
    if (!installDesktopHabits(&app, &why))
        QTextStream(stderr) << "ZenbakoMain: standard dialogs stay in English: " << why << Qt::endl;
    installSystemPrinterQuery();
    const int rc = Main();
    if (rc != 0)
        return rc;
    return app.exec();
}
