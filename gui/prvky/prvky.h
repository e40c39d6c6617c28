#pragma once
// Small widgets of the window and its parts: a rounded frame, the busy indicator and the
// grid's row indicator.
#include <QColor>
#include <QHeaderView>
#include <QWidget>

class QTimer;

// A rounded rectangle outline drawn over its parent's background; it takes no input.
class TShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor penColor READ penColor WRITE setPenColor)
    Q_PROPERTY(int penWidth READ penWidth WRITE setPenWidth)

  public:
    explicit TShape(QWidget* parent = nullptr);
    QColor penColor() const { return m_barva; }
    void setPenColor(const QColor& c);
    int penWidth() const { return m_sirka; }
    void setPenWidth(int w);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QColor m_barva{Qt::red};
    int m_sirka = 2;
};

// A ring of sectors, one of which is highlighted in turn while the indicator runs.
class JvSectorRing : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor)

  public:
    explicit JvSectorRing(QWidget* parent = nullptr);
    void start();
    void stop();
    bool active() const;
    QColor activeColor() const { return m_barva; }
    void setActiveColor(const QColor& c);

  protected:
    void paintEvent(QPaintEvent* e) override;

  private:
    QTimer* m_timer;
    int m_krok = 0;
    QColor m_barva{QColor(0, 84, 147)};
};

namespace vorna {
// The widget's text in that colour.
void barva_textu(QWidget* w, const QColor& barva);
} // namespace vorna

// Vertical header of a grid that marks the current row with a triangle and shows no numbers.
class UkazatelRadku : public QHeaderView {
    Q_OBJECT

  public:
    explicit UkazatelRadku(QWidget* parent = nullptr);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
};
