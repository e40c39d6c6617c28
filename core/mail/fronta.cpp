/*
 * Keeps the e-mail queue in step between `vorna_message` and its working table `_nmess`. A decided
 * row is changed in `_nmess` under a new id, copied to `vorna_message`, and the old row is deleted
 * there, all in one transaction. The tables must exist before that, and the clean-up relies on
 * both rows then sharing id and state.
 */
#include "core/mail/fronta.h"

using namespace Qt::StringLiterals;

namespace vorna {

void zajisti_tabulky_fronty(DbSpojeni& db) {
    // The write-back copies rows with "select *", so both tables must keep the same columns in the
    // same order.
    db.prikaz(u"create table if not exists _nmess like vorna_message"_s);
    db.prikaz(u"create table if not exists vornafpdf_zprava ("
              "id INT UNSIGNED NOT NULL AUTO_INCREMENT, "
              "mess_id VARCHAR(255) NOT NULL, "
              "ulozeno DATETIME NULL DEFAULT NULL, "
              "eml LONGBLOB NULL, "
              "PRIMARY KEY (id), "
              "UNIQUE KEY vornafpdf_zprava_mess_id (mess_id)"
              ") ENGINE=InnoDB DEFAULT CHARACTER SET cp1250"_s);
}

QByteArray zprava_radku(DbSpojeni& db, qint64 id) {
    // The left join keeps a queue row that has no entry in `vornafpdf_zprava`; its own `eml` wins
    // when both exist.
    const DbVysledek v = db.dotaz(u"select coalesce(m.eml, z.eml) as eml from vorna_message m "
                                  "left join vornafpdf_zprava z on z.mess_id = m.mess_id where m.id = ?"_s,
                                  {DbHodnota::cele(id)});
    return v.prazdny() ? QByteArray() : v[0].bajty(u"eml"_s);
}

void uklid_pracovni_tabulku(DbSpojeni& db) {
    // Only rows of `n` are deleted. A copy whose state differs from its queue row does not join
    // and stays.
    db.prikaz(u"delete n from _nmess n join vorna_message m on m.id = n.id and m.mess_id = n.mess_id "
              "and m.nazev_pdf = n.nazev_pdf where n.stav <> ? and m.stav = n.stav"_s,
              {DbHodnota::text(QString())});
}

quint64 dalsi_id_zpravy(DbSpojeni& db) {
    // Reading the number reserves nothing: two workstations can get the same one, which the
    // write-back meets as a duplicate key.
    const DbVysledek v = db.dotaz(u"select AUTO_INCREMENT as nv from INFORMATION_SCHEMA.TABLES "
                                  "where TABLE_SCHEMA = 'kelmar' and TABLE_NAME = 'vorna_message'"_s);
    if (v.prazdny() || v[0].jeNull(u"nv"_s))
        throw DbChyba(u"Další číslo řádku tabulky vorna_message nelze zjistit: ve schématu kelmar tabulka "
                      "vorna_message není. Fronta e-mailů zůstala beze změny."_s);
    return quint64(v[0].cele(u"nv"_s));
}

void zapis_zpravu_zpet(DbSpojeni& db, const QString& messId, const QString& nazevPdf, const QString& stav,
                       const std::optional<QString>& duvod) {
    // One change: the new row is in vorna_message before the old one leaves it, and a failure
    // anywhere leaves both tables as they were.
    DbTransakce zmena(db);
    // Example: the waiting row has id 41 and the next number is 57. The `_nmess` copy becomes 57,
    // row 57 is inserted, and the delete with "id <> 57" removes row 41.
    const qint64 nv = qint64(dalsi_id_zpravy(db));
    const DbHodnota zprava = DbHodnota::text(messId);
    const DbHodnota pdf = DbHodnota::text(nazevPdf);
    quint64 nalezeno = 0;
    if (duvod)
        nalezeno =
            db.prikaz(u"update _nmess set stav = ?, id = ?, duvod = ? where mess_id = ? and nazev_pdf = ?"_s,
                      {DbHodnota::text(stav), DbHodnota::cele(nv), DbHodnota::text(*duvod), zprava, pdf});
    else
        nalezeno = db.prikaz(u"update _nmess set stav = ?, id = ? where mess_id = ? and nazev_pdf = ?"_s,
                             {DbHodnota::text(stav), DbHodnota::cele(nv), zprava, pdf});
    // Without this check the insert would copy nothing and the delete would still remove the
    // waiting row.
    if (nalezeno == 0)
        throw Chyba(u"Zpráva %1 s přílohou %2 není v pracovní tabulce _nmess, fronta e-mailů zůstala beze "
                    "změny."_s.arg(messId, nazevPdf));
    // Only the insert is wrapped, since this is where a taken number collides with another row of
    // `vorna_message`. The new exception carries the original code, so callers can still recognise
    // a duplicate.
    try {
        db.prikaz(u"insert into vorna_message select * from _nmess where mess_id = ? and nazev_pdf = ?"_s,
                  {zprava, pdf});
    } catch (const DbChyba& e) {
        // The number read above was taken meanwhile (another workstation wrote a row).
        if (e.jeDuplicita())
            throw DbChyba(u"Zprávu %1 s přílohou %2 nelze zapsat do fronty e-mailů: číslo řádku %3 je už obsazené "
                          "(nejspíš ho mezitím použila jiná stanice). Fronta e-mailů zůstala beze změny; zkuste "
                          "to znovu."_s.arg(messId, nazevPdf, QString::number(nv)),
                          e.kod());
        throw;
    }
    db.prikaz(u"delete from vorna_message where mess_id = ? and nazev_pdf = ? and id <> ?"_s,
              {zprava, pdf, DbHodnota::cele(nv)});
    // Must stay last: the changes take effect together here, and an exception before it leaves
    // both tables unchanged.
    zmena.potvrd();
}

} // namespace vorna
