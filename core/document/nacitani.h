#pragma once
// Loading a PDF document into the main window: the pipeline that every intake route
// ends in (NacistPDF) and the folder route "ze složky" (nacti_ze_slozky).
//
// The logic reaches the main window only through OknoNacitani; the main window
// implements it over its controls, tests over a recording fake.
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include <QByteArray>
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vorna {

// What loading needs of the main window (TForm1).
class OknoNacitani {
  public:
    virtual ~OknoNacitani() = default;

    // Caption of the hidden label `mess_id` in Panel2.
    virtual void setMessId(const QString& id) = 0;
    // Enables Button11 "poznámka k dokladu" and hides JvCaptionPanel9 "Poznámka k připojenému dokladu".
    virtual void povolPoznamku() = 0;
    // Shows the PDF in the embedded viewer (Prohlizec::UkazPDF; writes the page count into Panel9).
    // Throws Chyba when the PDF cannot be read.
    virtual void ukazPdf(const QString& pdffile) = 0;
    // Enables Button12 "PDF šířka".
    virtual void povolSirkuPdf() = 0;
    // The window-state value `aktualni_pdf`.
    virtual void setAktualniPdf(const QString& pdffile) = 0;
    // Caption of the status line Panel2.
    virtual void setStav(const QString& text) = 0;
    // The document form (also "Přijato dne", JvDateEdit4, as Pole::Doslodne in dd.mm.yyyy).
    virtual Formular& formular() = 0;
    // The window's `dataqr` table.
    virtual DataQr& dataqr() = 0;
    // The supplier lookup in `vorna_hla` that ukaz_dataqr runs for the company ID.
    virtual HledaniDodavatele hledaniDodavatele() = 0;
    // Marks the document as a received invoice: unticks CheckBox4 "jiný doklad k faktuře",
    // ticks CheckBox3 "přijatá faktura" and applies CheckBox3Click.
    virtual void oznacFakturu() = 0;
    // Sets the lines of Memo2 "Text emailu" (JvCaptionPanel8 stays as it is) and enables
    // Button10 "text z emailu".
    virtual void setTextEmailu(const QStringList& radky) = 0;
    // Disables JvDateEdit4 "Přijato dne".
    virtual void zakazPrijatoDne() = 0;
    // Enables Button4 "uložit" and GroupBox1 (the two document-type boxes).
    virtual void povolUlozeni() = 0;

    // Whether Button4 "uložit" is enabled (a loaded document has not been saved).
    virtual bool ulozeniPovoleno() const = 0;
    // Clears the window as Button3 "vyčistit" does (Button3Click).
    virtual void vycisti() = 0;
    // The record (its porsken) whose PDF the next loaded document replaces: the record opened in
    // the PDF replacement mode of "připojit k fakturám"; empty otherwise.
    virtual QString nahrazovanyZaznam() const { return {}; }
};

// The loading pipeline. `edatm`: date of receipt (dd.mm.yyyy) or empty; `emessid`: the
// e-mail's message id or empty. Catches nothing: an error ends it at the failing step.
// A path that is no loadable PDF (over_pdf) ends it before the window changes.
void NacistPDF(OknoNacitani& okno, const QString& pdffile, const QString& edatm, const QString& emessid);

// "ze složky": asks before dropping a loaded document, clears the window, lets the operator
// pick a PDF, loads it and copies it to "propojeni/_doklad.pdf" in the program folder.
// In the PDF replacement mode nothing is asked or cleared: the opened record, its form and the mode
// stay, and the chosen PDF is loaded as the record's new PDF (nacti_nahradu_pdf).
void nacti_ze_slozky(OknoNacitani& okno);

// Loads `pdffile` as the new PDF of the opened record `porsken`: checked as over_pdf does, shown in
// the viewer and made `aktualni_pdf`, with the status line "Náhrada PDF záznamu <porsken>: <file
// name>". The form keeps the record's values (no recognition runs); "uložit" then stores the
// stamped PDF into the record with the correction.
void nacti_nahradu_pdf(OknoNacitani& okno, const QString& pdffile, const QString& porsken);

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

// The currency of an empty form ("vyčistit", and what the recognition starts from): "Kč".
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
