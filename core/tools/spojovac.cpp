#include "core/tools/spojovac.h"
#include "core/common/proces.h"
#include "core/common/soubory.h"
#include "core/tools/nastroje.h"
#include "core/pdf/pdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>
#include <string>
#include <system_error>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

std::filesystem::path cesta_fs(const QString& s) {
    const QByteArray u = QDir::toNativeSeparators(s).toUtf8();
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(u.constData()),
                                               static_cast<size_t>(u.size())));
}

Proces prikaz_qpdf(const QString& qpdf, const QStringList& vstupy, const QString& vystup) {
    Proces p;
    p.program = qpdf;
    p.argumenty = QStringList{u"--empty"_s, u"--pages"_s} + vstupy + QStringList{u"--"_s, vystup};
    p.skryty = true;
    return p;
}

Proces prikaz_pdftk(const QStringList& vstupy, const QString& vystup) {
    // the table's command, with every input before "cat"
    Proces p = prikaz_spojovac(vstupy.value(0), vstupy.value(1), vystup);
    p.argumenty = vstupy + QStringList{u"cat"_s, u"output"_s, vystup};
    return p;
}

// The joiner's command writing into `vystup`: a pdftk that the office put into the program
// folder first; otherwise qpdf, which joins the same pages some 25 times faster than the
// system's pdftk (a Java program that spends a quarter of a second starting up); the system's
// pdftk where qpdf is missing.
Proces prikaz(const QStringList& vstupy, const QString& vystup) {
    const QString pdftk = cesta_nastroje(Nastroj::Spojovac);
    if (!pdftk.isEmpty() && pdftk.startsWith(program_folder()))
        return prikaz_pdftk(vstupy, vystup);
    if (const QString qpdf = QStandardPaths::findExecutable(u"qpdf"_s); !qpdf.isEmpty())
        return prikaz_qpdf(qpdf, vstupy, vystup);
    if (!pdftk.isEmpty())
        return prikaz_pdftk(vstupy, vystup);
    throw Chyba(u"Nenalezen program pro spojování PDF (pdftk ani qpdf)."_s);
}

} // namespace

void spoj_pdf(const QStringList& vstupy, const QString& vystup) {
    if (vstupy.isEmpty())
        throw Chyba(u"Není zadán žádný PDF soubor ke spojení."_s);
    int stran = 0;
    for (const QString& v : vstupy) {
        try {
            stran += pocet_stran_pdf(v);
        } catch (const Chyba& e) {
            throw Chyba(u"PDF nelze spojit: %1"_s.arg(e.zprava()));
        }
    }
    const QFileInfo cil(vystup);
    QTemporaryFile docasny(cil.absolutePath() + u"/."_s + cil.fileName() + u".XXXXXX"_s);
    if (!docasny.open())
        throw Chyba(u"Soubor %1 nelze vytvořit: %2"_s.arg(vystup, docasny.errorString()));
    docasny.close(); // the name stays ours; the joiner writes the file
    const QString spojeny = docasny.fileName();

    const Proces p = prikaz(vstupy, spojeny);
    if (!start_process(p, true))
        throw Chyba(u"Program %1 pro spojování PDF nelze spustit."_s.arg(p.program));
    int vysledek = 0;
    try {
        vysledek = pocet_stran_pdf(spojeny);
    } catch (const Chyba& e) {
        throw Chyba(u"Spojování PDF selhalo: %1"_s.arg(e.zprava()));
    }
    if (vysledek != stran)
        throw Chyba(u"Spojování PDF selhalo: spojený soubor má %1 stran místo %2."_s.arg(vysledek).arg(stran));

    // a temporary file is made for its owner only; the joined file gets the usual permissions
    QFile::setPermissions(spojeny, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                       QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    std::error_code chyba;
    std::filesystem::rename(cesta_fs(spojeny), cesta_fs(cil.absoluteFilePath()), chyba);
    if (chyba)
        throw Chyba(u"Soubor %1 nelze zapsat: %2"_s.arg(vystup, QString::fromLocal8Bit(chyba.message())));
    docasny.setAutoRemove(false); // it is `vystup` now
}

} // namespace vorna
