#pragma once
// Pages that are only a picture (a scan, a phone photo): rendered by mutool within a bound of
// pixels, lit evenly, turned upright (Tesseract's orientation detection) and straightened, read by
// Tesseract with its Czech language data, and searched for a payment QR code.
#include "core/recognition/text.h"
#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace vorna {

// Resolution of a rendered page at most: a 2 cm QR code gets some 240 pixels, Tesseract its usual
// 300 dpi.
constexpr int k_dpiStranky = 300;
// Pixels of a rendered page at most (A4 at 300 dpi is 8.7 million) and of its longer side: a page
// of any size becomes a picture of bounded memory, the resolution chosen from its size.
constexpr qint64 k_nejvicPixelu = 9'000'000;
constexpr int k_nejdelsiStranaPixelu = 5000;
// Pages read by OCR: the invoice's data stand on its first pages.
constexpr int k_nejvicStranOcr = 2;

// The resolution for a page of `sirka` × `vysota` points: k_dpiStranky, less where the page would
// exceed k_nejvicPixelu or k_nejdelsiStranaPixelu (at least 1).
int dpi_stranky(double sirka, double vyska);

// Renders the page `strana` (from 1) of `pdf` as a grey picture (PGM) of `dpi` into `slozka`;
// returns its path. Throws Chyba (Czech) as vystup_programu does.
QString vykresli_stranu(const QString& pdf, int strana, const QString& slozka, int casMs = 60000,
                        int dpi = k_dpiStranky);

// The lines Tesseract reads on the picture (Czech language data, "ces"), in PDF points from the
// picture's top-left corner, the picture being of `dpi`. Throws Chyba (Czech) when tesseract is
// not installed, fails or runs longer than `casMs`.
QList<RadekTextu> ocr_obrazku(const QString& obrazek, int strana, int casMs = 120000, int dpi = k_dpiStranky);

// The QR codes' texts on the picture, read by the barcode reader (each code's lines); empty when
// there is none.
QList<QStringList> qr_na_obrazku(const QString& obrazek, int casMs = 30000);

// ---- the picture of a scanned page

// The slope of the text lines of a grey picture in degrees (positive: the lines fall to the
// right), within ±k_nejvetsiSklon, and whether the lines run up and down (the page turned by a
// quarter). Looks at the dark pixels of a reduced picture.
constexpr double k_nejvetsiSklon = 6.0;
struct Sklon {
    double stupne = 0;
    bool svisle = false;
};
Sklon sklon_textu(const QImage& sedy);

// The grey picture turned clockwise by `stupne` degrees about its centre, on a canvas that holds
// all of it; what lies outside the picture is white.
QImage otoc_obrazek(const QImage& sedy, double stupne);

// A grey picture lit unevenly (a phone photo, a shadow at a scan's fold) with its background
// made white: every pixel divided by the brightness of the paper around it. Evenly lit pictures
// come back as they are.
QImage vyrovnej_osvetleni(const QImage& sedy);

// What was read on one scanned page.
struct PrectenySken {
    QList<RadekTextu> radky;   // the text, upright
    QList<QStringList> kody;   // QR codes on the page
    int otoceni = 0;           // degrees the page was turned to be upright (0, 90, 180, 270)
    double sklon = 0;          // degrees it was straightened by
    QStringList upozorneni;    // Czech messages of a tool that failed
};

// Renders page `strana` (of `velikost` points) into `slozka` and reads it: its QR codes when
// `ctiKody`, its text when `ctiText`. The codes are read beside the text, at the same time. The
// page is turned upright when it lies on its side or upside down (Tesseract's orientation
// detection, asked when the first reading looks wrong), straightened when it is skewed, and its
// light evened out. Throws Chyba (Czech) when the page cannot be rendered or read.
PrectenySken precti_sken(const QString& pdf, int strana, const QSizeF& velikost, const QString& slozka,
                         bool ctiKody, bool ctiText);

} // namespace vorna
