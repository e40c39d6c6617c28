#pragma once
// The office mailbox: POP3 or IMAP over one connection per run (libcurl with OpenSSL).
//
// Errors end the run: SchrankaChyba with a Czech message (connection refused, time-out, a server
// certificate that is not trusted, has expired or does not name the host, a TLS port that speaks
// plain text, a login rejected with the server's own answer, a mailbox list that did not arrive
// whole, a run cancelled by the operator). No message ever holds the password; libcurl's trace
// is off.
#include "core/common/chyba.h"
#include <QByteArray>
#include <QString>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>

namespace vorna {

class SchrankaChyba : public Chyba {
public:
    // Zmizela: the message is no longer in the mailbox (another client moved or deleted it since the
    // list was read); the connection stays usable.
    enum class Druh { Spojeni, Certifikat, Prihlaseni, CasVyprsel, Preruseno, Server, Zruseno, Zmizela };
    SchrankaChyba(Druh d, const QString& zprava) : Chyba(zprava), m_druh(d) {}
    Druh druh() const { return m_druh; }

private:
    Druh m_druh;
};

struct NastaveniSchranky {
    enum class Protokol { Pop3, Imap };
    Protokol protokol = Protokol::Pop3;
    QString host;
    int port = 0;     // 0: 995/993 with TLS, 110/143 without
    bool tls = true;  // implicit TLS from the first byte, the server's certificate verified
    QString uzivatel;
    QString heslo;
    QString caSoubor; // trusted roots for the server's certificate; empty: the system's
    int casPripojeni = 30; // seconds to connect (TCP and TLS handshake)
    int casCteni = 60;     // seconds a server may stay silent during a command or a transfer
    // Set (by another thread too): the command under way ends at once with Druh::Zruseno.
    const std::atomic<bool>* zrus = nullptr;
    // Called about every 20 ms while a command waits for the server, with the milliseconds it has
    // waited so far, and once with -1 when such a command ended. Empty: the command waits quietly.
    std::function<void(qint64)> cekani;

    int skutecnyPort() const;
    // "host" or "host:port" from the settings; a port written in the text wins over `port`.
    void nastavServer(const QString& text);
};

// One message of the mailbox as listed at the start of a run.
struct ZpravaSchranky {
    int cislo = 0;          // POP3 message number / IMAP sequence number, from 1
    quint64 uid = 0;        // IMAP UID (0 with POP3)
    QString uidl;           // POP3 unique id (UIDL); empty with IMAP or when the server has none
    qint64 velikost = 0;    // bytes as the server counts them
    bool smazana = false;   // IMAP: carries the \Deleted flag
    // IMAP: the header fields Message-ID, Date, From and Subject, read with the list; empty when
    // they could not be read with it (hlavicka() reads the header then).
    QByteArray hlavicka;
};

class Schranka {
public:
    enum class Presun { Presunuto, KopieSelhala, VymazSelhal };
    virtual ~Schranka() = default;
    // Connects and logs in.
    virtual void pripoj() = 0;
    // Every message of the mailbox (IMAP: of "INBOX"; empty when it cannot be selected), in
    // mailbox order. The list is checked to be whole: its count is the server's message count and
    // every message has its own id; otherwise SchrankaChyba.
    virtual QVector<ZpravaSchranky> seznam() = 0;
    // Both throw SchrankaChyba with Druh::Zmizela for an IMAP message gone from INBOX meanwhile.
    virtual QByteArray hlavicka(const ZpravaSchranky& z) = 0;
    virtual QByteArray zprava(const ZpravaSchranky& z) = 0;
    // IMAP: moves the messages into `slozka` in one command (MOVE where the server offers it;
    // otherwise a copy, the \Deleted flag once the copy succeeded, and an expunge of just these
    // messages where the server can name them). POP3 leaves messages where they are and returns
    // Presunuto. Throws SchrankaChyba when the server cannot be asked at all.
    virtual Presun presun(const QVector<ZpravaSchranky>& zpravy, const QString& slozka) = 0;
    virtual void odpoj() = 0;
    // False once a command failed for want of the server (connection, time-out, cancel): nothing
    // more is worth asking of it in this run.
    virtual bool pouzitelna() const { return true; }
};

std::unique_ptr<Schranka> vytvor_schranku(const NastaveniSchranky& n);

// The IMAP set of the UIDs of `zpravy` in the form "3:5,9": messages that were neighbours in the
// list (sequence numbers one apart) make one range, so no message outside `zpravy` falls inside
// a range.
QString mnozina_uid(QVector<ZpravaSchranky> zpravy);

} // namespace vorna
