/*
 * Paints a coloured title strip on one side of a frame and keeps the margins, the close button and
 * the caption aligned with it. The strip's rectangle has one source, pruh, which both the placing
 * step rozvrhni and paintEvent read, so the button and the paint cannot drift apart. Whatever
 * alters the geometry (side, button, size) goes through rozvrhni; the colour and text setters
 * store their value and ask for a repaint.
 */
#include "gui/prvky/jvcaptionpanel.h"
#include <QPainter>
#include <QToolButton>

JvCaptionPanel::JvCaptionPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    setAutoFillBackground(true);
    m_zavrit = new QToolButton(this);
    m_zavrit->setObjectName(QStringLiteral("zavrit"));
    m_zavrit->setText(QStringLiteral("\u00D7"));
    m_zavrit->setAutoRaise(true);
    m_zavrit->setFocusPolicy(Qt::NoFocus);
    m_zavrit->setToolTip(QStringLiteral("zavřít"));
    m_zavrit->hide();
    connect(m_zavrit, &QToolButton::clicked, this, &JvCaptionPanel::buttonClick);
    rozvrhni();
}

void JvCaptionPanel::setCaption(const QString& c) {
    m_caption = c;
    update();
}

void JvCaptionPanel::setCaptionOnTop(bool nahore) {
    m_nahore = nahore;
    rozvrhni();
}

bool JvCaptionPanel::closeButton() const {
    // isHidden reads the button's own flag; isVisible would answer false as long as the panel
    // itself is not on screen.
    return !m_zavrit->isHidden();
}

void JvCaptionPanel::setCloseButton(bool ano) {
    m_zavrit->setVisible(ano);
    rozvrhni();
}

void JvCaptionPanel::setCaptionColor(const QColor& c) {
    m_barva = c;
    update();
}

void JvCaptionPanel::setCaptionFontColor(const QColor& c) {
    m_barvaTextu = c;
    // The cross is drawn by the button from its own palette, so it has to be recoloured apart from
    // the caption.
    QPalette p = m_zavrit->palette();
    p.setColor(QPalette::ButtonText, c);
    m_zavrit->setPalette(p);
    update();
}

void JvCaptionPanel::setCaptionBold(bool ano) {
    m_tucne = ano;
    update();
}

QRect JvCaptionPanel::pruh() const {
    // Adding the margins back undoes them, so the strip is measured from the full area whichever
    // side is reserved at the moment.
    const QRect r = contentsRect().marginsAdded(contentsMargins());
    if (m_nahore)
        return QRect(r.left(), r.top(), r.width(), sirkaPruhu);
    return QRect(r.left(), r.top(), sirkaPruhu, r.height());
}

void JvCaptionPanel::rozvrhni() {
    if (m_nahore)
        setContentsMargins(0, sirkaPruhu, 0, 0);
    else
        setContentsMargins(sirkaPruhu, 0, 0, 0);
    const QRect p = pruh();
    // A strip of 22 gives a button of 18 with 2 pixels around it. On top of a panel 200 wide,
    // right() is 199, so the button starts at 180 and ends at 197.
    const int b = sirkaPruhu - 4;
    if (m_nahore)
        m_zavrit->setGeometry(p.right() - b - 1, p.top() + 2, b, b);
    else
        m_zavrit->setGeometry(p.left() + 2, p.top() + 2, b, b);
    update();
}

void JvCaptionPanel::resizeEvent(QResizeEvent* e) {
    QFrame::resizeEvent(e);
    rozvrhni();
}

void JvCaptionPanel::paintEvent(QPaintEvent* e) {
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect r = pruh();
    p.fillRect(r, m_barva);
    QFont f = font();
    f.setBold(m_tucne);
    p.setFont(f);
    p.setPen(m_barvaTextu);
    if (m_nahore) {
        QRect t = r.adjusted(6, 0, closeButton() ? -sirkaPruhu : -6, 0);
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, m_caption);
    } else {
        // Vertical text read from bottom to top, starting at the bottom of the strip.
        p.save();
        // After the shift and the turn, x runs up the strip and y across it, so the text's width
        // is the strip's height. At height 200 with the close button it gets 200 - 12 - 22 = 166
        // and stops short of the button at the top.
        p.translate(r.left(), r.bottom() + 1);
        p.rotate(-90);
        QRect t(6, 0, r.height() - 12 - (closeButton() ? sirkaPruhu : 0), r.width());
        p.drawText(t, Qt::AlignVCenter | Qt::AlignLeft, m_caption);
        p.restore();
    }
}
