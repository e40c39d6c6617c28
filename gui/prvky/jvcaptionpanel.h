#pragma once
// A panel with a coloured title strip. The strip runs along the left edge with
// vertical text, or along the top; it may carry a close button. The panel's
// contents margins leave the strip free, so a layout inside fills the rest.
#include <QColor>
#include <QFrame>
#include <QString>

class QToolButton;

class JvCaptionPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(bool captionOnTop READ captionOnTop WRITE setCaptionOnTop)
    Q_PROPERTY(bool closeButton READ closeButton WRITE setCloseButton)
    Q_PROPERTY(QColor captionColor READ captionColor WRITE setCaptionColor)
    Q_PROPERTY(QColor captionFontColor READ captionFontColor WRITE setCaptionFontColor)
    Q_PROPERTY(bool captionBold READ captionBold WRITE setCaptionBold)

  public:
    static constexpr int sirkaPruhu = 22; // thickness of the title strip

    explicit JvCaptionPanel(QWidget* parent = nullptr);

    QString caption() const { return m_caption; }
    void setCaption(const QString& c);
    bool captionOnTop() const { return m_nahore; }
    void setCaptionOnTop(bool nahore);
    bool closeButton() const;
    void setCloseButton(bool ano);
    QColor captionColor() const { return m_barva; }
    void setCaptionColor(const QColor& c);
    QColor captionFontColor() const { return m_barvaTextu; }
    void setCaptionFontColor(const QColor& c);
    bool captionBold() const { return m_tucne; }
    void setCaptionBold(bool ano);

    // The area of the title strip within the panel.
    QRect pruh() const;

  signals:
    // The close button of the strip was pressed.
    void buttonClick();

  protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    void rozvrhni();

    QString m_caption;
    bool m_nahore = false;
    QColor m_barva{QColor(0, 84, 147)};
    QColor m_barvaTextu{Qt::white};
    bool m_tucne = false;
    QToolButton* m_zavrit = nullptr;
};
