/*
 * Paints each tool picture with vector calls in a 16 by 16 coordinate space. ikona_nastroje sets
 * up the scaled painter and nakresli picks the shapes, sharing list_papiru for pages and radky for
 * text lines.
 */
#include "gui/mainwindow/ikony.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vorna {

namespace {

const QColor kObrys(70, 70, 80);
const QColor kModra(40, 90, 170);

// A sheet of paper with a folded corner inside the 16 x 16 picture.
void list_papiru(QPainter& p, const QRectF& r) {
    // The top right corner is cut by 3 units. For the note's page, whose right edge is 12.5 and
    // top 1.5, the cut runs from (9.5, 1.5) to (12.5, 4.5).
    QPainterPath cesta;
    cesta.moveTo(r.left(), r.top());
    cesta.lineTo(r.right() - 3, r.top());
    cesta.lineTo(r.right(), r.top() + 3);
    cesta.lineTo(r.right(), r.bottom());
    cesta.lineTo(r.left(), r.bottom());
    cesta.closeSubpath();
    p.setPen(QPen(kObrys, 1));
    p.setBrush(Qt::white);
    p.drawPath(cesta);
}

// Lines lie 2.5 apart: y 5 with a count of 4 gives 5, 7.5, 10 and 12.5.
void radky(QPainter& p, qreal x1, qreal x2, qreal y, int pocet) {
    p.setPen(QPen(QColor(120, 120, 130), 1));
    for (int i = 0; i < pocet; ++i)
        p.drawLine(QPointF(x1, y + i * 2.5), QPointF(x2, y + i * 2.5));
}

void nakresli(QPainter& p, IkonaNastroje ikona) {
    switch (ikona) {
    case IkonaNastroje::Poznamka:
        list_papiru(p, QRectF(2.5, 1.5, 10, 13));
        // The badge is painted after the page so that it covers the page's lower right corner.
        p.setPen(Qt::NoPen);
        p.setBrush(kModra);
        p.drawEllipse(QRectF(8, 8, 7, 7));
        p.setPen(QPen(Qt::white, 1.2));
        p.drawLine(QPointF(11.5, 10.8), QPointF(11.5, 13.4));
        p.drawPoint(QPointF(11.5, 9.5));
        break;
    case IkonaNastroje::TextEmailu:
        list_papiru(p, QRectF(2.5, 1.5, 11, 13));
        radky(p, 4.5, 11.5, 5, 4);
        break;
    case IkonaNastroje::Seznam:
        // Rows are 4 units apart, and each line starts 1.3 below the top of its bullet, about the
        // middle of the 2.5 high square.
        for (int i = 0; i < 3; ++i) {
            p.setPen(Qt::NoPen);
            p.setBrush(kModra);
            p.drawRect(QRectF(2, 3 + i * 4, 2.5, 2.5));
            radky(p, 6.5, 14, 4.3 + i * 4, 1);
        }
        break;
    case IkonaNastroje::SirkaPdf:
        list_papiru(p, QRectF(4.5, 1.5, 7, 13));
        p.setPen(QPen(kModra, 1.2));
        p.drawLine(QPointF(0.5, 8), QPointF(3.5, 8));
        p.drawLine(QPointF(12.5, 8), QPointF(15.5, 8));
        p.drawLine(QPointF(0.5, 8), QPointF(2, 6.5));
        p.drawLine(QPointF(0.5, 8), QPointF(2, 9.5));
        p.drawLine(QPointF(15.5, 8), QPointF(14, 6.5));
        p.drawLine(QPointF(15.5, 8), QPointF(14, 9.5));
        break;
    case IkonaNastroje::Nabidka:
        p.setPen(QPen(kObrys, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(4, 6), QPointF(8, 10), QPointF(12, 6)}));
        break;
    }
}

} // namespace

QIcon ikona_nastroje(IkonaNastroje ikona) {
    QIcon vysledek;
    // Two sizes let the icon stay sharp on a high-density screen. The scale is 1 or 2, so the
    // drawing code needs no size of its own.
    for (const int velikost : {16, 32}) {
        QPixmap pm(velikost, velikost);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(velikost / 16.0, velikost / 16.0);
        nakresli(p, ikona);
        // Ending the painter finishes the picture and releases the pixmap before it is handed to
        // the icon.
        p.end();
        vysledek.addPixmap(pm);
    }
    return vysledek;
}

} // namespace vorna
