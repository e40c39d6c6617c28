#pragma once
// An inbox record (a row of vorna_pdf_zasobnik): reading it, its typed form, and its conversions
// to and from the document form.
#include "core/database/db.h"
#include "core/common/formular.h"
#include "core/register/castka.h"
#include "core/register/stavy.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <optional>

namespace vorna {

// An inbox number (porsken, porcis) typed as text, bound as a whole number. A text that is
// no number binds NULL and so finds nothing: the server would otherwise compare it as 0 and
// find the cancelled records.
DbHodnota cislo_zaznamu(const QString& cislo);

// The whole row of the inbox record with that porsken; an empty row when there is none.
DbRadek nacti_zaznam(DbSpojeni& db, const QString& porsken);

// The persons line of the document form for a record: "Ověřuje: " and the names of its
// assigned persons joined by ", ", in the order the database returns them; empty without any.
QString osoby_zaznamu(DbSpojeni& db, const QString& porsken);

// The text of a column of the row; empty when the row has no such column (the overview's rows
// carry fewer columns than a whole record).
QString text_sloupce(const DbRadek& r, const QString& sloupec);

// The columns of an inbox row the program works with, typed. The BLOB and the QR data (`pdf`,
// `qdata`) travel as files: zblobu and doblobu (core/register/blob.h).
struct ZaznamZasobniku {
    quint32 id = 0;
    qint64 porsken = 0;
    std::optional<qint64> porcis; // nullopt = not filed (NULL)
    QString komplet = Komplet::zadne.toString();
    QString odmitnuta;
    QDate doslodne;
    QString rada, ico, varsymbol, evcislo, dic, firma;
    // An invalid date is an empty date field (stored as 1899-12-30, see ulozene_datum).
    QDate vystaveno, plneni, splatnost;
    // nullopt = the column is NULL, or the form field is empty.
    std::optional<Castka> zaklad, dph, celkem;
    QString mena, poznamka, text_email, vlozeno_poznamka;
    QDateTime vlozeno;
    QString mess_id;

    bool zruseny() const { return odmitnuta == Odmitnuta::zrusena; }
    bool zarazeny() const { return porcis.has_value(); }
};

// The typed record of a row; columns the row does not carry keep their defaults. A stored date
// 1899-12-30 reads as an empty date. Throws ChybaPrevodu when a number or amount column holds text
// that is no number.
ZaznamZasobniku zaznam_z_radku(const DbRadek& r);

// The stored form of an empty date of the form: 1899-12-30 (a valid date is bound as it is).
DbHodnota ulozene_datum(const QDate& d);
// A date of a row as the date field shows it: the stored empty date 1899-12-30 is empty.
QDate datum_zaznamu(const QDate& d);

// The values of the document form for a record: dates as dd.mm.yyyy (empty for an empty date),
// amounts as Castka::proFormular, the rest as stored.
QMap<Pole, QString> formular_ze_zaznamu(const ZaznamZasobniku& z);
// Writes those values into the form.
void vypln_formular(Formular& f, const ZaznamZasobniku& z);

// The document form read back as record values (for saving).
struct HodnotyFormulare {
    ZaznamZasobniku zaznam; // the fields of the form; the other columns keep their defaults
    // The date and amount fields whose text is neither empty nor a date (dd.mm.yyyy) or an amount;
    // their value in `zaznam` is empty.
    QList<Pole> chybna;
};
HodnotyFormulare hodnoty_formulare(const Formular& f);

// The status line after opening a record.
QString stav_nacteni(const QString& varsymbol, const QString& firma, const QDateTime& vlozeno);

} // namespace vorna
