#pragma once
// Loading a PDF document into the document being worked on (Doklad): the pipeline that every
// intake route ends in (NacistPDF) and the PDF replacement of an opened record. The folder route
// "ze složky", which asks and picks the file, is a flow (flows/nacitani).
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorna {

class Doklad;
struct DbNastaveni;

// The loading pipeline into `d`. `edatm`: date of receipt (dd.mm.yyyy) or empty; `emessid`: the
// e-mail's message id or empty; `dodavatel`: the supplier lookup in `vorna_hla` (none: no
// lookup); `vyber`: the folder of the QR search (empty: "vyber_dat" of the program folder).
// A path that is no loadable PDF (over_pdf) ends it before the document changes. Then, in this
// order: the PDF and the message id (Doklad::otevri), the status line "Zpracovávám: <file>", the
// recognition (every value with its source), the type "přijatá faktura" when the recognition says
// so, the structured data found inside the PDF kept beside it, the QR data file beside the PDF, the e-mail text of the .eml beside it (Doklad::nacti), the received date, and last the
// document marked as not saved. Catches nothing: an error ends it at the failing step, with the
// document not marked as not saved. Returns the Czech messages on what the recognition refused
// (Rozpoznani::upozorneni), for the caller to tell.
[[nodiscard]] QStringList NacistPDF(Doklad& d, const QString& pdffile, const QString& edatm, const QString& emessid,
               const HledaniDodavatele& dodavatel = {}, const QString& vyber = QString());

// Loads `pdffile` as the new PDF of the record opened in `d` (Doklad::zaznam, in the PDF
// replacement mode): checked as over_pdf does and made the document's PDF, with the status line
// "Náhrada PDF záznamu <porsken>: <file name>". The form keeps the record's values (no recognition
// runs); "uložit" then stores the stamped PDF into the record with the correction.
void nacti_nahradu_pdf(Doklad& d, const QString& pdffile);

struct ObsahStran;
// The recognition of a finished scan, read in the background (precti_strany_na_pozadi), given to
// the document: a value goes into a field only where the document holds none of a more trusted
// source (what the operator typed meanwhile and the record's values stay), each with its source;
// the payment code into the QR data; "přijatá faktura" when enough was found and no type is chosen.
// Returns whether anything was filled.
bool pouzij_sken(Doklad& d, const ObsahStran& o, const HledaniDodavatele& dodavatel);

// The values of an empty form ("vyčistit"): today's received date, the currency "CZK" and the
// series `rada` (empty in the window).
QMap<Pole, QString> vychozi_formular(const QString& rada = QString());

// What the recognition steps of the pipeline found.
struct Rozpoznani {
    bool isdoc = false;      // an ISDOC file was read
    bool qr_nalezen = false; // the QR search stored payment data
    bool faktura = false;    // the document is to be marked as a received invoice
    // What the recognition of the document's content adds: the source of every field it filled,
    // the files embedded in the PDF, Czech messages on what it refused, and the structured data to
    // keep with the record (an ISDOC found inside the PDF or an ISDOCX, an e-invoice's XML).
    QMap<Pole, Zdroj> zdroje;
    QStringList vlozene;
    QStringList upozorneni;
    QByteArray isdocVlozeny;
    QByteArray efakturaXml;
};

// The currency of an empty form ("vyčistit", and what the recognition starts from): "CZK", the code
// every source gives for Czech crowns (mena_dokladu), so the column holds one value for them.
const QString& vychozi_mena();

// The amounts of the form (základ, DPH, celkem) as the form shows an amount: decimal comma and
// at least two decimals ("1000" -> "1000,00", "480.50" -> "480,50"); text that is no amount stays.
void ukaz_castky(Formular& form);

// The recognition steps of the pipeline: empties every value of `data`; with an ISDOC file
// (`isdoc` not empty) reads it, searches the PDF for QR data and shows the table in the form;
// without one searches the PDF and shows the table only when QR data was found. The amounts
// recognised are shown with two decimals (ukaz_castky).
// The caller marks the document as a received invoice when `faktura` is set.
// The QR search works in `vyber` (an existing folder); empty: "vyber_dat" of the program folder.
Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Formular& form, DataQr& data,
                            const HledaniDodavatele& dodavatel, const QString& vyber = QString());
