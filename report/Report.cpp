/*
 * The report engine: a Layout holds bands of controls designed once in initialize(), and each run
 * restores that design, opens the query's rows (mostly streamed) and lays them out record by
 * record through Engine into a PageSink. A bound control reads its name from the page number, a
 * field or a row column, the lookup cached per run by a generation counter. When a group key
 * changes, the closed groups' footers print with the previous record's row and fields, then the
 * new headers. Runs go in time slices (startRun, stepRun) or all at once (execute).
 */
#include "report/Report.h"

#include "base/Format.h"
#include "report/PrinterControl.h"
#include "report/ReportPages.h"
#include "report/ReportRows.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlRecord>

#include <limits>
#include <map>

namespace report {

// ---------------------------------------------------------------------------
// Page

QList<const PageItem *> Page::itemsNamed(const QString &name) const
{
    // The pointers refer into items and hold only while the page's item list is left unchanged.
    QList<const PageItem *> out;
    for (const PageItem &item : items)
        if (item.name == name)
            out << &item;
    return out;
}

QStringList Page::textsOf(const QString &name) const
{
    QStringList out;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text && item.name == name)
            out << item.text;
    return out;
}

QStringList Page::texts() const
{
    QStringList out;
    for (const PageItem &item : items)
        if (item.kind == PageItem::Kind::Text)
            out << item.text;
    return out;
}

// ---------------------------------------------------------------------------
// PageSetup

PageSetup PageSetup::a4Portrait(int printWidth, int bottom)
{
    // Top margin 566 twips and left 1133, right 0; the bottom and the print width are the
    // caller's.
    return make(QPageSize::A4, QPageLayout::Portrait, printWidth, 566, bottom, 1133, 0);
}

PageSetup PageSetup::make(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation,
                          int printWidth, int top, int bottom, int left, int right)
{
    PageSetup s;
    s.paper = paper;
    s.orientation = orientation;
    s.printWidth = printWidth;
    s.top = top;
    s.bottom = bottom;
    s.left = left;
    s.right = right;
    return s;
}

QSize PageSetup::paperTwips() const
{
    const QSizeF mm = QPageSize(paper).size(QPageSize::Millimeter);
    // Twips are 1440 to the inch: A4's 210 × 297 mm gives 11906 × 16838, and landscape swaps these
    // to 16838 wide.
    QSize size(qRound(mm.width() * kTwipsPerInch / 25.4), qRound(mm.height() * kTwipsPerInch / 25.4));
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    return size;
}

