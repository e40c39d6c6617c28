/*
 * Turns a scanned image into a page PDF and adds it to the work PDF. zapis_stranku has to come
 * before pripoj_stranku with the same paths, as the second consumes the page PDF the first wrote.
 * A failed join also deletes that page PDF, so the page must be written again before another
 * attempt.
 */
#include "core/scan/skenovani.h"

#include "core/common/chyba.h"
#include "core/pdf/pdf.h"
#include "core/scan/stranka_pdf.h"
#include "core/tools/spojovac.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace vorna {

namespace {

void smaz(const QString& cesta) {
    if (QFileInfo::exists(cesta))
        QFile::remove(cesta);
}

// Moves `z` onto `na`, replacing it in one step.
bool presun(const QString& z, const QString& na) {
    std::error_code e;
    std::filesystem::rename(std::filesystem::path(z.toStdU16String()),
                            std::filesystem::path(na.toStdU16String()), e);
    return !e;
}

// The page count of a PDF; -1 when it is missing or cannot be read.
int strany(const QString& pdf) {
    if (!QFileInfo(pdf).isFile())
        return -1;
    try {
        return pocet_stran_pdf(pdf);
    } catch (const Chyba&) {
        return -1;
    }
}

} // namespace

bool SpojovacNastroj::spoj(const QString& prvni, const QString& druhy, const QString& vystup) {
    try {
        spoj_pdf({prvni, druhy}, vystup);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

bool zapis_stranku(const QImage& stranka, const SouboryStranky& soubory) {
    if (!zapis_stranku_pdf(stranka, soubory.strPdf))
        return false;
    // The result is ignored on purpose: without the bitmap the page still counts as written.
    stranka.save(soubory.strBmp, "BMP");
    return true;
}

QString pripoj_stranku(SpojovacStran& spojovac, const SouboryStranky& soubory, int stran) {
    if (!QFileInfo::exists(soubory.prac)) {
        if (presun(soubory.strPdf, soubory.prac))
            return {};
        return QStringLiteral("POZOR - chyba při zápisu PDF. Stránku nelze uložit do ") + soubory.prac + u'.';
    }
    // A join left from earlier could otherwise pass the page count below if the joiner wrote
    // nothing.
    smaz(soubory.oba);
    spojovac.spoj(soubory.prac, soubory.strPdf, soubory.oba);
    // This check stands in for the joiner's own result: with 4 pages so far the join must have 5,
    // and an unreadable one counts as -1.
    if (strany(soubory.oba) != stran + 1 || !presun(soubory.oba, soubory.prac)) {
        smaz(soubory.oba);
        smaz(soubory.strPdf);
        return QStringLiteral("POZOR - chyba při spojování stránek PDF. Stránka nebyla připojena, dosud "
                              "naskenované stránky zůstávají v ") +
               QFileInfo(soubory.prac).fileName() + u'.';
    }
    smaz(soubory.strPdf);
    return {};
}

} // namespace vorna
