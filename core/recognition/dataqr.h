#pragma once
// The QR data table: 42 keys of Czech payment (SPAYD) and QR invoice codes,
// filled by the QR parser and the ISDOC reader, shown in the document form and
// written to the QR data file (".txq") kept with every document.
#include "core/common/formular.h"
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace vorna {

class DbSpojeni;

struct QrPolozka {
    QString klic;
    QString hodnota;
    QString popis;
};

class DataQr {
  public:
    static constexpr int pocet = 42;
    DataQr(); // keys and descriptions filled, values empty

    QrPolozka& operator[](int i) { return m_polozky[i]; }
    const QrPolozka& operator[](int i) const { return m_polozky[i]; }
    // Empties every value (keys and descriptions stay).
    void vyprazdni();
    // First entry with that key, or -1.
    int najdi(const QString& klic) const;

  private:
    std::array<QrPolozka, pocet> m_polozky;
};

// Parses a decoded QR text (its lines); true when at least one field was stored.
bool nacti_qrkod(DataQr& data, const QStringList& retez);

// Supplier name for a company ID (see dodavatel_z_hla); no value when no row was found.
using HledaniDodavatele = std::function<std::optional<QString>(const QString& ico)>;

// `dodavatel` of the first `vorna_hla` row (by id) whose `ico` equals `ico`; no value when none.
std::optional<QString> dodavatel_z_hla(DbSpojeni& db, const QString& ico);

// Copies the table into the document form; a company ID ("INI") is looked up with `dodavatel`
// (an empty function looks nothing up). Throws ChybaPrevodu for an amount that is no number
// (fields written before stay written).
void ukaz_dataqr(const DataQr& data, Formular& form, const HledaniDodavatele& dodavatel);

// The text of the QR data file: 42 lines, key + ":" padded to 8, value padded to 70, description.
QStringList text_qdata(const DataQr& data);
// Writes the QR data file (Windows-1250, CR LF). Throws Chyba when it cannot be written.
void uloz_qdata(const DataQr& data, const QString& dosouboru);

// The code that the phone application "QRtoma" left in the row of `_nmess` of the document in the
// window (its message id `messId` and the file name of `aktualni_pdf`: the row its e-mail batch put
// there, never another workstation's); empty when it left none or the document has no such row (a
// document from a folder or the scanner). The phone action is a flow (flows/doklad/telefon.h).
// Throws DbChyba when the table cannot be read.
QString kod_z_telefonu(DbSpojeni& db, const QString& aktualni_pdf, const QString& messId);

} // namespace vorna
