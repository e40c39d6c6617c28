#pragma once
// The work folder of one scan: "sken/<computer>-<process>-<mark>" below the program folder, which
// several workstations may share. The page being added ("_str.pdf", "_str.bmp"), the join
// ("_oba.pdf") and the work PDF of the scan ("_prac.pdf") lie in it, so two scans at once (on two
// workstations or in two programs of one) never touch each other's files. The folder is locked
// while its object lives and removed with it; folders that ended runs of this computer left
// behind (a crash, a power cut) are removed when a new one is made: a run folder of
// core/common/slozka_behu.h.
#include <QString>
#include <memory>

namespace vorna {

class SlozkaBehu;

// The files of a scan in its work folder.
struct SouboryStranky {
    QString prac;   // "_prac.pdf": the pages so far
    QString strPdf; // "_str.pdf": the page being added
    QString strBmp; // "_str.bmp": the page as scanned (written beside the PDF, never read)
    QString oba;    // "_oba.pdf": the join of the two
};

class SlozkaSkenu {
  public:
    // Makes the folder below `programovaSlozka` (by default the program folder). Throws Chyba when
    // it cannot be made or locked.
    explicit SlozkaSkenu(const QString& programovaSlozka = QString());
    ~SlozkaSkenu();
    SlozkaSkenu(const SlozkaSkenu&) = delete;
    SlozkaSkenu& operator=(const SlozkaSkenu&) = delete;

    const QString& cesta() const { return m_cesta; }
    SouboryStranky soubory() const { return {prac(), strPdf(), strBmp(), oba()}; }
    QString prac() const { return m_cesta + QStringLiteral("/_prac.pdf"); }
    QString strPdf() const { return m_cesta + QStringLiteral("/_str.pdf"); }
    QString strBmp() const { return m_cesta + QStringLiteral("/_str.bmp"); }
    QString oba() const { return m_cesta + QStringLiteral("/_oba.pdf"); }

  private:
    QString m_cesta;
    std::unique_ptr<SlozkaBehu> m_slozka; // the run folder (core/common/slozka_behu.h)
};

// The folder of the scans below the program folder `programovaSlozka` ("sken").
QString slozka_skenu(const QString& programovaSlozka = QString());
// The name of the work folder of a scan of the process `pid` on this computer.
QString nazev_slozky_skenu(qint64 pid, const QString& znacka);

} // namespace vorna
