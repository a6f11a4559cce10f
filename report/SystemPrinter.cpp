/*
 * Registers with the printer settings a query that answers the system default printer's name and
 * default page size, or nothing when no default is set.
 */
#include "report/SystemPrinter.h"

#include "report/PrinterControl.h"

#include <QPrinterInfo>

void installSystemPrinterQuery()
{
    printercontrol::setSystemPrinterQuery([]() -> std::optional<printercontrol::SystemPrinter> {
        const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
        if (printer.isNull())
            return std::nullopt;
        return printercontrol::SystemPrinter{printer.printerName(), printer.defaultPageSize()};
    });
}
