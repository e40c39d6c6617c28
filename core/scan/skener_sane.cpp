// The scanner over SANE.
#include "core/scan/skener_sane.h"

#include <QByteArray>
#include <QMutex>
#include <atomic>
#include <cmath>
#include <cstring>
#include <sane/sane.h>
#include <sane/saneopts.h>

namespace vorna {

namespace {

// A good status gives an empty string, so handing one to nastav_chybu clears the caller's text. A
// status without a case here falls through to the library's own wording.
QString text_stavu(SANE_Status s) {
    switch (s) {
    case SANE_STATUS_GOOD:
        return {};
    case SANE_STATUS_UNSUPPORTED:
        return QStringLiteral("Skener tuto operaci nepodporuje.");
    case SANE_STATUS_CANCELLED:
        return QStringLiteral("Skenování bylo přerušeno.");
    case SANE_STATUS_DEVICE_BUSY:
        return QStringLiteral("Skener je zaneprázdněn.");
    case SANE_STATUS_INVAL:
        return QStringLiteral("Neplatné nastavení skeneru.");
    case SANE_STATUS_EOF:
        return QStringLiteral("Skener neposlal žádná data.");
    case SANE_STATUS_JAMMED:
        return QStringLiteral("Ve skeneru uvízl papír.");
    case SANE_STATUS_NO_DOCS:
        return QStringLiteral("V podavači skeneru nejsou žádné předlohy.");
    case SANE_STATUS_COVER_OPEN:
        return QStringLiteral("Víko skeneru je otevřené.");
    case SANE_STATUS_IO_ERROR:
        return QStringLiteral("Chyba komunikace se skenerem.");
    case SANE_STATUS_NO_MEM:
        return QStringLiteral("Pro skenování není dost paměti.");
    case SANE_STATUS_ACCESS_DENIED:
        return QStringLiteral("Přístup ke skeneru byl odepřen.");
    }
    return QString::fromUtf8(sane_strstatus(s));
}

// Callers that don't want the text may pass null.
void nastav_chybu(QString* chyba, const QString& text) {
    if (chyba)
        *chyba = text;
}

// Common resolutions offered when the device gives a range.
constexpr int k_bezna_rozliseni[] = {50, 75, 100, 150, 200, 240, 300, 400, 600, 1200};

// Holds at most one open device. The order of calls is inicializuj, otevri, then nastav and
// skenuj, and uvolni at the end; otevri initialises by itself when needed. skenuj blocks for a
// whole page, and zrus touches just the atomic mark, so it can be called from another thread
// meanwhile.
class SkenerSane final : public Skener {
  public:
    explicit SkenerSane(std::function<bool()> pokracovat) : m_pokracovat(std::move(pokracovat)) {}
    ~SkenerSane() override { uvolni(); }

    // A repeated call succeeds without a second sane_init, so the single sane_exit in uvolni stays
    // paired with it. A failed call leaves m_init false and can be tried again.
    bool inicializuj(QString* chyba) override {
        if (m_init)
            return true;
        SANE_Int verze = 0;
        const SANE_Status s = sane_init(&verze, nullptr);
        if (s != SANE_STATUS_GOOD) {
            nastav_chybu(chyba, text_stavu(s));
            return false;
        }
        m_init = true;
        return true;
    }
    bool inicializovan() const override { return m_init; }

    // An empty list stands alike for a library not yet initialised, a failed query and no device
    // found. Unlike otevri, this does not initialise the library.
    QVector<ZarizeniSkeneru> zarizeni() override {
        QVector<ZarizeniSkeneru> v;
        if (!m_init)
            return v;
        const SANE_Device** seznam = nullptr;
        // SANE_FALSE means not only local devices: scanners reached over the network are listed
        // too.
        if (sane_get_devices(&seznam, SANE_FALSE) != SANE_STATUS_GOOD || !seznam)
            return v;
        // The list ends with a null pointer and belongs to SANE, which may reuse it at the next
        // query, so the texts are copied out.
        for (const SANE_Device** d = seznam; *d; ++d)
            v.append({QString::fromUtf8((*d)->name), QString::fromUtf8((*d)->vendor),
                      QString::fromUtf8((*d)->model), QString::fromUtf8((*d)->type)});
        return v;
    }

