#pragma once
// Pages that are only a picture (a scan): rendered by mutool, read by Tesseract with its Czech
// language data, and searched for a payment QR code.
#include "core/recognition/text.h"
#include <QByteArray>
#include <QList>
#include <QString>

namespace vorna {

// Resolution of the rendered page: a 2 cm QR code gets some 240 pixels, Tesseract its usual 300 dpi.
constexpr int k_dpiStranky = 300;
// Pages read by OCR: the invoice's data stand on its first pages.
constexpr int k_nejvicStranOcr = 2;

// Renders the page `strana` (from 1) of `pdf` as a grey PNG of k_dpiStranky into `slozka`;
// returns its path. Throws Chyba (Czech) as vystup_programu does.
QString vykresli_stranu(const QString& pdf, int strana, const QString& slozka, int casMs = 60000);

// The lines Tesseract reads on the picture (Czech language data, "ces"), in PDF points from the
// page's top-left corner as the text layer gives them. Throws Chyba (Czech) when tesseract is not
// installed, fails or runs longer than `casMs`.
QList<RadekTextu> ocr_obrazku(const QString& png, int strana, int casMs = 120000);

// The QR codes' texts on the picture, read by the barcode reader (each code's lines); empty when
// there is none.
QList<QStringList> qr_na_obrazku(const QString& png, int casMs = 30000);

} // namespace vorna
