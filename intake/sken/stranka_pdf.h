#pragma once
// A scanned page as a one-page A4 PDF.
#include <QImage>
#include <QString>

namespace vorna {

// Author, subject and creator of the page PDF.
inline constexpr char16_t k_autor_stranky[] = u"dizeduv";

// Lays the image onto an A4 portrait page (210 × 297 mm), scaled to fill the page with its
// proportions kept and centred on a white background, and writes it as a one-page PDF with
// author, subject and creator "dizeduv". False when the image is null or the file cannot be
// written (no file is left behind then).
bool zapis_stranku_pdf(const QImage& stranka, const QString& pdf);

} // namespace vorna
