#pragma once
// The supplier checked against the public registries before the money goes: the VAT register
// (an unreliable payer, an account it has not published) and ARES (a company that does not exist
// or has ceased; the name, VAT ID and seat of a supplier the address book does not know yet).
//
// The answers are kept in the program's table `vornafpdf_registr`, shared by every workstation:
// a register is asked about one VAT ID or IČ at most once a calendar day (and a register that did
// not answer is not asked again about it for ten minutes), so an office never floods the services.
// A register that does not answer in time, answers with an error or with something that is no
// such answer makes the check "nedostupný": never an error of the document, never a wait beyond
// the time limit. The checks of a record are kept with it in `vornafpdf_overeni`.
#include "core/registry/ares.h"
#include "core/registry/registr_dph.h"
#include <QDateTime>
#include <QString>
#include <optional>

namespace vorna {

class DataQr;
class DbSpojeni;
class IniSoubor;

struct NastaveniRegistru {
    QString dphUrl = QString::fromUtf16(k_vychoziDphUrl);
    QString aresUrl = QString::fromUtf16(k_vychoziAresUrl);
    QString ca; // full path of RegistryCA; empty: the system's roots
    int limitMs = 5000;
};

// Section [Registry] of the program's settings (vornafpdf.ini): DphUrl, AresUrl, RegistryCA (a file
// relative to `slozkaProgramu`). Throws Chyba with a Czech message naming the key for an address
// the program does not send to (see over_adresu_sluzby) and for a CA file that does not exist.
NastaveniRegistru cti_nastaveni_registru(const IniSoubor& ini, const QString& slozkaProgramu);

enum class StavDph { Spolehlivy, Nespolehlivy, Nenalezen, Nedostupny };
enum class StavAres { Nalezen, Nenalezen, Zanikl, Nedostupny };

// What the VAT register said of one VAT ID (digits), as kept in the table.
struct OdpovedRegistruDph {
    QString dic;
    StavDph stav = StavDph::Nedostupny;
    PlatceDph platce;  // the accounts and the tax office (when found)
    QDateTime cas;     // when the answer came
    QString zprava;    // why the register is unavailable (Czech)
};

struct OdpovedAres {
    QString ico;
    StavAres stav = StavAres::Nedostupny;
    SubjektAres subjekt;
    QDateTime cas;
    QString zprava;
};

// The check of one document's supplier and account.
struct OvereniDph {
    StavDph stav = StavDph::Nedostupny;
    QString dic;                       // digits
    QString ucet;                      // the account checked, as the document gave it; empty: none
    std::optional<bool> ucetZverejnen; // no value: no account, or no answer of the register
    QDateTime overeno;                 // when the register answered
    QDate nespolehlivyOd;
    QString zprava;
};

// Network only, safe on any thread, never throws: an answer, or one with StavDph::Nedostupny and
// the reason.
OdpovedRegistruDph zeptej_se_registru_dph(const NastaveniRegistru& n, const QString& dicCislice);
OdpovedAres zeptej_se_ares(const NastaveniRegistru& n, const QString& ico);

// The check of an account against an answer: `ucetDokladu` as a QR code or an e-invoice gives it.
OvereniDph vyhodnot_dph(const OdpovedRegistruDph& o, const QString& ucetDokladu, const QDate& den);

// The kept answers. Every method needs the connection only on the thread that owns it; a table
// that cannot be created or read (no right) makes it keep nothing, it never fails a document.
class PametRegistru {
  public:
    explicit PametRegistru(DbSpojeni& db) : m_db(db) {}
    // A kept answer still good: of today for an answer, of the last ten minutes for a register
    // that did not answer.
    std::optional<OdpovedRegistruDph> dph(const QString& dicCislice);
    std::optional<OdpovedAres> ares(const QString& ico);
    void uloz(const OdpovedRegistruDph& o);
    void uloz(const OdpovedAres& o);
    // The check of a record, replacing the one kept before.
    void ulozOvereniZaznamu(qint64 porsken, const OvereniDph& o);
    std::optional<OvereniDph> overeniZaznamu(qint64 porsken);
    // A supplier the operator took from ARES, kept in the program's address book
    // `vornafpdf_adresar`, which the supplier lookup reads after the accounting system's `adresar`
    // (the accounting system's address book is never written: its other columns are its own).
    void ulozDodavatele(const SubjektAres& s);

  private:
    bool zajistiTabulky();
    DbSpojeni& m_db;
    int m_tabulky = 0; // 0 not yet known, 1 there, -1 not available
};

// Cache first, then the register (its answer kept); for the headless tools, which may wait.
OdpovedRegistruDph odpoved_dph(const NastaveniRegistru& n, PametRegistru* pamet, const QString& dicCislice);
OdpovedAres odpoved_ares(const NastaveniRegistru& n, PametRegistru* pamet, const QString& ico);

// The checks of one document: the VAT register for a Czech VAT ID, ARES for a valid IČ.
struct OvereniDokladu {
    std::optional<OvereniDph> dph;   // no value: the document has no Czech VAT ID
    std::optional<OdpovedAres> ares; // no value: the document has no valid IČ
};

// The account a document asks to be paid to: the first one its QR code or e-invoice gave.
QString ucet_dokladu(const DataQr& data);

// Both checks for the headless tools (kept answers first).
OvereniDokladu over_doklad(const NastaveniRegistru& n, PametRegistru* pamet, const QString& dic,
                           const QString& ico, const QString& ucet, const QDate& den);

// What the check `o` warns of, in Czech, one sentence per warning: an unreliable VAT payer, an
// account that is not published; empty when there is nothing to warn of (a reliable payer with a
// published account, no account, the register unavailable, a VAT ID it does not know).
QString upozorneni_overeni(const OvereniDph& o);

// What filing record `porsken` must ask about first (see upozorneni_overeni): from today's kept
// answer of the register about the record's VAT ID, checked with the account kept with the record's
// check, else from the record's own check. Never asks the register itself (filing does not wait).
QString upozorneni_pred_zarazenim(DbSpojeni& db, qint64 porsken);

QString nazev_stavu(StavDph s); // "spolehlivy", "nespolehlivy", "nenalezen", "nedostupny"
QString nazev_stavu(StavAres s); // "nalezen", "nenalezen", "zanikl", "nedostupny"

} // namespace vorna
