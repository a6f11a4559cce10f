// The dialog side of the report engine: the standard boxes around
// Layout::execute(), the preview window and the PDF file.
#include "platform/Report.h"
#include "platform/ReportOutput.h"
#include "platform/ReportPreview.h"
#include "platform/WinLib.h"

namespace report {

// Only Error and NoData produce a message box; Pages and Stopped return silently, so a run the
// user stopped shows nothing here.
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

// The user has already seen any error or no-data message before this returns. A copy of m_document
// comes back only when the result has pages; otherwise the result is nullopt.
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

// When run() yields nothing, its message box has already been shown, and the caller gets only the
// short "no document" text.
bool Layout::renderToPdf(const QString &path, QString *error)
{
    const auto doc = run();
    if (!doc) {
        if (error)
            *error = QStringLiteral("no document");
        return false;
    }
    return writePdf(*doc, path, error);
}

bool Layout::showPreview(bool modal)
{
    if (!run())
        return false;
    // The preview window is created on the first call and reused later. Each call reloads it with
    // the current document and title.
    if (!m_preview)
        m_preview = new PreviewWindow(this);
    PreviewWindow *preview = previewWindow();
    preview->setDocument(*m_document);
    preview->setWindowTitle(previewTitle());
    preview->openMaximized();
    if (modal) {
        preview->exec();
    } else {
        preview->show();
        preview->raise();
        preview->activateWindow();
    }
    return true;
}

} // namespace report
