/*
 * Takes documents out of a watched folder one at a time, so that several runs can share it.
 * prevezmi lists the candidates, waits until a file's size and time have stood still for the quiet
 * period, then claims it by renaming it into this run's own locked folder; hotovo or odloz ends
 * the claim. Construction first gives back what ended runs left behind, destruction what this run
 * still holds. m_videne carries the observations from one prevezmi to the next, and zbyvaMs
 * computes the remaining wait from them.
 */
#include "core/sledovani/sledovana_slozka.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/slozka_behu.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vorna {

namespace {

const QString k_zivot = u".zije"_s; // touched by its run: another computer's claims age from it

QString nativni(const QString& s) {
    return QDir::toNativeSeparators(s);
}

// A steady clock, so that setting the computer's time neither shortens nor prolongs a file's quiet
// period.
qint64 ustalene_hodiny() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Files that are no document of their own: working files of a load or of a copy in progress.
bool pomocny(const QString& nazev) {
    // Lower case makes the tests below ignore case. ".part" counts anywhere in the name, the other
    // endings just at its end.
    const QString n = nazev.toLower();
    return n.startsWith(u'.') || n.startsWith(u"~$"_s) || n.contains(u".part"_s) || n.endsWith(u".txq"_s) ||
           n.endsWith(u".eml"_s) || n.endsWith(u".tmp"_s) || n.endsWith(u".duvod.txt"_s);
}

// The companions that go with a PDF: its ISDOC (read by the load) and its QR data file (written by it).
QStringList spolecnici(const QString& soubor) {
    if (!soubor.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        return {};
    // The order matters: callers pair the list of the source with the list of the target by index.
    return {companion_path(soubor, u".isdoc"_s), companion_path(soubor, u".txq"_s)};
}

// The first name of `nazev` in `slozka` under which neither it nor its companions lie.
QString volne_jmeno(const QString& slozka, const QString& nazev) {
    // A taken "a.b.pdf" gives "a.b_2.pdf", then "a.b_3.pdf": completeBaseName cuts off the last
    // suffix alone. A name is also passed over when just a companion of it exists, so a PDF never
    // lands beside another document's ISDOC.
    const QFileInfo fi(nazev);
    const QString zaklad = fi.completeBaseName();
    const QString pripona = fi.suffix().isEmpty() ? QString() : u'.' + fi.suffix();
    for (int n = 1;; ++n) {
        const QString c = QDir(slozka).filePath(n == 1 ? nazev : zaklad + u'_' + QString::number(n) + pripona);
        bool volne = !QFileInfo::exists(c);
        for (const QString& s : spolecnici(c))
            volne = volne && !QFileInfo::exists(s);
        if (volne)
            return c;
    }
}

enum class Prejmenovani { Ok, Zmizel, Obsazeno, Odepreno };

// An atomic rename of one file. A target that exists already is never replaced.
Prejmenovani prejmenuj(const QString& z, const QString& na) {
    // On POSIX rename replaces an existing target without an error, hence this look beforehand.
    if (QFileInfo::exists(na))
        return Prejmenovani::Obsazeno;
    // rename(2) itself, not a link and an unlink: of two runs renaming one file exactly one succeeds.
    if (std::rename(QFile::encodeName(z).constData(), QFile::encodeName(na).constData()) == 0)
        return Prejmenovani::Ok;
    // ENOENT can mean that the source is gone or that the target folder is missing. If the target
    // folder is there, the source must have vanished, which callers may treat as another run's
    // success; a missing folder is reported as a refusal.
    if (errno == ENOENT)
        return QFileInfo::exists(QFileInfo(na).absolutePath()) ? Prejmenovani::Zmizel : Prejmenovani::Odepreno;
    return Prejmenovani::Odepreno;
}

Chyba chyba_prava(const QString& slozka, const QString& co) {
    return Chyba(u"Ve sledované složce %1 nelze %2 (chybí právo zápisu, nebo je disk plný?). %3"_s.arg(
        nativni(slozka), co, volne_misto(slozka)));
}

// Moves `soubor` with its companions into `slozka` under a free name; returns the new path.
QString presun_se_spolecniky(const QString& soubor, const QString& slozka, const QString& nazev) {
    // Each attempt looks for a free name anew, since the one found before may have been taken in
    // between. The limit keeps a constantly changing folder from holding the caller forever.
    for (int pokus = 0; pokus < 100; ++pokus) {
        const QString cil = volne_jmeno(slozka, nazev);
        const Prejmenovani p = prejmenuj(soubor, cil);
        if (p == Prejmenovani::Obsazeno)
            continue; // another run put a file of that name there meanwhile
        // A vanished source is an error here, unlike in zkus_prevzit, because the file to be moved
        // is expected to exist.
        if (p != Prejmenovani::Ok)
            throw Chyba(u"Soubor %1 nelze přesunout do složky %2: %3 %4"_s.arg(
                nativni(soubor), nativni(slozka), QString::fromLocal8Bit(std::strerror(errno)), volne_misto(slozka)));
        // The companions take their names from the target, so "a.pdf" moved as "a_2.pdf" keeps its
        // ISDOC under the matching new name. They follow after the main file, whose rename decides
        // whether the move happens at all.
        const QStringList z = spolecnici(soubor), na = spolecnici(cil);
        for (qsizetype i = 0; i < z.size(); ++i)
            if (QFileInfo::exists(z[i]))
                prejmenuj(z[i], na[i]);
        return cil;
    }
    throw Chyba(u"Soubor %1 nelze přesunout do složky %2: žádné volné jméno."_s.arg(nativni(soubor), nativni(slozka)));
}

void pripravit_slozku(const QString& s) {
    if (!QDir().mkpath(s))
        throw chyba_prava(QFileInfo(s).absolutePath(), u"vytvořit složku %1"_s.arg(QFileInfo(s).fileName()));
}

} // namespace

NastaveniSledovani NastaveniSledovani::nacti(const IniSoubor& ini, const QString& programovaSlozka) {
    NastaveniSledovani n;
    const QString s = ini.readString(u"Slozka"_s, u"Sledovana"_s).trimmed();
    // A relative path counts from the program folder, not from the current directory; an absolute
    // one stays as it is. Backslashes become slashes first, so a path written the Windows way
    // works elsewhere too. An empty setting leaves `slozka` at its default.
    if (!s.isEmpty())
        n.slozka = QDir::cleanPath(QDir(programovaSlozka).absoluteFilePath(QString(s).replace(u'\\', u'/')));
    // Seconds, 5 when not set; -1 becomes 0 (no waiting) and 9999 becomes 3600.
    n.klidSekund = std::clamp(ini.readInteger(u"Slozka"_s, u"Klid"_s, 5), 0, 3600);
    return n;
}

// Gives the files of a run folder back to `cil`, under the names they have there. Their first
// place is not known here, so a file taken from the kept folder comes back to `cil` as well. An
// error with one file does not stop the others.
void vrat_prevzate(const QString& slozka, const QString& cil) {
    QDirIterator it(slozka, QDir::Files | QDir::NoDotAndDotDot);
    QStringList soubory;
    // The names are collected before anything moves, because the moves below change the folder
    // being iterated.
    while (it.hasNext())
        soubory << it.next();
    std::sort(soubory.begin(), soubory.end());
    for (const QString& s : soubory) {
        const QFileInfo fi(s);
        if (fi.fileName().startsWith(u'.') || !QFileInfo::exists(s))
            continue; // the lock, the mark of life, a companion moved with its PDF
        if (fi.fileName().endsWith(u".txq"_s, Qt::CaseInsensitive)) {
            QFile::remove(s); // made by a load, made again by the next one
            continue;
        }
        try {
            presun_se_spolecniky(s, cil, fi.fileName());
        } catch (const Chyba&) {
            // stays here; a later run gives it back
        }
    }
}

// The order of the steps counts: the subfolders must exist before abandoned files are looked for,
// and that search runs before this run's own folder is made, so it never meets it. `klidMs` and
// the clock are both in milliseconds. An exception leaves no object, so the destructor does not
// run and a failed lock has to clean up for itself.
SledovanaSlozka::SledovanaSlozka(const QString& slozka, qint64 klidMs, Hodiny hodiny)
    : m_slozka(QDir::cleanPath(QDir(slozka).absolutePath())), m_klid(klidMs),
      m_hodiny(hodiny ? std::move(hodiny) : Hodiny(ustalene_hodiny)) {
    const QFileInfo fi(m_slozka);
    if (!fi.isDir())
        throw Chyba(u"Sledovaná složka %1 neexistuje (nastavení Sledovana v sekci [Slozka])."_s.arg(nativni(m_slozka)));
    if (!fi.isReadable() || !QDir(m_slozka).isReadable())
        throw Chyba(u"Sledovanou složku %1 nelze číst: chybí právo čtení."_s.arg(nativni(m_slozka)));
    const QString prevzate = QDir(m_slozka).filePath(QString::fromUtf16(k_prevzate));
    for (const char16_t* p : {k_prevzate, k_ponechane, k_odmitnute})
        pripravit_slozku(QDir(m_slozka).filePath(QString::fromUtf16(p)));
    vrat_opustene();
    m_prevzeti = nova_slozka_behu(prevzate);
    if (m_prevzeti.isEmpty())
        throw chyba_prava(m_slozka, u"vytvořit složku převzatých souborů"_s);
    m_zamek = std::make_unique<QLockFile>(m_prevzeti + u'/' + QString::fromUtf16(k_zamekBehu));
    m_zamek->setStaleLockTime(0); // only a lock whose process has ended counts as stale
    // Does not wait. The lock object goes before the folder, as its file would lie inside it.
    if (!m_zamek->tryLock(0)) {
        m_zamek.reset();
        QDir(m_prevzeti).removeRecursively();
        throw chyba_prava(m_slozka, u"zamknout složku převzatých souborů"_s);
    }
    oziv();
}

SledovanaSlozka::~SledovanaSlozka() {
    if (m_prevzeti.isEmpty())
        return;
    // Files go back while the lock is still held, so that no starting run takes this folder for an
    // abandoned one meanwhile. The mark and the lock must be gone before rmdir, which removes an
    // empty folder only: a file that could not be moved keeps the folder, and a later run tries
    // again.
    vrat_prevzate(m_prevzeti, m_slozka);
    QFile::remove(m_prevzeti + u'/' + k_zivot);
    m_zamek.reset();
    QDir().rmdir(m_prevzeti);
}

// Writing the file anew renews its modification time, which is what vrat_opustene on another
// computer compares; the number inside is not read there. A failed write is passed over.
void SledovanaSlozka::oziv() const {
    QFile f(m_prevzeti + u'/' + k_zivot);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        f.write(QByteArray::number(QDateTime::currentSecsSinceEpoch()));
        f.close();
    }
}

