#include "report/ReportPreview.h"

#include "report/ReportOutput.h"
#include "ui/FileDialogs.h"
#include "ui/Screens.h"
#include "ui/WinLib.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace report {

namespace {
// The marks of a preview that holds only part of its sheet.
const QString kPartialLabel = QStringLiteral("（途中まで）");
const QString kPartialTitle = QStringLiteral("【途中までのページです：印刷・PDF保存はできません】");
// The zoom box's own entry for a zoom its list does not name.
constexpr int kZoomOfItsOwnRole = Qt::UserRole + 1;
} // namespace

// The page on screen: white paper with a thin frame, painted from the page
// list at the zoom of the window. Each single-line text is laid out once
// while the preview shows a sheet and drawn again at every paint, on every
// page and at every zoom (a layout is in twips, the zoom is the painter's);
// the texts start afresh with the next sheet shown, and when the screen's
// resolution changes (a window moved to another screen), which sets the
// fonts' metrics.
class PageView : public QWidget {
public:
    explicit PageView(QWidget *parent) : QWidget(parent) {}
    void setPage(const Page *page, QSize paperTwips, double scale)
    {
        m_page = page;
        m_paper = paperTwips;
        m_scale = scale;
        const QSize px(qRound(paperTwips.width() * scale), qRound(paperTwips.height() * scale));
        setFixedSize(px + QSize(2 * kGap, 2 * kGap));
        update();
    }
    // Another sheet is shown.
    void forgetTexts() { m_texts.reset(); }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const QRect paper(kGap, kGap, qRound(m_paper.width() * m_scale),
                          qRound(m_paper.height() * m_scale));
        p.fillRect(paper.translated(4, 4), QColor(0x40, 0x40, 0x40));
        p.fillRect(paper, Qt::white);
        if (!m_page)
            return;
        p.save();
        p.setClipRect(paper);
        p.translate(paper.topLeft());
        p.scale(m_scale, m_scale);
        // Only what reaches the part of the page to paint (the scroll area
        // shows part of a page): a page's texts cost most of a preview's open.
        const QRectF inSight = p.transform().inverted().mapRect(QRectF(event->rect()));
        const std::pair<int, qreal> resolution{p.device()->logicalDpiY(), p.device()->devicePixelRatioF()};
        if (!m_texts || resolution != m_textsResolution) {
            m_texts = std::make_unique<TextCache>();
            m_textsResolution = resolution;
        }
        paintPage(p, *m_page, m_texts.get(), inSight);
        p.restore();
    }

private:
    static constexpr int kGap = 12;
    const Page *m_page = nullptr;
    QSize m_paper;
    double m_scale = 1;
    std::unique_ptr<TextCache> m_texts;
    std::pair<int, qreal> m_textsResolution{0, 0};
};

PreviewWindow::PreviewWindow(Layout *layout, QWidget *parent)
    : QDialog(parent, Qt::Window), m_layout(layout)
{
    setModal(false);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    box->addWidget(m_toolBar);

    addTool(QStringLiteral("印刷"), ToolPrint, QStringLiteral("印刷します"));
    m_toolBar->addSeparator();
    addTool(QStringLiteral("|<"), ToolFirstPage, QStringLiteral("最初のページ"));
    addTool(QStringLiteral("<"), ToolPreviousPage, QStringLiteral("前のページ"));
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(90);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    m_toolBar->addWidget(m_pageLabel);
    addTool(QStringLiteral(">"), ToolNextPage, QStringLiteral("次のページ"));
    addTool(QStringLiteral(">|"), ToolLastPage, QStringLiteral("最後のページ"));
    m_toolBar->addSeparator();
    addTool(QStringLiteral("－"), ToolZoomOut, QStringLiteral("縮小"));
    m_zoomBox = new QComboBox(this);
    m_zoomBox->addItem(QStringLiteral("ページ幅"), 0);
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    m_toolBar->addWidget(m_zoomBox);
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int index) { setZoom(m_zoomBox->itemData(index).toInt()); });
    addTool(QStringLiteral("＋"), ToolZoomIn, QStringLiteral("拡大"));
    m_toolBar->addSeparator();
    addTool(QStringLiteral("PDF保存"), ToolSavePdf, QStringLiteral("PDFファイルに保存します"));
    m_toolBar->addSeparator();
    // The close tool stays the last tool of the bar.
    addTool(kCloseToolCaption, ToolClose);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    box->addWidget(m_scroll, 1);

    const QSize normal(1000, 760);
    resize(screen() ? normal.boundedTo(screen()->availableGeometry().size() * 9 / 10) : normal);
}

