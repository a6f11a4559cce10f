/*
 * Draws the program's pictures with QPainter, using no image files. programIcon draws a teal
 * rounded square with a bowl at four sizes. menuTitlePicture draws a 480×100 banner with a
 * gradient, a row of plates, the bowl and the heading. drawBowl works in a 100×100 design space
 * scaled to the side it is given. It saves and restores the painter, so the caller's transform,
 * pen and brush are unchanged afterwards.
 */
#include "app/TitlePictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {
// A rice bowl with steam and chopsticks, in a square of side s at (x, y).
void drawBowl(QPainter &p, qreal x, qreal y, qreal s)
{
    p.save();
    p.translate(x, y);
    // With s = 96 the factor is 0.96, so the rim's end (92, 50) lands at (x + 88.32, y + 48).
    p.scale(s / 100.0, s / 100.0);
    p.setRenderHint(QPainter::Antialiasing);
    // steam
    p.setPen(QPen(QColor(255, 255, 255, 200), 4, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 3; ++i) {
        QPainterPath steam;
        // Three strands at x 34, 50 and 66, each rising from y 40 to 10 in an S curve.
        const qreal sx = 34 + i * 16;
        steam.moveTo(sx, 40);
        steam.cubicTo(sx - 8, 30, sx + 8, 22, sx, 10);
        p.drawPath(steam);
    }
    // rice
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFA, 0xFA, 0xF2));
    // The rice spans y 38 to 60; the bowl drawn next covers it from y 50 down, leaving its top
    // showing.
    p.drawEllipse(QRectF(14, 38, 72, 22));
    // bowl
    QPainterPath bowl;
    bowl.moveTo(8, 50);
    bowl.lineTo(92, 50);
    // The two curves meet at the lowest point (50, 90), giving a rounded bottom under the straight
    // rim at y 50.
    bowl.cubicTo(90, 78, 70, 90, 50, 90);
    bowl.cubicTo(30, 90, 10, 78, 8, 50);
    QLinearGradient g(0, 50, 0, 90);
    g.setColorAt(0, QColor(0xC0, 0x30, 0x28));
    g.setColorAt(1, QColor(0x80, 0x18, 0x14));
    p.setBrush(g);
    p.drawPath(bowl);
    p.setBrush(QColor(0x30, 0x20, 0x18));
    p.drawRect(QRectF(38, 88, 24, 6));
    // a band on the bowl
    p.setPen(QPen(QColor(0xF0, 0xD0, 0x60), 3));
    p.drawLine(QPointF(14, 60), QPointF(86, 60));
    // chopsticks
    p.setPen(QPen(QColor(0x6A, 0x40, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(60, 44), QPointF(96, 14));
    p.drawLine(QPointF(66, 46), QPointF(98, 22));
    p.restore();
}
} // namespace

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 32, 48, 64}) {
        QPixmap pm(side, side);
        // Transparent, so the corners outside the rounded square stay clear.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x00, 0x80, 0x80));
        // The corner radius is a sixth of the side: 8 at 48.
        p.drawRoundedRect(QRectF(0, 0, side, side), side / 6.0, side / 6.0);
        // The bowl fills the middle 90 %: at 32 it starts at 1.6 with a side of 28.8.
        drawBowl(p, side * 0.05, side * 0.05, side * 0.9);
        p.end();
        // The four sizes let QIcon pick the nearest one instead of scaling a single picture.
        icon.addPixmap(pm);
    }
    return icon;
}

QPixmap menuTitlePicture()
{
    QPixmap pm(480, 100);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 480, 100);
    sky.setColorAt(0, QColor(0x00, 0x60, 0x70));
    sky.setColorAt(1, QColor(0x40, 0xA8, 0x90));
    // The gradient's colours are opaque, so this covers the pixmap, which was not filled.
    p.fillRect(pm.rect(), sky);
    // a row of plates along the bottom
    p.setPen(Qt::NoPen);
    const QColor plates[] = {QColor(0xF4, 0xC8, 0x50), QColor(0xE8, 0x78, 0x50),
                             QColor(0x90, 0xC8, 0x60), QColor(0xF0, 0xF0, 0xE8)};
    for (int i = 0; i < 8; ++i) {
        p.setBrush(QColor(255, 255, 255, 60));
        // Eight plates 44 apart, the last spanning x 438 to 478 inside the 480 width: a
        // translucent white rim, then a coloured centre cycling through the four colours.
        p.drawEllipse(QRectF(130 + i * 44, 62, 40, 16));
        p.setBrush(plates[i % 4]);
        p.drawEllipse(QRectF(138 + i * 44, 64, 24, 9));
    }
    // The bowl fills x 16 to 112, left of the heading at 130.
    drawBowl(p, 16, 2, 96);
    // the heading
    QFont f(QStringLiteral("BIZ UDPGothic"));
    f.setPixelSize(30);
    f.setBold(true);
    p.setFont(f);
    // A translucent dark copy 2 px right and down, drawn first, shadows the white heading.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(QRectF(132, 12, 340, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("給食献立管理"));
    p.setPen(Qt::white);
    p.drawText(QRectF(130, 10, 340, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("給食献立管理"));
    p.end();
    return pm;
}
