#include "core/recognition/vlozene.h"
#include "core/common/chyba.h"
#include "core/recognition/isdoc.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <zip.h>

#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Collects decoded stream data and stops as soon as there is more than the limit: a small
// compressed stream that would unpack to gigabytes ends after the limit, not after the gigabytes.
class OmezenySber : public Pipeline {
  public:
    explicit OmezenySber(qint64 limit) : Pipeline("vorna-limit", nullptr), m_limit(limit) {}
    void write(unsigned char const* data, size_t len) override {
        if (m_data.size() + qint64(len) > m_limit) {
            m_prekroceno = true;
            throw std::length_error("limit");
        }
        m_data.append(reinterpret_cast<const char*>(data), qsizetype(len));
    }
    void finish() override {}
    QByteArray& data() { return m_data; }
    bool prekroceno() const { return m_prekroceno; }

  private:
    qint64 m_limit;
    QByteArray m_data;
    bool m_prekroceno = false;
};

bool fakturni_soubor(const QString& nazev) {
    const QString n = nazev.toLower();
    return n.endsWith(u".isdoc"_s) || n.endsWith(u".isdocx"_s) || n.endsWith(u".xml"_s);
}

QString text_pdf(const std::string& s) {
    // File names of PDFs are PDFDocEncoding or UTF-16; qpdf's getUTF8Value has already decoded
    // them where it could, so what comes here is UTF-8.
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool ma_slovnik(QPDFObjectHandle zdroje, const char* klic) {
    if (!zdroje.isDictionary())
        return false;
    QPDFObjectHandle d = zdroje.getKey(klic);
    return d.isDictionary() && !d.getKeys().empty();
}

// Fonts in the page's resources or in those of the forms it draws (one level down, which is
// where generated invoices put them).
bool ma_text(QPDFPageObjectHelper& strana) {
    QPDFObjectHandle zdroje = strana.getAttribute("/Resources", false);
    if (ma_slovnik(zdroje, "/Font"))
        return true;
    if (!ma_slovnik(zdroje, "/XObject"))
        return false;
    QPDFObjectHandle xo = zdroje.getKey("/XObject");
    for (const std::string& k : xo.getKeys()) {
        QPDFObjectHandle o = xo.getKey(k);
        if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Form") &&
            ma_slovnik(o.getDict().getKey("/Resources"), "/Font"))
            return true;
    }
    return false;
}

// Rectangles ("re") in the page's content: a QR code drawn as vector graphics is hundreds of them,
// a page of text and table rules a few dozen.
bool kresba_kodu(QPDFPageObjectHelper& strana) {
    constexpr int k_obdelnikuKodu = 150;
    int obdelniku = 0;
    for (QPDFObjectHandle proud : strana.getPageContents()) {
        OmezenySber sber(4 * 1024 * 1024);
        try {
            proud.pipeStreamData(&sber, 0, qpdf_dl_generalized, true, false);
        } catch (const std::exception&) {
        }
        const QByteArray& d = sber.data();
        for (qsizetype i = d.indexOf(" re"); i >= 0; i = d.indexOf(" re", i + 3))
            if (i + 3 == d.size() || QChar::isSpace(uchar(d[i + 3])))
                if (++obdelniku >= k_obdelnikuKodu)
                    return true;
    }
    return false;
}

// The pixels of the page's pictures together: a scanned page is a picture of the whole page, a
// payment code or a logo on an otherwise empty page a small one.
double pixely_obrazku(QPDFPageObjectHelper& strana) {
    double v = 0;
    for (auto [nazev, obr] : strana.getImages()) {
        QPDFObjectHandle d = obr.getDict();
        QPDFObjectHandle w = d.getKey("/Width"), h = d.getKey("/Height");
        if (w.isNumber() && h.isNumber())
            v += std::max(0.0, w.getNumericValue()) * std::max(0.0, h.getNumericValue());
    }
    return v;
}

struct Cteni {
    ObsahPdf& obsah;
    std::set<std::string> videne; // attached files already taken (by object id)

