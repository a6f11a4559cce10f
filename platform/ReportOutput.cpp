#include "platform/ReportOutput.h"

#include "platform/PrinterControl.h"
#include "platform/SaveFile.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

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
    return QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

bool textFitsBox(const PageItem &item)
{
    if (item.kind != PageItem::Kind::Text || item.multiLine || item.text.isEmpty())
        return true;
    return QFontMetricsF(fontOf(item)).horizontalAdvance(singleLineText(item.text))
           <= item.rect.width() - 2 * kTextInset;
}

static void drawTextItem(QPainter &p, const PageItem &item)
{
    const QRectF r = item.rect;
    if (item.fill.isValid())
        p.fillRect(r, item.fill);
    if (!item.text.isEmpty()) {
        const QFont font = fontOf(item);
        p.setFont(font);
        p.setPen(item.textColor);
        const QRectF inner = r.adjusted(kTextInset, 0, -kTextInset, 0);
        if (item.multiLine) {
            p.save();
            p.setClipRect(r.adjusted(0, 0, 0, r.height()));
            p.drawText(inner, int(item.alignment) | Qt::TextWordWrap | Qt::TextDontClip,
                       multiLineText(item.text));
            p.restore();
        } else {
            const QString text = singleLineText(item.text);
            const bool wide = !textFitsBox(item);
            if (wide) {
                // Cut at the box's sides only; the height of the line may
                // exceed a low box.
                p.save();
                p.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), 3 * r.height()));
            }
            Qt::Alignment a = item.alignment;
            if (wide && (a & Qt::AlignHCenter)) {
                a &= ~Qt::AlignHorizontal_Mask;
                a |= Qt::AlignLeft;
            }
            p.drawText(inner, int(a) | Qt::TextSingleLine | Qt::TextDontClip, text);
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

bool writePdf(const Document &doc, const QString &path, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(kTwipsPerInch);
        writer.setPageLayout(doc.setup.pageLayout());
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("ZenbakoMain"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("cannot start the PDF");
            return false;
        }
        // The painter's origin is the paper corner (margins 0); one unit is
        // one twip at 1440 dpi.
        const double scale = writer.resolution() / double(kTwipsPerInch);
        for (int i = 0; i < doc.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.save();
            painter.scale(scale, scale);
            paintPage(painter, doc.pages.at(i));
            painter.restore();
        }
        if (!painter.end()) {
            file.cancelWriting();
            if (error)
                *error = QStringLiteral("cannot finish the PDF");
            return false;
        }
    }
    return commitWhole(file, error);
}

static PrinterSetupHook &printerHook()
{
    static PrinterSetupHook hook;
    return hook;
}

PrinterSetupHook setPrinterSetupHook(PrinterSetupHook hook)
{
    PrinterSetupHook old = std::move(printerHook());
    printerHook() = std::move(hook);
    return old;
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
    if (printerHook())
        printerHook()(printer, doc);
}

bool printDocument(const Document &doc, QPrinter &printer, int fromPage, int toPage)
{
    preparePrinter(printer, doc);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const int first = fromPage > 0 ? fromPage - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, int(doc.pages.size())) - 1 : int(doc.pages.size()) - 1;
    // Full-page mode: the origin is the paper corner.
    const double sx = printer.logicalDpiX() / double(kTwipsPerInch);
    const double sy = printer.logicalDpiY() / double(kTwipsPerInch);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        painter.save();
        painter.scale(sx, sy);
        paintPage(painter, doc.pages.at(i));
        painter.restore();
    }
    painter.end();
    return true;
}

} // namespace report
