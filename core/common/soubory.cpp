#include "core/common/soubory.h"
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/texty.h"
#include "core/platform/platforma.h"
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QLockFile>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QThread>
#include <cstring>
#include <memory>
#include <openssl/evp.h>

namespace vorna {

namespace {
// A function-local static exists from its first use on, so code running during static
// initialization can ask for it too. The reference is handed out without a lock: set the folder
// before other threads read it.
QString& slozka() {
    static QString s;
    return s;
}
} // namespace

QString program_folder() {
    // The default is worked out once and kept, so a later change of the current folder does not
    // move the program folder. applicationDirPath needs the application object; without one the
    // current folder stands in.
    if (slozka().isEmpty()) {
        const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        slozka() = add_backslash(QDir::cleanPath(app));
    }
    return slozka();
}

void set_program_folder(const QString& folder) {
    // An empty folder drops the stored one, and the next program_folder() works out the default
    // again. cleanPath removes trailing separators and add_backslash puts one back: "/data/x//" is
    // stored as "/data/x/" on Linux.
    slozka() = folder.isEmpty() ? QString() : add_backslash(QDir::cleanPath(folder));
}

// Worked out anew at each call and independent of set_program_folder, so helper programs and
// shared data are still found after the data folder has moved elsewhere.
QString slozka_spustitelnych() {
    const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return add_backslash(QDir::cleanPath(app));
}

namespace {

const QString k_nazev_balicku = QStringLiteral("vornafpdf");
const QString k_nastaveni = QStringLiteral("vornafpdf.ini");

// A folder of the installed tree beside the executables' folder ("../share/vornafpdf").
QString vedle_spustitelnych(const QString& relativni) {
    // cleanPath resolves the ".." in the text alone: "/usr/bin/" with "share/vornafpdf" gives
    // "/usr/share/vornafpdf/".
    return add_backslash(QDir::cleanPath(slozka_spustitelnych() + QStringLiteral("../") + relativni));
}

// An absolute `slozka` ignores `vuci`; a relative one is joined to it, so "data/../x" against
// "/home/u" gives "/home/u/x/".
QString absolutni_slozka(const QString& slozka, const QString& vuci) {
    return add_backslash(QDir::cleanPath(QDir(vuci).absoluteFilePath(QDir::fromNativeSeparators(slozka))));
}

} // namespace

QString sdilena_data() {
    const QString s = vedle_spustitelnych(QStringLiteral("share/") + k_nazev_balicku);
    // The settings file is the mark of an installed tree. datova_slozka and priprav_datovou_slozku
    // both take the empty answer to mean "not installed".
    return QFileInfo(s + k_nastaveni).isFile() ? s : QString();
}

QString pomocny_program(const QString& nazev) {
    const QString soubor = nazev + platforma().priponaProgramu();
    for (const QString& slozka : {slozka_spustitelnych(), vedle_spustitelnych(QStringLiteral("lib/") + k_nazev_balicku)}) {
        const QFileInfo fi(slozka + soubor);
        // A folder can carry the execute permission too, hence the separate isFile test.
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return {};
}

QString vyjmi_volbu_slozky(QStringList& argumenty) {
    const QString volba = QStringLiteral("--slozka");
    QString slozka;
    // The index moves on only when nothing was removed, because a removal brings the next argument
    // to the same place: in {"a", "--slozka", "/d", "b"} the pair at index 1 goes and "b" is
    // examined at index 1.
    for (qsizetype i = 0; i < argumenty.size();) {
        const QString& a = argumenty[i];
        if (a == volba) {
            if (i + 1 >= argumenty.size() || argumenty[i + 1].isEmpty())
                throw Chyba(QStringLiteral("Za volbou --slozka chybí složka programu."));
            // The value is copied out before the removal; `a` refers to an element of the list and
            // must not be used after it.
            slozka = argumenty[i + 1];
            argumenty.remove(i, 2);
        } else if (a.startsWith(volba + u'=')) {
            slozka = a.mid(volba.size() + 1);
            if (slozka.isEmpty())
                throw Chyba(QStringLiteral("Za volbou --slozka chybí složka programu."));
            argumenty.remove(i);
        } else {
            ++i;
        }
    }
    // Empty here means that the option was not given, since an option without a value has thrown
    // above.
    return slozka.isEmpty() ? QString() : absolutni_slozka(slozka, QDir::currentPath());
}

QString datova_slozka(const QString& volba) {
    if (!volba.isEmpty())
        return absolutni_slozka(volba, QDir::currentPath());
    // An empty variable counts as one that is not set.
    const QString promenna = qEnvironmentVariable("VORNA_SLOZKA");
    if (!promenna.isEmpty())
        return absolutni_slozka(promenna, QDir::currentPath());
    // A program folder that is not installed keeps everything beside its executables.
    if (sdilena_data().isEmpty())
        return slozka_spustitelnych();
    const QString volbaSlozky = QStandardPaths::locate(QStandardPaths::GenericConfigLocation,
                                                       k_nazev_balicku + QStringLiteral("/slozka.ini"));
    if (!volbaSlozky.isEmpty()) {
        const QString zvolena = IniSoubor(volbaSlozky).readString(QStringLiteral("Program"), QStringLiteral("Slozka"));
        // A relative path from this file starts at the home folder, so it does not depend on where
        // the program was started; the option and the variable start at the current folder.
        if (!zvolena.isEmpty())
            return absolutni_slozka(zvolena, QDir::homePath());
    }
    // ~/.local/share/vornafpdf, or below XDG_DATA_HOME where the user moved it
    return add_backslash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' +
                         k_nazev_balicku);
}

void priprav_datovou_slozku(const QString& slozka) {
    const QString nazev = QDir::toNativeSeparators(QDir::cleanPath(slozka));
    if (!QDir(slozka).exists() && !QDir().mkpath(slozka))
        throw Chyba(QStringLiteral("Složku programu %1 nelze vytvořit. %2").arg(nazev, volne_misto(QFileInfo(nazev).absolutePath())));
    const QString cil = add_backslash(QDir::cleanPath(slozka));
    // A folder with settings has been a program folder before (a shared drive, a copied folder).
    if (QFileInfo::exists(cil + k_nastaveni) || QFileInfo::exists(cil + QStringLiteral("vorna.ini")))
        return;
    const QString vzor = sdilena_data();
    // Without reference settings the folder stays as it is, and the working folders below are not
    // made either.
    if (vzor.isEmpty())
        return;
    // Copied whole under a name of this process's and put in place without replacing anything: of
    // two workstations that start in a new shared folder at once, the second keeps the first one's
    // settings (which that one may already have changed).
    const QString docasny = cil + QStringLiteral(".%1.%2-%3.part")
                                      .arg(k_nastaveni, QSysInfo::machineHostName())
                                      .arg(QCoreApplication::applicationPid());
    try {
        zkopiruj_soubor(vzor + k_nastaveni, docasny);
    } catch (const Chyba& e) {
        throw Chyba(QStringLiteral("Do nové složky programu %1 nelze zapsat výchozí nastavení. %2").arg(nazev, e.zprava()));
    }
    if (!QFile::rename(docasny, cil + k_nastaveni))
        QFile::remove(docasny);
    // The working folders a program folder holds from its installation on (the QR search needs
    // "vyber_dat" to be there).
    for (const char* podslozka : {"vyber_dat", "propojeni", "archiv", "archiv_pdf", "pdfm"}) {
        // mkpath also succeeds for a folder that exists, so two workstations may run this loop at
        // once.
        if (!QDir().mkpath(cil + QLatin1String(podslozka)))
            throw Chyba(QStringLiteral("Ve složce programu %1 nelze vytvořit složku %2. %3")
                            .arg(nazev, QLatin1String(podslozka), volne_misto(slozka)));
    }
}

void nastav_datovou_slozku(const QString& volba) {
    // The folder is stored last: when the preparation throws, program_folder() keeps its former
    // value.
    const QString slozka = datova_slozka(volba);
    priprav_datovou_slozku(slozka);
    set_program_folder(slozka);
}

QString volne_misto(const QString& folder) {
    const QString nazev = QDir::toNativeSeparators(QDir::cleanPath(folder));
    const QStorageInfo disk(folder);
    if (!disk.isValid() || !disk.isReady())
        return QStringLiteral("Složka %1 není dostupná.").arg(nazev);
    // bytesAvailable is what this user may still write, which can be less than the free total. The
    // division rounds down: 2047 bytes are shown as 1 kB.
    return QStringLiteral("Ve složce %1 zbývá volných %2 kB.").arg(nazev).arg(disk.bytesAvailable() / 1024);
}

namespace {

// The two files hold the same bytes (read again in blocks, from the system's cache).
bool stejny_obsah(const QString& a, const QString& b, qint64 velikost) {
    QFile fa(a), fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly) || fa.size() != velikost ||
        fb.size() != velikost)
        return false;
    char ba[65536], bb[65536];
    for (;;) {
        const qint64 na = fa.read(ba, sizeof ba);
        const qint64 nb = fb.read(bb, sizeof bb);
        if (na < 0 || na != nb)
            return false;
        if (na == 0)
            return true;
        if (std::memcmp(ba, bb, size_t(na)) != 0)
            return false;
    }
}

} // namespace

