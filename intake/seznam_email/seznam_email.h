#pragma once
// The e-mail documents window "Vorna - zasobník PDF" (Tseznam).
#include <QWidget>

class Tseznam : public QWidget {
    Q_OBJECT

  public:
    explicit Tseznam(QWidget* parent = nullptr);
};