void PreviewWindow::openMaximized()
{
    if (!isVisible())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

PreviewWindow::~PreviewWindow() = default;

QAction *PreviewWindow::addTool(const QString &caption, int id, const QString &tip)
{
    QAction *a = m_toolBar->addAction(caption);
    // Shown as written (Qt would drop a trailing "..." from the button).
    a->setIconText(caption);
    a->setData(id);
    if (!tip.isEmpty())
        a->setToolTip(tip);
    connect(a, &QAction::triggered, this, [this, id] { onTool(id); });
    return a;
}

QAction *PreviewWindow::tool(int id) const
{
    for (QAction *a : m_toolBar->actions())
        if (!a->isSeparator() && a->data().isValid() && a->data().toInt() == id)
            return a;
    return nullptr;
}

void PreviewWindow::clickTool(int id)
{
    if (QAction *a = tool(id))
        a->trigger();
}

void PreviewWindow::onTool(int id)
{
    switch (id) {
    case ToolPrint: printWithDialog(); break;
    case ToolFirstPage: setCurrentPage(0); break;
    case ToolPreviousPage: setCurrentPage(m_page - 1); break;
    case ToolNextPage: setCurrentPage(m_page + 1); break;
    case ToolLastPage: setCurrentPage(pageCount() - 1); break;
    case ToolZoomOut: {
        const int z = m_zoom > 0 ? m_zoom : 100;
        setZoom(qMax(25, z - 25));
        break;
    }
    case ToolZoomIn: {
        const int z = m_zoom > 0 ? m_zoom : 100;
        setZoom(qMin(400, z + 25));
        break;
    }
    case ToolSavePdf: saveAsPdf(); break;
    default: break;
    }
    // The layout hears of every tool; the close tool closes and unloads.
    if (m_layout)
        m_layout->toolbarClick(id);
    else if (id == ToolClose)
        close();
}

void PreviewWindow::setPages(std::shared_ptr<const PageSource> pages)
{
    m_pages = std::move(pages);
    m_view->forgetTexts();
    m_shownIndex = -1;
    m_shown = Page();
    m_page = 0;
    updateState();
}

void PreviewWindow::setDocument(const Document &doc)
{
    setPages(std::make_shared<DocumentPages>(doc));
}

void PreviewWindow::pagesChanged()
{
    updateState();
}

Document PreviewWindow::document() const
{
    return m_pages ? m_pages->toDocument() : Document();
}

void PreviewWindow::layOutRest()
{
    if (!m_layout || !m_layout->isRunning())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_layout->finishRun();
    QApplication::restoreOverrideCursor();
    updateState();
}

void PreviewWindow::setCurrentPage(int index)
{
    if (pageCount() == 0)
        return;
    m_page = qBound(0, index, pageCount() - 1);
    updateState();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PreviewWindow::setZoom(int percent)
{
    m_zoom = percent;
    // The box shows the zoom in use. One its list does not name (the ＋ and
    // － tools go in steps of 25: 175 %) gets an entry of its own, in its
    // place in the list, for as long as it is in use.
    const int own = m_zoomBox->findData(true, kZoomOfItsOwnRole);
    if (own >= 0 && m_zoomBox->itemData(own).toInt() != percent)
        m_zoomBox->removeItem(own);
    int idx = m_zoomBox->findData(percent);
    if (idx < 0) {
        idx = 1; // after ページ幅
        while (idx < m_zoomBox->count() && m_zoomBox->itemData(idx).toInt() < percent)
            ++idx;
        m_zoomBox->insertItem(idx, QStringLiteral("%1%").arg(percent), percent);
        m_zoomBox->setItemData(idx, true, kZoomOfItsOwnRole);
    }
    m_zoomBox->setCurrentIndex(idx);
    updateState();
}

void PreviewWindow::updateState()
{
    const QSize paper = m_pages ? m_pages->setup().paperTwips() : PageSetup().paperTwips();
    double scale;
    if (m_zoom > 0) {
        scale = m_zoom / 100.0 * logicalDpiX() / double(kTwipsPerInch);
    } else {
        const int avail = qMax(200, m_scroll->viewport()->width() - 40);
        scale = avail / double(paper.width());
    }
    const bool shown = m_page >= 0 && m_page < pageCount();
    if (shown && m_page != m_shownIndex) {
        m_shown = m_pages->page(m_page);
        m_shownIndex = m_page;
    }
    m_view->setPage(shown ? &m_shown : nullptr, paper, scale);
    // Pages of a run that failed before its last page say so, in the page
    // label and the title, as long as they are on show.
    const QString partial = m_pages ? m_pages->whyPartial() : QString();
    QString label = QStringLiteral("%1 / %2").arg(pageCount() ? m_page + 1 : 0).arg(pageCount());
    if (!partial.isEmpty()) {
        label += kPartialLabel;
        if (!windowTitle().endsWith(kPartialTitle))
            setWindowTitle(windowTitle() + kPartialTitle);
    }
    m_pageLabel->setText(label);
    m_pageLabel->setToolTip(partial);
    tool(ToolFirstPage)->setEnabled(m_page > 0);
    tool(ToolPreviousPage)->setEnabled(m_page > 0);
    tool(ToolNextPage)->setEnabled(m_page + 1 < pageCount());
    tool(ToolLastPage)->setEnabled(m_page + 1 < pageCount());
}

void PreviewWindow::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_zoom == 0)
        updateState();
}

