#pragma once
// The working folder of one run below a folder that several workstations share (the program folder
// on a network drive): "<kde>/<computer>-<process>-<mark>". The random mark tells this run from an
// ended one whose process id it got. The folder is locked (a QLockFile inside it) while its object
// lives and removed with it; when one is made, the folders that ended runs of THIS computer left
// behind below `kde` (a crash, a power cut, a killed program) are removed first. Another computer's
// folders are never touched: its processes cannot be seen from here, so its lock never counts as
// stale.
//
// Every working file that one run writes and reads back (the copy of the loaded document, the
// opened record's PDF, the attach files, the prepared e-mail batch, the QR search's pictures, the
// scan's pages) lies in such a folder, so two workstations sharing one program folder, or a window
// and an import on one computer, never read each other's files.
#include <QString>
#include <memory>

class QLockFile;

namespace vorna {

// The lock file of a run folder unless its user names another one.
inline constexpr char16_t k_zamekBehu[] = u".beh.lock";

class SlozkaBehu {
  public:
    // Makes the folder below `kde` (made too when missing), locked by the file `zamek` in it.
    // Throws Chyba naming `kde` and the space left there when it cannot be made or locked.
    explicit SlozkaBehu(const QString& kde, const QString& zamek = QString::fromUtf16(k_zamekBehu));
    // Empties and removes the folder (a folder deleted from outside meanwhile is left alone).
    ~SlozkaBehu();
    SlozkaBehu(const SlozkaBehu&) = delete;
    SlozkaBehu& operator=(const SlozkaBehu&) = delete;

    // The folder's absolute path, without a separator at the end.
    const QString& cesta() const { return m_cesta; }
    // A file of the folder.
    QString soubor(const QString& nazev) const { return m_cesta + u'/' + nazev; }
    // The folder is still there with its lock (not deleted from outside).
    bool existuje() const;
    // Removes everything in the folder but its lock.
    void vyprazdni() const;

  private:
    QString m_cesta;
    QString m_nazevZamku;
    std::unique_ptr<QLockFile> m_zamek;
};

// The name of a run folder of process `pid` of this computer, with the mark `znacka`.
QString nazev_slozky_behu(qint64 pid, const QString& znacka);
// A new empty folder of this process with a fresh mark below the existing folder `zaklad` (not
// locked yet); empty when none can be made.
QString nova_slozka_behu(const QString& zaklad);

// This process's run folder below `kde`: one per process and folder `kde`, made at the first call
// (and again when it was deleted meanwhile), kept until the end of the process (removed when its
// static objects end, after main returns or exit). Safe to call from several threads. Returns its
// path; throws as SlozkaBehu does.
QString slozka_behu(const QString& kde, const QString& zamek = QString::fromUtf16(k_zamekBehu));
// slozka_behu of the folder `podslozka` ("propojeni", "zarchivu") of the program folder
// `programovaSlozka` (by default the program folder).
QString slozka_behu_programu(const QString& podslozka, const QString& programovaSlozka = QString());

// The working folder `podslozka` of the program folder (by default the program folder), made
// when missing: a program folder made by copying only the programs works as an installed one.
// Returns its path; throws Chyba naming it and the space left when it cannot be made.
QString pracovni_slozka(const QString& podslozka, const QString& programovaSlozka = QString());

} // namespace vorna