    // The device open so far is closed first, so a failed call leaves no scanner open rather than
    // the previous one.
    bool otevri(const QString& nazev, QString* chyba) override {
        zavri();
        if (!m_init && !inicializuj(chyba))
            return false;
        SANE_Handle h = nullptr;
        const SANE_Status s = sane_open(nazev.toUtf8().constData(), &h);
        if (s != SANE_STATUS_GOOD || !h) {
            nastav_chybu(chyba, text_stavu(s));
            return false;
        }
        // Taken only after sane_open has returned, so the lock isn't held while a slow device
        // opens.
        QMutexLocker z(&m_zamek);
        m_h = h;
        m_nazev = nazev;
        return true;
    }
    QString otevrene() const override { return m_h ? m_nazev : QString(); }

    // Asks the device each time instead of keeping a copy, since setting one option can change the
    // others. An option the device lacks comes back with just its name filled in.
    NastaveniSkeneru nastaveni() override {
        NastaveniSkeneru n;
        n.rozliseni = volba(QStringLiteral(SANE_NAME_SCAN_RESOLUTION));
        n.rezim = volba(QStringLiteral(SANE_NAME_SCAN_MODE));
        n.zdroj = volba(QStringLiteral(SANE_NAME_SCAN_SOURCE));
        return n;
    }

    // The options are set one by one and the first failure stops the rest; those set before it
    // stay set in the device.
    bool nastav(const NastaveniSkeneru& n, QString* chyba) override {
        // The mode first: it can change which resolutions the device offers.
        for (const VolbaSkeneru* v : {&n.rezim, &n.zdroj, &n.rozliseni}) {
            // An unavailable option or an empty value means "leave as it is", not an error.
            if (!v->dostupna || v->hodnota.isEmpty())
                continue;
            // Read again here rather than before the loop, because an option set in an earlier
            // turn may have moved this one.
            if (volba(v->nazev).hodnota == v->hodnota)
                continue;
            if (!nastavVolbu(v->nazev, v->hodnota, chyba))
                return false;
        }
        return true;
    }

    // Converts the text to the type the device declares for the option, then sends it. Nothing
    // reaches the device unless the conversion succeeded.
    bool nastavVolbu(const QString& nazev, const QString& hodnota, QString* chyba) override {
        // Index 0 is SANE's count of options and index_volby gives -1 for an unknown name, so only
        // indices above 0 are real options.
        const SANE_Int i = index_volby(nazev);
        const SANE_Option_Descriptor* d = i > 0 ? sane_get_option_descriptor(m_h, i) : nullptr;
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap) || !SANE_OPTION_IS_SETTABLE(d->cap)) {
            nastav_chybu(chyba, QStringLiteral("Skener nemá nastavitelnou volbu ") + nazev + u'.');
            return false;
        }
        // Sized for at least one word, as the numeric cases copy a whole SANE_Word whatever size
        // the option states. The zero fill also ends the string in the text case.
        QByteArray hodnoty(qMax<SANE_Int>(d->size, sizeof(SANE_Word)) + 1, '\0');
        bool ok = true;
        switch (d->type) {
        case SANE_TYPE_BOOL: {
            const QString h = hodnota.trimmed().toLower();
            // Any other text, an empty one included, switches the option off and isn't reported as
            // invalid.
            SANE_Word w = (h == u"yes" || h == u"1" || h == u"true" || h == u"ano") ? SANE_TRUE : SANE_FALSE;
            std::memcpy(hodnoty.data(), &w, sizeof w);
            break;
        }
        case SANE_TYPE_INT: {
            // Rounded to the nearest whole number: "299.6" is sent as 300. Text that is no number
            // sets ok to false and is refused below.
            SANE_Word w = static_cast<SANE_Word>(std::lround(hodnota.trimmed().toDouble(&ok)));
            std::memcpy(hodnoty.data(), &w, sizeof w);
            break;
        }
        case SANE_TYPE_FIXED: {
            // SANE_FIX makes a fixed-point word with 16 fraction bits: "300" becomes 300 × 65536 =
            // 19660800.
            SANE_Word w = SANE_FIX(hodnota.trimmed().toDouble(&ok));
            std::memcpy(hodnoty.data(), &w, sizeof w);
            break;
        }
        case SANE_TYPE_STRING: {
            const QByteArray b = hodnota.toUtf8();
            // The option's size counts the closing zero. With a size of 6, "Color" (5 bytes) fits
            // and a text of 6 bytes is refused.
            if (b.size() >= d->size)
                ok = false;
            else
                std::memcpy(hodnoty.data(), b.constData(), b.size());
            break;
        }
        // Buttons and group headings carry no value that a text could give.
        default:
            ok = false;
        }
        if (!ok) {
            nastav_chybu(chyba, QStringLiteral("Neplatná hodnota ") + hodnota + QStringLiteral(" volby ") + nazev + u'.');
            return false;
        }
        SANE_Int info = 0;
        // The device may round the value to one it supports and still report success; volba reads
        // what it really took.
        const SANE_Status s = sane_control_option(m_h, i, SANE_ACTION_SET_VALUE, hodnoty.data(), &info);
        if (s != SANE_STATUS_GOOD) {
            nastav_chybu(chyba, text_stavu(s));
            return false;
        }
        return true;
    }

