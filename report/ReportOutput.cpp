#include "report/ReportOutput.h"

#include "base/SaveFile.h"
#include "report/PrintJob.h"
#include "report/PrinterControl.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <cerrno>
#include <numeric>
#include <optional>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace report {

static QFont fontOf(const PageItem &item)
{
    QFont font(item.fontFamily.isEmpty() ? kGothic : item.fontFamily);
    // Twips coordinates: one point is 20 twips.
    font.setPixelSize(qMax(1, qRound(item.pointSize * 20)));
    font.setBold(item.bold);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

static QString multiLineText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

static void drawBorder(QPainter &p, const PageItem &item)
{
    const QRectF r = item.rect;
    auto side = [&](int width, QPointF a, QPointF b) {
        if (width <= 0)
            return;
        p.setPen(QPen(item.lineColor, width, Qt::SolidLine, Qt::SquareCap));
        p.drawLine(a, b);
    };
    side(item.borderLeft, r.topLeft(), QPointF(r.left(), r.bottom() + 1));
    side(item.borderTop, r.topLeft(), QPointF(r.right() + 1, r.top()));
    side(item.borderRight, QPointF(r.right() + 1, r.top()), QPointF(r.right() + 1, r.bottom() + 1));
    side(item.borderBottom, QPointF(r.left(), r.bottom() + 1), QPointF(r.right() + 1, r.bottom() + 1));
}

// A little room inside a text's box, so that text does not touch its lines.
constexpr int kTextInset = 30;

static QString singleLineText(const QString &text)
{
    // As QPainter::drawText sets a single line: line breaks and tabs are
    // blanks.
    QString t = text;
    for (QChar &c : t) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return t;
}

namespace {

// A single-line text laid out once, the way QPainter::drawText(rect,
// Qt::TextSingleLine | Qt::TextDontClip, text) lays it out and places it in
// its rectangle (the same line and offsets), so that it is drawn exactly
// where drawText draws it (tst_report compares the two). Its width tells
// whether it fits its box, and the same layout is then drawn: the text is
// shaped once. Measuring it apart (QFontMetricsF) and then calling drawText
// shaped every text twice, a sixth of the time of writing a sheet's PDF.
class SingleLine {
public:
    SingleLine(const QString &text, const QFont &font, Qt::LayoutDirection direction)
        : m_layout(text, font)
    {
        QTextOption option;
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignLeft); // aligned in draw(), as drawText does
        m_layout.setTextOption(option);
        m_layout.setCacheEnabled(true);
        m_layout.beginLayout();
        m_line = m_layout.createLine();
        m_line.setLineWidth(0x01000000); // drawText's width for a line that never wraps
        m_line.setPosition(QPointF(0, 0));
        m_layout.endLayout();
    }

    // The advance of the whole text, trailing blanks included (what
    // QFontMetricsF::horizontalAdvance gives for it).
    qreal width() const { return m_line.horizontalAdvance(); }

    void draw(QPainter &p, const QRectF &r, Qt::Alignment a) const
    {
        // The line's height as drawText counts it: not rounded up.
        const qreal height = m_line.ascent() + m_line.descent();
        qreal y = 0;
        if (a & Qt::AlignBottom)
            y = r.height() - height;
        else if (a & Qt::AlignVCenter)
            y = (r.height() - height) / 2;
        qreal x = 0;
        if (a & Qt::AlignRight)
            x = r.width() - m_line.horizontalAdvance();
        else if (a & Qt::AlignHCenter)
            x = (r.width() - m_line.horizontalAdvance()) / 2;
        m_line.draw(&p, QPointF(r.x() + x, r.y() + y));
    }

private:
    QTextLayout m_layout;
    QTextLine m_line;
};

// The room a single-line text has inside its box.
qreal roomOf(const PageItem &item)
{
    return item.rect.width() - 2 * kTextInset;
}

} // namespace

bool textFitsBox(const PageItem &item)
{
    if (item.kind != PageItem::Kind::Text || item.multiLine || item.text.isEmpty())
        return true;
    return SingleLine(singleLineText(item.text), fontOf(item), QGuiApplication::layoutDirection()).width()
           <= roomOf(item);
}

// ---------------------------------------------------------------------------
// TextCache

struct TextCache::Entry {
    Entry(const QString &text, const QFont &font, Qt::LayoutDirection direction) : line(text, font, direction) {}
    SingleLine line;
};

