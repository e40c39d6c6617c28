/*
 * Widgets that paint themselves from a few stored values, and a helper that recolours text. The
 * frame and the ring repaint when a setter changes a value; the ring is also moved on by its
 * timer, whose running state decides how the sectors are drawn. The row header keeps no state of
 * its own and asks its parent view for the current row at each paint.
 */
#include "gui/prvky/prvky.h"
#include <QAbstractItemView>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QtMath>

TShape::TShape(QWidget* parent) : QWidget(parent) {
    // The frame can lie over other controls, and clicks pass through to them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::setPenColor(const QColor& c) {
    m_barva = c;
    update();
}

void TShape::setPenWidth(int w) {
    m_sirka = w;
    update();
}

void TShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pero(m_barva, m_sirka);
    p.setPen(pero);
    p.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the rectangle shrinks by half the width (1 for a pen of 2);
    // otherwise the outer half would be clipped at the widget's edge.
    const qreal o = m_sirka / 2.0;
    p.drawRoundedRect(QRectF(rect()).adjusted(o, o, -o, -o), 8, 8);
}

JvSectorRing::JvSectorRing(QWidget* parent) : QWidget(parent), m_timer(new QTimer(this)) {
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn in 960 ms.
        m_krok = (m_krok + 1) % 12;
        update();
    });
}

void JvSectorRing::start() {
    m_timer->start();
}
void JvSectorRing::stop() {
    m_timer->stop();
}
bool JvSectorRing::active() const {
    return m_timer->isActive();
}

void JvSectorRing::setActiveColor(const QColor& c) {
    m_barva = c;
    update();
}

void JvSectorRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int d = qMin(width(), height()) - 2;
    const QRectF vnejsi((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    const QRectF vnitrni = vnejsi.adjusted(d / 4.0, d / 4.0, -d / 4.0, -d / 4.0);
    for (int i = 0; i < 12; ++i) {
        QPainterPath cesta;
        // Qt counts angles counter-clockwise from three o'clock. Sector 0 starts at 88, just past
        // twelve, and the negative sweep goes clockwise; 26 of each 30 degrees are filled, which
        // leaves a gap of 4.
        const qreal zacatek = 90 - i * 30 - 2;
        cesta.arcMoveTo(vnejsi, zacatek);
        cesta.arcTo(vnejsi, zacatek, -26);
        // The inner arc runs backwards, so the path closes into a ring segment.
        cesta.arcTo(vnitrni, zacatek - 26, 26);
        cesta.closeSubpath();
        // How many steps ago the sector was the bright one; the added 12 keeps the remainder from
        // going negative. At step 1, sector 11 gives 2 and an opacity of about 0.67; from 6 on the
        // floor of 0.15 holds. A stopped ring is evenly pale.
        const int vzdalenost = (m_krok - i + 12) % 12;
        QColor c = m_barva;
        c.setAlphaF(active() ? qMax(0.15, 1.0 - vzdalenost / 6.0) : 0.25);
        p.fillPath(cesta, c);
    }
}

UkazatelRadku::UkazatelRadku(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    setSectionResizeMode(QHeaderView::Fixed);
    setDefaultSectionSize(18);
    setMinimumWidth(12);
    setMaximumWidth(12);
}

QSize UkazatelRadku::sectionSizeFromContents(int) const {
    return QSize(12, defaultSectionSize());
}

void UkazatelRadku::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    painter->save();
    painter->fillRect(rect, palette().button());
    painter->setPen(palette().mid().color());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    // The triangle depends on the view being the header's direct parent; under another parent only
    // the background and lines are drawn.
    const auto* view = qobject_cast<const QAbstractItemView*>(parent());
    if (view && view->currentIndex().isValid() && view->currentIndex().row() == logicalIndex) {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().windowText());
        const QPointF c = QRectF(rect).center();
        const QPointF body[3] = {c + QPointF(-3, -4), c + QPointF(3, 0), c + QPointF(-3, 4)};
        painter->drawPolygon(body, 3);
    }
    painter->restore();
}

void vorna::barva_textu(QWidget* w, const QColor& barva) {
    QPalette p = w->palette();
    // Only WindowText changes, so this suits labels; a widget that draws with another role, such
    // as ButtonText, keeps its colour.
    p.setColor(QPalette::WindowText, barva);
    w->setPalette(p);
}