    // A null image with an empty text means the page was cancelled; a null image with a text means
    // it failed. Callers need both to tell the two apart.
    QImage skenuj(QString* chyba) override {
        nastav_chybu(chyba, {});
        if (!m_h) {
            nastav_chybu(chyba, QStringLiteral("Není otevřen žádný skener."));
            return {};
        }
        // Cleared at the start of each page, so a zrus that came before this point does not stop
        // the new page.
        m_zruseno = false;
        QImage obraz = nacti(chyba);
        sane_cancel(m_h); // ends the scan (one page per acquisition)
        // Checked after the read as well, so a page whose cancellation came during the last block
        // is dropped although its image is whole. The text nacti set for the cancellation is
        // cleared again.
        if (m_zruseno) {
            nastav_chybu(chyba, {});
            return {};
        }
        return obraz;
    }

    // Only marks the page as cancelled: the scanning thread sees the mark after the next block
    // it reads and cancels the device itself. sane_cancel from a second thread while the first
    // one is inside sane_read lets the backend end its reader twice, which could hang the later
    // sane_exit for good.
    void zrus() override { m_zruseno = true; }

    // The handle has to be closed before sane_exit, which invalidates it. Calling this twice does
    // no harm, and the destructor relies on that after an explicit call.
    void uvolni() override {
        zavri();
        if (m_init) {
            sane_exit();
            m_init = false;
        }
    }

  private:
    void zavri() {
        QMutexLocker z(&m_zamek);
        if (m_h) {
            sane_close(m_h);
            m_h = nullptr;
            m_nazev.clear();
        }
    }

    // Walks the descriptors from 1 until SANE returns null, which marks the end of the list. Gives
    // -1 without an open device, so callers need no check of their own.
    SANE_Int index_volby(const QString& nazev) const {
        if (!m_h)
            return -1;
        const QByteArray jmeno = nazev.toUtf8();
        for (SANE_Int i = 1;; ++i) {
            const SANE_Option_Descriptor* d = sane_get_option_descriptor(m_h, i);
            if (!d)
                return -1;
            // Some descriptors have no name; the first test keeps the comparison off a null
            // pointer.
            if (d->name && jmeno == d->name)
                return i;
        }
    }

    // Fixed-point values are shown as whole numbers: the word 4915200 is 75 × 65536 and gives
    // "75". nastav therefore compares rounded values, and a device at 299.7 counts as already set
    // to "300".
    static QString text_cisla(SANE_Value_Type typ, SANE_Word w) {
        return typ == SANE_TYPE_FIXED ? QString::number(std::lround(SANE_UNFIX(w))) : QString::number(w);
    }

    // Describes one option as the device has it now: value, choices and limits. An unknown or
    // inactive option returns early with its name alone.
    VolbaSkeneru volba(const QString& nazev) {
        VolbaSkeneru v;
        v.nazev = nazev;
        const SANE_Int i = index_volby(nazev);
        const SANE_Option_Descriptor* d = i > 0 ? sane_get_option_descriptor(m_h, i) : nullptr;
        if (!d || !SANE_OPTION_IS_ACTIVE(d->cap))
            return v;
        // An option that can be read but not set still gets its value and choices below; nastav
        // skips it because of this flag.
        v.dostupna = SANE_OPTION_IS_SETTABLE(d->cap);
        QByteArray hodnota(qMax<SANE_Int>(d->size, sizeof(SANE_Word)) + 1, '\0');
        // A failed read leaves the value empty, and the choices are listed all the same.
        if (sane_control_option(m_h, i, SANE_ACTION_GET_VALUE, hodnota.data(), nullptr) == SANE_STATUS_GOOD) {
            if (d->type == SANE_TYPE_STRING) {
                v.hodnota = QString::fromUtf8(hodnota.constData());
            } else if (d->type == SANE_TYPE_INT || d->type == SANE_TYPE_FIXED) {
                SANE_Word w;
                std::memcpy(&w, hodnota.constData(), sizeof w);
                v.hodnota = text_cisla(d->type, w);
            }
        }
        switch (d->constraint_type) {
        case SANE_CONSTRAINT_STRING_LIST:
            for (const SANE_String_Const* s = d->constraint.string_list; s && *s; ++s)
                v.moznosti << QString::fromUtf8(*s);
            break;
        case SANE_CONSTRAINT_WORD_LIST:
            // The first word of the list is its length and the values follow: {3, 100, 200, 300}
            // offers 100, 200 and 300.
            for (SANE_Int k = 1; k <= d->constraint.word_list[0]; ++k)
                v.moznosti << text_cisla(d->type, d->constraint.word_list[k]);
            break;
        case SANE_CONSTRAINT_RANGE: {
            const SANE_Range* r = d->constraint.range;
            const bool fixed = d->type == SANE_TYPE_FIXED;
            // Fixed-point limits are rounded to whole numbers before the comparison below, which
            // includes both ends: a range of 75 to 600 offers 75, 100, 150, 200, 240, 300, 400 and
            // 600.
            v.min = fixed ? int(std::lround(SANE_UNFIX(r->min))) : r->min;
            v.max = fixed ? int(std::lround(SANE_UNFIX(r->max))) : r->max;
            for (int dpi : k_bezna_rozliseni)
                if (dpi >= v.min && dpi <= v.max)
                    v.moznosti << QString::number(dpi);
            break;
        }
        case SANE_CONSTRAINT_NONE:
            break;
        }
        return v;
    }

