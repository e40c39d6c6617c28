#include "tools/razitko/pdf.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <algorithm>
#include <exception>
#include <memory>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <string>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

// An opened PDF. qpdf reads from the bytes kept here (they must live as long as the document);
// reading the file ourselves keeps file names out of qpdf, whatever their letters.
struct Dokument {
    QByteArray data;
    QPDF pdf;
};

QString text_chyby(const std::exception& e) { return QString::fromUtf8(e.what()); }

std::unique_ptr<Dokument> otevri(const QString& cesta) {
    auto d = std::make_unique<Dokument>();
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(u"Soubor %1 nelze otevřít: %2"_s.arg(cesta, f.errorString()));
    d->data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw Chyba(u"Soubor %1 nelze přečíst: %2"_s.arg(cesta, f.errorString()));
    try {
        d->pdf.setSuppressWarnings(true);
        const std::string popis = cesta.toStdString();
        // an empty user password opens documents that are encrypted only against changes
        d->pdf.processMemoryFile(popis.c_str(), d->data.constData(), static_cast<size_t>(d->data.size()), "");
    } catch (const std::exception& e) {
        throw Chyba(u"Soubor %1 není čitelné PDF: %2"_s.arg(cesta, text_chyby(e)));
    }
    return d;
}

struct Obdelnik {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double sirka() const { return x2 - x1; }
    double vyska() const { return y2 - y1; }
};

bool obdelnik(QPDFObjectHandle o, Obdelnik& r) {
    if (!o.isRectangle())
        return false;
    const QPDFObjectHandle::Rectangle a = o.getArrayAsRectangle();
    r = {std::min(a.llx, a.urx), std::min(a.lly, a.ury), std::max(a.llx, a.urx), std::max(a.lly, a.ury)};
    return true;
}

// The page as a viewer shows it: the crop box within the media box, and the rotation.
struct Zobrazeni {
    Obdelnik box;
    int otoceni = 0;
};

Zobrazeni zobrazeni(QPDFPageObjectHelper& strana) {
    Zobrazeni z;
    if (!obdelnik(strana.getMediaBox(), z.box))
        throw Chyba(u"Strana PDF nemá čitelnou velikost (MediaBox)."_s);
    Obdelnik orez;
    if (obdelnik(strana.getCropBox(), orez)) {
        const Obdelnik prunik{std::max(orez.x1, z.box.x1), std::max(orez.y1, z.box.y1),
                              std::min(orez.x2, z.box.x2), std::min(orez.y2, z.box.y2)};
        if (prunik.sirka() > 0 && prunik.vyska() > 0)
            z.box = prunik;
    }
    QPDFObjectHandle rot = strana.getAttribute("/Rotate", false);
    if (rot.isInteger()) {
        const int r = static_cast<int>(((rot.getIntValue() % 360) + 360) % 360);
        z.otoceni = r % 90 == 0 ? r : 0;
    }
    return z;
}

QPDFPageObjectHelper strana_dokumentu(Dokument& d, int strana) {
    std::vector<QPDFPageObjectHelper> strany = QPDFPageDocumentHelper(d.pdf).getAllPages();
    if (strana < 1 || strana > static_cast<int>(strany.size()))
        throw Chyba(u"PDF nemá stranu %1 (stran: %2)."_s.arg(strana).arg(strany.size()));
    return strany[static_cast<size_t>(strana - 1)];
}

// Nesting of q and Q in a page's content: the depth at its end and the lowest depth on the way
// (below zero when it restores more states than it saved).
struct Vnoreni : QPDFObjectHandle::ParserCallbacks {
    int hloubka = 0;
    int nejnizsi = 0;
    void handleObject(QPDFObjectHandle o) override {
        if (!o.isOperator())
            return;
        const std::string op = o.getOperatorValue();
        if (op == "q")
            ++hloubka;
        else if (op == "Q")
            nejnizsi = std::min(nejnizsi, --hloubka);
    }
    void handleEOF() override {}
};

