/*
 * Builds ruled heading cells on a band, stacking a vertical heading's characters as separate
 * labels, and reads a heading back from a page by joining its labels' texts.
 */
#include "report/ReportHeadings.h"

namespace report {

void addHeading(Band &band, const QString &name, const QRect &box, const QString &text, double pointSize,
                bool vertical, const QString &font)
{
    // A vertical cell carries no text of its own; its characters come from the labels below.
    Control &cell = band.addLabel(name, box, vertical ? QString() : text);
    cell.font(font, pointSize).center().vcenter().border();
    if (!vertical)
        return;
    const int em = qRound(pointSize * 20);
    const int n = int(text.size());
    // One em is pointSize × 20 twips: 4 characters at 10 points take 800, so in a 1000-high box
    // the stack starts 100 below its top.
    const int top = box.top() + (box.height() - n * em) / 2;
    for (int i = 0; i < n; ++i) {
        band.addLabel(name + QLatin1Char('#') + QString::number(i), QRect(box.left(), top + i * em, box.width(), em),
                      text.mid(i, 1))
            .font(font, pointSize)
            .center()
            .vcenter();
    }
}

QString joinedHeading(const Page &page, const QString &name)
{
    QString out;
    const QString prefix = name + QLatin1Char('#');
    for (const PageItem &item : page.items) {
        if (item.kind != PageItem::Kind::Text)
            continue;
        // Matches the cell and its "#" labels, joined in page order.
        if (item.name == name || item.name.startsWith(prefix))
            out += item.text;
    }
    return out;
}

} // namespace report