    void pridej(QPDFFileSpecObjectHelper spec, const std::string& klic) {
        QPDFObjectHandle o = spec.getObjectHandle();
        const std::string id = o.isIndirect() ? o.getObjGen().unparse(' ') : klic;
        if (!videne.insert(id).second)
            return;
        QString nazev = text_pdf(spec.getFilename());
        if (nazev.isEmpty())
            nazev = text_pdf(klic);
        if (!jen_nazev_souboru(nazev)) {
            obsah.upozorneni << u"Vložený soubor „%1“ má v názvu cestu; nebyl přečten."_s.arg(nazev);
            return;
        }
        QPDFObjectHandle proud = spec.getEmbeddedFileStream();
        if (!proud.isStream()) {
            obsah.upozorneni << u"Vložený soubor „%1“ nemá obsah; nebyl přečten."_s.arg(nazev);
            return;
        }
        VlozenySoubor s{nazev, -1, {}};
        if (fakturni_soubor(nazev)) {
            OmezenySber sber(k_nejvetsiVlozeny);
            bool ok = false;
            try {
                ok = proud.pipeStreamData(&sber, 0, qpdf_dl_all, true, false);
            } catch (const std::exception&) {
                ok = false;
            }
            if (sber.prekroceno()) {
                obsah.upozorneni << u"Vložený soubor „%1“ je větší než %2 MB; nebyl přečten."_s.arg(
                    nazev, QString::number(k_nejvetsiVlozeny / (1024 * 1024)));
                return;
            }
            if (!ok) {
                obsah.upozorneni << u"Vložený soubor „%1“ nelze rozbalit; nebyl přečten."_s.arg(nazev);
                return;
            }
            s.obsah = std::move(sber.data());
            s.velikost = s.obsah.size();
        } else {
            QPDFObjectHandle params = proud.getDict().getKey("/Params");
            if (params.isDictionary() && params.getKey("/Size").isInteger())
                s.velikost = params.getKey("/Size").getIntValue();
        }
        obsah.soubory << s;
    }
};

} // namespace

bool jen_nazev_souboru(const QString& nazev) {
    if (nazev.isEmpty() || nazev == u"."_s || nazev == u".."_s)
        return false;
    for (const QChar c : nazev)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}

