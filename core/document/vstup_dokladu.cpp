/*
 * Recognises an incoming document by its content and turns it into a PDF, with a companion file
 * where it came as structured data. priprav_soubor_procesu makes a working folder and calls
 * priprav_soubor, which checks the file and passes its bytes to priprav_doklad for writing. New
 * files get a temporary name and are then renamed, so a name in the folder stands for a complete
 * file. The origin of a prepared PDF is kept in a map of the process, where puvodni_soubor finds
 * it; archivuj_puvodni deals with the source file and belongs after the save.
 */
#include "core/document/vstup_dokladu.h"
#include "core/common/chyba.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include "core/document/tisk_faktury.h"
#include "core/recognition/efaktura.h"
#include "core/recognition/isdoc.h"
#include "core/recognition/vlozene.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <QMap>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

constexpr qint64 k_nejvetsiVstup = 64 * 1024 * 1024;

bool je_pdf(const QByteArray& b) {
    return b.left(1024).contains("%PDF-");
}

// The name of `nazev` without its extension, fit for a file name of this computer.
QString zaklad_nazvu(const QString& nazev) {
    // Backslashes become slashes so that a Windows path is cut to its last part on any platform:
    // "C:\a\faktura.1.xml" gives "faktura.1".
    QString z = QFileInfo(QString(nazev).replace(u'\\', u'/')).completeBaseName();
    for (QChar& c : z)
        if (c == u'/' || c == u':' || c.unicode() < 32 || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            c = u'_';
    z = z.trimmed();
    // Leading dots would make a hidden file or a name such as "..".
    while (z.startsWith(u'.'))
        z.remove(0, 1);
    // The cut to 120 characters leaves room for "_n", the extension and the temporary suffix.
    return z.isEmpty() ? u"doklad"_s : z.left(120);
}

// The first name "<zaklad>[_n]" under which no file of the document lies in `slozka` yet.
QString volny_zaklad(const QString& slozka, const QString& zaklad) {
    // The PDF and its companion share one base, so a base counts as free only when none of the
    // listed extensions is taken: with "faktura.xml" in the folder the result is "faktura_2".
    // Nothing is reserved here; presun_na_misto still refuses a name taken in the meantime.
    for (int n = 1;; ++n) {
        const QString z = QDir(slozka).filePath(n == 1 ? zaklad : zaklad + u'_' + QString::number(n));
        bool volny = true;
        for (const char* p : {".pdf", ".isdoc", ".xml", ".txq", ".eml", ".isdocx"})
            volny = volny && !QFileInfo::exists(z + QString::fromLatin1(p));
        if (volny)
            return z;
    }
}

// Lies in the target's own folder, so the later rename stays on one volume. The process id and a
// random number keep parallel writers apart.
QString docasny(const QString& cil) {
    return cil + u".part-"_s + QString::number(QCoreApplication::applicationPid()) + u'-' +
           QString::number(QRandomGenerator::global()->generate(), 36);
}

Chyba chyba_zapisu(const QString& soubor) {
    return Chyba(u"Soubor %1 nelze zapsat. %2"_s.arg(QDir::toNativeSeparators(soubor),
                                                     volne_misto(QFileInfo(soubor).absolutePath())));
}

// Puts the file whole under its name, never over another one: a temporary name first, then renamed.
void presun_na_misto(const QString& docasnySoubor, const QString& cil) {
    // QFile::rename does not overwrite an existing file, and the rule that nothing is replaced
    // rests on that.
    if (!QFile::rename(docasnySoubor, cil)) {
        QFile::remove(docasnySoubor);
        throw Chyba(u"Soubor %1 nelze zapsat: soubor tohoto jména už existuje."_s.arg(QDir::toNativeSeparators(cil)));
    }
}

void zapis_novy(const QString& cil, const QByteArray& obsah) {
    const QString d = docasny(cil);
    QFile f(d);
    // NewOnly refuses an existing file, and flush() brings out an error, such as a full disk,
    // while it can still be reported.
    const bool ok = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(obsah) == obsah.size() && f.flush();
    f.close();
    if (!ok || QFileInfo(d).size() != obsah.size()) {
        QFile::remove(d);
        throw chyba_zapisu(cil);
    }
    presun_na_misto(d, cil);
}

// The files written so far, removed unless the preparation ends well.
class Zapsane {
  public:
    ~Zapsane() {
        if (!m_hotovo)
            for (const QString& s : m_soubory)
                QFile::remove(s);
    }
    void pridej(const QString& s) { m_soubory << s; }
    void hotovo() { m_hotovo = true; }

  private:
    QStringList m_soubory;
    bool m_hotovo = false;
};

void vykresli_do(const EFakturaDoklad& f, const QString& cil, const QString& puvod) {
    // Drawn under a temporary name because vykresli_fakturu would replace an existing target; the
    // rename afterwards does not.
    const QString d = docasny(cil);
    try {
        vykresli_fakturu(f, d, puvod);
    } catch (...) {
        QFile::remove(d);
        throw;
    }
    presun_na_misto(d, cil);
}

} // namespace

