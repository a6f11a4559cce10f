#include "platform/ReportOutput.h"

#include "platform/PrintJob.h"
#include "platform/PrinterControl.h"
#include "platform/SaveFile.h"

#include <QGuiApplication>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextLayout>

#include <numeric>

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

static void drawTextItem(QPainter &p, const PageItem &item)
{
    const QRectF r = item.rect;
    if (item.fill.isValid())
        p.fillRect(r, item.fill);
    if (!item.text.isEmpty()) {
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
            const SingleLine line(singleLineText(item.text), p.font(), p.layoutDirection());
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

void paintPage(QPainter &p, const Page &page)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const PageItem &item : page.items) {
        switch (item.kind) {
        case PageItem::Kind::Text:
            drawTextItem(p, item);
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

// The pages listed (0-based) as one PDF into the device.
static bool writePdfPages(const Document &doc, QIODevice &out, const QList<int> &pages, QString *error)
{
    QPdfWriter writer(&out);
    writer.setResolution(kTwipsPerInch);
    writer.setPageLayout(doc.setup.pageLayout());
    writer.setTitle(doc.title);
    writer.setCreator(QStringLiteral("ZenbakoMain"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("cannot start the PDF");
        return false;
    }
    // The painter's origin is the paper corner (margins 0); one unit is
    // one twip at 1440 dpi.
    const double scale = writer.resolution() / double(kTwipsPerInch);
    for (qsizetype n = 0; n < pages.size(); ++n) {
        const int i = pages.at(n);
        if (n > 0)
            writer.newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(painter, doc.pages.at(i));
        painter.restore();
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("cannot finish the PDF");
        return false;
    }
    return true;
}

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QList<int> all(doc.pages.size());
    std::iota(all.begin(), all.end(), 0);
    if (!writePdfPages(doc, file, all, error)) {
        file.cancelWriting();
        return false;
    }
    return commitWhole(file, error);
}

void preparePrinter(QPrinter &printer, const Document &doc)
{
    // The program's own printer (never the system default chosen anew);
    // the paper is the layout's own.
    const QString name = currentPrinterName();
    if (!name.isEmpty())
        printer.setPrinterName(name);
    printer.setFullPage(true);
    printer.setPageLayout(doc.setup.pageLayout());
    printer.setDocName(doc.title);
}

bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage, QString *error)
{
    const int count = int(doc.pages.size());
    const int first = fromPage > 0 ? qMin(fromPage, count) : 1;
    const int last = toPage > 0 ? qMin(toPage, count) : count;
    QList<int> pages;
    for (int i = first; i <= last; ++i)
        pages.append(i);
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("印刷するページがありません．");
        return false;
    }
    return printDocument(doc, printer, pages, error);
}

bool printDocument(const Document &doc, QPrinter &printer, const QList<int> &pages, QString *error)
{
    const int count = int(doc.pages.size());
    QList<int> chosen; // 0-based
    if (pages.isEmpty()) {
        for (int i = 0; i < count; ++i)
            chosen.append(i);
    } else {
        for (int page : pages)
            if (page >= 1 && page <= count)
                chosen.append(page - 1);
    }
    if (chosen.isEmpty()) {
        if (error)
            *error = QStringLiteral("印刷するページがありません．");
        return false;
    }
    return printjob::printPdf(printer, doc.title, doc.setup.pageLayout(),
                              [&](QIODevice &out, QString *why) { return writePdfPages(doc, out, chosen, why); },
                              error);
}

} // namespace report