QByteArray otisk_souboru(const QString& soubor) {
    QFile f(soubor);
    if (!f.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
    // OpenSSL's digest (the processor's SHA instructions): a 5 MB scan in a few milliseconds.
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1)
        throw Chyba(QStringLiteral("Otisk souboru %1 nelze spočítat.").arg(QDir::toNativeSeparators(soubor)));
    char buf[65536];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0)
            throw Chyba(QStringLiteral("Soubor %1 nelze přečíst: %2").arg(QDir::toNativeSeparators(soubor), f.errorString()));
        if (n == 0)
            break;
        if (EVP_DigestUpdate(ctx.get(), buf, size_t(n)) != 1)
            throw Chyba(QStringLiteral("Otisk souboru %1 nelze spočítat.").arg(QDir::toNativeSeparators(soubor)));
    }
    QByteArray otisk(EVP_MAX_MD_SIZE, Qt::Uninitialized);
    unsigned int delka = 0;
    if (EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(otisk.data()), &delka) != 1)
        throw Chyba(QStringLiteral("Otisk souboru %1 nelze spočítat.").arg(QDir::toNativeSeparators(soubor)));
    otisk.truncate(int(delka));
    return otisk;
}

void zkopiruj_soubor(const QString& source, const QString& target) {
    const auto chyba = [&](const QString& proc) {
        return Chyba(QStringLiteral("Soubor %1 nelze zkopírovat do %2: %3 %4")
                         .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target), proc,
                              volne_misto(QFileInfo(target).absolutePath())));
    };
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Chyba(QStringLiteral("Soubor %1 nelze otevřít: %2")
                        .arg(QDir::toNativeSeparators(source), in.errorString()));
    // Written under a temporary name beside the target and renamed only when whole. Every write
    // and the flush are checked: on a full disk the last block may stay in the buffer, its flush
    // fail, and a commit after it still rename the cut file into place.
    QSaveFile out(target);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        throw chyba(out.errorString() + u'.');
    // The temporary file goes before the message tells the space left.
    const auto zrus = [&](const QString& proc) {
        out.cancelWriting();
        out.commit();
        return chyba(proc);
    };
    qint64 precteno = 0;
    char buf[16384];
    for (;;) {
        const qint64 n = in.read(buf, sizeof buf);
        if (n < 0) {
            out.cancelWriting();
            throw chyba(QStringLiteral("čtení selhalo (%1).").arg(in.errorString()));
        }
        if (n == 0)
            break;
        precteno += n;
        if (out.write(buf, n) != n)
            throw zrus(QStringLiteral("zápis selhal."));
    }
    if (!out.flush())
        throw zrus(QStringLiteral("zápis selhal."));
    // The time is set on the written bytes; the commit below writes nothing more.
    out.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    if (!out.commit())
        throw chyba(out.errorString() + u'.');
    // The copy in place is read back and compared with the source: only a copy of the source's
    // size and bytes counts, anything else is removed again (a disk that took less than it
    // acknowledged, a source that changed meanwhile).
    if (!stejny_obsah(source, target, precteno)) {
        const qint64 zapsano = QFileInfo(target).size();
        QFile::remove(target);
        throw chyba(QStringLiteral("kopie má %1 bajtů z %2 nebo se obsahem liší od zdroje.").arg(zapsano).arg(precteno));
    }
}