struct TextCache::Private {
    static constexpr int kMostTexts = 8192;
    struct FontKey {
        QString family;
        double pointSize;
        bool bold;
    };
    std::vector<FontKey> fontKeys;
    std::vector<QFont> fonts;
    // By font: the texts laid out in it.
    std::vector<QHash<QString, std::shared_ptr<Entry>>> lines;
    int count = 0;
    // The font last set on the painter of the page being painted.
    int painterFont = -1;
};

TextCache::TextCache() : d(std::make_unique<Private>()) {}
TextCache::~TextCache() = default;

void TextCache::beginPage()
{
    d->painterFont = -1;
}

void TextCache::useFont(QPainter &painter, const PageItem &item, int *key)
{
    const QString &family = item.fontFamily.isEmpty() ? kGothic : item.fontFamily;
    int found = -1;
    for (size_t i = 0; i < d->fontKeys.size(); ++i) {
        const Private::FontKey &k = d->fontKeys[i];
        if (k.pointSize == item.pointSize && k.bold == item.bold && k.family == family) {
            found = int(i);
            break;
        }
    }
    if (found < 0) {
        d->fontKeys.push_back({family, item.pointSize, item.bold});
        d->fonts.push_back(fontOf(item));
        d->lines.emplace_back();
        found = int(d->fonts.size()) - 1;
    }
    *key = found;
    if (found != d->painterFont) {
        painter.setFont(d->fonts[size_t(found)]);
        d->painterFont = found;
    }
}

const TextCache::Entry &TextCache::line(QPainter &painter, const QString &text, int fontKey)
{
    auto &byText = d->lines[size_t(fontKey)];
    auto it = byText.constFind(text);
    if (it != byText.constEnd())
        return **it;
    if (d->count >= Private::kMostTexts) {
        for (auto &texts : d->lines)
            texts.clear();
        d->count = 0;
    }
    ++d->count;
    // The painter's font (bound to its device), as drawText uses it.
    auto entry = std::make_shared<Entry>(singleLineText(text), painter.font(), painter.layoutDirection());
    return **byText.insert(text, std::move(entry));
}

// ---------------------------------------------------------------------------
// Painting

static void drawTextItem(QPainter &p, const PageItem &item, TextCache *cache)
{
    const QRectF r = item.rect;
    if (item.fill.isValid())
        p.fillRect(r, item.fill);
    if (!item.text.isEmpty()) {
        int fontKey = -1;
        if (cache)
            cache->useFont(p, item, &fontKey);
        else
            p.setFont(fontOf(item));
        p.setPen(item.textColor);
        const QRectF inner = r.adjusted(kTextInset, 0, -kTextInset, 0);
        if (item.multiLine) {
            p.save();
            p.setClipRect(r.adjusted(0, 0, 0, r.height()));
            p.drawText(inner, int(item.alignment) | Qt::TextWordWrap | Qt::TextDontClip,
                       multiLineText(item.text));
            p.restore();
        } else {
            // The painter's font (bound to its device), as drawText uses it.
            std::optional<SingleLine> own;
            if (!cache)
                own.emplace(singleLineText(item.text), p.font(), p.layoutDirection());
            const SingleLine &line = cache ? cache->line(p, item.text, fontKey).line : *own;
            const bool wide = line.width() > roomOf(item);
            Qt::Alignment a = item.alignment;
            if (wide) {
                // Cut at the box's sides only; the height of the line may
                // exceed a low box.
                p.save();
                p.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), 3 * r.height()));
                if (a & Qt::AlignHCenter) {
                    a &= ~Qt::AlignHorizontal_Mask;
                    a |= Qt::AlignLeft;
                }
            }
            line.draw(p, inner, a);
            if (wide)
                p.restore();
        }
    }
    drawBorder(p, item);
}

