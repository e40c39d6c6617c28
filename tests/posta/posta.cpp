/*
 * Gives the mail tests a mailbox they can fill, empty and count without going through the
 * retrieval code they check. The connection data comes once from the environment, and every helper
 * takes its host, account or folder from that one object. Messages are built as raw MIME bytes,
 * then delivered over IMAP with libcurl or written straight into the maildir, and the counts come
 * back from IMAP searches. A small TCP proxy with its own thread can stand between a client and
 * the server to cut, stall or ignore a connection. Failures are thrown as exceptions, so a broken
 * setup ends the test instead of giving a wrong count.
 */
#include "tests/posta/posta.h"
#include "core/common/kodovani.h"
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <curl/curl.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vorna::test {

// The static is filled on the first call and shared afterwards. If the lambda throws, it stays
// uninitialised and the next call tries again, so every test that needs the server fails with the
// same message.
const TestovaPosta& posta() {
    static const TestovaPosta p = [] {
        // Only the plain IMAP port decides whether the environment counts as prepared. Any other
        // variable that is absent gives an empty string or port 0 here and shows up later, when it
        // is used.
        if (qEnvironmentVariableIsEmpty("VORNA_TEST_MAIL_IMAP"))
            throw std::runtime_error("VORNA_TEST_MAIL_IMAP is not set: run the tests with scripts/test");
        TestovaPosta t;
        t.host = qEnvironmentVariable("VORNA_TEST_MAIL_HOST");
        t.uzivatel = qEnvironmentVariable("VORNA_TEST_MAIL_USER");
        t.heslo = qEnvironmentVariable("VORNA_TEST_MAIL_PASS");
        t.ca = qEnvironmentVariable("VORNA_TEST_MAIL_CA");
        t.ciziCa = qEnvironmentVariable("VORNA_TEST_MAIL_FOREIGN_CA");
        t.slozka = qEnvironmentVariable("VORNA_TEST_MAIL_DIR");
        t.imap = qEnvironmentVariableIntValue("VORNA_TEST_MAIL_IMAP");
        t.imaps = qEnvironmentVariableIntValue("VORNA_TEST_MAIL_IMAPS");
        t.pop3 = qEnvironmentVariableIntValue("VORNA_TEST_MAIL_POP3");
        t.pop3s = qEnvironmentVariableIntValue("VORNA_TEST_MAIL_POP3S");
        return t;
    }();
    return p;
}

NastaveniSchranky nastaveni(NastaveniSchranky::Protokol p, bool tls) {
    const TestovaPosta& t = posta();
    NastaveniSchranky n;
    n.protokol = p;
    n.tls = tls;
    n.host = t.host;
    const bool imap = p == NastaveniSchranky::Protokol::Imap;
    // Protocol first, then TLS: Imap with tls true takes t.imaps, any other protocol with tls
    // false takes t.pop3.
    n.port = imap ? (tls ? t.imaps : t.imap) : (tls ? t.pop3s : t.pop3);
    n.uzivatel = t.uzivatel;
    n.heslo = t.heslo;
    n.caSoubor = t.ca;
    n.casPripojeni = 10;
    n.casCteni = 20;
    return n;
}

namespace {

// Write callback of libcurl, called once for each piece of the answer. The return value must equal
// the size offered, because any other number makes libcurl abort the transfer.
size_t pripoj(char* data, size_t v, size_t n, void* cil) {
    static_cast<QByteArray*>(cil)->append(data, qsizetype(v * n));
    return v * n;
}

// Read position in a message being uploaded. It only points at the bytes, so the QByteArray must
// outlive the transfer.
struct Cteni {
    const QByteArray* data;
    qsizetype pozice = 0;
};
// Read callback of libcurl: copies what fits and moves the position on. With 100 bytes and a
// buffer of 64 the calls return 64, 36 and then 0, which libcurl takes as the end of the data.
size_t cti(char* buf, size_t v, size_t n, void* zdroj) {
    auto* c = static_cast<Cteni*>(zdroj);
    const qsizetype k = qMin<qsizetype>(qsizetype(v * n), c->data->size() - c->pozice);
    memcpy(buf, c->data->constData() + c->pozice, size_t(k));
    c->pozice += k;
    return size_t(k);
}

// One IMAP request on the plain port of the test server; the untagged answer is returned.
QByteArray imap(const QString& cesta, const QString& prikaz, const QByteArray* nahrat = nullptr) {
    const TestovaPosta& t = posta();
    CURL* c = curl_easy_init();
    const QByteArray url = QStringLiteral("imap://%1:%2/%3").arg(t.host).arg(t.imap).arg(cesta).toUtf8();
    const QByteArray u = t.uzivatel.toUtf8(), h = t.heslo.toUtf8(), p = prikaz.toUtf8();
    QByteArray odpoved;
    Cteni cteni{nahrat};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, u.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, h.constData());
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, pripoj);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &odpoved);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 60L);
    // Without a custom command libcurl picks the action itself; together with the upload below
    // that is an APPEND to the folder in the URL.
    if (!p.isEmpty())
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, p.constData());
    if (nahrat) {
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, cti);
        curl_easy_setopt(c, CURLOPT_READDATA, &cteni);
        // APPEND announces the length before the data, so libcurl has to know the size in advance.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(nahrat->size()));
    }
    const CURLcode rc = curl_easy_perform(c);
    curl_easy_cleanup(c);
    // The handle is already released at this point, so the throw leaves nothing open.
    if (rc != CURLE_OK)
        throw std::runtime_error(std::string("test IMAP request failed: ") + curl_easy_strerror(rc) + " " +
                                 prikaz.toStdString());
    return odpoved;
}

} // namespace

