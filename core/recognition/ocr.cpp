#include "core/recognition/ocr.h"
#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/recognition/beh_nastroje.h"
#include "core/tools/nastroje.h"
#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <future>
#include <tuple>
#include <vector>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

QString mutool() {
    QString m = cesta_nastroje(Nastroj::Extraktor);
    return m.isEmpty() ? u"mutool"_s : m;
}

QString tesseract() {
    const QString t = QStandardPaths::findExecutable(u"tesseract"_s);
    if (t.isEmpty())
        throw Chyba(u"Text naskenované strany nelze rozpoznat: program tesseract (balíček tesseract-ocr s "
                    u"tesseract-ocr-ces) není nainstalován."_s);
    return t;
}

// Tesseract's words (TSV) as lines, and how well it read them: the mean confidence of the words
// of three and more letters (an upside-down page gives garbage of low confidence).
struct Precteni {
    QList<RadekTextu> radky;
    double kvalita = 0;
    int slov = 0;
    int otoceni = 0; // a page on its side read as such: the clockwise turn its words were given
};

// Tesseract's confidence (0-100) below which a word is not taken, and the mean confidence of a
// page below which none of its words is.
constexpr double k_nejmensiJistotaSlova = 30;
constexpr double k_nejmensiKvalitaOcr = 45;
// A slope Tesseract's lines bear without harm; a smaller one is not worth the blur of turning.
constexpr double k_nejmensiSklon = 1.0;
// A gap between two words of one line wider than this many word heights parts two columns (a
// space between words is a third of one).
constexpr double k_mezeraSloupcu = 1.2;

struct Slovo {
    std::tuple<int, int, int> radek; // block, paragraph, line
    double x0, y0, x1, y1;           // pixels
    QString text;
};

