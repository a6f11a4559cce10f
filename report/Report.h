#pragma once
// The report engine: banded layouts that produce a device-independent list of
// pages, which ReportOutput.h paints to a PDF file or a printer and
// ReportPreview.h shows in the preview window.
//
// Units: every position, size, margin and line weight is in twips (1440 to
// the inch, about 567 to the centimetre). Font sizes are in points. Page
// items are placed relative to the top-left corner of the paper.
//
// How a layout is written (one class per printout, named Rep_ + topic):
//
//   class Rep_Example : public report::Layout {
//   public:
//       // The caller's entry point: keep the arguments, then show the preview.
//       static void MeShow(const QString &title)
//       {
//           auto *rep = report::loaded<Rep_Example>();   // one instance per layout
//           rep->m_title = title;
//           report::showPreview(*rep);                     // modeless; returns at once
//       }
//   protected:
//       void initialize() override                          // once, when loaded
//       {
//           setCaption(QStringLiteral("例の印刷"));        // preview title (optional)
//           pageSetup() = report::PageSetup::a4Portrait();  // usual set, or per layout
//           addField(QStringLiteral("FldTitle"));
//           report::Band &ph = pageHeader(600);
//           ph.addTextBox("FTitle", {0, 0, 8000, 300}).bind("FldTitle").size(14.5).bold();
//           addPrintDateAndPage(ph, 8787);                  // FPrintDate and FPage
//           report::Group &day = addGroup("日付").keyColumns({"月日"});
//           day.header().setHeight(300);
//           day.header().addTextBox("FDay", {0, 0, 3000, 300}).bind("月日").format("m月d日");
//           day.footer().setNewPageAfter(true);             // a sheet per day
//           detail().setHeight(285);
//           detail().addTextBox("FName", {0, 0, 4000, 285}).bind("献立名").border(Qt::BottomEdge);
//       }
//       report::Query query() override                      // at report start
//       {
//           return {QStringLiteral("SELECT 月日, 献立名 FROM 印刷用給食 WHERE 区 = ? ORDER BY 月日"),
//                   {QStringLiteral("予定")}};
//       }
//       void fetchData() override { setField("FldTitle", m_title); }  // per record
//   private:
//       QString m_title;
//   };
//
// The run of a report (Layout::execute, in the widget-free core library;
// report::run and report::showPreview, report/ReportRun.h in the UI library,
// add the standard boxes):
//   1. initialize() once per loaded layout (design: caption, page set-up,
//      fields, bands, groups, controls). The design is kept; before every run
//      the controls and bands are put back to it, so a hook that changes a
//      control (text, width, visibility) never leaks into the next run.
//   2. Data: query() is run on g_DB and its rows are read as the run goes:
//      the engine holds the current record and the one before it, never the
//      whole result. A layout that needs its rows at once (look-ahead,
//      computed rows) overrides loadData() and delivers them in a Recordset,
//      which data() then shows. What a run reads is the data as they were
//      when it started (a snapshot): a run goes on over event-loop turns only
//      in the preview, which then holds the rows in a spool of its own, so a
//      later rebuild of the work table changes neither an open preview nor
//      one still laying out.
//   3. reportStart(): the layout's own set-up once the data is there.
//   4. For each record: the engine sets FldPrintDate to today, fetchData()
//      runs, the group keys are taken, footers of the groups that end and
//      headers of the groups that begin print, then the detail. Before a band
//      prints, beforePrint(band) runs (change text, height, visibility).
//      Footers print with the record and the field values of the last record
//      of their group. Note the order: the first record of a new group is
//      fetched (fetchData runs) before the footers of the groups that end
//      print, as the engine must read ahead to see the break. Keep group
//      totals in fields (the footer sees the field values of its group's
//      last record) and restart them in fetchData when the key changes.
//   5. At the start of every page pageStart(page) runs (draw extra items on
//      the page canvas, reset per-page counters); then the page header prints
//      and the headers of the open groups marked repeatHeader().
//
// Pages: a run hands each page, as soon as it is finished, to a PageSink and
// keeps none itself: execute() collects them into the document (tests),
// report::renderToPdf() and the printer write them as they come (ReportOutput.h),
// and the preview spools them to a file and reads back the page it shows
// (PageStore, ReportPages.h). The preview shows the first page as soon as it
// is laid out and lays out the rest a slice at a time while it is open; its
// page count is known once the run has ended, and closing it ends the run.
//
// Decisions every layout follows (made once here):
//   - execute() never shows a dialog: it returns RunResult::Pages,
//     RunResult::NoData, RunResult::Error (with the message) or
//     RunResult::Stopped (reportStart() said no, or the sink refused a page
//     and tells why). report::run() and showPreview() show the standard box for
//     NoData and Error; a headless caller (a batch, a test) calls execute()
//     and decides itself.
//   - Empty data: the preview is not opened; the box "印刷するデータがありません．"
//     (information icon, title "印刷") says so. A layout that must print its
//     headings without rows returns EmptyData::HeaderOnlyPage from emptyData().
//   - A database error at report start (missing table or column, failing
//     query, a bound column the query does not return): MsgCritical with
//     "印刷データの読み込み中にエラーが発生しました。", CR, the error number
//     and description, title "印刷エラー"; no preview is opened and
//     report::run() returns no document.
//   - Column names are matched regardless of character width and case
//     ("献立名１" finds 献立名1). A qualified name "表.列" finds the column
//     "表.列" if the query returns it, else the column "列". With joins, give
//     duplicate names explicit aliases in the SQL.
//   - Bands never split across pages: a band that does not fit on what is
//     left of the page starts the next page. A band taller than a page is
//     printed at the top of its own page and cut at the bottom margin.
//   - A footer with newPageAfter() starts the next page only when something
//     follows, so there is never a blank last page.
//   - The print width (PageSetup::printWidth) is the width of the bands and
//     sets the default column pitch of multi-column detail. Controls beyond it
//     are printed all the same (nothing is cut at the print width).
//   - The page number is the running count of pages of the whole report; bind
//     a text box to report::kPageNumberField. addPrintDateAndPage() adds the
//     standard FPrintDate ("yyyy/mm/dd") and FPage ("ﾍﾟｰｼﾞ："@@@@) boxes.
//   - Text of a bound text box goes through Format(value, pattern) when the
//     box has an output format; otherwise numbers print plainly and dates as
//     yyyy/mm/dd. Multi-line boxes break at CR, LF or CR LF and wrap at the
//     box width; single-line boxes are cut at the box's right edge.

