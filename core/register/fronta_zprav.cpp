/*
 * Keeps the working table _nmess in step with vorna_message and carries rows between them. The
 * column layout is compared through information_schema and corrected first, because the copying
 * statements name the shared columns. A row is then copied into _nmess, and zapis_zpravu_zpet
 * later gives it a new id and puts it back in place of the old row, in one transaction. Decided
 * copies are cleared separately by uklid_pracovni_tabulku.
 */
#include "core/register/fronta_zprav.h"
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// One column as information_schema describes it.
struct Sloupec {
    // The definition is ready SQL text built by definice(), and the same text is what
    // zmenaPracovni compares to find a changed column.
    QString nazev, definice;
};

// A backtick inside the name is doubled, so a`b becomes `a``b` and cannot end the quoting early.
QString vUvozovkach(const QString& nazev) {
    return u'`' + QString(nazev).replace(u'`', u"``"_s) + u'`';
}

// The definition of a column for an ALTER TABLE, from what the server says of it. Only the forms a
// column definition has are taken: anything else ends with a message and nothing is changed.
QString definice(const DbRadek& r) {
    // The type goes into the ALTER TABLE text unquoted, so it has to match as a whole:
    // "decimal(10,2) unsigned" and "enum('a','b')" pass, while a quoted value containing a
    // backslash is refused.
    static const QRegularExpression typ(
        u"^([a-z]+( ?\\(\\d+(,\\d+)?\\))?( unsigned)?( zerofill)?|(enum|set)\\('([^'\\\\]|'')*'(,'([^'\\\\]|'')*')*\\))$"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression jmeno(u"^[a-z0-9_]+$"_s, QRegularExpression::CaseInsensitiveOption);
    // The default is also copied as it stands, so a string has to arrive already in quotes; a bare
    // word such as abc throws.
    static const QRegularExpression vychozi(
        u"^(null|-?\\d+(\\.\\d+)?|'([^'\\\\]|'')*'|current_timestamp(\\(\\d?\\))?)$"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QString t = r.text(u"t"_s), znaky = r.text(u"znaky"_s), razeni = r.text(u"razeni"_s);
    const QString v = r.text(u"v"_s), extra = r.text(u"extra"_s).trimmed().toLower();
    // SQL NULL here means the column lists no default and the clause is left out, whereas the text
    // "NULL" produces an explicit "default NULL".
    const bool vychoziJe = !r.jeNull(u"v"_s);
    if (!typ.match(t).hasMatch() || (!znaky.isEmpty() && !jmeno.match(znaky).hasMatch()) ||
        (!razeni.isEmpty() && !jmeno.match(razeni).hasMatch()) || (vychoziJe && !vychozi.match(v).hasMatch()))
        throw DbChyba(u"Sloupec %1 tabulky vorna_message má definici, kterou program nezná (%2); pracovní tabulku "
                      "_nmess nelze přizpůsobit. Upravte ji podle vorna_message ručně."_s.arg(r.text(u"n"_s), t));
    QString d = t;
    if (!znaky.isEmpty())
        d += u" character set "_s + znaky;
    if (!razeni.isEmpty())
        d += u" collate "_s + razeni;
    d += r.text(u"nul"_s) == u"NO"_s ? u" not null"_s : u" null"_s;
    if (vychoziJe)
        d += u" default "_s + v;
    if (extra == u"auto_increment"_s)
        d += u" auto_increment"_s;
    return d;
}

// The order by ordinal_position matters: zmenaPracovni places a new column after the one that
// precedes it in this list. A table that does not exist gives an empty list.
QVector<Sloupec> sloupce(DbSpojeni& db, const QString& tabulka) {
    const DbVysledek v = db.dotaz(
        u"select column_name as n, column_type as t, is_nullable as nul, column_default as v, "
        "character_set_name as znaky, collation_name as razeni, extra from information_schema.columns "
        "where table_schema = database() and table_name = ? order by ordinal_position"_s,
        {DbHodnota::text(tabulka)});
    QVector<Sloupec> s;
    for (const DbRadek& r : v.radky)
        s.append({r.text(u"n"_s), definice(r)});
    return s;
}

// The statement that makes _nmess's columns those of vorna_message; empty when they are.
QString zmenaPracovni(DbSpojeni& db) {
    // For example, with id, a, b in vorna_message and id, b, x in _nmess, and the shared
    // definitions equal, the result adds `a` after `id` and drops `x`.
    const QVector<Sloupec> vzor = sloupce(db, u"vorna_message"_s);
    const QVector<Sloupec> pracovni = sloupce(db, u"_nmess"_s);
    QHash<QString, QString> maPracovni;
    for (const Sloupec& s : pracovni)
        maPracovni.insert(s.nazev.toLower(), s.definice);
    QSet<QString> veVzoru;
    QStringList zmeny;
    QString predchozi;
    for (const Sloupec& s : vzor) {
        veVzoru.insert(s.nazev.toLower());
        // Names are matched without regard to case. A column that is present but in another
        // position causes no change, since rows pass between the tables by column name.
        const auto it = maPracovni.constFind(s.nazev.toLower());
        const QString misto = predchozi.isEmpty() ? u" first"_s : u" after "_s + vUvozovkach(predchozi);
        if (it == maPracovni.constEnd())
            zmeny << u"add column "_s + vUvozovkach(s.nazev) + u' ' + s.definice + misto;
        else if (it->compare(s.definice, Qt::CaseInsensitive) != 0)
            zmeny << u"modify column "_s + vUvozovkach(s.nazev) + u' ' + s.definice;
        // Advanced for unchanged columns too. The column named in "after" therefore either exists
        // already or is added by an earlier clause of the same statement.
        predchozi = s.nazev;
    }
    for (const Sloupec& s : pracovni)
        if (!veVzoru.contains(s.nazev.toLower()))
            zmeny << u"drop column "_s + vUvozovkach(s.nazev);
    return zmeny.isEmpty() ? QString() : u"alter table _nmess "_s + zmeny.join(u", "_s);
}

} // namespace

void zajisti_pracovni_tabulku(DbSpojeni& db) {
    // An existing _nmess is left untouched by this statement, whatever its columns, which is why
    // the comparison follows.
    db.prikaz(u"create table if not exists _nmess like vorna_message"_s);
    const QString zmena = zmenaPracovni(db);
    if (zmena.isEmpty())
        return;
    try {
        db.prikaz(zmena);
    } catch (const DbChyba& e) {
        // Another run made the same change at the same moment: done, when the columns now agree.
        if (e.jeZtrataSpojeni() || !zmenaPracovni(db).isEmpty())
            throw DbChyba(u"Pracovní tabulku _nmess nelze přizpůsobit sloupcům tabulky vorna_message: "_s + e.zprava(),
                          e.kod());
    }
}

// A column found in only one table is left out. The same list serves as both the insert and the
// select list, so values stay paired with their columns.
QString sloupce_fronty(DbSpojeni& db) {
    QSet<QString> pracovni;
    for (const DbRadek& r : db.dotaz(u"select column_name as n from information_schema.columns where table_schema = "
                                     "database() and table_name = '_nmess'"_s)
                                .radky)
        pracovni.insert(r.text(u"n"_s).toLower());
    QStringList spolecne;
    for (const DbRadek& r : db.dotaz(u"select column_name as n from information_schema.columns where table_schema = "
                                     "database() and table_name = 'vorna_message' order by ordinal_position"_s)
                                .radky)
        if (pracovni.contains(r.text(u"n"_s).toLower()))
            spolecne << vUvozovkach(r.text(u"n"_s));
    if (spolecne.isEmpty())
        throw DbChyba(u"Tabulky vorna_message a _nmess nemají v databázi %1 žádný společný sloupec."_s.arg(
            db.nastaveni().database));
    return spolecne.join(u", "_s);
}

// An id with no row in vorna_message copies nothing and raises no error here.
void kopiruj_do_pracovni(DbSpojeni& db, qint64 id) {
    const QString s = sloupce_fronty(db);
    db.prikaz(u"insert into _nmess ("_s + s + u") select "_s + s + u" from vorna_message where id = ?"_s,
              {DbHodnota::cele(id)});
}

// The id, message id and file name must all agree and both states be equal before a copy is
// deleted. A copy whose state was set but not yet written back differs from its queue row and
// stays.
void uklid_pracovni_tabulku(DbSpojeni& db) {
    db.prikaz(u"delete n from _nmess n join vorna_message m on m.id = n.id and m.mess_id = n.mess_id "
              "and m.nazev_pdf = n.nazev_pdf where n.stav <> ? and m.stav = n.stav"_s,
              {DbHodnota::text(QString())});
}

// This only reads the counter and reserves nothing, so another insert can take the number first;
// zapis_zpravu_zpet reports that as a duplicate.
quint64 dalsi_id_zpravy(DbSpojeni& db) {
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
    const qint64 nv = qint64(dalsi_id_zpravy(db));
    const DbHodnota zprava = DbHodnota::text(messId);
    const DbHodnota pdf = DbHodnota::text(nazevPdf);
    quint64 nalezeno = 0;
    // An empty reason still overwrites duvod with empty text; only nullopt leaves the column out
    // of the update.
    if (duvod)
        nalezeno =
            db.prikaz(u"update _nmess set stav = ?, id = ?, duvod = ? where mess_id = ? and nazev_pdf = ?"_s,
                      {DbHodnota::text(stav), DbHodnota::cele(nv), DbHodnota::text(*duvod), zprava, pdf});
    else
        nalezeno = db.prikaz(u"update _nmess set stav = ?, id = ? where mess_id = ? and nazev_pdf = ?"_s,
                             {DbHodnota::text(stav), DbHodnota::cele(nv), zprava, pdf});
    // Throwing here leaves the function before potvrd(), so the change is not committed.
    if (nalezeno == 0)
        throw Chyba(u"Zpráva %1 s přílohou %2 není v pracovní tabulce _nmess, fronta e-mailů zůstala beze "
                    "změny."_s.arg(messId, nazevPdf));
    try {
        // The shared columns include id, so the number just set in _nmess travels with the row
        // into vorna_message.
        const QString s = sloupce_fronty(db);
        db.prikaz(u"insert into vorna_message ("_s + s + u") select "_s + s + u" from _nmess where mess_id = ? and nazev_pdf = ?"_s,
                  {zprava, pdf});
    } catch (const DbChyba& e) {
        // The number read above was taken meanwhile (another workstation wrote a row).
        if (e.jeDuplicita())
            throw DbChyba(u"Zprávu %1 s přílohou %2 nelze zapsat do fronty e-mailů: číslo řádku %3 je už obsazené "
                          "(nejspíš ho mezitím použila jiná stanice). Fronta e-mailů zůstala beze změny; zkuste "
                          "to znovu."_s.arg(messId, nazevPdf, QString::number(nv)),
                          e.kod());
        // Other database errors pass on unchanged. The duplicate case above gets a new message but
        // keeps its error code, so a caller can still recognise it.
        throw;
    }
    // The new row has the same message id and file name as the old one, so the id condition is
    // what spares it. If row 7 was written back as 12, both match the pair and only 7 is deleted.
    db.prikaz(u"delete from vorna_message where mess_id = ? and nazev_pdf = ? and id <> ?"_s,
              {zprava, pdf, DbHodnota::cele(nv)});
    zmena.potvrd();
}

} // namespace vorna