void SledovanaSlozka::vrat_opustene() {
    const QString prevzate = QDir(m_slozka).filePath(QString::fromUtf16(k_prevzate));
    // Matches "<computer>-<digits>-<mark>" as a whole. The computer's name is escaped since it may
    // hold characters with a meaning in a pattern, such as a dot.
    const QRegularExpression tentoPocitac(
        u"^%1-[0-9]+-[0-9a-z]+$"_s.arg(QRegularExpression::escape(nazev_pocitace())));
    const QDateTime hranice = QDateTime::currentDateTimeUtc().addSecs(-qint64(k_stariCizichHodin) * 3600);
    QDirIterator it(prevzate, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString s = it.filePath();
        // A link could lead out of the watched folder, and files from elsewhere would then be
        // moved into it.
        if (it.fileInfo().isSymLink())
            continue;
        const QString zamek = s + u'/' + QString::fromUtf16(k_zamekBehu);
        if (tentoPocitac.match(it.fileName()).hasMatch()) {
            // This computer's run: ended when its lock can be taken (its process is gone).
            // A folder without its lock may be one that a starting run has just made.
            if (!QFileInfo::exists(zamek) &&
                it.fileInfo().lastModified().secsTo(QDateTime::currentDateTime()) < 60)
                continue;
            // A folder without a lock changed 20 seconds ago was skipped above; one changed 90
            // seconds ago gets here and is emptied without taking a lock. Where the lock file
            // exists, it must be taken first, and it is held during the moves so that two starting
            // runs do not empty the same folder at once.
            QLockFile z(zamek);
            z.setStaleLockTime(0);
            if (QFileInfo::exists(zamek) && !z.tryLock(0))
                continue;
            vrat_prevzate(s, m_slozka);
            QFile::remove(s + u'/' + k_zivot);
            z.unlock();
            QFile::remove(zamek);
            QDir().rmdir(s);
            continue;
        }
        // Another computer's: its process cannot be seen from here; only a long silence counts.
        const QFileInfo zivot(s + u'/' + k_zivot);
        // Without a mark of life the folder's own time stands in for it. Both sides of the
        // comparison below are in UTC.
        const QDateTime posledni = zivot.exists() ? zivot.lastModified() : it.fileInfo().lastModified();
        if (posledni.toUTC() >= hranice)
            continue;
        // Just the documents are taken back; the other computer's folder, mark and lock stay.
        vrat_prevzate(s, m_slozka);
    }
}

