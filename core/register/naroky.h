#pragma once
// Claims of saved documents: the program's own table vornafpdf_naroky holds one row per key of a
// document that an inbox record has taken: its IČ + VS, the SHA-256 of its original PDF, and for an
// e-invoice the seller's id + the invoice number. Every save writes the rows of its keys inside
// its transaction before it checks for duplicates. Two saves of one key so always write one common
// row: on one server the second waits for the first to commit and then sees its record; through
// two nodes of a Galera cluster the one that commits second fails certification (1213) and runs
// again — whatever their received dates (the numbering row of vorna_pdf_cislovani serialises only
// the saves of one year).
//
// The rows of the digest and of the e-invoice id also name the record (`porsken`) that holds the
// document, so a later document with the same bytes or the same e-invoice is found (zaznam_s_narokem).
#include "core/database/db.h"
#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

namespace vorna {

inline constexpr char kTabulkaNaroku[] = "vornafpdf_naroky";

enum class DruhNaroku {
    IcVs,     // "icvs": IČ + "/" + variable symbol, as typed
    Otisk,    // "otisk": the SHA-256 of the original PDF, in hex
    EFaktura, // "efaktura": the seller's id + "/" + the invoice number of an e-invoice
};

struct Narok {
    DruhNaroku druh = DruhNaroku::IcVs;
    QByteArray klic; // at most 255 bytes (UTF-8)
    bool operator==(const Narok&) const = default;
};

Narok narok_ic_vs(const QString& ico, const QString& vs);
// `sha256`: the 32 bytes of the digest.
Narok narok_otisku(const QByteArray& sha256);
// The seller's id (IČ, else VAT id) and the invoice number, without blanks and in capitals; a key
// longer than the column holds is replaced by its SHA-256. Nullopt when either is empty.
std::optional<Narok> narok_efaktury(const QString& prodavajici, const QString& cislo);

// Creates vornafpdf_naroky when the database lacks it (the same definition as in
// core/register/schema.sql). Creating a table commits on its own: call it outside a transaction.
// Throws DbChyba with a Czech message naming the table when it cannot be created.
void zajisti_tabulku_naroku(DbSpojeni& db);
// The table is missing (the error of a statement that used it).
bool chybi_tabulka(const DbChyba& e);

// Writes the rows of `naroky` (one statement) with a mark of this change, and returns the mark.
// The rows keep the record they name; prirad_naroky points them to the new one. Call it inside
// the save's transaction, before the duplicate checks read anything.
QString zapis_naroky(DbSpojeni& db, const QVector<Narok>& naroky);
// Points the rows written with `znacka` to the record `porsken`. Throws DbChyba with the deadlock
// code (the change runs again) when fewer than `pocet` rows carry the mark: the transaction was
// rolled back under the save (a cluster node aborted it for another node's change).
void prirad_naroky(DbSpojeni& db, const QString& znacka, qint64 porsken, int pocet);

// The inbox record (porsken) that holds one of the digest or e-invoice keys of `naroky` and is not
// cancelled; the record `krome` (an opened one) does not count. IČ + VS keys are not looked at
// here (the inbox itself answers them). Without the table (no save has made it yet) none.
std::optional<qint64> zaznam_s_narokem(DbSpojeni& db, const QVector<Narok>& naroky, qint64 krome = 0);

} // namespace vorna