QString zkopiruj_pod_volnym_nazvem(const QString& source, const QString& target) {
    const QFileInfo cil(target);
    const QString slozka = cil.absolutePath();
    // Only the last extension is split off, so the second copy of "a.tar.gz" becomes "a.tar_2.gz".
    const QString pripona = cil.suffix().isEmpty() ? QString() : u'.' + cil.suffix();
    const QString zaklad = slozka + u'/' + cil.completeBaseName();
    // The random part keeps apart two copies within one process, and equal process ids on two
    // workstations.
    const QString docasny = slozka + QStringLiteral("/.%1.%2-%3.part")
                                         .arg(cil.fileName())
                                         .arg(QCoreApplication::applicationPid())
                                         .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    zkopiruj_soubor(source, docasny);
    // QFile::rename never replaces an existing file: of two copies that want one name, the second
    // takes the next one.
    for (int i = 1;; ++i) {
        const QString nazev = i == 1 ? cil.absoluteFilePath() : zaklad + u'_' + QString::number(i) + pripona;
        if (QFile::rename(docasny, nazev))
            return nazev;
        // The rename failed although the name is free, so the number is not the obstacle and
        // counting on would never end.
        if (!QFileInfo::exists(nazev)) {
            QFile::remove(docasny);
            throw Chyba(QStringLiteral("Soubor %1 nelze zapsat do složky %2. %3")
                            .arg(cil.fileName(), QDir::toNativeSeparators(slozka), volne_misto(slozka)));
        }
    }
}

