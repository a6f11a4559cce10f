/*
 * Paints each food-class icon on first request into a 16 x 16 transparent pixmap and keeps it in a
 * function-local cache, so later calls for that image number return the stored icon.
 */
#include "masters/FoodClassIcons.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap drawIcon(int imageNo)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Hues around the colour wheel, three shapes in turn, so neighbouring
    // classes never look alike.
    const QColor fill = QColor::fromHsv(((imageNo - 1) * 360 / kFoodClassIconCount * 7) % 360, 150, 235);
    // The hue is computed in integer steps: number 1 gives 0, number 2 gives 360 / 19 = 18, times
    // 7 = 126, and number 3 gives 37 times 7 = 259.
    p.setPen(QPen(fill.darker(170), 1));
    p.setBrush(fill);
    const QRectF r(1.5, 1.5, 13, 13);
    // Shapes cycle circle, rounded square, diamond.
    switch ((imageNo - 1) % 3) {
    case 0:
        p.drawEllipse(r);
        break;
    case 1:
        p.drawRoundedRect(r, 3, 3);
        break;
    default: {
        QPainterPath path;
        path.moveTo(8, 1.5);
        path.lineTo(14.5, 8);
        path.lineTo(8, 14.5);
        path.lineTo(1.5, 8);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    }
    // A small mark for the second and third round of colours.
    const int round = (imageNo - 1) / 7;
    p.setPen(Qt::NoPen);
    p.setBrush(fill.darker(200));
    // Numbers 1 to 7 get no dot, 8 to 14 one dot, and 15 to 19 two dots 4 pixels apart.
    for (int i = 0; i < round; ++i)
        p.drawEllipse(QRectF(5 + i * 4, 7, 2.5, 2.5));
    return pm;
}

} // namespace

QIcon foodClassIcon(int imageNo)
{
    if (imageNo < 1 || imageNo > kFoodClassIconCount)
        return {};
    static QHash<int, QIcon> cache;
    auto it = cache.find(imageNo);
    if (it == cache.end())
        it = cache.insert(imageNo, QIcon(drawIcon(imageNo)));
    return *it;
}
