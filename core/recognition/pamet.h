#pragma once
// The memory of each supplier: where on its invoices, and under which label, each value stood that
// the operator typed or corrected, and which values are fixed for the supplier (its currency, that
// it is no VAT payer, its account). Learned when a document is saved, used when the next invoice of
// the supplier (by IČ, else DIČ) is loaded: its values are read at the remembered places, each
// checked as the text layer's values are, with the source Zdroj::Pamet. Kept in the program's own
// table `vornafpdf_pamet`, shared by every workstation of the office.
#include "core/common/formular.h"
#include "core/recognition/text.h"
#include "core/recognition/vysledek.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorna {

class DbSpojeni;

// One remembered field of a supplier.
struct ZapamatovanePole {
    Pole pole = Pole::Evcislo;
    QString stitek;   // the text before the value (its line's beginning, the text left of it or above it)
    int strana = 0;   // page of the value's line, from 1
    double x = 0, y = 0; // top-left corner of the value's line, in points from the page's top-left
    QString pevna;    // a value fixed for the supplier (the currency); empty for a value read anew
};

struct PametDodavatele {
    QString klic; // the supplier's IČ, else its DIČ
    QList<ZapamatovanePole> pole;
    bool neplatce = false; // saved without base and VAT and without DIČ: no VAT payer
    QString ucet;          // the account of its payment code ("ACC"), empty when none

    bool prazdna() const { return pole.isEmpty() && !neplatce && ucet.isEmpty(); }
};

// The places of the values in the lines: for each field of `hodnoty` (as the form shows them) the
// line that holds it, with the text before it (a label the page holds once preferred, and a place
// no other field took). A value found on no line is left out, and so is a date equal to another
// date of `hodnoty` or `ostatni` (the document's other values): its place is not known.
QList<ZapamatovanePole> najdi_mista(const QList<RadekTextu>& radky, const QMap<Pole, QString>& hodnoty,
                                    const QMap<Pole, QString>& ostatni = {});

// The IČ (valid check digit) and DIČ printed anywhere in the lines, the office's own left out:
// the keys under which a supplier's memory may be kept.
QStringList klice_dodavatele(const QList<RadekTextu>& radky, const VlastniFirma& vlastni);

// The values a supplier's memory gives in the lines of a new invoice: each read after its label,
// else at its place, and checked (IČ with its check digit and never the office's, DIČ, existing
// dates in order, amounts, variable symbol of digits); a value failing its check is left out. The
// fixed values come as they are. Source Zdroj::Pamet.
Nalez cti_z_pameti(const QList<RadekTextu>& radky, const PametDodavatele& p, const VlastniFirma& vlastni);

// What a memory's values (`pamet`, from cti_z_pameti) change in a form holding `hodnoty` with the
// sources `zdroje`: the fields whose source is less trusted than the memory, the currency only where
// the form has none of the document's own; a remembered value that disagrees with the others (dates
// out of order, base + VAT other than the total, a Czech DIČ of another IČ) is left out, and a
// remembered total rounded to whole crowns puts its rounding into the base. Field -> new value.
QMap<Pole, QString> doplneni_z_pameti(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                                      const Nalez& pamet);

// ---- the table

// Creates `vornafpdf_pamet` when it is missing. Throws DbChyba (Czech) when it cannot be made.
void zajisti_tabulku_pameti(DbSpojeni& db);
// The memory of the first of `klice` that has one; none when the table is missing or holds none.
std::optional<PametDodavatele> nacti_pamet(DbSpojeni& db, const QStringList& klice);
// Stores what `p` holds for its supplier, replacing the rows of the same fields and keeping the
// others, in one change (run again after a collision with another workstation or cluster node).
// Creates the table when it is missing. Throws DbChyba (Czech).
void uloz_pamet(DbSpojeni& db, const PametDodavatele& p);

} // namespace vorna

namespace vorna {

// What a saved document teaches of its supplier (`hodnoty` and `zdroje` as saved, `radky` the text
// of its PDF): the places of the values the operator typed or corrected (Zdroj::Rucne), the
// currency as a fixed value, whether it is no VAT payer (no base, no VAT, no DIČ), `ucet` its
// account. The key is the IČ, else the DIČ; nothing without either.
std::optional<PametDodavatele> pamet_z_dokladu(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                                               const QList<RadekTextu>& radky, const QString& ucet = QString());

} // namespace vorna
