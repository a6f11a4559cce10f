#pragma once
// Painting the page list of a report: onto any QPainter (preview), into a
// PDF file (QPdfWriter at 1440 dpi, so one device unit is one twip, fonts
// embedded) and to a printer, as that same PDF.

#include "platform/Report.h"

#include <QPainter>
#include <QPrinter>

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

// The print dialog's starting point for a document: the program's current
// printer (PrinterControl.h), the layout's own paper, the document's title.
void preparePrinter(QPrinter &printer, const Document &doc);

// Prints the pages from..to (1-based, 0 = all) as the print dialog left the
// printer (platform/PrintJob.h): to the printer it names, with its copies and
// options, or into the PDF file it names. The job is the PDF that writePdf
// writes of those pages, on the layout's paper, named by the document's
// title. False with the reason (the spooler's own) when the job could not
// be handed over: nothing was printed.
bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage,
                   QString *error = nullptr);
// The same with the pages listed (1-based, in the order given; empty = all),
// as the dialog's "Pages" field gives them ("1,3-4").
bool printDocument(const Document &doc, QPrinter &printer, const QList<int> &pages, QString *error = nullptr);

} // namespace report