Precteni z_tsv(const QByteArray& tsv, int strana, int dpi) {
    Precteni v;
    double soucet = 0;
    static const QRegularExpression pismena(u"\\p{L}{3}"_s);
    QList<Slovo> slova;
    double sirka = 0, vyska = 0;
    int svislych = 0, vodorovnych = 0;
    for (const QString& r : split_lines(QString::fromUtf8(tsv))) {
        const QStringList c = r.split(u'\t');
        if (c.size() < 12)
            continue;
        if (c[0] == u"1"_s) { // the page: the picture's size
            sirka = c[8].toDouble();
            vyska = c[9].toDouble();
        }
        if (c[0] != u"5"_s || c[11].trimmed().isEmpty())
            continue;
        const QString slovo = c[11].trimmed();
        const double w = c[8].toDouble(), h = c[9].toDouble();
        // A word Tesseract itself doubts (a speck, a stamp, a fold) is left out.
        if (c[10].toDouble() < k_nejmensiJistotaSlova)
            continue;
        if (slovo.contains(pismena)) {
            soucet += c[10].toDouble();
            ++v.slov;
            if (slovo.size() >= 4)
                (h > 1.5 * w ? svislych : vodorovnych)++;
        }
        slova << Slovo{{c[2].toInt(), c[3].toInt(), c[4].toInt()}, c[6].toDouble(), c[7].toDouble(),
                       c[6].toDouble() + w, c[7].toDouble() + h, slovo};
    }
    v.kvalita = v.slov ? soucet / v.slov : 0;
    // A page on its side: Tesseract reads its lines all the same, up or down the picture. The
    // order of the words of its lines tells which way; they are turned upright with the page.
    if (svislych > 2 * vodorovnych && svislych >= 5) {
        int dolu = 0, nahoru = 0;
        for (qsizetype i = 1; i < slova.size(); ++i)
            if (slova[i].radek == slova[i - 1].radek)
                (slova[i].y0 > slova[i - 1].y0 ? dolu : nahoru)++;
        v.otoceni = dolu >= nahoru ? 270 : 90;
        for (Slovo& s : slova) {
            const Slovo o = s;
            if (v.otoceni == 270) // read downwards: the page's top is on the right
                s.x0 = o.y0, s.x1 = o.y1, s.y0 = sirka - o.x1, s.y1 = sirka - o.x0;
            else
                s.x0 = vyska - o.y1, s.x1 = vyska - o.y0, s.y0 = o.x0, s.y1 = o.x1;
        }
    }
    // Words joined into their lines; a wide gap between two words of a line (two columns that
    // Tesseract read as one line) starts a line of its own, as the text layer gives them.
    const double naBody = 72.0 / dpi;
    // The page's usual word height: the measure of the gap that parts two columns (the height of
    // two words alone grows with an accent, a slash or a descender).
    std::vector<double> vysky;
    for (const Slovo& s : slova)
        vysky.push_back(s.y1 - s.y0);
    double obvykla = 0;
    if (!vysky.empty()) {
        std::nth_element(vysky.begin(), vysky.begin() + vysky.size() / 2, vysky.end());
        obvykla = vysky[vysky.size() / 2] * naBody;
    }
    // The usual space between the words of each of Tesseract's lines: two labels set close side
    // by side are parted by a gap well wider than it, though narrower than a column's.
    QMap<std::tuple<int, int, int>, double> mezery;
    {
        QMap<std::tuple<int, int, int>, std::vector<double>> vsechny;
        for (qsizetype i = 1; i < slova.size(); ++i)
            if (slova[i].radek == slova[i - 1].radek)
                vsechny[slova[i].radek].push_back((slova[i].x0 - slova[i - 1].x1) * naBody);
        for (auto it = vsechny.begin(); it != vsechny.end(); ++it)
            if (it->size() >= 3) {
                std::nth_element(it->begin(), it->begin() + it->size() / 2, it->end());
                mezery[it.key()] = (*it)[it->size() / 2];
            }
    }
    std::tuple<int, int, int> posledni{-1, -1, -1};
    for (const Slovo& s : slova) {
        const double x0 = s.x0 * naBody, y0 = s.y0 * naBody, x1 = s.x1 * naBody, y1 = s.y1 * naBody;
        if (s.radek == posledni && !v.radky.isEmpty()) {
            RadekTextu& l = v.radky.last();
            const double mezera = x0 - l.x1;
            const double obvyklaMezera = mezery.value(s.radek, 0);
            const bool dveStitky = obvyklaMezera > 0 && mezera >= 1.7 * obvyklaMezera && mezera >= 0.6 * obvykla;
            if (!dveStitky && mezera < k_mezeraSloupcu * std::min(obvykla, std::max(y1 - y0, l.y1 - l.y0))) {
                l.text += u' ' + s.text;
                l.x1 = std::max(l.x1, x1);
                l.y0 = std::min(l.y0, y0);
                l.y1 = std::max(l.y1, y1);
                continue;
            }
        }
        posledni = s.radek;
        v.radky << RadekTextu{s.text, x0, y0, x1, y1, strana};
    }
    return v;
}

Precteni ocr(const QString& obrazek, int strana, int dpi, int casMs) {
    BehNastroje b;
    b.program = tesseract();
    b.argumenty = {obrazek, u"stdout"_s, u"--dpi"_s, QString::number(dpi), u"-l"_s, u"ces"_s, u"tsv"_s};
    b.casMs = casMs;
    b.co = u"Rozpoznání textu naskenované strany"_s;
    return z_tsv(spust_nastroj(b), strana, dpi);
}

