#pragma once
// The program's own printer settings: the current printer and the paper and
// orientation that every print job uses. A paper switch changes these
// settings only, never the system-wide defaults of a printer.
//
// The current printer is the system's default printer when the settings are
// first read, with its default paper in portrait. With no printer installed
// the settings start from a stored default, A4 portrait, and the switching
// works on those the same way.
//
// Calling order at a print that needs its own paper:
//     SetPrinterPaper("A4横");   // keeps the current paper, switches
//     ... print (the job takes currentPrinterPageLayout()) ...
//     RestorePrinterPaper();     // puts the kept paper back
//
// For the report engine and every other print job: take the page layout from
// currentPrinterPageLayout() (QPrinter::setPageLayout, QPdfWriter::setPageLayout)
// unless the layout being printed sets its own paper. Only the page size and
// the orientation of these settings ever change; their margins and units stay.

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>
#include <optional>

// Reads the current printer and its settings and keeps their paper and
// orientation as the values the next RestorePrinterPaper puts back. The
// printer stays "open" until that restore. Always succeeds (true).
bool OpenCurrentPrinter();
// Opens the current printer (keeping its paper), then switches paper and
// orientation by name: "A4縦", "A4横", "A3縦", "A3横", "B4縦", "B4横" or their
// full-width forms ("Ａ４縦" ...), blanks around the name ignored; B4 is JIS B4.
// An unknown name changes nothing and returns false.
bool SetPrinterPaper(const QString &paperName);
// Puts back the paper and orientation kept by the last open and closes the
// printer. With no open printer it does nothing.
void RestorePrinterPaper();

// The page layout of the program's printer settings, for every print job.
QPageLayout currentPrinterPageLayout();
// Name of the current printer; empty when no printer is installed.
QString currentPrinterName();

namespace printercontrol {
// The system's default printer, asked once when the settings are first read.
// This core library cannot ask the print system itself: the program installs
// the query at start (installSystemPrinterQuery, report/SystemPrinter.h);
// without it the settings start as with no printer installed.
struct SystemPrinter {
    QString name;
    QPageSize defaultPaper;
};
using SystemPrinterQuery = std::function<std::optional<SystemPrinter>()>;
void setSystemPrinterQuery(SystemPrinterQuery query);
SystemPrinterQuery &systemPrinterQuery();

// Paper size and orientation for a paper name; false for an unknown name.
bool paperForName(const QString &paperName, QPageSize::PageSizeId *size,
                  QPageLayout::Orientation *orientation);
// Starts the settings anew from the given layout and printer name, with no
// printer open (tests; the program reads them on first use).
void resetSettings(const QPageLayout &layout, const QString &printerName = {});
} // namespace printercontrol
