#pragma once
// The e-mail queue of the inbox: the accounting system's `vorna_message`, one row per document of a
// received message, and its working copies in `_nmess`. Saving or refusing a document writes its
// row back: the processed row of `_nmess` replaces its row in `vorna_message` and so receives a new,
// higher `id`. The mail domain fills the queue (core/mail/fronta.h).
#include "core/database/db.h"
#include <optional>

namespace vorna {

// The working table `_nmess` of the queue rows being processed ("like vorna_message"), made when
// missing (never dropped, so no run clobbers another's rows). A `_nmess` whose columns differ from
// those of `vorna_message` (the accounting system added or changed one) is altered to match, in one
// statement, its rows kept; a run doing the same at the same time finds the work done. DDL: call it
// outside a transaction. Throws DbChyba.
void zajisti_pracovni_tabulku(DbSpojeni& db);

// The columns `vorna_message` and `_nmess` share, in the order of `vorna_message`, quoted for a
// statement ("`id`, `mess_id`, ..."): the rows pass between the two tables by their names.
QString sloupce_fronty(DbSpojeni& db);

// The working copy of the queue row `id` of `vorna_message` into `_nmess` (the columns named).
void kopiruj_do_pracovni(DbSpojeni& db, qint64 id);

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