#include "db/Database.h"

#include <QColor>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QLineF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <typeindex>
#include <vector>

namespace report {

class PageStore;
class PreviewWindow;

inline constexpr int kTwipsPerInch = 1440;
// One line weight step (1 pixel at 96 dpi) in twips.
inline constexpr int kTwipsPerPixel = 15;
inline const QString kGothic = QStringLiteral("BIZ UDGothic");
inline const QString kMincho = QStringLiteral("BIZ UDMincho");
// Data field names the engine fills itself.
inline const QString kPageNumberField = QStringLiteral("PageNumber");
inline const QString kPrintDateField = QStringLiteral("FldPrintDate");
// Output format of the page number: the text ﾍﾟｰｼﾞ： and four places.
inline const QString kPageNumberFormat = QStringLiteral("\"ﾍﾟｰｼﾞ：\"@@@@");
inline const QString kPrintDateFormat = QStringLiteral("yyyy/mm/dd");
// ID of the close tool that ends every preview toolbar.
inline constexpr int kCloseToolId = 999;
inline const QString kCloseToolCaption = QStringLiteral(" 閉じる [&E]...");

// ---------------------------------------------------------------------------
// The page list: what a run produces and what the outputs paint.

struct PageItem {
    enum class Kind { Text, Line, Rect, Picture };
    Kind kind = Kind::Text;
    QString name;            // the control that made the item ("" for canvas items)
    QString band;            // the band it was printed in
    QRect rect;              // twips on the paper (Line: from top-left to bottom-right)
    QLineF line;             // Line only: end points in twips
    // Text
    QString text;
    QString fontFamily;
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool multiLine = false;
    QColor textColor = Qt::black;
    // Borders of a text (per side) and the outline of a rectangle, in twips;
    // 0 = no line on that side.
    int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    int lineWidth = 0;       // Line and Rect
    QColor lineColor = Qt::black;
    QColor fill;             // invalid = transparent
    QImage image;            // Picture
};

struct Page {
    int number = 0;          // 1-based running count
    QList<PageItem> items;
    // Test helpers: every text item of the control, and their texts.
    QList<const PageItem *> itemsNamed(const QString &name) const;
    QStringList textsOf(const QString &name) const;
    QStringList texts() const;
};

struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int printWidth = 0;      // 0 = not set: the band width of the design
    int top = 566, bottom = 737, left = 1133, right = 0;
    // Paper and orientation come from the program's printer settings at the
    // start of each run (currentPrinterPageLayout(), which SetPrinterPaper
    // switches) instead of paper/orientation above: for the layouts that
    // serve report files, whose callers switch the paper around the print.
    bool paperFromPrinterSettings = false;

