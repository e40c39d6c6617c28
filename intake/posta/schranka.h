#pragma once
// The office mailbox: POP3 or IMAP over one connection per run (libcurl with OpenSSL).
//
// Errors end the run: SchrankaChyba with a Czech message (connection refused, time-out, a server
// certificate that is not trusted or does not name the host, a login rejected with the server's
// own answer). No message ever holds the password; libcurl's trace is off.
#include "common/chyba.h"
#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

namespace vorna {

class SchrankaChyba : public Chyba {
public:
    enum class Druh { Spojeni, Certifikat, Prihlaseni, CasVyprsel, Preruseno, Server };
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

    int skutecnyPort() const;
    // "host" or "host:port" from the settings; a port written in the text wins over `port`.
    void nastavServer(const QString& text);
};

// One message of the mailbox as listed at the start of a run.
struct ZpravaSchranky {
    int cislo = 0;          // POP3 message number / IMAP sequence number, from 1
    quint64 uid = 0;        // IMAP UID (0 with POP3)
    qint64 velikost = 0;    // bytes as the server counts them
    bool smazana = false;   // IMAP: carries the \Deleted flag
};

class Schranka {
public:
    enum class Presun { Presunuto, KopieSelhala, VymazSelhal };
    virtual ~Schranka() = default;
    // Connects and logs in.
    virtual void pripoj() = 0;
    // The messages of the mailbox (IMAP: of "INBOX"; empty when it cannot be selected).
    virtual QVector<ZpravaSchranky> seznam() = 0;
    virtual QByteArray hlavicka(const ZpravaSchranky& z) = 0;
    virtual QByteArray zprava(const ZpravaSchranky& z) = 0;
    // IMAP: copies the message into `slozka` and, when that succeeded, flags it \Deleted
    // (no expunge). POP3 leaves messages where they are and returns Presunuto.
    // Throws SchrankaChyba when the server cannot be asked at all.
    virtual Presun presun(const ZpravaSchranky& z, const QString& slozka) = 0;
    virtual void odpoj() = 0;
};

std::unique_ptr<Schranka> vytvor_schranku(const NastaveniSchranky& n);

} // namespace vorna
