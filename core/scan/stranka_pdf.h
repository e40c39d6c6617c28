#pragma once
// A scanned page as a one-page A4 PDF.
#include <QImage>
#include <QString>

namespace vorna {

// Author, subject and creator of the page PDF.
inline constexpr char16_t k_autor_stranky[] = u"dizeduv";

// Lays the image onto an A4 portrait page (595 × 842 pt), scaled to fill the page with its
// proportions kept and centred on a white background, and writes it as a one-page PDF with
// author, subject and creator "dizeduv". The picture is encoded once, straight from memory:
// a JPEG of quality 95 (grey or colour as the page is), a black-and-white page as its bits;
// the page's other streams are not compressed. False when the image is null or the file cannot
// be written (no file is left behind then; an existing file of that name is replaced only by a
// whole page).
bool zapis_stranku_pdf(const QImage& stranka, const QString& pdf);

} // namespace vorna
