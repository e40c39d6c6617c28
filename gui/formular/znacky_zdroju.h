#pragma once
// The small marks beside the fields of the document form that tell where each value came from
// ("QR", "ISDOC", "e-faktura", "text", "OCR", "adresář", "záznam"), so that the operator checks the
// guessed ones. A typed or empty value has no mark. Each mark is a label named "znacka_<field>"
// placed above the right end of its field; its tooltip names the source in full.
#include "core/common/formular.h"

#include <QMap>
#include <QObject>
#include <functional>

class QLabel;
class QWidget;

namespace vorna {

class Doklad;

class ZnackyZdroju : public QObject {
    Q_OBJECT

  public:
    // `prvek`: the control of a field (nullptr for none).
    ZnackyZdroju(Doklad& d, std::function<QWidget*(Pole)> prvek, QObject* parent = nullptr);

    // Shows the mark of the field as the document's source of its value is now.
    void ukaz(Pole p);

  private:
    QLabel* znacka(Pole p);

    Doklad& m_d;
    std::function<QWidget*(Pole)> m_prvek;
    QMap<Pole, QLabel*> m_znacky;
};

} // namespace vorna
