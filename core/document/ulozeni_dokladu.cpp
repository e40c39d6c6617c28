/*
 * Adapts a Doklad to the general save: the values it needs are copied out first, then the save
 * runs with hooks that also update the document.
 */
#include "core/document/ulozeni_dokladu.h"
#include "core/document/doklad.h"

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
    return p;
}

VysledekUlozeni uloz_doklad(DbSpojeni& db, Doklad& d, const NastaveniUlozeni& n) {
    NastaveniUlozeni s = n;
    // The caller's hook is called through `n`, because `s.zapisZacina` is this lambda itself.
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

} // namespace vorna
