/*
 * Looks on an FTP server for a newer build of the program and fetches its installer.
 * zkontroluj_aktualizaci opens one Ftp session; porovnej_verze downloads the small version file
 * and compares its stamp with the time of change of the local program, and stahni_instalator runs
 * only when the server's stamp is later. Both downloads land in a working folder of this run, kept
 * under a lock for the life of the process. The outcome travels in one VysledekKontroly; only an
 * installer whose signature was accepted gets its path written there, and spust_instalator starts
 * nothing without that path.
 */
#include "core/update/aktualizace.h"

#include "core/common/chyba.h"
#include "core/common/kodovani.h"
#include "core/common/proces.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/platform/platforma.h"
#include "core/tools/nastroje.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QRandomGenerator>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>
#include <optional>

namespace vorna {

namespace {

// The section of vornafpdf.ini that holds the keys of the update.
const QString sekce = QStringLiteral("LogOn");

#ifdef Q_OS_WIN
const QString k_program = QStringLiteral("vornafpdf.exe");
#else
const QString k_program = QStringLiteral("vornafpdf");
#endif

void smaz(const QString& cesta) {
    if (QFileInfo::exists(cesta))
        QFile::remove(cesta);
}

// One FTP session: connect and log in once, then download files from the server folder.
class Ftp {
  public:
    // libcurl's global setup runs once per process, however many sessions are made. A handle that
    // cannot be made is not reported here: stahni then returns CURLE_FAILED_INIT.
    Ftp(const NastaveniAktualizace& n, const std::atomic<bool>* zrus, PrubehStahovani prubeh = {})
        : m_n(n), m_zrus(zrus), m_prubeh(std::move(prubeh)) {
        static std::once_flag init;
        std::call_once(init, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_c = curl_easy_init();
    }
    ~Ftp() {
        if (m_c)
            curl_easy_cleanup(m_c);
    }

    // Downloads `nazev` from the server folder into `cil`, at most `limit` bytes: a larger file
    // ends the transfer (prilisVelky()). A partly written file is deleted.
    CURLcode stahni(const QString& nazev, const QString& cil, qint64 limit) {
        // One session serves several downloads, so the flag of the previous one must not leak into
        // this result.
        m_prilisVelky = false;
        if (!m_c)
            return CURLE_FAILED_INIT;
        QFile f(cil);
        // A local file that cannot be opened gets the same code as a failed write, so callers
        // report both as this computer's fault.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return CURLE_WRITE_ERROR;
        m_soubor = &f;
        m_zapsano = 0;
        m_nahlaseno = 0;
        m_limit = limit;
        // Needs m_limit already set: nastav hands it to libcurl as the largest size accepted.
        nastav(nazev);
        CURLcode r = proved();
        m_soubor = nullptr;
        // QFile buffers its writes, so a full disk may show only here, after libcurl has already
        // reported success.
        if (r == CURLE_OK && !f.flush())
            r = CURLE_WRITE_ERROR;
        // The callback speaks in steps of 256 KB and may miss the last piece, or not know the
        // total; this call closes the progress with both numbers equal.
        if (r == CURLE_OK && m_prubeh && m_hlasitPrubeh && m_nahlaseno != m_zapsano)
            m_prubeh(m_zapsano, m_zapsano); // the whole file is in
        // Closed before the removal below, because Windows does not delete a file that is still
        // open.
        f.close();
        if (r != CURLE_OK)
            QFile::remove(cil);
        return r;
    }
    const QString& chyba() const { return m_chyba; }
    const NastaveniAktualizace& nastaveni() const { return m_n; }
    // The last download ended because the file is larger than its limit.
    bool prilisVelky() const { return m_prilisVelky; }

  private:
    // The options of one download (libcurl keeps its own copies of the texts).
    void nastav(const QString& nazev) {
        // The reset clears all options but keeps the live connection, so the next file of the
        // session can go without a new login.
        curl_easy_reset(m_c);
        curl_easy_setopt(m_c, CURLOPT_URL, adresa(nazev).constData());
        curl_easy_setopt(m_c, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(m_c, CURLOPT_USERNAME, m_n.uzivatel.toUtf8().constData());
        curl_easy_setopt(m_c, CURLOPT_PASSWORD, m_n.heslo.toUtf8().constData());
        curl_easy_setopt(m_c, CURLOPT_TRANSFERTEXT, 0L); // image mode: byte for byte
        // A null pointer means passive mode; "-" means active mode, with the address for the
        // server's connection chosen by libcurl.
        curl_easy_setopt(m_c, CURLOPT_FTPPORT, m_n.pasivni ? nullptr : "-");
        nastavLhuty();
        // A size the server tells beforehand is refused before the transfer; the rest is counted.
        curl_easy_setopt(m_c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(m_limit));
        curl_easy_setopt(m_c, CURLOPT_WRITEFUNCTION, &Ftp::zapis);
        curl_easy_setopt(m_c, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(m_c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_c, CURLOPT_XFERINFOFUNCTION, &Ftp::prubeh);
        curl_easy_setopt(m_c, CURLOPT_XFERINFODATA, this);
    }
    // Connecting, each answer and the transfer: none waits longer than the settings allow.
    void nastavLhuty() {
        // Rounded up to whole seconds, so a short limit does not become 0: 1500 ms gives 2 s, 200
        // ms gives 1 s.
        const long sekundy = long((m_n.casovyLimitMs + 999) / 1000);
        curl_easy_setopt(m_c, CURLOPT_CONNECTTIMEOUT_MS, long(m_n.casovyLimitMs));
        curl_easy_setopt(m_c, CURLOPT_SERVER_RESPONSE_TIMEOUT, sekundy);
        curl_easy_setopt(m_c, CURLOPT_ACCEPTTIMEOUT_MS, long(m_n.casovyLimitMs));
        // A transfer that stalls ends too.
        curl_easy_setopt(m_c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        // Together with the limit of 1 byte per second: with a setting of 30000 ms a transfer is
        // ended after about 60 s of standing still.
        curl_easy_setopt(m_c, CURLOPT_LOW_SPEED_TIME, sekundy * 2);
        // Keeps libcurl from using signals for its timeouts, which would disturb a process with
        // several threads.
        curl_easy_setopt(m_c, CURLOPT_NOSIGNAL, 1L);
    }
    // Runs the transfer set up by nastav; keeps the client's message of a failure.
    CURLcode proved() {
        // libcurl writes into this local buffer, so it must be detached from the handle before the
        // method returns. It stays empty when libcurl has no details; the general text of the code
        // is used then.
        char chyba[CURL_ERROR_SIZE] = {};
        curl_easy_setopt(m_c, CURLOPT_ERRORBUFFER, chyba);
        const CURLcode r = curl_easy_perform(m_c);
        curl_easy_setopt(m_c, CURLOPT_ERRORBUFFER, nullptr);
        m_chyba = r == CURLE_OK ? QString() : QString::fromUtf8(*chyba ? chyba : curl_easy_strerror(r));
        // This is the case of a size announced by the server; zapis sets the same flag when the
        // limit is crossed while counting.
        if (r == CURLE_FILESIZE_EXCEEDED)
            m_prilisVelky = true;
        return r;
    }
    // Builds the address with each part of the folder encoded on its own, so a separator stays a
    // separator. Backslashes and doubled or outer slashes are tolerated: the folder "\a\b c\"
    // becomes "a/b%20c/".
    QByteArray adresa(const QString& nazev) const {
        QByteArray cesta;
        for (const QString& cast : QString(m_n.slozka).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts))
            cesta += QUrl::toPercentEncoding(cast) + '/';
        // An international host name is turned into its ASCII form. The result is empty for what
        // is not a valid name, and the text from the settings is then used as it stands.
        QByteArray host = QUrl::toAce(m_n.host);
        if (host.isEmpty())
            host = m_n.host.toUtf8();
        if (host.contains(':')) // an IPv6 address
            host = '[' + host + ']';
        return "ftp://" + host + ':' + QByteArray::number(m_n.port) + '/' + cesta + QUrl::toPercentEncoding(nazev);
    }
    // libcurl passes the data in units of one byte, so `n` is the whole length. Returning another
    // number than `n` ends the transfer with CURLE_WRITE_ERROR, both for a file over the limit and
    // for a failed write; only prilisVelky() tells them apart, so callers ask it first. The limit
    // is checked before writing, so the file on disk does not outgrow it.
    static size_t zapis(char* data, size_t, size_t n, void* ja) {
        Ftp* f = static_cast<Ftp*>(ja);
        if (f->m_zapsano + qint64(n) > f->m_limit) {
            f->m_prilisVelky = true;
            return 0; // ends the transfer
        }
        f->m_zapsano += qint64(n);
        if (f->m_soubor->write(data, qint64(n)) != qint64(n))
            return 0; // a write error of this computer ends the transfer (CURLE_WRITE_ERROR)
        return n;
    }
    // libcurl calls this repeatedly during the transfer, also while no data come, which is what
    // lets a cancel take effect. A result other than 0 ends the transfer with
    // CURLE_ABORTED_BY_CALLBACK.
    static int prubeh(void* ja, curl_off_t celkem, curl_off_t stazeno, curl_off_t, curl_off_t) {
        Ftp* f = static_cast<Ftp*>(ja);
        // told at most every 256 KB and at the end
        if (f->m_prubeh && f->m_hlasitPrubeh &&
            (stazeno - f->m_nahlaseno >= 256 * 1024 || (celkem > 0 && stazeno == celkem && stazeno != f->m_nahlaseno))) {
            f->m_nahlaseno = stazeno;
            f->m_prubeh(qint64(stazeno), qint64(celkem));
        }
        return f->m_zrus && f->m_zrus->load() ? 1 : 0;
    }

    // A reference, not a copy: the settings must outlive the session. The same goes for the cancel
    // flag, which may be null.
    const NastaveniAktualizace& m_n;
    const std::atomic<bool>* m_zrus;
    PrubehStahovani m_prubeh;
    // Bytes already told to m_prubeh; the next report waits until 256 KB more have come.
    curl_off_t m_nahlaseno = 0;

  public:
    bool m_hlasitPrubeh = false; // the download of the installer tells its progress

  private:
    CURL* m_c = nullptr;
    QString m_chyba;
    QFile* m_soubor = nullptr;
    qint64 m_zapsano = 0;
    qint64 m_limit = 0;
    bool m_prilisVelky = false;
};

// Failures of connecting and logging in: the check stops silently.
bool spojeni_selhalo(CURLcode r) {
    // Decides only how porovnej_verze words its reason; the check ends as Nic either way.
    switch (r) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_FTP_WEIRD_PASS_REPLY:
    case CURLE_FTP_ACCEPT_TIMEOUT:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    // A cancel during the download of the version file is counted here too, so it ends the check
    // silently.
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_URL_MALFORMAT:
        return true;
    default:
        return false;
    }
}

// A file that cannot be opened reads as empty text, which razitko_serveru turns into an empty
// stamp and so into "no newer version".
QString cteni(const QString& cesta) {
    QFile f(cesta);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return from_cp1250(f.readAll());
}

// Appends one line to the update log: the date and time of the check, " - ", the text.
void zapis_log(const QDateTime& cas, const QString& text) {
    const QString log = cesta_updlog();
    QDir().mkpath(QFileInfo(log).path());
    QStringList radky;
    if (QFileInfo::exists(log))
        radky = split_lines(read_text_file(log));
    // Empty lines at the end are dropped so that the new entry follows the last one directly. The
    // whole log is read and written again for each entry.
    while (!radky.isEmpty() && radky.last().isEmpty())
        radky.removeLast();
    radky << cas.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + cas.toString(QStringLiteral("H:mm:ss")) +
                 QStringLiteral(" - ") + text;
    write_text_file(log, radky);
}

} // namespace

NastaveniAktualizace NastaveniAktualizace::nacti(const IniSoubor& ini) {
    NastaveniAktualizace n;
    n.host = ini.readString(sekce, QStringLiteral("FTP"));
    n.uzivatel = ini.readString(sekce, QStringLiteral("FTPuser"));
    n.heslo = ini.readString(sekce, QStringLiteral("FTPpassword"));
    const QString port = ini.readString(sekce, QStringLiteral("FTPport"), QStringLiteral("21"));
    bool ok = false;
    // A port that is not a whole number throws instead of falling back to 21; the default serves
    // only a missing key.
    n.port = port.trimmed().toInt(&ok);
    if (!ok)
        throw ChybaPrevodu(QStringLiteral("\u201E") + port + QStringLiteral("\u201C není platné celé číslo."));
    n.pasivni = ini.readInteger(sekce, QStringLiteral("FTPpassive"), 1) == 1;
    n.slozka = ini.readString(sekce, QStringLiteral("FTPdir"));
    n.vydavatel = ini.readString(sekce, QStringLiteral("SetupSigner"));
    n.ca = ini.readString(sekce, QStringLiteral("SetupCA"));
    const int mb = ini.readInteger(sekce, QStringLiteral("SetupMaxMB"), 500);
    // Zero or a negative number means 500 MB. The widening to qint64 comes before the
    // multiplication, because 2048 MB in bytes no longer fits a 32-bit int.
    n.limitInstalatoru = qint64(mb > 0 ? mb : 500) * 1024 * 1024;
    // A relative path is taken against the program folder, not against the working folder the
    // program happened to start in.
    if (!n.ca.isEmpty() && QFileInfo(n.ca).isRelative())
        n.ca = program_folder() + n.ca;
    return n;
}

NastaveniAktualizace NastaveniAktualizace::nacti() {
    return nacti(IniSoubor(program_folder() + QStringLiteral("vornafpdf.ini")));
}

namespace {

// Both the cleaning of old folders and the lock of the new one use this name; they must stay the
// same.
const QString k_zamekBehu = QStringLiteral(".aktualizace.lock");

// The run's working folder of one program folder; its lock is held while the process runs.
struct SlozkaBehu {
    QString programova;
    QString cesta;
    std::unique_ptr<QLockFile> zamek;
};

} // namespace

// The first call makes the folder and later ones return it, so the version file, the installer and
// its signature lie together. The static state keeps the lock held between calls, and the mutex
// lets threads share one folder. Throws Chyba when the folder cannot be made or locked.
QString slozka_behu_aktualizace() {
    static std::mutex zamek;
    static SlozkaBehu beh;
    const std::lock_guard<std::mutex> drz(zamek);
    // A new folder is made when the program folder has changed or when the old working folder has
    // disappeared meanwhile.
    if (beh.programova == program_folder() && QFileInfo(beh.cesta).isDir())
        return beh.cesta;
    const QString koren = program_folder() + QStringLiteral("aktualizace");
    const auto chyba = [&] {
        return Chyba(QStringLiteral("Pracovní složku aktualizace nelze ve složce %1 vytvořit (je disk plný, nebo "
                                    "chybí právo zápisu?).")
                         .arg(QDir::toNativeSeparators(koren)));
    };
    if (!QDir().mkpath(koren))
        throw chyba();
    // Done before this call makes its own folder, which for a moment exists without its lock.
    uklid_opustenych_slozek(koren, k_zamekBehu);
    QString cesta;
    // A name that already exists is worth another try with a new random mark. When mkdir fails and
    // nothing of that name exists, the cause is the disk or the rights, and more tries would not
    // help.
    for (int pokus = 0; pokus < 100 && cesta.isEmpty(); ++pokus) {
        const QString c = koren + u'/' + nazev_pocitace() + u'-' + QString::number(QCoreApplication::applicationPid()) +
                          u'-' + QString::number(QRandomGenerator::global()->generate(), 36);
        if (QDir().mkdir(c))
            cesta = c;
        else if (!QFileInfo::exists(c))
            break;
    }
    if (cesta.isEmpty())
        throw chyba();
    auto lock = std::make_unique<QLockFile>(cesta + u'/' + k_zamekBehu);
    // With 0, age alone does not make a lock file stale for this object.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        QDir(cesta).removeRecursively();
        throw chyba();
    }
    // Remembered only once the lock is held, so a failed attempt is repeated by the next call.
    // Replacing the lock releases the one of a former folder.
    beh.programova = program_folder();
    beh.cesta = cesta;
    beh.zamek = std::move(lock);
    return cesta;
}

QString cesta_souboru_verze() {
    return slozka_behu_aktualizace() + QStringLiteral("/setupvornafa.ver");
}
// The file keeps the name from cesta_instalatoru, which is also the name stahni_instalator asks
// the server for.
QString cesta_instalatoru_behu() {
    return slozka_behu_aktualizace() + u'/' + QFileInfo(cesta_instalatoru()).fileName();
}
QString cesta_verze_log() {
    return program_folder() + QStringLiteral("verze.log");
}
// The log lies in a folder beside the program folder: for "/opt/x/" it is
// "/opt/updlog/vornafpdf.log".
QString cesta_updlog() {
    return QDir::cleanPath(program_folder() + QStringLiteral("../updlog/vornafpdf.log"));
}
QString cesta_programu() {
    return program_folder() + k_program;
}

// Fixed widths from the year down to the second make the order of the texts the order of the
// times; porovnej_verze relies on this when it compares stamps as strings.
QString razitko_verze(const QDateTime& cas) {
    return cas.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Skips the first line and takes the stamp from the first later line naming "vornafpdf.exe", on
// Linux as well. 19 characters are the length of "yyyy-MM-dd HH:mm:ss"; anything behind the
// seconds is cut off. Without such a line the stamp is empty and counts as older than any build.
QString razitko_serveru(const QString& obsah) {
    const QStringList radky = split_lines(obsah);
    for (qsizetype i = 1; i < radky.size(); ++i)
        if (radky[i].contains(QStringLiteral("vornafpdf.exe")))
            return left_n(field_at(radky[i], u'\t', 2), 19);
    return {};
}

// Guards the comparison of texts, in which a word such as "abc" would sort after every date and
// look like a newer build. `duvod` may be null; otherwise it receives the reason, or empty text
// when the stamp is accepted.
bool razitko_serveru_platne(const QString& razitko, const QDateTime& ted, QString* duvod) {
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    const QDateTime cas = QDateTime::fromString(razitko, format);
    QString proc;
    // Writing the parsed time back must give the same text, so only the exact form that compares
    // correctly passes.
    if (!cas.isValid() || cas.toString(format) != razitko)
        proc = QStringLiteral("Razítko verze na serveru „%1“ není platné datum a čas.").arg(razitko);
    else if (ted.secsTo(cas) > k_tolerance_budoucnosti_s)
        proc = QStringLiteral("Razítko verze na serveru „%1“ leží v budoucnosti.").arg(razitko);
    if (duvod)
        *duvod = proc;
    return proc.isEmpty();
}

namespace {

// Ends the check with nothing to install. The reason goes only into the result, not into the log;
// the stamps already in `v` are kept.
VysledekKontroly ticho(VysledekKontroly v, const QString& duvod) {
    v.stav = VysledekKontroly::Nic;
    v.duvod = duvod;
    return v;
}

// A server's offer refused: logged in the update log, then the check goes on silently.
VysledekKontroly odmitnuto(VysledekKontroly v, const QString& duvod) {
    zapis_log(QDateTime::currentDateTime(), QStringLiteral("odmítnuto: ") + duvod);
    return ticho(v, duvod);
}

// For faults somebody has to mend, such as a wrong folder or a full disk: logged, and given to the
// caller as an error with its text.
VysledekKontroly chyba_serveru(VysledekKontroly v, const QString& chyba) {
    zapis_log(QDateTime::currentDateTime(), QStringLiteral("chyba: ") + chyba);
    v.stav = VysledekKontroly::Chyba;
    v.chyba = chyba;
    return v;
}

// Reads the stamps of the server's build and of this one into `v` (and "verze.log"); the
// result when the check ends here, nothing when a newer build waits on the server.
std::optional<VysledekKontroly> porovnej_verze(Ftp& ftp, VysledekKontroly& v) {
    const QString ver = cesta_souboru_verze();
    // A version file left by an earlier check of this run must not be read as the new answer.
    smaz(ver);
    const CURLcode r = ftp.stahni(QStringLiteral("setupvornafa.ver"), ver, k_limitSouboruVerze);
    if (ftp.prilisVelky())
        return odmitnuto(v, QStringLiteral("Soubor verze na serveru je větší než %1 KB; nebyl přijat.")
                                .arg(k_limitSouboruVerze / 1024));
    if (r == CURLE_REMOTE_ACCESS_DENIED) // the folder is missing on the server
        return chyba_serveru(v, zprava_ftp(r, ftp.nastaveni(), QStringLiteral("setupvornafa.ver")));
    if (r == CURLE_WRITE_ERROR) // this computer's fault: the working folder
        return chyba_serveru(v, zprava_ftp(r, ftp.nastaveni(), ver));
    if (r != CURLE_OK)
        return ticho(v, spojeni_selhalo(r) ? QStringLiteral("Server nedostupný: ") + ftp.chyba()
                                           : QStringLiteral("Soubor verze nelze stáhnout: ") + ftp.chyba());
    if (QFileInfo(ver).size() <= 0)
        return ticho(v, QStringLiteral("Soubor verze je prázdný."));

    v.server = razitko_serveru(cteni(ver));
    const QFileInfo program(cesta_programu());
    if (!program.isFile())
        return ticho(v, QStringLiteral("Program ") + program.filePath() + QStringLiteral(" nenalezen."));
    // The time of change of the program file is the local version, so anything that alters that
    // time also alters the outcome of the check.
    v.lokalni = razitko_verze(program.lastModified());
    write_text_file(cesta_verze_log(),
                    {QStringLiteral("Verze programu: ") + v.lokalni, QStringLiteral("Verze internet: ") + v.server});
    // Equal stamps are not an update, and an empty server stamp is never greater, so it ends here
    // too.
    if (!(v.server > v.lokalni))
        return ticho(v, QStringLiteral("Žádná novější verze."));
    QString duvod;
    // Asked only after the comparison: an unusable stamp that sorts before the local one has
    // already ended silently as not newer.
    if (!razitko_serveru_platne(v.server, QDateTime::currentDateTime(), &duvod))
        return odmitnuto(v, duvod + QStringLiteral(" Instalace se nestahuje."));
    return std::nullopt;
}

// Downloads the installer (with its detached signature where the platform keeps one) and
// checks its signature; an installer that fails the check is deleted.
VysledekKontroly stahni_instalator(Ftp& ftp, const NastaveniAktualizace& n, const std::atomic<bool>* zrus,
                                   VysledekKontroly v) {
    const QString instalator = cesta_instalatoru_behu();
    // Empty where the platform keeps no separate signature file; the steps for it are then
    // skipped.
    const QString podpis = oddeleny_podpis_programu(instalator);
    smaz(instalator);
    if (!podpis.isEmpty())
        smaz(podpis);
    // Progress is told for the installer alone and switched off again before the small signature
    // file is fetched.
    ftp.m_hlasitPrubeh = true;
    const CURLcode r = ftp.stahni(QFileInfo(instalator).fileName(), instalator, n.limitInstalatoru);
    ftp.m_hlasitPrubeh = false;
    if (r != CURLE_OK) {
        // Comes before the general error, because a file that crossed the limit while being
        // counted also ends with CURLE_WRITE_ERROR and would be blamed on the disk.
        if (ftp.prilisVelky())
            return odmitnuto(v, QStringLiteral("Instalační soubor na serveru je větší než %1 MB (SetupMaxMB); "
                                               "nebyl stažen.")
                                    .arg(n.limitInstalatoru / (1024 * 1024)));
        if (zrus && zrus->load())
            return ticho(v, QStringLiteral("Přerušeno."));
        // A failed write names the full local path, any other failure the name on the server;
        // zprava_ftp expects this difference.
        return chyba_serveru(v, zprava_ftp(r, n, r == CURLE_WRITE_ERROR ? instalator : QFileInfo(instalator).fileName()));
    }
    // The result is left aside on purpose: a failed download leaves no file behind, and the check
    // below decides about an installer without its signature.
    if (!podpis.isEmpty())
        ftp.stahni(QFileInfo(podpis).fileName(), podpis, k_limitSouboruVerze * 4); // missing = unsigned
    QString duvod;
    if (!over_podpis_programu(instalator, n.vydavatel, n.ca, &duvod)) {
        smaz(instalator);
        if (!podpis.isEmpty())
            smaz(podpis);
        // logged: an administrator learns why updates never install
        return odmitnuto(v, QStringLiteral("Instalace odmítnuta: ") + duvod);
    }
    zapis_log(QDateTime::currentDateTime(), QStringLiteral("NOVÁ VERZE programu"));
    v.stav = VysledekKontroly::NovaVerze;
    // Set only after the signature check has passed; an empty path is what keeps spust_instalator
    // from starting anything.
    v.instalator = instalator;
    return v;
}

} // namespace

QString zprava_ftp(int kodCurl, const NastaveniAktualizace& n, const QString& soubor) {
    const QString server = n.host + u':' + QString::number(n.port);
    switch (CURLcode(kodCurl)) {
    case CURLE_REMOTE_ACCESS_DENIED:
        return QStringLiteral("Složka „%1“ na serveru aktualizací %2 neexistuje nebo do ní uživatel „%3“ nemá přístup. "
                              "Opravte klíč FTPdir v sekci [LogOn] souboru vornafpdf.ini.")
            .arg(n.slozka, server, n.uzivatel);
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return QStringLiteral("Soubor „%1“ na serveru aktualizací %2 ve složce „%3“ není.").arg(soubor, server, n.slozka);
    // Here `soubor` is a path on this computer, in the other cases a name on the server.
    case CURLE_WRITE_ERROR:
        return QStringLiteral("Soubor %1 nelze zapsat (je disk plný, nebo chybí právo zápisu?); aktualizace se "
                              "nestáhla.")
            .arg(QDir::toNativeSeparators(soubor));
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Server aktualizací %1 odmítl přihlášení uživatele „%2“ (FTPuser, FTPpassword).")
            .arg(server, n.uzivatel);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Server aktualizací %1 přestal odpovídat; stažení souboru „%2“ bylo přerušeno.")
            .arg(server, soubor);
    default:
        return QStringLiteral("Stažení souboru „%1“ ze serveru aktualizací %2 se nezdařilo (chyba FTP %3).")
            .arg(soubor, server)
            .arg(kodCurl);
    }
}

// The caller's settings and cancel flag are used by reference for the whole run. A working folder
// that cannot be made throws Chyba through here instead of returning a result.
VysledekKontroly zkontroluj_aktualizaci(const NastaveniAktualizace& n, const std::atomic<bool>* zrus,
                                        const PrubehStahovani& prubeh) {
    VysledekKontroly v;
    if (n.host.trimmed().isEmpty())
        return ticho(v, QStringLiteral("Není nastaven server aktualizací."));
    // One session for both steps, so the installer can come over the connection already logged in
    // for the version file.
    Ftp ftp(n, zrus, prubeh);
    if (const std::optional<VysledekKontroly> konec = porovnej_verze(ftp, v))
        return *konec;
    return stahni_instalator(ftp, n, zrus, v);
}

bool spust_instalator(const VysledekKontroly& v) {
    if (v.instalator.isEmpty() || !QFileInfo(v.instalator).isFile())
        return false;
    // A downloaded file has no right to be executed on Linux; the owner's is added to the rights
    // it already has.
    QFile::setPermissions(v.instalator, QFile::permissions(v.instalator) | QFileDevice::ExeOwner);
    Proces p = prikaz_instalator();
    // prikaz_instalator names the installer in the program folder; the checked one lies in the
    // run's folder and replaces it. The argument "/DIR=" still points to the program folder.
    p.program = v.instalator;
    return start_process(p, popis_nastroje(Nastroj::Instalator).cekat);
}

} // namespace vorna
