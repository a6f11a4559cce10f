#pragma once
// Painting the page list of a report: onto any QPainter (preview), into a
// PDF file (QPdfWriter at 1440 dpi, so one device unit is one twip, fonts
// embedded) and to a printer, as that same PDF.

#include "report/Report.h"
#include "report/ReportPages.h"

#include <QPainter>
#include <QPrinter>
#include <QSaveFile>

#include <memory>

class QIODevice;
class QPdfWriter;

namespace report {

// Qt's PDF writer compresses each page through buffers of several
// megabytes, taken and given back page by page. With the C library's
// default, memory given back at the top of the heap goes back to the system
// and comes again, zero-filled, for the next page: a month's sheet spent
// half its time there. This has the heap keep such memory (a few buffers'
// worth) for the whole process: a program that writes PDFs calls it once,
// at its start (main), before anything is allocated in earnest.
void keepPdfPageBuffers();

// The single-line texts of one output, each laid out (shaped) once and drawn
// again wherever it recurs on the output's pages: a month's sheet repeats
// its food names, units and figures page after page, and drawing a text
// laid out before costs a fraction of laying it out. At most a few thousand
// texts are kept; the cache starts afresh when it is full.
class TextCache {
public:
    TextCache();
    ~TextCache();
    TextCache(const TextCache &) = delete;
    TextCache &operator=(const TextCache &) = delete;

    struct Entry;
    // A page's painting begins: the painter's font is not known.
    void beginPage();
    // Sets the item's font (made once per family, size and weight) on the
    // painter unless it is set already; its key for line() in *key.
    void useFont(QPainter &painter, const PageItem &item, int *key);
    // The text laid out in the painter's current font, of that key (made on
    // first use).
    const Entry &line(QPainter &painter, const QString &text, int fontKey);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Paints one page. The painter's coordinates must be twips from the paper's
// top-left corner (scale the painter by device dpi / 1440 first). A cache
// kept over the pages of one output lays out each recurring text once. With
// a valid `inSight` (twips), only the items that may reach into it are
// painted: a preview's paint of the part of the page on screen, with the
// pixels there those of the whole page's paint.
void paintPage(QPainter &painter, const Page &page, TextCache *cache = nullptr, const QRectF &inSight = QRectF());

// Where an item's paint may reach on the page, in twips: its box, with the
// room a text's line may take above and below a low box and the width of
// its lines.
QRectF itemReach(const PageItem &item);

// Whether a single-line text fits its box as paintPage sets it (a little
// inside the box's sides, aligned as asked). A text that does not is cut at
// the box's side: layouts size their captions so that it never happens, and
// tests ask this of the sheets they print. Other items always fit.
bool textFitsBox(const PageItem &item);

class WriteWatch;

// A PDF file written page by page as a run hands the pages over (a sink of
// Layout::execute): through QSaveFile, so the file is complete or untouched;
// an output that does not reach end() (a run stopped by an error) leaves no
// file. error() says why a page or the end failed: for a write the system
// refused or cut short (a full disk), its error number and reason ("28 No
// space left on device"). Made on a device, it writes into that device (a
// print job's) and leaves the device to its owner.
class PdfOutput : public PageSink {
public:
    explicit PdfOutput(const QString &path);
    explicit PdfOutput(QIODevice &device);
    ~PdfOutput() override;
    bool begin(const QString &title, const PageSetup &setup) override;
    bool addPage(Page &page) override;
    bool end() override;
    const QString &error() const { return m_error; }

private:
    // A write refused or cut short: the output fails with its reason.
    bool writeFailed();

    QSaveFile m_file;
    QIODevice *m_out;
    std::unique_ptr<WriteWatch> m_watch; // between the writer and m_out
    std::unique_ptr<QPdfWriter> m_writer;
    QPainter m_painter;
    TextCache m_texts;
    int m_pages = 0;
    bool m_ended = false;
    QString m_error;
};

// Writes every page into a PDF file (through QSaveFile: the file is
// complete or untouched), reading the pages one at a time. Returns false
// with a reason on failure.
bool writePdf(const PageSource &pages, const QString &path, QString *error = nullptr);
bool writePdf(const Document &doc, const QString &path, QString *error = nullptr);

// The print dialog's starting point for a document: the program's current
// printer (PrinterControl.h), the layout's own paper, the document's title.
void preparePrinter(QPrinter &printer, const Document &doc);
void preparePrinter(QPrinter &printer, const PageSource &pages);

// Prints the pages from..to (1-based, 0 = all) as the print dialog left the
// printer (report/PrintJob.h): to the printer it names, with its copies and
// options, or into the PDF file it names. The job is the PDF that writePdf
// writes of those pages, on the layout's paper, named by the document's
// title. False with the reason (the spooler's own) when the job could not
// be handed over: nothing was printed.
bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage,
                   QString *error = nullptr);
// The same with the pages listed (1-based, in the order given; empty = all),
// as the dialog's "Pages" field gives them ("1,3-4").
bool printDocument(const Document &doc, QPrinter &printer, const QList<int> &pages, QString *error = nullptr);
// The same from pages read one at a time (the preview's).
bool printPages(const PageSource &pages, QPrinter &printer, int fromPage, int toPage, QString *error = nullptr);
bool printPages(const PageSource &pages, QPrinter &printer, const QList<int> &list, QString *error = nullptr);

} // namespace report
