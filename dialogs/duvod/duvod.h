#pragma once
// The rejection reason dialog "Důvod odmítnutí" (Tfduvod).
#include <QDialog>

class Tfduvod : public QDialog {
    Q_OBJECT

  public:
    explicit Tfduvod(QWidget* parent = nullptr);
};
