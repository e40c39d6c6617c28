/*
 * Reads a POP3 or IMAP mailbox through libcurl and, with IMAP, copies messages to another folder
 * and flags the originals. Commands and downloads go through proved, which sets the options of the
 * single libcurl handle and runs one transfer; the handle keeps the connection and login from call
 * to call. prenos and prikaz turn a failed result into an exception with chyba, while seznam and
 * presun check it themselves because some failures are ordinary outcomes there. chyba reads what
 * proved left in the members, so it must run before the next transfer. Callers start with pripoj
 * and finish with odpoj, after which further commands throw.
 */
#include "intake/posta/schranka.h"
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace vorna {

int NastaveniSchranky::skutecnyPort() const {
    // An explicit port wins whatever the protocol and tls say; zero or a negative value selects
    // the default, so IMAP without TLS and port 0 gives 143.
    if (port > 0)
        return port;
    if (protokol == Protokol::Pop3)
        return tls ? 995 : 110;
    return tls ? 993 : 143;
}

void NastaveniSchranky::nastavServer(const QString& text) {
    const QString t = text.trimmed();
    // The first group is greedy, so the split falls at the last colon: "posta:1995" gives host
    // "posta" and port 1995.
    static const QRegularExpression hostPort(QStringLiteral("^(.*):(\\d{1,5})$"));
    const auto m = hostPort.match(t);
    // A further colon before the split means the text is not a plain name with a port: "a:b:25"
    // stays whole as the host, and port keeps its earlier value.
    if (m.hasMatch() && !m.captured(1).contains(QLatin1Char(':'))) {
        host = m.captured(1);
        port = m.captured(2).toInt();
    } else {
        host = t;
    }
}

namespace {

void inicializujCurl() {
    // Global initialisation must come before the first handle and is not thread-safe in every
    // libcurl build, so concurrent constructors wait here for the one call.
    static std::once_flag jednou;
    std::call_once(jednou, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Receives both body data and server response lines; cil must point to a QByteArray. The block is
// not null-terminated, hence the explicit length. Returning anything but the full byte count would
// make libcurl abort the transfer with a write error.
size_t zapisData(char* data, size_t velikost, size_t pocet, void* cil) {
    static_cast<QByteArray*>(cil)->append(data, qsizetype(velikost * pocet));
    return velikost * pocet;
}

// Owns the libcurl handle and, through it, the connection. A handle must not be used by two
// threads at once, so neither must one object of this class.
class CurlSchranka : public Schranka {
public:
    explicit CurlSchranka(const NastaveniSchranky& n) : m_n(n) {
        inicializujCurl();
        m_curl = curl_easy_init();
        if (!m_curl)
            throw SchrankaChyba(SchrankaChyba::Druh::Spojeni, QStringLiteral("Knihovnu libcurl nelze inicializovat."));
        m_zaklad = QStringLiteral("%1://%2:%3/")
                       .arg(schema(), hostVUrl(), QString::number(m_n.skutecnyPort()));
    }
    // Also closes the connection when an exception kept the caller from reaching odpoj.
    ~CurlSchranka() override {
        if (m_curl)
            curl_easy_cleanup(m_curl);
    }

    // NOOP changes nothing, but libcurl has to connect and log in to send it, so wrong settings
    // show up here. The POP3 reply is a single line; without the no-body flag libcurl would go on
    // waiting for a multi-line answer. Success also sets m_prihlaseno, which seznam relies on.
    void pripoj() override {
        if (imap())
            prikaz(m_zaklad, QStringLiteral("NOOP"));
        else
            prikaz(m_zaklad, QStringLiteral("NOOP"), true);
    }

    QVector<ZpravaSchranky> seznam() override {
        QVector<ZpravaSchranky> vysledek;
        if (imap()) {
            // The UIDs first, then their flags and sizes in slices: libcurl caps the server lines of
            // one command at 300 KB, which the flags of a few hundred messages already exceed.
            QByteArray hledani;
            const CURLcode rc = proved(m_zaklad + QStringLiteral("INBOX"), QStringLiteral("UID SEARCH ALL"), false, &hledani);
            // libcurl reports a refused SELECT with the same code as a refused login. Only an
            // earlier success tells them apart, so without a preceding pripoj an unselectable
            // INBOX would be thrown as a login error.
            if (rc == CURLE_LOGIN_DENIED && m_prihlaseno)
                return vysledek; // "INBOX" cannot be selected: nothing to do
            if (rc != CURLE_OK)
                throw chyba(rc);
            QVector<quint64> uidy;
            for (const QByteArray& r : hledani.split('\n')) {
                const QByteArray radek = r.trimmed();
                if (!radek.startsWith("* SEARCH"))
                    continue;
                // "* SEARCH 3 5 8" leaves " 3 5 8" after the eight-character prefix and yields 3,
                // 5 and 8. An empty result splits into one empty item, which converts to 0 and is
                // dropped; 0 is not a valid UID.
                for (const QByteArray& u : radek.mid(8).simplified().split(' '))
                    if (const quint64 x = u.toULongLong())
                        uidy.append(x);
            }
            // The slices below are sent as ranges from first to last UID, which cover the right
            // messages only in ascending order.
            std::sort(uidy.begin(), uidy.end());
            // The trailing \s* takes the carriage return that is left before each line feed.
            static const QRegularExpression radek(QStringLiteral("^\\* (\\d+) FETCH \\((.*)\\)\\s*$"),
                                                  QRegularExpression::MultilineOption);
            static const QRegularExpression uid(QStringLiteral("\\bUID (\\d+)"));
            static const QRegularExpression vel(QStringLiteral("\\bRFC822\\.SIZE (\\d+)"));
            static const QRegularExpression vlajky(QStringLiteral("\\bFLAGS \\(([^)]*)\\)"));
            constexpr int kDavka = 200;
            for (qsizetype i = 0; i < uidy.size(); i += kDavka) {
                // With 450 messages the slices cover indexes 0-199, 200-399 and 400-449; qMin
                // keeps the last one inside the list. A range also keeps the command short however
                // many UIDs it spans.
                const quint64 od = uidy[i], po = uidy[qMin(i + kDavka, uidy.size()) - 1];
                QByteArray odpoved;
                const CURLcode rf = proved(m_zaklad + QStringLiteral("INBOX"),
                                           QStringLiteral("UID FETCH %1:%2 (FLAGS RFC822.SIZE)").arg(od).arg(po), false,
                                           &odpoved);
                if (rf != CURLE_OK)
                    throw chyba(rf);
                auto it = radek.globalMatch(QString::fromLatin1(odpoved));
                while (it.hasNext()) {
                    const auto m = it.next();
                    ZpravaSchranky z;
                    z.cislo = m.captured(1).toInt();
                    const QString obsah = m.captured(2);
                    z.uid = uid.match(obsah).captured(1).toULongLong();
                    z.velikost = vel.match(obsah).captured(1).toLongLong();
                    z.smazana = vlajky.match(obsah)
                                    .captured(1)
                                    .split(QLatin1Char(' '))
                                    .contains(QStringLiteral("\\Deleted"), Qt::CaseInsensitive);
                    // A FETCH line without a UID, such as a flag change the server reports
                    // unasked, leaves uid at 0 and cannot be addressed later, so it is skipped.
                    if (z.uid)
                        vysledek.append(z);
                }
            }
            // The answers arrive in slices and in the server's order; sorting by sequence number
            // gives mailbox order.
            std::sort(vysledek.begin(), vysledek.end(),
                      [](const ZpravaSchranky& a, const ZpravaSchranky& b) { return a.cislo < b.cislo; });
        } else {
            // LIST: "number size" per message, the count and the sizes in one answer.
            const QByteArray odpoved = prenos(m_zaklad, {});
            for (const QByteArray& r : odpoved.split('\n')) {
                const QList<QByteArray> pole = r.trimmed().split(' ');
                if (pole.size() < 2)
                    continue;
                bool ok1 = false, ok2 = false;
                ZpravaSchranky z;
                z.cislo = pole[0].toInt(&ok1);
                z.velikost = pole[1].toLongLong(&ok2);
                if (ok1 && ok2 && z.cislo > 0)
                    vysledek.append(z);
            }
        }
        return vysledek;
    }

    // Returns the header without the body: IMAP asks for the HEADER section by UID, POP3 for TOP
    // with zero body lines. A lone CRLF is accepted as a complete, empty header.
    QByteArray hlavicka(const ZpravaSchranky& z) override {
        if (imap())
            return prenos(m_zaklad + QStringLiteral("INBOX/;UID=%1;SECTION=HEADER").arg(z.uid), {});
        // The header ends with its blank line; without it the connection ended half-way.
        const QByteArray h = prenos(m_zaklad, QStringLiteral("TOP %1 0").arg(z.cislo));
        if (!h.endsWith("\r\n\r\n") && !h.endsWith("\n\n") && h != "\r\n")
            throw preruseno();
        return h;
    }

    QByteArray zprava(const ZpravaSchranky& z) override {
        if (imap())
            return prenos(m_zaklad + QStringLiteral("INBOX/;UID=%1").arg(z.uid), {});
        // POP3 marks the end of a message with a line of its own, which libcurl does not report:
        // a message shorter than the size the server listed was cut off.
        const QByteArray data = prenos(m_zaklad + QString::number(z.cislo), {});
        // Only a shortfall counts: 4200 bytes of a listed 5000 throw, while more bytes than listed
        // are accepted.
        if (data.size() < z.velikost)
            throw preruseno();
        return data;
    }

    // Copying comes before flagging, so a refused copy leaves the original unflagged. After
    // VymazSelhal the copy already exists in the target folder, and a repeated call would make a
    // second one. An exception from the second command leaves that copy behind too.
    Presun presun(const ZpravaSchranky& z, const QString& slozka) override {
        if (!imap())
            return Presun::Presunuto;
        const QString inbox = m_zaklad + QStringLiteral("INBOX");
        // The INBOX URL makes libcurl select that mailbox, to which the UID belongs. The folder is
        // inserted last, so a percent sign in its name is not taken for a placeholder.
        CURLcode rc = proved(inbox, QStringLiteral("UID COPY %1 %2").arg(z.uid).arg(imapRetezec(slozka)), false, nullptr);
        if (rc == CURLE_QUOTE_ERROR)
            return Presun::KopieSelhala; // the server said NO; libcurl opens a new connection next time
        if (rc != CURLE_OK)
            throw chyba(rc);
        // +FLAGS adds to the flags the message already has instead of replacing them.
        rc = proved(inbox, QStringLiteral("UID STORE %1 +FLAGS.SILENT (\\Deleted)").arg(z.uid), false, nullptr);
        if (rc == CURLE_QUOTE_ERROR)
            return Presun::VymazSelhal;
        if (rc != CURLE_OK)
            throw chyba(rc);
        return Presun::Presunuto;
    }

    void odpoj() override {
        if (m_curl) {
            curl_easy_cleanup(m_curl); // sends LOGOUT / QUIT on the open connection
            // The null pointer makes proved throw from now on, and keeps the destructor and a
            // second odpoj from freeing the handle again.
            m_curl = nullptr;
        }
    }

private:
    bool imap() const { return m_n.protokol == NastaveniSchranky::Protokol::Imap; }
    QString schema() const {
        if (imap())
            return m_n.tls ? QStringLiteral("imaps") : QStringLiteral("imap");
        return m_n.tls ? QStringLiteral("pop3s") : QStringLiteral("pop3");
    }
    // A name outside ASCII becomes its ASCII-compatible form. A result that contains colons is put
    // in brackets, so they cannot be confused with the one before the port.
    QString hostVUrl() const {
        const QString h = QString::fromLatin1(QUrl::toAce(m_n.host));
        return h.contains(QLatin1Char(':')) ? QLatin1Char('[') + h + QLatin1Char(']') : h;
    }
    // Builds an IMAP quoted string. Backslashes are doubled first; in the other order the ones
    // added before quotes would be doubled as well.
    static QString imapRetezec(const QString& s) {
        QString t = s;
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }

    QByteArray prenos(const QString& url, const QString& prikazText) {
        QByteArray data;
        const CURLcode rc = proved(url, prikazText, false, &data);
        if (rc != CURLE_OK)
            throw chyba(rc);
        return data;
    }
    void prikaz(const QString& url, const QString& prikazText, bool bezTela = false) {
        const CURLcode rc = proved(url, prikazText, bezTela, nullptr);
        if (rc != CURLE_OK)
            throw chyba(rc);
    }

    // Runs one transfer and returns libcurl's code, throwing only after odpoj. The handle
    // remembers its options, so whatever differs between calls is set each time. Received data is
    // appended to *data, and a null data means the answer is discarded.
    CURLcode proved(const QString& url, const QString& prikazText, bool bezTela, QByteArray* data) {
        if (!m_curl)
            throw SchrankaChyba(SchrankaChyba::Druh::Spojeni, QStringLiteral("Spojení se schránkou je již ukončeno."));
        QByteArray zahozeno;
        // Clearing both keeps the text of an earlier failure out of the next error message.
        m_hlavicky.clear();
        m_chyba[0] = 0;
        const QByteArray u = url.toUtf8();
        const QByteArray p = prikazText.toUtf8();
        const QByteArray uz = m_n.uzivatel.toUtf8();
        const QByteArray he = m_n.heslo.toUtf8();
        const QByteArray ca = m_n.caSoubor.toLocal8Bit();
        curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, uz.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, he.constData());
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_chyba);
        // With tls on, a connection that cannot be encrypted fails instead of continuing in plain
        // text.
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, m_n.tls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty())
            curl_easy_setopt(m_curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_n.casPripojeni));
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_n.casCteni));
        // Less than one byte per second for casCteni seconds counts as a stall. No limit is set on
        // the total time, so a large message may take long as long as data flows.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_n.casCteni));
        // Null restores libcurl's default command; otherwise a download after a NOOP would send
        // NOOP again.
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, p.isEmpty() ? nullptr : p.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, bezTela ? 1L : 0L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, zapisData);
        // zapisData needs a real target, so unwanted data goes into a local buffer.
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, data ? data : &zahozeno);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, zapisData);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_hlavicky);
        const CURLcode rc = curl_easy_perform(m_curl);
        // The strings handed to libcurl are copied by it; the password is not kept beyond the call.
        if (rc == CURLE_OK)
            m_prihlaseno = true;
        return rc;
    }

    // The last line the server answered (its reason for a refusal), never a line the client sent.
    QString odpovedServeru() const {
        const QList<QByteArray> radky = m_hlavicky.trimmed().split('\n');
        for (auto it = radky.crbegin(); it != radky.crend(); ++it) {
            const QByteArray r = it->trimmed();
            if (r.isEmpty() || r.startsWith("* OK") || r.startsWith("+OK") || r.startsWith("* CAPABILITY") ||
                r.startsWith("+ "))
                continue;
            return QString::fromUtf8(r);
        }
        return {};
    }

    QString bezHesla(QString text) const {
        // Replacing an empty string would insert the asterisks around every character.
        if (!m_n.heslo.isEmpty())
            text.replace(m_n.heslo, QStringLiteral("***"));
        return text;
    }

    // For POP3 downloads that libcurl reports as successful although the content is incomplete, so
    // there is no error code to translate.
    SchrankaChyba preruseno() const {
        return SchrankaChyba(SchrankaChyba::Druh::Preruseno,
                             QStringLiteral("Spojení s poštovním serverem %1:%2 bylo přerušeno, zpráva nedošla celá.")
                                 .arg(m_n.host)
                                 .arg(m_n.skutecnyPort()));
    }

    // Maps a libcurl code to the kind of error and its message. The detail is the text libcurl
    // wrote for this transfer or, failing that, its general description of the code. Refused
    // logins and unlisted codes prefer the server's own answer.
    SchrankaChyba chyba(CURLcode rc) const {
        using D = SchrankaChyba::Druh;
        const QString server = QStringLiteral("%1:%2").arg(m_n.host).arg(m_n.skutecnyPort());
        const QString podrobnost = QString::fromUtf8(m_chyba[0] ? m_chyba : curl_easy_strerror(rc));
        const QString odpoved = odpovedServeru();
        switch (rc) {
        case CURLE_PEER_FAILED_VERIFICATION:
            return SchrankaChyba(D::Certifikat,
                                 bezHesla(QStringLiteral("Certifikát poštovního serveru %1 není důvěryhodný nebo nepatří "
                                                         "tomuto jménu serveru, spojení bylo odmítnuto.\r(%2)")
                                              .arg(server, podrobnost)));
        case CURLE_SSL_CONNECT_ERROR:
        // An unreadable caSoubor ends up here, so a wrong local path is also reported as a
        // certificate error.
        case CURLE_SSL_CACERT_BADFILE:
            return SchrankaChyba(D::Certifikat,
                                 bezHesla(QStringLiteral("Zabezpečené spojení (TLS) s poštovním serverem %1 se "
                                                         "nepodařilo navázat.\r(%2)")
                                              .arg(server, podrobnost)));
        case CURLE_LOGIN_DENIED:
            return SchrankaChyba(D::Prihlaseni,
                                 bezHesla(QStringLiteral("Poštovní server %1 odmítl přihlášení: %2")
                                              .arg(server, odpoved.isEmpty() ? podrobnost : odpoved)));
        case CURLE_OPERATION_TIMEDOUT:
            return SchrankaChyba(D::CasVyprsel,
                                 bezHesla(QStringLiteral("Poštovní server %1 neodpovídá (vypršel časový limit).").arg(server)));
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
            return SchrankaChyba(D::Spojeni, bezHesla(QStringLiteral("Nelze se připojit k poštovnímu serveru %1.\r(%2)")
                                                          .arg(server, podrobnost)));
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
        case CURLE_PARTIAL_FILE:
            return SchrankaChyba(D::Preruseno, bezHesla(QStringLiteral("Spojení s poštovním serverem %1 bylo přerušeno.\r(%2)")
                                                            .arg(server, podrobnost)));
        default:
            return SchrankaChyba(D::Server,
                                 bezHesla(QStringLiteral("Chyba komunikace s poštovním serverem %1: %2")
                                              .arg(server, odpoved.isEmpty() ? podrobnost : odpoved)));
        }
    }

    NastaveniSchranky m_n;
    CURL* m_curl = nullptr;
    QString m_zaklad;
    QByteArray m_hlavicky;
    // A member because libcurl keeps the pointer and may write to it until the handle is cleaned
    // up.
    char m_chyba[CURL_ERROR_SIZE] = {};
    // Set by the first successful transfer and never reset.
    bool m_prihlaseno = false;
};

} // namespace

// The caller owns the result. No connection exists yet, but a failed libcurl initialisation
// already throws here.
std::unique_ptr<Schranka> vytvor_schranku(const NastaveniSchranky& n) {
    return std::make_unique<CurlSchranka>(n);
}

} // namespace vorna
