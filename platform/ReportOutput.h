#pragma once
// Painting the page list of a report: onto any QPainter (preview), into a
// PDF file (QPdfWriter at 1440 dpi, so one device unit is one twip, fonts
// embedded) and onto a printer.

#include "platform/Report.h"

#include <QPainter>
#include <QPrinter>

#include <functional>

namespace report {

// Paints one page. The painter's coordinates must be twips from the paper's
// top-left corner (scale the painter by device dpi / 1440 first).
void paintPage(QPainter &painter, const Page &page);

// Whether a single-line text fits its box as paintPage sets it (a little
// inside the box's sides, aligned as asked). A text that does not is cut at
// the box's side: layouts size their captions so that it never happens, and
// tests ask this of the sheets they print. Other items always fit.
bool textFitsBox(const PageItem &item);

// Writes every page into a PDF file (through QSaveFile: the file is
// complete or untouched). Returns false with a reason on failure.
bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);

// Prints every page (or the pages from..to, 1-based, 0 = all) on the
// printer. The job's page layout is the layout's own page set-up.
bool printDocument(const Document &doc, QPrinter &printer, int fromPage = 0, int toPage = 0);

// Every print job goes to the program's current printer (PrinterControl.h)
// with the report's own page layout. A further seam: when set, this hook is
// called with every print job's printer after that set-up.
using PrinterSetupHook = std::function<void(QPrinter &printer, const Document &doc)>;
PrinterSetupHook setPrinterSetupHook(PrinterSetupHook hook);
// Applies the report's page layout and the hook to a printer.
void preparePrinter(QPrinter &printer, const Document &doc);

} // namespace report