// Tesseract's orientation detection: the clockwise turn that makes the page upright, or 0 when it
// is upright or cannot tell (too little text).
int orientace(const QString& obrazek, int dpi, QStringList& upozorneni) {
    BehNastroje b;
    b.program = tesseract();
    b.argumenty = {obrazek, u"stdout"_s, u"--dpi"_s, QString::number(dpi), u"--psm"_s, u"0"_s};
    b.casMs = 60000;
    b.co = u"Zjištění otočení naskenované strany"_s;
    QByteArray v;
    try {
        v = spust_nastroj(b);
    } catch (const Chyba& e) {
        // Too little text to tell (a page of a picture, an empty page) is no failure.
        if (!e.zprava().contains(u"Too few characters"_s))
            upozorneni << e.zprava();
        return 0;
    }
    static const QRegularExpression otoc(u"Rotate:\\s*(\\d+)"_s);
    static const QRegularExpression jistota(u"Orientation confidence:\\s*([0-9.]+)"_s);
    const QString t = QString::fromUtf8(v);
    const auto o = otoc.match(t), j = jistota.match(t);
    if (!o.hasMatch() || !j.hasMatch() || j.captured(1).toDouble() < 1.0)
        return 0;
    const int stupne = o.captured(1).toInt();
    return stupne == 90 || stupne == 180 || stupne == 270 ? stupne : 0;
}

QString uloz_pgm(const QImage& obr, const QString& cesta) {
    if (!obr.save(cesta, "PGM"))
        throw Chyba(u"Upravenou naskenovanou stranu nelze zapsat do %1 (je disk plný?)."_s.arg(
            QDir::toNativeSeparators(cesta)));
    return cesta;
}

} // namespace

int dpi_stranky(double sirka, double vyska) {
    const double palceX = std::max(sirka, 1.0) / 72.0, palceY = std::max(vyska, 1.0) / 72.0;
    double dpi = k_dpiStranky;
    dpi = std::min(dpi, std::sqrt(double(k_nejvicPixelu) / (palceX * palceY)));
    dpi = std::min(dpi, k_nejdelsiStranaPixelu / std::max(palceX, palceY));
    return std::max(1, int(std::floor(dpi)));
}

QString vykresli_stranu(const QString& pdf, int strana, const QString& slozka, int casMs, int dpi) {
    // PGM: written at once, where a PNG of a noisy scan takes half a second to compress.
    const QString obr = QDir(slozka).filePath(u"strana%1.pgm"_s.arg(strana));
    BehNastroje b;
    b.program = mutool();
    b.argumenty = {u"draw"_s, u"-q"_s, u"-r"_s, QString::number(dpi), u"-c"_s, u"gray"_s, u"-o"_s, obr, pdf,
                   QString::number(strana)};
    b.casMs = casMs;
    b.co = u"Vykreslení strany %1 PDF %2"_s.arg(QString::number(strana), QDir::toNativeSeparators(pdf));
    spust_nastroj(b);
    if (!QFileInfo::exists(obr))
        throw Chyba(u"Vykreslení strany %1 PDF %2 nic nezapsalo."_s.arg(QString::number(strana),
                                                                         QDir::toNativeSeparators(pdf)));
    return obr;
}

QList<RadekTextu> ocr_obrazku(const QString& obrazek, int strana, int casMs, int dpi) {
    return ocr(obrazek, strana, dpi, casMs).radky;
}

QList<QStringList> qr_na_obrazku(const QString& obrazek, int casMs) {
    // Only QR codes are looked for (a payment code is one): the other kinds cost time and print
    // false finds' warnings.
    QString zbarimg = cesta_nastroje(Nastroj::CtecKodu);
    if (zbarimg.isEmpty())
        zbarimg = u"zbarimg"_s;
    BehNastroje b;
    b.program = zbarimg;
    b.argumenty = {u"-q"_s,        u"--raw"_s,          u"--nodisplay"_s,     u"-Sdisable"_s, u"-Sqrcode.enable"_s,
                   u"-Sqrcode.binary"_s, u"-Stest-inverted"_s, u"--nodbus"_s, obrazek};
    b.casMs = casMs;
    b.co = u"Čtení QR kódu naskenované strany"_s;
    b.dobreKody = {0, 4}; // 4: no code on the picture
    const QByteArray v = spust_nastroj(b);
    QList<QStringList> kody;
    for (const QString& r : split_lines(text_vystupu(v)))
        if (!r.trimmed().isEmpty())
            kody << QStringList{r};
    return kody;
}