QPageLayout PageSetup::pageLayout() const
{
    // The layout has zero margins: the setup's top, bottom, left and right are applied by the
    // engine as item positions, not as printer margins.
    return QPageLayout(QPageSize(paper), orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// ---------------------------------------------------------------------------
// Recordset

Recordset::Recordset(QStringList columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
    // The first column of a normalized name wins; a later duplicate, such as the same name from
    // two joined tables, is reached only by its index.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = normalName(m_columns.at(i));
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

std::optional<Recordset> Recordset::open(const QString &sql, const QVariantList &params,
                                         DbError *err, QSqlDatabase db)
{
    // Every row is read into memory before returning; an error while fetching discards what was
    // read and is reported through err.
    auto q = db::select(sql, params, err, db);
    if (!q)
        return std::nullopt;
    const QSqlRecord rec = q->record();
    QStringList columns;
    for (int i = 0; i < rec.count(); ++i)
        columns << rec.fieldName(i);
    QList<QVariantList> rows;
    while (q->next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            row << q->value(i);
        rows << row;
    }
    if (q->lastError().isValid()) {
        if (err)
            *err = db::errorOf(q->lastError());
        return std::nullopt;
    }
    return Recordset(columns, rows);
}

QString Recordset::normalName(const QString &name)
{
    // NFKC and then case folding make "ＩＤ", "ID" and "id" one key.
    return name.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

int Recordset::columnIndex(const QString &name) const
{
    // Cached under the name as asked, so each spelling is normalized once; a miss (-1) is cached
    // as well.
    auto cached = m_lookup.constFind(name);
    if (cached != m_lookup.constEnd())
        return *cached;
    const int index = findColumn(name);
    m_lookup.insert(name, index);
    return index;
}

int Recordset::findColumn(const QString &name) const
{
    const QString key = normalName(name);
    auto it = m_index.constFind(key);
    if (it != m_index.constEnd())
        return *it;
    // A qualified name falls back to the part after its last dot, so "t.code" finds a column
    // "code" when no column is named "t.code".
    const int dot = key.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) {
        it = m_index.constFind(key.mid(dot + 1));
        if (it != m_index.constEnd())
            return *it;
    }
    return -1;
}

QVariant Recordset::value(int row, int column) const
{
    // A row out of range, a negative column, or a column past a short row gives an invalid
    // QVariant.
    if (row < 0 || row >= m_rows.size() || column < 0)
        return {};
    const QVariantList &r = m_rows.at(row);
    return column < r.size() ? r.at(column) : QVariant();
}

QVariant Recordset::value(int row, const QString &name) const
{
    return value(row, columnIndex(name));
}

// ---------------------------------------------------------------------------
// Control and Band

Control::Control(Kind kind, const QString &name, const QRect &rect)
    : m_kind(kind), m_name(name), m_rect(rect)
{
}

Control &Control::border(Qt::Edges sides, int weight)
{
    // Index 0 is left, 1 top, 2 right and 3 bottom; render reads m_borders in this order.
    if (sides & Qt::LeftEdge) m_borders[0] = weight;
    if (sides & Qt::TopEdge) m_borders[1] = weight;
    if (sides & Qt::RightEdge) m_borders[2] = weight;
    if (sides & Qt::BottomEdge) m_borders[3] = weight;
    return *this;
}

static int edgeIndex(Qt::Edge side)
{
    switch (side) {
    case Qt::LeftEdge: return 0;
    case Qt::TopEdge: return 1;
    case Qt::RightEdge: return 2;
    // Any other value, combined edge flags included, maps to the bottom.
    default: return 3;
    }
}

int Control::borderWeight(Qt::Edge side) const { return m_borders[edgeIndex(side)]; }
void Control::setBorderWeight(Qt::Edge side, int weight) { m_borders[edgeIndex(side)] = weight; }

QLine Control::lineGeometry() const { return QLine(m_lineFrom, m_lineTo); }

void Control::setLine(const QPoint &from, const QPoint &to)
{
    m_lineFrom = from;
    m_lineTo = to;
    // The rect is the line's bounding box, while lineGeometry keeps the direction: from (100,50)
    // to (0,0) gives a rect from (0,0) to (100,50).
    m_rect = QRect(from, to).normalized();
}

Control &Band::addTextBox(const QString &name, const QRect &rect)
{
    // Each control is held by a unique_ptr, so a returned reference stays valid as the band's list
    // grows.
    m_controls.push_back(std::make_unique<Control>(Control::Kind::TextBox, name, rect));
    return *m_controls.back();
}

Control &Band::addLabel(const QString &name, const QRect &rect, const QString &caption)
{
    m_controls.push_back(std::make_unique<Control>(Control::Kind::Label, name, rect));
    return m_controls.back()->text(caption);
}

Control &Band::addLine(const QString &name, const QPoint &from, const QPoint &to, int weight)
{
    m_controls.push_back(std::make_unique<Control>(Control::Kind::Line, name, QRect()));
    Control &c = *m_controls.back();
    c.setLine(from, to);
    return c.weight(weight);
}

Control &Band::addShape(const QString &name, const QRect &rect, int weight)
{
    m_controls.push_back(std::make_unique<Control>(Control::Kind::Shape, name, rect));
    return m_controls.back()->weight(weight);
}

Control &Band::addPicture(const QString &name, const QRect &rect, const QImage &image)
{
    m_controls.push_back(std::make_unique<Control>(Control::Kind::Picture, name, rect));
    return m_controls.back()->image(image);
}

Control *Band::findControl(const QString &name)
{
    for (auto &c : m_controls)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

Control &Band::control(const QString &name)
{
    Control *c = findControl(name);
    Q_ASSERT_X(c, "report::Band::control", qPrintable(name));
    return *c;
}

Band &Band::setColumns(int count, ColumnOrder order, int pitch)
{
    // A count below one becomes one; a pitch of zero or less makes printColumn divide the print
    // width by the count.
    m_columns = qMax(1, count);
    m_columnOrder = order;
    m_columnPitch = pitch;
    return *this;
}

Band::Saved Band::save() const
{
    // Controls are copied by value, so a restore brings back every property a run's hooks changed.
    Saved s{m_height, m_visible, m_newPageAfter, m_newPageBefore, m_overlayNext,
            m_columns, m_columnOrder, m_columnPitch, {}};
    s.controls.reserve(m_controls.size());
    for (const auto &c : m_controls)
        s.controls.push_back(*c);
    return s;
}

void Band::restore(const Saved &s)
{
    m_height = s.height;
    m_visible = s.visible;
    m_newPageAfter = s.newPageAfter;
    m_newPageBefore = s.newPageBefore;
    m_overlayNext = s.overlayNext;
    m_columns = s.columns;
    m_columnOrder = s.order;
    m_columnPitch = s.pitch;
    // Controls added after the save are dropped, and the rest get their saved copies back.
    if (m_controls.size() > s.controls.size())
        m_controls.resize(s.controls.size());
    for (size_t i = 0; i < m_controls.size(); ++i)
        *m_controls[i] = s.controls[i];
}

// The footer band is named after the group with "FOOT" appended, so group "G1" has footer
// "G1FOOT".
Group::Group(const QString &name)
    : m_name(name), m_header(name, 0), m_footer(name + QStringLiteral("FOOT"), 0)
{
}

// ---------------------------------------------------------------------------
// PageCanvas

void PageCanvas::drawPicture(const QRect &rect, const QImage &image)
{
    // Items drawn here, in pageStart, go on the page ahead of every band's items.
    PageItem item;
    item.kind = PageItem::Kind::Picture;
    item.rect = rect;
    item.image = image;
    m_page.items << item;
}

void PageCanvas::drawText(const QRect &rect, const QString &text, double pointSize,
                          Qt::Alignment alignment)
{
    PageItem item;
    item.kind = PageItem::Kind::Text;
    item.rect = rect;
    item.text = text;
    // Text drawn here always takes the Gothic family, unlike controls, which carry their own.
    item.fontFamily = kGothic;
    item.pointSize = pointSize;
    item.alignment = alignment;
    m_page.items << item;
}

void PageCanvas::drawLine(const QPoint &from, const QPoint &to, int weight)
{
    PageItem item;
    item.kind = PageItem::Kind::Line;
    item.line = QLineF(from, to);
    item.rect = QRect(from, to).normalized();
    // The weight is in pixels, turned into twips as for control borders.
    item.lineWidth = weight * kTwipsPerPixel;
    m_page.items << item;
}

void PageCanvas::drawRect(const QRect &rect, int weight, const QColor &fill)
{
    PageItem item;
    item.kind = PageItem::Kind::Rect;
    item.rect = rect;
    item.lineWidth = weight * kTwipsPerPixel;
    item.fill = fill;
    m_page.items << item;
}

// ---------------------------------------------------------------------------
// Text of values

// "yyyy-mm-dd" or "yyyy-mm-dd hh:mm:ss" in ASCII digits: a date or a date and
// time the database keeps as text.
static bool isIsoDateText(const QString &s)
{
    const qsizetype n = s.size();
    // Only lengths 10 and 19 qualify, so a single-digit month or a "T" between date and time
    // leaves the value a string.
    if (n != 10 && n != 19)
        return false;
    const QChar *c = s.constData();
    auto digits = [c](int from, int count) {
        for (int i = from; i < from + count; ++i)
            if (c[i].unicode() < u'0' || c[i].unicode() > u'9')
                return false;
        return true;
    };
    if (!digits(0, 4) || c[4] != u'-' || !digits(5, 2) || c[7] != u'-' || !digits(8, 2))
        return false;
    return n == 10
           || (c[10] == u' ' && digits(11, 2) && c[13] == u':' && digits(14, 2) && c[16] == u':' && digits(17, 2));
}

static QVariant asDateIfIsoText(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    const QString s = value.toString();
    if (!isIsoDateText(s))
        return value;
    // A month of 13 passes the digit check but not QDate's parsing, and the text is then kept as
    // it is.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : value;
    }
    const QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return dt.isValid() ? QVariant(dt) : value;
}

static QString plainText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        // Fifteen significant digits with 'g' show 0.1 as "0.1" rather than its binary tail, and
        // drop trailing zeros.
        const double d = value.toDouble();
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    case QMetaType::Bool:
        // Booleans print as "True" and "False", not as Qt's lowercase toString.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

static QString textOf(const QVariant &raw, const QString &format)
{
    // Date text from the database becomes a date first, so unformatted it prints as yyyy/MM/dd,
    // and a format applies to it as to a date.
    const QVariant value = asDateIfIsoText(raw);
    if (format.isEmpty())
        return plainText(value);
    return Format(value, format);
}

// ---------------------------------------------------------------------------
// Loaded layouts

static std::map<std::type_index, Layout *> &loadedMap()
{
    static std::map<std::type_index, Layout *> map;
    return map;
}

// One layout per dynamic type: make runs only on the first call, and later calls return that same
// object.
Layout *loadedLayout(std::type_index type, const std::function<Layout *()> &make)
{
    auto &map = loadedMap();
    auto it = map.find(type);
    if (it != map.end())
        return it->second;
    Layout *layout = make();
    map.emplace(type, layout);
    return layout;
}

Layout *findLoadedLayout(std::type_index type)
{
    auto &map = loadedMap();
    auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

void unloadLayout(Layout *layout)
{
    auto &map = loadedMap();
    // Searched by pointer, as the map's key is the type.
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second == layout) {
            map.erase(it);
            // The layout may be inside one of its own handlers (the close
            // tool): delete it once control is back in the event loop.
            layout->deleteLater();
            return;
        }
    }
    // A layout its owner made itself (not through loaded<T>()) is only
    // closed, never deleted here.
}

// ---------------------------------------------------------------------------
// Layout

static QDate s_todayForTesting;

void Layout::setTodayForTesting(const QDate &date) { s_todayForTesting = date; }

Layout::Layout() = default;

Layout::~Layout()
{
    // The run is stopped first, releasing the engine that refers to this layout, before the
    // members go.
    stopRun();
    // Forget it if it is still registered (a layout deleted directly).
    auto &map = loadedMap();
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (it->second == this) {
            map.erase(it);
            break;
        }
    }
    if (m_preview)
        delete m_preview.data();
}

Band &Layout::pageHeader(int height)
{
    // Made on first use; a negative height leaves the band's height as it is.
    if (!m_pageHeader)
        m_pageHeader = std::make_unique<Band>(QStringLiteral("PageHeader"), 0);
    if (height >= 0)
        m_pageHeader->setHeight(height);
    return *m_pageHeader;
}

Band &Layout::pageFooter(int height)
{
    if (!m_pageFooter)
        m_pageFooter = std::make_unique<Band>(QStringLiteral("PageFooter"), 0);
    if (height >= 0)
        m_pageFooter->setHeight(height);
    return *m_pageFooter;
}

Group &Layout::addGroup(const QString &name)
{
    m_groups.push_back(std::make_unique<Group>(name));
    return *m_groups.back();
}

void Layout::addField(const QString &name, const QVariant &initial)
{
    // A name added again keeps its first place in the order and only its initial value is
    // replaced.
    if (!m_fieldNames.contains(name))
        m_fieldNames << name;
    m_initialFields.insert(name, initial);
}

void Layout::addPrintDateAndPage(Band &band, int x, int y)
{
    // Two 1500 × 240 boxes, right-aligned at 9 points: the print date at y, the page number at y +
    // 240.
    band.addTextBox(QStringLiteral("FPrintDate"), QRect(x, y, 1500, 240))
        .bind(kPrintDateField).format(kPrintDateFormat).size(9).right();
    band.addTextBox(QStringLiteral("FPage"), QRect(x, y + 240, 1500, 240))
        .bind(kPageNumberField).format(kPageNumberFormat).size(9).right();
}

Band &Layout::band(const QString &name)
{
    // Searched as page header, page footer, detail, then each group's header and footer; the first
    // match wins.
    if (m_pageHeader && m_pageHeader->name() == name) return *m_pageHeader;
    if (m_pageFooter && m_pageFooter->name() == name) return *m_pageFooter;
    if (m_detail.name() == name) return m_detail;
    for (auto &g : m_groups) {
        if (g->header().name() == name) return g->header();
        if (g->footer().name() == name) return g->footer();
    }
    Q_ASSERT_X(false, "report::Layout::band", qPrintable(name));
    return m_detail;
}

static std::vector<Band *> allBands(Band *pageHeader, Band *pageFooter, Band *detail,
                                    const std::vector<std::unique_ptr<Group>> &groups)
{
    // Page header, each group's header and footer, detail, page footer: the order saveDesign,
    // findControl and missingDataField walk.
    std::vector<Band *> out;
    if (pageHeader) out.push_back(pageHeader);
    for (auto &g : groups) {
        out.push_back(&g->header());
        out.push_back(&g->footer());
    }
    out.push_back(detail);
    if (pageFooter) out.push_back(pageFooter);
    return out;
}

Control *Layout::findControl(const QString &name)
{
    for (Band *b : allBands(m_pageHeader.get(), m_pageFooter.get(), &m_detail, m_groups))
        if (Control *c = b->findControl(name))
            return c;
    return nullptr;
}

Control &Layout::control(const QString &name)
{
    Control *c = findControl(name);
    Q_ASSERT_X(c, "report::Layout::control", qPrintable(name));
    return *c;
}

Group &Layout::group(const QString &name)
{
    for (auto &g : m_groups)
        if (g->name() == name)
            return *g;
    Q_ASSERT_X(false, "report::Layout::group", qPrintable(name));
    return *m_groups.front();
}

QVariant Layout::field(const QString &name) const { return m_fields.value(name); }

void Layout::setField(const QString &name, const QVariant &value)
{
    // Only a first value for a name calls noteNewField; changing an existing field leaves cached
    // lookups as they are.
    if (!m_fields.contains(name)) {
        if (!m_fieldNames.contains(name))
            m_fieldNames << name;
        // A field may now stand for a name bound to a column.
        noteNewField();
    }
    m_fields.insert(name, value);
}

// ---------------------------------------------------------------------------
// The rows of query(), read as the run goes (Layout::RowStream,
// report/ReportRows.h)

// Where a bound name was found for the run.
enum BoundKind { BoundColumn, BoundField, BoundPage };

int Layout::rowCount() const
{
    // With a stream this is the count of rows read so far, not the total.
    return m_stream ? m_stream->rowsRead() : m_data.rowCount();
}

int Layout::columnOf(const QString &name) const
{
    return m_stream ? m_stream->columnIndex(name) : m_data.columnIndex(name);
}

QVariant Layout::rowValue(int column) const
{
    return m_stream ? m_stream->value(m_row, column) : m_data.value(m_row, column);
}

QVariant Layout::value(const QString &name) const
{
    // Page number first, then fields, then the row's column: a field hides a column of the same
    // name.
    if (name == kPageNumberField)
        return m_pageNumber;
    auto it = m_fields.constFind(name);
    if (it != m_fields.constEnd())
        return *it;
    return rowValue(columnOf(name));
}

// value(dataField) of a control, with the name looked up once per run (and
// again when the control is bound anew or a field of a new name comes in).
QVariant Layout::boundValue(const Control &c) const
{
    const QString &name = c.dataField();
    // The name found before is most often the very text bound (shared):
    // told apart without comparing its characters.
    const bool sameName = (c.m_boundName.constData() == name.constData() && c.m_boundName.size() == name.size())
                          || c.m_boundName == name;
    // The lookup is redone when the generation moved (a new run or a new field) or the control is
    // bound to another name.
    if (c.m_boundGeneration != m_bindGeneration || !sameName) {
        c.m_boundName = name;
        c.m_boundGeneration = m_bindGeneration;
        c.m_boundKind = name == kPageNumberField ? BoundPage : m_fields.contains(name) ? BoundField : BoundColumn;
        c.m_boundColumn = columnOf(name);
    }
    switch (c.m_boundKind) {
    case BoundPage:
        return m_pageNumber;
    case BoundField: {
        auto it = m_fields.constFind(name);
        if (it != m_fields.constEnd())
            return *it;
        // A field found at lookup time but absent now falls through to the cached column.
        break;
    }
    default:
        break;
    }
    return rowValue(c.m_boundColumn);
}

bool Layout::loadData(Recordset &data, DbError *err)
{
    Q_UNUSED(err);
    // query()'s rows are read as the run goes.
    data = Recordset();
    m_streamQuery = true;
    return true;
}

void Layout::ensureInitialized()
{
    // initialize() runs once per layout, and the design saved right after is what every run starts
    // from.
    if (m_initialized)
        return;
    m_initialized = true;
    addField(kPrintDateField);
    initialize();
    saveDesign();
}

void Layout::saveDesign()
{
    m_design.clear();
    for (Band *b : allBands(m_pageHeader.get(), m_pageFooter.get(), &m_detail, m_groups))
        m_design.emplace_back(b, b->save());
}

void Layout::restoreDesign()
{
    for (auto &[band, saved] : m_design)
        band->restore(saved);
}

QString Layout::missingDataField() const
{
    auto known = [this](const QString &name) {
        // Known means the page number, any declared field name, or a column of the current rows or
        // stream.
        return name == kPageNumberField || m_fieldNames.contains(name)
               || columnOf(name) >= 0;
    };
    // The const_cast only lets allBands take the detail band; nothing is changed through it.
    for (Band *b : allBands(m_pageHeader.get(), m_pageFooter.get(),
                            const_cast<Band *>(&m_detail), m_groups))
        for (const auto &c : b->controls())
            if (!c->dataField().isEmpty() && !known(c->dataField()))
                return c->dataField();
    for (const auto &g : m_groups)
        for (const QString &col : g->m_keyColumns)
            if (!known(col))
                return col;
    return {};
}

void Layout::toolbarClick(int toolId)
{
    // Every other tool id is ignored here.
    if (toolId != kCloseToolId)
        return;
    if (m_preview)
        QMetaObject::invokeMethod(m_preview.data(), "close");
    // Unloading comes last, as it hands the layout to deleteLater.
    unloadLayout(this);
}

void Layout::previewClosed()
{
    // The preview is closed (by its frame or the close tool): a run still
    // laying out its pages ends. The layout stays loaded, as only the close
    // tool unloads it.
    stopRun();
}

// ---------------------------------------------------------------------------
// The engine: one run of a layout, laid out record by record; each page goes
// to the sink once it is finished.

struct Layout::Engine {
    Layout &L;
    PageSink &sink;
    QSize paper;
    Page page;
    bool pageOpen = false;
    int pageNo = 0;
    int y = 0;
    int limit = 0;           // lowest y a band may reach on this page
    // Set by a new-page-before or new-page-after band; the next band that needs room opens a new
    // page.
    bool pendingBreak = false;
    // A page with no body band yet takes the next band even when it is taller than the room left.
    bool pageHasBody = false;
    int openLevels = 0;      // groups whose header is in effect (outermost first)
    bool inPageSetUp = false;
    // multi-column detail
    bool colActive = false;
    int colIndex = 0;
    int rowTop = 0;
    int rowHeight = 0;
    int sectionTop = 0;
    int sectionBottom = 0;
    int colY = 0;
    // a band printed over the next one
    struct Overlay { QList<PageItem> items; int height; };
    QList<Overlay> overlays;
    QList<PageItem> items;   // the band being printed (reused)
    qsizetype itemsPerPage = 0; // the most items a page had: room made for the next
    // the records
    int groups = 0;
    int index = 0;           // the record to print next
    bool haveRecord = false;
    // keys and prevKeys are swapped after each record, so the previous keys are kept without a
    // copy.
    std::vector<QVariantList> keys, prevKeys;
    QHash<QString, QVariant> prevFields;
    QDate today;
    bool refused = false;    // the sink took no more pages
    RunResult result{RunResult::Pages, {}};

    Engine(Layout &layout, PageSink &pages) : L(layout), sink(pages) {}

    int printWidth() const
    {
        // A fixed print width wins; otherwise paper width less both margins, e.g. A4 portrait with
        // left 1133 and right 0 gives 11906 − 1133 = 10773.
        if (L.m_setup.printWidth > 0)
            return L.m_setup.printWidth;
        return paper.width() - L.m_setup.left - L.m_setup.right;
    }

    // Items of a band, relative to the band's top-left corner, into out.
    void render(Band &band, QList<PageItem> &out)
    {
        out.clear();
        for (const auto &cp : band.controls()) {
            const Control &c = *cp;
            // A hidden control leaves no item at all.
            if (!c.isVisible())
                continue;
            PageItem &item = out.emplace_back();
            item.name = c.name();
            item.band = band.name();
            item.rect = c.rect();
            switch (c.kind()) {
            case Control::Kind::TextBox:
            case Control::Kind::Label: {
                item.kind = PageItem::Kind::Text;
                // A text box with a bound name shows its formatted value; one with only a format
                // shows its formatted caption; labels and the rest show the caption as it is.
                if (c.kind() == Control::Kind::TextBox && !c.dataField().isEmpty())
                    item.text = textOf(L.boundValue(c), c.outputFormat());
                else if (c.kind() == Control::Kind::TextBox && !c.outputFormat().isEmpty())
                    item.text = textOf(c.caption(), c.outputFormat());
                else
                    item.text = c.caption();
                item.fontFamily = c.m_fontFamily;
                item.pointSize = c.pointSize();
                item.bold = c.isBold();
                item.alignment = c.m_alignment;
                item.multiLine = c.isMultiLine();
                item.textColor = c.m_color;
                item.fill = c.m_fill;
                item.borderLeft = c.m_borders[0] * kTwipsPerPixel;
                item.borderTop = c.m_borders[1] * kTwipsPerPixel;
                item.borderRight = c.m_borders[2] * kTwipsPerPixel;
                item.borderBottom = c.m_borders[3] * kTwipsPerPixel;
                break;
            }
            case Control::Kind::Line:
                item.kind = PageItem::Kind::Line;
                item.line = QLineF(c.m_lineFrom, c.m_lineTo);
                item.lineWidth = c.m_lineWeight * kTwipsPerPixel;
                item.lineColor = c.m_color;
                break;
            case Control::Kind::Shape:
                item.kind = PageItem::Kind::Rect;
                item.lineWidth = c.m_lineWeight * kTwipsPerPixel;
                item.lineColor = c.m_color;
                item.fill = c.m_fill;
                break;
            case Control::Kind::Picture:
                item.kind = PageItem::Kind::Picture;
                item.image = c.picture();
                break;
            }
        }
    }

    // Moves the items onto the page at (x, top).
    void emitAt(QList<PageItem> &from, int x, int top)
    {
        for (PageItem &item : from) {
            // Items are moved out, and the list is left empty for reuse.
            item.rect.translate(x, top);
            item.line.translate(x, top);
            page.items.append(std::move(item));
        }
        from.clear();
    }

    void startPage()
    {
        // Opening a page always closes the open one, so the footer and the hand-over to the sink
        // happen in one place.
        if (pageOpen)
            endPage();
        page = Page();
        page.items.reserve(itemsPerPage);
        pageOpen = true;
        page.number = ++pageNo;
        // The page number is set before pageStart and the page header, so anything bound to it
        // there shows this page.
        L.m_pageNumber = pageNo;
        y = L.m_setup.top;
        int footer = L.m_pageFooter ? L.m_pageFooter->height() : 0;
        // The limit leaves room for the page footer, which endPage places at the bottom whatever y
        // reached.
        limit = paper.height() - L.m_setup.bottom - footer;
        pendingBreak = false;
        pageHasBody = false;
        colActive = false;
        inPageSetUp = true;
        PageCanvas canvas(page, L.m_setup);
        L.pageStart(canvas);
        if (L.m_pageHeader)
            printFixed(*L.m_pageHeader);
        // Each group whose header is in effect and repeats prints it again below the page header,
        // outermost first.
        for (int k = 0; k < openLevels; ++k)
            if (L.m_groups[k]->repeatsHeader())
                printFixed(L.m_groups[k]->header());
        inPageSetUp = false;
    }

    void endPage()
    {
        if (!pageOpen)
            return;
        if (L.m_pageFooter) {
            Band &f = *L.m_pageFooter;
            L.beforePrint(f);
            if (f.isVisible()) {
                QList<PageItem> footer;
                render(f, footer);
                // For A4 portrait with bottom margin 566 and a 300-twip footer, the footer's top
                // is 16838 − 566 − 300 = 15972.
                emitAt(footer, L.m_setup.left, paper.height() - L.m_setup.bottom - f.height());
            }
        }
        pageOpen = false;
        // The largest page so far sets the reserve for the next.
        itemsPerPage = qMax(itemsPerPage, page.items.size());
        // Once the sink refuses, pages are still laid out but not handed over; step stops after
        // the current record.
        if (!refused && !sink.addPage(page))
            refused = true;
        page = Page();
    }

    // Page header and repeated group headers: no page checks.
    void printFixed(Band &band)
    {
        L.beforePrint(band);
        if (!band.isVisible())
            return;
        QList<PageItem> fixed;
        render(band, fixed);
        emitAt(fixed, L.m_setup.left, y);
        y += band.height();
    }

    static int itemsBottom(const QList<PageItem> &items)
    {
        int bottom = 0;
        for (const PageItem &i : items)
            bottom = qMax(bottom, i.rect.bottom() + 1);
        return bottom;
    }

    // Makes room for a band of height h at y on the current page.
    void ensureRoom(int h)
    {
        if (!pageOpen || pendingBreak) {
            startPage();
            return;
        }
        // A band that does not fit moves on only when the page already has a body band; on a page
        // holding only headers it prints even past the limit.
        if (y + h > limit && pageHasBody)
            startPage();
    }

    void takeOverlays(int x, int top)
    {
        for (Overlay &o : overlays)
            emitAt(o.items, x, top);
        overlays.clear();
    }

    int overlayHeight() const
    {
        int h = 0;
        for (const Overlay &o : overlays)
            h = qMax(h, o.height);
        return h;
    }

    void endColumns()
    {
        if (!colActive)
            return;
        colActive = false;
        if (L.m_detail.columnOrder() == ColumnOrder::DownThenAcross)
            y = qMax(y, sectionBottom);
    }

    void printBand(Band &band, bool isDetail)
    {
        L.beforePrint(band);
        if (!band.isVisible())
            return;
        render(band, items);
        // The break is asked only when the page already has body, so a band opening the report
        // stays on the first page.
        if (band.newPageBefore() && pageOpen && pageHasBody)
            pendingBreak = true;
        if (band.overlaysNext()) {
            // The held band is drawn at the top of the next band that prints; the room made is the
            // larger of its height and its items' bottom.
            overlays << Overlay{items, qMax(band.height(), itemsBottom(items))};
            items = QList<PageItem>();
            return;
        }
        const int h = band.height();
        // A zero-height band with no items still passes on its new page after.
        if (h <= 0 && items.isEmpty()) {
            if (band.newPageAfter() && pageOpen)
                pendingBreak = true;
            return;
        }
        if (isDetail && band.columnCount() > 1) {
            printColumn(band, h);
        } else {
            endColumns();
            const int pageBefore = pageNo;
            ensureRoom(qMax(h, overlayHeight()));
            // A band that opens a new page shows that page's number.
            if (pageNo != pageBefore)
                render(band, items);
            emitAt(items, L.m_setup.left, y);
            takeOverlays(L.m_setup.left, y);
            // y moves by the band's height, not its items' extent, so items reaching below the
            // band overlap the next one.
            y += h;
        }
        pageHasBody = true;
        if (band.newPageAfter())
            pendingBreak = true;
    }

    void printColumn(Band &band, int h)
    {
        const int count = band.columnCount();
        const int pitch = band.columnPitch() > 0 ? band.columnPitch() : printWidth() / count;
        const int need = qMax(h, overlayHeight());
        if (band.columnOrder() == ColumnOrder::AcrossThenDown) {
            // A new row starts on a new page, after a break, at the first column band, when the
            // row is full, or when it does not fit.
            if (!pageOpen || pendingBreak || !colActive || colIndex >= count || rowTop + need > limit) {
                // The row just filled keeps its height before the next starts below it.
                if (colActive)
                    y = rowTop + rowHeight;
                colActive = false;
                ensureRoom(need);
                colActive = true;
                colIndex = 0;
                rowTop = y;
                rowHeight = 0;
            }
            // With pitch 2000 and left margin 1133, column index 2 lies at 1133 + 2 × 2000 = 5133.
            const int x = L.m_setup.left + colIndex * pitch;
            emitAt(items, x, rowTop);
            takeOverlays(x, rowTop);
            rowHeight = qMax(rowHeight, h);
            y = rowTop + rowHeight;
            ++colIndex;
            return;
        }
        // Down then across: fill a column to the bottom, then the next.
        if (!pageOpen || pendingBreak || !colActive) {
            colActive = false;
            ensureRoom(need);
            colActive = true;
            colIndex = 0;
            sectionTop = sectionBottom = colY = y;
        }
        // A column is full when the next band would pass the limit, but a column never stays
        // empty: its first band goes in even when it does not fit.
        if (colY + need > limit && colY > sectionTop) {
            ++colIndex;
            colY = sectionTop;
            // Past the last column a new page begins, and the section starts again from that
            // page's y.
            if (colIndex >= count) {
                colActive = false;
                startPage();
                colActive = true;
                colIndex = 0;
                sectionTop = sectionBottom = colY = y;
            }
        }
        const int x = L.m_setup.left + colIndex * pitch;
        emitAt(items, x, colY);
        takeOverlays(x, colY);
        colY += h;
        sectionBottom = qMax(sectionBottom, colY);
        // y follows the deepest column, so the next band outside the columns starts below all of
        // them.
        y = sectionBottom;
    }

    void printHeader(int k)
    {
        // While header k prints only the outer levels are open, so a page break it causes repeats
        // just those headers.
        openLevels = k;
        printBand(L.m_groups[k]->header(), false);
        openLevels = k + 1;
    }

    void printFooter(int k)
    {
        // Footer k prints with its own level still open, so a page break in it repeats its group's
        // header.
        openLevels = k + 1;
        printBand(L.m_groups[k]->footer(), false);
        openLevels = k;
    }

    // The key columns' values (each name looked up once per run, as bound
    // controls are).
    QVariantList keyOf(Group &g)
    {
        // A key function replaces the key column list entirely.
        if (g.m_keyFunction)
            return g.m_keyFunction();
        const qsizetype n = g.m_keyColumns.size();
        if (g.m_keyGeneration != L.m_bindGeneration) {
            g.m_keyGeneration = L.m_bindGeneration;
            g.m_keyKinds.assign(size_t(n), BoundColumn);
            g.m_keyIndexes.assign(size_t(n), -1);
            for (qsizetype i = 0; i < n; ++i) {
                const QString &col = g.m_keyColumns.at(i);
                g.m_keyKinds[size_t(i)] = col == kPageNumberField ? BoundPage
                                          : L.m_fields.contains(col) ? BoundField
                                                                     : BoundColumn;
                g.m_keyIndexes[size_t(i)] = L.columnOf(col);
            }
        }
        QVariantList key;
        key.reserve(n);
        for (qsizetype i = 0; i < n; ++i) {
            switch (g.m_keyKinds[size_t(i)]) {
            case BoundPage:
                key << L.m_pageNumber;
                break;
            case BoundField:
                key << L.value(g.m_keyColumns.at(i));
                break;
            default:
                key << L.rowValue(g.m_keyIndexes[size_t(i)]);
                break;
            }
        }
        return key;
    }

    static bool sameKey(const QVariantList &a, const QVariantList &b)
    {
        if (a.size() != b.size())
            return false;
        for (int i = 0; i < a.size(); ++i) {
            // Two nulls are equal whatever their types; a null and a non-null differ.
            if (a[i].isNull() != b[i].isNull())
                return false;
            if (!a[i].isNull() && !(a[i] == b[i]))
                return false;
        }
        return true;
    }

    // FldPrintDate: today, put in again only when a hook changed it (an
    // insert would copy the fields the previous record shares).
    void setPrintDate()
    {
        auto it = L.m_fields.constFind(kPrintDateField);
        if (it == L.m_fields.constEnd() || it->typeId() != QMetaType::QDate || it->toDate() != today)
            L.m_fields.insert(kPrintDateField, today);
    }

    bool begin()
    {
        paper = L.m_setup.paperTwips();
        today = s_todayForTesting.isValid() ? s_todayForTesting : QDate::currentDate();
        groups = int(L.m_groups.size());
        keys.resize(size_t(groups));
        prevKeys.resize(size_t(groups));
        haveRecord = L.rowCount() > 0;
        // The sink may refuse at the start, and startRun then ends the run as stopped.
        return sink.begin(L.sheetName(), L.m_setup);
    }

    // One record: its footers, headers and detail.
    void record()
    {
        L.m_row = index;
        setPrintDate();
        L.fetchData();
        // A group without a key gets an empty key and never causes a break.
        for (int k = 0; k < groups; ++k)
            keys[size_t(k)] = L.m_groups[k]->hasKey() ? keyOf(*L.m_groups[k]) : QVariantList();
        int changed = 0;
        // The first record has changed at 0, so every header prints.
        if (index > 0) {
            changed = groups;
            for (int k = 0; k < groups; ++k) {
                // The outermost changed group decides: with three groups and group 1 changed,
                // footers 2 and 1 print, then headers 1 and 2.
                if (L.m_groups[k]->hasKey() && !sameKey(keys[size_t(k)], prevKeys[size_t(k)])) {
                    changed = k;
                    break;
                }
            }
            if (changed < groups) {
                // Footers print with the last record of their group.
                const QHash<QString, QVariant> current = L.m_fields;
                L.m_row = index - 1;
                L.m_fields = prevFields;
                // Called after each swap of the fields, so bound lookups match the field set in
                // effect.
                L.noteNewField();
                for (int k = groups - 1; k >= changed; --k)
                    printFooter(k);
                L.m_row = index;
                L.m_fields = current;
                L.noteNewField();
            }
        }
        for (int k = changed; k < groups; ++k)
            printHeader(k);
        openLevels = groups;
        printBand(L.m_detail, true);
        // After the swap prevKeys holds this record's keys; the old ones in keys are overwritten
        // next time.
        keys.swap(prevKeys);
        prevFields = L.m_fields;
    }

    // After the last record: the last footers and the last page.
    void finish()
    {
        // With no records no footers print; row -1 makes bound columns read empty, and the print
        // date is still set.
        if (index > 0) {
            for (int k = groups - 1; k >= 0; --k)
                printFooter(k);
        } else {
            L.m_row = -1;
            L.m_fields.insert(kPrintDateField, today);
        }
        // A report without records still gives one page, with its header and footer.
        if (pageNo == 0)
            startPage();
        endPage();
        if (!refused && !sink.end())
            refused = true;
    }

    // Lays out records until the time is up; true when the run has ended.
    bool step(int milliseconds)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            if (!haveRecord) {
                finish();
                break;
            }
            record();
            ++index;
            if (refused)
                break;
            DbError err;
            // With a stream the next row is read only now, so rowCount grows as the run goes.
            haveRecord = L.m_stream ? L.m_stream->next(&err) : index < L.m_data.rowCount();
            if (err.isError()) {
                result = RunResult{RunResult::Error, QStringLiteral("印刷データの読み込み中にエラーが発生しました。\r%1")
                                                         .arg(err.text().trimmed())};
                return true;
            }
            // The clock is read every 16 records, so a slice can run up to 15 records past its
            // time.
            if ((index & 15) == 0 && timer.elapsed() >= milliseconds)
                return false;
        }
        if (refused)
            result = RunResult{RunResult::Stopped, {}};
        return true;
    }
};

