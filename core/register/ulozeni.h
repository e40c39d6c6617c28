#pragma once
// Saving a document ("uložit", Button4): the checks, the correction of an opened record, the new
// inbox record (numbered, stamped with its received date, archived, stored with its PDF), the
// other-document save, and the write-back of the document's e-mail queue row.
//
// The service takes plain values (the document form and PodkladUlozeni) and returns what it did;
// core/document/ulozeni_dokladu.h runs it for the document being worked on (Doklad), and the
// flow of "uložit" does to the window what the result says.
#include "core/database/db.h"
#include "core/common/formular.h"
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace vorna {

class PracovnikRazitka;

// Caption of every message of the save.
QString titulek_ulozeni();

// What the save reads of the main window besides the document form.
struct PodkladUlozeni {
    bool faktura = false;     // CheckBox3 "přijatá faktura" ticked
    bool jiny_doklad = false; // CheckBox4 "jiný doklad k faktuře" ticked
    QString aktualni_pdf;     // the loaded PDF; empty when none is loaded
    QString otevreny_zaznam;  // porsken of the opened record; empty when none is opened
    bool nahrada_pdf = false; // PDF replacement mode
    QString mess_id;          // caption of the hidden label mess_id
    QString text_email;       // Memo2 "Text emailu"
    QString vlozeno_poznamka; // Memo3 "Poznámka k připojenému dokladu"
    // An e-invoice (the number read from structured data): the seller's id (IČ, else VAT id) and
    // the invoice number; empty otherwise. Together they are one of the document's keys that no
    // second record may hold.
    QString efakturaProdavajici;
    QString efakturaCislo;
    bool operator==(const PodkladUlozeni&) const = default;
};

// A check that refused the save: its message and the field that gets the focus.
struct Odmitnuti {
    QString zprava;
    std::optional<Pole> fokus;
    // A duplicate: the record (porsken) that holds the document already.
    std::optional<qint64> zaznam = std::nullopt;
    bool operator==(const Odmitnuti&) const = default;
};

// The amount of an amount field exact to four decimal places, as the check reads it: "." and ","
// both the decimal separator, no thousands separators, more decimals rounded half away from zero;
// nullopt when the text cannot be read (also the empty text) or lies beyond ±922337203685477,5807.
std::optional<qint64> desetitisiciny(const QString& text);
// An amount in ten-thousandths in the shortest general form with a decimal comma ("1210", "0,5").
QString obecny_tvar(qint64 desetitisiciny);

// The checks of the save in their order; nullopt when all pass. The duplicate check (check 9)
// refuses, besides a record of the same IČ and VS, a document whose PDF (its SHA-256) or whose
// e-invoice id (seller + number) a record that is not cancelled holds already ("Tento doklad je již
// v zásobníku jako záznam …"), and a document from a folder or the scanner whose bytes wait in the
// e-mail queue. A document that came by e-mail is not refused for another waiting queue document of
// the same bytes (two colleagues forwarding one invoice): the first of them saved is the record. `p.jiny_doklad` is not looked at
// here beyond the first check (the other-document save runs no further checks).
// Runs the duplicate search (DbChyba on a database error).
std::optional<Odmitnuti> zkontroluj(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p);

// The early warning of loading: the record that already holds the loaded document (its PDF's
// digest or its e-invoice id), or a waiting e-mail queue document of the same bytes, as the Czech
// refusal the save would give; nullopt when there is none. `otisk` is the SHA-256 of the PDF.
std::optional<Odmitnuti> duplicita_dokladu(DbSpojeni& db, const QByteArray& otisk, const PodkladUlozeni& p);

// The steps of a new-document save that a test may interrupt (between two of them).
enum class KrokUlozeni {
    Orazitkovano,  // the stamped copy is there; nothing is written yet
    Ocislovano,    // the keys are claimed and the number taken (transaction open), the record not inserted; after a collision
                   // with another workstation's save this and the next step come again
    Vlozeno,       // the record is inserted, not yet committed
    Potvrzeno,     // committed; the loaded files are archived but not yet removed from their folder
};

struct NastaveniUlozeni {
    // The clock of the save (archive names, the inbox temporary table's name).
    std::function<QDateTime()> hodiny = [] { return QDateTime::currentDateTime(); };
    // Called after each step of KrokUlozeni (tests).
    std::function<void(KrokUlozeni)> poKroku;
    // How long (seconds) a save waits for another workstation's numbering.
    int cekaniNaCislo = 60;
    // Called once the checks have passed and the writing steps begin ("uložit" is disabled).
    std::function<void()> zapisZacina;
    // Called before the loaded PDF is stamped: whoever holds it open (the embedded viewer) lets it
    // go before this returns.
    std::function<void()> uvolniPdf;
    // The stamping worker of a run of many saves (an import); without it the stamping program
    // runs once for this document.
    PracovnikRazitka* razitko = nullptr;
};

enum class DruhUlozeni {
    Odmitnuto,  // a check refused it; nothing is written, the window is as it was
    JinyDoklad, // the other-document save ran
    Oprava,     // the opened record was corrected
    Novy,       // a new inbox record was inserted
};

struct VysledekUlozeni {
    DruhUlozeni druh = DruhUlozeni::Odmitnuto;
    std::optional<Odmitnuti> odmitnuti;
    qint64 porsken = 0; // the new or the corrected record
    QString archiv;     // the archive copy of the loaded PDF in "archiv"; empty when none was made
    int opakovani = 0;  // how often the new record's transaction ran again after a collision
    bool zapisovano = false; // the writing steps began (a refusal from inside the transaction)
};

// Repetitions after a collision of all new-document saves of this process so far.
quint64 opakovani_ukladani();

// The whole save of the document. A refusal returns it (the caller shows it as the save's error
// box, caption titulek_ulozeni(), and focuses the field). The duplicate check runs once more inside
// the new record's transaction, after the numbering row is written (core/register/cislovani.h): of
// two workstations saving one invoice at once exactly one stores it, the other gets the duplicate refusal (with
// `zapisovano` set: the PDF was let go and "uložit" disabled), and nothing written. Every other
// failure throws Chyba/DbChyba: then no inbox row and no queue row has changed, "archiv" holds
// nothing of the save, and the loaded PDF, its ISDOC companion and the queue are where they were.
// The save clears nothing: after a stored document the caller empties its form. A saved document's PDF and ISDOC companion are moved into "archiv" (copied there
// before the record is stored, removed from their folder after), its QR data file removed.
VysledekUlozeni uloz_doklad(DbSpojeni& db, const Formular& f, const PodkladUlozeni& p,
                            const NastaveniUlozeni& n = {});

// Writes back the e-mail queue row of the document in the window (the row of _nmess with the
// message id `messId` and the file name of `aktualniPdf`) with the state `stav` and an empty
// reason, in one transaction. Without a message id (a document from a folder or the scanner) it
// runs no statement. Throws Chyba/DbChyba as zapis_zpravu_zpet (core/register/fronta_zprav.h);
// the queue is then as it was.
void uloz_jiny_doklad(DbSpojeni& db, const QString& messId, const QString& aktualniPdf, const QString& stav);

// The name of the archive copy of the loaded PDF in "archiv" at the time `cas`: a scan (je_sken) as yymmddhhmmss + "_sken_" + variable symbol + ".pdf", any other
// document as yymmddhhmmss + "_" + its file name.
QString archivni_nazev(const QString& pdf, const QString& varsymbol, const QDateTime& cas);
// The loaded PDF is the scanner's working file "_prac.pdf" of the program folder or of a scan's
// work folder ("sken/<run>/" in the program folder).
bool je_sken(const QString& pdf);
// The text of the stamp: the sending date (dd.mm.yyyy) of the e-mail with the message id
// `messId` as vorna_message stores it, else the received date as the form shows it.
QString text_razitka_dokladu(DbSpojeni& db, const QString& messId, const QString& prijatoDne);

} // namespace vorna
