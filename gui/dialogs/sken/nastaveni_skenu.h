#pragma once
// "Nastavení skenování": resolution, colour mode and document source of the next page, as the
// device offers them; "skenovat" scans the page with them, "zpět" (or closing) scans nothing.
#include "core/scan/skener.h"
#include <QDialog>

class QComboBox;

class TNastaveniSkenu : public QDialog {
    Q_OBJECT
  public:
    explicit TNastaveniSkenu(const vorna::NastaveniSkeneru& n, QWidget* parent = nullptr);
    // The settings with the values chosen in the dialog.
    vorna::NastaveniSkeneru nastaveni() const;

    // The Czech text of a device's mode or source value (the value itself when it has none).
    static QString cesky(const QString& hodnota);

  private:
    vorna::NastaveniSkeneru m_n;
    QComboBox* m_rozliseni;
    QComboBox* m_rezim;
    QComboBox* m_zdroj;
};
