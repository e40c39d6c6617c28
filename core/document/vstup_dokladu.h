#pragma once
// A document that comes as something other than a PDF: an ISDOCX container (the ZIP of the ISDOC
// standard: its PDF is the document, its .isdoc the companion) or an e-invoice as XML alone (UBL,
// CII/XRechnung, ZUGFeRD 1.0, an ISDOC without a PDF: the document's PDF is drawn from the XML,
// the XML is the companion). Every route turns it into a PDF with its companion here, before the
// loading pipeline runs on the PDF; saving then archives both as for any PDF with its ISDOC.
#include <QByteArray>
#include <QString>
#include <memory>


namespace vorna {

enum class DruhVstupu {
    Pdf,      // a PDF ("%PDF-" within its first 1024 bytes)
    Isdocx,   // a ZIP holding an .isdoc
    EFaktura, // UBL, CII or ZUGFeRD 1.0 XML
    Isdoc,    // ISDOC XML
    Jiny,     // anything else
};

// What the file is, by its content (never by its name): the first bytes and the XML's root.
DruhVstupu druh_vstupu(const QByteArray& zacatek);
// The same for a file; reads at most the first 8 MiB. Jiny for a file that cannot be read.
DruhVstupu druh_souboru(const QString& soubor);

struct PripravenyDoklad {
    QString pdf;       // the document's PDF
    QString spolecnik; // its companion beside it: ".isdoc" or ".xml"; empty when none
    bool vykresleno = false; // the PDF was drawn from the XML
    QString upozorneni;      // Czech: what of the file was refused (an ISDOCX's broken invoice)
};

// The PDF and its companion of a document that came as `obsah` under the file name `nazev` (an
// e-mail attachment, a chosen file), written into the existing folder `slozka` under the name of
// `nazev` with ".pdf" (and the companion's extension); where one of those names is taken there,
// "_2", "_3", … is added, so nothing is overwritten. A PDF is written as it is. Throws Chyba (a
// Czech message naming `nazev`) for what is none of the kinds, a container or XML that the
// hardened readers refuse, and a file that cannot be written (with the space left in `slozka`);
// nothing half-written stays. An ISDOCX whose invoice the ISDOC reader refuses but which holds a
// PDF gives that PDF alone, without a companion, the refusal in `upozorneni`.
PripravenyDoklad priprav_doklad(const QByteArray& obsah, const QString& nazev, const QString& slozka);

// A file chosen on a route: a PDF is the document as it is (nothing is written); an ISDOCX or an
// e-invoice XML is prepared by priprav_doklad into `slozka`. Files over 64 MiB are refused.
PripravenyDoklad priprav_soubor(const QString& soubor, const QString& slozka);

// priprav_soubor for the routes of this process ("ze složky", vornafpdf-import): a non-PDF goes
// into a new numbered folder of the process's run folder "rozbalene/<computer>-<process>-<mark>"
// (slozka_behu: made on first use, removed when the process ends). The file each prepared PDF was
// made from is remembered (puvodni_soubor).
PripravenyDoklad priprav_soubor_procesu(const QString& soubor);
// The file that priprav_soubor_procesu made `pdf` from; empty for any other PDF.
QString puvodni_soubor(const QString& pdf);

// Once a document made from `soubor` (an ISDOCX, an e-invoice XML) is saved with its PDF archived
// as `archivPdf`, the file leaves its folder as a saved PDF does: an ISDOCX is copied beside the
// archived PDF under its name with ".isdocx" (never over another file) and then removed; an XML,
// archived whole as the PDF's companion already, is removed. Returns the ISDOCX's archive copy
// (empty for an XML). Throws Chyba when the copy cannot be made; the file then stays.
QString archivuj_puvodni(const QString& soubor, const QString& archivPdf);

} // namespace vorna
