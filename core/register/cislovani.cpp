#include "core/register/cislovani.h"
#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {
constexpr qint64 kRokNasobek = 1000000;
constexpr qint64 kNejvyssiPoradi = 999999;

int rok_dokladu(const QDate& doslo) {
    if (!doslo.isValid() || doslo.year() < 1000 || doslo.year() > 9999)
        throw Chyba(u"Datum přijetí dokladu není platné, doklad nelze očíslovat."_s);
    return doslo.year();
}
} // namespace

qint64 prvni_porsken_roku(int rok) {
    return qint64(rok) * kRokNasobek;
}

qint64 posledni_porsken_roku(int rok) {
    return qint64(rok) * kRokNasobek + kNejvyssiPoradi;
}

qint64 dalsi_porsken(DbSpojeni& db, const QDate& doslo) {
    const int rok = rok_dokladu(doslo);
    // A range on the number, so the index on porsken answers it and numbers of other lengths
    // (an 11-digit number that happens to begin with the year) do not count.
    const DbVysledek v =
        db.dotaz(u"select max(porsken) as nejvyssi from vorna_pdf_zasobnik "
                 "where porsken between ? and ?"_s,
                 {DbHodnota::cele(prvni_porsken_roku(rok)), DbHodnota::cele(posledni_porsken_roku(rok))});
    if (v.prazdny() || v[0].jeNull(u"nejvyssi"_s))
        return prvni_porsken_roku(rok) + 1;
    const qint64 nejvyssi = v[0].cele(u"nejvyssi"_s);
    if (nejvyssi >= posledni_porsken_roku(rok))
        throw Chyba(u"Číselná řada dokladů roku %1 je vyčerpána: rok smí mít nejvýše 999999 dokladů, "
                    "poslední použité číslo je %2."_s.arg(rok)
                        .arg(nejvyssi));
    return nejvyssi + 1;
}

void zajisti_tabulku_cislovani(DbSpojeni& db) {
    const QString tabulka = QString::fromLatin1(kTabulkaCislovani);
    if (!db.dotaz(u"select 1 from information_schema.tables where table_schema = database() and table_name = ?"_s,
                  {DbHodnota::text(tabulka)})
             .prazdny())
        return;
    try {
        // The same definition as in core/register/schema.sql.
        db.prikaz(u"create table if not exists vorna_pdf_cislovani ("
                  "rok SMALLINT UNSIGNED NOT NULL, "
                  "ulozeni BIGINT UNSIGNED NOT NULL DEFAULT 0, "
                  "zmena CHAR(38) NOT NULL DEFAULT '', "
                  "PRIMARY KEY (rok)) ENGINE=InnoDB"_s);
    } catch (const DbChyba& e) {
        if (e.jeZtrataSpojeni())
            throw;
        throw DbChyba(u"Tabulka číslování dokladů %1 v databázi %2 chybí a nelze ji vytvořit (%3). Vytvořte ji podle "
                      "core/register/schema.sql nebo dejte uživateli databáze právo vytvářet tabulky; doklad nebyl uložen."_s
                          .arg(tabulka, db.nastaveni().database, e.zprava()),
                      e.kod());
    }
}

QString zapis_cislovani(DbSpojeni& db, const QDate& doslo) {
    const QString znacka = QUuid::createUuid().toString();
    // A plain update of the row by its key: the change a cluster certifies against every other save
    // of the year.
    const QVector<DbHodnota> hodnoty{DbHodnota::text(znacka), DbHodnota::cele(rok_dokladu(doslo))};
    const QString dalsi = u"update vorna_pdf_cislovani set ulozeni = ulozeni + 1, zmena = ? where rok = ?"_s;
    if (db.prikaz(dalsi, hodnoty) > 0)
        return znacka;
    // The first save of the year makes the row. Another workstation making it at the same moment
    // collides on a cluster (the save runs again) and on one server makes this insert wait and
    // then fail as a duplicate: the row is there then.
    try {
        db.prikaz(u"insert into vorna_pdf_cislovani (zmena, rok, ulozeni) values (?, ?, 1)"_s, hodnoty);
    } catch (const DbChyba& e) {
        if (!e.jeDuplicita())
            throw;
        db.prikaz(dalsi, hodnoty);
    }
    return znacka;
}

} // namespace vorna
