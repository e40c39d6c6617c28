#include "core/recognition/qr_hledani.h"
#include "core/common/chyba.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include "core/common/kodovani.h"
#include "core/tools/nastroje.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace vorna {

namespace {

// Pictures per reader run: keeps the command line short on every platform.
constexpr qsizetype k_obrazkuNaBeh = 200;

const QString k_zamekSlozky = QStringLiteral(".hledani_qr.lock");

// An extracted picture: its name holds ".png", ".jpg" or ".bmp" in exactly that letter case.
// Only the name is looked at, so a program folder whose path happens to hold such a text
// does not turn the tools beside the pictures into pictures.
bool je_obrazek(const QString& nazev) {
    return nazev.contains(QStringLiteral(".png"), Qt::CaseSensitive) ||
           nazev.contains(QStringLiteral(".jpg"), Qt::CaseSensitive) ||
           nazev.contains(QStringLiteral(".bmp"), Qt::CaseSensitive);
}

// The names of the pictures directly in the folder, in the order in which the file system lists them.
QStringList obrazky(const QString& slozka) {
    QStringList vysledek;
    QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        if (je_obrazek(it.fileName()))
            vysledek.append(it.fileName());
    }
    return vysledek;
}

// Makes the program folder the working folder again when the search ends, however it ends.
class ZpetDoProgramoveSlozky {
  public:
    ZpetDoProgramoveSlozky() = default;
    ~ZpetDoProgramoveSlozky() { QDir::setCurrent(program_folder()); }
    ZpetDoProgramoveSlozky(const ZpetDoProgramoveSlozky&) = delete;
    ZpetDoProgramoveSlozky& operator=(const ZpetDoProgramoveSlozky&) = delete;
};

// Makes a new folder in `kde`, named by `nazev` (called again while the name is taken). Throws the
// message for a folder that cannot be made (a full disk, no right to write) naming `kde`.
template <typename Nazev>
QString nova_slozka(const QString& kde, Nazev&& nazev) {
    for (int pokus = 0; pokus < 1000; ++pokus) {
        const QString cesta = kde + u'/' + nazev();
        if (QDir().mkdir(cesta))
            return cesta;
        if (!QFileInfo::exists(cesta))
            break;
    }
    throw Chyba(QStringLiteral("Složku pro obrázky z PDF nelze ve složce %1 vytvořit "
                               "(je disk plný, nebo chybí právo zápisu?).")
                    .arg(QDir::toNativeSeparators(kde)));
}

// The folder of one search: a numbered folder in the folder of this process, removed when the
// search ends. Several loads at once (other workstations sharing the program folder, other runs
// on this computer, a load started from a window event while this one waits for the reader)
// never see each other's pictures.
class VlastniSlozka {
  public:
    explicit VlastniSlozka(const QString& vyber) {
        static std::atomic<int> poradi{0};
        QString procesu;
        try {
            procesu = slozka_behu(vyber, k_zamekSlozky);
        } catch (const Chyba&) {
            throw Chyba(QStringLiteral("Složku pro obrázky z PDF nelze ve složce %1 vytvořit "
                                       "(je disk plný, nebo chybí právo zápisu?).")
                            .arg(QDir::toNativeSeparators(vyber)));
        }
        m_cesta = nova_slozka(procesu, [] { return QString::number(poradi++); });
    }
    ~VlastniSlozka() { QDir(m_cesta).removeRecursively(); }
    VlastniSlozka(const VlastniSlozka&) = delete;
    VlastniSlozka& operator=(const VlastniSlozka&) = delete;

    const QString& cesta() const { return m_cesta; }

  private:
    QString m_cesta;
};

// The reader on one picture alone, with everything it prints (the way every picture was once read).
QStringList precti_samostatne(const QString& slozka, const QString& obrazek) {
    QStringList radky;
    run_captured(prikaz_ctecka_kodu(slozka + u'/' + obrazek), radky);
    return radky;
}

// A name the reader cannot take for an option.
QString jako_argument(const QString& nazev) {
    return nazev.startsWith(u'-') ? QStringLiteral("./") + nazev : nazev;
}

