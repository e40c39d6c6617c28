#pragma once
// Invoices of the inbox with PDFs made at test time, the e-mail queue rows of a document, and
// what mutool reads of a stored PDF.
#include "core/database/db.h"
#include "tests/support/fixtures.h"
#include <QString>
#include <QStringList>

namespace vorna::test {

// An invoice record whose stored PDF has the pages "<predpona>1", "<predpona>2", …; its id.
quint32 vloz_fakturu(DbSpojeni& db, qint64 porsken, const QString& predpona, int stran,
                     const ProgramovaSlozka& slozka);
// An invoice record storing these bytes as its PDF; its id.
quint32 vloz_fakturu_s_pdf(DbSpojeni& db, qint64 porsken, const QByteArray& pdf);
// The stored PDF of a record.
QByteArray ulozene_pdf(DbSpojeni& db, quint32 id);
// The page texts of the stored PDF of a record (mutool: page count from "mutool info", then the
// text of each page); writes the PDF to `soubor` first.
QStringList strany_zaznamu(DbSpojeni& db, quint32 id, const QString& soubor);
// Number of pages mutool reports for a PDF.
int pocet_stran(const QString& pdf);
// Makes `_nmess` anew and puts one row per PDF name of the message into it.
void fronta_zprav(DbSpojeni& db, const QString& messId, const QStringList& nazvyPdf);
// `stav` of the row in vorna_message; "<není>" when it has none there.
QString stav_ve_fronte(DbSpojeni& db, const QString& messId, const QString& nazevPdf);
// An executable file with that content.
void spustitelny(const QString& cesta, const QByteArray& obsah);

} // namespace vorna::test
