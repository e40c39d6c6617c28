#pragma once
// The text of an ordinary PDF invoice: its text layer with positions (mutool's structured text),
// and the fields found in it by their Czech labels and layouts, each checked before it is taken.
#include "core/recognition/vysledek.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorna {

// One line of text on a page, in PDF points from the page's top-left corner.
struct RadekTextu {
    QString text;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int strana = 0;
};

// The office's own identification, never taken as the supplier's.
struct VlastniFirma {
    QStringList ica;
    QStringList dic;
};
// The office's own IČ and DIČ from "vornafpdf.ini", section [Kancelar], keys ICO and DIC (several
// separated by "," or ";"); empty when not set.
VlastniFirma vlastni_firma_z_nastaveni();

// Runs a tool and returns its standard output. Throws Chyba (Czech, beginning with `co`, e.g.
// "Čtení textu PDF a.pdf") when it does not start, ends with an exit code not in `dobreKody` or
// runs longer than `casMs` (it is then ended).
QByteArray vystup_programu(const QString& program, const QStringList& argumenty, int casMs, const QString& co,
                           const QList<int>& dobreKody = {0});

// Characters of a text layer read at most: far above the text of any invoice.
constexpr qsizetype k_nejvicZnakuTextu = 200000;

// The lines of the PDF's text layer (mutool draw -F stext), page by page in reading order, up to
// the line in which the k_nejvicZnakuTextu-th character stands (the rest is not read).
// Throws Chyba (Czech) when the tool cannot be started, ends with an error or runs for more than
// `casMs` milliseconds (it is then ended).
QList<RadekTextu> text_pdf(const QString& pdf, int casMs = 30000);

// The fields found in the lines, with the source `zdroj` (Text or Ocr):
//  - IČ and DIČ of the supplier: from the "Dodavatel" block (not "Odběratel"), IČ only with a valid
//    check digit, never the office's own; a company's DIČ must be "CZ" + its IČ; the IČ may come
//    from a Czech company's DIČ;
//  - invoice number, variable symbol, the issue, tax point and due dates (existing dates, in order);
//  - amounts in Czech and foreign forms: the VAT recapitulation per rate (base × rate = VAT, base +
//    VAT = total per rate), the total to pay, which must agree with it; the currency.
// A value that fails its check is left out. `faktura` is set when IČ, variable symbol and total
// were all found and checked.
Nalez najdi_pole_v_textu(const QList<RadekTextu>& radky, const VlastniFirma& vlastni, Zdroj zdroj);

// The dates in a text as invoices print them ("5.3.2024", "05. 03. 24", "5. března 2024",
// "2024-03-05"), in their order, each with its place; a date that does not exist is invalid.
struct DatumVTextu {
    QDate datum;
    qsizetype od = 0, delka = 0;
};
QList<DatumVTextu> data_v_textu(const QString& text);
// The first date of the text; invalid when there is none or it does not exist.
QDate datum_v_textu(const QString& text);
// The amounts in a text ("1 210,00", "12.345,50", "1,210.00", "1 210,-"), each in hundredths with
// its place.
struct CastkaVTextu {
    qint64 halere = 0;
    qsizetype od = 0, delka = 0;
};
QList<CastkaVTextu> castky_v_textu(const QString& text);

} // namespace vorna
