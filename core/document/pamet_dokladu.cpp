#include "core/document/pamet_dokladu.h"
#include "core/document/doklad.h"
#include <QDate>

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

    // What the memory gives beside the document's other values: dates in order, amounts that add
    // up; a remembered value that disagrees is left out.
    QMap<Pole, QString> hodnoty;
    for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i)
        hodnoty[Pole(i)] = d.text(Pole(i)).trimmed();
    QMap<Pole, QString> nove;
    for (auto it = n.pole.cbegin(); it != n.pole.cend(); ++it)
        // The currency the supplier always had only where the document names none.
        if (smi_nahradit_zdroj(d.zdroj(it.key()), Zdroj::Pamet) && hodnoty.value(it.key()) != it->text &&
            (it.key() != Pole::Mena || d.zdroj(Pole::Mena) == Zdroj::Zadny))
            nove[it.key()] = it->text;
    const auto hodnota = [&](Pole p) { return nove.contains(p) ? nove.value(p) : hodnoty.value(p); };
    const auto datum = [&](Pole p) { return QDate::fromString(hodnota(p), QStringLiteral("dd.MM.yyyy")); };
    const QDate vyst = datum(Pole::Vystaveno), plneni = datum(Pole::Plneni), splat = datum(Pole::Splatnost);
    if (vyst.isValid() && splat.isValid() && splat < vyst) {
        nove.remove(Pole::Splatnost);
        if (datum(Pole::Splatnost) < vyst)
            nove.remove(Pole::Vystaveno);
    }
    if (vyst.isValid() && plneni.isValid() && (plneni > vyst.addDays(31) || plneni < vyst.addYears(-1)))
        nove.remove(Pole::Plneni);
    const auto castka = [&](Pole p) { return cti_castku(hodnota(p)); };
    // A remembered total rounded to whole crowns beside the recapitulation of the text: the rounding
    // goes to the base, as the text's search does it.
    if (nove.contains(Pole::Celkem) && !nove.contains(Pole::Zaklad) && castka(Pole::Zaklad) && castka(Pole::Dph) &&
        castka(Pole::Celkem) && smi_nahradit_zdroj(d.zdroj(Pole::Zaklad), Zdroj::Pamet)) {
        const qint64 rozdil = *castka(Pole::Celkem) - *castka(Pole::Zaklad) - *castka(Pole::Dph);
        if (rozdil != 0 && std::llabs(rozdil) < 100)
            nove[Pole::Zaklad] = castka_formulare(*castka(Pole::Zaklad) + rozdil);
    }
    if (castka(Pole::Zaklad) && castka(Pole::Dph) && castka(Pole::Celkem) &&
        std::llabs(*castka(Pole::Zaklad) + *castka(Pole::Dph) - *castka(Pole::Celkem)) > 100) {
        nove.remove(Pole::Zaklad);
        nove.remove(Pole::Dph);
        if (castka(Pole::Zaklad) && castka(Pole::Dph) && castka(Pole::Celkem) &&
            std::llabs(*castka(Pole::Zaklad) + *castka(Pole::Dph) - *castka(Pole::Celkem)) > 100)
            nove.remove(Pole::Celkem);
    }
    const QString ico = hodnota(Pole::Ico), dic = hodnota(Pole::Dic);
    if (!ico.isEmpty() && dic.startsWith(QStringLiteral("CZ")) && dic.size() == 10 && dic.mid(2) != ico) {
        nove.remove(Pole::Dic);
        nove.remove(Pole::Ico);
    }
    QList<Pole> zapsano;
    for (auto it = nove.cbegin(); it != nove.cend(); ++it) {
        d.nastav(it.key(), it.value(), Zdroj::Pamet);
        zapsano << it.key();
    }
    if (d.typ() == TypDokladu::Nezvolen && !d.text(Pole::Ico).trimmed().isEmpty() &&
        !d.text(Pole::Varsymbol).trimmed().isEmpty() && !d.text(Pole::Celkem).trimmed().isEmpty() && !zapsano.isEmpty())
        d.setTyp(TypDokladu::Faktura);
    return zapsano;
}

bool zapamatuj_dodavatele(DbSpojeni& db, const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje,
                          const QList<RadekTextu>& radky, const QString& ucet) {
    const std::optional<PametDodavatele> p = pamet_z_dokladu(hodnoty, zdroje, radky, ucet);
    if (!p || (p->pole.isEmpty() && radky.isEmpty()))
        return false;
    uloz_pamet(db, *p);
    return true;
}

} // namespace vorna
