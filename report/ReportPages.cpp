#include "report/ReportPages.h"

#include "base/SaveFile.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace report {

// ---------------------------------------------------------------------------
// PageSource

Document PageSource::toDocument() const
{
    Document doc;
    doc.title = title();
    doc.setup = setup();
    const int n = pageCount();
    doc.pages.reserve(n);
    for (int i = 0; i < n; ++i)
        doc.pages << page(i);
    return doc;
}

// ---------------------------------------------------------------------------
// Encoding

void ByteWriter::count(quint64 v)
{
    while (v >= 0x80) {
        m_out.append(char(v | 0x80));
        v >>= 7;
    }
    m_out.append(char(v));
}

void ByteWriter::real(double v)
{
    char raw[sizeof v];
    std::memcpy(raw, &v, sizeof v);
    m_out.append(raw, sizeof v);
}

void ByteWriter::text(const QString &v)
{
    if (v.isNull()) {
        count(0);
        return;
    }
    count(quint64(v.size()) + 1);
    m_out.append(reinterpret_cast<const char *>(v.utf16()), v.size() * qsizetype(sizeof(char16_t)));
}

void ByteWriter::bytes(QByteArrayView v)
{
    count(quint64(v.size()));
    m_out.append(v);
}

quint64 ByteReader::count()
{
    quint64 v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_p >= m_end) {
            m_ok = false;
            return 0;
        }
        const auto b = quint8(*m_p++);
        v |= quint64(b & 0x7f) << shift;
        if (!(b & 0x80))
            return v;
    }
    m_ok = false;
    return v;
}

double ByteReader::real()
{
    double v = 0;
    if (m_end - m_p < qsizetype(sizeof v)) {
        m_ok = false;
        return 0;
    }
    std::memcpy(&v, m_p, sizeof v);
    m_p += sizeof v;
    return v;
}

QString ByteReader::text()
{
    const quint64 n = count();
    if (n == 0)
        return QString();
    const qint64 units = qint64(n - 1);
    if (units > (m_end - m_p) / qint64(sizeof(char16_t))) {
        m_ok = false;
        return QString();
    }
    QString v(units, Qt::Uninitialized);
    std::memcpy(v.data(), m_p, size_t(units) * sizeof(char16_t));
    m_p += units * qint64(sizeof(char16_t));
    return v;
}

QByteArray ByteReader::bytes()
{
    return view().toByteArray();
}

QByteArrayView ByteReader::view()
{
    return raw(count());
}

QByteArrayView ByteReader::raw(quint64 n)
{
    if (n > quint64(m_end - m_p)) {
        m_ok = false;
        return {};
    }
    const QByteArrayView v(m_p, qsizetype(n));
    m_p += n;
    return v;
}

// ---------------------------------------------------------------------------
// SpoolFile

bool SpoolFile::open()
{
    if (m_open)
        return true;
    m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/zenbako-spool-XXXXXX"));
    errno = 0;
    if (!m_file.open())
        return fail(errno);
    m_open = true;
    return true;
}

bool SpoolFile::fail(int number)
{
    // A write the system cut short (a full disk) leaves the file without a
    // reason of its own ("Unknown error"): the system's is in errno.
    m_errorNumber = number;
    m_errorReason = number != 0 ? systemErrorText(number) : m_file.errorString();
    m_errorPlace = QDir::toNativeSeparators(m_open ? m_file.fileName() : QDir::tempPath());
    m_error = QStringLiteral("%1（%2）")
                  .arg(number != 0 ? systemErrorNumberAndText(number) : m_errorReason,
                       m_errorPlace);
    return false;
}

bool SpoolFile::write(const QByteArray &bytes, qint64 *offset)
{
    if (!m_error.isEmpty() || !open())
        return false;
    if (offset)
        *offset = m_size;
    errno = 0;
    if (m_file.pos() != m_size && !m_file.seek(m_size))
        return fail(errno);
    errno = 0;
    if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        return fail(errno);
    m_size += bytes.size();
    return true;
}

