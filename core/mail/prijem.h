#pragma once
// One mailbox retrieval run without any window: settings, batch folder, every new message's
// documents stored and queued, the protocol file.
//
// A message is stored whole or not at all: in one transaction the message itself (once, in the
// program's table `vornafpdf_zprava`, whose unique key on the message id keeps a second run from
// storing it again, on every node of a cluster), and for each of its documents the waiting row of
// `vorna_message` (empty `stav`) with its working copy in `_nmess`. A run that ends half-way
// (connection lost, program closed) leaves every stored message waiting and the rest comes with the
// next run. A message that cannot be stored (too large for the server, a name or value the
// database refuses) is recorded once as a rejected row without a document, stays in the mailbox
// and is skipped by later runs; the run goes on with the next message.
#include "core/common/chyba.h"
#include "core/mail/prubeh.h"
#include "core/mail/schranka.h"
#include "core/mail/zname.h"
#include <optional>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

class DbSpojeni;
class IniSoubor;
struct HlavickaZpravy;

// New messages are stored in groups of at most this many (and a few megabytes; a larger message
// is a group of its own), each message whole or not at all, the group in one transaction: a
// group's documents are committed, reported and moved out of INBOX together, before the next
// group is read. A run that ends at the mail server or at a file of this computer first stores
// what its group holds; one that ends at the database leaves the group's messages in the mailbox
// for the next run.
inline constexpr int zprav_ve_skupine = 50;

// Caption of the error box that reports missing settings.
inline const QString titulekChybyNastaveniPosty = QStringLiteral("Zásobník PDF");
// Caption of the other mailbox boxes.
inline const QString titulekPosty = QStringLiteral("Zásobník PDF dokladů");

// The mailbox settings are incomplete or name what is not there (keys missing in [POP3], a PostaCA
// file that does not exist): shown in an error box captioned titulekChybyNastaveniPosty; nothing else
// has happened. The message names the settings file and what is missing.
class ChybiNastaveniPosty : public Chyba {
public:
    explicit ChybiNastaveniPosty(const QString& zprava) : Chyba(zprava) {}
};

// The [POP3] section of vornafpdf.ini.
struct NastaveniPosty {
    QString pop3server, imapserver, emailuser, emailpass, passtype, ssl, slozkaPrectene;
    QString postaCa; // PostaCA: the trusted roots for the server's certificate, relative to the program folder
    // From one reading of the file.
    static NastaveniPosty nacti(const IniSoubor& ini);
    bool uplne() const;
    // The keys that stop a run (empty when uplne()), for the message naming them.
    QStringList chybejici() const;
};

// The message of ChybiNastaveniPosty for settings that miss keys: the file and the keys, in Czech.
QString text_chybejiciho_nastaveni(const NastaveniPosty& n, const QString& souborNastaveni);

struct PrijatyDoklad {
    QString cesta;     // full path in the batch folder (subfolder of its message)
    QString messId;    // the message's identifier (Message-ID or stand-in)
    QString adresa;
    QString predmet;
    QDateTime doslo;
};

// A message that could not be stored: what the rejected row and the report say of it.
struct NeprijataZprava {
    QString messId;
    QString adresa;
    QString predmet;
    QDateTime doslo;
    QString duvod; // the reason, in Czech
};

// A message that came without a document (only text, or attachments that are no documents), recorded
// in the queue as "odmítnut" with the reason so that the e-mail documents window shows it came.
struct ZpravaBezDokladu {
    QString messId;
    QString adresa;
    QString predmet;
    QDateTime doslo;
    QString duvod;
};

struct VysledekPrijmu {
    QString davka;      // the batch folder (removed again when the run stored nothing)
    QString protokol;   // full path of the batch's protocol file; empty when nothing was queued
    QVector<PrijatyDoklad> doklady;
    QVector<NeprijataZprava> neprijate; // recorded as rejected, left in the mailbox
    QVector<ZpravaBezDokladu> bezDokladu; // recorded without a document, moved like the others
    int jinde = 0;      // messages another run stored meanwhile (left to it)
    int zmizelo = 0;    // messages gone from the mailbox before they were read (another run moved them)
    int presunutoZnamych = 0; // known messages still in INBOX that this run moved (stored by a run cut off)
    int opakovani = 0;  // repetitions of message stores after a collision with another run (1213)
    int zprav = 0;      // messages in the mailbox
    int novych = 0;     // messages examined as new
    int pauzMs = 0;     // the pauses asked of PrubehPosty::pauza, in milliseconds
};

class PrijemPosty {
public:
    // `ini`: vornafpdf.ini; `slozka`: the program folder (the batch folder is made below it).
    PrijemPosty(DbSpojeni& db, IniSoubor& ini, const QString& slozka, PrubehPosty& prubeh);