Sklon sklon_textu(const QImage& sedy) {
    // The dark pixels of a picture reduced to some 700 pixels across; for each angle, the pixels
    // counted into rows across the lines of that slope: the slope of the text puts them into few
    // full rows (the largest sum of squares).
    Sklon v;
    if (sedy.isNull() || sedy.format() != QImage::Format_Grayscale8)
        return v;
    const int krok = std::max(1, std::max(sedy.width(), sedy.height()) / 700);
    std::vector<std::pair<float, float>> body;
    for (int y = 0; y < sedy.height(); y += krok) {
        const uchar* r = sedy.constScanLine(y);
        for (int x = 0; x < sedy.width(); x += krok)
            if (r[x] < 110)
                body.emplace_back(float(x / krok), float(y / krok));
    }
    if (body.size() < 200 || body.size() > 2'000'000)
        return v;
    const int w = sedy.width() / krok + 1, h = sedy.height() / krok + 1;
    const int okraj = int(std::ceil((w + h) * std::sin(k_nejvetsiSklon * M_PI / 180))) + 2;
    std::vector<int> radky;
    const auto skore = [&](double stupne, bool svisle) {
        const double s = std::sin(stupne * M_PI / 180), c = std::cos(stupne * M_PI / 180);
        radky.assign(size_t((svisle ? w : h) + 2 * okraj), 0);
        for (const auto& [x, y] : body) {
            const double a = svisle ? x : y, b = svisle ? y : x;
            const int i = int(std::lround(a * c - b * s)) + okraj;
            if (i >= 0 && i < int(radky.size()))
                ++radky[size_t(i)];
        }
        double sum = 0;
        for (int n : radky)
            sum += double(n) * n;
        return sum;
    };
    double nejH = 0, nejV = 0, uhel = 0;
    for (double a = -k_nejvetsiSklon; a <= k_nejvetsiSklon + 1e-9; a += 0.25) {
        const double sh = skore(a, false);
        if (sh > nejH) {
            nejH = sh;
            uhel = a;
        }
        nejV = std::max(nejV, skore(a, true));
    }
    for (double a = uhel - 0.2; a <= uhel + 0.2 + 1e-9; a += 0.05) {
        const double sh = skore(a, false);
        if (sh > nejH) {
            nejH = sh;
            uhel = a;
        }
    }
    // Rows about as full at every angle: no lines across (a page on its side, a picture).
    double nejmene = nejH;
    for (double a = -k_nejvetsiSklon; a <= k_nejvetsiSklon + 1e-9; a += 1.0)
        nejmene = std::min(nejmene, skore(a, false));
    v.stupne = nejmene > 0.8 * nejH ? 0 : uhel;
    v.svisle = nejV > 1.25 * nejH;
    return v;
}