    // Reads the frames of one page into an image.
    QImage nacti(QString* chyba) {
        QByteArray rgb;     // three-pass frames gathered here
        int sirka = 0, vyska = 0;
        QImage obraz;
        // Each turn reads one frame. A grey or RGB page returns in the first turn; a three-pass
        // page needs a new sane_start for each colour, until the device marks the last frame.
        for (;;) {
            SANE_Status s = sane_start(m_h);
            if (s != SANE_STATUS_GOOD) {
                nastav_chybu(chyba, text_stavu(s));
                return {};
            }
            SANE_Parameters p{};
            // Asked after sane_start, because before it SANE gives only an estimate of the size.
            s = sane_get_parameters(m_h, &p);
            if (s != SANE_STATUS_GOOD) {
                nastav_chybu(chyba, text_stavu(s));
                return {};
            }
            QByteArray data;
            // A device that doesn't know the height in advance reports -1 lines; the buffer then
            // simply grows with the blocks.
            if (p.lines > 0 && p.bytes_per_line > 0)
                data.reserve(qsizetype(p.lines) * p.bytes_per_line);
            QByteArray blok(256 * 1024, Qt::Uninitialized);
            for (;;) {
                SANE_Int n = 0;
                // A block may be shorter than asked for and may end in the middle of a line, so n
                // bytes are gathered here and lines are counted only when the frame is complete.
                s = sane_read(m_h, reinterpret_cast<SANE_Byte*>(blok.data()), SANE_Int(blok.size()), &n);
                if (s == SANE_STATUS_EOF)
                    break;
                // Sets the same mark as zrus, so both ways of cancelling end alike in skenuj.
                if (s == SANE_STATUS_GOOD && m_pokracovat && !m_pokracovat())
                    m_zruseno = true;
                if (s != SANE_STATUS_GOOD || m_zruseno) {
                    nastav_chybu(chyba, text_stavu(s == SANE_STATUS_GOOD ? SANE_STATUS_CANCELLED : s));
                    return {};
                }
                data.append(blok.constData(), n);
            }
            if (p.bytes_per_line <= 0 || p.pixels_per_line <= 0) {
                nastav_chybu(chyba, text_stavu(SANE_STATUS_EOF));
                return {};
            }
            // Counted from the bytes received, not from the announced height. An incomplete last
            // line is dropped: 10500 bytes at 1000 per line make 10 lines.
            const int radky = int(data.size() / p.bytes_per_line);
            if (radky <= 0) {
                nastav_chybu(chyba, text_stavu(SANE_STATUS_EOF));
                return {};
            }
            if (p.format == SANE_FRAME_GRAY || p.format == SANE_FRAME_RGB) {
                obraz = prevod(p, data, radky);
                if (obraz.isNull())
                    nastav_chybu(chyba, QStringLiteral("Nepodporovaný formát dat skeneru."));
                return obraz;
            }
            // One colour of a three-pass scan.
            const int kanal = p.format == SANE_FRAME_RED ? 0 : p.format == SANE_FRAME_GREEN ? 1 : 2;
            // The first colour fixes the size of the page. Larger later frames are cut to it, and
            // where one is shorter its channel stays 0.
            if (sirka == 0) {
                sirka = p.pixels_per_line;
                vyska = radky;
                rgb = QByteArray(qsizetype(sirka) * vyska * 3, '\0');
            }
            for (int y = 0; y < qMin(vyska, radky); ++y)
                for (int x = 0; x < qMin(sirka, p.pixels_per_line); ++x)
                    rgb[(qsizetype(y) * sirka + x) * 3 + kanal] = vzorek(p, data, y, x, 0, 1);
            if (p.last_frame) {
                QImage i(sirka, vyska, QImage::Format_RGB888);
                // Copied line by line because QImage pads each line to 4 bytes: at a width of 5
                // the 15 bytes of samples take 16 in the image.
                for (int y = 0; y < vyska; ++y)
                    std::memcpy(i.scanLine(y), rgb.constData() + qsizetype(y) * sirka * 3, size_t(sirka) * 3);
                return i;
            }
        }
    }

