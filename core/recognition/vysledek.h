#pragma once
// What one recognition source found: each value of the form with its source, the QR data keys it
// can fill, and the checks that every source shares (company ID, amounts, dates).
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorna {

struct Hodnota {
    QString text; // as the form shows it: dates "dd.mm.yyyy", amounts with a decimal comma
    Zdroj zdroj = Zdroj::Zadny;
};

struct Nalez {
    QMap<Pole, Hodnota> pole;
    QMap<QString, QString> dataqr; // QR data key -> value ("yyyymmdd" dates, "." amounts)
    bool faktura = false;          // enough was found to call the document a received invoice

    // Records a value; an empty one is no value.
    void nastav(Pole p, const QString& v, Zdroj z) {
        if (!v.trimmed().isEmpty())
            pole[p] = {v.trimmed(), z};
    }
};

// Whether a value from `novy` may take the place of one from `stary`: never over what the operator
// typed or the record holds; over an empty value always; otherwise only a more trusted source.
bool smi_nahradit_zdroj(Zdroj stary, Zdroj novy);

// Applies one source's result to the form: a field whose recorded source (`zdroje`; a field not
// recorded there counts as empty when its text is empty and as typed otherwise) is less trusted
// than the new one takes the value, and `zdroje` records it. QR data keys are filled only where
// the table has no value yet. Returns the fields written.
QList<Pole> pouzij_vysledek(const Nalez& v, Formular& form, QMap<Pole, Zdroj>& zdroje, DataQr* data = nullptr);

// ---- checks shared by the sources

// A Czech company ID (IČ): 8 digits whose last is the mod-11 check digit of the first seven.
bool ico_platne(const QString& ico);
// The IČ inside a Czech company's VAT ID ("CZ" + 8 digits with a valid check digit); else empty.
QString ico_z_dic(const QString& dic);
// A VAT ID as printed ("CZ 123 45 678", "cz12345678") in its plain form ("CZ12345678").
QString normalizuj_dic(const QString& dic);

// An amount in hundredths, read from the forms invoices use: "1 210,00", "1.210,00", "12.345,50",
// "1,210.00", "1210.5", "-480,50", with or without a currency before or after ("Kč", "CZK", "EUR",
// "€"). No value for what is no amount or has more than two decimals.
std::optional<qint64> cti_castku(const QString& text);
// Hundredths as the form shows an amount ("1210,00", "-0,50").
QString castka_formulare(qint64 haleru);
// The same amount negated (a credit note's amounts), as the form shows it.
QString zaporna_castka(const QString& castkaFormulare);

// A decimal amount of an XML invoice ("1210.00", "-5", "0.125") as the form shows it ("1210,00");
// empty for what is no plain decimal number.
QString castka_z_xml(const QString& text);
// The currency as the form and the inbox column `mena` hold it, whichever source names it: the
// ISO 4217 code of the accounting system's list ("CZK", "EUR"). "Kč", "Kc", "korun" and "CZK" in
// any letter case are "CZK", "€" and "eur" "EUR", any other three-letter code in capitals; empty
// for what is no currency.
QString mena_dokladu(const QString& text);
// The QR data keys of the base and the tax of a VAT rate, by the rate's value ("21", "21.00"):
// 21 % TB0/T0, the reduced 12 % (15 % before 2024) TB1/T1, 10 % TB2/T2, and 0 % (exempt) NTB with
// no tax key; none for any other rate.
std::optional<std::pair<QString, QString>> klice_sazby(const QString& procento);
// Dates as the form shows them: "dd.mm.yyyy".
QString datum_formulare(const QDate& d);

} // namespace vorna

namespace vorna {

// A view of a form that records the source of every value written through it (for the steps
// that write through Formular): a value written again unchanged keeps the source it had, an empty
// one has none.
class ZaznamZdroju : public Formular {
  public:
    ZaznamZdroju(Formular& form, QMap<Pole, Zdroj>& zdroje) : m_form(form), m_zdroje(zdroje) {}
    void setZdroj(Zdroj z) { m_zdroj = z; }
    // A field written in this step whose source is another one (the supplier's name from the
    // address book while the QR data is shown).
    void setZdrojPole(Pole p, Zdroj z) { m_vyjimky[p] = z; }
    QString text(Pole p) const override { return m_form.text(p); }
    void setText(Pole p, const QString& v) override;

  private:
    Formular& m_form;
    QMap<Pole, Zdroj>& m_zdroje;
    QMap<Pole, Zdroj> m_vyjimky;
    Zdroj m_zdroj = Zdroj::Zadny;
};

} // namespace vorna
