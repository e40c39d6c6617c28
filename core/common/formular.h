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

// Every field of the form, in the order of the form (top to bottom, left to right).
inline constexpr Pole k_vsechnaPole[] = {Pole::Doslodne, Pole::Rada,      Pole::Ico,       Pole::Varsymbol,
                                         Pole::Evcislo,  Pole::Dic,       Pole::Firma,     Pole::Vystaveno,
                                         Pole::Plneni,   Pole::Splatnost, Pole::Zaklad,    Pole::Dph,
                                         Pole::Celkem,   Pole::Mena};

// Where a value of the form came from, in the order of trust of the recognition (a value from a
// more trusted source is never replaced by one from a less trusted source).
enum class Zdroj {
    Zadny,    // empty, or set by clearing (today's received date, the currency "CZK", the series)
    Rucne,    // typed by the operator
    Zaznam,   // read from the opened record of the inbox
    Isdoc,    // an ISDOC file (beside the PDF, inside it, or an ISDOCX)
    EFaktura, // a European e-invoice (UBL, CII) beside the PDF or inside it
    Qr,       // a payment QR code
    Adresar,  // the address book (vorna_hla)
    Ares,     // the register of economic subjects (ARES), taken by the operator ("doplnit z ARES")
    Pamet,    // the memory of the supplier: where its earlier invoices held the value
    Text,     // found in the PDF's text layer
    Ocr,      // found in the text recognised on a scanned page
};
// The short mark shown beside a field ("QR", "ISDOC", ...); empty for Zadny and Rucne.
QString znacka_zdroje(Zdroj z);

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
