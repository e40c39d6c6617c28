#include "app/pripoj/zaznam.h"
#include "app/pripoj/stav.h"

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
DbHodnota cislo_zaznamu(const QString& porsken) {
    bool ok = false;
    const qint64 n = porsken.trimmed().toLongLong(&ok);
    return ok ? DbHodnota::cele(n) : DbHodnota::null();
}
} // namespace

DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select * from vorna_pdf_zasobnik where porsken = ?"_s, {cislo_zaznamu(porsken)});
    return v.prazdny() ? DbRadek() : v[0];
}

QString text_sloupce(const DbRadek& r, const QString& sloupec) {
    return r.ma(sloupec) ? r.text(sloupec) : QString();
}

QMap<Pole, QString> formular_ze_zaznamu(const DbRadek& r) {
    QMap<Pole, QString> f;
    for (Pole p : {Pole::Doslodne, Pole::Rada, Pole::Ico, Pole::Varsymbol, Pole::Evcislo, Pole::Dic,
                   Pole::Firma, Pole::Vystaveno, Pole::Plneni, Pole::Splatnost, Pole::Zaklad, Pole::Dph,
                   Pole::Celkem, Pole::Mena}) {
        const QString sloupec = nazev_pole(p);
        if (je_datum(p)) {
            const QDate d = r.ma(sloupec) ? datum_zaznamu(r.datum(sloupec)) : QDate();
            f[p] = d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
        } else if (p == Pole::Zaklad || p == Pole::Dph || p == Pole::Celkem) {
            f[p] = castka_zaznamu(text_sloupce(r, sloupec));
        } else {
            f[p] = text_sloupce(r, sloupec);
        }
    }
    return f;
}

QString osoby_zaznamu(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select osoba_jmeno from vorna_potvrzeni where porsken = ?"_s, {cislo_zaznamu(porsken)});
    QString radek;
    for (const DbRadek& r : v.radky) {
        if (radek.isEmpty())
            radek = u"Ověřuje: "_s;
        radek += r.text(u"osoba_jmeno"_s) + u", "_s;
    }
    if (!radek.isEmpty())
        radek.chop(2);
    return radek;
}

} // namespace vorna
