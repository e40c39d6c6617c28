#pragma once
// ARES, the register of economic subjects (REST, JSON): the name, VAT ID and seat of a company by
// its IČ. The reading of the answer; sending is the caller's.
#include <QByteArray>
#include <QDate>
#include <QString>

namespace vorna {

inline constexpr char16_t k_vychoziAresUrl[] = u"https://ares.gov.cz/ekonomicke-subjekty-v-be/rest/ekonomicke-subjekty";

enum class StavSubjektu { Nalezen, Nenalezen, Zanikl };

struct SubjektAres {
    StavSubjektu stav = StavSubjektu::Nenalezen;
    QString ico;
    QString nazev;
    QString dic;
    QString adresa; // one line, as ARES writes it ("Ostravská 1941/38a, 748 01 Hlučín")
    QDate zanik;
};

// The address of one subject: the base (ending in "/ekonomicke-subjekty") and the IČ.
QString adresa_subjektu(const QString& zaklad, const QString& ico);

// Reads an answer: HTTP 404 is an IČ that ARES does not know; 200 a subject (ceased when it has
// `datumZaniku`). Throws Chyba with a Czech message for any other status and for an answer that is
// not such JSON (or larger than any subject's).
SubjektAres cti_odpoved_ares(long httpKod, const QByteArray& json, const QString& ico);

} // namespace vorna
