#pragma once
// The phone action (image "tlfok"): the payment code the phone application "QRtoma" left for the
// document in the window.
#include "core/common/formular.h"
#include "core/database/db.h"
#include "core/recognition/dataqr.h"
#include <QString>

namespace vorna {

// Takes the code of the document in the window (kod_z_telefonu: the row of `_nmess` its e-mail
// batch put there), parses it into the table, shows it in the form and writes the QR data file of
// `aktualni_pdf`. With no code, or without a document of an e-mail batch, it shows an error box and
// empties the table. Throws DbChyba when the table cannot be read (nothing then changes).
void nacti_qr_z_telefonu(DbSpojeni& db, DataQr& data, Formular& form, const QString& aktualni_pdf,
                         const QString& messId, const HledaniDodavatele& dodavatel);

} // namespace vorna
