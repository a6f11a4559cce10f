#pragma once
// The preview window of a report: one page at a time, with a toolbar of
// print, page moves, zoom, save as PDF and, last, the close tool
// " 閉じる [&E]..." (ID 999), which closes the preview and unloads the layout.
// It reads its pages from a PageSource (ReportPages.h) one at a time: the
// page on show is the only one in memory, whatever the report's length.
// While the layout's run still lays out pages, the page count grows; print
// and save first lay out the rest. A run that fails before its last page
// (its rows or pages cannot be kept, an error on the way) leaves pages that
// are only part of the sheet (PageSource::whyPartial): the page label and
// the title say so, and print and save refuse with a box that gives the
// reason, so that part of a sheet never passes for the whole.
// When the preview closes, the screen it was opened from is in front and
// active again (ui/Screens.h, bringScreenBack).

#include "report/Report.h"
#include "report/ReportPages.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QToolBar;

namespace report {

// IDs of the engine's own tools.
enum ToolId {
    ToolPrint = 1,
    ToolFirstPage = 2,
    ToolPreviousPage = 3,
    ToolNextPage = 4,
    ToolLastPage = 5,
    ToolZoomOut = 6,
    ToolZoomIn = 7,
    ToolSavePdf = 8,
    ToolClose = kCloseToolId,
};

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(Layout *layout, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // The one rule of every preview, whatever layout or screen shows it: it
    // opens maximised in the screen's available area (the page gets all the
    // room there is, and no title bar lands off the screen). Call it before
    // show() or exec(); a preview on show keeps the size its user gave it.
    // Restored, it is at most 1000 x 760 and fits the available area.
    void openMaximized();

    void setPages(std::shared_ptr<const PageSource> pages);
    void setDocument(const Document &doc);
    // The pages laid out so far: more may come (pagesChanged).
    void pagesChanged();
    // Every page in memory (for tests).
    Document document() const;
    // The pages, and the page on show as the view paints it.
    const PageSource *pages() const { return m_pages.get(); }
    const Page &shownPage() const { return m_shown; }
    Layout *layout() const { return m_layout; }

    int currentPage() const { return m_page; } // 0-based
    void setCurrentPage(int index);
    int pageCount() const { return m_pages ? m_pages->pageCount() : 0; }
    // Zoom in percent of the real size (0 = fit the page width). The zoom
    // box shows it, with an entry of its own while its list has none.
    void setZoom(int percent);
    int zoom() const { return m_zoom; }

    QToolBar *toolBar() const { return m_toolBar; }
    // The tool with that ID (nullptr when there is none).
    QAction *tool(int id) const;
    // Clicks a tool as the user would (tests use it for every tool but
    // print, which opens the printer dialog; save asks the file-dialog hook).
    void clickTool(int id);

    // The folder the PDF save dialog opens in: the folder of the last PDF
    // saved (setting "ReportPreview/PdfFolder") while it exists, else the
    // user's documents folder, else the home folder.
    static QString pdfFolder();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QAction *addTool(const QString &caption, int id, const QString &tip = {});
    void onTool(int id);
    void printWithDialog();
    void saveAsPdf();
    // The box "<failed> ... only part of the sheet ... <why>" when the pages
    // are only part of the sheet; true then.
    bool refusePartial(const QString &failed);
    void updateState();
    // Lays out the pages still to come (before a print or a save).
    void layOutRest();

    QPointer<Layout> m_layout;
    std::shared_ptr<const PageSource> m_pages;
    Page m_shown;             // the page on show, read from m_pages
    int m_shownIndex = -1;    // its index (-1: none read yet)
    int m_page = 0;
    int m_zoom = 0;
    QToolBar *m_toolBar = nullptr;
    QComboBox *m_zoomBox = nullptr;
    QLabel *m_pageLabel = nullptr;
    QScrollArea *m_scroll = nullptr;
    PageView *m_view = nullptr;
    // The screen the preview was opened from: in front again when it closes.
    QPointer<QWidget> m_opener;
};

} // namespace report