// The documents in `kde` that may be taken, sorted by name. A folder that does not exist gives an
// empty list, one that cannot be read throws, so that missing rights are not mistaken for having
// no work. An ISDOC without its PDF is a document of its own.
QStringList SledovanaSlozka::kandidati(const QString& kde) const {
    QDir d(kde);
    if (!d.exists())
        return {};
    if (!d.isReadable())
        throw Chyba(u"Sledovanou složku %1 nelze číst: chybí právo čtení."_s.arg(nativni(kde)));
    QStringList v;
    const QStringList nazvy = d.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& n : nazvy) {
        if (pomocny(n))
            continue;
        const QString s = d.filePath(n);
        // An ISDOC beside its PDF goes with the PDF.
        if (n.endsWith(u".isdoc"_s, Qt::CaseInsensitive) &&
            QFileInfo::exists(d.filePath(QFileInfo(n).completeBaseName() + u".pdf"_s)))
            continue;
        v << s;
    }
    return v;
}

// Claims one file by renaming it into the run folder; whoever's rename succeeds owns it. Empty
// means that there is nothing to take (the file is gone, or no name was free in 100 attempts), and
// prevezmi goes on to the next one. A refusal with the file still in place throws instead.
std::optional<PrevzatySoubor> SledovanaSlozka::zkus_prevzit(const QString& soubor) {
    for (int pokus = 0; pokus < 100; ++pokus) {
        const QString cil = volne_jmeno(m_prevzeti, QFileInfo(soubor).fileName());
        switch (prejmenuj(soubor, cil)) {
        case Prejmenovani::Ok: {
            const QStringList z = spolecnici(soubor), na = spolecnici(cil);
            for (qsizetype i = 0; i < z.size(); ++i)
                if (QFileInfo::exists(z[i]))
                    prejmenuj(z[i], na[i]);
            PrevzatySoubor f{cil, soubor};
            m_prevzate.insert(cil, f);
            // The path is free again; a new file that arrives under it starts its own quiet
            // period.
            m_videne.remove(soubor);
            oziv();
            return f;
        }
        case Prejmenovani::Zmizel:
            m_videne.remove(soubor);
            return std::nullopt; // another run took it, or it was deleted
        case Prejmenovani::Obsazeno:
            continue;
        case Prejmenovani::Odepreno:
            // The file may have gone between the failed rename and this look; that is no missing
            // right.
            if (!QFileInfo::exists(soubor)) {
                m_videne.remove(soubor);
                return std::nullopt;
            }
            throw chyba_prava(QFileInfo(soubor).absolutePath(), u"převzít soubor %1"_s.arg(QFileInfo(soubor).fileName()));
        }
    }
    return std::nullopt;
}

