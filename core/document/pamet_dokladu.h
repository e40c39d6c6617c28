#pragma once
// The supplier's memory for the document being worked on: filled from it after loading, taught by
// it after saving.
#include "core/recognition/pamet.h"
#include <QList>

namespace vorna {

class DbSpojeni;
class Doklad;

// After loading: the memory of the supplier whose IČ or DIČ the text `radky` of the loaded PDF
// holds fills the fields no more trusted source gave (Zdroj::Pamet); a remembered value that
// disagrees with the document's other values (dates out of order, amounts that do not add up) is
// not used. Marks the document a received invoice when IČ, VS and the total are then all there and
// no type is chosen. Returns the fields filled. Throws DbChyba (Czech) when the memory cannot be read.
QList<Pole> pouzij_pamet(DbSpojeni& db, Doklad& d, const QList<RadekTextu>& radky, const VlastniFirma& vlastni);

// After a save: remembers what the saved values (`hodnoty`, `zdroje`) teach of the supplier
// (pamet_z_dokladu). Returns whether anything was stored. Throws DbChyba (Czech).
bool zapamatuj_dodavatele(DbSpojeni& db, const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                          const QList<RadekTextu>& radky, const QString& ucet = QString());

} // namespace vorna