// The separator between the pictures of one reader run: an EAN-13 bar code of a random number,
// drawn into `cesta` (a name that is no picture's). The reader prints its digits on a line of their
// own between the codes of the pictures before and after it, so every picture's codes come apart
// byte for byte.
// (The reader's XML would keep the pictures apart as well, but its base64 spoils the bytes of a
// code that holds "č", "ř", "ě" or "–".) Empty when it cannot be written.
QByteArray zapis_oddelovac(const QString& cesta) {
    static const char* const l[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                    "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* const parita[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                         "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    QByteArray cislice = "2"; // 20-29: numbers of in-store use, never printed on goods
    for (int i = 0; i < 11; ++i)
        cislice += char('0' + QRandomGenerator::global()->bounded(10));
    int soucet = 0;
    for (int i = 0; i < 12; ++i)
        soucet += (cislice[i] - '0') * (i % 2 ? 3 : 1);
    cislice += char('0' + (10 - soucet % 10) % 10);

    QByteArray moduly = "101";
    for (int i = 1; i <= 6; ++i) {
        QByteArray kod = l[cislice[i] - '0'];
        if (parita[cislice[0] - '0'][i - 1] == 'G') { // G pattern: the L pattern inverted and mirrored
            for (char& c : kod)
                c = c == '1' ? '0' : '1';
            std::reverse(kod.begin(), kod.end());
        }
        moduly += kod;
    }
    moduly += "01010";
    for (int i = 7; i <= 12; ++i) {
        QByteArray kod = l[cislice[i] - '0'];
        for (char& c : kod) // R pattern: the L pattern inverted
            c = c == '1' ? '0' : '1';
        moduly += kod;
    }
    moduly += "101";

    // Two pixels a module (with one, the reader misses a third of the numbers), a few rows: the
    // reader's time for it stays a fraction of a millisecond.
    constexpr int modul = 2, klid = 11, vyska = 6;
    QImage obr(int(moduly.size() + 2 * klid) * modul, vyska, QImage::Format_Grayscale8);
    obr.fill(255);
    for (qsizetype i = 0; i < moduly.size(); ++i)
        if (moduly[i] == '1')
            for (int y = 0; y < vyska; ++y)
                for (int x = 0; x < modul; ++x)
                    obr.setPixel(int(klid + i) * modul + x, y, qRgb(0, 0, 0));
    if (!obr.save(cesta, "PNG"))
        return {};
    return cislice;
}

// The reader over `argumenty` (pictures and separators, names in `slozka`), its standard output.
// False when it did not start; ChybaLhuty when it outlived its time limit.
bool spust_ctecku(const QString& slozka, const QStringList& argumenty, QByteArray& vystup) {
    Proces ctecka = prikaz_ctecka_kodu_vice(argumenty);
    ctecka.slozka = slozka;
    return spust_s_vystupem(ctecka, vystup);
}

// Reads every picture of `nazvy` (names in `slozka`) and hands each one's lines to `zpracuj` in
// the given order. One reader run covers many pictures with a separator between each two; a
// picture that stops the reader is read alone and the pictures after it in a new run.
template <typename Zpracuj>
void precti_obrazky(const QString& slozka, const QStringList& nazvy, Zpracuj&& zpracuj) {
    const QString nazevOddelovace = QStringLiteral("oddelovac-obrazku");
    const QString oddelovac = slozka + u'/' + nazevOddelovace;
    const QByteArray znacka = nazvy.size() > 1 ? zapis_oddelovac(oddelovac) : QByteArray();
    const struct Uklid {
        QString cesta;
        ~Uklid() { QFile::remove(cesta); }
    } uklid{oddelovac};
    const auto kazdy_zvlast = [&](qsizetype od) {
        for (qsizetype j = od; j < nazvy.size(); ++j)
            zpracuj(precti_samostatne(slozka, nazvy[j]));
    };
    if (nazvy.size() > 1 && znacka.isEmpty())
        return kazdy_zvlast(0);
    const QByteArray mezi = '\n' + znacka + '\n';
    qsizetype i = 0;
    while (i < nazvy.size()) {
        const qsizetype vDavce = qMin(k_obrazkuNaBeh, nazvy.size() - i);
        QStringList argumenty;
        for (qsizetype j = i; j < i + vDavce; ++j) {
            if (j > i)
                argumenty << nazevOddelovace;
            argumenty << jako_argument(nazvy[j]);
        }
        QByteArray vystup;
        if (!spust_ctecku(slozka, argumenty, vystup))
            return; // no reader: no picture can be read
        if (vDavce == 1) {
            zpracuj(split_lines(text_vystupu(vystup)));
            return;
        }
        // Each picture's codes, each code followed by a line break, then a separator line.
        const QByteArray text = '\n' + vystup; // a separator right at the start ends in this break
        qsizetype od = 1;
        qsizetype oddelovacu = 0;
        for (; oddelovacu < vDavce - 1; ++oddelovacu) {
            const qsizetype konec = text.indexOf(mezi, od - 1);
            if (konec < 0)
                break;
            zpracuj(split_lines(text_vystupu(text.mid(od, konec + 1 - od))));
            od = konec + mezi.size();
        }
        if (oddelovacu == vDavce - 1) {
            zpracuj(split_lines(text_vystupu(text.mid(od))));
            i += vDavce;
        } else if (oddelovacu == 0) {
            // Not one separator: either the first picture stopped the reader, or the reader does
            // not read the separator at all. Every picture on its own, as the reader was used before.
            return kazdy_zvlast(i);
        } else {
            // The reader stopped at the picture after the last separator: it alone, and the
            // pictures after it in a new run.
            i += oddelovacu;
            zpracuj(precti_samostatne(slozka, nazvy[i]));
            ++i;
        }
    }
}

} // namespace

