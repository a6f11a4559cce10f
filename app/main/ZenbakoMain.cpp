#include "app/MainModule.h"
#include "platform/SystemPrinter.h"

#include <QApplication>
#include <QFont>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ZenbakoMain"));
    QApplication::setApplicationName(QStringLiteral("ZenbakoMain"));
    QApplication::setFont(QFont(QStringLiteral("BIZ UDPGothic"), 10));
    installSystemPrinterQuery();
    const int rc = Main();
    if (rc != 0)
        return rc;
    return app.exec();
}