    // The usual set: A4 portrait, print width 10667, margins 566/737/1133/0.
    static PageSetup a4Portrait(int printWidth = 10667, int bottom = 737);
    static PageSetup make(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                          int printWidth, int top, int bottom, int left, int right);

    // Paper size in twips, orientation applied.
    QSize paperTwips() const;
    // The job's page layout (margins 0: items carry the margins themselves).
    QPageLayout pageLayout() const;
};

struct Document {
    QString title;           // the sheet's name (Layout::sheetName)
    PageSetup setup;
    QList<Page> pages;
};

// Where a run's pages go, one at a time as the engine finishes them: a run
// holds the page it is laying out and nothing more, however long the report.
class PageSink {
public:
    virtual ~PageSink() = default;
    // Before the first page: the document's title and page set-up. false
    // stops the run before it lays out anything.
    virtual bool begin(const QString &title, const PageSetup &setup);
    // A finished page; the sink may take its items. false stops the run
    // (the sink keeps why).
    virtual bool addPage(Page &page) = 0;
    // After the last page; false when the output could not be completed.
    virtual bool end();
};

// ---------------------------------------------------------------------------
// Data: a snapshot of a query, columns addressable by name.

class Recordset {
public:
    Recordset() = default;
    Recordset(QStringList columns, QList<QVariantList> rows);
    // Runs the query on the connection and reads every row.
    static std::optional<Recordset> open(const QString &sql, const QVariantList &params,
                                         DbError *err, QSqlDatabase db = g_DB());

    const QStringList &columns() const { return m_columns; }
    int rowCount() const { return int(m_rows.size()); }
    // -1 when there is no such column (matching: see the header's notes).
    int columnIndex(const QString &name) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &name) const;
    void appendRow(const QVariantList &row) { m_rows.append(row); }

    // The normal form of a column name used for matching.
    static QString normalName(const QString &name);

private:
    QStringList m_columns;
    int findColumn(const QString &name) const;
    QHash<QString, int> m_index;
    mutable QHash<QString, int> m_lookup; // names as asked → index
    QList<QVariantList> m_rows;
};

struct Query {
    QString sql;
    QVariantList params;
};

// ---------------------------------------------------------------------------
// Design: bands, groups and controls.

class Control {
public:
    enum class Kind { TextBox, Label, Line, Shape, Picture };

    Control(Kind kind, const QString &name, const QRect &rect);

