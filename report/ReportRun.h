#pragma once
// The dialog side of a layout's run (report/Report.h): the standard boxes
// around Layout::execute(), the preview window with its run, and the PDF
// file.

#include "report/Report.h"

#include <QString>

#include <optional>

namespace report {

class PreviewWindow;

// execute() and the standard box for no data or an error. Returns no
// document after a database error or, with EmptyData::Message, when there
// is no row (the box has been shown).
std::optional<Document> run(Layout &layout);

// Runs the report and shows it in the layout's preview window (one per
// layout: a second call rebuilds the open window). Modeless: returns at
// once; with modal, waits until the preview is closed. Returns false when
// nothing was shown (error or empty data).
bool showPreview(Layout &layout, bool modal = false);
// The layout's preview window, or null while it has none.
PreviewWindow *previewWindow(const Layout &layout);

// Headless: runs the report and writes it to a PDF file page by page as the
// pages are laid out (no window; the standard box for no data or an
// error). The file is complete or not written. Keeps no pages.
bool renderToPdf(Layout &layout, const QString &path, QString *error = nullptr);

} // namespace report
