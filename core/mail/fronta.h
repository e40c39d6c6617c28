#pragma once
// Write-back of an e-mail queue row: the processed row of the working table `_nmess` replaces
// its row in `vorna_message` and so receives a new, higher `id`.
#include "core/database/db.h"
#include <optional>

namespace vorna {

// The tables the e-mail queue works with beside the accounting system's `vorna_message`, made when
// missing (never dropped, so no run clobbers another's rows):
// - `_nmess`, the working copies of the queue rows being processed ("like vorna_message");
// - `vornafpdf_zprava`, each received message once: `mess_id` (unique), `ulozeno` (server time),
//   `velikost` (the size the mailbox listed), `otisk` (a digest of its content) and `puvodni_id` (the
//   Message-ID of a message stored under a derived id, see prijem.h); the whole message itself is in
//   every queue row of it (`vorna_message.eml`), older rows also kept it here (`eml`).
// A `_nmess` whose columns differ from those of `vorna_message` (the accounting system added or changed
// one) is altered to match, in one statement, its rows kept; a run doing the same at the same time
// finds the work done. DDL: call it outside a transaction. Throws DbChyba.
void zajisti_tabulky_fronty(DbSpojeni& db);

// The columns `vorna_message` and `_nmess` share, in the order of `vorna_message`, quoted for a
// statement ("`id`, `mess_id`, ..."): the rows pass between the two tables by their names.
QString sloupce_fronty(DbSpojeni& db);

// The working copy of the queue row `id` of `vorna_message` into `_nmess` (the columns named).
void kopiruj_do_pracovni(DbSpojeni& db, qint64 id);

// The whole stored message of the queue row `id`: its own `eml` (rows stored before the messages
// had their table) or the message's row in `vornafpdf_zprava`; empty when neither has it.
QByteArray zprava_radku(DbSpojeni& db, qint64 id);

// Working copies of documents already decided (`stav` not empty and written back under the same
// id) leave `_nmess`; the copies of waiting documents stay.
void uklid_pracovni_tabulku(DbSpojeni& db);

// The next AUTO_INCREMENT value of `vorna_message` in the schema "kelmar" (fixed text, whatever the
// connection's database is). Throws DbChyba when the schema holds no such table.
quint64 dalsi_id_zpravy(DbSpojeni& db);

// The row is identified by its message id and PDF file name. In one transaction:
// 1. next id of vorna_message; 2. in _nmess: stav, id and (unless `duvod` is empty-optional) duvod;
// 3. the _nmess rows are inserted whole into vorna_message; 4. the old rows leave it.
// Throws DbChyba when the next id cannot be read or a statement fails (a duplicate key when another
// workstation took the id meanwhile: DbChyba::jeDuplicita()), Chyba when _nmess has no such row; in
// every case vorna_message and _nmess are left as they were.
void zapis_zpravu_zpet(DbSpojeni& db, const QString& messId, const QString& nazevPdf, const QString& stav,
                       const std::optional<QString>& duvod);

// Without a reason (the new-document save): `stav` and `id` only, `duvod` stays as it is.
inline void zapis_zpravu_zpet(DbSpojeni& db, const QString& messId, const QString& nazevPdf,
                              const QString& stav) {
    zapis_zpravu_zpet(db, messId, nazevPdf, stav, std::nullopt);
}

} // namespace vorna