DruhVstupu druh_vstupu(const QByteArray& zacatek) {
    if (je_pdf(zacatek))
        return DruhVstupu::Pdf;
    // The ZIP signature alone decides, so any ZIP gets this kind; its content is examined by
    // obsah_isdocx in priprav_doklad.
    if (zacatek.startsWith("PK\x03\x04"))
        return DruhVstupu::Isdocx;
    if (druh_efaktury(zacatek) != DruhEFaktury::Zadna)
        return DruhVstupu::EFaktura;
    if (je_isdoc_xml(zacatek))
        return DruhVstupu::Isdoc;
    return DruhVstupu::Jiny;
}

DruhVstupu druh_souboru(const QString& soubor) {
    const QFileInfo fi(soubor);
    QFile f(soubor);
    // A folder or a named pipe is turned away before open(), which could block on a pipe.
    if (!fi.isFile() || !f.open(QIODevice::ReadOnly))
        return DruhVstupu::Jiny;
    return druh_vstupu(f.read(k_nejvetsi_xml));
}

PripravenyDoklad priprav_doklad(const QByteArray& obsah, const QString& nazev, const QString& slozka) {
    const QString popis = u"„%1“"_s.arg(QFileInfo(QString(nazev).replace(u'\\', u'/')).fileName());
    const QString zaklad = volny_zaklad(slozka, zaklad_nazvu(nazev));
    PripravenyDoklad v;
    v.pdf = zaklad + u".pdf"_s;
    Zapsane zapsane;
    switch (druh_vstupu(obsah)) {
    case DruhVstupu::Pdf:
        zapis_novy(v.pdf, obsah);
        break;
    case DruhVstupu::Isdocx: {
        const ObsahIsdocx o = obsah_isdocx(obsah, u"ISDOCX "_s + popis);
        // The invoice must be one the ISDOC reader takes; its PDF is the document. A PDF beside an
        // invoice that is refused is still the document, without the invoice.
        EFakturaDoklad f;
        try {
            f = precti_fakturu(o.isdoc, u"Faktura ISDOC v "_s + popis);
        } catch (const Chyba& e) {
            // Without a PDF in the container there is nothing to fall back on, so the refusal goes
            // on to the caller. With one, the break leaves `spolecnik` empty and the message in
            // `upozorneni`.
            if (!je_pdf(o.pdf))
                throw;
            zapis_novy(v.pdf, o.pdf);
            v.upozorneni = e.zprava();
            break;
        }
        v.spolecnik = zaklad + u".isdoc"_s;
        zapis_novy(v.spolecnik, o.isdoc);
        zapsane.pridej(v.spolecnik);
        if (je_pdf(o.pdf)) {
            zapis_novy(v.pdf, o.pdf);
        } else {
            vykresli_do(f, v.pdf, popis);
            v.vykresleno = true;
        }
        break;
    }
    case DruhVstupu::EFaktura:
    case DruhVstupu::Isdoc: {
        const bool isdoc = druh_vstupu(obsah) == DruhVstupu::Isdoc;
        // Parsed before anything is written, so a refused XML leaves no file behind.
        const EFakturaDoklad f = precti_fakturu(obsah, (isdoc ? u"Faktura ISDOC "_s : u"E-faktura "_s) + popis);
        v.spolecnik = zaklad + (isdoc ? u".isdoc"_s : u".xml"_s);
        zapis_novy(v.spolecnik, obsah);
        zapsane.pridej(v.spolecnik);
        vykresli_do(f, v.pdf, popis);
        v.vykresleno = true;
        break;
    }
    case DruhVstupu::Jiny:
        throw Chyba(u"Soubor %1 není dokument PDF, ISDOCX ani elektronická faktura (UBL, CII, ISDOC); nebyl "
                    "načten."_s.arg(popis));
    }
    // Reached only when no step threw; from here on the companion stays.
    zapsane.hotovo();
    return v;
}