void vyprazdni_schranku() {
    // The server's own tool: an EXPUNGE over IMAP answers a line per message, more than libcurl
    // takes from one command of a mailbox of thousands.
    for (const QString& s : {QStringLiteral("INBOX"), QStringLiteral("Prectene")}) {
        QProcess p;
        p.start(QStringLiteral("doveadm"), {QStringLiteral("-c"), posta().slozka + QStringLiteral("/dovecot.conf"),
                                            QStringLiteral("expunge"), QStringLiteral("-u"), posta().uzivatel,
                                            QStringLiteral("mailbox"), s, QStringLiteral("all")});
        // waitForFinished is false after 60 seconds and also when doveadm could not be started. A
        // crash and a non-zero exit code are told apart from success separately, since either
        // would leave old messages to spoil the next test.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
            throw std::runtime_error("doveadm expunge failed: " + p.readAllStandardError().toStdString());
    }
}

// The empty command selects the upload path of imap(), and the folder travels in the URL.
void dorucit(const QByteArray& zprava, const QString& slozka) { imap(slozka, {}, &zprava); }

// Follows the maildir convention: a file is written completely under tmp and then renamed into
// new, so the server can't pick up half a message.
void dorucit_primo(const QVector<QByteArray>& zpravy) {
    const QString maildir = posta().slozka + QStringLiteral("/mail/") + posta().uzivatel;
    QDir().mkpath(maildir + QStringLiteral("/tmp"));
    QDir().mkpath(maildir + QStringLiteral("/new"));
    struct stat vlastnik {};
    if (::stat(QFile::encodeName(maildir).constData(), &vlastnik) != 0)
        throw std::runtime_error("no maildir of the test user");
    // Names the server has not seen (its index remembers names), ordered as the messages are.
    static int davka = 0;
    // Counts the calls, so two calls within one second still give different names.
    ++davka;
    const qint64 ted = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < zpravy.size(); ++i) {
        // The third message of the second call becomes something like
        // 1700000000.M000002P4321Q2.vorna. The index is padded to six digits so that names sorted
        // as text keep the order of the vector.
        const QString jmeno = QStringLiteral("%1.M%2P%3Q%4.vorna").arg(ted).arg(i, 6, 10, QLatin1Char('0')).arg(::getpid()).arg(davka);
        const QString docasny = maildir + QStringLiteral("/tmp/") + jmeno;
        QFile f(docasny);
        if (!f.open(QIODevice::WriteOnly) || f.write(zpravy[i]) != zpravy[i].size())
            throw std::runtime_error("maildir not writable");
        // Closing flushes the buffered bytes before the file is handed over.
        f.close();
        // The server must be able to read the file as the mailbox owner. A failed chown matters
        // only for root; an ordinary user can't give files away and goes on with its own
        // ownership.
        if (::chown(QFile::encodeName(docasny).constData(), vlastnik.st_uid, vlastnik.st_gid) != 0 && ::geteuid() == 0)
            throw std::runtime_error("chown in the maildir failed");
        if (!QFile::rename(docasny, maildir + QStringLiteral("/new/") + jmeno))
            throw std::runtime_error("rename in the maildir failed");
    }
}

// SILENT keeps the server from answering with one line of new flags per message.
void oznac_smazane() { imap(QStringLiteral("INBOX"), QStringLiteral("UID STORE 1:* +FLAGS.SILENT (\\Deleted)")); }