// With a quiet period of 5000 ms, a file first seen at 1000 still waits at 4000 (3000 < 5000) and
// is taken at 6000. Had its size or time changed at 4000, the count would start there and end at
// 9000. So the caller has to call repeatedly, and each call returns one file at most. Files in
// `vynechat` are observed too, but neither taken nor counted as waiting.
std::optional<PrevzatySoubor> SledovanaSlozka::prevezmi(bool sPonechanymi, const QSet<QString>& vynechat) {
    QStringList soubory = kandidati(m_slozka);
    if (sPonechanymi)
        soubory << kandidati(QDir(m_slozka).filePath(QString::fromUtf16(k_ponechane)));
    const qint64 ted = m_hodiny();
    QHash<QString, Pozorovani> videne;
    std::optional<PrevzatySoubor> vysledek;
    for (const QString& s : soubory) {
        const QFileInfo fi(s);
        if (!fi.exists())
            continue;
        Pozorovani p{fi.size(), fi.lastModified().toMSecsSinceEpoch(), ted};
        const auto it = m_videne.constFind(s);
        // Unchanged since the last call: the start of its quiet period is kept. Otherwise it
        // starts now.
        if (it != m_videne.constEnd() && it->velikost == p.velikost && it->zmena == p.zmena)
            p.od = it->od;
        videne.insert(s, p);
    }
    // Replaces the old observations as a whole, which also forgets files that are no longer there.
    m_videne = videne;
    m_cekajici.clear();
    for (const QString& s : soubory)
        if (!vynechat.contains(s) && m_videne.contains(s) && ted - m_videne.value(s).od < m_klid)
            m_cekajici.insert(s);
    for (const QString& s : soubory) {
        if (vynechat.contains(s) || !m_videne.contains(s) || m_cekajici.contains(s))
            continue;
        vysledek = zkus_prevzit(s);
        if (!vysledek)
            continue;
        // Changed between the look and the rename: still being written; back with it.
        const QFileInfo fi(vysledek->soubor);
        // Read from the local copy, because zkus_prevzit has already removed the entry from
        // m_videne. A rename keeps size and modification time, so a difference comes from a
        // writer.
        const Pozorovani& p = videne.value(s);
        if (fi.size() != p.velikost || fi.lastModified().toMSecsSinceEpoch() != p.zmena) {
            // The claim is dropped and the file goes back to its folder. With no observation left,
            // the next call starts its quiet period afresh.
            m_prevzate.remove(vysledek->soubor);
            presun_se_spolecniky(vysledek->soubor, QFileInfo(s).absolutePath(), QFileInfo(s).fileName());
            m_cekajici.insert(QFileInfo(s).absolutePath() + u'/' + QFileInfo(s).fileName());
            vysledek.reset();
            continue;
        }
        return vysledek;
    }
    return std::nullopt;
}

