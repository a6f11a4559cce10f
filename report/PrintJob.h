#pragma once
// A print job as the print dialog set it up. Every print of the program goes
// through printPdf: the job's pages are written as one PDF file, which goes
// to the printer the dialog names, through the print spooler (CUPS), or into
// the PDF file the dialog names ("print to file").
//
// Qt's own printing to a CUPS printer hands its file to the spooler and
// drops the spooler's answer, so a queue that refuses jobs loses the print
// without a word. Here the job is handed over with libcups itself, and a job
// the spooler does not create is a failure with the spooler's reason.
//
//     QPrinter printer(QPrinter::HighResolution);
//     ... the dialog's starting point (printer name, paper) ...
//     QPrintDialog dialog(&printer, parent);
//     if (dialog.exec() == QDialog::Accepted
//         && !printjob::printPdf(printer, title, page, write, &error))
//         ... 「印刷できませんでした．」 and the error ...
//
// What goes to the spooler from the dialog: the printer, the copies and
// their collation, one- or two-sided, grey or colour, and the spooler's own
// options of the dialog (pages per sheet, the server-side page ranges and
// odd or even pages, the printer's properties). The paper is the caller's,
// whatever paper the dialog shows;
// the page shape is the PDF's own (a landscape sheet is written on landscape
// pages, which the spooler turns onto the paper). The job's name is the
// title, which is also the PDF's title.

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QPair>
#include <QString>

#include <functional>

class QIODevice;
class QPrinter;

namespace printjob {

// Writes the job's pages as one PDF into the device (open for writing);
// false with a reason when it cannot.
using PdfWriter = std::function<bool(QIODevice &out, QString *error)>;

// Prints as the dialog left the printer. Returns false with the reason when
// the PDF cannot be written or the spooler does not take the job: a queue
// that rejects jobs (with its administrator's reason), a printer that is no
// longer there (named), no spooler to reach (its address named).
bool printPdf(QPrinter &printer, const QString &title, const QPageLayout &page,
              const PdfWriter &write, QString *error = nullptr);

// The spooler's options of a job on that printer on that page (its paper
// size and, for two-sided printing, its orientation), as name and value:
// what printPdf hands to the spooler with the file.
QList<QPair<QByteArray, QByteArray>> jobOptions(QPrinter &printer, const QPageLayout &page);

} // namespace printjob
