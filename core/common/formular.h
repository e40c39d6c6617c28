#pragma once
// The document form: the identification fields of the main window, named by the
// inbox columns that store them. Logic writes the form through this interface;
// the main window implements it over its widgets, tests and the inspector over a map.
#include <QMap>
#include <QString>

namespace vorna {

enum class Pole {
    Doslodne,  // JvDateEdit4 "Přijato dne"
    Rada,      // Edit10 "Řada"
    Ico,       // Edit3 "IČ"
    Varsymbol, // Edit1 "Var.symbol"
    Evcislo,   // Edit2 "Evid.číslo fa"
    Dic,       // Edit4 "DIČ"
    Firma,     // Edit5 "Dodavatel"
    Vystaveno, // JvDateEdit1
    Plneni,    // JvDateEdit2
    Splatnost, // JvDateEdit3
    Zaklad,    // Edit6 "Bez DPH"
    Dph,       // Edit7 "DPH"
    Celkem,    // Edit8 "S DPH"
    Mena,      // Edit9 "Měna"
};

bool je_datum(Pole p);
QString nazev_pole(Pole p); // column name, e.g. "varsymbol"

class Formular {
public:
    virtual ~Formular() = default;
    // Date fields: "dd.mm.yyyy", or "" when empty.
    virtual QString text(Pole p) const = 0;
    virtual void setText(Pole p, const QString& v) = 0;
};

class FormularMapa : public Formular {
public:
    QString text(Pole p) const override { return m_hodnoty.value(p); }
    void setText(Pole p, const QString& v) override { m_hodnoty[p] = v; }
    const QMap<Pole, QString>& hodnoty() const { return m_hodnoty; }

private:
    QMap<Pole, QString> m_hodnoty;
};

} // namespace vorna