    // One 8-bit sample: channel `c` of `kanaly` at pixel x of line y.
    static char vzorek(const SANE_Parameters& p, const QByteArray& data, int y, int x, int c, int kanaly) {
        // Lines are found by bytes_per_line, not by the width, since the device may pad them.
        const char* radek = data.constData() + qsizetype(y) * p.bytes_per_line;
        // Position of the sample within the line: pixel 2, channel 1 of 3 is sample 7. At depth 1
        // that is the lowest bit of byte 0, as the leftmost sample sits in the highest bit.
        const int i = x * kanaly + c;
        switch (p.depth) {
        case 1:
            return (radek[i / 8] >> (7 - i % 8)) & 1 ? char(0) : char(0xff); // 1 = black
        case 8:
            return radek[i];
        case 16: {
            quint16 v;
            std::memcpy(&v, radek + 2 * i, 2); // native byte order
            // Keeps the high byte of the sample: 0xABCD becomes 0xAB.
            return char(v >> 8);
        }
        }
        return 0;
    }

    // Builds the image from a complete grey or RGB frame. A null image means a depth it can't
    // convert, which nacti reports as an unsupported format.
    static QImage prevod(const SANE_Parameters& p, const QByteArray& data, int radky) {
        const int w = p.pixels_per_line;
        if (p.format == SANE_FRAME_GRAY && p.depth == 1) {
            QImage i(w, radky, QImage::Format_Mono);
            i.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)}); // SANE: 1 = black
            // Rounded up to whole bytes: 2479 pixels take 310. Only these are copied, without the
            // padding the device may have added.
            const int bajty = (w + 7) / 8;
            for (int y = 0; y < radky; ++y)
                std::memcpy(i.scanLine(y), data.constData() + qsizetype(y) * p.bytes_per_line, size_t(bajty));
            return i;
        }
        if (p.depth != 1 && p.depth != 8 && p.depth != 16)
            return {};
        if (p.format == SANE_FRAME_GRAY) {
            QImage i(w, radky, QImage::Format_Grayscale8);
            for (int y = 0; y < radky; ++y) {
                uchar* r = i.scanLine(y);
                if (p.depth == 8)
                    std::memcpy(r, data.constData() + qsizetype(y) * p.bytes_per_line, size_t(w));
                else
                    for (int x = 0; x < w; ++x)
                        r[x] = uchar(vzorek(p, data, y, x, 0, 1));
            }
            return i;
        }
        QImage i(w, radky, QImage::Format_RGB888);
        for (int y = 0; y < radky; ++y) {
            uchar* r = i.scanLine(y);
            // At 8 bits the samples already lie in the order of Format_RGB888, so the whole line
            // is copied at once.
            if (p.depth == 8)
                std::memcpy(r, data.constData() + qsizetype(y) * p.bytes_per_line, size_t(w) * 3);
            else
                for (int x = 0; x < w * 3; ++x)
                    r[x] = uchar(vzorek(p, data, y, x / 3, x % 3, 3));
        }
        return i;
    }

    std::function<bool()> m_pokracovat;
    bool m_init = false;
    SANE_Handle m_h = nullptr;
    QString m_nazev;
    // Atomic because zrus may write it from another thread while nacti reads it between blocks.
    std::atomic<bool> m_zruseno{false};
    QMutex m_zamek; // opening and closing the handle
};

} // namespace

// Neither the library nor a device has been touched yet when this returns; inicializuj or otevri
// does that.
std::unique_ptr<Skener> vytvor_skener_sane(std::function<bool()> pokracovat) {
    return std::make_unique<SkenerSane>(std::move(pokracovat));
}

} // namespace vorna