namespace {

// The search in `slozka`: every picture of the PDF, or those of `objekty` alone.
bool hledej(const QString& pdff, DataQr& data, const QString& slozka, const std::optional<QList<int>>& objekty) {
    ZpetDoProgramoveSlozky zpet;
    if (!QFileInfo(slozka).isDir())
        throw Chyba(QStringLiteral("Složka vyber_dat neexistuje: ") + QDir::toNativeSeparators(slozka));

    // 1. The pictures of a previous search in this folder go.
    for (const QString& stary : obrazky(slozka))
        QFile::remove(slozka + u'/' + stary);

    // 2.-3. The extractor writes into the working folder: the search folder while it runs.
    {
        ZpetDoProgramoveSlozky poExtrakci;
        if (!QDir::setCurrent(slozka))
            throw Chyba(QStringLiteral("Nelze přejít do složky ") + QDir::toNativeSeparators(slozka));
        Proces extraktor = prikaz_extraktor(pdff);
        extraktor.slozka = slozka;
        if (objekty) {
            if (objekty->isEmpty())
                return false;
            for (const int o : *objekty)
                extraktor.argumenty << QString::number(o);
        }
        start_process(extraktor, true);
    }

    // 4.-5. Every picture is read, in listing order; a later code overwrites the keys it shares
    // with an earlier one.
    bool nalezeno = false;
    precti_obrazky(slozka, obrazky(slozka), [&](const QStringList& radky) {
        if (!radky.join(QString()).isEmpty() && nacti_qrkod(data, radky))
            nalezeno = true;
    });
    return nalezeno;
}

} // namespace

namespace {

bool hledej_ve_slozce_procesu(const QString& pdff, DataQr& data, const std::optional<QList<int>>& objekty) {
    ZpetDoProgramoveSlozky zpet;
    // A program folder made by copying the programs has no "vyber_dat" yet.
    const VlastniSlozka slozka(pracovni_slozka(QStringLiteral("vyber_dat")));
    return hledej(pdff, data, slozka.cesta(), objekty);
}

} // namespace

bool Prohledat_fa(const QString& pdff, DataQr& data) {
    return hledej_ve_slozce_procesu(pdff, data, std::nullopt);
}

bool Prohledat_fa(const QString& pdff, DataQr& data, const QList<int>& objekty) {
    return hledej_ve_slozce_procesu(pdff, data, objekty);
}

bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka) {
    return hledej(pdff, data, slozka, std::nullopt);
}

bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka, const QList<int>& objekty) {
    return hledej(pdff, data, slozka, objekty);
}


QString slozka_procesu_qr(const QString& vyber, qint64 pid, const QString& znacka) {
    return vyber + u'/' + nazev_slozky_behu(pid, znacka);
}


} // namespace vorna