// The number an ESEARCH answer counts ("* ESEARCH (TAG "A4") UID COUNT 7").
int pocet_z_hledani(const QString& slozka, const QString& klic) {
    // RETURN (COUNT) asks for the number alone, so the answer stays one short line however many
    // messages match.
    const QByteArray odpoved = imap(slozka, QStringLiteral("UID SEARCH RETURN (COUNT) ") + klic);
    static const QRegularExpression pocet(QStringLiteral("\\bCOUNT (\\d+)"));
    const auto m = pocet.match(QString::fromLatin1(odpoved));
    if (!m.hasMatch())
        throw std::runtime_error("no count in the search answer: " + odpoved.toStdString());
    return m.captured(1).toInt();
}

int pocet_zprav(const QString& slozka) { return pocet_z_hledani(slozka, QStringLiteral("ALL")); }

int pocet_smazanych(const QString& slozka) { return pocet_z_hledani(slozka, QStringLiteral("DELETED")); }

// Puts the headers, the preamble and the parts together in the order given. The name parameters go
// in unchanged, which lets a test write encoded or odd file names exactly as a sender would.
QByteArray zprava(const QString& predmet, const QByteArray& messageId, const QVector<Cast>& casti, const QByteArray& od,
                  const QByteArray& datum) {
    // Base64 has no underscore, so an encoded part can never contain this boundary. A part sent
    // with `bezKodovani` must not contain it either, or the message would split there.
    const QByteArray hranice = "=_hranice_vorna_42";
    QByteArray z;
    z += "From: " + od + "\r\n";
    z += "To: prijem@kancelar.cz\r\n";
    z += "Subject: =?UTF-8?B?" + predmet.toUtf8().toBase64() + "?=\r\n";
    z += "Date: " + datum + "\r\n";
    if (!messageId.isEmpty())
        z += "Message-ID: " + messageId + "\r\n";
    z += "MIME-Version: 1.0\r\n";
    z += "Content-Type: multipart/mixed; boundary=\"" + hranice + "\"\r\n\r\n";
    z += "This is a multi-part message in MIME format.\r\n";
    for (const Cast& c : casti) {
        // The line break before the dashes belongs to the delimiter, so an 8bit part ends exactly
        // with its own last byte.
        z += "\r\n--" + hranice + "\r\n";
        z += "Content-Type: " + c.typ + "\r\n";
        if (!c.nazev.isEmpty())
            z += "Content-Disposition: attachment; " + c.nazev + "\r\n";
        if (c.bezKodovani) {
            z += "Content-Transfer-Encoding: 8bit\r\n\r\n" + c.obsah;
        } else {
            z += "Content-Transfer-Encoding: base64\r\n\r\n";
            const QByteArray b = c.obsah.toBase64();
            // MIME allows 76 characters in a base64 line. A content of 100 bytes gives 136
            // characters, written as lines of 76 and 60.
            for (qsizetype i = 0; i < b.size(); i += 76)
                z += b.mid(i, 76) + "\r\n";
        }
    }
    z += "\r\n--" + hranice + "--\r\n";
    return z;
}

QByteArray pdf(const QString& text) {
    // The writer stamps the time into the file: one document per text, made once.
    static QHash<QString, QByteArray> hotove;
    if (hotove.contains(text))
        return hotove.value(text);
    QByteArray data;
    QBuffer buf(&data);
    buf.open(QIODevice::WriteOnly);
    {
        // The inner block ends the painter first and then the writer, in reverse order of
        // declaration. Only after that is the document complete in `data` and fit to be stored.
        QPdfWriter w(&buf);
        QPainter p(&w);
        p.drawText(QPointF(200, 200), text);
    }
    hotove.insert(text, data);
    return data;
}

// The bytes come from the store in pdf(), so a test can compare a saved file with pdf(text)
// directly.
Cast pdf_cast(const QString& nazev, const QString& text) {
    return Cast{"application/pdf", "filename=\"" + nazev.toUtf8() + "\"", pdf(text)};
}

