#pragma once
// Invoices drawn at random from a grammar of layouts and wordings, with the values the form must
// show for each of them. One seed always gives the same invoice: the same texts at the same places,
// the same values. Used by the recognition tests (fixed seeds), the benchmark's accuracy report
// (other seeds) and the tool vorna-generator (a PDF and its values for a seed).
//
// What is drawn: the kind of document (an invoice, a credit note, an advance invoice, the tax
// document for a received payment, a non-VAT payer's invoice, reverse charge, a Slovak supplier's
// invoice), the language of the labels (Czech, Slovak, Czech/English, Czech/German), the order and
// placement of the supplier's and the customer's blocks (two columns either way round, one above
// the other, the supplier in one header line), label and value side by side, one below the other or
// in a row of headings, dates ("5. 3. 2026", "05.03.26", "5. března 2026", ...), amounts ("1 210,00",
// "1.210,00", "1,210.00", whole crowns with rounding), one to three VAT rates, one or two pages,
// portrait or landscape, font and size.
#include "core/common/formular.h"
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorna::test {

enum class DruhFaktury {
    Faktura,       // an ordinary tax invoice
    Dobropis,      // a credit note: negative amounts
    Zalohova,      // an advance invoice: no tax point, no VAT base
    Platba,        // the tax document for a received payment: nothing left to pay, no due date
    Neplatce,      // a supplier who is no VAT payer: no base, no VAT, no tax point
    PreneseniDph,  // reverse charge: the base, VAT 0
    Slovenska,     // a Slovak supplier: IČO, IČ DPH SK…, EUR
};
constexpr int k_pocetDruhu = 7;
// "faktura", "dobropis", "zalohova", "platba", "neplatce", "preneseni", "slovenska".
QString nazev_druhu(DruhFaktury d);
std::optional<DruhFaktury> druh_z_nazvu(const QString& nazev);

// One text on a page, in millimetres from the page's top-left corner (its baseline's left end).
struct TextFaktury {
    int strana = 1; // from 1
    double x = 0, y = 0;
    QString text;
    double velikost = 9; // points
    bool tucne = false;
    // The field whose value this text holds (the whole text or its end after the label), if any.
    std::optional<Pole> pole;
};

struct GenerovanaFaktura {
    quint32 seminko = 0;
    DruhFaktury druh = DruhFaktury::Faktura;
    QString jazyk;      // "cs", "sk", "cs/en", "cs/de"
    QString rozlozeni;  // what was drawn, in words (for the messages of tests)
    bool nasirku = false;
    int stran = 1;
    QString pismo;      // font family
    QList<TextFaktury> texty;
    // The values the form must show ("dd.mm.yyyy", "1210,00", currency "CZK"/"EUR"); a field not
    // listed has no value on the document and must stay empty.
    QMap<Pole, QString> pravda;
    // The customer: the office, never to be taken as the supplier.
    QString icoOdberatele, dicOdberatele;
};

struct VolbyGeneratoru {
    std::optional<DruhFaktury> druh; // else drawn
    // Labels no invoice of the grammar uses ("Ref. A:", …) for the number, the dates, VS and the
    // total: a layout the generic label finder cannot read. The supplier (IČ, seed) stays the same
    // for the same `dodavatel`.
    bool neznameStitky = false;
    // The supplier drawn from its own seed (the same supplier on several invoices); else from the
    // invoice's seed.
    std::optional<quint32> dodavatel;
};

// The invoice of a seed.
GenerovanaFaktura vygeneruj_fakturu(quint32 seminko, const VolbyGeneratoru& volby = {});

// Draws the invoice into a PDF with a text layer (QPdfWriter). Throws std::runtime_error when the
// file cannot be written.
void vykresli_fakturu(const GenerovanaFaktura& f, const QString& pdf);

// The invoice's values as JSON: {"seminko", "druh", "jazyk", "rozlozeni", "pole": {column: value}}.
QByteArray pravda_json(const GenerovanaFaktura& f);

// A valid Czech company ID (mod-11 check digit) drawn from `n`.
QString platne_ico(quint64 n);

} // namespace vorna::test

namespace vorna::test {

// How the values found on an invoice compare with its truth, over the fields IČ … currency.
struct Hodnoceni {
    int ocekavano = 0; // fields the document holds
    int spravne = 0;   // of them found with the right value
    int spatne = 0;    // values found that differ from the truth (or found where there is none)
    int spatneIco = 0;
    QStringList chyby; // "column: found / expected" of each miss and each wrong value
    void pricti(const Hodnoceni& o) {
        ocekavano += o.ocekavano;
        spravne += o.spravne;
        spatne += o.spatne;
        spatneIco += o.spatneIco;
        chyby += o.chyby;
    }
};
// `nalezeno` maps a field to the value found (a field not found absent or empty).
Hodnoceni porovnej_s_pravdou(const GenerovanaFaktura& f, const QMap<Pole, QString>& nalezeno);

} // namespace vorna::test
