#pragma once
// The e-mail queue of the tests: rows of vorna_message and _nmess with their stored messages and
// PDFs, made at test time against the test database.
#include "core/database/db.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vorna::test {

// The whole content of a file (empty when unreadable).
QByteArray cti_soubor(const QString& cesta);

// A stored message: multipart with the MIME preamble, then the text parts in order.
QByteArray zprava_s_texty(const QStringList& texty);
// A stored message whose only text part is the preamble.
QByteArray zprava_jen_s_preambuli();

// One document of the queue.
struct DokladZeZpravy {
    DokladZeZpravy(QString m, QString n, QString s, QByteArray p, QByteArray e)
        : messId(std::move(m)), nazevPdf(std::move(n)), stav(std::move(s)), pdf(std::move(p)), eml(std::move(e)) {}
    QString messId;
    QString nazevPdf;
    QString stav;               // "" waiting
    QByteArray pdf;
    QByteArray eml;
    QString adresa = QStringLiteral("dodavatel@firma.cz");
    QString doslo = QStringLiteral("2024-03-05 10:20:30");
    QString datumcas = QStringLiteral("2024-03-06 08:00:00");
    QString duvod;
};
// Inserts the row into `tabulka` (vorna_message or _nmess); returns its id.
qint64 vloz_doklad(DbSpojeni& db, const DokladZeZpravy& d, const QString& tabulka = QStringLiteral("vorna_message"));
// Rebuilds _nmess empty.
void nova_nmess(DbSpojeni& db);
// The rows of vorna_message for the message id, ordered by nazev_pdf: "nazev_pdf|stav|duvod".
QStringList radky_zpravy(DbSpojeni& db, const QString& messId);

} // namespace vorna::test
