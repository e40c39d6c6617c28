/*
 * Reads the record's row once and keeps it, so the form, the status line and later copies of the
 * PDF all come from that same read.
 */
#include "flows/otevreni/otevreni_zaznamu.h"
#include "core/document/doklad.h"
#include "core/register/blob.h"

namespace vorna {

OtevreniZaznamu::OtevreniZaznamu(Doklad& doklad, DbSpojeni& db, QObject* parent)
    : QObject(parent), m_doklad(doklad), m_db(db) {}

OtevrenyDoklad OtevreniZaznamu::otevri(qint64 porsken) {
    const QString cislo = QString::number(porsken);
    m_doklad.setZaznam(cislo);
    m_zaznam = nacti_zaznam(m_db, cislo);
    OtevrenyDoklad o{zaznam_z_radku(m_zaznam), pracovni_pdf_zaznamu()};
    Doklad::Zapis formular(m_doklad, Zdroj::Zaznam);
    vypln_formular(formular, o.zaznam);
    smaz_pracovni_pdf();
    // Two of the values are read back from the document, so the form must be filled before this.
    m_doklad.setStav(stav_nacteni(m_doklad.text(Pole::Varsymbol), m_doklad.text(Pole::Firma), o.zaznam.vlozeno));
    vorna::zblobu(m_zaznam, o.pdf);
    return o;
}

void OtevreniZaznamu::zblobu(const QString& soubor) const {
    // Unqualified, the name would find this one-argument member, not the namespace function.
    vorna::zblobu(m_zaznam, soubor);
}

} // namespace vorna
