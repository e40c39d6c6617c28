/*
 * Turns the identifying data of a document into keys and keeps them as rows that tie each key to
 * an inbox record. The narok_ functions build the keys; zapis_naroky upserts their rows under a
 * fresh mark, and prirad_naroky later finds those rows by that mark alone to enter the record
 * number. Its caller therefore has to carry the returned mark from one call to the other.
 * zaznam_s_narokem reads the rows back, joined to the inbox table, to find a record already
 * holding a key.
 */
#include "core/register/naroky.h"
#include "core/register/stavy.h"
#include <QCryptographicHash>
#include <QUuid>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Counted in bytes, and equal to the width of the klic column in zajisti_tabulku_naroku; change
// both together.
constexpr qsizetype kNejdelsiKlic = 255;

// These strings are stored in the druh column, so changing one cuts off the rows already written.
// "efaktura" fills VARCHAR(8) exactly.
QString nazev_druhu(DruhNaroku d) {
    switch (d) {
    case DruhNaroku::IcVs:
        return u"icvs"_s;
    case DruhNaroku::Otisk:
        return u"otisk"_s;
    case DruhNaroku::EFaktura:
        return u"efaktura"_s;
    }
    return u"icvs"_s;
}

// Drops whitespace inside the text as well as around it: " cz 12 3" gives "CZ123".
QString bez_mezer(const QString& s) {
    QString v;
    v.reserve(s.size());
    for (const QChar c : s)
        if (!c.isSpace())
            v += c.toUpper();
    return v;
}

} // namespace

Narok narok_ic_vs(const QString& ico, const QString& vs) {
    // The cut may split a UTF-8 character, which the binary column accepts.
    return {DruhNaroku::IcVs, (ico + u'/' + vs).toUtf8().left(kNejdelsiKlic)};
}

Narok narok_otisku(const QByteArray& sha256) {
    return {DruhNaroku::Otisk, sha256.toHex()};
}

std::optional<Narok> narok_efaktury(const QString& prodavajici, const QString& cislo) {
    const QString p = bez_mezer(prodavajici), c = bez_mezer(cislo);
    // Tested after the blanks are removed, so a value of spaces alone counts as empty.
    if (p.isEmpty() || c.isEmpty())
        return std::nullopt;
    QByteArray klic = (p + u'/' + c).toUtf8();
    // The replacement always fits: 7 bytes of prefix and 64 hex digits make 71.
    if (klic.size() > kNejdelsiKlic)
        klic = "sha256:" + QCryptographicHash::hash(klic, QCryptographicHash::Sha256).toHex();
    return Narok{DruhNaroku::EFaktura, klic};
}

bool chybi_tabulka(const DbChyba& e) {
    return e.kod() == 1146; // ER_NO_SUCH_TABLE
}

void zajisti_tabulku_naroku(DbSpojeni& db) {
    try {
        // The same definition as in core/register/schema.sql.
        db.prikaz(u"create table if not exists vornafpdf_naroky ("
                  "druh VARCHAR(8) NOT NULL, "
                  "klic VARBINARY(255) NOT NULL, "
                  "porsken BIGINT(10) NOT NULL DEFAULT 0, "
                  "zmena CHAR(38) NOT NULL DEFAULT '', "
                  "PRIMARY KEY (druh, klic), "
                  "KEY porsken (porsken)) ENGINE=InnoDB"_s);
    } catch (const DbChyba& e) {
        // A lost connection says nothing about the table, so it passes unchanged instead of
        // becoming the message about a missing table.
        if (e.jeZtrataSpojeni())
            throw;
        throw DbChyba(u"Tabulka %1 v databázi %2 chybí a nelze ji vytvořit (%3). Vytvořte ji podle "
                      "core/register/schema.sql nebo dejte uživateli databáze právo vytvářet tabulky; doklad nebyl uložen."_s
                          .arg(QString::fromLatin1(kTabulkaNaroku), db.nastaveni().database, e.zprava()),
                      e.kod());
    }
}