// Preamble, plain text, HTML, a delivery note, the invoice with its ISDOC, an order as text (cp1250),
// a SIDUS XML and an image.
QByteArray uplna_zprava() {
    // The delivery note stands before the invoice on purpose for the tests: they check in which
    // order the documents come out. All parts travel as base64, so the bytes of the older charsets
    // arrive unchanged.
    return zprava(QStringLiteral("Faktura 2023/015"), "<faktura-015@dodavatel.cz>",
                  {Cast{"text/plain; charset=utf-8", {}, "Dobrý den,\r\nzasíláme fakturu č. 015.\r\nS pozdravem"},
                   Cast{"text/html; charset=iso-8859-2", {}, QByteArray("<p>Dobr\xfd den</p>")},
                   pdf_cast(QStringLiteral("dodaci_list.pdf"), QStringLiteral("dodací list")),
                   pdf_cast(QStringLiteral("Faktura_2023_015.pdf"), QStringLiteral("faktura")),
                   Cast{"application/xml", "filename=\"Faktura_2023_015.isdoc\"", "<Invoice/>"},
                   Cast{"text/plain; charset=windows-1250", "filename=\"objednavka.txt\"",
                        to_cp1250(QStringLiteral("Objednávka: žluťoučký kůň úpěl ďábelské ódy"))},
                   Cast{"application/xml", "filename=\"export_SIDUS_15.xml\"", "<sidus/>"},
                   Cast{"application/xml", "filename=\"jiny.xml\"", "<x/>"},
                   Cast{"image/png", "filename=\"logo.png\"", "PNG"}});
}


// State shared by the proxy's owner and its thread. The settings are written before the thread
// starts and only read afterwards; `konec` is atomic because the destructor sets it while the
// thread runs.
struct Proxy::Impl {
    int naslouchani = -1;
    int cil = 0;
    qint64 limit = 0;
    bool tichy = false;
    bool umlkne = false;
    std::atomic<bool> konec{false};
    std::thread vlakno;
    // Filled by the thread alone; the destructor closes these sockets after the join.
    std::vector<int> tiche;

    // The wait is cut into steps of 50 ms so that `konec` is noticed soon. Connections are served
    // one after another: the next client waits in the listen queue until predavej returns.
    void bez() {
        while (!konec) {
            pollfd p{naslouchani, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0)
                continue;
            const int klient = accept(naslouchani, nullptr, nullptr);
            if (klient < 0)
                continue;
            if (tichy) {
                tiche.push_back(klient); // kept open, never answered
                continue;
            }
            predavej(klient);
        }
    }
    void predavej(int klient) {
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(cil));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(klient);
            ::close(server);
            return;
        }
        // Only bytes from the server count towards the limit; what the client sends is passed on
        // uncounted.
        qint64 odServeru = 0;
        char buf[65536];
        while (!konec) {
            pollfd p[2] = {{klient, POLLIN, 0}, {server, POLLIN, 0}};
            if (poll(p, 2, 50) <= 0)
                continue;
            // Any event leads to the read, also a hang-up or an error. The read then returns 0 or
            // less and ends the connection.
            if (p[0].revents) {
                const ssize_t n = read(klient, buf, sizeof buf);
                if (n <= 0 || write(server, buf, size_t(n)) != n)
                    break;
            }
            if (p[1].revents) {
                ssize_t n = read(server, buf, sizeof buf);
                if (n <= 0)
                    break;
                // Cuts the last piece so that exactly `limit` bytes get through. With a limit of
                // 600000 and 589824 bytes already passed, a piece of 65536 shrinks to 10176.
                if (limit > 0 && odServeru + n > limit)
                    n = ssize_t(limit - odServeru);
                if (n > 0 && write(klient, buf, size_t(n)) != n)
                    break;
                odServeru += n;
                if (limit > 0 && odServeru >= limit) {
                    // Both sockets stay open here until the proxy is destroyed, so the client has
                    // to run into its own timeout.
                    while (umlkne && !konec) // the server "stops" here and says nothing more
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    break; // the server "drops" the connection here
                }
            }
        }
        ::shutdown(klient, SHUT_RDWR);
        ::close(klient);
        ::close(server);
    }
};

Proxy::Proxy(int port, qint64 limit, bool tichy, bool umlkne) : d(new Impl) {
    d->cil = port;
    d->limit = limit;
    d->tichy = tichy;
    d->umlkne = umlkne;
    d->naslouchani = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    // The port in the address is still 0, so the system picks a free one, and getsockname writes
    // the chosen number back into `a`. Parallel test runs therefore don't compete for a fixed
    // port.
    if (bind(d->naslouchani, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(d->naslouchani, 16) != 0 ||
        getsockname(d->naslouchani, reinterpret_cast<sockaddr*>(&a), &l) != 0)
        throw std::runtime_error("proxy: no port");
    m_port = ntohs(a.sin_port);
    // The thread starts last because it reads all the fields set above.
    d->vlakno = std::thread([this] { d->bez(); });
}

Proxy::~Proxy() {
    // The order matters: the flag ends the loops, the join waits for the thread, and only then are
    // the sockets closed and the Impl deleted that the thread was using.
    d->konec = true;
    d->vlakno.join();
    for (int s : d->tiche)
        ::close(s);
    ::close(d->naslouchani);
    delete d;
}

} // namespace vorna::test
