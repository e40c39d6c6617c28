#pragma once
// Invoices made by the tests: e-invoices after the public EN 16931 examples (UBL 2.1, CII), an
// ISDOC, PDFs with files embedded by qpdf or written object by object, ISDOCX containers by zip.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vorna::test {

// One invoice's data, from which every syntax is written.
struct DataFaktury {
    QString cislo = QStringLiteral("FV-2024-0131");
    QString vystaveno = QStringLiteral("2024-03-05"); // yyyy-mm-dd
    QString plneni = QStringLiteral("2024-03-04");
    QString splatnost = QStringLiteral("2024-03-19");
    QString prodavajici = QStringLiteral("Žlutý kůň s.r.o.");
    QString dic = QStringLiteral("CZ25596641");
    QString ico = QStringLiteral("25596641");
    QString kupujici = QStringLiteral("Účetní kancelář Vorna s.r.o.");
    QString dicKupujiciho = QStringLiteral("CZ27082440");
    QString mena = QStringLiteral("CZK");
    QString vs = QStringLiteral("20240131");
    // Two rates: 21 % of 1000.00 and 12 % of 500.00.
    QString zaklad = QStringLiteral("1500.00");
    QString dph = QStringLiteral("270.00");
    QString celkem = QStringLiteral("1770.00");
    bool dobropis = false;
};

QByteArray ubl(const DataFaktury& d);
QByteArray cii(const DataFaktury& d);
QByteArray isdoc(const DataFaktury& d);

// A one-page PDF with a line of text, made by QPdfWriter.
void pdf_s_textem(const QString& path, const QStringList& radky);
// `vstup` with the files attached by `qpdf --add-attachment` (each under its own file name).
void pripoj_soubory(const QString& vstup, const QStringList& soubory, const QString& vystup);
// A PDF written object by object: one empty page whose embedded-files list holds `soubory`
// (name, stream dictionary entries after /Type /EmbeddedFile, stream bytes), and, when
// `anotace` is set, the same files as file attachment annotations of the page instead.
struct SurovySoubor {
    QByteArray nazev;
    QByteArray slovnik; // e.g. "/Filter /FlateDecode"
    QByteArray data;
};
void pdf_s_prilohami(const QString& path, const QList<SurovySoubor>& soubory, bool anotace = false);
// Raw deflate (zlib) of `data`, as a PDF stream's /FlateDecode holds it.
QByteArray zlib(const QByteArray& data);
// A ZIP made by `zip -q -r` of the files below `slozka` (names relative to it).
QByteArray zip_slozky(const QString& slozka);

} // namespace vorna::test

namespace vorna::test {

// A text at a place of an A4 page, in millimetres from the top-left corner.
struct TextNaMiste {
    double x, y;
    QString text;
};
// A one-page PDF with the texts (QPdfWriter, DejaVu Sans 9 pt).
void pdf_s_rozlozenim(const QString& path, const QList<TextNaMiste>& texty);

} // namespace vorna::test
