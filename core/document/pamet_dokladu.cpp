/*
 * Moves values between a document and the stored memory of its supplier. Filling finds the memory
 * by identifiers, reads the page text with it and writes what the merge returns; teaching derives
 * a memory from saved values and stores it.
 */
#include "core/document/pamet_dokladu.h"
#include "core/document/doklad.h"

namespace vorna {

QList<Pole> pouzij_pamet(DbSpojeni& db, Doklad& d, const QList<RadekTextu>& radky, const VlastniFirma& vlastni) {
    if (radky.isEmpty())
        return {};
    // The supplier found by the text first, then every IČ and DIČ the page holds.
    QStringList klice;
    for (const QString& k : {d.text(Pole::Ico).trimmed(), normalizuj_dic(d.text(Pole::Dic))})
        if (!k.isEmpty())
            klice << k;
    for (const QString& k : klice_dodavatele(radky, vlastni))
        if (!klice.contains(k))
            klice << k;
    const std::optional<PametDodavatele> p = nacti_pamet(db, klice);
    if (!p)
        return {};
    const Nalez n = cti_z_pameti(radky, *p, vlastni);

    QMap<Pole, QString> hodnoty;
    QMap<Pole, Zdroj> zdroje;
    // Walks the enum by number, so a field whose enumerator lies outside Ico to Mena is not
    // offered to the merge.
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
        hodnoty[Pole(i)] = d.text(Pole(i));
        zdroje[Pole(i)] = d.zdroj(Pole(i));
    }
    const QMap<Pole, QString> nove = doplneni_z_pameti(hodnoty, zdroje, n);
    QList<Pole> zapsano;
    for (auto it = nove.cbegin(); it != nove.cend(); ++it) {
        d.nastav(it.key(), it.value(), Zdroj::Pamet);
        zapsano << it.key();
    }
    // A memory that filled nothing leaves the type alone, even when all three values are present.
    if (d.typ() == TypDokladu::Nezvolen && !d.text(Pole::Ico).trimmed().isEmpty() &&
        !d.text(Pole::Varsymbol).trimmed().isEmpty() && !d.text(Pole::Celkem).trimmed().isEmpty() && !zapsano.isEmpty())
        d.setTyp(TypDokladu::Faktura);
    return zapsano;
}

bool zapamatuj_dodavatele(DbSpojeni& db, const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                          const QList<RadekTextu>& radky, const QString& ucet) {
    const std::optional<PametDodavatele> p = pamet_z_dokladu(hodnoty, zdroje, radky, ucet);
    // A memory with no learned fields is still stored if the page had text.
    if (!p || (p->pole.isEmpty() && radky.isEmpty()))
        return false;
    uloz_pamet(db, *p);
    return true;
}

} // namespace vorna