    // The password key file (default: vychozi_cesta_klice()).
    void nastavKlic(const QString& cesta) { m_klic = cesta; }
    // Trusted roots for the server certificate (default: PostaCA of the settings, else the system's).
    void nastavCa(const QString& cesta) { m_ca = cesta; }
    // The folder of the POP3 unique ids seen before (default: vychozi_slozka_pameti(); empty: none).
    void nastavPamet(const QString& slozka) { m_pamet = slozka; }
    void nastavCasy(int pripojeniS, int cteniS) {
        m_casPripojeni = pripojeniS;
        m_casCteni = cteniS;
    }
    // The start time that names the batch folder (default: now).
    void nastavStart(const QDateTime& t) { m_start = t; }
    // A transport of one's own instead of libcurl (tests of the run's logic).
    void nastavSchranku(std::function<std::unique_ptr<Schranka>(const NastaveniSchranky&)> f) {
        m_tovarna = std::move(f);
    }

    // Called as soon as a message's documents are committed (each of them, in queue order, with
    // the rest of its group), and as soon as a message is recorded as not stored.
    void nastavHlaseni(std::function<void(const PrijatyDoklad&)> ulozeno,
                       std::function<void(const NeprijataZprava&)> neprijato,
                       std::function<void(const ZpravaBezDokladu&)> bezDokladu = {}) {
        m_ulozeno = std::move(ulozeno);
        m_neprijato = std::move(neprijato);
        m_bezDokladu = std::move(bezDokladu);
    }

    // Runs steps "settings" to "protocol file". Throws ChybiNastaveniPosty, SchrankaChyba, DbChyba,
    // ChybaZapisu (a file of this computer), Chyba; whatever was stored before the error stays stored
    // and waiting.
    //
    // A message is stored exactly once, also by runs at once on several nodes of a cluster: the
    // store of its group is one transaction with autocommit off that first writes each message's
    // row of vornafpdf_zprava before that message's queue rows (the row every run storing it
    // writes, so a cluster certifies them against each other), reads those rows back just before
    // the commit, and runs again whole after a collision (1213); the repetition finds the other
    // run's rows and leaves those messages to it.
    //
    // Known means the same message: a message under a Message-ID already stored is read and compared
    // by a digest of its content (the bytes after the header; not for a POP3 message whose unique id
    // was seen under that id before, nor for rows stored before the digests were kept); a different
    // message under a known Message-ID is stored under an id derived from both, "<40 hex
    // digits@jiny-obsah>". An IMAP message known as the same one is moved to the read folder.
    VysledekPrijmu spust();

    // The password from the settings: a plain one ("D" or no Passtype) is first written back in
    // the stored form with Passtype "C".
    static QString heslo(IniSoubor& ini, const NastaveniPosty& n, const QString& cestaKlice);

private:
    enum class Ulozeni { Ulozena, BezDokladu, Neprijata, Jinde, Znama, Zmizela, Pripravena };
    struct Beh;
    struct Zprava;
    struct Pripravena;
    // Reads the message and saves its files; what the database is to hold of it waits in `p`
    // (Ulozeni::Pripravena) for the store of its group.
    // `nactena`: the message when it was read already (as its identifier was found).
    Ulozeni pripravZpravu(Schranka& schranka, const ZpravaSchranky& z, QString& id, bool overitObsah, bool pop3,
                          Beh& beh, Pripravena& p, std::optional<QByteArray> nactena);
    // Stores the prepared messages of the run's group, each whole or not at all, in one transaction,
    // then reports them in their order. Throws DbChyba (nothing of the group stored, its files
    // removed).
    void ulozSkupinu(Beh& beh);
    // The same in two halves: the store starts in the background (after the one before it ended),
    // and ends, reported, in dokonciUlozeni. No other statement runs on the connection meanwhile.
    void zahajUlozeni(Beh& beh);
    void dokonciUlozeni(Beh& beh);
    // One attempt at the group's transaction; false when a message's rows were refused (it is then
    // marked to be recorded as not stored, and the group is stored again).
    bool ulozRadkySkupiny(QVector<Pripravena>& skupina, const QString& sloupce, bool& kopiePoZpravach);
    void dokonciZpravu(Pripravena& p, Beh& beh);
    void zapisProtokol(const QVector<PrijatyDoklad>& doklady, Beh& beh);
    QString slozkaZpravy(Beh& beh);
    // IMAP: moves the new messages of a slice to the read folder; a refusal or an error is
    // reported through PrubehPosty::chybaPresunu and the run goes on.
    void presun(Schranka& schranka, const QVector<ZpravaSchranky>& zpravy, const QString& slozka);
    // PostaCA as a full path (relative to the program folder); empty: the system's roots.
    QString souborCa(const NastaveniPosty& n) const;

    DbSpojeni& m_db;
    IniSoubor& m_ini;
    QString m_slozka;
    PrubehPosty& m_prubeh;
    QString m_klic;
    QString m_ca;
    QString m_pamet = vychozi_slozka_pameti();
    int m_casPripojeni = 30;
    int m_casCteni = 60;
    QDateTime m_start;
    std::function<std::unique_ptr<Schranka>(const NastaveniSchranky&)> m_tovarna;
    std::function<void(const PrijatyDoklad&)> m_ulozeno;
    std::function<void(const NeprijataZprava&)> m_neprijato;
    std::function<void(const ZpravaBezDokladu&)> m_bezDokladu;
};

} // namespace vorna
