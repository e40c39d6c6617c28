#pragma once
// The self-update check, once per start: the version file on the office's FTP server names a
// build newer than the running program → the signed installer is downloaded and verified, the
// event logged, the user told, the installer started and the program ended.
//
// The network and file work (zkontroluj_aktualizaci) runs off the window thread; the update flow
// (flows/aktualizace) runs it, tells the operator and starts the installer (spust_instalator).
#include "core/common/ini.h"
#include "core/tools/nastroje.h" // cesta_instalatoru: "setupvornafa.exe" (Windows) / "setupvornafa.run"
#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

namespace vorna {

// Section `LogOn` of "vornafpdf.ini".
struct NastaveniAktualizace {
    QString host;       // FTP
    QString uzivatel;   // FTPuser
    QString heslo;      // FTPpassword (never logged or shown)
    int port = 21;      // FTPport
    bool pasivni = true; // FTPpassive (1 = passive data connections)
    QString slozka;     // FTPdir
    QString vydavatel;  // SetupSigner: the common name the installer's signature must carry
    QString ca;         // SetupCA: a file of the authorities trusted for the installer (a private
                        // office authority); empty = the system's trusted roots
    int casovyLimitMs = 5000; // connecting and each answer of the server
    // SetupMaxMB (default 500): the largest installer downloaded, in MB; a larger one is not
    // downloaded (the transfer ends at the limit).
    qint64 limitInstalatoru = 500LL * 1024 * 1024;

    // Reads the settings; throws ChybaPrevodu when FTPport is not a whole number.
    static NastaveniAktualizace nacti(const IniSoubor& ini);
    // From "vornafpdf.ini" in the program folder.
    static NastaveniAktualizace nacti();
};

// The working folder of this run's check: "aktualizace/<computer>-<process>-<mark>" in the program
// folder, locked while the program runs; folders of ended runs of this computer are removed when it
// is made. Workstations sharing a program folder never share the version file or the installer.
// Throws Chyba naming the folder when it cannot be made.
QString slozka_behu_aktualizace();
// Files of the check: the version file and the installer in the run's working folder, the logs in
// the program folder.
QString cesta_souboru_verze();  // "setupvornafa.ver" in slozka_behu_aktualizace()
QString cesta_instalatoru_behu(); // the installer in slozka_behu_aktualizace()
QString cesta_verze_log();      // "verze.log"
QString cesta_updlog();         // "../updlog/vornafpdf.log" beside the program folder
QString cesta_programu();       // the running program's file: "vornafpdf.exe" / "vornafpdf"

// The largest version file taken, in bytes: a few lines of text; the transfer of a larger one
// ends at the limit.
inline constexpr qint64 k_limitSouboruVerze = 16 * 1024;
// How far the server's stamp may lie after the present moment (clocks and time zones of the
// build machine and of the workstation differ a little).
inline constexpr qint64 k_tolerance_budoucnosti_s = 24 * 3600;

// A moment as a version stamp: yyyy-mm-dd hh:mm:ss, local time, 24-hour clock.
QString razitko_verze(const QDateTime& cas);
// The server's stamp in the version file's text: from the second line on, the first line that
// holds "vornafpdf.exe", its third TAB-separated field, its first 19 characters; empty when no
// line qualifies.
QString razitko_serveru(const QString& obsah);
// Whether the server's stamp names a real moment (a valid date and time in that exact form) that
// is not later than `ted` plus the tolerance. Otherwise false and `duvod` says why.
bool razitko_serveru_platne(const QString& razitko, const QDateTime& ted, QString* duvod = nullptr);

struct VysledekKontroly {
    enum Stav {
        Nic,       // no newer build, or the server could not be asked: go on silently
        NovaVerze, // a newer build is downloaded and verified: tell the user, install, end
        Chyba,     // an error the user is shown (server folder missing, download failed)
    };
    Stav stav = Nic;
    QString chyba;   // the FTP client's message for Chyba
    QString lokalni; // the local version stamp (empty when the check stopped before)
    QString server;  // the server's version stamp
    QString duvod;   // why the check stopped silently (for tests and diagnostics; no secrets)
    QString instalator; // the verified installer downloaded (NovaVerze)
};

// The progress of a download: bytes received and the whole size (0 while unknown). Called on the
// thread of the check.
using PrubehStahovani = std::function<void(qint64 stazeno, qint64 celkem)>;

// The Czech message of a failed transfer of `soubor` from the server (no client's English text).
QString zprava_ftp(int kodCurl, const NastaveniAktualizace& n, const QString& soubor);

// Steps of the check up to the update log, blocking (off the window thread): connect, version
// file, "verze.log", installer and its signature, the update log. `zrus` ends it early.
VysledekKontroly zkontroluj_aktualizaci(const NastaveniAktualizace& n, const std::atomic<bool>* zrus = nullptr,
                                        const PrubehStahovani& prubeh = {});

// Starts the verified installer of `v` with "/DIR=" + the program folder (not waited for).
bool spust_instalator(const VysledekKontroly& v);

} // namespace vorna
