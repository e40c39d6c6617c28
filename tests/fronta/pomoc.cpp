/*
 * Makes the test data of the e-mail queue and reads the outcome back as plain strings. Message
 * bytes and a PDF travel in a DokladZeZpravy, which becomes one row of the table the caller names.
 * A row can go into _nmess only once nova_nmess has created it.
 */
#include "tests/fronta/pomoc.h"
#include <QFile>

using namespace Qt::StringLiterals;

namespace vorna::test {

QByteArray cti_soubor(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray zprava_s_texty(const QStringList& texty) {
    QByteArray z = "From: Dodavatel <dodavatel@firma.cz>\r\nTo: faktury@kancelar.cz\r\nSubject: Faktura\r\n"
                   "Message-ID: <m@test>\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"HRANICE\"\r\n\r\n"
                   "This is a multi-part message in MIME format.\r\n";
    // With no texts the loop adds nothing, and the PDF part follows the preamble directly. A text
    // must not hold a line starting with --HRANICE, which would end its part early.
    for (const QString& t : texty)
        z += "--HRANICE\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n" +
             t.toUtf8() + "\r\n";
    z += "--HRANICE\r\nContent-Type: application/pdf; name=\"f.pdf\"\r\nContent-Disposition: attachment; "
         "filename=\"f.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n--HRANICE--\r\n";
    return z;
}

QByteArray zprava_jen_s_preambuli() {
    return zprava_s_texty({});
}

qint64 vloz_doklad(DbSpojeni& db, const DokladZeZpravy& d, const QString& tabulka) {
    // A table name cannot be bound, so it is joined into the statement; the values follow the
    // column order. The subject is derived: a.pdf gives "Faktura a.pdf".
    db.prikaz(u"insert into "_s + tabulka +
                  u" (mess_id, doslo_dne, adresa, predmet, nazev_pdf, datumcas, stav, duvod, eml, pdf) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
              {DbHodnota::text(d.messId), DbHodnota::text(d.doslo), DbHodnota::text(d.adresa),
               DbHodnota::text(u"Faktura "_s + d.nazevPdf), DbHodnota::text(d.nazevPdf), DbHodnota::text(d.datumcas),
               DbHodnota::text(d.stav), DbHodnota::text(d.duvod), DbHodnota::blob(d.eml), DbHodnota::blob(d.pdf)});
    return qint64(db.posledniId());
}

void nova_nmess(DbSpojeni& db) {
    db.prikaz(u"drop table if exists _nmess"_s);
    // "like" takes over the column layout, which lets the tests copy rows to vorna_message with
    // "select *".
    db.prikaz(u"create table _nmess like vorna_message"_s);
}

QStringList radky_zpravy(DbSpojeni& db, const QString& messId) {
    QStringList s;
    // Sorting makes the result independent of insertion order; a waiting a.pdf without a reason
    // reads "a.pdf||".
    for (const DbRadek& r : db.dotaz(u"select nazev_pdf, stav, duvod from vorna_message where mess_id = ? "
                                     "order by nazev_pdf"_s,
                                     {DbHodnota::text(messId)})
                                .radky)
        s << r.text(u"nazev_pdf"_s) + u"|"_s + r.text(u"stav"_s) + u"|"_s + r.text(u"duvod"_s);
    return s;
}

} // namespace vorna::test
