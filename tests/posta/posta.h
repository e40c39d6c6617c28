#pragma once
// The test mail server of scripts/testmail.sh and messages made at test time.
#include "core/mail/schranka.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace vorna::test {

struct TestovaPosta {
    QString host, uzivatel, heslo, ca, ciziCa, slozka;
    int imap = 0, imaps = 0, pop3 = 0, pop3s = 0;
};
// From VORNA_TEST_MAIL_*; throws when scripts/test did not start the server.
const TestovaPosta& posta();

// Settings of the test mailbox for the transport.
NastaveniSchranky nastaveni(NastaveniSchranky::Protokol p, bool tls);

// Direct access to the test mailbox over IMAP (libcurl), independent of the code under test.
void vyprazdni_schranku();                       // INBOX and Prectene emptied (expunged)
void dorucit(const QByteArray& zprava, const QString& slozka = QStringLiteral("INBOX")); // IMAP APPEND
int pocet_zprav(const QString& slozka);          // messages in a folder
int pocet_smazanych(const QString& slozka);      // of them flagged \Deleted
// Puts the messages straight into the INBOX's maildir of the test user (many at once, in this
// order); the server takes them up at its next look at the mailbox.
void dorucit_primo(const QVector<QByteArray>& zpravy);
void oznac_smazane();                            // every message of INBOX flagged \Deleted (no expunge)

// One MIME part of a test message.
struct Cast {
    QByteArray typ;        // "application/pdf", "text/plain; charset=utf-8", ...
    QByteArray nazev;      // the header parameters of the name as written, e.g. "filename=\"a.pdf\""
    QByteArray obsah;      // content bytes (encoded as base64 unless `bezKodovani`)
    bool bezKodovani = false;
};
// A multipart/mixed message with a preamble; `messageId` empty: no Message-ID header.
QByteArray zprava(const QString& predmet, const QByteArray& messageId, const QVector<Cast>& casti,
                  const QByteArray& od = "=?UTF-8?Q?Dodavatel_s=2Er=2Eo=2E?= <faktury@dodavatel.cz>",
                  const QByteArray& datum = "Mon, 16 Oct 2023 10:15:00 +0200");
// Bytes of a small PDF (a valid one-page document made by QPdfWriter) whose text is `text`;
// the same text gives the same bytes.
QByteArray pdf(const QString& text);
// A PDF attachment part named `nazev` (plain filename parameter).
Cast pdf_cast(const QString& nazev, const QString& text);

// Preamble, plain text, HTML, a delivery note, the invoice "Faktura_2023_015.pdf" with its ISDOC,
// an order as text (cp1250), a SIDUS XML, another XML and an image.
QByteArray uplna_zprava();

// A TCP proxy on 127.0.0.1 to `port` that closes both sides once `limit` bytes came from the
// server (0: never); with `umlkne` it keeps both open then and forwards nothing more (a server
// that stopped half-way). With `tichy` it accepts connections and never answers (a silent server).
class Proxy {
public:
    Proxy(int port, qint64 limit, bool tichy = false, bool umlkne = false);
    ~Proxy();
    int port() const { return m_port; }

private:
    struct Impl;
    Impl* d;
    int m_port = 0;
};

} // namespace vorna::test
