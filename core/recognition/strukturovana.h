#pragma once
// The structured invoice data of a document, exact and never guessed: an ISDOC file inside the
// PDF or an ISDOCX beside it or inside it, and a European e-invoice (UBL, CII) beside the PDF
// (its ".xml" companion) or inside it ("factur-x.xml", "zugferd-invoice.xml", "xrechnung.xml", …).
#include "core/recognition/vlozene.h"
#include "core/recognition/vysledek.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace vorna {

struct StrukturovanaData {
    ObsahPdf pdf;               // what the PDF carries (embedded files, text and pictures per page)
    QByteArray isdoc;           // an ISDOC invoice found inside the PDF or in an ISDOCX
    QString isdocOdkud;         // where it was found ("faktura.isdoc v PDF", "a.isdocx")
    std::optional<Nalez> efaktura;
    QByteArray efakturaXml;     // the e-invoice as it came, kept with the record
    QString efakturaOdkud;
    QStringList upozorneni;     // Czech messages: what was refused and why
};

// Looks for structured data of the PDF `pdf`: its ".isdocx" and ".xml" companions first, then the
// files embedded in it. `maIsdoc`: an ISDOC companion is there, so no other ISDOC is taken. Never
// throws: a hostile or broken file is refused with a message in `upozorneni` and the rest goes on.
StrukturovanaData najdi_strukturovana(const QString& pdf, bool maIsdoc);

} // namespace vorna
