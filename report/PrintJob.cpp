#include "report/PrintJob.h"

#include "base/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QPrintEngine>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cups/cups.h>
#include <cups/pwg.h>

namespace printjob {

namespace {

// The engine property under which Qt's print dialog leaves the spooler's own
// options it offers (name, value, name, value, ...); Qt's CUPS engine reads
// them back from there. The key is not in Qt's public headers.
constexpr auto kDialogSpoolerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// The paper as the spooler names it ("iso_a4_210x297mm", "jis_b4_257x364mm"),
// whatever the printer's own name for it.
QByteArray mediaName(const QPageSize &paper)
{
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    if (const pwg_media_t *media = pwgMediaForSize(qRound(mm.width() * 100), qRound(mm.height() * 100)))
        return QByteArray(media->pwg);
    return paper.key().toUtf8();
}

// The spooler's answer (to be freed with ippDelete; null when there is none)
// to a request for one attribute of the printer's queue.
ipp_t *askQueue(const QByteArray &queue, const char *attribute)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", queue.constData());
    ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, attribute);
    return cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
}

// What the printer's queue says of itself (the reason an administrator gave
// when it was set to refuse jobs); empty when it says nothing.
QString queueMessage(const QByteArray &queue)
{
    ipp_t *response = askQueue(queue, "printer-state-message");
    QString message;
    if (ipp_attribute_t *a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
        message = QString::fromUtf8(ippGetString(a, 0, nullptr)).trimmed();
    ippDelete(response);
    return message;
}

// Where the spooler is reached: its socket ("/run/cups/cups.sock") or its
// host and port.
QString spoolerAddress()
{
    const QString server = QString::fromUtf8(cupsServer());
    if (server.startsWith(QLatin1Char('/')))
        return server;
    return QStringLiteral("%1:%2").arg(server).arg(ippPort());
}

// Why a job the spooler did not create failed, when libcups tells only its
// own last error ("No such file or directory" both for a queue that went
// away and for a spooler that cannot be reached): the queue is asked for
// again, and its answer names the cause. Empty when the queue is there.
QString missingCause(const QByteArray &queue)
{
    ipp_t *response = askQueue(queue, "printer-name");
    ippDelete(response);
    switch (cupsLastError()) {
    case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE:
        if (!response)
            return QStringLiteral("印刷スプーラ（CUPS）に接続できません（接続先：%1）．\r"
                                  "印刷スプーラが止まっていないか確かめてください．")
                .arg(spoolerAddress());
        break;
    case IPP_STATUS_ERROR_NOT_FOUND:
        return QStringLiteral("プリンタ「%1」が見つかりません．\r"
                              "印刷スプーラ（CUPS）から削除されたか，名前が変わった可能性があります．")
            .arg(QString::fromUtf8(queue));
    default: break;
    }
    return {};
}

bool spool(const QString &printerName, const QString &file, const QString &title,
           const QList<QPair<QByteArray, QByteArray>> &options, QString *error)
{
    // An instance of a printer ("name/instance") prints on that printer.
    const QByteArray queue = printerName.section(QLatin1Char('/'), 0, 0).toUtf8();
    int count = 0;
    cups_option_t *list = nullptr;
    for (const auto &o : options)
        count = cupsAddOption(o.first.constData(), o.second.constData(), count, &list);
    // Creates the job and sends the file; 0 when the spooler did not take
    // both (a job it created is cancelled again when the file fails).
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), QFile::encodeName(file).constData(),
                                   title.toUtf8().constData(), count, list);
    cupsFreeOptions(count, list);
    if (job > 0)
        return true;
    if (error) {
        const ipp_status_t status = cupsLastError();
        QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
        if (status == IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS) {
            const QString message = queueMessage(queue);
            if (!message.isEmpty())
                reason += QLatin1Char('\r') + message;
        } else if (status == IPP_STATUS_ERROR_NOT_FOUND || status >= IPP_STATUS_ERROR_INTERNAL) {
            if (const QString cause = missingCause(queue); !cause.isEmpty())
                reason = cause;
        }
        *error = reason;
    }
    return false;
}

} // namespace

QList<QPair<QByteArray, QByteArray>> jobOptions(QPrinter &printer, const QPageLayout &page)
{
    QList<QPair<QByteArray, QByteArray>> options;
    auto add = [&options](const QByteArray &name, const QByteArray &value) { options.append(qMakePair(name, value)); };
    // The dialog's own spooler options first: where one names what follows
    // (the paper), the job's own value is the one that counts. Its page
    // list stays out: the job's document holds the chosen pages alone, and
    // the spooler would pick from those again.
    const QStringList chosen = printer.printEngine()->property(kDialogSpoolerOptions).toStringList();
    for (qsizetype i = 0; i + 1 < chosen.size(); i += 2)
        if (chosen.at(i) != QLatin1String("page-ranges"))
            add(chosen.at(i).toUtf8(), chosen.at(i + 1).toUtf8());
    add("document-format", "application/pdf");
    add("media", mediaName(page.pageSize()));
    const int copies = qMax(1, printer.copyCount());
    if (copies > 1) {
        add("copies", QByteArray::number(copies));
        add("multiple-document-handling", printer.collateCopies() ? "separate-documents-collated-copies"
                                                                  : "separate-documents-uncollated-copies");
    }
    const bool portrait = page.orientation() == QPageLayout::Portrait;
    switch (printer.duplex()) {
    case QPrinter::DuplexNone: add("sides", "one-sided"); break;
    case QPrinter::DuplexAuto:
        add("sides", portrait ? "two-sided-long-edge" : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide: add("sides", "two-sided-long-edge"); break;
    case QPrinter::DuplexShortSide: add("sides", "two-sided-short-edge"); break;
    }
    if (printer.colorMode() == QPrinter::GrayScale)
        add("print-color-mode", "monochrome");
    return options;
}

bool printPdf(QPrinter &printer, const QString &title, const QPageLayout &page, const PdfWriter &write,
              QString *error)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // The dialog's print to file: the PDF goes into the file it names,
        // whole or not at all.
        QSaveFile file(printer.outputFileName());
        if (!file.open(QIODevice::WriteOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        if (!write(file, error)) {
            file.cancelWriting();
            return false;
        }
        return commitWhole(file, error);
    }
    if (printer.printerName().isEmpty()) {
        if (error)
            *error = QStringLiteral("プリンタが選ばれていません．");
        return false;
    }
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("ZenbakoMain-XXXXXX.pdf")));
    if (!file.open()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (!write(file, error))
        return false;
    if (!file.flush()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return spool(printer.printerName(), file.fileName(), title, jobOptions(printer, page), error);
}

} // namespace printjob