int SledovanaSlozka::cekajici() const {
    return int(m_cekajici.size());
}

// The time until the first waiting file is due, or -1 when none waits; the waiting files are those
// of the last prevezmi. With a quiet period of 5000, files first seen at 1000 and 3000 and the
// clock at 4000, 2000 and 4000 remain, so 2000 is returned. An overdue file gives 0.
qint64 SledovanaSlozka::zbyvaMs() const {
    if (m_cekajici.isEmpty())
        return -1;
    const qint64 ted = m_hodiny();
    qint64 nejdrive = m_klid;
    for (const QString& s : m_cekajici)
        nejdrive = std::min(nejdrive, std::max<qint64>(0, m_videne.value(s).od + m_klid - ted));
    return nejdrive;
}

// Ends a claim by moving the file out of the run folder, under its original name or the next free
// one. If the move throws, the record in m_prevzate stays and the destructor gives the file back.
QString SledovanaSlozka::odloz(const PrevzatySoubor& f, Odlozeni kam, const QString& duvod) {
    QString slozka;
    QString nazev = QFileInfo(f.puvodni).fileName();
    switch (kam) {
    case Odlozeni::Ponechat:
        slozka = QDir(m_slozka).filePath(QString::fromUtf16(k_ponechane));
        break;
    case Odlozeni::Odmitnout:
        slozka = QDir(m_slozka).filePath(QString::fromUtf16(k_odmitnute));
        break;
    case Odlozeni::Vratit:
        // The folder it was taken from, which may be the kept one.
        slozka = QFileInfo(f.puvodni).absolutePath();
        break;
    }
    // Removed before the move, which would otherwise carry it along as a companion.
    for (const QString& s : spolecnici(f.soubor))
        if (s.endsWith(u".txq"_s))
            QFile::remove(s);
    const QString cil = presun_se_spolecniky(f.soubor, slozka, nazev);
    m_prevzate.remove(f.soubor);
    if (kam == Odlozeni::Odmitnout && !duvod.isEmpty()) {
        // Named after the final path, so "a_2.pdf" gets "a_2.pdf.duvod.txt", an ending that
        // pomocny leaves out of the candidates. An existing file is not overwritten, and a reason
        // that cannot be written does not undo the refusal.
        QFile d(cil + u".duvod.txt"_s);
        if (d.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            d.write(duvod.toUtf8() + '\n');
    }
    return cil;
}

void SledovanaSlozka::hotovo(const PrevzatySoubor& f) {
    // Still in the run folder, so nobody has moved it on: it is put among the kept files rather
    // than lost.
    if (QFileInfo::exists(f.soubor)) {
        odloz(f, Odlozeni::Ponechat);
        return;
    }
    // Its companions left with it; a leftover ISDOC is kept, the load's QR data file is not.
    const QString ponechane = QDir(m_slozka).filePath(QString::fromUtf16(k_ponechane));
    for (const QString& s : spolecnici(f.soubor)) {
        if (s.endsWith(u".txq"_s))
            QFile::remove(s);
        else if (QFileInfo::exists(s))
            presun_se_spolecniky(s, ponechane, QFileInfo(s).fileName());
    }
    m_prevzate.remove(f.soubor);
}

} // namespace vorna
