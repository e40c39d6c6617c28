#pragma once
// The page joiner: all pages of several PDFs, one after another, in one PDF.
#include "core/common/chyba.h"
#include <QString>
#include <QStringList>

namespace vorna {

// Joins all pages of `vstupy`, in their order, into `vystup`: with the pdftk of the program
// folder when the office installed one there, else with qpdf, else with the system's pdftk. The joined file is made under a temporary name in
// the folder of `vystup` and checked: it must be a readable PDF with as many pages as all inputs
// together. Only then does it take the place of `vystup` (replacing a file of that name, which
// may also be one of the inputs). On a failure `vystup` stays as it was, no temporary file is
// left, and Chyba says in Czech what failed. Waits for the joiner without processing events.
void spoj_pdf(const QStringList& vstupy, const QString& vystup);

} // namespace vorna