QByteArray SpoolFile::read(qint64 offset, qint64 size) const
{
    if (!m_open || offset < 0 || size < 0 || offset + size > m_size || !m_file.seek(offset))
        return {};
    QByteArray bytes = m_file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// ---------------------------------------------------------------------------
// PageStore
//
// A page: its number, its item count, then each item: kind, style, name and
// band (indexes into the tables), the rectangle (less the one the control's
// last item on the page had), the line (null, a point, the point last
// written again, or four reals: a band's texts carry the band's corner as
// their line), the text (Text: ASCII in a byte a character, other texts in
// UTF-16), the picture's index (Picture). In the spool a page is a mark of
// its form and then its bytes as they are (the first kPackFrom bytes of a
// run) or compressed with zlib (qCompress). The style is everything a
// control gives its items alike: font, alignment, colours, borders and
// line.

namespace {
enum LineForm : quint64 { NoLine, APoint, TheLastPoint, FourReals };

// A page's form in the spool.
constexpr char kRawPage = 'R';
constexpr char kPackedPage = 'Z';
} // namespace

// A text as its length and a mark of its form (ASCII or UTF-16), then its
// characters; a null text kept apart from an empty one.
static void writePageText(ByteWriter &out, QByteArray &bytes, const QString &text)
{
    if (text.isNull()) {
        out.count(0);
        return;
    }
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    bool ascii = true;
    for (qsizetype i = 0; ascii && i < n; ++i)
        ascii = units[i] < 0x80;
    out.count((quint64(n) + 1) * 2 + (ascii ? 1 : 0));
    if (!ascii) {
        bytes.append(reinterpret_cast<const char *>(units), n * qsizetype(sizeof(char16_t)));
        return;
    }
    const qsizetype at = bytes.size();
    bytes.resize(at + n);
    char *to = bytes.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        to[i] = char(units[i]);
}

static QString readPageText(ByteReader &in)
{
    const quint64 mark = in.count();
    if (mark == 0)
        return QString();
    const bool ascii = mark & 1;
    const quint64 n = mark / 2 - 1;
    const QByteArrayView bytes = in.raw(mark < 2 ? quint64(-1) : ascii ? n : n > (quint64(1) << 40) ? quint64(-1) : n * 2);
    if (!in.ok())
        return QString();
    QString text(qsizetype(n), Qt::Uninitialized);
    if (ascii) {
        char16_t *to = reinterpret_cast<char16_t *>(text.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            to[i] = char16_t(uchar(bytes[i]));
    } else {
        std::memcpy(text.data(), bytes.data(), size_t(bytes.size()));
    }
    return text;
}

struct PageStore::Style {
    QString fontFamily;
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment alignment;
    bool multiLine = false;
    QColor textColor;
    int borderLeft = 0, borderTop = 0, borderRight = 0, borderBottom = 0;
    int lineWidth = 0;
    QColor lineColor;
    QColor fill;
    bool matches(const PageItem &item) const;
};

PageStore::PageStore(qint64 packFrom) : m_packFrom(packFrom) {}
PageStore::~PageStore() = default;

bool PageStore::begin(const QString &title, const PageSetup &setup)
{
    m_title = title;
    m_setup = setup;
    return true;
}

bool PageStore::end()
{
    m_complete = true;
    return true;
}

void PageStore::stop(const QString &why)
{
    if (!m_complete && m_error.isEmpty())
        m_error = why.isEmpty() ? QStringLiteral("帳票の途中でページを作れなくなりました．") : why;
}

qint64 PageStore::memoryBytes() const
{
    qint64 bytes = qint64(m_offsets.capacity() * sizeof(qint64)) + qint64(m_styles.capacity() * sizeof(Style))
                   + m_buffer.capacity() + qint64(m_pageRects.capacity() * sizeof(QRect));
    for (const QString &name : m_names)
        bytes += name.size() * 2 + 32;
    for (const QImage &image : m_images)
        bytes += image.sizeInBytes();
    return bytes;
}

bool PageStore::Style::matches(const PageItem &item) const
{
    return pointSize == item.pointSize && bold == item.bold && alignment == item.alignment
           && multiLine == item.multiLine && borderLeft == item.borderLeft && borderTop == item.borderTop
           && borderRight == item.borderRight && borderBottom == item.borderBottom && lineWidth == item.lineWidth
           && textColor == item.textColor && lineColor == item.lineColor && fill == item.fill
           && ((fontFamily.constData() == item.fontFamily.constData() && fontFamily.size() == item.fontFamily.size())
               || fontFamily == item.fontFamily);
}

int PageStore::styleIndex(const PageItem &item, int name)
{
    // Most of the time the style the control's items had before.
    if (size_t(name) < m_lastStyle.size()) {
        const int last = m_lastStyle[size_t(name)];
        if (last >= 0 && m_styles[size_t(last)].matches(item))
            return last;
    } else {
        m_lastStyle.resize(size_t(name) + 1, -1);
    }
    const int found = findStyle(item);
    m_lastStyle[size_t(name)] = found;
    return found;
}

// Equal styles (Style::matches) hash alike: equal colours have equal values.
static size_t styleHash(const PageItem &item)
{
    const auto colour = [](const QColor &c) { return c.isValid() ? c.rgba64().operator quint64() : 0; };
    return qHashMulti(0, item.fontFamily, item.pointSize, item.bold, int(item.alignment), item.multiLine,
                      colour(item.textColor), item.borderLeft, item.borderTop, item.borderRight, item.borderBottom,
                      item.lineWidth, colour(item.lineColor), colour(item.fill));
}

int PageStore::findStyle(const PageItem &item)
{
    const size_t key = styleHash(item);
    for (auto it = m_styleIndex.constFind(key); it != m_styleIndex.constEnd() && it.key() == key; ++it)
        if (m_styles[size_t(*it)].matches(item))
            return *it;
    Style s;
    s.fontFamily = item.fontFamily;
    s.pointSize = item.pointSize;
    s.bold = item.bold;
    s.alignment = item.alignment;
    s.multiLine = item.multiLine;
    s.textColor = item.textColor;
    s.borderLeft = item.borderLeft;
    s.borderTop = item.borderTop;
    s.borderRight = item.borderRight;
    s.borderBottom = item.borderBottom;
    s.lineWidth = item.lineWidth;
    s.lineColor = item.lineColor;
    s.fill = item.fill;
    m_styles.push_back(s);
    return *m_styleIndex.insert(key, int(m_styles.size()) - 1);
}

int PageStore::nameIndex(const QString &name, int hint)
{
    // A page's controls come in the order of the page before: most names
    // are the one after the name found last, or (a band) the same one, and
    // the very text the table holds (the control's name shared): the same
    // characters in the same place are the same name, as the table's copy
    // keeps them from being changed or let go.
    if (hint >= 0 && hint < m_names.size()) {
        const QString &known = m_names.at(hint);
        if (known.constData() == name.constData() && known.size() == name.size())
            return hint;
    }
    auto it = m_nameIndex.constFind(name);
    if (it != m_nameIndex.constEnd())
        return *it;
    m_names << name;
    return *m_nameIndex.insert(name, int(m_names.size()) - 1);
}

int PageStore::imageIndex(const QImage &image)
{
    auto it = m_imageIndex.constFind(image.cacheKey());
    if (it != m_imageIndex.constEnd())
        return *it;
    m_images << image;
    return *m_imageIndex.insert(image.cacheKey(), int(m_images.size()) - 1);
}

bool PageStore::addPage(Page &page)
{
    m_buffer.clear();
    m_buffer.append(kRawPage);   // the form's mark, set as the page is stored
    std::fill(m_pageRects.begin(), m_pageRects.end(), QRect(0, 0, 0, 0));
    ByteWriter out(m_buffer);
    out.count(quint64(page.number));
    out.count(quint64(page.items.size()));
    int nextName = -1, band = -1;
    QPointF lastPoint;
    bool hasLastPoint = false;
    for (const PageItem &item : std::as_const(page.items)) {
        const int name = nameIndex(item.name, nextName);
        nextName = name + 1;
        band = nameIndex(item.band, band);
        out.count(quint64(item.kind));
        out.count(quint64(styleIndex(item, name)));
        out.count(quint64(name));
        out.count(quint64(band));
        // The rectangle as a difference from the one the control's item had
        // before on the page: a column's cells differ in their top alone.
        if (size_t(name) >= m_pageRects.size())
            m_pageRects.resize(size_t(name) + 1);
        QRect &before = m_pageRects[size_t(name)];
        out.integer(qint64(item.rect.x()) - before.x());
        out.integer(qint64(item.rect.y()) - before.y());
        out.integer(qint64(item.rect.width()) - before.width());
        out.integer(qint64(item.rect.height()) - before.height());
        before = item.rect;
        const QLineF &l = item.line;
        if (l.x1() == 0 && l.y1() == 0 && l.x2() == 0 && l.y2() == 0) {
            out.count(NoLine);
        } else if (l.x1() == l.x2() && l.y1() == l.y2() && l.x1() == double(qint64(l.x1()))
                   && l.y1() == double(qint64(l.y1()))) {
            if (hasLastPoint && l.p1() == lastPoint) {
                out.count(TheLastPoint);
            } else {
                out.count(APoint);
                out.integer(qint64(l.x1()));
                out.integer(qint64(l.y1()));
                lastPoint = l.p1();
                hasLastPoint = true;
            }
        } else {
            out.count(FourReals);
            out.real(l.x1());
            out.real(l.y1());
            out.real(l.x2());
            out.real(l.y2());
        }
        if (item.kind == PageItem::Kind::Text)
            writePageText(out, m_buffer, item.text);
        else if (item.kind == PageItem::Kind::Picture)
            out.count(quint64(imageIndex(item.image)));
    }
    // Past the first pages each page is compressed on its own, so that any
    // page reads back alone: a sheet's pages repeat their controls, styles,
    // rectangles and many texts, and packed they take less room than the
    // sheet's PDF (a temporary folder may be memory). zlib's fastest level:
    // the month's menu detail packs to 0.28 of its bytes in 0.12 ms a page,
    // where the default level gets 0.25 in 0.31 ms (a long sheet's pages are
    // laid out before it prints).
    QByteArray stored;
    if (m_pageBytes + m_buffer.size() - 1 <= m_packFrom) {
        m_buffer[0] = kRawPage;
        stored = m_buffer;
    } else {
        const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(m_buffer.constData()) + 1,
                                            m_buffer.size() - 1, 1);
        stored.reserve(packed.size() + 1);
        stored.append(kPackedPage).append(packed);
    }
    qint64 offset = 0;
    if (!m_spool.write(stored, &offset)) {
        m_error = QStringLiteral("印刷するページを一時ファイルに書き込めません．\r%1").arg(m_spool.error());
        return false;
    }
    m_offsets.push_back(offset);
    m_pageBytes += m_buffer.size() - 1;
    return true;
}

Page PageStore::page(int index) const
{
    Page page;
    if (index < 0 || index >= pageCount())
        return page;
    const qint64 start = m_offsets[size_t(index)];
    const qint64 stop = index + 1 < pageCount() ? m_offsets[size_t(index) + 1] : m_spool.size();
    const QByteArray stored = m_spool.read(start, stop - start);
    QByteArray unpacked;
    QByteArrayView bytes;
    if (stored.startsWith(kRawPage)) {
        bytes = QByteArrayView(stored).sliced(1);
    } else if (stored.startsWith(kPackedPage)) {
        unpacked = qUncompress(reinterpret_cast<const uchar *>(stored.constData()) + 1, stored.size() - 1);
        bytes = unpacked;
    }
    ByteReader in(bytes.data(), bytes.data() + bytes.size());
    page.number = int(in.count());
    const auto items = qsizetype(in.count());
    if (bytes.isEmpty() || !in.ok() || items > bytes.size())
        return Page();
    page.items.resize(items);
    std::vector<QRect> rects;  // by name index: the rectangle its item had last
    QPointF lastPoint;
    bool hasLastPoint = false;
    for (PageItem &item : page.items) {
        item.kind = PageItem::Kind(in.count());
        const quint64 style = in.count();
        const quint64 name = in.count(), band = in.count();
        if (!in.ok() || style >= m_styles.size() || name >= quint64(m_names.size()) || band >= quint64(m_names.size()))
            return Page();
        const Style &s = m_styles[size_t(style)];
        item.fontFamily = s.fontFamily;
        item.pointSize = s.pointSize;
        item.bold = s.bold;
        item.alignment = s.alignment;
        item.multiLine = s.multiLine;
        item.textColor = s.textColor;
        item.borderLeft = s.borderLeft;
        item.borderTop = s.borderTop;
        item.borderRight = s.borderRight;
        item.borderBottom = s.borderBottom;
        item.lineWidth = s.lineWidth;
        item.lineColor = s.lineColor;
        item.fill = s.fill;
        item.name = m_names.at(qsizetype(name));
        item.band = m_names.at(qsizetype(band));
        if (size_t(name) >= rects.size())
            rects.resize(size_t(name) + 1, QRect(0, 0, 0, 0));
        QRect &before = rects[size_t(name)];
        const qint64 x = in.integer(), y = in.integer(), w = in.integer(), h = in.integer();
        before = QRect(int(before.x() + x), int(before.y() + y), int(before.width() + w), int(before.height() + h));
        item.rect = before;
        switch (in.count()) {
        case NoLine:
            break;
        case APoint: {
            const auto px = double(in.integer()), py = double(in.integer());
            lastPoint = QPointF(px, py);
            hasLastPoint = true;
            item.line = QLineF(lastPoint, lastPoint);
            break;
        }
        case TheLastPoint:
            if (!hasLastPoint)
                return Page();
            item.line = QLineF(lastPoint, lastPoint);
            break;
        case FourReals: {
            const double x1 = in.real(), y1 = in.real(), x2 = in.real(), y2 = in.real();
            item.line = QLineF(x1, y1, x2, y2);
            break;
        }
        default:
            return Page();
        }
        if (item.kind == PageItem::Kind::Text) {
            item.text = readPageText(in);
        } else if (item.kind == PageItem::Kind::Picture) {
            const quint64 image = in.count();
            if (image < quint64(m_images.size()))
                item.image = m_images.at(qsizetype(image));
        }
        if (!in.ok())
            return Page();
    }
    return page;
}

} // namespace report
