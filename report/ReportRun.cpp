// The dialog side of the report engine: the standard boxes around
// Layout::execute(), the preview window and its run, and the PDF file.
#include "report/Report.h"
#include "report/ReportOutput.h"
#include "report/ReportPages.h"
#include "report/ReportPreview.h"
#include "ui/WinLib.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace report {

namespace {

// The preview lays out at once what takes less than this (most reports: the
// preview opens complete), and shows the first page of a longer one once
// it has had this long; the rest follows in slices of kSliceMs between the
// user's events.
constexpr int kAtOnceMs = 250;
constexpr int kSliceMs = 20;

} // namespace

void showRunResult(const RunResult &result)
{
    switch (result.status) {
    case RunResult::Error:
        MsgCritical(result.message, QStringLiteral("印刷エラー"));
        break;
    case RunResult::NoData:
        MsgBox(QStringLiteral("印刷するデータがありません．"), QMessageBox::Information, QStringLiteral("印刷"));
        break;
    case RunResult::Pages:
    case RunResult::Stopped:
        break;
    }
}

std::optional<Document> Layout::run()
{
    const RunResult result = execute();
    showRunResult(result);
    if (!result.hasPages())
        return std::nullopt;
    return m_document;
}

PreviewWindow *Layout::previewWindow() const
{
    return static_cast<PreviewWindow *>(m_preview.data());
}

bool Layout::renderToPdf(const QString &path, QString *error)
{
    PdfOutput pdf(path);
    const RunResult result = execute(pdf);
    showRunResult(result);
    if (result.hasPages())
        return true;
    if (error)
        *error = result.status == RunResult::Stopped && !pdf.error().isEmpty() ? pdf.error()
                                                                               : QStringLiteral("no document");
    return false;
}

// A run that has ended with no pages to show, or that could not keep them:
// the standard box, or the spool's reason.
static void showRunEnd(const RunResult &result, const PageStore &pages)
{
    if (result.status == RunResult::Stopped && !pages.error().isEmpty())
        MsgCritical(pages.error(), QStringLiteral("印刷エラー"));
    else
        showRunResult(result);
}

bool Layout::showPreview(bool modal)
{
    m_document.reset();
    m_pages.reset();
    auto pages = std::make_shared<PageStore>();
    RunResult result = startRun(pages);
    if (result.hasPages()) {
        QElapsedTimer timer;
        timer.start();
        while (isRunning() && (pages->pageCount() == 0 || timer.elapsed() < kAtOnceMs))
            stepRun(kSliceMs);
        if (!isRunning())
            result = m_runResult;
        else
            // The rest goes on between the user's events, on rows of its
            // own, copied first.
            startRowCopy();
    }
    if (!result.hasPages()) {
        showRunEnd(result, *pages);
        return false;
    }
    m_pages = pages;
    if (!m_preview)
        m_preview = new PreviewWindow(this);
    PreviewWindow *preview = previewWindow();
    preview->setPages(pages);
    preview->setWindowTitle(previewTitle());
    preview->openMaximized();
    if (isRunning())
        QTimer::singleShot(0, this, [this] { continuePreviewRun(); });
    if (modal) {
        preview->exec();
    } else {
        preview->show();
        preview->raise();
        preview->activateWindow();
    }
    return true;
}

void Layout::continuePreviewRun()
{
    if (!isRunning())
        return;
    DbError err;
    bool ended = false;
    if (copyRows(kSliceMs, &err)) {
        ended = stepRun(kSliceMs);
    } else if (err.isError()) {
        stopRun();
        m_runResult = RunResult{RunResult::Error, QStringLiteral("印刷データの読み込み中にエラーが発生しました。\r%1")
                                                      .arg(err.text().trimmed())};
        markPartialPages();
        ended = true;
    }
    if (!ended)
        QTimer::singleShot(0, this, [this] { continuePreviewRun(); });
    if (PreviewWindow *preview = previewWindow())
        preview->pagesChanged();
    if (ended && !m_runResult.hasPages() && m_pages)
        showRunEnd(m_runResult, *m_pages);
}

} // namespace report
