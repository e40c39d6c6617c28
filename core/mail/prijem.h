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
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorna {

class DbSpojeni;
class IniSoubor;
struct HlavickaZpravy;

// Caption of the error box that reports missing settings.
inline const QString titulekChybyNastaveniPosty = QStringLiteral("Zásobník PDF");
// Caption of the other mailbox boxes.
inline const QString titulekPosty = QStringLiteral("Zásobník PDF dokladů");

// The settings miss a server, the user or the password: shown in an error box captioned
// titulekChybyNastaveniPosty; nothing else has happened.
class ChybiNastaveniPosty : public Chyba {
public:
    ChybiNastaveniPosty()
        : Chyba(QStringLiteral("Chybí definice v [POP3] INI: POP3server?, IMAPserver?, Emailpass?, Emailuser?!")) {}
};

// The [POP3] section of vornafpdf.ini.
struct NastaveniPosty {
    QString pop3server, imapserver, emailuser, emailpass, passtype, ssl, slozkaPrectene;
    QString postaCa; // PostaCA: the trusted roots for the server's certificate, relative to the program folder
    static NastaveniPosty nacti(const IniSoubor& ini);
    bool uplne() const;
};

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

struct VysledekPrijmu {
    QString davka;      // the batch folder (removed again when the run stored nothing)
    QString protokol;   // full path of the batch's protocol file; empty when nothing was queued
    QVector<PrijatyDoklad> doklady;
    QVector<NeprijataZprava> neprijate; // recorded as rejected, left in the mailbox
    int jinde = 0;      // messages another run stored meanwhile (left to it)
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

    // Called as soon as a message's documents are committed (each of them, in queue order), and
    // as soon as a message is recorded as not stored.
    void nastavHlaseni(std::function<void(const PrijatyDoklad&)> ulozeno,
                       std::function<void(const NeprijataZprava&)> neprijato) {
        m_ulozeno = std::move(ulozeno);
        m_neprijato = std::move(neprijato);
    }

    // Runs steps "settings" to "protocol file". Throws ChybiNastaveniPosty, SchrankaChyba, DbChyba,
    // Chyba; whatever was stored before the error stays stored and waiting.
    VysledekPrijmu spust();

    // The password from the settings: a plain one ("D" or no Passtype) is first written back in
    // the stored form with Passtype "C".
    static QString heslo(IniSoubor& ini, const NastaveniPosty& n, const QString& cestaKlice);

private:
    enum class Ulozeni { Ulozena, BezDokladu, Neprijata, Jinde };
    struct Beh;
    Ulozeni zpracujZpravu(Schranka& schranka, const ZpravaSchranky& z, const QString& id, bool pop3, Beh& beh);
    bool ulozZpravu(const QVector<PrijatyDoklad>& doklady, const QByteArray& eml);
    bool zaznamenejNeprijatou(const NeprijataZprava& n);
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
};

} // namespace vorna
