#include "recognition/qr_hledani.h"
#include "common/chyba.h"
#include "common/soubory.h"
#include "common/kodovani.h"
#include "tools/nastroje.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QXmlStreamReader>
#include <memory>
#include <vector>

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

// Removes a folder's content except the one file `krome`.
void vyprazdni(const QString& cesta, const QString& krome) {
    const QDir slozka(cesta);
    for (const QFileInfo& f :
         slozka.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (f.fileName() == krome)
            continue;
        if (f.isDir() && !f.isSymLink())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

// The search folder of one load: "vyber_dat/<computer>-<process>-<number>", locked by its
// process while it exists and removed when the search ends. Several loads at once (other
// workstations sharing the program folder, other runs on this computer, a load started from a
// window event while this one waits for the reader) never see each other's pictures.
class VlastniSlozka {
  public:
    explicit VlastniSlozka(const QString& vyber) {
        uklid_opustenych(vyber);
        const QString zaklad =
            vyber + u'/' + nazev_pocitace() + u'-' + QString::number(QCoreApplication::applicationPid()) + u'-';
        // A folder of the same name can be left by an ended run whose process id this one got.
        static int poradi = 0;
        for (int pokus = 0; pokus < 1000 && m_cesta.isEmpty(); ++pokus) {
            const QString cesta = zaklad + QString::number(poradi++);
            if (QDir().mkdir(cesta))
                m_cesta = cesta;
            else if (!QFileInfo::exists(cesta))
                break;
        }
        if (m_cesta.isEmpty())
            throw Chyba(QStringLiteral("Složku pro obrázky z PDF nelze ve složce %1 vytvořit "
                                       "(je disk plný, nebo chybí právo zápisu?).")
                            .arg(QDir::toNativeSeparators(vyber)));
        m_zamek = std::make_unique<QLockFile>(m_cesta + u'/' + k_zamekSlozky);
        m_zamek->setStaleLockTime(0);
        if (!m_zamek->tryLock(0)) {
            m_zamek.reset();
            QDir(m_cesta).removeRecursively();
            throw Chyba(QStringLiteral("Do složky %1 nelze zapsat (je disk plný, nebo chybí právo zápisu?).")
                            .arg(QDir::toNativeSeparators(m_cesta)));
        }
    }
    ~VlastniSlozka() {
        // The pictures go while the folder is still locked, then the lock, then the folder.
        vyprazdni(m_cesta, k_zamekSlozky);
        m_zamek.reset();
        QDir().rmdir(m_cesta);
    }
    VlastniSlozka(const VlastniSlozka&) = delete;
    VlastniSlozka& operator=(const VlastniSlozka&) = delete;

    const QString& cesta() const { return m_cesta; }

    // This computer's name as it stands in the folder names.
    static QString nazev_pocitace() {
        QString n = QSysInfo::machineHostName();
        for (QChar& c : n)
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_')
                c = u'_';
        return n.isEmpty() ? QStringLiteral("pocitac") : n;
    }

  private:
    // Removes the search folders that runs of this computer left when they ended without
    // cleaning up (a crash, a power cut): only folders named for this computer whose lock can be
    // taken because its process is gone. Another computer's folders are never touched (its
    // processes cannot be seen from here), nor a folder whose lock is not written yet.
    static void uklid_opustenych(const QString& vyber) {
        const QRegularExpression vzor(
            QStringLiteral("^%1-[0-9]+-[0-9]+$").arg(QRegularExpression::escape(nazev_pocitace())));
        QDirIterator it(vyber, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            if (!vzor.match(it.fileName()).hasMatch() || it.fileInfo().isSymLink())
                continue;
            const QString zamek = it.filePath() + u'/' + k_zamekSlozky;
            if (!QFileInfo::exists(zamek))
                continue;
            QLockFile z(zamek);
            z.setStaleLockTime(0);
            if (!z.tryLock(0))
                continue; // its run is still going
            vyprazdni(it.filePath(), k_zamekSlozky);
            z.unlock();
            QDir().rmdir(it.filePath());
        }
    }

    QString m_cesta;
    std::unique_ptr<QLockFile> m_zamek;
};

// What the reader found in one picture: the bytes of its codes, each followed by a line break,
// as the reader prints them in its plain output.
struct KodyObrazku {
    QByteArray bajty;
    // The reader's XML encodes a code's bytes above 127 wrongly (its base64 takes them as
    // negative numbers and spoils the bytes before them); such a picture is read again alone.
    bool presne = true;
};

// The bytes of one <data> element of the reader's XML; `presne` is cleared when they may be spoilt.
QByteArray data_kodu(QXmlStreamReader& r, bool& presne) {
    const bool base64 = r.attributes().value(QStringLiteral("format")) == u"base64";
    const QString delka = r.attributes().value(QStringLiteral("length")).toString();
    const QString text = r.readElementText();
    const QByteArray kod = base64 ? QByteArray::fromBase64(text.toLatin1()) : text.toUtf8();
    for (const char c : kod)
        if (static_cast<unsigned char>(c) > 127)
            presne = false;
    if (!delka.isEmpty() && delka.toLongLong() != kod.size())
        presne = false;
    return kod;
}

// Reads the reader's XML: one entry per picture whose <source> element was closed, in order, as
// long as the names are the ones given. A reader that stopped at a picture it could not open
// leaves the rest out.
std::vector<KodyObrazku> cti_xml(const QByteArray& xml, const QStringList& nazvy) {
    std::vector<KodyObrazku> vysledek;
    QXmlStreamReader r(xml);
    KodyObrazku obrazek;
    bool vZdroji = false;
    while (!r.atEnd() && r.readNext() != QXmlStreamReader::Invalid) {
        if (r.isStartElement() && r.name() == u"source") {
            const qsizetype dalsi = qsizetype(vysledek.size());
            if (vZdroji || dalsi >= nazvy.size() || r.attributes().value(QStringLiteral("href")) != nazvy[dalsi])
                break;
            obrazek = KodyObrazku();
            vZdroji = true;
        } else if (r.isStartElement() && r.name() == u"data" && vZdroji) {
            obrazek.bajty += data_kodu(r, obrazek.presne) + '\n';
        } else if (r.isEndElement() && r.name() == u"source" && vZdroji) {
            vysledek.push_back(obrazek);
            vZdroji = false;
        }
    }
    return vysledek;
}

// The reader on one picture alone, in its plain output (the way of reading that keeps every byte).
QStringList precti_samostatne(const QString& slozka, const QString& obrazek) {
    QStringList radky;
    run_captured(prikaz_ctecka_kodu(slozka + u'/' + obrazek), radky);
    return radky;
}

// A name the reader cannot take for an option.
QString jako_argument(const QString& nazev) {
    return nazev.startsWith(u'-') ? QStringLiteral("./") + nazev : nazev;
}

// Reads every picture of `nazvy` (names in `slozka`) and hands each one's lines to `zpracuj` in
// the given order. One reader run covers many pictures; a picture that stops the reader, or
// whose codes the XML cannot carry exactly, is read alone.
template <typename Zpracuj>
void precti_obrazky(const QString& slozka, const QStringList& nazvy, Zpracuj&& zpracuj) {
    qsizetype i = 0;
    while (i < nazvy.size()) {
        QStringList davka;
        for (qsizetype j = i; j < nazvy.size() && davka.size() < k_obrazkuNaBeh; ++j)
            davka << jako_argument(nazvy[j]);
        Proces ctecka = prikaz_ctecka_kodu_xml(davka);
        ctecka.slozka = slozka;
        QByteArray xml;
        const bool spustena = platforma().spustSVystupem(ctecka, xml, [] {
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
        });
        if (!spustena)
            return; // no reader: no picture can be read
        const std::vector<KodyObrazku> kody = cti_xml(xml, davka);
        for (const KodyObrazku& k : kody) {
            zpracuj(k.presne ? split_lines(text_vystupu(k.bajty)) : precti_samostatne(slozka, nazvy[i]));
            ++i;
        }
        if (qsizetype(kody.size()) < davka.size()) {
            // The reader stopped at this picture: it alone, and the rest in a new run.
            zpracuj(precti_samostatne(slozka, nazvy[i]));
            ++i;
        }
    }
}

} // namespace

bool Prohledat_fa(const QString& pdff, DataQr& data) {
    ZpetDoProgramoveSlozky zpet;
    const QString vyber = program_folder() + QStringLiteral("vyber_dat");
    if (!QFileInfo(vyber).isDir())
        throw Chyba(QStringLiteral("Složka vyber_dat neexistuje: ") + QDir::toNativeSeparators(vyber));
    const VlastniSlozka slozka(vyber);
    return Prohledat_fa(pdff, data, slozka.cesta());
}

QString slozka_hledani_qr(const QString& vyber, qint64 pid, int poradi) {
    return vyber + u'/' + VlastniSlozka::nazev_pocitace() + u'-' + QString::number(pid) + u'-' +
           QString::number(poradi);
}

bool Prohledat_fa(const QString& pdff, DataQr& data, const QString& slozka) {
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

} // namespace vorna
