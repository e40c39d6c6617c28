#include "core/register/schvaleni.h"
#include "core/common/chyba.h"
#include "core/common/soubory.h"
#include "core/register/stavy.h"
#include "core/register/uklid.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorna {

OtevrenyZaznam otevreny_zaznam(qint64 porsken, const DbRadek& zaznam, const QString& beh) {
    OtevrenyZaznam z;
    z.porsken = porsken;
    z.id = zaznam.cele(u"id"_s);
    if (!zaznam.jeNull(u"porcis"_s))
        z.porcis = zaznam.cele(u"porcis"_s);
    z.odmitnuta = zaznam.text(u"odmitnuta"_s);
    z.beh = beh;
    return z;
}

namespace {

DbHodnota kod(QStringView k) {
    return DbHodnota::text(k.toString());
}

// The person list in the order of the check list.
const QString vyberOsob =
    u"select * from _osoby\norder by CAST(jmeno AS CHAR CHARACTER SET utf8) COLLATE utf8_unicode_ci"_s;

constexpr unsigned chybiTabulka = 1146; // ER_NO_SUCH_TABLE

DbVysledek osobySeznamu(DbSpojeni& db) {
    try {
        return db.dotaz(vyberOsob);
    } catch (const DbChyba& e) {
        if (e.kod() != chybiTabulka)
            throw;
        // Temporary tables live as long as their connection: a new connection has none.
        throw Chyba(u"Seznam osob k ověření už není k dispozici (spojení s databází bylo obnoveno). "
                    u"Otevřete jej znovu tlačítkem „ověřuje“."_s);
    }
}

void smazPrirazeni(DbSpojeni& db, qint64 porsken) {
    db.prikaz(u"delete from vorna_potvrzeni where porsken = ?"_s, {DbHodnota::cele(porsken)});
}

void nastavKomplet(DbSpojeni& db, qint64 porsken, QStringView komplet) {
    db.prikaz(u"update vorna_pdf_zasobnik set komplet = ? where porsken = ?"_s,
              {kod(komplet), DbHodnota::cele(porsken)});
}

// The record's state in words, for the refusals: empty for an unfiled active record.
QString popisStavu(const DbRadek& r, qint64 porsken) {
    if (r.text(u"odmitnuta"_s) == Odmitnuta::zrusena)
        return u"označen jako zrušený"_s;
    if (r.text(u"odmitnuta"_s) == Odmitnuta::pri_prevzeti)
        return u"odmítnut (%1)"_s.arg(r.text(u"poznamka"_s));
    if (r.jeNull(u"porcis"_s))
        return {};
    if (r.cele(u"porcis"_s) == porsken)
        return u"zařazen pro přenos do evidence přijatých faktur"_s;
    return u"vyřazen (pořadové číslo %1)"_s.arg(r.text(u"porcis"_s));
}

enum class Pozaduje { Nezmeneny, Nezarazeny };

// Locks the record's rows for the rest of the transaction and reads its state again. Refused when
// it was filed, rejected or cancelled since the window opened it, and — with Nezarazeny — when it
// is not an unfiled active record. The record carries no user name: "another workstation" is as
// precise as the data allow (this window's own changes always reopen the record).
DbRadek zamkni(DbSpojeni& db, const OtevrenyZaznam& z, Pozaduje pozaduje) {
    const DbVysledek v = db.dotaz(u"select komplet, porcis, odmitnuta, poznamka from vorna_pdf_zasobnik "
                                  u"where porsken = ? order by id for update"_s,
                                  {DbHodnota::cele(z.porsken)});
    if (v.prazdny())
        throw ZaznamZmenen(u"Záznam %1 v zásobníku PDF dokladů není."_s.arg(z.porsken));
    const DbRadek& r = v[0];
    const std::optional<qint64> porcis =
        r.jeNull(u"porcis"_s) ? std::nullopt : std::optional<qint64>(r.cele(u"porcis"_s));
    const QString popis = popisStavu(r, z.porsken);
    if (porcis != z.porcis || r.text(u"odmitnuta"_s) != z.odmitnuta)
        throw ZaznamZmenen(popis.isEmpty()
                               ? u"Záznam %1 byl mezitím změněn jinou stanicí."_s.arg(z.porsken)
                               : u"Záznam %1 byl mezitím %2 jinou stanicí."_s.arg(z.porsken).arg(popis));
    if (pozaduje == Pozaduje::Nezarazeny && !popis.isEmpty())
        throw ZaznamZmenen(u"Záznam %1 je %2."_s.arg(z.porsken).arg(popis));
    return r;
}

// Copies the opened record's PDF beside its archive file, under a name of this copy alone: the
// filing puts it in place (dokonciArchiv) once it is committed and removes it otherwise, so a
// filing that fails or is refused leaves no archive file and never touches another's. Empty when
// there is no PDF of the opened record (nothing to archive).
QString pripravArchiv(const QString& pracovniPdf, qint64 porsken) {
    QFile zdroj(pracovniPdf);
    if (!zdroj.open(QIODevice::ReadOnly))
        return {};
    zdroj.close();
    const QString cil = archiv_soubor(porsken);
    if (!QDir().mkpath(QFileInfo(cil).absolutePath()))
        throw Chyba(
            u"Složku %1 nelze vytvořit."_s.arg(QDir::toNativeSeparators(QFileInfo(cil).absolutePath())));
    if (QFile::exists(cil) && !QFileInfo(cil).isWritable())
        throw Chyba(u"Soubor %1 nelze přepsat."_s.arg(QDir::toNativeSeparators(cil)));
    const QString kopie = cil + u'.' + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".tmp"_s;
    if (!copy_file(pracovniPdf, kopie)) {
        QFile::remove(kopie);
        throw Chyba(u"Doklad nelze zkopírovat do souboru %1."_s.arg(QDir::toNativeSeparators(cil)));
    }
    return kopie;
}

void dokonciArchiv(const QString& kopie, qint64 porsken) {
    const QString cil = archiv_soubor(porsken);
    if ((QFile::exists(cil) && !QFile::remove(cil)) || !QFile::rename(kopie, cil)) {
        QFile::remove(kopie);
        throw Chyba(u"Záznam %1 je zařazen, ale soubor %2 nelze zapsat."_s.arg(porsken).arg(
            QDir::toNativeSeparators(cil)));
    }
}

constexpr unsigned kolize = 1213;          // ER_LOCK_DEADLOCK, also Galera's refused commit
constexpr unsigned neznamaPromenna = 1193; // ER_UNKNOWN_SYSTEM_VARIABLE: a server without Galera

// A workflow change of a record. On a Galera cluster a node reads another node's change only once
// it has applied it: causal reads make the record's state read inside the change the cluster's
// latest. A change that met another node's change of the same rows is refused at commit (1213)
// and runs again whole; it then reads that change and decides on it. A lock wait time-out is not
// run again: the record is held by someone for a long time.
template <typename F> auto zmenaZaznamu(DbSpojeni& db, F akce) {
    try {
        db.prikaz(u"set session wsrep_sync_wait = 1"_s);
    } catch (const DbChyba& e) {
        if (e.kod() != neznamaPromenna)
            throw;
    }
    for (int pokus = 1;; ++pokus) {
        try {
            return akce();
        } catch (const DbChyba& e) {
            if (e.kod() != kolize || pokus == 3)
                throw;
        }
    }
}

} // namespace

