#pragma once
// The e-mail batch worked through in the main window, one document at a time: its protocol file
// "protokol.txt", the queue state (`fronta_emailu`, `pozice_fronty`), opening the document at a
// position, the decisions of "další z emailu" (keep or reject) and the two commands that open the
// e-mail documents window and start the batch it prepared.
//
// The logic reaches the main window only through OknoFronty; the main window implements it over
// its controls.
#include "core/database/db.h"
#include "core/register/pripojeni.h"
#include "core/mail/prijem.h"
#include "core/mail/prubeh.h"
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace vorna {

// Caption of the queue's questions and of the window's other boxes.
inline const QString titulekFronty = QStringLiteral("Zásobník PDF dokladů");
// Caption of the error box of the two commands while a batch is open.
inline const QString titulekPrikazuFronty = QStringLiteral("Vorna - zasobnik PDF");

// ---------------------------------------------------------------- the protocol file

// One line of the protocol file: the PDF's full path | the sending date (dd.mm.yyyy) | the message
// id | the sender's address. Missing fields are empty.
struct RadekProtokolu {
    QString pdf, datum, messId, adresa;
};
RadekProtokolu rozloz_radek(const QString& radek);
// The line of the protocol file for the document (the fields joined by "|").
QString slozeny_radek(const RadekProtokolu& r);

// The lines of a protocol file (Windows-1250, CR LF); empty lines are no documents. Throws Chyba
// when the file cannot be read.
QStringList cti_protokol(const QString& cesta);
// Writes the lines as the protocol file (Windows-1250, CR LF). Throws Chyba on failure.
void zapis_protokol(const QString& cesta, const QStringList& radky);

// ---------------------------------------------------------------- the queue state

// The batch being worked through: the lines of its protocol file and the index of the current line.
class DavkaEmailu {
  public:
    // Loads the protocol file; the position is 0. Throws Chyba when it cannot be read.
    void nacti(const QString& protokol);
    void nastav(const QStringList& radky);
    // Ends the batch: no lines, position 0.
    void vyprazdni();

    bool prazdna() const { return fronta_emailu.isEmpty(); }
    int pocet() const { return int(fronta_emailu.size()); }
    int pozice() const { return pozice_fronty; }
    const QStringList& radky() const { return fronta_emailu; }

    // What the window shows for the current position.
    RadekProtokolu aktualni() const;
    // Label17: the position + 1, " / ", the number of lines.
    QString textPozice() const;
    // Label16: the sender, " ", the file name of the PDF.
    QString textDokladu() const;

    // Step 3 of "další z emailu" after a decided document: the position moves on (when there are
    // lines); true when a next document is to be opened. Otherwise the batch is reset (no lines,
    // position 0) and false comes back.
    bool posun();

  private:
    QStringList fronta_emailu;
    int pozice_fronty = 0;
};

// The copy of the document that attaching works on: "propojeni/_doklad.pdf" in the program folder
// (made anew: the folder made when missing, an old copy deleted; a missing document yields none).
// Returns the path of the copy.
QString kopie_dokladu(const QString& pdf, const QString& programovaSlozka = QString());

// ---------------------------------------------------------------- recording a decision

// Writes the document's queue row back from `_nmess` into `vorna_message` with the state and the
// reason, in one transaction (the waiting row of a document taken back is replaced, the row gets a
// new id). Throws Chyba/DbChyba; nothing is changed then.
// `d`: the document on screen as its queue row knows it (doklad_fronty).
void zaznamenej_rozhodnuti(DbSpojeni& db, const DokladFronty& d, const QString& stav, const QString& duvod);

// ---------------------------------------------------------------- the window's side

// What queue processing needs of the main window (TForm1).
class OknoFronty {
  public:
    virtual ~OknoFronty() = default;

    virtual DbSpojeni& db() = 0;
    virtual DavkaEmailu& davka() = 0;
    // The PDF replacement mode of attaching is on.
    virtual bool nahradaPdf() const = 0;
    // The hidden label `mess_id` and `aktualni_pdf`.
    virtual QString messId() const = 0;
    virtual QString aktualniPdf() const = 0;
    // Button4 "uložit" is enabled: a loaded document has not been decided.
    virtual bool ulozeniPovoleno() const = 0;
    // JvCaptionPanel7 "Zpracování dokladu" is shown: a batch is open.
    virtual bool frontaZobrazena() const = 0;
    // Button9 reads "hotovo".
    virtual bool hotovo() const = 0;

    // Clears the window as "vyčistit" does.
    virtual void vycisti() = 0;
    // Label17 and Label16, then JvCaptionPanel7 shown.
    virtual void ukazFrontu(const QString& pozice, const QString& doklad) = 0;
    // The batch starts: GroupBox1 enabled, "z e-mailu", "ze složky" and "ze skenu" disabled.
    virtual void zacniFrontu() = 0;
    // Loads the document (NacistPDF with the PDF, the date and the message id).
    virtual void nacti(const RadekProtokolu& r) = 0;
    // Button9 reads "hotovo" (true) or "další z emailu" (false).
    virtual void nastavHotovo(bool hotovo) = 0;
    // The batch ends: "z e-mailu", "ze složky", "ze skenu" and "vyčistit" enabled, JvCaptionPanel7
    // hidden.
    virtual void ukonciFrontu() = 0;
    // Disables "vyčistit".
    virtual void zakazVycisteni() = 0;

    // Shows the e-mail documents window modally (waiting documents only or all). True when it
    // prepared a batch in "zarchivu" (the window's `zarchivu` set; this call clears it).
    virtual bool ukazSeznam(bool jennezpracovane) = 0;
    // The program folder ("zarchivu" and "propojeni" lie below it).
    virtual QString programovaSlozka() const = 0;
};

// What a retrieval run ("z e-mailu") needs of the main window: the progress it shows (PrubehPosty)
// and the controls of the run.
class OknoPosty : public PrubehPosty {
  public:
    // "z e-mailu" disabled; the busy panel centred on the window and shown, the progress bar shown.
    virtual void zacniPrijem() = 0;
    // The busy panel, its indicator and the progress bar hidden.
    virtual void skonciPrijem() = 0;
    // "z e-mailu" enabled (`ano`) or disabled.
    virtual void povolPrijem(bool ano) = 0;
};

// The error box's text after a retrieval run that could not store some messages: one line per
// message (sender, subject, date, reason).
QString text_neprijatych(const QVector<NeprijataZprava>& neprijate);

// "z e-mailu": one retrieval run over the settings "vornafpdf.ini" of the program folder, then the
// batch it queued (zpracujfa), or the information that nothing new came.
void Button8Click(OknoFronty& okno, OknoPosty& posta);

// Starts the batch of the protocol file at that full path and opens its first document.
void zpracujfa(OknoFronty& okno, const QString& protokol);
// Opens the document at the batch's position; `zacatek`: the batch starts with it (the intake
// buttons are disabled before the document is loaded).
void otevri_pozici(OknoFronty& okno, bool zacatek = false);
// "další z emailu" / "hotovo".
void Button9Click(OknoFronty& okno);
// Step 3 of "další z emailu" (also after attaching): moves the batch on and opens its next
// document, or marks it done; without a batch it changes nothing.
void dalsi_doklad(OknoFronty& okno);
// "nezpracované" (jennezpracovane) and "protokol přijatých PDF emailem".
void otevri_seznam_emailu(OknoFronty& okno, bool jennezpracovane);

} // namespace vorna
