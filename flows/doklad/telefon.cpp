/*
 * Replaces the QR data of the current document with the code read from the database, then shows it
 * and stores it beside the PDF. Both error exits leave the table empty and the form untouched.
 */
#include "flows/doklad/telefon.h"
#include "core/common/dialogy.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"

using namespace Qt::StringLiterals;

namespace vorna {

void nacti_qr_z_telefonu(DbSpojeni& db, DataQr& data, Formular& form, const QString& aktualni_pdf,
                         const QString& messId, const HledaniDodavatele& dodavatel) {
    // Read before the table is emptied, so an exception here keeps the old QR data.
    const QString kod = kod_z_telefonu(db, aktualni_pdf, messId);
    data.vyprazdni();
    if (messId.isEmpty()) {
        show_error(u"Žádný QR kod načtený.\rKód z aplikace QRtoma patří k dokladu z e-mailu: načtěte doklad z dávky "
                   u"e-mailů."_s,
                   u"Vorna - zasobnik PDF"_s);
        return;
    }
    if (kod.isEmpty()) {
        show_error(u"Žádný QR kod načtený.\rpomocí aplikace QRtoma!"_s, u"Vorna - zasobnik PDF"_s);
        return;
    }
    nacti_qrkod(data, split_lines(kod));
    ukaz_dataqr(data, form, dodavatel);
    // Without a loaded document there is no file to keep the QR data with.
    if (!aktualni_pdf.isEmpty())
        uloz_qdata(data, companion_path(aktualni_pdf, u".txq"_s));
}

} // namespace vorna
