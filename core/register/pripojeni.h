#pragma once
// Attaching a document that is no invoice (a delivery note, a receipt) to invoices of the inbox:
// its pages are appended to the stored PDF of each chosen invoice, the document's e-mail queue
// row is written back, and an e-mail batch moves on to its next document.
// These are the services of it; the interaction (the question, the window's reactions) is the
// attach flow (flows/pripojeni).
#include "core/database/db.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

// ---------------------------------------------------------------- the attach run

// The working files of this run in its folder below "propojeni" of the program folder (a run
// folder, core/common/slozka_behu.h: two workstations sharing the program folder never attach
// each other's documents).
struct SouboryPripojeni {
    QString slozka;    // ".../propojeni/<computer>-<process>-<mark>"
    QString faktura;   // "_fa.pdf": the stored PDF of the invoice being handled
    QString doklad;    // "_doklad.pdf": the copy of the document in the window (written by the intake)
    QString spojeny;   // "_faadoklad.pdf": the invoice's pages followed by the document's
};
// The files below `programovaSlozka` (ending in "/"); by default the program folder. Throws Chyba
// when the run folder cannot be made.
SouboryPripojeni soubory_pripojeni(const QString& programovaSlozka = QString());

// The document in the window as its e-mail queue row knows it: the message id (hidden label
// `mess_id`) and the file name of `aktualni_pdf`. Without a message id (a document from a folder
// or the scanner) it has no queue row.
struct DokladFronty {
    QString messId;
    QString nazevPdf;
};
DokladFronty doklad_fronty(const QString& messId, const QString& aktualniPdf);

// Writes the document's queue row back with the state and an empty reason (uloz_jiny_doklad);
// nothing at all for a document without a message id. Throws Chyba/DbChyba as zapis_zpravu_zpet does.
void zapis_doklad_zpet(DbSpojeni& db, const DokladFronty& doklad, const QString& stav);

// What the caller learns between the steps of the run.
struct PrubehPripojeni {
    // Before the invoice at that index of the list is handled.
    std::function<void(int)> predFakturou;
};

// Appends the pages of `soubory.doklad` to the stored PDF of each invoice `idFaktur` (their `id`
// in vorna_pdf_zasobnik, in that order) and writes the document's queue row back as "zpracován".
// Per invoice: "_fa.pdf" and "_faadoklad.pdf" are deleted, the invoice's `pdf` is written to
// "_fa.pdf", joined with "_doklad.pdf" into "_faadoklad.pdf" (checked: a readable PDF with the
// pages of both) and stored into its `pdf`.
// All of it is one change: when any invoice fails (no such record, a stored PDF that cannot be
// read, a joiner that fails or writes a wrong file, a database error) no invoice is changed and
// the queue row is not written back; Chyba says in Czech which invoice failed and why.
// An empty list is refused with "Vyberte faktury pro připojení dokladu!".
void pripoj_k_fakturam(DbSpojeni& db, const QList<quint32>& idFaktur, const DokladFronty& doklad,
                       const SouboryPripojeni& soubory, const PrubehPripojeni& prubeh = {});

// ---------------------------------------------------------------- the menu entry

// What the menu entry "připojit k fakturám" does.
enum class AkcePripojeni {
    FakturaKFakture, // "přijatá faktura" ticked (a record is open): only the error message
    Pripojit,        // "jiný doklad k faktuře" ticked: the attach run
    NahradaPdf,      // the window is empty: the PDF replacement mode over the current row
    Nic,
};
AkcePripojeni akce_pripojeni(bool prijataFaktura, bool jinyDoklad, bool nacten);

} // namespace vorna