void PreviewWindow::showEvent(QShowEvent *event)
{
    // Before the preview itself becomes the active window.
    if (!event->spontaneous() && !m_opener)
        m_opener = currentScreen();
    QDialog::showEvent(event);
    updateState();
}

void PreviewWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (event->spontaneous())
        return;
    // Closed: a run still laying out pages for it ends.
    if (m_layout)
        m_layout->previewClosed();
    // After the window system has dealt with the closed window: the screen
    // that opened the preview comes back to the front, whatever window the
    // desktop would activate.
    QTimer::singleShot(0, [opener = std::exchange(m_opener, nullptr)] { bringScreenBack(opener); });
}

void PreviewWindow::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown: setCurrentPage(m_page + 1); return;
    case Qt::Key_PageUp: setCurrentPage(m_page - 1); return;
    case Qt::Key_Home: if (event->modifiers() & Qt::ControlModifier) { setCurrentPage(0); return; } break;
    case Qt::Key_End: if (event->modifiers() & Qt::ControlModifier) { setCurrentPage(pageCount() - 1); return; } break;
    case Qt::Key_Escape: return; // only the close tool ends the preview
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool PreviewWindow::refusePartial(const QString &failed)
{
    const QString why = m_pages->whyPartial();
    if (why.isEmpty())
        return false;
    MsgCritical(QStringLiteral("%1\rこのプレビューには帳票の途中まで（%2ページ）しかありません．"
                               "原因を取り除いてから、もう一度印刷の操作をしなおしてください．\r\r%3")
                    .arg(failed)
                    .arg(pageCount())
                    .arg(why),
                QStringLiteral("印刷エラー"));
    return true;
}

void PreviewWindow::printWithDialog()
{
    layOutRest();
    if (!m_pages || refusePartial(QStringLiteral("印刷できませんでした．")))
        return;
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, *m_pages);
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The pages chosen: a range ("from ... to") or a list ("1,3-4").
    QList<int> pages;
    if (printer.printRange() == QPrinter::PageRange) {
        for (const QPageRanges::Range &r : printer.pageRanges().toRangeList())
            for (int page = r.from; page <= r.to; ++page)
                pages.append(page);
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        pages.append(m_page + 1);
    }
    QString error;
    if (!printPages(*m_pages, printer, pages, &error))
        MsgCritical(QStringLiteral("印刷できませんでした．\r%1").arg(error), QStringLiteral("印刷エラー"));
}

namespace {
const QString kPdfFolderKey = QStringLiteral("ReportPreview/PdfFolder");
const QString kPdfTitle = QStringLiteral("PDFファイルに保存");
} // namespace

QString PreviewWindow::pdfFolder()
{
    const QString last = QSettings().value(kPdfFolderKey).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void PreviewWindow::saveAsPdf()
{
    layOutRest();
    if (!m_pages || refusePartial(QStringLiteral("PDFファイルを保存できませんでした．")))
        return;
    const QString title = m_pages->title();
    QString name = title.isEmpty() ? QStringLiteral("印刷") : title;
    // A title is a file name here, never a path.
    name.replace(QLatin1Char('/'), QStringLiteral("／"));
    const QString path = getSaveFileName(this, kPdfTitle,
                                         QDir(pdfFolder()).filePath(name + QStringLiteral(".pdf")),
                                         QStringLiteral("PDFファイル (*.pdf *.PDF)"));
    if (path.isEmpty())
        return;
    QString error;
    if (!writePdf(*m_pages, path, &error)) {
        MsgCritical(QStringLiteral("PDFファイルを保存できませんでした．\r%1").arg(error),
                    QStringLiteral("印刷エラー"));
        return;
    }
    const QFileInfo saved(path);
    QSettings().setValue(kPdfFolderKey, saved.absolutePath());
    MsgBox(QStringLiteral("PDFファイルを保存しました．\r%1").arg(QDir::toNativeSeparators(saved.absoluteFilePath())),
           QMessageBox::Information, kPdfTitle);
}

} // namespace report
