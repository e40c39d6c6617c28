#pragma once
// The watched folder ("sledovaná složka"): a folder where the office's network scanner or a
// colleague drops documents (PDF, ISDOCX, e-invoice XML), taken one by one by the window's batch
// and by vornafpdf-import --slozka-dokladu. Several workstations may watch one folder on a network
// drive, and a window and an import may watch it on one computer: each file is taken by exactly one
// of them.
//
// The folder's own subfolders:
//   prevzate/<computer>-<process>-<mark>/  the files one run has taken (its claim folder, locked
//                                          by a QLockFile inside while the run lives)
//   ponechane/  kept for later by the operator, or refused by the headless import for a reason
//               the operator can mend (a field missing); the window's batch takes them after the
//               new files
//   odmitnute/  rejected: not a document, a duplicate, rejected by the operator (the reason in
//               "<file>.duvod.txt" beside it)
// A saved document's file leaves the folder with its save: the save moves the PDF and its ISDOC
// companion into the archive (an ISDOCX is copied beside the archived PDF), so nothing of it
// stays here and nothing is lost.
//
// A file is taken by renaming it into the claim folder of the run: a rename within one file
// system is atomic on a local disk and on a network share alike, so of two runs that try at once
// exactly one gets it, the other finds it gone. A file is taken only when its size and time of
// change have stayed the same for the quiet time (a scanner or a copy still writing it changes
// them), measured on this computer's clock, never against the file server's. A PDF's ISDOC
// companion (the same name with ".isdoc") goes with it.
//
// Nothing is lost when a run ends badly: the files it still holds go back into the folder when
// it ends, a crashed run's claim folder is given back by the next run of the same computer, and
// another computer's one when it has not been touched for k_stariCizichHodin hours.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QLockFile;

namespace vorna {

class IniSoubor;

inline constexpr char16_t k_prevzate[] = u"prevzate";
inline constexpr char16_t k_ponechane[] = u"ponechane";
inline constexpr char16_t k_odmitnute[] = u"odmitnute";
// Another computer's claim folder untouched for this long is taken for a crashed run's.
inline constexpr int k_stariCizichHodin = 24;

// The settings of section [Slozka] of vornafpdf.ini.
struct NastaveniSledovani {
    QString slozka;     // Sledovana=: the folder, absolute (a relative one against the program folder); empty: none
    int klidSekund = 5; // Klid=: the quiet time in seconds (0 to 3600)
    static NastaveniSledovani nacti(const IniSoubor& ini, const QString& programovaSlozka);
};

// Where a taken file goes when it is not saved.
enum class Odlozeni { Ponechat, Odmitnout, Vratit };

struct PrevzatySoubor {
    QString soubor;  // the file in the claim folder
    QString puvodni; // where it lay (the folder or ponechane)
};

class SledovanaSlozka {
  public:
    // A monotonic clock in milliseconds; by default this computer's steady clock.
    using Hodiny = std::function<qint64()>;

    // Watches `slozka` with the quiet time `klidMs`. Makes its subfolders and the run's claim
    // folder, and gives back what ended runs left. Throws Chyba (Czech, naming the folder) when the
    // folder does not exist or cannot be written (no right, a full disk): this computer's or the
    // setting's fault, never a document's.
    SledovanaSlozka(const QString& slozka, qint64 klidMs, Hodiny hodiny = {});
    // Gives back every file still taken and removes the claim folder.
    ~SledovanaSlozka();
    SledovanaSlozka(const SledovanaSlozka&) = delete;
    SledovanaSlozka& operator=(const SledovanaSlozka&) = delete;

    const QString& slozka() const { return m_slozka; }
    const QString& slozkaPrevzeti() const { return m_prevzeti; }

    // Looks at the folder (with `sPonechanymi` also at ponechane, after it) and takes the first
    // file that is quiet long enough and not named in `vynechat` (paths where they lay). Files
    // seen for the first time or changed since the last look start their quiet time now. nullopt
    // when none is ready. A file another run takes meanwhile is passed over. Throws Chyba when the
    // folder cannot be read or a rename is refused (no right).
    std::optional<PrevzatySoubor> prevezmi(bool sPonechanymi = false, const QSet<QString>& vynechat = {});
    // Files seen at the last look (but those of `vynechat`) and not ready yet, and the
    // milliseconds until the first of them may be (-1 without any).
    int cekajici() const;
    qint64 zbyvaMs() const;

    // Moves a taken file (with its companions) into ponechane or odmitnute, or back where it lay,
    // under a free name (never over another file). With Odmitnout a non-empty `duvod` is written
    // beside it. Returns the new path. Throws Chyba when it cannot be moved: it stays taken and
    // goes back at the run's end.
    QString odloz(const PrevzatySoubor& f, Odlozeni kam, const QString& duvod = {});
    // The taken file has left with its save (or was moved by its save); what is left of it in the
    // claim folder is put into ponechane so that nothing is lost.
    void hotovo(const PrevzatySoubor& f);
    // Files taken and not yet given away.
    int prevzatych() const { return int(m_prevzate.size()); }

  private:
    struct Pozorovani {
        qint64 velikost = -1;
        qint64 zmena = 0; // time of change in ms since the epoch
        qint64 od = 0;    // our clock when this state was first seen
    };
    QStringList kandidati(const QString& kde) const;
    std::optional<PrevzatySoubor> zkus_prevzit(const QString& soubor);
    void vrat_opustene();
    void oziv() const;

    QString m_slozka;
    QString m_prevzeti;
    qint64 m_klid;
    Hodiny m_hodiny;
    std::unique_ptr<QLockFile> m_zamek;
    QHash<QString, Pozorovani> m_videne;
    QSet<QString> m_cekajici; // seen at the last look, not quiet long enough
    QHash<QString, PrevzatySoubor> m_prevzate; // by the claimed path
};

// The files of a claim folder `slozka` given back into `cil` (under free names); the folder is
// removed when it is empty but for its lock. Used for ended runs; public for the tests.
void vrat_prevzate(const QString& slozka, const QString& cil);

} // namespace vorna
