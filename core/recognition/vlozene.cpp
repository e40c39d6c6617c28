/*
 * Asks the PDF module what a PDF carries, and unpacks ISDOCX archives held in memory. ArchivIsdocx
 * checks the whole archive when it is built (entry count and names), then finds the invoice entry
 * and reads entries up to a size limit. obsah_isdocx reads the invoice first, because the preview
 * names inside it decide which PDF entry is taken. A refused archive or entry ends in a Chyba that
 * names the container, whereas obsah_pdf turns a Chyba into a message in its result.
 */
#include "core/recognition/vlozene.h"
#include "core/common/chyba.h"
#include "core/recognition/isdoc.h"
#include "core/pdf/modul.h"

#include <zip.h>

#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace vorna {

// A Chyba from the module becomes a result with only the path and the message set; precten stays
// false, which tells callers that the empty lists mean "unknown". Other exceptions pass through.
ObsahPdf obsah_pdf(const QString& pdf) {
    try {
        return modul_pdf().obsah_pdf(pdf);
    } catch (const Chyba& e) {
        // Without the module nothing is known of the PDF here; the message says why.
        ObsahPdf obsah;
        obsah.cesta = pdf;
        obsah.upozorneni << e.zprava();
        return obsah;
    }
}

namespace {

constexpr int k_nejvicPolozekZip = 1000;

// A name of an entry that stays inside the archive (no absolute path, drive or "..").
bool uvnitr_archivu(const QString& jmeno) {
    // Backslashes are unified first, so "..\a" is caught like "../a". "a/../b" and "C:/a" are
    // refused, while "a..b" passes because its dots are no path step.
    const QString cesta = QString(jmeno).replace(u'\\', u'/');
    return !(cesta.startsWith(u'/') || cesta.contains(u':') || cesta == u".."_s || cesta.startsWith(u"../"_s) ||
             cesta.contains(u"/../"_s) || cesta.endsWith(u"/.."_s));
}

} // namespace

namespace {

// An open archive of an ISDOCX and the checks of its entries.
class ArchivIsdocx {
  public:
    // The archive reads from the bytes of `zip` for as long as it is open, so the caller's array
    // must outlive this object and stay unchanged.
    ArchivIsdocx(const QByteArray& zip, const QString& popis) : m_popis(popis) {
        zip_error_t chybaZip;
        zip_error_init(&chybaZip);
        // The archive is read from memory; libzip does not free the buffer (last argument 0).
        zip_source_t* zdroj = zip_source_buffer_create(zip.constData(), zip_uint64_t(zip.size()), 0, &chybaZip);
        if (!zdroj) {
            zip_error_fini(&chybaZip);
            throw chyba(u"rozbalení selhalo"_s);
        }
        m_archiv = zip_open_from_source(zdroj, ZIP_RDONLY | ZIP_CHECKCONS, &chybaZip);
        zip_error_fini(&chybaZip);
        if (!m_archiv) {
            // A successful open hands the source over to the archive; after a failed one it still
            // belongs to this code and must be freed here.
            zip_source_free(zdroj);
            // ZIP data begins with "PK", which tells a damaged archive from some other kind of
            // file.
            throw chyba(zip.startsWith("PK") ? u"poškozený obsah archivu"_s : u"není to archiv ZIP"_s);
        }
        const zip_int64_t polozek = zip_get_num_entries(m_archiv, 0);
        if (polozek > k_nejvicPolozekZip)
            throw chyba(u"archiv má %1 položek, více než %2"_s.arg(QString::number(polozek),
                                                                     QString::number(k_nejvicPolozekZip)));
        for (zip_int64_t n = 0; n < polozek; ++n) {
            const char* nazev = zip_get_name(m_archiv, zip_uint64_t(n), ZIP_FL_ENC_GUESS);
            if (!nazev)
                throw chyba(u"poškozený obsah archivu"_s);
            const QString jmeno = QString::fromUtf8(nazev);
            if (!uvnitr_archivu(jmeno))
                throw chyba(u"položka „%1“ má cestu mimo archiv"_s.arg(jmeno));
            // One name is added per entry, so a position in m_jmena is also the entry's index in
            // the archive; faktura() and obsah_isdocx pass such positions to precti. Skipping an
            // entry here would shift them.
            m_jmena << QString(jmeno).replace(u'\\', u'/');
        }
    }
    ~ArchivIsdocx() {
        if (m_archiv)
            zip_discard(m_archiv);
    }
    // A copy would share the handle, and both destructors would discard it.
    ArchivIsdocx(const ArchivIsdocx&) = delete;
    ArchivIsdocx& operator=(const ArchivIsdocx&) = delete;

    const QStringList& jmena() const { return m_jmena; }

    Chyba chyba(const QString& proc) const {
        return Chyba(u"%1 nelze přečíst: %2; soubor nebyl načten."_s.arg(m_popis, proc));
    }