    // Fluent set-up (also usable in hooks).
    Control &bind(const QString &dataField) { m_dataField = dataField; return *this; }
    Control &format(const QString &pattern) { m_format = pattern; return *this; }
    Control &font(const QString &family, double pointSize, bool bold = false)
    {
        m_fontFamily = family; m_pointSize = pointSize; m_bold = bold; return *this;
    }
    Control &size(double pointSize) { m_pointSize = pointSize; return *this; }
    Control &bold(bool on = true) { m_bold = on; return *this; }
    Control &mincho() { m_fontFamily = kMincho; return *this; }
    Control &align(Qt::Alignment a) { m_alignment = a; return *this; }
    Control &left() { return hAlign(Qt::AlignLeft); }
    Control &center() { return hAlign(Qt::AlignHCenter); }
    Control &right() { return hAlign(Qt::AlignRight); }
    Control &vcenter() { m_alignment = (m_alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter; return *this; }
    // Borders on the given sides with a weight in pixels (1 = 15 twips).
    Control &border(Qt::Edges sides = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge,
                    int weight = 1);
    Control &noBorder() { m_borders[0] = m_borders[1] = m_borders[2] = m_borders[3] = 0; return *this; }
    Control &multiLine(bool on = true) { m_multiLine = on; return *this; }
    Control &text(const QString &text) { m_text = text; return *this; }
    Control &fill(const QColor &color) { m_fill = color; return *this; }
    Control &color(const QColor &color) { m_color = color; return *this; }
    Control &weight(int pixels) { m_lineWeight = pixels; return *this; }
    Control &image(const QImage &image) { m_image = image; return *this; }
    Control &visible(bool on) { m_visible = on; return *this; }
    Control &geometry(const QRect &rect) { m_rect = rect; return *this; }

    Kind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    const QRect &rect() const { return m_rect; }
    QRect &rect() { return m_rect; }
    void setWidth(int w) { m_rect.setWidth(w); }
    void setHeight(int h) { m_rect.setHeight(h); }
    void setLeft(int x) { m_rect.moveLeft(x); }
    void setTop(int y) { m_rect.moveTop(y); }
    const QString &dataField() const { return m_dataField; }
    const QString &outputFormat() const { return m_format; }
    const QString &caption() const { return m_text; }
    double pointSize() const { return m_pointSize; }
    bool isBold() const { return m_bold; }
    bool isVisible() const { return m_visible; }
    bool isMultiLine() const { return m_multiLine; }
    int borderWeight(Qt::Edge side) const;
    void setBorderWeight(Qt::Edge side, int weight);
    const QImage &picture() const { return m_image; }
    // A line from (left, top) to (right, bottom) of its rect (a height of 0
    // is a horizontal line, a width of 0 a vertical one).
    QLine lineGeometry() const;
    void setLine(const QPoint &from, const QPoint &to);

private:
    friend class Layout;
    Control &hAlign(Qt::Alignment a)
    {
        m_alignment = (m_alignment & Qt::AlignVertical_Mask) | a; return *this;
    }
    Kind m_kind;
    QString m_name;
    QRect m_rect;
    QPoint m_lineFrom, m_lineTo;
    QString m_dataField;
    QString m_format;
    QString m_text;
    QString m_fontFamily = kGothic;
    double m_pointSize = 10;
    bool m_bold = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignTop;
    int m_borders[4] = {0, 0, 0, 0}; // left, top, right, bottom (pixels)
    int m_lineWeight = 1;
    bool m_multiLine = false;
    bool m_visible = true;
    QColor m_fill;
    QColor m_color = Qt::black;
    QImage m_image;
    // Where the bound name was last found (the run's field or column), for
    // the data field it was found for: resolved once, not per record.
    mutable QString m_boundName;
    mutable quint64 m_boundGeneration = 0;
    mutable int m_boundKind = 0;
    mutable int m_boundColumn = -1;
};

enum class ColumnOrder { AcrossThenDown, DownThenAcross };

class Band {
public:
    Band(const QString &name, int height) : m_name(name), m_height(height) {}
    Band(const Band &) = delete;
    Band &operator=(const Band &) = delete;

    const QString &name() const { return m_name; }

    Control &addTextBox(const QString &name, const QRect &rect);
    Control &addLabel(const QString &name, const QRect &rect, const QString &caption);
    Control &addLine(const QString &name, const QPoint &from, const QPoint &to, int weight = 1);
    // A rectangle outline (weight in pixels, 0 = none) with an optional fill.
    Control &addShape(const QString &name, const QRect &rect, int weight = 1);
    Control &addPicture(const QString &name, const QRect &rect, const QImage &image = {});

    // nullptr when the band has no control of that name.
    Control *findControl(const QString &name);
    Control &control(const QString &name); // asserts it exists
    const std::vector<std::unique_ptr<Control>> &controls() const { return m_controls; }