QVector<OsobaSeznamu> seznam_osob(DbSpojeni& db, const QString& rada, qint64 porsken) {
    if (rada.isEmpty())
        return {};
    {
        // Only the connection's own temporary table changes; it stays consistent all the same.
        DbTransakce zmena(db);
        db.prikaz(u"drop temporary table if exists _osoby"_s);
        // instr: the series is looked for as plain text (no pattern characters).
        db.prikaz(u"create temporary table _osoby (oznacen char(1) not null default '') "
                  u"select v.* from vorna_osoby v where instr(v.rady, ?) > 0 order by v.jmeno"_s,
                  {DbHodnota::text(rada)});
        db.prikaz(u"update _osoby set oznacen = case when id in "
                  u"(select osoba_id from vorna_potvrzeni where porsken = ?) then ? else ? end"_s,
                  {DbHodnota::cele(porsken), kod(Oznacen::prirazena), kod(Oznacen::ne)});
        zmena.potvrd();
    }
    QVector<OsobaSeznamu> osoby;
    for (const DbRadek& r : osobySeznamu(db).radky)
        osoby.append({r.cele(u"id"_s), r.text(u"jmeno"_s), r.text(u"oznacen"_s) == Oznacen::prirazena});
    return osoby;
}

static UlozeneOsoby ulozOsoby(DbSpojeni& db, const OtevrenyZaznam& z, const QVector<bool>& zaskrtnute) {
    const qint64 porsken = z.porsken;
    const DbVysledek osoby = osobySeznamu(db);
    if (osoby.pocet() != zaskrtnute.size())
        throw Chyba(u"Seznam osob k ověření se mezitím změnil. Otevřete jej znovu tlačítkem „ověřuje“."_s);
    const DbHodnota cislo = DbHodnota::cele(porsken);

    DbTransakce zmena(db);
    zamkni(db, z, Pozaduje::Nezmeneny);
    // The document's assignments stay locked until the change ends: a decision written meanwhile
    // by the persons' side is neither lost nor copied half-way.
    db.dotaz(u"select osoba_id from vorna_potvrzeni where porsken = ? for update"_s, {cislo});
    // Creating and dropping a temporary table does not commit on the server: both belong to the change.
    db.prikaz(u"drop temporary table if exists _vorna_pot"_s);
    db.prikaz(u"create temporary table _vorna_pot select * from vorna_potvrzeni where porsken = ?"_s,
              {cislo});
    smazPrirazeni(db, porsken);
    QStringList jmena;
    for (int i = 0; i < osoby.pocet(); ++i) {
        if (!zaskrtnute[i])
            continue;
        const QString jmeno = osoby[i].text(u"jmeno"_s);
        db.prikaz(u"insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno) values (?, ?, ?)"_s,
                  {DbHodnota::cele(osoby[i].cele(u"id"_s)), cislo, DbHodnota::text(jmeno)});
        jmena << jmeno;
    }
    db.prikaz(
        u"update vorna_potvrzeni p join _vorna_pot v on v.osoba_id = p.osoba_id and v.porsken = p.porsken "
        u"set p.typ = v.typ, p.poznamka = v.poznamka, p.potvrzeno = v.potvrzeno where p.porsken = ?"_s,
        {cislo});
    UlozeneOsoby u;
    u.pocet =
        int(db.dotaz(u"select count(*) as pocetp from vorna_potvrzeni where porsken = ?"_s, {cislo})[0].cele(
            u"pocetp"_s));
    nastavKomplet(db, porsken, u.pocet > 0 ? Komplet::ceka : Komplet::zadne);
    if (u.pocet > 0)
        zapis_rozpracovany(db, z.beh, porsken);
    else
        smaz_rozpracovany(db, z.beh, porsken);
    zmena.potvrd();
    if (!jmena.isEmpty())
        u.radek = u"Ověřuje: "_s + jmena.join(u", "_s);
    return u;
}