bool copy_file(const QString& source, const QString& target) {
    try {
        zkopiruj_soubor(source, target);
        return true;
    } catch (const Chyba&) {
        return false;
    }
}

QString nazev_pocitace() {
    QString n = QSysInfo::machineHostName();
    // A hyphen is replaced as well ("kasa-1" becomes "kasa_1"), which leaves it free to separate
    // the parts of a run's folder name.
    for (QChar& c : n)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'.' && c != u'_')
            c = u'_';
    return n.isEmpty() ? QStringLiteral("pocitac") : n;
}

void vyprazdni_slozku(const QString& cesta, const QString& krome) {
    const QDir slozka(cesta);
    for (const QFileInfo& f :
         slozka.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (f.fileName() == krome)
            continue;
        // A link to a folder is removed as a link; following it would empty a folder outside this
        // one.
        if (f.isDir() && !f.isSymLink())
            QDir(f.filePath()).removeRecursively();
        else
            QFile::remove(f.filePath());
    }
}

void uklid_opustenych_slozek(const QString& kde, const QString& zamek) {
    // The computer name may hold dots, so it is escaped. For the computer "kasa_1" the folder
    // "kasa_1-4711-0a3f" matches, "kasa_10-4711-0a3f" does not.
    const QRegularExpression vzor(
        QStringLiteral("^%1-[0-9]+-[0-9a-z]+$").arg(QRegularExpression::escape(nazev_pocitace())));
    QDirIterator it(kde, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        it.next();
        if (!vzor.match(it.fileName()).hasMatch() || it.fileInfo().isSymLink())
            continue;
        const QString soubor = it.filePath() + u'/' + zamek;
        if (!QFileInfo::exists(soubor))
            continue;
        QLockFile z(soubor);
        // Zero switches off ageing, so a run that takes long is not taken for a dead one;
        // QLockFile still gives up a lock whose process is gone.
        z.setStaleLockTime(0);
        if (!z.tryLock(0))
            continue; // its run is still going
        vyprazdni_slozku(it.filePath(), zamek);
        // unlock deletes the lock file, the last entry, and rmdir needs an empty folder. The
        // contents went first, while the lock was still held.
        z.unlock();
        QDir().rmdir(it.filePath());
    }
}

} // namespace vorna