    int height() const { return m_height; }
    Band &setHeight(int twips) { m_height = twips; return *this; }
    bool isVisible() const { return m_visible; }
    Band &setVisible(bool on) { m_visible = on; return *this; }
    bool newPageAfter() const { return m_newPageAfter; }
    Band &setNewPageAfter(bool on = true) { m_newPageAfter = on; return *this; }
    bool newPageBefore() const { return m_newPageBefore; }
    Band &setNewPageBefore(bool on = true) { m_newPageBefore = on; return *this; }
    // The band takes no height: it is printed over the band that follows it,
    // on the same page (a day caption drawn into the first row of its day).
    bool overlaysNext() const { return m_overlayNext; }
    Band &setOverlayNext(bool on = true) { m_overlayNext = on; return *this; }

    // Detail only: several records side by side. pitch = distance between
    // the left edges of the columns (0 = print width / count).
    Band &setColumns(int count, ColumnOrder order = ColumnOrder::AcrossThenDown, int pitch = 0);
    int columnCount() const { return m_columns; }
    ColumnOrder columnOrder() const { return m_columnOrder; }
    int columnPitch() const { return m_columnPitch; }

private:
    friend class Layout;
    struct Saved {
        int height; bool visible, newPageAfter, newPageBefore, overlayNext;
        int columns; ColumnOrder order; int pitch;
        std::vector<Control> controls;
    };
    Saved save() const;
    void restore(const Saved &saved);

    QString m_name;
    int m_height = 0;
    bool m_visible = true;
    bool m_newPageAfter = false;
    bool m_newPageBefore = false;
    bool m_overlayNext = false;
    int m_columns = 1;
    ColumnOrder m_columnOrder = ColumnOrder::AcrossThenDown;
    int m_columnPitch = 0;
    std::vector<std::unique_ptr<Control>> m_controls;
};

class Group {
public:
    explicit Group(const QString &name);
    const QString &name() const { return m_name; }
    Band &header() { return m_header; }
    Band &footer() { return m_footer; }

    // The group breaks when any of these columns (or fields) changes.
    Group &keyColumns(const QStringList &columns) { m_keyColumns = columns; m_keyFunction = {}; return *this; }
    // The group breaks when the computed key changes; called after fetchData
    // for every record (values are compared as a tuple, never run together).
    Group &keyFunction(std::function<QVariantList()> key) { m_keyFunction = std::move(key); m_keyColumns.clear(); return *this; }
    // No key: the group spans the whole report (header once, footer once).
    bool hasKey() const { return !m_keyColumns.isEmpty() || bool(m_keyFunction); }
    // Print the header again at the top of every page the group continues on.
    Group &repeatHeader(bool on = true) { m_repeatHeader = on; return *this; }
    bool repeatsHeader() const { return m_repeatHeader; }

private:
    friend class Layout;
    QString m_name;
    Band m_header;
    Band m_footer;
    QStringList m_keyColumns;
    std::function<QVariantList()> m_keyFunction;
    bool m_repeatHeader = false;
    // The key columns as found for the run (see Control's bound name).
    quint64 m_keyGeneration = 0;
    std::vector<int> m_keyKinds, m_keyIndexes;
};

// What a run does when the data has no row.
enum class EmptyData { Message, HeaderOnlyPage };

// The outcome of Layout::execute().
struct RunResult {
    enum Status {
        Pages,   // the document is built
        NoData,  // no row, and the layout prints nothing without rows
        Error,   // database error or a bound name the data lacks: message
        Stopped, // reportStart() returned false (the layout told the user)
    };
    Status status = Error;
    QString message; // Error: "印刷データの読み込み中にエラーが発生しました。" CR and the cause
    bool hasPages() const { return status == Pages; }
};

// The standard box for a result without pages (nothing for Pages and
// Stopped); UI library.
void showRunResult(const RunResult &result);

// Canvas of a page at its start (pageStart hook).
class PageCanvas {
public:
    explicit PageCanvas(Page &page, const PageSetup &setup) : m_page(page), m_setup(setup) {}
    int pageNumber() const { return m_page.number; }
    QSize paperTwips() const { return m_setup.paperTwips(); }
    void drawPicture(const QRect &rect, const QImage &image);
    void drawText(const QRect &rect, const QString &text, double pointSize = 10,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop);
    void drawLine(const QPoint &from, const QPoint &to, int weight = 1);
    void drawRect(const QRect &rect, int weight = 1, const QColor &fill = {});

private:
    Page &m_page;
    const PageSetup &m_setup;
};

// ---------------------------------------------------------------------------
// A layout: the base class of every printout.

class Layout : public QObject {
    Q_OBJECT
public:
    Layout();
    ~Layout() override;