QImage otoc_obrazek(const QImage& sedy, double stupne) {
    const double r = stupne * M_PI / 180, s = std::sin(r), c = std::cos(r);
    const int w = sedy.width(), h = sedy.height();
    const int nw = int(std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6));
    const int nh = int(std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6));
    QImage v(std::max(1, nw), std::max(1, nh), QImage::Format_Grayscale8);
    v.fill(255);
    const double cx = (w - 1) / 2.0, cy = (h - 1) / 2.0, ncx = (nw - 1) / 2.0, ncy = (nh - 1) / 2.0;
    const bool pravy = std::abs(std::remainder(stupne, 90.0)) < 1e-9;
    for (int y = 0; y < nh; ++y) {
        uchar* cil = v.scanLine(y);
        for (int x = 0; x < nw; ++x) {
            // Back from the turned picture into the original (a clockwise turn on a y-down picture).
            const double dx = x - ncx, dy = y - ncy;
            const double sx = dx * c + dy * s + cx, sy = -dx * s + dy * c + cy;
            if (pravy) {
                const int ix = int(std::lround(sx)), iy = int(std::lround(sy));
                if (ix >= 0 && iy >= 0 && ix < w && iy < h)
                    cil[x] = sedy.constScanLine(iy)[ix];
                continue;
            }
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            if (x0 < 0 || y0 < 0 || x0 + 1 >= w || y0 + 1 >= h)
                continue;
            const double fx = sx - x0, fy = sy - y0;
            const uchar* r0 = sedy.constScanLine(y0);
            const uchar* r1 = sedy.constScanLine(y0 + 1);
            const double hodnota = (r0[x0] * (1 - fx) + r0[x0 + 1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x0 + 1] * fx) * fy;
            cil[x] = uchar(std::lround(hodnota));
        }
    }
    return v;
}

QImage vyrovnej_osvetleni(const QImage& sedy) {
    if (sedy.isNull() || sedy.format() != QImage::Format_Grayscale8)
        return sedy;
    // The paper's brightness per block of 64 pixels: the 90th percentile of its pixels (the text
    // is dark, the paper light, a speck of noise does not count).
    constexpr int blok = 64;
    const int bw = (sedy.width() + blok - 1) / blok, bh = (sedy.height() + blok - 1) / blok;
    std::vector<double> pozadi(size_t(bw) * bh, 255);
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            int hist[256] = {};
            int n = 0;
            for (int y = by * blok; y < std::min(sedy.height(), (by + 1) * blok); y += 2) {
                const uchar* r = sedy.constScanLine(y);
                for (int x = bx * blok; x < std::min(sedy.width(), (bx + 1) * blok); x += 2) {
                    ++hist[r[x]];
                    ++n;
                }
            }
            int k = 255, nad = 0;
            while (k > 0 && nad + hist[k] < n / 10)
                nad += hist[k--];
            pozadi[size_t(by) * bw + bx] = std::max(k, 1);
        }
    // Evenly lit: the paper is about as bright everywhere (blocks of a dark logo aside).
    std::vector<double> serazene = pozadi;
    std::sort(serazene.begin(), serazene.end());
    const double svetle = serazene[serazene.size() * 95 / 100], tmave = serazene[serazene.size() * 20 / 100];
    if (svetle - tmave < 35)
        return sedy;
    // Each block's paper no darker than its brighter neighbours allow (a dark picture on the page
    // is no shadow), then smoothed.
    std::vector<double> hladke(pozadi.size());
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            double s = 0;
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int x = bx + dx, y = by + dy;
                    if (x >= 0 && y >= 0 && x < bw && y < bh) {
                        s += pozadi[size_t(y) * bw + x];
                        ++n;
                    }
                }
            hladke[size_t(by) * bw + bx] = s / n;
        }
    QImage v(sedy.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < sedy.height(); ++y) {
        const double gy = std::clamp((y + 0.5) / blok - 0.5, 0.0, double(bh - 1));
        const int y0 = int(gy), y1 = std::min(bh - 1, y0 + 1);
        const double fy = gy - y0;
        const uchar* z = sedy.constScanLine(y);
        uchar* c = v.scanLine(y);
        for (int x = 0; x < sedy.width(); ++x) {
            const double gx = std::clamp((x + 0.5) / blok - 0.5, 0.0, double(bw - 1));
            const int x0 = int(gx), x1 = std::min(bw - 1, x0 + 1);
            const double fx = gx - x0;
            const double p = (hladke[size_t(y0) * bw + x0] * (1 - fx) + hladke[size_t(y0) * bw + x1] * fx) * (1 - fy) +
                             (hladke[size_t(y1) * bw + x0] * (1 - fx) + hladke[size_t(y1) * bw + x1] * fx) * fy;
            c[x] = uchar(std::clamp(std::lround(z[x] * 255.0 / std::max(p, 1.0)), 0L, 255L));
        }
    }
    return v;
}