QString zapis_naroky(DbSpojeni& db, const QVector<Narok>& naroky) {
    // With its braces the text has 38 characters, the width of zmena.
    const QString znacka = QUuid::createUuid().toString();
    if (naroky.isEmpty())
        return znacka;
    // In the order of the key, so that two saves of several common keys lock them in one order.
    QVector<Narok> serazene = naroky;
    std::sort(serazene.begin(), serazene.end(), [](const Narok& a, const Narok& b) {
        // Compares the stored names, not the enum values: efaktura, icvs, otisk, as the primary
        // key sorts them.
        return std::pair(nazev_druhu(a.druh), a.klic) < std::pair(nazev_druhu(b.druh), b.klic);
    });
    // Removes only neighbours, so it relies on the sort. Three claims with two equal write two
    // rows, and prirad_naroky must then get 2 as `pocet`, or it throws.
    serazene.erase(std::unique(serazene.begin(), serazene.end()), serazene.end());
    QStringList radky;
    QVector<DbHodnota> hodnoty;
    for (const Narok& n : serazene) {
        radky << u"(?, ?, ?)"_s;
        hodnoty << DbHodnota::text(nazev_druhu(n.druh)) << DbHodnota::blob(n.klic) << DbHodnota::text(znacka);
    }
    // A write of each key's row, found or new: the change that the server's row lock and the
    // cluster's certification compare.
    db.prikaz(u"insert into vornafpdf_naroky (druh, klic, zmena) values "_s + radky.join(u", "_s) +
                  u" on duplicate key update zmena = values(zmena)"_s,
              hodnoty);
    return znacka;
}

void prirad_naroky(DbSpojeni& db, const QString& znacka, qint64 porsken, int pocet) {
    // An empty list wrote no rows, so there is nothing to point to the record.
    if (pocet == 0)
        return;
    const quint64 n = db.prikaz(u"update vornafpdf_naroky set porsken = ? where zmena = ?"_s,
                                {DbHodnota::cele(porsken), DbHodnota::text(znacka)});
    if (n < quint64(pocet))
        throw DbChyba(u"Změna se střetla se současnou změnou jiné stanice; rozpracovaná změna nebyla uložena. "
                      "Zkuste to znovu."_s,
                      1213); // the server's deadlock code: the change is run again
}

std::optional<qint64> zaznam_s_narokem(DbSpojeni& db, const QVector<Narok>& naroky, qint64 krome) {
    QStringList podminky;
    // These two values come first because their placeholders precede the key pairs in the query
    // text.
    QVector<DbHodnota> hodnoty{DbHodnota::text(Odmitnuta::zrusena.toString()), DbHodnota::cele(krome)};
    for (const Narok& n : naroky) {
        if (n.druh == DruhNaroku::IcVs)
            continue;
        podminky << u"(n.druh = ? and n.klic = ?)"_s;
        hodnoty << DbHodnota::text(nazev_druhu(n.druh)) << DbHodnota::blob(n.klic);
    }
    // A list of IČ + VS claims alone ends here; the query would otherwise contain an empty "()".
    if (podminky.isEmpty())
        return std::nullopt;
    DbVysledek v;
    try {
        // Rows with porsken 0 are claimed but not yet assigned to a record. When several records
        // match, the one with the lowest id is returned.
        v = db.dotaz(u"select z.porsken from vornafpdf_naroky n join vorna_pdf_zasobnik z on z.porsken = n.porsken "
                     "where n.porsken <> 0 and z.odmitnuta <> ? and z.porsken <> ? and ("_s +
                         podminky.join(u" or "_s) + u") order by z.id limit 1"_s,
                     hodnoty);
    } catch (const DbChyba& e) {
        if (chybi_tabulka(e))
            return std::nullopt; // no document has claimed anything yet
        throw;
    }
    if (v.prazdny())
        return std::nullopt;
    return v[0].cele(u"porsken"_s);
}

} // namespace vorna
