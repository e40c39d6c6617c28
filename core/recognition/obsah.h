#pragma once
// What the pages of a PDF say when it has no structured data: its text layer, its scanned pages
// read by OCR and the payment QR codes on its rendered pages. Reading it takes the tools' time and
// touches no form, so it may run on a worker thread; applying it to the form is quick.
#include "core/recognition/dataqr.h"
#include "core/recognition/text.h"
#include "core/recognition/vlozene.h"
#include <QFuture>
#include <QList>
#include <QMap>
#include <QStringList>
#include <optional>

namespace vorna {

struct ObsahStran {
    std::optional<Nalez> text; // the text layer
    std::optional<Nalez> ocr;  // the scanned pages
    QList<QStringList> kody;   // QR codes read on rendered pages
    QStringList upozorneni;    // Czech messages of a tool that failed or ran too long
};

// What the reading of the pages is to do.
struct CteniStran {
    bool qrNalezen = false;       // payment data were found already: no page is rendered for a code
    bool obrazkyPrecteny = false; // the QR search has read the pictures of the scanned pages
                                  // (not so after obrazky_mimo_skeny): they are not read again
    QList<Pole> vyplneno;         // fields the more trusted sources gave: when they are all the
                                  // pages can give, the pages are not read at all
};

// The scanned pages that precti_strany renders (the first k_nejvicStranOcr scans), numbered from 1.
QList<int> ctene_skeny(const ObsahPdf& pdf);
// The pictures the QR search needs to read when the scanned pages' pictures are read on the
// rendered pages instead (each picture once): every picture of the PDF but those of the pages of
// ctene_skeny (and not shown on another page). No value when there is no such page.
std::optional<QList<int>> obrazky_mimo_skeny(const ObsahPdf& pdf);

// The fields that the pages' text can give.
const QList<Pole>& pole_stran();

// Reads the text layer of pages with text, and renders the scanned pages (a picture of the whole
// page without text, at least A6; at a resolution chosen from the page's size, k_dpiStranky at
// most) for OCR and their QR codes and, unless payment data were found, the pages whose code may
// be drawn as vector graphics; at most k_nejvicStranOcr pages are rendered, read at the same time.
// Never throws: a failing tool is a message.
ObsahStran precti_strany(const ObsahPdf& pdf, const CteniStran& co, const VlastniFirma& vlastni);
// The same for a PDF whose embedded pictures nobody has read (a finished scan).
ObsahStran precti_strany(const ObsahPdf& pdf, bool qrNalezen, const VlastniFirma& vlastni);

// The same for the PDF at `pdf` on a worker thread of Qt's global pool (obsah_pdf included).
QFuture<ObsahStran> precti_strany_na_pozadi(const QString& pdf, bool qrNalezen, const VlastniFirma& vlastni);

struct PouzitiStran {
    bool qr = false;      // a payment code of a rendered page was shown
    bool faktura = false; // enough was found for a received invoice
};

// Applies what was read in the order of trust: a payment code first (into `data`, shown with
// ukaz_dataqr, its supplier from the address book), then the text layer, then OCR, each only where
// no more trusted source gave a value (`zdroje`).
PouzitiStran pouzij_strany(const ObsahStran& o, Formular& form, QMap<Pole, Zdroj>& zdroje, DataQr& data,
                           const HledaniDodavatele& dodavatel);

// A payment code without an invoice block says nothing of the base and the VAT: the zero that
// ukaz_dataqr shows for them is no value of the code, and a less trusted source may still give them.
void bez_castek_kodu(const DataQr& data, QMap<Pole, Zdroj>& zdroje);

} // namespace vorna
