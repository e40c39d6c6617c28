/*
 * Joins a Doklad to the save in the register: podklad_ulozeni copies out what that save reads
 * besides the form, and the two-argument form of uloz_doklad adds hooks that keep the document's
 * state in step. duplicita_nacteneho uses the same copied data for an early check.
 */
#include "core/document/ulozeni_dokladu.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include <QFileInfo>

namespace vorna {

PodkladUlozeni podklad_ulozeni(const Doklad& d) {
    PodkladUlozeni p;
    p.faktura = d.typ() == TypDokladu::Faktura;
    p.jiny_doklad = d.typ() == TypDokladu::JinyDoklad;
    p.aktualni_pdf = d.pdf();
    p.otevreny_zaznam = d.zaznam();
    p.nahrada_pdf = d.nahradaPdf();
    p.mess_id = d.messId();
    p.text_email = d.textEmailu().join(u'\n');
    p.vlozeno_poznamka = d.poznamka();
    // An e-invoice: the number and the seller's id as the structured data gave them (a value the
    // operator typed over is no longer the e-invoice's).
    const auto zEFaktury = [&d](Pole pole) {
        return d.zdroj(pole) == Zdroj::Isdoc || d.zdroj(pole) == Zdroj::EFaktura ? d.text(pole).trimmed() : QString();
    };
    const QString cislo = zEFaktury(Pole::Evcislo);
    // The IČ is preferred and the DIČ stands in for it. The pair is passed on only when both the
    // number and a seller's id are known.
    const QString prodavajici = !zEFaktury(Pole::Ico).isEmpty() ? zEFaktury(Pole::Ico) : zEFaktury(Pole::Dic);
    if (!cislo.isEmpty() && !prodavajici.isEmpty()) {
        p.efakturaProdavajici = prodavajici;
        p.efakturaCislo = cislo;
    }
    return p;
}

VysledekUlozeni uloz_doklad(DbSpojeni& db, Doklad& d, const NastaveniUlozeni& n) {
    NastaveniUlozeni s = n;
    // The document is updated before the caller's hook runs, so the hook already sees the new
    // state.
    s.zapisZacina = [&d, &n] {
        d.setNeulozen(false);
        if (n.zapisZacina)
            n.zapisZacina();
    };
    s.uvolniPdf = [&d, &n] {
        d.uvolniPdf();
        if (n.uvolniPdf)
            n.uvolniPdf();
    };
    return uloz_doklad(db, d, podklad_ulozeni(d), s);
}

std::optional<Odmitnuti> duplicita_nacteneho(DbSpojeni& db, const Doklad& d) {
    // The cheap tests come first; the digest is computed only for a new document whose PDF exists.
    if (!d.nacten() || !d.zaznam().isEmpty() || !QFileInfo(d.pdf()).isFile())
        return std::nullopt;
    return duplicita_dokladu(db, otisk_souboru(d.pdf()), podklad_ulozeni(d));
}

} // namespace vorna