ObsahPdf obsah_pdf(const QString& pdf) {
    ObsahPdf obsah;
    obsah.cesta = pdf;
    try {
        QPDF q;
        q.setSuppressWarnings(true);
        q.setAttemptRecovery(true);
        const QByteArray cesta = QFile::encodeName(pdf);
        q.processFile(cesta.constData());

        QPDFPageDocumentHelper dokument(q);
        std::vector<QPDFPageObjectHelper> strany = dokument.getAllPages();
        obsah.stran = int(strany.size());
        int priloh = 0;
        for (QPDFPageObjectHelper& s : strany) {
            obsah.textNaStrance << ma_text(s);
            obsah.obrazNaStrance << !s.getImages().empty();
            obsah.kresbaKodu << kresba_kodu(s);
            // A6 is 298 × 420 points; a smaller page is a picture of its own (a code, a logo).
            const QPDFObjectHandle::Rectangle r = s.getCropBox().getArrayAsRectangle();
            const double a = std::abs(r.urx - r.llx), b = std::abs(r.ury - r.lly);
            obsah.velikost << QSizeF(a, b);
            obsah.sken << (obsah.obrazNaStrance.back() && !obsah.textNaStrance.back() && std::min(a, b) >= 290 &&
                           std::max(a, b) >= 410 &&
                           pixely_obrazku(s) >= std::min(0.25 * (a / 72 * 100) * (b / 72 * 100), 1e6));
            QPDFObjectHandle annots = s.getObjectHandle().getKey("/Annots");
            if (annots.isArray())
                for (QPDFObjectHandle a : annots.aitems())
                    if (a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/FileAttachment") &&
                        a.getKey("/FS").isDictionary())
                        ++priloh;
        }

        if (obsah.sken.contains(true)) {
            for (QPDFObjectHandle o : q.getAllObjects())
                if (o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Image"))
                    obsah.obrazky << o.getObjectID();
            for (QPDFPageObjectHelper& s : strany) {
                QList<int> cisla;
                for (auto [nazev, obr] : s.getImages()) {
                    if (!obr.isIndirect())
                        continue;
                    cisla << obr.getObjectID();
                    for (const char* maska : {"/SMask", "/Mask"}) {
                        QPDFObjectHandle m = obr.getDict().getKey(maska);
                        if (m.isStream() && m.isIndirect())
                            cisla << m.getObjectID();
                    }
                }
                obsah.obrazkyStrany << cisla;
            }
        }

        QPDFEmbeddedFileDocumentHelper vlozene(q);
        const auto soubory = vlozene.getEmbeddedFiles();
        if (int(soubory.size()) + priloh > k_nejvicVlozenych) {
            obsah.upozorneni << u"PDF obsahuje %1 vložených souborů, více než %2; vložené soubory nebyly čteny."_s.arg(
                QString::number(int(soubory.size()) + priloh), QString::number(k_nejvicVlozenych));
            obsah.precten = true;
            return obsah;
        }
        Cteni cteni{obsah, {}};
        for (const auto& [klic, spec] : soubory)
            cteni.pridej(*spec, klic);
        for (QPDFPageObjectHelper& s : strany) {
            QPDFObjectHandle annots = s.getObjectHandle().getKey("/Annots");
            if (!annots.isArray())
                continue;
            for (QPDFObjectHandle a : annots.aitems())
                if (a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/FileAttachment") &&
                    a.getKey("/FS").isDictionary())
                    cteni.pridej(QPDFFileSpecObjectHelper(a.getKey("/FS")), std::string());
        }
        obsah.precten = true;
    } catch (const std::exception&) {
        // What qpdf cannot read is left to the other tools: nothing is known of it here.
        obsah = ObsahPdf{};
        obsah.cesta = pdf;
    }
    return obsah;
}

namespace {

constexpr int k_nejvicPolozekZip = 1000;

// A name of an entry that stays inside the archive (no absolute path, drive or "..").
bool uvnitr_archivu(const QString& jmeno) {
    const QString cesta = QString(jmeno).replace(u'\\', u'/');
    return !(cesta.startsWith(u'/') || cesta.contains(u':') || cesta == u".."_s || cesta.startsWith(u"../"_s) ||
             cesta.contains(u"/../"_s) || cesta.endsWith(u"/.."_s));
}

} // namespace

namespace {

// An open archive of an ISDOCX and the checks of its entries.
class ArchivIsdocx {
  public:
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
            zip_source_free(zdroj);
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
            m_jmena << QString(jmeno).replace(u'\\', u'/');
        }
    }
    ~ArchivIsdocx() {
        if (m_archiv)
            zip_discard(m_archiv);
    }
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
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> konecSouboru(soubor, zip_fclose);
        QByteArray vysledek;
        char blok[65536];
        for (;;) {
            const zip_int64_t n = zip_fread(soubor, blok, sizeof blok);
            if (n < 0)
                throw chyba(u"poškozená komprimovaná data"_s);
            if (n == 0)
                break;
            if (vysledek.size() + n > limit)
                throw prilis_velky;
            vysledek.append(blok, qsizetype(n));
        }
        return vysledek;
    }

    // The one ".isdoc" entry at the root.
    int faktura() const {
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
        const int i = int(jmena.indexOf(n));
        if (i >= 0 && pdf.contains(i)) {
            vybrany = i;
            break;
        }
    }
    if (vybrany < 0 && pdf.size() == 1)
        vybrany = pdf.front();
    if (vybrany < 0) {
        QList<int> vKoreni;
        for (const int i : pdf)
            if (!jmena[i].contains(u'/'))
                vKoreni << i;
        if (vKoreni.size() == 1)
            vybrany = vKoreni.front();
    }
    if (vybrany < 0)
        return o;
    o.pdf = a.precti(vybrany, k_nejvetsiPdfIsdocx,
                     Chyba(u"%1: PDF v archivu je větší než %2 MB; soubor nebyl načten."_s.arg(
                         popis, QString::number(k_nejvetsiPdfIsdocx / (1024 * 1024)))));
    o.nazevPdf = jmena[vybrany].section(u'/', -1);
    return o;
}

} // namespace vorna
