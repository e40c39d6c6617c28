/*
 * Holds the state of one document and announces its changes by Qt signals. Apart from setOvereni,
 * the setters return silently when nothing changes, so a window that writes a shown value back
 * with the same source starts no loop. Values and sources lie in two maps under the same key; a
 * missing entry reads as empty text and Zdroj::Zadny.
 */
#include "core/document/doklad.h"

namespace vorna {

Doklad::Doklad(QObject* parent) : QObject(parent) {}

QString Doklad::text(Pole p) const {
    return m_hodnoty.value(p);
}

void Doklad::setText(Pole p, const QString& v) {
    nastav(p, v, Zdroj::Rucne);
}

void Doklad::nastav(Pole p, const QString& v, Zdroj z) {
    // An empty value has no source: clearing a typed field drops Zdroj::Rucne too, and clearing it
    // again signals nothing.
    if (v.isEmpty())
        z = Zdroj::Zadny;
    if (m_hodnoty.value(p) == v && m_zdroje.value(p, Zdroj::Zadny) == z)
        return;
    m_hodnoty[p] = v;
    m_zdroje[p] = z;
    emit zmenaPole(p);
}

Zdroj Doklad::zdroj(Pole p) const {
    return m_zdroje.value(p, Zdroj::Zadny);
}

void Doklad::otevri(const QString& pdffile, const QString& messId) {
    m_messId = messId;
    nahradPdf(pdffile);
}

void Doklad::nacti(const QString& pdffile, const QString& messId, const QStringList& textEmailu,
                   const QString& isdoc) {
    m_messId = messId;
    m_isdoc = isdoc;
    m_textEmailu = textEmailu;
    // Comes after the other members are set, so a receiver of zmenaPdf already reads the new ISDOC
    // and e-mail text. When otevri has set the same path before, only nacten is signalled.
    nahradPdf(pdffile);
    emit nacten();
}

void Doklad::nahradPdf(const QString& pdffile) {
    if (m_pdf == pdffile)
        return;
    m_pdf = pdffile;
    emit zmenaPdf();
}

void Doklad::setTextEmailu(const QStringList& radky) {
    if (m_textEmailu == radky)
        return;
    m_textEmailu = radky;
    emit zmenaTextu();
}

void Doklad::setStav(const QString& text) {
    if (m_stav == text)
        return;
    m_stav = text;
    emit zmenaStavu(text);
}

void Doklad::uvolniPdf() {
    emit uvolnitPdf();
}

void Doklad::setTyp(TypDokladu t) {
    if (m_typ == t)
        return;
    m_typ = t;
    emit zmenaTypu(t);
}

void Doklad::setPoznamka(const QString& text) {
    if (m_poznamka == text)
        return;
    m_poznamka = text;
    emit zmenaTextu();
}

void Doklad::setZaznam(const QString& porsken) {
    if (m_zaznam == porsken)
        return;
    m_zaznam = porsken;
    emit zmenaZaznamu();
}

void Doklad::setNahradaPdf(bool ano) {
    if (m_nahradaPdf == ano)
        return;
    m_nahradaPdf = ano;
    emit zmenaZaznamu();
}

void Doklad::setNeulozen(bool ano) {
    if (m_neulozen == ano)
        return;
    m_neulozen = ano;
    emit zmenaUlozeni(ano);
}

void Doklad::vycisti(const QMap<Pole, QString>& vychozi) {
    m_hodnoty.clear();
    m_zdroje.clear();
    for (auto it = vychozi.begin(); it != vychozi.end(); ++it)
        m_hodnoty[it.key()] = it.value();
    m_dataqr.vyprazdni();
    m_pdf.clear();
    m_messId.clear();
    m_isdoc.clear();
    m_poznamka.clear();
    m_textEmailu.clear();
    m_stav.clear();
    m_typ = TypDokladu::Nezvolen;
    m_zaznam.clear();
    m_nahradaPdf = false;
    m_neulozen = false;
    // Taken before the reset below, which would wipe what it tests.
    const bool overeno = m_overeni.dph || m_overeni.ares || m_overeniBezi;
    m_overeni = {};
    m_overeniBezi = false;
    // Sent once every member is reset. The single change signals, zmenaPole among them, are not
    // sent for the reset, so receivers must reread the whole document here.
    emit vycisten();
    if (overeno)
        emit zmenaOvereni();
}

void Doklad::setOvereni(const OvereniDokladu& o, bool bezi) {
    m_overeni = o;
    m_overeniBezi = bezi;
    emit zmenaOvereni();
}

void Doklad::oznacUlozeni(qint64 porsken) {
    emit ulozen(porsken);
}

} // namespace vorna