QRectF itemReach(const PageItem &item)
{
    // A pen's width reaches half its width past the line, a square cap as
    // far past its ends; a text's line may be as high as its font's size
    // twice over, centred on a box lower than that, and a wide text is cut
    // a box's height above and below it (drawTextItem).
    const auto border = [](int w) { return qreal(qMax(w, 1)); };
    switch (item.kind) {
    case PageItem::Kind::Text: {
        const qreal font = item.pointSize * 20;
        const qreal pen = border(qMax(qMax(item.borderLeft, item.borderTop), qMax(item.borderRight, item.borderBottom)));
        const qreal up = qMax(qreal(item.rect.height()), 2 * font) + pen;
        return QRectF(item.rect).adjusted(-font - pen, -up, font + pen + 1, up + 1);
    }
    case PageItem::Kind::Line: {
        const qreal w = border(item.lineWidth);
        return QRectF(item.line.p1(), item.line.p2()).normalized().adjusted(-w, -w, w, w);
    }
    case PageItem::Kind::Rect: {
        const qreal w = border(item.lineWidth);
        return QRectF(item.rect).adjusted(-w, -w, w + 1, w + 1);
    }
    case PageItem::Kind::Picture:
        return QRectF(item.rect).adjusted(-1, -1, 1, 1);
    }
    return QRectF(item.rect);
}

void paintPage(QPainter &p, const Page &page, TextCache *cache, const QRectF &inSight)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (cache)
        cache->beginPage();
    for (const PageItem &item : page.items) {
        if (inSight.isValid() && !itemReach(item).intersects(inSight))
            continue;
        switch (item.kind) {
        case PageItem::Kind::Text:
            drawTextItem(p, item, cache);
            break;
        case PageItem::Kind::Line:
            if (item.lineWidth > 0) {
                p.setPen(QPen(item.lineColor, item.lineWidth, Qt::SolidLine, Qt::FlatCap));
                p.drawLine(item.line);
            }
            break;
        case PageItem::Kind::Rect: {
            const QRectF r = item.rect;
            if (item.fill.isValid())
                p.fillRect(r, item.fill);
            if (item.lineWidth > 0) {
                p.setPen(QPen(item.lineColor, item.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.setBrush(Qt::NoBrush);
                p.drawRect(QRectF(r.left(), r.top(), r.width(), r.height()));
            }
            break;
        }
        case PageItem::Kind::Picture:
            if (!item.image.isNull())
                p.drawImage(QRectF(item.rect), item.image);
            break;
        }
    }
    p.restore();
}

// ---------------------------------------------------------------------------
// PDF

// The PDF writer's device: each write goes on to the output, and the first
// one the output refuses or cuts short keeps the system's reason (errno)
// then and there. Read after the page, errno may say anything: the writer
// and the fonts make many calls of their own after a write. A file cut
// short by a full disk has no reason of its own ("Unknown error").
class WriteWatch : public QIODevice {
public:
    explicit WriteWatch(QIODevice &out) : m_out(out) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool failed() const { return m_failed; }
    // The system's number and reason, else the output's own.
    QString reason() const
    {
        if (m_number != 0)
            return systemErrorNumberAndText(m_number);
        return m_text.isEmpty() ? QStringLiteral("書き込めません") : m_text;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_failed)
            return -1;
        errno = 0;
        const qint64 written = m_out.write(data, size);
        if (written == size)
            return written;
        m_number = errno;
        m_text = m_out.errorString();
        m_failed = true;
        return -1;
    }

private:
    QIODevice &m_out;
    bool m_failed = false;
    int m_number = 0;
    QString m_text;
};

PdfOutput::PdfOutput(const QString &path) : m_file(path), m_out(&m_file) {}

PdfOutput::PdfOutput(QIODevice &device) : m_out(&device) {}

PdfOutput::~PdfOutput()
{
    if (m_ended)
        return;
    // Not finished: nothing is written.
    if (m_painter.isActive())
        m_painter.end();
    if (m_out == &m_file)
        m_file.cancelWriting();
}

void keepPdfPageBuffers()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

bool PdfOutput::begin(const QString &title, const PageSetup &setup)
{
    if (m_out == &m_file && !m_file.open(QIODevice::WriteOnly)) {
        m_error = m_file.errorString();
        return false;
    }
    m_watch = std::make_unique<WriteWatch>(*m_out);
    m_writer = std::make_unique<QPdfWriter>(m_watch.get());
    m_writer->setResolution(kTwipsPerInch);
    m_writer->setPageLayout(setup.pageLayout());
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("ZenbakoMain"));
    if (!m_painter.begin(m_writer.get())) {
        if (m_out == &m_file)
            m_file.cancelWriting();
        m_error = QStringLiteral("cannot start the PDF");
        return false;
    }
    return true;
}

