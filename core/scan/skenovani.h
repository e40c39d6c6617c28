#pragma once
// The steps of a scan that work on files: a page into its PDF, the page joined to the pages so
// far. They block (the image encoder, the external joiner): the scan flow (flows/sken) runs them
// off the window thread. The files are those of the scan's own work folder (slozka_skenu.h).
#include "core/scan/slozka_skenu.h"

#include <QImage>
#include <QString>

namespace vorna {

// The page joiner: one PDF with every page of `prvni` followed by every page of `druhy`,
// written to `vystup`. True when the joiner ran (the caller checks the output itself).
class SpojovacStran {
  public:
    virtual ~SpojovacStran() = default;
    virtual bool spoj(const QString& prvni, const QString& druhy, const QString& vystup) = 0;
};

// The page joiner of the tools (spoj_pdf). False when it failed (the output is then not there).
class SpojovacNastroj : public SpojovacStran {
  public:
    bool spoj(const QString& prvni, const QString& druhy, const QString& vystup) override;
};

// The scanned page as "_str.pdf" (from memory), then recorded as "_str.bmp". False when the page
// PDF cannot be written.
bool zapis_stranku(const QImage& stranka, const SouboryStranky& soubory);

// Appends "_str.pdf" to the work PDF "_prac.pdf" that holds `stran` pages (the first page becomes
// the work PDF itself). The joined file replaces the work PDF only when it holds the pages so far
// and the new one; otherwise the work PDF stays as it was. Empty when done, else the Czech message.
QString pripoj_stranku(SpojovacStran& spojovac, const SouboryStranky& soubory, int stran);

} // namespace vorna
