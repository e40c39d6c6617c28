// What a PDF carries besides its pages, read with qpdf's library: a part of the PDF module
// (core/pdf/modul.h), which the programs load at its first use.
#include "core/pdf/modul.h"
#include "core/recognition/vlozene.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QFile>
#include <cmath>
#include <exception>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// Whether the name is a plain file name: no folder, no drive, no "..", no control character.
bool jen_nazev_souboru(const QString& nazev) {
    if (nazev.isEmpty() || nazev == u"."_s || nazev == u".."_s)
        return false;
    for (const QChar c : nazev)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32)
            return false;
    return true;
}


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

ObsahPdf obsah_pdf_qpdf(const QString& pdf) {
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

} // namespace vorna
