// The dialog side of the report engine: the standard boxes around
// Layout::execute(), the preview window and its run, and the PDF file.
#include "report/ReportRun.h"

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

// The runs that reach into a layout: its preview window and the preview's
// run, a slice at a time.
class PreviewRun {
public:
    static std::optional<Document> run(Layout &layout);
    static PreviewWindow *window(const Layout &layout)
    {
        return static_cast<PreviewWindow *>(layout.m_preview.data());
    }
    static bool show(Layout &layout, bool modal);
    static void goOn(Layout &layout);
};

std::optional<Document> PreviewRun::run(Layout &layout)
{
    const RunResult result = layout.execute();
    showRunResult(result);
    if (!result.hasPages())
        return std::nullopt;
    return layout.m_document;
}

std::optional<Document> run(Layout &layout)
{
    return PreviewRun::run(layout);
}

PreviewWindow *previewWindow(const Layout &layout)
{
    return PreviewRun::window(layout);
}

bool renderToPdf(Layout &layout, const QString &path, QString *error)
{
    PdfOutput pdf(path);
    const RunResult result = layout.execute(pdf);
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

bool showPreview(Layout &layout, bool modal)
{
    return PreviewRun::show(layout, modal);
}

bool PreviewRun::show(Layout &layout, bool modal)
{
    layout.m_document.reset();
    layout.m_pages.reset();
    auto pages = std::make_shared<PageStore>();
    RunResult result = layout.startRun(pages);
    if (result.hasPages()) {
        QElapsedTimer timer;
        timer.start();
        while (layout.isRunning() && (pages->pageCount() == 0 || timer.elapsed() < kAtOnceMs))
            layout.stepRun(kSliceMs);
        if (!layout.isRunning())
            result = layout.m_runResult;
        else
            // The rest goes on between the user's events, on rows of its
            // own, copied first.
            layout.startRowCopy();
    }
    if (!result.hasPages()) {
        showRunEnd(result, *pages);
        return false;
    }
    layout.m_pages = pages;
    if (!layout.m_preview)
        layout.m_preview = new PreviewWindow(&layout);
    PreviewWindow *preview = window(layout);
    preview->setPages(pages);
    preview->setWindowTitle(layout.previewTitle());
    preview->openMaximized();
    if (layout.isRunning())
        QTimer::singleShot(0, &layout, [&layout] { goOn(layout); });
    if (modal) {
        preview->exec();
    } else {
        preview->show();
        preview->raise();
        preview->activateWindow();
    }
    return true;
}

void PreviewRun::goOn(Layout &layout)
{
    if (!layout.isRunning())
        return;
    DbError err;
    bool ended = false;
    if (layout.copyRows(kSliceMs, &err)) {
        ended = layout.stepRun(kSliceMs);
    } else if (err.isError()) {
        layout.stopRun();
        layout.m_runResult =
            RunResult{RunResult::Error,
                      QStringLiteral("印刷データの読み込み中にエラーが発生しました。\r%1").arg(err.text().trimmed())};
        layout.markPartialPages();
        ended = true;
    }
    if (!ended)
        QTimer::singleShot(0, &layout, [&layout] { goOn(layout); });
    if (PreviewWindow *preview = window(layout))
        preview->pagesChanged();
    if (ended && !layout.m_runResult.hasPages() && layout.m_pages)
        showRunEnd(layout.m_runResult, *layout.m_pages);
}

} // namespace report