static void bezOvereni(DbSpojeni& db, const OtevrenyZaznam& z) {
    DbTransakce zmena(db);
    const DbRadek r = zamkni(db, z, Pozaduje::Nezmeneny);
    if (r.text(u"komplet"_s) == Komplet::ceka)
        throw ZaznamZmenen(u"Záznamu %1 mezitím jiná stanice přiřadila osoby k ověření."_s.arg(z.porsken));
    if (r.text(u"komplet"_s) != Komplet::zadne)
        throw ZaznamZmenen(u"Záznam %1 byl mezitím schválen jinou stanicí."_s.arg(z.porsken));
    db.prikaz(u"update vorna_pdf_zasobnik set komplet = ?, poznamka = ? where porsken = ?"_s,
              {kod(Komplet::schvaleno), kod(PoznamkaSchvaleni::bez_overeni), DbHodnota::cele(z.porsken)});
    zapis_rozpracovany(db, z.beh, z.porsken);
    zmena.potvrd();
}

QString archiv_soubor(qint64 porsken) {
    return program_folder() + u"archiv_pdf/"_s + QString::number(porsken) + u".pdf"_s;
}

static Zarazeni zaradJednou(DbSpojeni& db, const OtevrenyZaznam& z, const QString& pracovniPdf) {
    const qint64 porsken = z.porsken;
    const DbHodnota cislo = DbHodnota::cele(porsken);
    DbTransakce zmena(db);
    bool povoleno = zamkni(db, z, Pozaduje::Nezarazeny).text(u"komplet"_s) == Komplet::schvaleno;
    if (!povoleno)
        povoleno =
            db.dotaz(u"select count(*) as pocet from vorna_potvrzeni where porsken = ?"_s, {cislo})[0].cele(
                u"pocet"_s) > 0;
    if (!povoleno)
        return Zarazeni::NeniOsoba;
    db.prikaz(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = ?"_s, {cislo});
    const QString kopie = pripravArchiv(pracovniPdf, porsken);
    const auto bezKopie = qScopeGuard([&kopie] {
        if (!kopie.isEmpty())
            QFile::remove(kopie); // gone already once it is in place
    });
    smaz_rozpracovany(db, z.beh, porsken);
    zmena.potvrd();
    if (!kopie.isEmpty())
        dokonciArchiv(kopie, porsken);
    return Zarazeni::Zarazeno;
}

static void odmitniJednou(DbSpojeni& db, const OtevrenyZaznam& z, const QString& duvod) {
    DbTransakce zmena(db);
    zamkni(db, z, Pozaduje::Nezarazeny);
    smazPrirazeni(db, z.porsken);
    nastavKomplet(db, z.porsken, Komplet::zadne);
    smaz_rozpracovany(db, z.beh, z.porsken);
    db.prikaz(u"update vorna_pdf_zasobnik set porcis = ?, odmitnuta = ?, poznamka = ? where id = ?"_s,
              {DbHodnota::cele(Porcis::odmitnuty), kod(Odmitnuta::pri_prevzeti),
               DbHodnota::text(PoznamkaSchvaleni::odmitnuta.toString() + duvod), DbHodnota::cele(z.id)});
    zmena.potvrd();
}

static void zrusZaznam(DbSpojeni& db, const OtevrenyZaznam& z) {
    DbTransakce zmena(db);
    const DbRadek r = zamkni(db, z, Pozaduje::Nezmeneny);
    if (r.text(u"odmitnuta"_s) == Odmitnuta::zrusena || (!r.jeNull(u"porcis"_s) && r.cele(u"porcis"_s) == z.porsken))
        throw ZaznamZmenen(u"Záznam %1 je %2; zrušit jej nelze."_s.arg(z.porsken).arg(popisStavu(r, z.porsken)));
    db.prikaz(u"update vorna_pdf_zasobnik set odmitnuta = ?, porcis = ? where porsken = ?"_s,
              {kod(Odmitnuta::zrusena), DbHodnota::cele(Porcis::zruseny), DbHodnota::cele(z.porsken)});
    smaz_rozpracovany(db, z.beh, z.porsken);
    zmena.potvrd();
}

static bool zrusZarazeni(DbSpojeni& db, const OtevrenyZaznam& z) {
    DbTransakce zmena(db);
    const DbRadek r = zamkni(db, z, Pozaduje::Nezarazeny);
    smazPrirazeni(db, z.porsken);
    // An approval without verification goes with its note, as the close-down of a run takes it;
    // any other note (typed by the accounting system) stays.
    const bool poznamka = r.text(u"komplet"_s) == Komplet::schvaleno &&
                          r.text(u"poznamka"_s) == PoznamkaSchvaleni::bez_overeni;
    if (poznamka)
        db.prikaz(u"update vorna_pdf_zasobnik set komplet = ?, poznamka = '' where porsken = ?"_s,
                  {kod(Komplet::zadne), DbHodnota::cele(z.porsken)});
    else
        nastavKomplet(db, z.porsken, Komplet::zadne);
    smaz_rozpracovany(db, z.beh, z.porsken);
    zmena.potvrd();
    return poznamka;
}

static void overOdmitnuti(DbSpojeni& db, const OtevrenyZaznam& z) {
    // Read under the lock as the rejection will read it; nothing is written, the transaction ends
    // without a commit.
    DbTransakce cteni(db);
    zamkni(db, z, Pozaduje::Nezarazeny);
}

UlozeneOsoby uloz_osoby(DbSpojeni& db, const OtevrenyZaznam& z, const QVector<bool>& zaskrtnute) {
    return zmenaZaznamu(db, [&] { return ulozOsoby(db, z, zaskrtnute); });
}

void bez_overeni(DbSpojeni& db, const OtevrenyZaznam& z) {
    zmenaZaznamu(db, [&] { bezOvereni(db, z); });
}

Zarazeni zarad(DbSpojeni& db, const OtevrenyZaznam& z, const QString& pracovniPdf) {
    return zmenaZaznamu(db, [&] { return zaradJednou(db, z, pracovniPdf); });
}

void odmitni(DbSpojeni& db, const OtevrenyZaznam& z, const QString& duvod) {
    zmenaZaznamu(db, [&] { odmitniJednou(db, z, duvod); });
}

void zrus_zaznam(DbSpojeni& db, const OtevrenyZaznam& z) {
    zmenaZaznamu(db, [&] { zrusZaznam(db, z); });
}

bool zrus_zarazeni(DbSpojeni& db, const OtevrenyZaznam& z) {
    return zmenaZaznamu(db, [&] { return zrusZarazeni(db, z); });
}

void over_odmitnuti(DbSpojeni& db, const OtevrenyZaznam& z) {
    zmenaZaznamu(db, [&] { overOdmitnuti(db, z); });
}

} // namespace vorna