QString Layout::previewTitle() const
{
    // A caption "献立" with sheet name "A" gives "A - 献立"; a title already containing the sheet name
    // is used alone.
    const QString title = !m_titleOverride.isEmpty() ? m_titleOverride : m_caption;
    const QString sheet = sheetName();
    if (title.isEmpty())
        return sheet;
    if (sheet.isEmpty() || title.contains(sheet))
        return title;
    return sheet + QStringLiteral(" - ") + title;
}

// Collects a run's pages into a document.
namespace {
class DocumentSink : public PageSink {
public:
    bool begin(const QString &title, const PageSetup &setup) override
    {
        doc.title = title;
        doc.setup = setup;
        return true;
    }
    bool addPage(Page &page) override
    {
        doc.pages.append(std::move(page));
        return true;
    }
    Document doc;
};
} // namespace

bool PageSink::begin(const QString &title, const PageSetup &setup)
{
    Q_UNUSED(title);
    Q_UNUSED(setup);
    return true;
}

bool PageSink::end() { return true; }

RunResult Layout::startRun(std::shared_ptr<PageSink> sink)
{
    // Any earlier run is dropped, the saved design restored and the fields reset to addField's
    // initial values, so a previous run's hooks leave no trace.
    stopRun();
    ensureInitialized();
    restoreDesign();
    m_fields = m_initialFields;
    m_row = -1;
    m_pageNumber = 0;
    // A new generation makes every control and group look its names up again.
    ++m_bindGeneration;
    m_streamQuery = false;
    m_stream.reset();

    // Read at every run, so a SetPrinterPaper just before the run applies to it.
    if (m_setup.paperFromPrinterSettings) {
        const QPageLayout printer = currentPrinterPageLayout();
        m_setup.paper = printer.pageSize().id();
        m_setup.orientation = printer.orientation();
    }

    auto fail = [this](const DbError &e) {
        m_data = Recordset();
        m_stream.reset();
        return RunResult{RunResult::Error, QStringLiteral("印刷データの読み込み中にエラーが発生しました。\r%1")
                                               .arg(e.text().trimmed())};
    };
    DbError err;
    // A file put in place of the program's while it runs is neither read
    // as the program's (its rows taken for current) nor with its log.
    if (db::refusedAsReplaced(&err))
        return fail(err);
    Recordset data;
    if (!loadData(data, &err))
        return fail(err);
    m_data = std::move(data);
    if (m_streamQuery) {
        const Query q = query();
        if (!q.sql.isEmpty()) {
            m_stream = std::make_unique<RowStream>(q);
            if (!m_stream->open(&err))
                return fail(err);
        }
    }
    // reportStart runs once the rows are open, and may stop the run.
    if (!reportStart())
        return RunResult{RunResult::Stopped, {}};
    // Every bound name must be a column or a field (after report start,
    // which may re-bind text boxes).
    const QString missing = missingDataField();
    if (!missing.isEmpty())
        return fail(DbError{0, QStringLiteral("項目「%1」がありません．").arg(missing)});
    // With no rows, only EmptyData::Message ends the run as NoData; otherwise the empty report
    // prints its single page.
    if (rowCount() == 0 && emptyData() == EmptyData::Message) {
        m_stream.reset();
        return RunResult{RunResult::NoData, {}};
    }
    m_runSink = std::move(sink);
    // The engine refers to this layout and to the sink, which m_runSink keeps alive for the run.
    m_engine = std::make_unique<Engine>(*this, *m_runSink);
    m_runResult = RunResult{RunResult::Pages, {}};
    if (!m_engine->begin()) {
        stopRun();
        m_runResult = RunResult{RunResult::Stopped, {}};
        return m_runResult;
    }
    return m_runResult;
}