std::string cislo(double v) { return QString::number(v, 'f', 4).toStdString(); }

// The picture as an image XObject (8-bit RGB, with a soft mask when it is not opaque).
QPDFObjectHandle obrazek_pdf(QPDF& pdf, const QImage& obr) {
    const QImage rgba = obr.convertToFormat(QImage::Format_RGBA8888);
    const int w = rgba.width(), h = rgba.height();
    std::string barvy, alfa;
    barvy.reserve(static_cast<size_t>(w) * h * 3);
    alfa.reserve(static_cast<size_t>(w) * h);
    bool pruhledny = false;
    for (int y = 0; y < h; ++y) {
        const uchar* radek = rgba.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const uchar* px = radek + 4 * x;
            barvy.append(reinterpret_cast<const char*>(px), 3);
            alfa.push_back(static_cast<char>(px[3]));
            pruhledny = pruhledny || px[3] != 255;
        }
    }
    auto slovnik = [&](QPDFObjectHandle s, const char* prostor) {
        QPDFObjectHandle d = s.getDict();
        d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        d.replaceKey("/Width", QPDFObjectHandle::newInteger(w));
        d.replaceKey("/Height", QPDFObjectHandle::newInteger(h));
        d.replaceKey("/ColorSpace", QPDFObjectHandle::newName(prostor));
        d.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        return d;
    };
    // uncompressed here: the writer compresses streams that have no filter
    QPDFObjectHandle obraz = pdf.newStream(barvy);
    QPDFObjectHandle d = slovnik(obraz, "/DeviceRGB");
    if (pruhledny) {
        QPDFObjectHandle maska = pdf.newStream(alfa);
        slovnik(maska, "/DeviceGray");
        d.replaceKey("/SMask", maska);
    }
    return obraz;
}

void zapis_pdf(QPDF& pdf, const QString& vystup) {
    std::shared_ptr<Buffer> data;
    try {
        QPDFWriter w(pdf);
        w.setOutputMemory(); // encryption and object streams stay as they were read
        w.write();
        data = w.getBufferSharedPointer();
    } catch (const std::exception& e) {
        throw Chyba(u"PDF nelze zapsat: %1"_s.arg(text_chyby(e)));
    }
    QSaveFile f(vystup);
    if (!f.open(QIODevice::WriteOnly))
        throw Chyba(u"Soubor %1 nelze vytvořit: %2"_s.arg(vystup, f.errorString()));
    const qint64 n = static_cast<qint64>(data->getSize());
    if (f.write(reinterpret_cast<const char*>(data->getBuffer()), n) != n || !f.commit())
        throw Chyba(u"Soubor %1 nelze zapsat: %2"_s.arg(vystup, f.errorString()));
}

} // namespace

int pocet_stran_pdf(const QString& pdf) {
    auto d = otevri(pdf);
    try {
        return static_cast<int>(d->pdf.getAllPages().size());
    } catch (const std::exception& e) {
        throw Chyba(u"Soubor %1 není čitelné PDF: %2"_s.arg(pdf, text_chyby(e)));
    }
}

VelikostStrany velikost_strany(const QString& pdf, int strana) {
    auto d = otevri(pdf);
    try {
        QPDFPageObjectHelper s = strana_dokumentu(*d, strana);
        const Zobrazeni z = zobrazeni(s);
        const bool nastojato = z.otoceni == 0 || z.otoceni == 180;
        return {nastojato ? z.box.sirka() : z.box.vyska(), nastojato ? z.box.vyska() : z.box.sirka(), z.otoceni};
    } catch (const Chyba&) {
        throw;
    } catch (const std::exception& e) {
        throw Chyba(u"Soubor %1 není čitelné PDF: %2"_s.arg(pdf, text_chyby(e)));
    }
}

