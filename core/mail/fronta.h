#pragma once
// The tables of the e-mail queue as the mailbox retrieval fills them: the queue rows themselves and
// their write-back are the inbox's (core/register/fronta_zprav.h); here the received messages.
#include "core/database/db.h"
#include "core/register/fronta_zprav.h"
#include <QByteArray>

namespace vorna {

// The tables the e-mail queue works with beside the accounting system's `vorna_message`, made when
// missing (never dropped, so no run clobbers another's rows):
// - `_nmess`, the working copies of the queue rows being processed (zajisti_pracovni_tabulku);
// - `vornafpdf_zprava`, each received message once: `mess_id` (unique), `ulozeno` (server time),
//   `velikost` (the size the mailbox listed), `otisk` (a digest of its content) and `puvodni_id` (the
//   Message-ID of a message stored under a derived id, see prijem.h); the whole message itself is in
//   every queue row of it (`vorna_message.eml`), older rows also kept it here (`eml`).
// DDL: call it outside a transaction. Throws DbChyba.
void zajisti_tabulky_fronty(DbSpojeni& db);

// The whole stored message of the queue row `id`: its own `eml` (rows stored before the messages
// had their table) or the message's row in `vornafpdf_zprava`; empty when neither has it.
QByteArray zprava_radku(DbSpojeni& db, qint64 id);

} // namespace vorna