bool PdfOutput::addPage(Page &page)
{
    if (!m_painter.isActive())
        return false;
    if (m_pages > 0)
        m_writer->newPage();
    // The painter's origin is the paper corner (margins 0); one unit is
    // one twip at 1440 dpi.
    const double scale = m_writer->resolution() / double(kTwipsPerInch);
    m_painter.save();
    m_painter.scale(scale, scale);
    paintPage(m_painter, page, &m_texts);
    m_painter.restore();
    ++m_pages;
    // A write refused (a full disk) ends the output at once.
    return !writeFailed();
}

bool PdfOutput::writeFailed()
{
    const auto *file = qobject_cast<const QFileDevice *>(m_out);
    if (!m_watch->failed() && !(file && file->error() != QFileDevice::NoError))
        return false;
    m_error = m_watch->failed() ? m_watch->reason() : file->errorString();
    return true;
}

bool PdfOutput::end()
{
    if (!m_painter.isActive())
        return false;
    if (!m_painter.end()) {
        if (m_out == &m_file)
            m_file.cancelWriting();
        m_error = QStringLiteral("cannot finish the PDF");
        return false;
    }
    m_writer.reset();
    // The end's own writes (the last page, the fonts, the index).
    if (writeFailed()) {
        if (m_out == &m_file)
            m_file.cancelWriting();
        return false;
    }
    m_ended = true;
    if (m_out != &m_file)
        return true;
    QString why;
    int number = 0;
    if (commitWhole(m_file, &why, &number))
        return true;
    m_error = number != 0 ? systemErrorNumberAndText(number) : why;
    return false;
}

// The pages listed (0-based) of the source, in that order and one read at a
// time, as one PDF into the output.
static bool writePdfPages(const PageSource &pages, PdfOutput &out, const QList<int> &chosen, QString *error)
{
    bool ok = out.begin(pages.title(), pages.setup());
    for (qsizetype n = 0; ok && n < chosen.size(); ++n) {
        Page page = pages.page(chosen.at(n));
        ok = out.addPage(page);
    }
    ok = ok && out.end();
    if (!ok && error)
        *error = out.error();
    return ok;
}

bool writePdf(const PageSource &pages, const QString &path, QString *error)
{
    QList<int> all(pages.pageCount());
    std::iota(all.begin(), all.end(), 0);
    PdfOutput out(path);
    return writePdfPages(pages, out, all, error);
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    return writePdf(DocumentPages(doc), path, error);
}

void preparePrinter(QPrinter &printer, const PageSource &pages)
{
    // The program's own printer (never the system default chosen anew);
    // the paper is the layout's own.
    const QString name = currentPrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setFullPage(true);
    printer.setPageLayout(pages.setup().pageLayout());
    printer.setDocName(pages.title());
}

void preparePrinter(QPrinter &printer, const Document &doc)
{
    preparePrinter(printer, DocumentPages(doc));
}

bool printPages(const PageSource &pages, QPrinter &printer, int fromPage, int toPage, QString *error)
{
    const int count = pages.pageCount();
    const int first = fromPage > 0 ? qMin(fromPage, count) : 1;
    const int last = toPage > 0 ? qMin(toPage, count) : count;
    QList<int> chosen;
    for (int i = first; i <= last; ++i)
        chosen.append(i);
    if (chosen.isEmpty()) {
        if (error)
            *error = QStringLiteral("印刷するページがありません．");
        return false;
    }
    return printPages(pages, printer, chosen, error);
}

bool printPages(const PageSource &pages, QPrinter &printer, const QList<int> &list, QString *error)
{
    const int count = pages.pageCount();
    QList<int> chosen; // 0-based
    if (list.isEmpty()) {
        for (int i = 0; i < count; ++i)
            chosen.append(i);
    } else {
        for (int page : list)
            if (page >= 1 && page <= count)
                chosen.append(page - 1);
    }
    if (chosen.isEmpty()) {
        if (error)
            *error = QStringLiteral("印刷するページがありません．");
        return false;
    }
    return printjob::printPdf(printer, pages.title(), pages.setup().pageLayout(),
                              [&](QIODevice &device, QString *why) {
                                  PdfOutput out(device);
                                  return writePdfPages(pages, out, chosen, why);
                              },
                              error);
}

bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage, QString *error)
{
    return printPages(DocumentPages(doc), printer, fromPage, toPage, error);
}

bool printDocument(const Document &doc, QPrinter &printer, const QList<int> &pages, QString *error)
{
    return printPages(DocumentPages(doc), printer, pages, error);
}

} // namespace report
