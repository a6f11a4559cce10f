/*
 * Shows a log file in a modal, read-only dialog and prints it through printjob::printPdf. The
 * constructor reads the lines with Logger::readLines; when that fails, the dialog shows the path,
 * printing is disabled and isLoaded stays false. Printing lays the shown text out at 9 points in a
 * QTextDocument, onto a PDF writer whose output the print job sends on. OpenLogFile either calls
 * an installed hook or runs the dialog and reports 1 or 0.
 */
#include "report/LogViewer.h"

#include "base/Logger.h"
#include "report/PrintJob.h"
#include "ui/WinLib.h"

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {
QFont logFont(qreal points)
{
    // A fixed-pitch Gothic keeps the blanks of the log lines aligned.
    QFont f(QStringLiteral("BIZ UDGothic"));
    f.setPointSizeF(points);
    f.setStyleHint(QFont::Monospace);
    return f;
}
} // namespace

LogViewer::LogViewer(const QString &path, QWidget *parent) : QDialog(parent), m_path(path)
{
    setWindowTitle(QFileInfo(path).fileName());
    setModal(true);
    resize(760, 520);

    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    // No wrapping keeps each log line on one screen line, so the fixed-pitch columns stay aligned.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(logFont(10));

    m_print = new QPushButton(QStringLiteral("印刷(&P)"), this);
    m_close = new QPushButton(QStringLiteral("閉じる(&C)"), this);
    connect(m_print, &QPushButton::clicked, this, &LogViewer::onCmdPrintClicked);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_print);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addLayout(buttons);

    // When readLines yields no list, the file is taken as unreadable.
    if (const auto lines = Logger::readLines(path)) {
        m_loaded = true;
        m_text->setPlainText(lines->join(QLatin1Char('\n')));
    } else {
        m_text->setPlainText(QStringLiteral("記録ファイルを読み込めませんでした。\n") + path);
        m_print->setEnabled(false);
    }
    m_close->setDefault(true);
}

QString LogViewer::text() const
{
    return m_text->toPlainText();
}

// The document is built afresh on each call from the shown text, one point smaller than on screen,
// and QTextDocument::print splits it over the device's pages.
void LogViewer::printTo(QPagedPaintDevice *device) const
{
    QTextDocument doc;
    doc.setDefaultFont(logFont(9));
    doc.setPlainText(text());
    doc.print(device);
}

void LogViewer::onCmdPrintClicked()
{
    const QString name = QFileInfo(m_path).fileName();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(name);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // On the paper the dialog shows: a log has none of its own.
    const QPageLayout page = printer.pageLayout();
    QString error;
    const bool printed = printjob::printPdf(
        printer, name, page,
        [&](QIODevice &out, QString *) {
            QPdfWriter writer(&out);
            writer.setTitle(name);
            writer.setCreator(QStringLiteral("ZenbakoMain"));
            writer.setPageLayout(page);
            // Only the pages chosen in the dialog.
            if (printer.printRange() == QPrinter::PageRange)
                writer.setPageRanges(printer.pageRanges());
            printTo(&writer);
            return true;
        },
        &error);
    // The error is the reason printPdf gave: the file's or the spooler's.
    if (!printed)
        MsgCritical(QStringLiteral("印刷できませんでした．\r%1").arg(error), QStringLiteral("印刷エラー"));
}

// ---------------------------------------------------------------------------
// The log's dialog side (the writing is in the core library, Logger.cpp).

namespace {
LogViewer::ViewerHook &viewerHook()
{
    static LogViewer::ViewerHook h;
    return h;
}
} // namespace

qint16 LogViewer::OpenLogFile(QWidget *owner, const QString &path)
{
    if (viewerHook()) {
        viewerHook()(owner, path);
        // With a hook in place the log is never read here, so 1 is returned in every case.
        return 1;
    }
    LogViewer viewer(path, owner);
    viewer.exec();
    return viewer.isLoaded() ? 1 : 0;
}

LogViewer::ViewerHook LogViewer::setViewerHook(ViewerHook hook)
{
    // The old hook is moved out before the new one goes in, so the caller gets it back whole.
    ViewerHook old = std::move(viewerHook());
    viewerHook() = std::move(hook);
    return old;
}

qint16 LogOpen(QWidget *owner, const QString &path)
{
    return LogViewer::OpenLogFile(owner, path);
}