    // Runs the report without any dialog: data, hooks, pages. The document
    // is document() after RunResult::Pages.
    RunResult execute();
    // The same run with each page handed to the sink as soon as it is
    // finished; nothing is kept (document() stays as it was).
    RunResult execute(PageSink &sink);

    // The runs with their boxes, the preview and the PDF file are in the UI
    // library: report/ReportRun.h.

    // Title of the preview window: the caption, or this override (the
    // report-control stand-in sets "Menudexプレビュー"); one that does not
    // name the sheet gets the sheet's name before it ("予定・献立明細表 -
    // Menudexプレビュー"), and a layout with neither shows the sheet's name.
    void setWindowTitleOverride(const QString &title) { m_titleOverride = title; }
    QString previewTitle() const;

    // The last document built by execute(), report::run() or
    // report::showPreview(), every page in memory (for tests: the preview
    // itself reads one page at a time from its spool). A preview still
    // laying out is laid out to its end first.
    const std::optional<Document> &document() const;

    // Whether the preview's run is still laying out pages.
    bool isRunning() const;
    // Lays out the rest of the preview's run at once (before it prints or
    // writes a PDF).
    void finishRun();

    const QString &caption() const { return m_caption; }
    // The sheet's name: the title of its document, which names its print
    // job and its PDF (title and the file name PDF保存 proposes). The caption,
    // unless the layout names the sheet itself; every layout without a
    // caption does.
    QString sheetName() const { return m_sheetName.isEmpty() ? m_caption : m_sheetName; }
    PageSetup &pageSetup() { return m_setup; }

    // A tool of the preview toolbar was clicked. The default closes the
    // preview and unloads the layout for the close tool (ID 999); a layout
    // not made by loaded<T>() is only closed.
    virtual void toolbarClick(int toolId);

    // Look-ups (design and hooks).
    Band &band(const QString &name);
    Control &control(const QString &name);      // in any band; asserts it exists
    Control *findControl(const QString &name);
    Group &group(const QString &name);

    // Test seam: the date the engine puts into FldPrintDate (invalid = today).
    static void setTodayForTesting(const QDate &date);

protected:
    // ----- design (call from initialize) -----
    void setCaption(const QString &caption) { m_caption = caption; }
    // Names the sheet (in initialize, or with the arguments or at report
    // start where the name depends on them).
    void setSheetName(const QString &name) { m_sheetName = name; }
    Band &pageHeader(int height = -1);
    Band &pageFooter(int height = -1);
    Band &detail() { return m_detail; }
    // Groups nest in the order they are added: the first is the outermost.
    Group &addGroup(const QString &name);
    // Declares an unbound field (FldPrintDate is always there).
    void addField(const QString &name, const QVariant &initial = {});
    // FPrintDate ("yyyy/mm/dd") and FPage ("ﾍﾟｰｼﾞ："@@@@, right-aligned in
    // its box) one above the other at x, 9 point, each 1500 × 240.
    void addPrintDateAndPage(Band &band, int x, int y = 0);

    // ----- data and values (hooks) -----
    // The rows of an overridden loadData(); empty for a layout whose query()
    // rows are read as the run goes (use value() for the current record).
    const Recordset &data() const { return m_data; }
    int currentRow() const { return m_row; }
    // The current record's column (or an unbound field of that name).
    QVariant value(const QString &name) const;
    QVariant field(const QString &name) const;
    void setField(const QString &name, const QVariant &value);
    int pageNumber() const { return m_pageNumber; }

