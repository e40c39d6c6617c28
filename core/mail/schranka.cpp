#include "core/mail/schranka.h"
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <curl/curl.h>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace vorna {

// A port given in the settings wins; zero or less means the protocol's standard one. With port 0,
// POP3 and TLS the result is 995, and IMAP without TLS gives 143.
int NastaveniSchranky::skutecnyPort() const {
    if (port > 0)
        return port;
    if (protokol == Protokol::Pop3)
        return tls ? 995 : 110;
    return tls ? 993 : 143;
}

// Accepts "host" or "host:port". "posta:1993" gives host "posta" and port 1993, while a text
// without a port leaves `port` as it was.
void NastaveniSchranky::nastavServer(const QString& text) {
    const QString t = text.trimmed();
    static const QRegularExpression hostPort(QStringLiteral("^(.*):(\\d{1,5})$"));
    const auto m = hostPort.match(t);
    // The greedy group leaves the last colon to the port, so a colon still inside it means an IPv6
    // address: "::1" would split into ":" and 1, and is therefore kept whole as the host.
    if (m.hasMatch() && !m.captured(1).contains(QLatin1Char(':'))) {
        host = m.captured(1);
        port = m.captured(2).toInt();
    } else {
        host = t;
    }
}

// Builds the UID set of an IMAP command, with runs of neighbours joined into ranges. The vector is
// taken by value because it is sorted here; an empty one gives an empty text.
QString mnozina_uid(QVector<ZpravaSchranky> zpravy) {
    std::sort(zpravy.begin(), zpravy.end(),
              [](const ZpravaSchranky& a, const ZpravaSchranky& b) { return a.cislo < b.cislo; });
    QStringList casti;
    for (qsizetype i = 0; i < zpravy.size();) {
        qsizetype j = i;
        // Neighbours are judged by sequence number, not by UID, because UIDs may have gaps.
        // Numbers 1, 2, 4 with UIDs 10, 15, 20 give "10:15,20": no message lies between UIDs 10
        // and 15, but number 3 lies between 15 and 20 and must stay out of the set.
        while (j + 1 < zpravy.size() && zpravy[j + 1].cislo == zpravy[j].cislo + 1)
            ++j;
        casti.append(j == i ? QString::number(zpravy[i].uid)
                            : QStringLiteral("%1:%2").arg(zpravy[i].uid).arg(zpravy[j].uid));
        i = j + 1;
    }
    return casti.join(QLatin1Char(','));
}

namespace {

// The global initialisation of libcurl must be done once, before the first handle; call_once keeps
// this true when several threads create mailboxes at the same time.
void inicializujCurl() {
    static std::once_flag jednou;
    std::call_once(jednou, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Serves as both write and header callback, with `cil` pointing to the QByteArray that collects
// the data. Returning anything but the full byte count would make libcurl abort the transfer.
size_t zapisData(char* data, size_t velikost, size_t pocet, void* cil) {
    static_cast<QByteArray*>(cil)->append(data, qsizetype(velikost * pocet));
    return velikost * pocet;
}

// One untagged FETCH answer of the IMAP list.
struct OdpovedFetch {
    int cislo = 0;
    // Zero means the answer named no UID, since IMAP UIDs start at 1.
    quint64 uid = 0;
    // -1 means that no size was named; an empty message has the size 0.
    qint64 velikost = -1;
    bool smazana = false;
    // Tells an answer without a FLAGS item from one whose flags lack \Deleted, so that joining
    // answers does not reset `smazana`.
    bool maVlajky = false;
    bool maHlavicku = false; // the header fields arrived whole
    QByteArray hlavicka;
};

// Reads the untagged FETCH answers out of the server's lines of one command (libcurl hands every
// line of an IMAP command to the header callback, the literals of the header fields included).
// A literal whose end does not meet the answer's closing parenthesis was cut: that message has
// no header fields and the reading goes on at the next answer.
class CteniFetch {
public:
    // Keeps a reference to the data, not a copy, so the byte array must outlive the reader and
    // stay unchanged while it reads.
    explicit CteniFetch(const QByteArray& data) : d(data) {}

    // Walks the lines from start to end. An answer that could not be read whole is still returned
    // with the number, UID, size and flags read so far, which lets the caller count it.
    QVector<OdpovedFetch> vse() {
        QVector<OdpovedFetch> v;
        while (p < d.size()) {
            const qsizetype zacatek = p;
            OdpovedFetch o;
            if (zacatekFetch(o)) {
                if (!polozky(o)) {
                    o.maHlavicku = false;
                    o.hlavicka.clear();
                    // The search restarts just behind this answer's own start, not at `p`: a cut
                    // literal may have carried `p` over the beginning of the following answers,
                    // and they would be lost.
                    p = dalsiOdpoved(zacatek + 1);
                }
                v.append(o);
            } else {
                // Other lines are skipped whole. The start is taken from `zacatek`, because the
                // failed attempt may already have moved `p`, as "* 12 EXISTS" does up to the 12.
                p = konecRadku(zacatek);
            }
        }
        return v;
    }

private:
    const QByteArray& d;
    qsizetype p = 0;

    qsizetype konecRadku(qsizetype od) const {
        const qsizetype n = d.indexOf('\n', od);
        return n < 0 ? d.size() : n + 1;
    }
    // The next line that starts an untagged answer, from `od` on.
    qsizetype dalsiOdpoved(qsizetype od) const {
        qsizetype n = d.indexOf("\n* ", od);
        return n < 0 ? d.size() : n + 1;
    }
    // Reads decimal digits at `p` and fails when there is not at least one; `x` is then 0.
    bool cislo(quint64& x) {
        const qsizetype z = p;
        x = 0;
        while (p < d.size() && d[p] >= '0' && d[p] <= '9')
            x = x * 10 + quint64(d[p++] - '0');
        return p > z;
    }
    // Steps over `s` when it stands at `p`, ignoring case. Without a match `p` stays put, which is
    // what lets `polozky` try one item name after another.
    bool slovo(const char* s) {
        const qsizetype n = qsizetype(strlen(s));
        if (d.mid(p, n).compare(QByteArray(s), Qt::CaseInsensitive) != 0)
            return false;
        p += n;
        return true;
    }
    void mezery() {
        while (p < d.size() && d[p] == ' ')
            ++p;
    }
    bool zacatekFetch(OdpovedFetch& o) {
        if (!slovo("* "))
            return false;
        quint64 c = 0;
        if (!cislo(c) || !slovo(" FETCH ("))
            return false;
        o.cislo = int(c);
        return true;
    }
    // A parenthesised list (flags, section), nested lists included.
    bool seznamVZavorce(QByteArray* obsah) {
        if (p >= d.size() || d[p] != '(')
            return false;
        // The depth makes the list end at its own closing parenthesis: in "(a (b) c)" the one
        // after b only lowers it from 2 to 1. A line end inside the list means a damaged answer.
        int hloubka = 0;
        const qsizetype z = p;
        while (p < d.size()) {
            const char c = d[p++];
            if (c == '(')
                ++hloubka;
            else if (c == ')' && --hloubka == 0) {
                // The content without the outer parentheses: for "(\Seen)" z is 0 and p is 7, so
                // five characters from position 1 are taken.
                if (obsah)
                    *obsah = d.mid(z + 1, p - z - 2);
                return true;
            } else if (c == '\r' || c == '\n')
                return false;
        }
        return false;
    }
    // A string value: a literal {n}, a quoted string or NIL.
    bool retezec(QByteArray& hodnota) {
        // NIL is IMAP's way of saying there is no value; it counts as read, with an empty result.
        if (slovo("NIL")) {
            hodnota.clear();
            return true;
        }
        if (p < d.size() && d[p] == '"') {
            ++p;
            while (p < d.size() && d[p] != '"') {
                // A backslash makes the next character literal, so an escaped quote does not end
                // the string.
                if (d[p] == '\\' && p + 1 < d.size())
                    ++p;
                if (d[p] == '\r' || d[p] == '\n')
                    return false;
                hodnota.append(d[p++]);
            }
            // True when the loop stopped at the closing quote, which is stepped over here; false
            // when the data ran out first.
            return p++ < d.size();
        }
        if (p >= d.size() || d[p] != '{')
            return false;
        ++p;
        quint64 n = 0;
        if (!cislo(n))
            return false;
        // The plus sign is optional, so "{120}" and "{120+}" read the same.
        slovo("+");
        // A length greater than the bytes left means the literal was cut, and the answer is
        // refused before anything is taken from it.
        if (!slovo("}\r\n") || qsizetype(n) > d.size() - p)
            return false;
        hodnota = d.mid(p, qsizetype(n));
        p += qsizetype(n);
        return true;
    }
    // Reads the items in whatever order the server sends them, up to the closing parenthesis.
    // False means the answer can't be relied on from that place on.
    bool polozky(OdpovedFetch& o) {
        for (;;) {
            mezery();
            if (p >= d.size())
                return false;
            if (d[p] == ')') {
                ++p;
                // The parenthesis has to be followed by a line end or the end of the data. This is
                // what exposes a shortened literal: its length then reaches into later text, and
                // the next thing read is not a proper end.
                slovo("\r");
                return slovo("\n") || p >= d.size();
            }
            quint64 x = 0;
            if (slovo("UID ")) {
                if (!cislo(o.uid))
                    return false;
            } else if (slovo("RFC822.SIZE ")) {
                if (!cislo(x))
                    return false;
                o.velikost = qint64(x);
            } else if (slovo("FLAGS ")) {
                QByteArray vlajky;
                if (!seznamVZavorce(&vlajky))
                    return false;
                // Flags are compared in lower case because IMAP treats system flags without regard
                // to case.
                o.smazana = vlajky.toLower().split(' ').contains("\\deleted");
                o.maVlajky = true;
            } else if (slovo("BODY[")) {
                // The server repeats the requested section, such as "HEADER.FIELDS (DATE FROM)",
                // before the value. It is skipped up to the bracket without being compared.
                const qsizetype konec = d.indexOf(']', p);
                if (konec < 0)
                    return false;
                p = konec + 1;
                mezery();
                if (!retezec(o.hlavicka))
                    return false;
                o.maHlavicku = true;
            } else {
                return false; // an item that was not asked for
            }
        }
    }
};

class CurlSchranka : public Schranka {
public:
    explicit CurlSchranka(const NastaveniSchranky& n) : m_n(n) {
        inicializujCurl();
        m_curl = curl_easy_init();
        m_multi = curl_multi_init();
        if (!m_curl || !m_multi)
            throw SchrankaChyba(SchrankaChyba::Druh::Spojeni, QStringLiteral("Knihovnu libcurl nelze inicializovat."));
        m_zaklad = QStringLiteral("%1://%2:%3/")
                       .arg(schema(), hostVUrl(), QString::number(m_n.skutecnyPort()));
    }
    ~CurlSchranka() override { uvolni(); }

    // NOOP changes nothing but makes libcurl connect and log in, so wrong settings show up here,
    // before the list is read. For POP3 the body is switched off because the reply is a single
    // line; otherwise libcurl would wait for a multi-line answer.
    void pripoj() override {
        if (imap())
            prikaz(m_zaklad, QStringLiteral("NOOP"));
        else
            prikaz(m_zaklad, QStringLiteral("NOOP"), true);
    }

    QVector<ZpravaSchranky> seznam() override { return imap() ? seznamImap() : seznamPop3(); }

    QByteArray hlavicka(const ZpravaSchranky& z) override {
        if (imap())
            return prenosZpravy(m_zaklad + QStringLiteral("INBOX/;UID=%1;SECTION=HEADER").arg(z.uid), z);
        // The header ends with its blank line; without it the connection ended half-way.
        const QByteArray h = prenos(m_zaklad, QStringLiteral("TOP %1 0").arg(z.cislo));
        if (!h.endsWith("\r\n\r\n") && !h.endsWith("\n\n") && h != "\r\n")
            throw preruseno();
        return h;
    }

    QByteArray zprava(const ZpravaSchranky& z) override {
        if (imap())
            return prenosZpravy(m_zaklad + QStringLiteral("INBOX/;UID=%1").arg(z.uid), z, z.velikost);
        // POP3 marks the end of a message with a line of its own, which libcurl does not report:
        // a message shorter than the size the server listed was cut off.
        const QByteArray data = prenos(m_zaklad + QString::number(z.cislo), {});
        if (data.size() < z.velikost)
            throw preruseno();
        return data;
    }

    // Moves by UID, since sequence numbers shift once messages are removed. KopieSelhala means the
    // server refused the move or the copy; VymazSelhal means the copies exist but the originals
    // were not flagged or not removed. Errors other than a refusal are thrown.
    Presun presun(const QVector<ZpravaSchranky>& zpravy, const QString& slozka) override {
        // POP3 has no folders, and an empty set would give an invalid command; both count as done.
        if (!imap() || zpravy.isEmpty())
            return Presun::Presunuto;
        const QString inbox = m_zaklad + QStringLiteral("INBOX");
        const QString mnozina = mnozina_uid(zpravy);
        const QString cil = imapRetezec(slozka);
        if (m_move) {
            const CURLcode rc = proved(inbox, QStringLiteral("UID MOVE %1 %2").arg(mnozina, cil), false, nullptr);
            if (rc == CURLE_QUOTE_ERROR)
                return Presun::KopieSelhala; // the server said NO; libcurl opens a new connection next time
            if (rc != CURLE_OK)
                throw chyba(rc);
            return Presun::Presunuto;
        }
        // Without MOVE the order is copy, flag, expunge. Flagging comes after a successful copy,
        // so a refused copy leaves the originals untouched.
        CURLcode rc = proved(inbox, QStringLiteral("UID COPY %1 %2").arg(mnozina, cil), false, nullptr);
        if (rc == CURLE_QUOTE_ERROR)
            return Presun::KopieSelhala;
        if (rc != CURLE_OK)
            throw chyba(rc);
        rc = proved(inbox, QStringLiteral("UID STORE %1 +FLAGS.SILENT (\\Deleted)").arg(mnozina), false, nullptr);
        if (rc == CURLE_QUOTE_ERROR)
            return Presun::VymazSelhal;
        if (rc != CURLE_OK)
            throw chyba(rc);
        // Without UIDPLUS an expunge would also remove what others flagged: the messages stay
        // flagged, and the list skips them.
        if (!m_uidplus)
            return Presun::Presunuto;
        // Expunges just the UIDs of this set, so messages that another client flagged as deleted
        // stay.
        rc = proved(inbox, QStringLiteral("UID EXPUNGE %1").arg(mnozina), false, nullptr);
        if (rc == CURLE_QUOTE_ERROR)
            return Presun::VymazSelhal;
        if (rc != CURLE_OK)
            throw chyba(rc);
        return Presun::Presunuto;
    }

    void odpoj() override { uvolni(); }
    // Tells whether a further command makes sense: the handle exists, the last command did not
    // break the connection and the run is not cancelled.
    bool pouzitelna() const override { return m_curl && m_pouzitelna && !zruseno(); }

private:
    bool imap() const { return m_n.protokol == NastaveniSchranky::Protokol::Imap; }
    QString schema() const {
        if (imap())
            return m_n.tls ? QStringLiteral("imaps") : QStringLiteral("imap");
        return m_n.tls ? QStringLiteral("pop3s") : QStringLiteral("pop3");
    }
    QString hostVUrl() const {
        // International names go into their ASCII form. A host with a colon gets brackets, because
        // a URL would otherwise take what follows the colon for the port.
        const QString h = QString::fromLatin1(QUrl::toAce(m_n.host));
        return h.contains(QLatin1Char(':')) ? QLatin1Char('[') + h + QLatin1Char(']') : h;
    }
    // Quotes a folder name for an IMAP command. Backslashes are doubled first; in the other order
    // the ones added before quotes would be doubled as well. A folder a"b becomes "a\"b".
    static QString imapRetezec(const QString& s) {
        QString t = s;
        t.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        return QLatin1Char('"') + t + QLatin1Char('"');
    }

    // The easy handle goes before the multi handle whose connection it used. The pointers are
    // reset, so the destructor after `odpoj` finds nothing left to release.
    void uvolni() {
        if (m_curl) {
            curl_easy_cleanup(m_curl);
            m_curl = nullptr;
        }
        if (m_multi) {
            curl_multi_cleanup(m_multi); // sends LOGOUT / QUIT on the open connection
            m_multi = nullptr;
        }
    }

    SchrankaChyba neuplnySeznam(const QString& proc) const {
        return SchrankaChyba(SchrankaChyba::Druh::Server,
                             QStringLiteral("Seznam zpráv poštovního serveru %1:%2 nedošel celý (%3). Nic nebylo "
                                            "převzato; zkuste příjem znovu.")
                                 .arg(m_n.host)
                                 .arg(m_n.skutecnyPort())
                                 .arg(proc));
    }

    // IMAP: the message count from SELECT, then flags, sizes and the header fields that tell
    // whether a message is known, by sequence numbers in slices. libcurl 7.88 counts one
    // command's answer against its 300 KB limit for "headers" far above its size (each untagged
    // answer again with all that followed it in the same read: 200 answers of 46 bytes count
    // 311 KB), so a slice stays at about 6 KB of answer and 50 messages; a slice that still
    // meets the limit is split, down to one message without its header fields.
    QVector<ZpravaSchranky> seznamImap() {
        QVector<ZpravaSchranky> vysledek;
        const QString inbox = m_zaklad + QStringLiteral("INBOX");
        // Reset so that a value of 0 or more afterwards proves that this command's answer named
        // the count.
        m_pocet = -1;
        const CURLcode rc = proved(inbox, QStringLiteral("NOOP"), false, nullptr);
        // libcurl reports a failed SELECT with the same code as a refused password. An earlier
        // successful command on this object shows that the login itself works, so the mailbox is
        // the cause.
        if (rc == CURLE_LOGIN_DENIED && m_prihlaseno)
            return vysledek; // "INBOX" cannot be selected: nothing to do
        if (rc != CURLE_OK)
            throw chyba(rc);
        if (m_pocet < 0) {
            // The mailbox was selected before on this connection: its count from STATUS.
            prikaz(m_zaklad, QStringLiteral("STATUS INBOX (MESSAGES)"));
            static const QRegularExpression status(QStringLiteral("^\\* STATUS \"?INBOX\"? \\(MESSAGES (\\d+)\\)"),
                                                   QRegularExpression::MultilineOption | QRegularExpression::CaseInsensitiveOption);
            const auto m = status.match(QString::fromLatin1(m_hlavicky));
            if (!m.hasMatch())
                throw neuplnySeznam(QStringLiteral("server neuvedl počet zpráv"));
            m_pocet = m.captured(1).toInt();
        }
        const int n = m_pocet;
        constexpr qsizetype kCilBajtu = 6144; // answer bytes a slice aims at
        constexpr int kNejvic = 50;
        int davka = 16;
        for (int od = 1; od <= n;) {
            const int po = qMin(n, od + davka - 1);
            QVector<OdpovedFetch> odpovedi;
            const CURLcode rf = fetchSeznamu(od, po, true, odpovedi);
            // The same `od` is tried again with half the slice, so no message is skipped. From 50
            // the sizes run 25, 12, 6, 3, 1.
            if (rf == CURLE_RECV_ERROR && prilisDlouhaOdpoved()) {
                if (davka > 1) {
                    davka = qMax(1, davka / 2);
                    continue;
                }
                // One message whose header fields alone exceed the limit: its header comes later
                // through hlavicka().
                const CURLcode r1 = fetchSeznamu(od, po, false, odpovedi);
                if (r1 != CURLE_OK)
                    throw chyba(r1);
            } else if (rf != CURLE_OK) {
                throw chyba(rf);
            }
            // Exactly one joined answer per message is required; fewer means that something was
            // lost or that the mailbox changed in between.
            if (odpovedi.size() != po - od + 1)
                throw neuplnySeznam(QStringLiteral("zprávy %1 až %2: %3 odpovědí").arg(od).arg(po).arg(odpovedi.size()));
            std::sort(odpovedi.begin(), odpovedi.end(),
                      [](const OdpovedFetch& a, const OdpovedFetch& b) { return a.cislo < b.cislo; });
            qsizetype bajty = 0;
            for (int i = 0; i < odpovedi.size(); ++i) {
                const OdpovedFetch& o = odpovedi[i];
                // Sequence numbers must run without a gap, each with a UID and a size, and UIDs
                // must rise, across slices too. A list with a hole would hide messages from the
                // run, so it is refused as a whole.
                if (o.cislo != od + i || o.uid == 0 || o.velikost < 0 ||
                    (!vysledek.isEmpty() && o.uid <= vysledek.last().uid))
                    throw neuplnySeznam(QStringLiteral("zpráva %1").arg(od + i));
                ZpravaSchranky z;
                z.cislo = o.cislo;
                z.uid = o.uid;
                z.velikost = o.velikost;
                z.smazana = o.smazana;
                // A message that has none of the requested fields gets a bare line end. That keeps
                // it apart from one whose fields did not arrive, where `hlavicka` stays empty.
                if (o.maHlavicku)
                    z.hlavicka = o.hlavicka.isEmpty() ? QByteArray("\r\n") : o.hlavicka;
                // Counts 80 bytes per message for the rest of the answer around its header fields.
                bajty += 80 + o.hlavicka.size();
                vysledek.append(z);
            }
            od = po + 1;
            // Sizes the next slice by the average of this one. 16 messages with 300 header bytes
            // make 6080 bytes, and 6144 * 16 / 6080 gives 16 again; with 40 header bytes the
            // result 51 is held at 50. Very long headers would give 0, hence the lower bound of 1.
            davka = int(qBound<qsizetype>(1, kCilBajtu * odpovedi.size() / qMax<qsizetype>(bajty, 1), qsizetype(kNejvic)));
        }
        return vysledek;
    }

    // Fetches list items for messages `od` to `po`. PEEK keeps the server from marking them as
    // read. On an error `odpovedi` is left as it was and the code is returned, because the caller
    // may want a smaller slice.
    CURLcode fetchSeznamu(int od, int po, bool sHlavickou, QVector<OdpovedFetch>& odpovedi) {
        const QString polozky = sHlavickou ? QStringLiteral("(UID RFC822.SIZE FLAGS BODY.PEEK[HEADER.FIELDS "
                                                            "(MESSAGE-ID DATE FROM SUBJECT)])")
                                           : QStringLiteral("(UID RFC822.SIZE FLAGS)");
        const CURLcode rc = proved(m_zaklad + QStringLiteral("INBOX"),
                                   QStringLiteral("FETCH %1:%2 %3").arg(od).arg(po).arg(polozky), false, nullptr);
        if (rc != CURLE_OK)
            return rc;
        // The server may add answers of its own (flags another client changed): the items of one
        // message are joined, the later flags win, messages outside the slice are left out.
        QMap<int, OdpovedFetch> podle;
        for (const OdpovedFetch& o : CteniFetch(m_hlavicky).vse()) {
            if (o.cislo < od || o.cislo > po)
                continue;
            OdpovedFetch& c = podle[o.cislo];
            c.cislo = o.cislo;
            if (o.uid)
                c.uid = o.uid;
            if (o.velikost >= 0)
                c.velikost = o.velikost;
            if (o.maVlajky)
                c.smazana = o.smazana;
            if (o.maHlavicku) {
                c.maHlavicku = true;
                c.hlavicka = o.hlavicka;
            }
        }
        // QMap hands its values out by rising key, so the answers come in sequence order.
        odpovedi = podle.values().toVector();
        return rc;
    }

    // Looks at the text because the code CURLE_RECV_ERROR also stands for a lost connection. It
    // has to be asked before the next command, which clears m_chyba.
    bool prilisDlouhaOdpoved() const { return QByteArray(m_chyba).contains("Too large response headers"); }

    // POP3: LIST for the numbers and sizes, UIDL for the ids that stay with a message across
    // runs, STAT for the count both must have.
    QVector<ZpravaSchranky> seznamPop3() {
        QVector<ZpravaSchranky> vysledek;
        m_pocet = -1;
        prikaz(m_zaklad, QStringLiteral("STAT"), true);
        // Without a command and a message number libcurl sends LIST; each line such as "3 1200"
        // gives a message number and a size.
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
        // The check is left out when the STAT answer was not understood and the count is still -1.
        if (m_pocet >= 0 && vysledek.size() != m_pocet)
            throw neuplnySeznam(QStringLiteral("%1 zpráv z %2").arg(vysledek.size()).arg(m_pocet));
        // Message numbers must be 1, 2, 3 and so on, so a missing or repeated line is noticed even
        // when the count agrees.
        for (int i = 0; i < vysledek.size(); ++i)
            if (vysledek[i].cislo != i + 1)
                throw neuplnySeznam(QStringLiteral("zpráva %1").arg(i + 1));
        if (vysledek.isEmpty())
            return vysledek;
        QByteArray uidl;
        // Uses `proved`, not `prenos`, because UIDL is optional in POP3 and its refusal must not
        // end the run.
        const CURLcode rc = proved(m_zaklad, QStringLiteral("UIDL"), false, &uidl);
        if (rc != CURLE_OK)
            return vysledek; // a server without UIDL: every header is read
        QHash<int, QString> idcka;
        for (const QByteArray& r : uidl.split('\n')) {
            const QList<QByteArray> pole = r.trimmed().split(' ');
            bool ok = false;
            const int c = pole.size() == 2 ? pole[0].toInt(&ok) : 0;
            if (ok && c > 0 && !pole[1].isEmpty())
                idcka.insert(c, QString::fromLatin1(pole[1]));
        }
        // All or nothing: if some messages have no id, none gets one.
        if (idcka.size() != vysledek.size())
            return vysledek;
        QSet<QString> videne;
        for (ZpravaSchranky& z : vysledek) {
            z.uidl = idcka.value(z.cislo);
            videne.insert(z.uidl);
        }
        // Fewer distinct ids than messages means that one id stands for two of them, which could
        // then not be told apart.
        if (videne.size() != vysledek.size()) // not unique: not to be relied on
            for (ZpravaSchranky& z : vysledek)
                z.uidl.clear();
        return vysledek;
    }

    QByteArray prenos(const QString& url, const QString& prikazText) {
        QByteArray data;
        const CURLcode rc = proved(url, prikazText, false, &data);
        if (rc != CURLE_OK)
            throw chyba(rc);
        return data;
    }
    // An IMAP message by its UID. Another client may have taken it out of INBOX since the list was
    // read: libcurl then answers 78 (no message of that UID), fails on the server's refusal, or the
    // server sends nothing of it; whether it is gone is asked of the server then. `velikost`: the
    // bytes the list gave the whole message (0: a header); less than that is asked about too.
    QByteArray prenosZpravy(const QString& url, const ZpravaSchranky& z, qint64 velikost = 0) {
        QByteArray data;
        const CURLcode rc = proved(url, {}, false, &data);
        if (rc == CURLE_OK && data.size() >= velikost)
            return data;
        const bool spojeniSelhalo = rc == CURLE_ABORTED_BY_CALLBACK || rc == CURLE_OPERATION_TIMEDOUT ||
                                    rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_HOST;
        if (!spojeniSelhalo) {
            const SchrankaChyba puvodni = rc == CURLE_OK ? preruseno() : chyba(rc);
            bool zmizela = false;
            try {
                zmizela = !veSchrance(z.uid);
            } catch (const SchrankaChyba&) {
                throw puvodni;
            }
            // Shorter than listed but there: libcurl checked the literal's length, the server
            // counts the size its own way.
            if (!zmizela && rc == CURLE_OK)
                return data;
            if (zmizela)
                throw SchrankaChyba(SchrankaChyba::Druh::Zmizela,
                                    QStringLiteral("Zpráva UID %1 už ve schránce %2:%3 není.")
                                        .arg(z.uid)
                                        .arg(m_n.host)
                                        .arg(m_n.skutecnyPort()));
            throw puvodni;
        }
        throw chyba(rc);
    }

    // Whether INBOX still holds the message of this UID (UID SEARCH names it).
    bool veSchrance(quint64 uid) {
        QByteArray data;
        const CURLcode rc = proved(m_zaklad + QStringLiteral("INBOX"), QStringLiteral("UID SEARCH UID %1").arg(uid), false, &data);
        if (rc != CURLE_OK)
            throw chyba(rc);
        static const QRegularExpression hledani(QStringLiteral("^\\* SEARCH([ 0-9]*)"), QRegularExpression::MultilineOption);
        for (auto it = hledani.globalMatch(QString::fromLatin1(data + '\n' + m_hlavicky)); it.hasNext();)
            if (it.next().captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QString::number(uid)))
                return true;
        return false;
    }

    void prikaz(const QString& url, const QString& prikazText, bool bezTela = false) {
        const CURLcode rc = proved(url, prikazText, bezTela, nullptr);
        if (rc != CURLE_OK)
            throw chyba(rc);
    }

    // Called by libcurl during a transfer; a non-zero result ends it with
    // CURLE_ABORTED_BY_CALLBACK.
    static int prubehPrenosu(void* ja, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        return static_cast<CurlSchranka*>(ja)->zruseno() ? 1 : 0;
    }
    bool zruseno() const { return m_n.zrus && m_n.zrus->load(); }

    // Returns libcurl's code without throwing, so that callers can treat a refusal differently
    // from a broken connection. It throws only when the handle is already released or the run was
    // cancelled before the start.
    CURLcode proved(const QString& url, const QString& prikazText, bool bezTela, QByteArray* data) {
        if (!m_curl)
            throw SchrankaChyba(SchrankaChyba::Druh::Spojeni, QStringLiteral("Spojení se schránkou je již ukončeno."));
        if (zruseno())
            throw zrusenoChyba();
        // Takes the body when the caller wants none; without a target of its own the data would go
        // to the default output.
        QByteArray zahozeno;
        m_hlavicky.clear();
        m_chyba[0] = 0;
        const QByteArray u = url.toUtf8();
        const QByteArray p = prikazText.toUtf8();
        const QByteArray uz = m_n.uzivatel.toUtf8();
        const QByteArray he = m_n.heslo.toUtf8();
        // A file name goes to libcurl in the system's local encoding, unlike the user name and the
        // password, which are sent as UTF-8.
        const QByteArray ca = m_n.caSoubor.toLocal8Bit();
        curl_easy_setopt(m_curl, CURLOPT_URL, u.constData());
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, uz.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, he.constData());
        curl_easy_setopt(m_curl, CURLOPT_VERBOSE, 0L);
        curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_chyba);
        curl_easy_setopt(m_curl, CURLOPT_USE_SSL, m_n.tls ? long(CURLUSESSL_ALL) : long(CURLUSESSL_NONE));
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYPEER, 1L);
        // The value 2 demands that the certificate carries the host name being connected to; the
        // line above demands a valid chain of issuers.
        curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!ca.isEmpty())
            curl_easy_setopt(m_curl, CURLOPT_CAINFO, ca.constData());
        curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_n.casPripojeni));
        curl_easy_setopt(m_curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_n.casCteni));
        // Less than one byte per second over casCteni seconds counts as a stall. A large message
        // may therefore take longer than casCteni as long as data keeps coming.
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_n.casCteni));
        // The handle remembers its options, so an empty command must reset this one to null, or
        // the previous command would be sent again. The same goes for NOBODY below.
        curl_easy_setopt(m_curl, CURLOPT_CUSTOMREQUEST, p.isEmpty() ? nullptr : p.constData());
        curl_easy_setopt(m_curl, CURLOPT_NOBODY, bezTela ? 1L : 0L);
        curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, zapisData);
        curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, data ? data : &zahozeno);
        curl_easy_setopt(m_curl, CURLOPT_HEADERFUNCTION, zapisData);
        curl_easy_setopt(m_curl, CURLOPT_HEADERDATA, &m_hlavicky);
        // Needed although no progress is shown: libcurl does not call the progress function
        // otherwise, and a cancel would go unnoticed during the transfer.
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFOFUNCTION, prubehPrenosu);
        curl_easy_setopt(m_curl, CURLOPT_XFERINFODATA, this);
        const CURLcode rc = vykonej();
        // The strings handed to libcurl are copied by it; the password is not kept beyond the call.
        if (rc == CURLE_OK)
            m_prihlaseno = true;
        // With these codes the server did answer, so the next command can still be sent. Timeouts,
        // broken connections and a cancel make the mailbox unusable.
        m_pouzitelna = rc == CURLE_OK || rc == CURLE_QUOTE_ERROR || rc == CURLE_LOGIN_DENIED ||
                       rc == CURLE_REMOTE_FILE_NOT_FOUND;
        // Runs after failures too, since the lines received before the error may already name the
        // capabilities.
        precti_stav();
        return rc;
    }

    // One transfer on the handle, driven here so that a waiting command lets the caller's
    // cekani run and a set zrus ends it at once. The connection stays with the multi handle
    // for the next command.
    CURLcode vykonej() {
        if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
            return CURLE_FAILED_INIT;
        QElapsedTimer cas;
        cas.start();
        bool cekal = false, konec = false, zrusen = false;
        CURLcode vysledek = CURLE_OK;
        while (!konec) {
            int bezi = 0;
            if (curl_multi_perform(m_multi, &bezi) != CURLM_OK) {
                vysledek = CURLE_FAILED_INIT;
                break;
            }
            int zbyva = 0;
            while (CURLMsg* m = curl_multi_info_read(m_multi, &zbyva))
                if (m->msg == CURLMSG_DONE) {
                    vysledek = m->data.result;
                    konec = true;
                }
            // The second condition ends the loop when nothing is running and no result was
            // reported; it would otherwise spin forever.
            if (konec || bezi == 0)
                break;
            // The flag is checked before the wait and again after it, because `cekani` may run the
            // code that sets it.
            if ((zrusen = zruseno()))
                break;
            // With a `cekani` callback the wait is cut into pieces of 20 ms, so the caller gets
            // its turn often; without one it lasts up to a second unless data arrives.
            curl_multi_poll(m_multi, nullptr, 0, m_n.cekani ? 20 : 1000, nullptr);
            if (m_n.cekani) {
                m_n.cekani(cas.elapsed());
                cekal = true;
            }
            if ((zrusen = zruseno()))
                break;
        }
        // The handle must leave the multi handle on every way out of the loop, or it could not be
        // added for the next command.
        curl_multi_remove_handle(m_multi, m_curl); // a transfer cut short closes its connection
        // -1 tells the callback that the waiting is over; it is sent just when the callback was
        // called before.
        if (cekal)
            m_n.cekani(-1);
        // A cancel has to be named here, because `vysledek` still says CURLE_OK when the loop was
        // left early.
        return zrusen ? CURLE_ABORTED_BY_CALLBACK : vysledek;
    }

    // What the server's lines of the last command tell beyond their command: the message count
    // (IMAP EXISTS, POP3 STAT) and the IMAP capabilities.
    void precti_stav() {
        static const QRegularExpression exists(QStringLiteral("^\\* (\\d+) EXISTS\\s*$"),
                                               QRegularExpression::MultilineOption);
        static const QRegularExpression stat(QStringLiteral("^\\+OK (\\d+) \\d+"), QRegularExpression::MultilineOption);
        static const QRegularExpression schopnosti(QStringLiteral("CAPABILITY ([^\\]\\r\\n]*)"));
        const QString text = QString::fromLatin1(m_hlavicky);
        // "* 12 EXISTS" gives 12 and "+OK 3 4200" gives 3. The last match wins, and an answer
        // without a count leaves the earlier value.
        for (auto it = (imap() ? exists : stat).globalMatch(text); it.hasNext();)
            m_pocet = it.next().captured(1).toInt();
        if (!imap())
            return;
        // Matches both the untagged line and the bracketed form inside an OK answer. A later
        // announcement replaces an earlier one, as servers may offer more after login.
        for (auto it = schopnosti.globalMatch(text); it.hasNext();) {
            const QStringList s = it.next().captured(1).toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts);
            m_move = s.contains(QStringLiteral("MOVE"));
            m_uidplus = s.contains(QStringLiteral("UIDPLUS"));
        }
    }

    // The last line the server answered (its reason for a refusal), never a line the client sent.
    QString odpovedServeru() const {
        // Searches from the end because the refusal comes last. Greetings, successes, capabilities
        // and continuation lines are passed over; if nothing else is left the result is empty and
        // `chyba` uses libcurl's own text.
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

    // Masks the password in error texts, as a server may repeat it in its answer. An empty
    // password is left out because it would match at every position.
    QString bezHesla(QString text) const {
        if (!m_n.heslo.isEmpty())
            text.replace(m_n.heslo, QStringLiteral("***"));
        return text;
    }

    // Uses the same kind as a lost connection, so callers handle a shortened message the same way.
    SchrankaChyba preruseno() const {
        return SchrankaChyba(SchrankaChyba::Druh::Preruseno,
                             QStringLiteral("Spojení s poštovním serverem %1:%2 bylo přerušeno, zpráva nedošla celá.")
                                 .arg(m_n.host)
                                 .arg(m_n.skutecnyPort()));
    }

    static SchrankaChyba zrusenoChyba() {
        return SchrankaChyba(SchrankaChyba::Druh::Zruseno, QStringLiteral("Příjem pošty byl zrušen."));
    }

    // Which check of the server's certificate failed, from OpenSSL's verdict; host name checks
    // are libcurl's own and leave the verdict at "ok".
    SchrankaChyba chybaCertifikatu(const QString& server, const QString& podrobnost) const {
        using D = SchrankaChyba::Druh;
        long verdikt = 0;
        curl_easy_getinfo(m_curl, CURLINFO_SSL_VERIFYRESULT, &verdikt);
        if (podrobnost.contains(QStringLiteral("target host name")))
            verdikt = 62;
        QString text;
        switch (verdikt) {
        case 9:  // X509_V_ERR_CERT_NOT_YET_VALID
        case 10: // X509_V_ERR_CERT_HAS_EXPIRED
            text = QStringLiteral("Certifikát poštovního serveru %1 není platný: vypršela jeho platnost nebo ještě "
                                  "nezačala (kontrola platnosti selhala). Zkontrolujte datum a čas počítače, jinak "
                                  "musí správce serveru certifikát obnovit.");
            break;
        case 62: // X509_V_ERR_HOSTNAME_MISMATCH, or libcurl's own check of the name
        case 64: // X509_V_ERR_IP_ADDRESS_MISMATCH
            text = QStringLiteral("Certifikát poštovního serveru %1 nepatří tomuto jménu serveru (kontrola jména "
                                  "serveru selhala). V [POP3] zadejte server jménem, na které certifikát zní.");
            break;
        default:
            if (m_n.caSoubor.isEmpty())
                text = QStringLiteral("Certifikát poštovního serveru %1 nevydala důvěryhodná certifikační autorita "
                                      "(kontrola vydavatele selhala). Má-li kancelář vlastní autoritu, uveďte soubor "
                                      "jejího certifikátu v [POP3] PostaCA.");
            else
                text = QStringLiteral("Certifikát poštovního serveru %1 nevydala žádná z certifikačních autorit "
                                      "souboru %2 (nastavení [POP3] PostaCA; kontrola vydavatele selhala). Zkontrolujte, "
                                      "že soubor obsahuje certifikát autority, která certifikát serveru vydala.")
                           .arg(QStringLiteral("%1"), QDir::toNativeSeparators(m_n.caSoubor));
            break;
        }
        return SchrankaChyba(D::Certifikat,
                             bezHesla(text.arg(server) + QStringLiteral("\r(%1)").arg(podrobnost)));
    }

    // Turns a libcurl code into an error of a certain kind. It must be called before another
    // command, because it reads m_chyba and m_hlavicky, which `proved` clears.
    SchrankaChyba chyba(CURLcode rc) const {
        using D = SchrankaChyba::Druh;
        const QString server = QStringLiteral("%1:%2").arg(m_n.host).arg(m_n.skutecnyPort());
        // The error buffer holds the details of this failure; when libcurl left it empty, the
        // general text for the code stands in.
        const QString podrobnost = QString::fromUtf8(m_chyba[0] ? m_chyba : curl_easy_strerror(rc));
        const QString odpoved = odpovedServeru();
        switch (rc) {
        case CURLE_ABORTED_BY_CALLBACK:
            return zrusenoChyba();
        case CURLE_PEER_FAILED_VERIFICATION:
            return chybaCertifikatu(server, podrobnost);
        case CURLE_SSL_CONNECT_ERROR:
            // OpenSSL gives this text when the other side answers in plain text, so the message
            // can point to the port or the SSL setting.
            if (podrobnost.contains(QStringLiteral("wrong version number"), Qt::CaseInsensitive))
                return SchrankaChyba(
                    D::Certifikat,
                    bezHesla(QStringLiteral("Poštovní server %1 na tomto portu nepoužívá zabezpečené spojení (TLS), "
                                            "odpověděl nešifrovaně. Pro nešifrované spojení nastavte v [POP3] SSL=ne, "
                                            "jinak zadejte port se zabezpečením (IMAP 993, POP3 995).\r(%2)")
                                 .arg(server, podrobnost)));
            return SchrankaChyba(D::Certifikat,
                                 bezHesla(QStringLiteral("Zabezpečené spojení (TLS) s poštovním serverem %1 se "
                                                         "nepodařilo navázat.\r(%2)")
                                              .arg(server, podrobnost)));
        case CURLE_SSL_CACERT_BADFILE:
            return SchrankaChyba(D::Certifikat,
                                 bezHesla(QStringLiteral("Soubor certifikačních autorit %1 pro poštovní server %2 nelze "
                                                         "načíst (nastavení PostaCA).\r(%3)")
                                              .arg(m_n.caSoubor, server, podrobnost)));
        case CURLE_LOGIN_DENIED:
            // Prefers the server's own words, which usually give the reason for the refusal.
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
    CURLM* m_multi = nullptr;
    QString m_zaklad;
    // The server's lines of the last command alone, IMAP answers with their literals included.
    QByteArray m_hlavicky;
    // libcurl writes here during a transfer, so the buffer is a member and lives as long as the
    // handle does.
    char m_chyba[CURL_ERROR_SIZE] = {};
    // Set by the first successful command and not reset; it separates a refused mailbox from a
    // refused login.
    bool m_prihlaseno = false;
    bool m_pouzitelna = true;
    int m_pocet = -1;      // the server's message count, as its last answer that named it said
    bool m_move = false;   // IMAP MOVE offered
    bool m_uidplus = false; // IMAP UID EXPUNGE offered
};

} // namespace

// Only prepares the handles and throws if libcurl can't provide them; the connection is made by
// the first command, normally `pripoj`.
std::unique_ptr<Schranka> vytvor_schranku(const NastaveniSchranky& n) {
    return std::make_unique<CurlSchranka>(n);
}

} // namespace vorna
