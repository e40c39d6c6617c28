#include "core/register/uklid.h"
#include "core/register/stavy.h"
#include <QCoreApplication>
#include <QSysInfo>
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString tabulkaBehu = u"vornafpdf_behy"_s;
const QString tabulkaRozpracovanych = u"vornafpdf_rozpracovane"_s;

// The tables are created only when missing: creating needs a right the office's database user
// may not have, and a table change is a cluster-wide operation on Galera.
void vytvorTabulky(DbSpojeni& db) {
    const DbVysledek jsou = db.dotaz(u"select table_name as t from information_schema.tables "
                                     u"where table_schema = database() and table_name in (?, ?)"_s,
                                     {DbHodnota::text(tabulkaBehu), DbHodnota::text(tabulkaRozpracovanych)});
    if (jsou.pocet() == 2)
        return;
    db.prikaz(u"create table if not exists vornafpdf_behy ("
              u"beh char(36) not null, rada varchar(5) not null default '', "
              u"stanice varchar(255) not null default '', pid bigint not null default 0, "
              u"zacatek datetime not null, obnoveno datetime not null, "
              u"primary key (beh), key rada (rada)) engine=InnoDB default character set cp1250"_s);
    db.prikaz(u"create table if not exists vornafpdf_rozpracovane ("
              u"porsken bigint(10) not null, beh char(36) not null, "
              u"primary key (porsken), key beh (beh)) engine=InnoDB default character set cp1250"_s);
}

void zapisBeh(DbSpojeni& db, const QString& id, const QString& rada) {
    db.prikaz(u"insert into vornafpdf_behy (beh, rada, stanice, pid, zacatek, obnoveno) "
              u"values (?, ?, ?, ?, utc_timestamp(), utc_timestamp())"_s,
              {DbHodnota::text(id), DbHodnota::text(rada), DbHodnota::text(QSysInfo::machineHostName()),
               DbHodnota::cele(QCoreApplication::applicationPid())});
}

// The owning run is taken for ended: `b` is the alias of vornafpdf_behy, null when the run's row
// is gone.
const QString mrtvy = u"(b.beh is null or b.obnoveno < utc_timestamp() - interval ? second)"_s;

} // namespace

BehZarazeni::BehZarazeni(DbSpojeni& db, const QString& rada)
    : m_db(db), m_id(QUuid::createUuid().toString(QUuid::WithoutBraces)), m_rada(rada) {
    try {
        vytvorTabulky(m_db);
        zapisBeh(m_db, m_id, m_rada);
    } catch (const DbChyba& e) {
        throw DbChyba(u"Schvalování řady %1 nelze zapsat do databáze: %2\rPři ukončení programu se "
                      u"proto neodvolá nic z toho, co zůstane nezařazené."_s.arg(rada, e.zprava()),
                      e.kod());
    }
    m_obnova.setInterval(obnova_behu_s * 1000);
    QObject::connect(&m_obnova, &QTimer::timeout, this, [this] { obnov(); });
    m_obnova.start();
}

void BehZarazeni::obnov() {
    // A statement inside another action's change would become part of it.
    if (m_db.vTransakci())
        return;
    try {
        if (m_db.prikaz(u"update vornafpdf_behy set obnoveno = utc_timestamp() where beh = ?"_s,
                        {DbHodnota::text(m_id)}) == 0)
            zapisBeh(m_db, m_id, m_rada);
    } catch (const DbChyba&) {
        // The trace has the error; a database that is really gone shows with the next action.
    }
}

void BehZarazeni::ukonci() {
    m_obnova.stop();
    const DbHodnota beh = DbHodnota::text(m_id);
    const DbHodnota rada = DbHodnota::text(m_rada);
    const DbHodnota ticho = DbHodnota::cele(mrtvy_beh_s);
    for (int pokus = 1;; ++pokus) {
        try {
            // all or nothing: a failure half-way must not leave some records withdrawn and others not
            DbTransakce transakce(m_db);
            const DbVysledek zaznamy =
                m_db.dotaz(u"select r.porsken, r.beh, z.komplet, z.porcis, z.odmitnuta "
                           u"from vornafpdf_rozpracovane r left join vornafpdf_behy b on b.beh = r.beh "
                           u"left join vorna_pdf_zasobnik z on z.porsken = r.porsken "
                           u"where r.beh = ? or ((z.rada = ? or b.rada = ?) and "_s +
                               mrtvy + u") for update"_s,
                           {beh, rada, rada, ticho});
            for (const DbRadek& r : zaznamy.radky) {
                const DbHodnota cislo = DbHodnota::cele(r.cele(u"porsken"_s));
                // What this run moved, whatever the record's series (its series may have been
                // corrected since, or the record opened by its number); what an ended run of this
                // series or on a record of this series left. A record filed, rejected or cancelled
                // meanwhile is nobody's work in progress any more.
                const bool rozpracovany = r.jeNull(u"porcis"_s) &&
                                          r.text(u"odmitnuta"_s) == Odmitnuta::aktivni;
                if (rozpracovany && r.text(u"komplet"_s) == Komplet::ceka)
                    m_db.prikaz(u"delete from vorna_potvrzeni where porsken = ?"_s, {cislo});
                else if (rozpracovany && r.text(u"komplet"_s) == Komplet::schvaleno)
                    m_db.prikaz(u"update vorna_pdf_zasobnik set komplet = ?, poznamka = '' "
                                u"where porsken = ? and porcis is null"_s,
                                {DbHodnota::text(Komplet::zadne.toString()), cislo});
                m_db.prikaz(u"delete from vornafpdf_rozpracovane where porsken = ? and beh = ?"_s,
                            {cislo, DbHodnota::text(r.text(u"beh"_s))});
            }
            // This run, and the ended runs of the series whose work is all withdrawn.
            m_db.prikaz(u"delete b from vornafpdf_behy b where b.beh = ? or (b.rada = ? and "
                        u"b.obnoveno < utc_timestamp() - interval ? second and not exists "
                        u"(select 1 from vornafpdf_rozpracovane r where r.beh = b.beh))"_s,
                        {beh, rada, ticho});
            transakce.potvrd();
            return;
        } catch (const DbChyba& e) {
            // Another node changed one of the rows at the same time (1213): the whole change runs
            // again. A lock wait time-out is not: the rows are held by someone for a long time.
            if (e.kod() != 1213 || pokus == 3)
                throw;
        }
    }
}

void zapis_rozpracovany(DbSpojeni& db, const QString& beh, qint64 porsken) {
    if (beh.isEmpty())
        return;
    db.prikaz(u"insert into vornafpdf_rozpracovane (porsken, beh) values (?, ?) "
              u"on duplicate key update beh = values(beh)"_s,
              {DbHodnota::cele(porsken), DbHodnota::text(beh)});
}

void smaz_rozpracovany(DbSpojeni& db, const QString& beh, qint64 porsken) {
    if (beh.isEmpty())
        return;
    db.prikaz(u"delete from vornafpdf_rozpracovane where porsken = ?"_s, {DbHodnota::cele(porsken)});
}

} // namespace vorna
