/*
 * Creates or upgrades the table of received messages and reads a whole message back for a queue
 * row. Both sides meet in `mess_id`: being unique in `vornafpdf_zprava`, it joins a queue row to
 * at most one stored message.
 */
#include "core/mail/fronta.h"

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Looks only in the connection's current schema, so a table of the same name in another database
// doesn't count.
bool maSloupec(DbSpojeni& db, const QString& tabulka, const QString& sloupec) {
    return !db.dotaz(u"select 1 as j from information_schema.columns where table_schema = database() and "
                     "table_name = ? and column_name = ?"_s,
                     {DbHodnota::text(tabulka), DbHodnota::text(sloupec)})
                .prazdny();
}

} // namespace

// A newly created table already has `otisk`, so the alter is skipped. That one column stands for
// all three and their key, and the `if not exists` clauses tolerate another run adding them after
// the check.
void zajisti_tabulky_fronty(DbSpojeni& db) {
    zajisti_pracovni_tabulku(db);
    db.prikaz(u"create table if not exists vornafpdf_zprava ("
              "id INT UNSIGNED NOT NULL AUTO_INCREMENT, "
              "mess_id VARCHAR(255) NOT NULL, "
              "ulozeno DATETIME NULL DEFAULT NULL, "
              "eml LONGBLOB NULL, "
              "velikost BIGINT NULL DEFAULT NULL, "
              "otisk CHAR(64) NULL DEFAULT NULL, "
              "puvodni_id VARCHAR(255) NULL DEFAULT NULL, "
              "PRIMARY KEY (id), "
              "UNIQUE KEY vornafpdf_zprava_mess_id (mess_id), "
              "KEY vornafpdf_zprava_puvodni_id (puvodni_id)"
              ") ENGINE=InnoDB DEFAULT CHARACTER SET cp1250"_s);
    // The table as an older version made it gets the columns of the content digest.
    if (!maSloupec(db, u"vornafpdf_zprava"_s, u"otisk"_s))
        db.prikaz(u"alter table vornafpdf_zprava add column if not exists velikost BIGINT NULL DEFAULT NULL, "
                  "add column if not exists otisk CHAR(64) NULL DEFAULT NULL, "
                  "add column if not exists puvodni_id VARCHAR(255) NULL DEFAULT NULL, "
                  "add key if not exists vornafpdf_zprava_puvodni_id (puvodni_id)"_s);
}

QByteArray zprava_radku(DbSpojeni& db, qint64 id) {
    // The left join keeps a queue row that has no stored message. `coalesce` passes over NULL
    // only, so an empty but non-NULL `m.eml` still wins over `z.eml`.
    const DbVysledek v = db.dotaz(u"select coalesce(m.eml, z.eml) as eml from vorna_message m "
                                  "left join vornafpdf_zprava z on z.mess_id = m.mess_id where m.id = ?"_s,
                                  {DbHodnota::cele(id)});
    return v.prazdny() ? QByteArray() : v[0].bajty(u"eml"_s);
}

} // namespace vorna