bool Layout::stepRun(int milliseconds)
{
    if (!m_engine)
        return true;
    // False while records remain; once done, the result is kept and the run released.
    if (!m_engine->step(milliseconds))
        return false;
    m_runResult = m_engine->result;
    stopRun();
    markPartialPages();
    return true;
}

void Layout::markPartialPages()
{
    // The preview's pages stay on show, marked as part of the sheet, with
    // the reason its print and PDF save give.
    if (m_pages && !m_runResult.hasPages())
        m_pages->stop(m_runResult.message);
}

void Layout::stopRun()
{
    m_engine.reset();
    m_runSink.reset();
    m_stream.reset();
}

void Layout::startRowCopy()
{
    if (m_stream)
        m_stream->startCopy();
}

bool Layout::copyRows(int milliseconds, DbError *err)
{
    // Without a stream there is nothing to copy, and true is returned.
    return !m_stream || m_stream->copy(milliseconds, err);
}

bool Layout::isRunning() const { return m_engine != nullptr; }

void Layout::finishRun()
{
    // Each step gets the largest int in milliseconds, so one step normally ends the run.
    while (!stepRun(std::numeric_limits<int>::max())) {
    }
}

RunResult Layout::execute(PageSink &sink)
{
    // The shared_ptr does not own the caller's sink; finishRun ends the run before this returns.
    const RunResult started = startRun(std::shared_ptr<PageSink>(&sink, [](PageSink *) {}));
    if (!started.hasPages())
        return started;
    finishRun();
    return m_runResult;
}

RunResult Layout::execute()
{
    stopRun();
    // Earlier document and preview pages are dropped, so document() reflects only this run.
    m_document.reset();
    m_pages.reset();
    DocumentSink pages;
    const RunResult result = execute(pages);
    if (result.hasPages())
        m_document = std::move(pages.doc);
    return result;
}

const std::optional<Document> &Layout::document() const
{
    // When the run went to the preview, the run is finished and its pages read back once; later
    // calls return the kept copy.
    if (!m_document && m_pages) {
        // The preview's pages, read back from its spool.
        const_cast<Layout *>(this)->finishRun();
        m_document = m_pages->toDocument();
    }
    return m_document;
}

} // namespace report
