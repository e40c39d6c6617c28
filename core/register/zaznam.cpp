/*
 * Moves an inbox record between a database row, the typed ZaznamZasobniku and the texts of the
 * document form. On loading, nacti_zaznam fetches the row, zaznam_z_radku types it and
 * vypln_formular writes its texts into the form; on saving, hodnoty_formulare parses those texts
 * back and lists the fields it could not read. Both directions walk the same three field lists
 * (texts, dates, amounts) and reach the members through the same lookup templates.
 */
#include "core/register/zaznam.h"

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Stands for an empty date in the table: ulozene_datum writes it and datum_zaznamu turns it back,
// so both have to use this one value.
const QDate prazdneDatum(1899, 12, 30);
const QString formatData = u"dd.MM.yyyy"_s;

constexpr Pole textovaPole[] = {Pole::Rada, Pole::Ico,   Pole::Varsymbol, Pole::Evcislo,
                                Pole::Dic,  Pole::Firma, Pole::Mena};

// The member of the record behind a field (const or not, as the record).
template <typename Z> auto textPole(Z& z, Pole p) -> decltype(&z.rada) {
    // Callers dereference the result unchecked, so each entry of textovaPole needs a case here, or
    // the null pointer from default would be followed. The same holds for datumPole and castkaPole
    // with their lists.
    switch (p) {
    case Pole::Rada:
        return &z.rada;
    case Pole::Ico:
        return &z.ico;
    case Pole::Varsymbol:
        return &z.varsymbol;
    case Pole::Evcislo:
        return &z.evcislo;
    case Pole::Dic:
        return &z.dic;
    case Pole::Firma:
        return &z.firma;
    case Pole::Mena:
        return &z.mena;
    default:
        return nullptr;
    }
}

template <typename Z> auto datumPole(Z& z, Pole p) -> decltype(&z.doslodne) {
    switch (p) {
    case Pole::Doslodne:
        return &z.doslodne;
    case Pole::Vystaveno:
        return &z.vystaveno;
    case Pole::Plneni:
        return &z.plneni;
    case Pole::Splatnost:
        return &z.splatnost;
    default:
        return nullptr;
    }
}

template <typename Z> auto castkaPole(Z& z, Pole p) -> decltype(&z.zaklad) {
    switch (p) {
    case Pole::Zaklad:
        return &z.zaklad;
    case Pole::Dph:
        return &z.dph;
    case Pole::Celkem:
        return &z.celkem;
    default:
        return nullptr;
    }
}

constexpr Pole datovaPole[] = {Pole::Doslodne, Pole::Vystaveno, Pole::Plneni, Pole::Splatnost};
constexpr Pole castkovaPole[] = {Pole::Zaklad, Pole::Dph, Pole::Celkem};

} // namespace

// Surrounding spaces are dropped, so " 12 " binds 12; "12a", an empty text or a number beyond 64
// bits binds NULL, and an SQL comparison with NULL matches no row.
DbHodnota cislo_zaznamu(const QString& cislo) {
    bool ok = false;
    const qint64 n = cislo.trimmed().toLongLong(&ok);
    return ok ? DbHodnota::cele(n) : DbHodnota::null();
}

DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select * from vorna_pdf_zasobnik where porsken = ?"_s, {cislo_zaznamu(porsken)});
    return v.prazdny() ? DbRadek() : v[0];
}

QString osoby_zaznamu(DbSpojeni& db, const QString& porsken) {
    const DbVysledek v =
        db.dotaz(u"select osoba_jmeno from vorna_potvrzeni where porsken = ?"_s, {cislo_zaznamu(porsken)});
    QStringList jmena;
    for (const DbRadek& r : v.radky)
        jmena << r.text(u"osoba_jmeno"_s);
    return jmena.isEmpty() ? QString() : u"Ověřuje: "_s + jmena.join(u", "_s);
}

QString text_sloupce(const DbRadek& r, const QString& sloupec) {
    return r.ma(sloupec) ? r.text(sloupec) : QString();
}

