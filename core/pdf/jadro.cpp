#include "core/pdf/jadro.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <png.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>
#include <random>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace vorna::pdf {

namespace {

using Chyba = ChybaPdf;

std::filesystem::path cesta_fs(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::unique_ptr<QPDF> otevri(const std::string& cesta) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cesta_fs(cesta), ec))
        throw Chyba("Soubor " + cesta + " nelze otevřít: neexistuje.");
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    try {
        // an empty user password opens documents that are encrypted only against changes;
        // qpdf takes the name as UTF-8 on every system
        pdf->processFile(cesta.c_str(), "");
    } catch (const std::exception& e) {
        throw Chyba("Soubor " + cesta + " není čitelné PDF: " + e.what());
    }
    return pdf;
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

// The page sizes a PDF may have: 1 point to 200 inches (14,400 points) each way; coordinates
// within the range of a PDF integer. A box beyond them is a broken or hostile file: a stamp
// could not be placed on it.
constexpr double k_nejmensiStrana = 1;
constexpr double k_nejvetsiStrana = 14400;
constexpr double k_nejvetsiSouradnice = 32767;

std::string cislo_bodu(double v) {
    if (!std::isfinite(v))
        return "nekonečno";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

void over_rozmer(const Obdelnik& b) {
    bool ok = true;
    for (const double c : {b.x1, b.y1, b.x2, b.y2})
        ok = ok && std::isfinite(c) && std::fabs(c) <= k_nejvetsiSouradnice;
    for (const double d : {b.sirka(), b.vyska()})
        ok = ok && std::isfinite(d) && d >= k_nejmensiStrana && d <= k_nejvetsiStrana;
    if (!ok)
        throw Chyba("Strana PDF má nepřípustnou velikost (" + cislo_bodu(b.sirka()) + " × " + cislo_bodu(b.vyska()) +
                    " bodů od " + cislo_bodu(b.x1) + ", " + cislo_bodu(b.y1) +
                    "); strana smí mít 1 až 14 400 bodů (200 palců) na šířku i na výšku.");
}

// The page as a viewer shows it: the crop box within the media box, and the rotation.
struct Zobrazeni {
    Obdelnik box;
    int otoceni = 0;
};

Zobrazeni zobrazeni(QPDFPageObjectHelper& strana) {
    Zobrazeni z;
    if (!obdelnik(strana.getMediaBox(), z.box))
        throw Chyba("Strana PDF nemá čitelnou velikost (MediaBox).");
    Obdelnik orez;
    if (obdelnik(strana.getCropBox(), orez)) {
        const Obdelnik prunik{std::max(orez.x1, z.box.x1), std::max(orez.y1, z.box.y1),
                              std::min(orez.x2, z.box.x2), std::min(orez.y2, z.box.y2)};
        if (prunik.sirka() > 0 && prunik.vyska() > 0)
            z.box = prunik;
    }
    over_rozmer(z.box);
    QPDFObjectHandle rot = strana.getAttribute("/Rotate", false);
    if (rot.isInteger()) {
        const int r = static_cast<int>(((rot.getIntValue() % 360) + 360) % 360);
        z.otoceni = r % 90 == 0 ? r : 0;
    }
    return z;
}

QPDFPageObjectHelper strana_dokumentu(QPDF& pdf, int strana) {
    std::vector<QPDFPageObjectHelper> strany = QPDFPageDocumentHelper(pdf).getAllPages();
    if (strana < 1 || strana > static_cast<int>(strany.size()))
        throw Chyba("PDF nemá stranu " + std::to_string(strana) + " (stran: " + std::to_string(strany.size()) +
                    ").");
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

std::string cislo(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v); // the C locale of this program: a point before decimals
    return b;
}

// The PNG as 8-bit RGBA.
struct Obrazek {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

Obrazek nacti_png(const std::string& cesta) {
    Obrazek o;
    FILE* f = nullptr;
    try {
        f = QUtil::safe_fopen(cesta.c_str(), "rb"); // UTF-8 names on every system
    } catch (const std::exception& e) {
        throw Chyba("Obrázek razítka " + cesta + " nelze otevřít: " + e.what());
    }
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    const bool ok = png_image_begin_read_from_stdio(&img, f) != 0;
    if (ok) {
        img.format = PNG_FORMAT_RGBA;
        o.w = static_cast<int>(img.width);
        o.h = static_cast<int>(img.height);
        o.rgba.resize(PNG_IMAGE_SIZE(img));
        if (!png_image_finish_read(&img, nullptr, o.rgba.data(), 0, nullptr))
            o.w = 0;
    }
    const std::string duvod = img.message;
    png_image_free(&img);
    std::fclose(f);
    if (!ok || o.w <= 0 || o.h <= 0)
        throw Chyba("Obrázek razítka " + cesta + " nelze načíst: " + duvod);
    return o;
}

// The picture as an image XObject (8-bit RGB, with a soft mask when it is not opaque).
QPDFObjectHandle obrazek_pdf(QPDF& pdf, const Obrazek& obr) {
    const size_t n = static_cast<size_t>(obr.w) * static_cast<size_t>(obr.h);
    std::string barvy(n * 3, '\0'), alfa(n, '\0');
    bool pruhledny = false;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char* px = obr.rgba.data() + 4 * i;
        barvy[3 * i] = static_cast<char>(px[0]);
        barvy[3 * i + 1] = static_cast<char>(px[1]);
        barvy[3 * i + 2] = static_cast<char>(px[2]);
        alfa[i] = static_cast<char>(px[3]);
        pruhledny = pruhledny || px[3] != 255;
    }
    auto slovnik = [&](QPDFObjectHandle s, const char* prostor) {
        QPDFObjectHandle d = s.getDict();
        d.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        d.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        d.replaceKey("/Width", QPDFObjectHandle::newInteger(obr.w));
        d.replaceKey("/Height", QPDFObjectHandle::newInteger(obr.h));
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

// Writes under a temporary name beside `vystup`, then renames it: `vystup` is complete or absent.
void zapis(QPDF& pdf, const std::string& vystup) {
    std::random_device nahoda;
    const std::string docasny = vystup + "." + std::to_string(nahoda()) + ".tmp";
    try {
        QPDFWriter w(pdf, docasny.c_str()); // encryption and object streams stay as they were read
        w.write();
    } catch (const std::exception& e) {
        std::error_code ec;
        std::filesystem::remove(cesta_fs(docasny), ec);
        throw Chyba("Soubor " + vystup + " nelze zapsat: " + e.what());
    }
    std::error_code ec;
    std::filesystem::rename(cesta_fs(docasny), cesta_fs(vystup), ec);
    if (ec) {
        std::error_code ec2;
        std::filesystem::remove(cesta_fs(docasny), ec2);
        throw Chyba("Soubor " + vystup + " nelze zapsat: " + ec.message());
    }
}

template <typename F>
auto s_hlasenim(const std::string& pdf, F f) {
    try {
        return f();
    } catch (const Chyba&) {
        throw;
    } catch (const std::exception& e) {
        throw Chyba("Soubor " + pdf + " není čitelné PDF: " + e.what());
    }
}

} // namespace

int pocet_stran(const std::string& pdf) {
    auto d = otevri(pdf);
    return s_hlasenim(pdf, [&] { return static_cast<int>(d->getAllPages().size()); });
}

Velikost velikost_strany(const std::string& pdf, int strana) {
    auto d = otevri(pdf);
    return s_hlasenim(pdf, [&] {
        QPDFPageObjectHelper s = strana_dokumentu(*d, strana);
        const Zobrazeni z = zobrazeni(s);
        const bool nastojato = z.otoceni == 0 || z.otoceni == 180;
        return Velikost{nastojato ? z.box.sirka() : z.box.vyska(), nastojato ? z.box.vyska() : z.box.sirka(),
                        z.otoceni};
    });
}

std::string cesta_orazitkovaneho(const std::string& pdf) {
#ifdef _WIN32
    const size_t lomitko = pdf.find_last_of("/\\");
#else
    const size_t lomitko = pdf.find_last_of('/');
#endif
    const size_t zacatek = lomitko == std::string::npos ? 0 : lomitko + 1;
    std::string vysledek = pdf.substr(0, zacatek);
    bool nahrazeno = false;
    for (size_t i = zacatek; i < pdf.size();) {
        if (i + 4 <= pdf.size() && pdf[i] == '.' && std::tolower(static_cast<unsigned char>(pdf[i + 1])) == 'p' &&
            std::tolower(static_cast<unsigned char>(pdf[i + 2])) == 'd' &&
            std::tolower(static_cast<unsigned char>(pdf[i + 3])) == 'f') {
            vysledek += "_stamped.pdf";
            i += 4;
            nahrazeno = true;
        } else {
            vysledek += pdf[i++];
        }
    }
    return nahrazeno ? vysledek : std::string();
}

void orazitkuj(const std::string& pdf, const std::string& obrazek, double x, double y, int strana,
               const std::string& vystup) {
    const Obrazek obr = nacti_png(obrazek);
    auto d = otevri(pdf);
    s_hlasenim(pdf, [&] {
        QPDFPageObjectHelper s = strana_dokumentu(*d, strana);
        const Zobrazeni z = zobrazeni(s);
        const Obdelnik& b = z.box;
        // size on the page at 300 dpi
        const double w = obr.w * 72.0 / 300.0;
        const double h = obr.h * 72.0 / 300.0;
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
        QPDFObjectHandle zdroje = s.getAttribute("/Resources", true);
        if (!zdroje.isDictionary()) {
            zdroje = QPDFObjectHandle::newDictionary();
            s.getObjectHandle().replaceKey("/Resources", zdroje);
        }
        QPDFObjectHandle xobjekty = zdroje.getKey("/XObject");
        if (!xobjekty.isDictionary())
            xobjekty = QPDFObjectHandle::newDictionary();
        else if (xobjekty.isIndirect())
            xobjekty = xobjekty.shallowCopy();
        zdroje.replaceKey("/XObject", xobjekty);
        int pripona = 1;
        const std::string jmeno = zdroje.getUniqueResourceName("/Razitko", pripona);
        xobjekty.replaceKey(jmeno, obrazek_pdf(*d, obr));

        // The old content between q and Q. Content that restores more states than it saves gets
        // as many more q before it, and content that leaves states saved gets them restored.
        Vnoreni v;
        try {
            s.parseContents(&v);
        } catch (const std::exception&) {
            v.hloubka = v.nejnizsi = 0; // content that cannot be parsed: one q and one Q around it
        }
        const int pred = 1 - v.nejnizsi;
        const int po = pred + v.hloubka;
        std::string zacatek, konec = "\n";
        for (int i = 0; i < pred; ++i)
            zacatek += "q\n";
        for (int i = 0; i < po; ++i)
            konec += "Q\n";
        konec += "q " + cislo(a) + ' ' + cislo(bb) + ' ' + cislo(c) + ' ' + cislo(dd) + ' ' + cislo(e) + ' ' +
                 cislo(f) + " cm " + jmeno + " Do Q\n";
        s.addPageContents(d->newStream(zacatek), true);
        s.addPageContents(d->newStream(konec), false);
        return 0;
    });
    zapis(*d, vystup);
}

} // namespace vorna::pdf