PrectenySken precti_sken(const QString& pdf, int strana, const QSizeF& velikost, const QString& slozka,
                         bool ctiKody, bool ctiText) {
    PrectenySken v;
    const int dpi = dpi_stranky(velikost.width(), velikost.height());
    const QString vykreslena = vykresli_stranu(pdf, strana, slozka, 60000, dpi);
    // The codes are read on the page as rendered while its text is read.
    std::future<QList<QStringList>> kody;
    if (ctiKody)
        kody = std::async(std::launch::async, [vykreslena] { return qr_na_obrazku(vykreslena); });
    const auto vezmi_kody = [&] {
        if (!kody.valid())
            return;
        try {
            v.kody = kody.get();
        } catch (const Chyba& e) {
            v.upozorneni << e.zprava();
        }
    };
    if (!ctiText) {
        vezmi_kody();
        return v;
    }
    try {
        QImage obr(vykreslena);
        if (obr.isNull())
            throw Chyba(u"Vykreslenou stranu %1 nelze přečíst."_s.arg(QString::number(strana)));
        obr = obr.convertToFormat(QImage::Format_Grayscale8);
        const QImage upravena = vyrovnej_osvetleni(obr);
        const bool vyrovnana = upravena.cacheKey() != obr.cacheKey();
        // Turned by `otoceni` (exactly, by quarters), then straightened by the slope its lines
        // have then.
        const auto uprav = [&](int otoceni) {
            QImage o = otoceni ? otoc_obrazek(upravena, otoceni) : upravena;
            const double sklon = sklon_textu(o).stupne;
            v.otoceni = otoceni;
            v.sklon = 0;
            if (std::abs(sklon) >= k_nejmensiSklon) {
                o = otoc_obrazek(o, -sklon);
                v.sklon = sklon;
            }
            if (!vyrovnana && otoceni == 0 && v.sklon == 0)
                return vykreslena;
            return uloz_pgm(o, QDir(slozka).filePath(u"strana%1_%2.pgm"_s.arg(strana).arg(otoceni)));
        };
        const QString cteny = uprav(0);
        Precteni p = ocr(cteny, strana, dpi, 120000);
        const auto dobre = [](const Precteni& x) { return x.kvalita >= 65 && x.slov >= 5; };
        if (p.otoceni != 0 && dobre(p)) {
            // Read on its side: the order of its words tells which way it lies. Turned upright and
            // straightened it is read again, as an upright page is; the words of the first reading,
            // turned with the page, are kept when that fails.
            const int o = p.otoceni;
            Precteni q = ocr(uprav(o), strana, dpi, 120000);
            if (q.otoceni == 0 && dobre(q))
                p = std::move(q);
            v.otoceni = o;
        } else if (!dobre(p)) {
            // Garbage of low confidence: the page may be upside down.
            const int o = orientace(cteny, dpi, v.upozorneni);
            if (o != 0) {
                const double puvodniSklon = v.sklon;
                Precteni q = ocr(uprav(o), strana, dpi, 120000);
                if (q.kvalita * std::sqrt(double(q.slov)) > p.kvalita * std::sqrt(double(p.slov))) {
                    p = std::move(q);
                    v.otoceni = (o + p.otoceni) % 360;
                } else {
                    v.otoceni = 0;
                    v.sklon = puvodniSklon;
                }
            }
        }
        // A page read as garbage whichever way it is turned gives nothing: a wrong value is worse
        // than an empty field.
        if (p.kvalita >= k_nejmensiKvalitaOcr)
            v.radky = std::move(p.radky);
    } catch (...) {
        if (kody.valid())
            kody.wait();
        throw;
    }
    vezmi_kody();
    return v;
}

} // namespace vorna