// The same into the document: every value it fills with the source the recognition gives it
// (Rozpoznani::zdroje: Zdroj::Isdoc, Zdroj::Qr, Zdroj::Adresar for the supplier's name found in
// `vorna_hla`, ...).
Rozpoznani rozpoznej_doklad(const QString& pdffile, const QString& isdoc, Doklad& d,
                            const HledaniDodavatele& dodavatel, const QString& vyber = QString());

// Loading in two halves, so that the long part can run off the window's thread (NacistPDF runs
// them one after the other):
// zacni_nacteni: checks the PDF (over_pdf) and opens it in the document, with the status line
// "Zpracovávám: name".
void zacni_nacteni(Doklad& d, const QString& pdffile, const QString& emessid);
// The form's values of the document, what the recognition starts from.
FormularMapa formular_dokladu(const Doklad& d);
// What precti_pdf found: the form after the recognition, the QR data, the recognition itself, the
// e-mail text and the ISDOC companion of the document.
struct NacteniPdf {
    QString pdf;
    FormularMapa form;
    DataQr data;
    Rozpoznani rozpoznani;
    QStringList textEmailu;
    QString isdoc;
    bool zruseno = false; // `zruseno` answered true after the recognition: no file was written
};
// precti_pdf: the recognition of `pdffile` from `formular`, without the document (any thread: the
// supplier lookup `dodavatel` must be one of the calling thread); writes the companions
// (structured data, ".txq") unless `zruseno` says the load was cancelled meanwhile. Throws as
// rozpoznej_doklad.
NacteniPdf precti_pdf(const QString& pdffile, const FormularMapa& formular, const HledaniDodavatele& dodavatel,
                      const std::function<bool()>& zruseno = {}, const QString& vyber = QString());
// What a recognition off the window's thread hands back: what was found, or the Czech message of
// its failure (an exception does not cross the thread as itself).
struct VysledekCteni {
    NacteniPdf nacteni;
    std::optional<QString> chyba;
};
// precti_pdf for a worker thread: every failure caught into `chyba`.
VysledekCteni precti_pdf_na_pozadi(const QString& pdffile, const FormularMapa& formular,
                                   const HledaniDodavatele& dodavatel, const std::function<bool()>& zruseno = {});
// The supplier lookup of a worker thread: over a connection of its own with `nastaveni` (a
// connection belongs to one thread), made at the first lookup and kept while the lookup (or a copy
// of it) lives. Without a server (no host) no lookup.
HledaniDodavatele hledani_vlastnim_spojenim(const DbNastaveni& nastaveni, const QString& trace);
// pouzij_nacteni: gives what was found to the document (each value with its source, the QR data,
// the type, the PDF with its message and texts) and marks it unsaved; `edatm` as NacistPDF's.
void pouzij_nacteni(Doklad& d, const NacteniPdf& n, const QString& edatm, const QString& emessid);

// Checks that `pdffile` can be loaded: a regular file (a link to one counts; a folder, named
// pipe or device does not) that holds the PDF header "%PDF-" within its first 1024 bytes.
// Throws Chyba with a Czech message naming the file; opens nothing that is not a regular file.
void over_pdf(const QString& pdffile);

// The received date read from `edatm` (d.m.yyyy, one or two digits for day and month).
// Throws ChybaPrevodu when it is no valid date.
QDate datum_prijeti(const QString& edatm);

// Cleans the text of an e-mail for Memo2: quoting marks, "&lt;"/"&gt;", the HTML head,
// tags, character entities and escaped line breaks. Always ends; see the source for how
// an unterminated tag or entity is treated.
QString clean_mail_text(const QString& text);

} // namespace vorna