    // The entry's bytes, read in blocks up to `limit` (the size the archive claims is not trusted);
    // `prilis_velky` is thrown beyond it.
    QByteArray precti(int index, qint64 limit, const Chyba& prilis_velky) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(m_archiv, zip_uint64_t(index), 0, &st) != 0)
            throw chyba(u"poškozený obsah archivu"_s);
        if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE)
            throw chyba(u"nepodporovaná komprese"_s);
        zip_file_t* soubor = zip_fopen_index(m_archiv, zip_uint64_t(index), 0);
        if (!soubor)
            throw chyba(u"poškozená komprimovaná data"_s);
        // Closes the entry on the throws below as well as on return.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> konecSouboru(soubor, zip_fclose);
        QByteArray vysledek;
        char blok[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(soubor, blok, sizeof blok);
            if (n < 0)
                throw chyba(u"poškozená komprimovaná data"_s);
            if (n == 0)
                break;
            // Tested before the append, so the result stays within the limit: with a limit of 100
            // 000, blocks of 65 536 and 34 464 bytes pass, and one byte more throws.
            if (vysledek.size() + n > limit)
                throw prilis_velky;
            vysledek.append(blok, qsizetype(n));
        }
        return vysledek;
    }

    // The one ".isdoc" entry at the root.
    int faktura() const {
        // Backslashes are already "/" in m_jmena, so an invoice stored as "dir\a.isdoc" counts as
        // lying in a folder and is not taken.
        QList<int> faktury;
        for (int i = 0; i < m_jmena.size(); ++i)
            if (!m_jmena[i].contains(u'/') && m_jmena[i].toLower().endsWith(u".isdoc"_s))
                faktury << i;
        if (faktury.isEmpty())
            throw chyba(u"archiv neobsahuje soubor .isdoc"_s);
        if (faktury.size() > 1)
            throw chyba(u"archiv obsahuje více souborů .isdoc"_s);
        return faktury.front();
    }

  private:
    zip_t* m_archiv = nullptr;
    QString m_popis;
    QStringList m_jmena;
};

QByteArray cti_fakturu(const ArchivIsdocx& a, const QString& popis) {
    return a.precti(a.faktura(), k_nejvetsi_xml,
                    Chyba(u"%1: faktura v archivu je větší než %2 MB; soubor nebyl načten."_s.arg(
                        popis, QString::number(k_nejvetsi_xml / (1024 * 1024)))));
}

// The file names of the supplements an ISDOC marks as its preview (Supplement/Preview "true"),
// read with the stream reader (no DOCTYPE is ever expanded: the invoice is checked by the reader
// before it is used, this only looks for names).
QStringList nahledy_isdoc(const QByteArray& isdoc) {
    // vDodatku holds the depth of the open Supplement, 0 outside one. With a Supplement at depth
    // 3, its Filename closes at depth 4 and changes nothing; the end tag met at depth 3 judges the
    // collected name and mark. Broken XML ends the loop and keeps the names found so far.
    QStringList nahledy;
    QXmlStreamReader r(isdoc);
    QString soubor, nahled, prvek;
    int hloubka = 0, vDodatku = 0;
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType t = r.readNext();
        if (t == QXmlStreamReader::DTD)
            return {};
        if (t == QXmlStreamReader::StartElement) {
            ++hloubka;
            prvek = r.name().toString();
            if (prvek == u"Supplement"_s) {
                vDodatku = hloubka;
                soubor.clear();
                nahled.clear();
            }
        } else if (t == QXmlStreamReader::Characters && vDodatku) {
            // Text is appended, not assigned, because the reader may deliver one element's text in
            // several pieces.
            if (prvek == u"Filename"_s)
                soubor += r.text();
            else if (prvek == u"Preview"_s)
                nahled += r.text();
        } else if (t == QXmlStreamReader::EndElement) {
            if (hloubka == vDodatku) {
                if (nahled.trimmed() == u"true"_s && !soubor.trimmed().isEmpty())
                    nahledy << soubor.trimmed().replace(u'\\', u'/');
                vDodatku = 0;
            }
            // Forgets the closed element, so that white space behind it is not added to the file
            // name or the mark.
            prvek.clear();
            --hloubka;
        }
    }
    return nahledy;
}

} // namespace

QByteArray isdoc_z_isdocx(const QByteArray& zip, const QString& popis) {
    const ArchivIsdocx a(zip, popis);
    return cti_fakturu(a, popis);
}

ObsahIsdocx obsah_isdocx(const QByteArray& zip, const QString& popis) {
    const ArchivIsdocx a(zip, popis);
    ObsahIsdocx o;
    o.isdoc = cti_fakturu(a, popis);
    const QStringList& jmena = a.jmena();
    QList<int> pdf;
    for (int i = 0; i < jmena.size(); ++i)
        if (jmena[i].toLower().endsWith(u".pdf"_s))
            pdf << i;
    int vybrany = -1;
    for (const QString& n : nahledy_isdoc(o.isdoc)) {
        // The name must equal the entry's full path, letter case included. A marked supplement
        // that is not in the archive or is no PDF is passed over and the next one tried.
        const int i = int(jmena.indexOf(n));
        if (i >= 0 && pdf.contains(i)) {
            vybrany = i;
            break;
        }
    }
    if (vybrany < 0 && pdf.size() == 1)
        vybrany = pdf.front();
    if (vybrany < 0) {
        // Several PDFs and no usable mark: with "fa.pdf" and "prilohy/a.pdf" the first is taken as
        // the only one at the root; with two at the root none is.
        QList<int> vKoreni;
        for (const int i : pdf)
            if (!jmena[i].contains(u'/'))
                vKoreni << i;
        if (vKoreni.size() == 1)
            vybrany = vKoreni.front();
    }
    // No clear PDF is no error: the invoice is returned with `pdf` empty.
    if (vybrany < 0)
        return o;
    o.pdf = a.precti(vybrany, k_nejvetsiPdfIsdocx,
                     Chyba(u"%1: PDF v archivu je větší než %2 MB; soubor nebyl načten."_s.arg(
                         popis, QString::number(k_nejvetsiPdfIsdocx / (1024 * 1024)))));
    o.nazevPdf = jmena[vybrany].section(u'/', -1);
    return o;
}

} // namespace vorna