    // ----- hooks -----
    virtual void initialize() = 0;
    // The query run at report start (on g_DB, its rows read as the run goes).
    virtual Query query() { return {}; }
    // Delivers the data all at once, for a layout that needs every row in
    // memory (data()); the default leaves the rows of query() to be read as
    // the run goes.
    virtual bool loadData(Recordset &data, DbError *err);
    // After the data is read (before the check of the bound names and of
    // empty data); return false to stop (the layout has told the user).
    virtual bool reportStart() { return true; }
    virtual void fetchData() {}
    virtual void beforePrint(Band &band) { Q_UNUSED(band); }
    virtual void pageStart(PageCanvas &page) { Q_UNUSED(page); }
    virtual EmptyData emptyData() const { return EmptyData::Message; }

private:
    friend class PreviewWindow;
    friend class PreviewRun; // report/ReportRun.cpp
    struct Engine;
    class RowStream;
    void ensureInitialized();
    void saveDesign();
    void restoreDesign();
    QString missingDataField() const;
    void previewClosed();
    // The run of a report a slice at a time: startRun() does everything up
    // to the first record (data, report start, checks) and gives the result
    // execute() would give without pages; stepRun() lays out records for
    // about the given time and returns true once the run has ended
    // (runResult() then tells how: Pages, or an Error met on the way, or
    // Stopped when the sink refused a page). The layout owns the sink until
    // the run ends or stops.
    RunResult startRun(std::shared_ptr<PageSink> sink);
    bool stepRun(int milliseconds);
    void stopRun();
    // Has the rest of query()'s rows copied into a spool of the run's own,
    // so that the run can go on over event-loop turns and still read the
    // data as they were when it started: copyRows() copies them a slice at
    // a time (true once all are copied, or none need be; false while rows
    // are left, or on an error, err filled). Writes meanwhile leave the rows
    // as they were (report/ReportRows.h says how, for each journal of the
    // file).
    void startRowCopy();
    bool copyRows(int milliseconds, DbError *err);
    const RunResult &runResult() const { return m_runResult; }
    // After a run of the preview ended without its last page (an error on
    // the way, a page the spool could not keep): its pages say so
    // (PageSource::whyPartial).
    void markPartialPages();
    // The value bound to a control, or a group's key columns, found once.
    QVariant boundValue(const Control &control) const;
    int rowCount() const;
    int columnOf(const QString &name) const;
    QVariant rowValue(int column) const;
    void noteNewField() { ++m_bindGeneration; }

    QString m_caption;
    QString m_sheetName;
    QString m_titleOverride;
    PageSetup m_setup;
    std::unique_ptr<Band> m_pageHeader;
    std::unique_ptr<Band> m_pageFooter;
    Band m_detail{QStringLiteral("Detail"), 0};
    std::vector<std::unique_ptr<Group>> m_groups;
    QStringList m_fieldNames;
    QHash<QString, QVariant> m_fields;
    QHash<QString, QVariant> m_initialFields;
    Recordset m_data;
    std::unique_ptr<RowStream> m_stream; // query()'s rows, read as the run goes
    bool m_streamQuery = false;          // loadData() left the rows to the stream
    int m_row = -1;
    int m_pageNumber = 0;
    bool m_initialized = false;
    std::vector<std::pair<Band *, Band::Saved>> m_design;
    mutable std::optional<Document> m_document;
    // The preview's pages while it shows them, and its run.
    std::shared_ptr<PageStore> m_pages;
    std::unique_ptr<Engine> m_engine;
    std::shared_ptr<PageSink> m_runSink;
    RunResult m_runResult;
    quint64 m_bindGeneration = 1;
    QPointer<QObject> m_preview; // the PreviewWindow (UI library)
};

// ---------------------------------------------------------------------------
// Loaded layouts: one instance per layout class, made on first use and kept
// until its preview's close tool unloads it.

Layout *loadedLayout(std::type_index type, const std::function<Layout *()> &make);
Layout *findLoadedLayout(std::type_index type);
void unloadLayout(Layout *layout);

template <class T> T *loaded()
{
    return static_cast<T *>(loadedLayout(typeid(T), [] { return new T; }));
}
template <class T> bool isLoaded() { return findLoadedLayout(typeid(T)) != nullptr; }
template <class T> void unload()
{
    if (Layout *l = findLoadedLayout(typeid(T)))
        unloadLayout(l);
}

} // namespace report