PripravenyDoklad priprav_soubor(const QString& soubor, const QString& slozka) {
    const QString nazev = QDir::toNativeSeparators(soubor);
    const QFileInfo fi(soubor);
    if (!fi.exists())
        throw Chyba(u"Soubor %1 neexistuje."_s.arg(nazev));
    if (!fi.isFile())
        throw Chyba(u"%1 není obyčejný soubor (je to složka, pojmenovaná roura nebo zařízení); načíst lze jen "
                    "soubor PDF."_s.arg(nazev));
    // A PDF is returned under its own path before the size limit is applied, and `slozka` is not
    // used for it.
    if (druh_souboru(soubor) == DruhVstupu::Pdf)
        return {soubor, {}, false, {}};
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(u"Soubor %1 nelze otevřít: %2"_s.arg(nazev, f.errorString()));
    // One byte over the limit is enough to tell a file that is too large from one of exactly 64
    // MiB, without reading the rest.
    const QByteArray obsah = f.read(k_nejvetsiVstup + 1);
    if (obsah.size() > k_nejvetsiVstup)
        throw Chyba(u"Soubor %1 je větší než %2 MB; nebyl načten."_s.arg(
            nazev, QString::number(k_nejvetsiVstup / (1024 * 1024))));
    if (druh_vstupu(obsah) == DruhVstupu::Jiny)
        throw Chyba(u"Soubor %1 není dokument PDF; nebyl načten."_s.arg(nazev));
    return priprav_doklad(obsah, fi.fileName(), slozka);
}

namespace {

// A new empty numbered folder for one document in the run's folder `slozka`. Throws Chyba.
QString nova_slozka(const QString& slozka) {
    // Shared by the whole process, so no number is given out twice, even to parallel calls.
    static std::atomic<int> pocet{0};
    for (;;) {
        const QString s = slozka + u'/' + QString::number(++pocet);
        if (QDir().mkdir(s))
            return s;
        // A folder that exists already just leads to the next number. Any other failure must
        // throw, or the loop would never end.
        if (!QFileInfo::exists(s))
            throw Chyba(u"Pracovní složku dokladu %1 nelze vytvořit. %2"_s.arg(QDir::toNativeSeparators(s),
                                                                               volne_misto(slozka)));
    }
}

} // namespace

namespace {

// The key is the path exactly as priprav_soubor returned it; another spelling of the same path
// finds nothing.
QMap<QString, QString>& puvodni() {
    static QMap<QString, QString> m;
    return m;
}

} // namespace

QString puvodni_soubor(const QString& pdf) {
    return puvodni().value(pdf);
}

QString archivuj_puvodni(const QString& soubor, const QString& archivPdf) {
    if (druh_souboru(soubor) != DruhVstupu::Isdocx) {
        QFile::remove(soubor);
        return {};
    }
    const QFileInfo a(archivPdf);
    const QString kopie =
        zkopiruj_pod_volnym_nazvem(soubor, a.dir().filePath(a.completeBaseName() + u".isdocx"_s));
    // Removed only after the copy is made, so an exception from the copying leaves the source in
    // place.
    QFile::remove(soubor);
    return kopie;
}

PripravenyDoklad priprav_soubor_procesu(const QString& soubor) {
    // A PDF needs no folder and a path that is no file ends in an exception, so neither leaves an
    // empty numbered folder behind.
    if (druh_souboru(soubor) == DruhVstupu::Pdf || !QFileInfo(soubor).isFile())
        return priprav_soubor(soubor, QString());
    // One folder per process and program folder, a numbered folder in it per document.
    const PripravenyDoklad p =
        priprav_soubor(soubor, nova_slozka(slozka_behu_programu(u"rozbalene"_s)));
    // Kept as an absolute path, so a later change of the working directory does not matter.
    puvodni().insert(p.pdf, QFileInfo(soubor).absoluteFilePath());
    return p;
}

} // namespace vorna