QString cesta_orazitkovaneho(const QString& pdf) {
    const QString nazev = QFileInfo(pdf).fileName();
    QString novy = nazev;
    novy.replace(u".pdf"_s, u"_stamped.pdf"_s, Qt::CaseInsensitive);
    if (nazev.isEmpty() || novy == nazev)
        return {};
    return pdf.left(pdf.size() - nazev.size()) + novy;
}

void orazitkuj_pdf(const QString& pdf, const QString& obrazek, double x, double y, int strana,
                   const QString& vystup) {
    QImage obr(obrazek);
    if (obr.isNull())
        throw Chyba(u"Obrázek razítka %1 nelze načíst."_s.arg(obrazek));
    auto d = otevri(pdf);
    try {
        QPDFPageObjectHelper s = strana_dokumentu(*d, strana);
        const Zobrazeni z = zobrazeni(s);
        const Obdelnik& b = z.box;
        // size on the page at 300 dpi
        const double w = obr.width() * 72.0 / 300.0;
        const double h = obr.height() * 72.0 / 300.0;
        // (x, y) from the lower left corner of the shown page into the page's own space, and the
        // directions of the picture's width and height there, so that it is upright when shown
        // (/Rotate turns the page clockwise).
        double a, bb, c, dd, e, f;
        switch (z.otoceni) {
        case 90:
            a = 0, bb = w, c = -h, dd = 0, e = b.x2 - y, f = b.y1 + x;
            break;
        case 180:
            a = -w, bb = 0, c = 0, dd = -h, e = b.x2 - x, f = b.y2 - y;
            break;
        case 270:
            a = 0, bb = -w, c = h, dd = 0, e = b.x1 + y, f = b.y2 - x;
            break;
        default:
            a = w, bb = 0, c = 0, dd = h, e = b.x1 + x, f = b.y1 + y;
            break;
        }

        // the page's own resources (not shared with other pages or inherited), with the picture
        QPDFObjectHandle stranka = s.getObjectHandle();
        QPDFObjectHandle zdroje = s.getAttribute("/Resources", true);
        if (!zdroje.isDictionary()) {
            zdroje = QPDFObjectHandle::newDictionary();
            stranka.replaceKey("/Resources", zdroje);
        }
        QPDFObjectHandle xobjekty = zdroje.getKey("/XObject");
        if (!xobjekty.isDictionary())
            xobjekty = QPDFObjectHandle::newDictionary();
        else if (xobjekty.isIndirect())
            xobjekty = xobjekty.shallowCopy();
        zdroje.replaceKey("/XObject", xobjekty);
        int pripona = 1;
        const std::string jmeno = zdroje.getUniqueResourceName("/Razitko", pripona);
        xobjekty.replaceKey(jmeno, obrazek_pdf(d->pdf, obr));

        // The old content between q and Q. Content that restores more states than it saves gets
        // as many more q before it, and content that leaves states saved gets them restored.
        Vnoreni v;
        try {
            s.parseContents(&v);
        } catch (const std::exception&) {
            v = Vnoreni{}; // content that cannot be parsed: one q and one Q around it
        }
        const int pred = 1 - v.nejnizsi;
        const int po = pred + v.hloubka;
        std::string zacatek, konec;
        for (int i = 0; i < pred; ++i)
            zacatek += "q\n";
        konec = "\n";
        for (int i = 0; i < po; ++i)
            konec += "Q\n";
        konec += "q " + cislo(a) + ' ' + cislo(bb) + ' ' + cislo(c) + ' ' + cislo(dd) + ' ' + cislo(e) + ' ' +
                 cislo(f) + " cm " + jmeno + " Do Q\n";
        s.addPageContents(d->pdf.newStream(zacatek), true);
        s.addPageContents(d->pdf.newStream(konec), false);
    } catch (const Chyba&) {
        throw;
    } catch (const std::exception& e) {
        throw Chyba(u"Soubor %1 nelze orazítkovat: %2"_s.arg(pdf, text_chyby(e)));
    }
    zapis_pdf(d->pdf, vystup);
}

} // namespace vorna