ZaznamZasobniku zaznam_z_radku(const DbRadek& r) {
    ZaznamZasobniku z;
    auto ma = [&](const QString& s) { return r.ma(s) && !r.jeNull(s); };
    if (ma(u"id"_s))
        z.id = quint32(r.cele(u"id"_s));
    if (ma(u"porsken"_s))
        z.porsken = r.cele(u"porsken"_s);
    if (ma(u"porcis"_s))
        z.porcis = r.cele(u"porcis"_s);
    if (r.ma(u"komplet"_s))
        z.komplet = r.text(u"komplet"_s);
    z.odmitnuta = text_sloupce(r, u"odmitnuta"_s);
    // nazev_pole doubles as the column name, so a listed field's name has to match its column; a
    // mismatch would raise no error, the field would just come out empty.
    for (Pole p : textovaPole)
        *textPole(z, p) = text_sloupce(r, nazev_pole(p));
    for (Pole p : datovaPole)
        *datumPole(z, p) = ma(nazev_pole(p)) ? datum_zaznamu(r.datum(nazev_pole(p))) : QDate();
    for (Pole p : castkovaPole) {
        const QString s = nazev_pole(p);
        if (!ma(s))
            continue;
        *castkaPole(z, p) = Castka::zTextu(r.text(s));
        // An amount that is present but unreadable stops the load, so it cannot pass for a missing
        // one (nullopt).
        if (!*castkaPole(z, p))
            throw ChybaPrevodu(u"Sloupec %1 nese hodnotu „%2“, která není částkou."_s.arg(s, r.text(s)));
    }
    z.poznamka = text_sloupce(r, u"poznamka"_s);
    z.text_email = text_sloupce(r, u"text_email"_s);
    z.vlozeno_poznamka = text_sloupce(r, u"vlozeno_poznamka"_s);
    if (ma(u"vlozeno"_s))
        z.vlozeno = r.datumCas(u"vlozeno"_s);
    z.mess_id = text_sloupce(r, u"mess_id"_s);
    return z;
}

DbHodnota ulozene_datum(const QDate& d) {
    return DbHodnota::datum(d.isValid() ? d : prazdneDatum);
}

QDate datum_zaznamu(const QDate& d) {
    if (!d.isValid() || d == prazdneDatum)
        return {};
    return d;
}

QMap<Pole, QString> formular_ze_zaznamu(const ZaznamZasobniku& z) {
    QMap<Pole, QString> f;
    for (Pole p : datovaPole) {
        const QDate d = *datumPole(z, p);
        f[p] = d.isValid() ? d.toString(formatData) : QString();
    }
    for (Pole p : textovaPole)
        f[p] = *textPole(z, p);
    for (Pole p : castkovaPole) {
        const std::optional<Castka>& c = *castkaPole(z, p);
        f[p] = c ? c->proFormular() : QString();
    }
    return f;
}

void vypln_formular(Formular& f, const ZaznamZasobniku& z) {
    const QMap<Pole, QString> hodnoty = formular_ze_zaznamu(z);
    // Sets just the fields of the three lists; an empty date or a missing amount goes in as an
    // empty text, replacing what a previous record left there.
    for (auto i = hodnoty.cbegin(); i != hodnoty.cend(); ++i)
        f.setText(i.key(), i.value());
}

HodnotyFormulare hodnoty_formulare(const Formular& f) {
    HodnotyFormulare h;
    for (Pole p : textovaPole)
        *textPole(h.zaznam, p) = f.text(p);
    for (Pole p : datovaPole) {
        const QString t = f.text(p).trimmed();
        // An empty field is no error, whereas 31.02.2024 names no real day and lands in chybna.
        // Both leave an invalid date in the record, so only chybna tells them apart.
        if (t.isEmpty())
            continue;
        const QDate d = QDate::fromString(t, formatData);
        if (d.isValid())
            *datumPole(h.zaznam, p) = d;
        else
            h.chybna << p;
    }
    for (Pole p : castkovaPole) {
        const QString t = f.text(p);
        if (t.trimmed().isEmpty())
            continue;
        *castkaPole(h.zaznam, p) = Castka::zTextu(t);
        if (!*castkaPole(h.zaznam, p))
            h.chybna << p;
    }
    return h;
}

QString stav_nacteni(const QString& varsymbol, const QString& firma, const QDateTime& vlozeno) {
    return u"Načtena fa: "_s + varsymbol + u' ' + firma + u" - vložena: "_s +
           vlozeno.toString(u"dd.MM.yyyy hh:mm:ss"_s);
}

} // namespace vorna
