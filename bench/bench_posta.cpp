// Mailbox retrieval runs against the Dovecot of scripts/testmail.sh (VORNA_TEST_MAIL_*) and the
// database server of scripts/testdb.sh (VORNA_TEST_DB_*):
//   - 1,000 messages that are all known (their Message-IDs in vorna_message), over IMAP and POP3;
//   - 1,000 new messages with one PDF each, stored and queued, over IMAP and POP3;
//   - 1,000 new messages taken by two runs at once (two workstations; on the single server and,
//     when the cluster of scripts/testgalera.sh runs, through two nodes), against one run: the
//     counter "na_zpravu" of each, and "opakovani", the message stores run again after a collision;
//   - beside each, the bare curl tool doing the least the same run needs of the server in one
//     process and connection (known: the header fields of every message in slices of 20, or UIDL
//     and LIST; new: every message fetched whole, and with IMAP also moved to the read folder in
//     slices as the run moves them), so the counter "na_zpravu" (time a message) of a run and curl
//     give the ratio of the run to the server's floor;
//   - each over TLS and plain. Run the program and curl alternating, medians of a few repetitions:
//     --benchmark_filter='Posta(Zname|Nove)|Curl' --benchmark_repetitions=3
//     --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// The messages are put straight into the test user's maildir. The saver's pauses (500 ms after
// each caption) are not waited for; their sum is reported as the counter "pauzy_s".
#include "bench/bench_db.h"
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/mail/fronta.h"
#include "core/mail/prijem.h"
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using namespace vorna;

namespace {

// The queue's write-back reads the next row number of kelmar.vorna_message (a fixed schema name),
// so the runs use the schema "kelmar"; only vorna_message, _nmess and vornafpdf_zprava are touched.
const QString kDatabaze = QStringLiteral("kelmar");

bool mameServery(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("VORNA_TEST_MAIL_DIR") || qEnvironmentVariableIsEmpty("VORNA_TEST_DB_PORT")) {
        state.SkipWithError("VORNA_TEST_MAIL_* / VORNA_TEST_DB_* not set (scripts/testmail.sh, scripts/testdb.sh)");
        return false;
    }
    return true;
}

QString maildir() {
    return qEnvironmentVariable("VORNA_TEST_MAIL_DIR") + QStringLiteral("/mail/") +
           qEnvironmentVariable("VORNA_TEST_MAIL_USER");
}

void vyprazdni() {
    for (const QString& s : {QStringLiteral("/cur"), QStringLiteral("/new"), QStringLiteral("/.Prectene/cur"),
                             QStringLiteral("/.Prectene/new")}) {
        QDir d(maildir() + s);
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
    }
}

QByteArray malePdf(int i) {
    return QByteArray("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\n% dokument ") + QByteArray::number(i) +
           QByteArray(30000, ' ') + "\n%%EOF\n";
}

QByteArray zprava(int i, bool sPdf) {
    QByteArray z = "From: Dodavatel <faktury@dodavatel.cz>\r\nTo: prijem@kancelar.cz\r\n"
                   "Subject: Faktura " + QByteArray::number(i) + "\r\nDate: Mon, 16 Oct 2023 10:15:00 +0200\r\n"
                   "Message-ID: <bench-" + QByteArray::number(i) + "@dodavatel.cz>\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
                   "This is a multi-part message in MIME format.\r\n"
                   "--B\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nDobrý den, zasíláme fakturu.\r\n";
    if (sPdf) {
        z += "--B\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"faktura_" +
             QByteArray::number(i) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b = malePdf(i).toBase64();
        for (qsizetype k = 0; k < b.size(); k += 76)
            z += b.mid(k, 76) + "\r\n";
    }
    z += "--B--\r\n";
    return z;
}

// Puts n messages into the INBOX's maildir (the server picks them up at the next login).
void dorucit(int n, bool sPdf) {
    vyprazdni();
    QDir().mkpath(maildir() + QStringLiteral("/new"));
    // New file names every time: the server's index remembers names it has seen.
    static int davka = 0;
    ++davka;
    const qint64 ted = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < n; ++i) {
        QFile f(maildir() + QStringLiteral("/new/%1.M%2P%3.bench").arg(ted).arg(i).arg(davka));
        if (!f.open(QIODevice::WriteOnly))
            throw Chyba(QStringLiteral("maildir not writable: ") + f.fileName());
        f.write(zprava(i, sPdf));
    }
}

// The port variable of the test server for the protocol, with TLS or plain.
const char* port(bool imap, bool tls) {
    if (imap)
        return tls ? "VORNA_TEST_MAIL_IMAPS" : "VORNA_TEST_MAIL_IMAP";
    return tls ? "VORNA_TEST_MAIL_POP3S" : "VORNA_TEST_MAIL_POP3";
}

// The label of a benchmark over the protocol, with TLS or plain.
std::string popis(bool imap, bool tls) {
    return std::string(imap ? "imap" : "pop3") + (tls ? "+tls" : "");
}

struct Prostredi {
    QTemporaryDir slozka;
    DbSpojeni db;
    IniSoubor ini;
    PrubehPosty prubeh;

    explicit Prostredi(bool imap, bool tls = true) {
        db.nastav(bench::nastaveni(QString()));
        db.prikaz(QStringLiteral("create database if not exists ") + kDatabaze + QStringLiteral(" character set cp1250"));
        db.nastav(bench::nastaveni(kDatabaze));
        db.nastavTrace({});
        QFile f(QStringLiteral(VORNA_SOURCE_DIR "/core/register/schema.sql"));
        f.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(f.readAll());
        text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
        for (const QString& prikaz : text.split(QLatin1Char(';')))
            if (prikaz.contains(QStringLiteral("CREATE TABLE vorna_message")))
                db.prikaz(QString(prikaz).replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TABLE IF NOT EXISTS")));
        db.prikaz(QStringLiteral("delete from vorna_message"));
        zajisti_tabulky_fronty(db);
        db.prikaz(QStringLiteral("delete from vornafpdf_zprava"));
        db.prikaz(QStringLiteral("delete from _nmess"));
        ini.setPath(slozka.filePath(QStringLiteral("vornafpdf.ini")));
        const QString host = qEnvironmentVariable("VORNA_TEST_MAIL_HOST");
        ini.writeString(QStringLiteral("POP3"), imap ? QStringLiteral("IMAPserver") : QStringLiteral("POP3server"),
                        host + QLatin1Char(':') + qEnvironmentVariable(port(imap, tls)));
        if (!tls)
            ini.writeString(QStringLiteral("POP3"), QStringLiteral("SSL"), QStringLiteral("ne"));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailuser"), qEnvironmentVariable("VORNA_TEST_MAIL_USER"));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), qEnvironmentVariable("VORNA_TEST_MAIL_PASS"));
    }
    VysledekPrijmu spust() {
        PrijemPosty p(db, ini, slozka.path(), prubeh);
        p.nastavKlic(slozka.filePath(QStringLiteral("heslo.klic")));
        p.nastavCa(qEnvironmentVariable("VORNA_TEST_MAIL_CA"));
        p.nastavPamet(slozka.filePath(QStringLiteral("pamet")));
        return p.spust();
    }
};

// 1,000 known messages: only their headers are fetched and looked up.
void BM_PostaZname(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const bool imap = state.range(0) == 1, tls = state.range(1) == 1;
    constexpr int kZprav = 1000;
    Prostredi p(imap, tls);
    dorucit(kZprav, false);
    p.db.prikaz(QStringLiteral("insert into vorna_message (mess_id, nazev_pdf, stav) select concat('<bench-', seq, "
                               "'@dodavatel.cz>'), 'faktura.pdf', 'zpracován' from seq_0_to_999"));
    // Stored just now by another run (which moves them): an IMAP run leaves them in INBOX and skips
    // them by their header fields, as every run does with messages it knows.
    p.db.prikaz(QStringLiteral("insert into vornafpdf_zprava (mess_id, ulozeno) select concat('<bench-', seq, "
                               "'@dodavatel.cz>'), now() from seq_0_to_999"));
    // The first run reads every header (POP3: its unique ids are new); the timed runs are the
    // later ones, as a mailbox is fetched every few minutes.
    QElapsedTimer prvni;
    prvni.start();
    p.spust();
    state.counters["prvni_beh_s"] = prvni.elapsed() / 1000.0;
    for (auto _ : state) {
        const VysledekPrijmu v = p.spust();
        if (v.zprav != kZprav || v.novych != 0) {
            state.SkipWithError("unexpected mailbox state");
            break;
        }
    }
    state.SetLabel(popis(imap, tls));
    state.counters["zprav"] = kZprav;
    state.counters["na_zpravu"] =
        benchmark::Counter(kZprav, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    vyprazdni();
}
BENCHMARK(BM_PostaZname)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

// The curl tool over one connection: `zadani` holds the config lines of its transfers.
void curlNaServer(benchmark::State& state, bool imap, bool tls, const QStringList& zadani, int zprav) {
    QTemporaryDir d;
    QFile k(d.filePath(QStringLiteral("curl.cfg")));
    k.open(QIODevice::WriteOnly);
    // Every transfer after "next" starts from no options: the login and the authority for each.
    const QByteArray spolecne = QStringLiteral("user = \"%1:%2\"\ncacert = \"%3\"\nsilent\nshow-error\n")
                                    .arg(qEnvironmentVariable("VORNA_TEST_MAIL_USER"),
                                         qEnvironmentVariable("VORNA_TEST_MAIL_PASS"), qEnvironmentVariable("VORNA_TEST_MAIL_CA"))
                                    .toUtf8();
    for (int i = 0; i < zadani.size(); ++i)
        k.write((i ? QByteArray("next\n") : QByteArray()) + spolecne + zadani[i].toUtf8() + '\n');
    k.close();
    for (auto _ : state) {
        QProcess p;
        p.start(QStringLiteral("curl"), {QStringLiteral("-K"), k.fileName()});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(QByteArray("curl failed: " + p.readAllStandardError()).constData());
            break;
        }
    }
    state.SetLabel("curl " + popis(imap, tls));
    state.counters["na_zpravu"] =
        benchmark::Counter(zprav, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

QString url(bool imap, bool tls, const QString& cesta) {
    return QStringLiteral("%1%2://%3:%4/%5")
        .arg(imap ? QStringLiteral("imap") : QStringLiteral("pop3"), tls ? QStringLiteral("s") : QString(),
             qEnvironmentVariable("VORNA_TEST_MAIL_HOST"), qEnvironmentVariable(port(imap, tls)), cesta);
}

void BM_CurlZname(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const bool imap = state.range(0) == 1, tls = state.range(1) == 1;
    constexpr int kZprav = 1000;
    dorucit(kZprav, false);
    QStringList z;
    if (imap) {
        for (int od = 1; od <= kZprav; od += 20)
            z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\nrequest = \"FETCH %2:%3 (UID RFC822.SIZE FLAGS "
                                "BODY.PEEK[HEADER.FIELDS (MESSAGE-ID DATE FROM SUBJECT)])\"")
                     .arg(url(true, tls, QStringLiteral("INBOX")))
                     .arg(od)
                     .arg(od + 19);
    } else {
        z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\nrequest = \"UIDL\"").arg(url(false, tls, {}));
        z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"").arg(url(false, tls, {}));
    }
    curlNaServer(state, imap, tls, z, kZprav);
    vyprazdni();
}
BENCHMARK(BM_CurlZname)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_CurlNove(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const bool imap = state.range(0) == 1, tls = state.range(1) == 1;
    constexpr int kZprav = 1000;
    dorucit(kZprav, true);
    QStringList z;
    for (int i = 1; i <= kZprav; ++i)
        z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"")
                 .arg(url(imap, tls, imap ? QStringLiteral("INBOX/;MAILINDEX=%1").arg(i) : QString::number(i)));
    curlNaServer(state, imap, tls, z, kZprav);
    vyprazdni();
}
BENCHMARK(BM_CurlNove)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// IMAP: the new messages leave INBOX too, a slice at a time as the run moves them: curl fetching
// each message of a slice of 50, then moving the slice (sequence numbers: the next slice is again
// 1:50).
void BM_CurlNoveSPresunem(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const bool tls = state.range(0) == 1;
    constexpr int kZprav = 1000, kSlice = 50;
    dorucit(kZprav, true);
    QStringList z;
    for (int od = 0; od < kZprav; od += kSlice) {
        for (int i = 1; i <= kSlice; ++i)
            z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"")
                     .arg(url(true, tls, QStringLiteral("INBOX/;MAILINDEX=%1").arg(i)));
        z << QStringLiteral("url = \"%1\"\noutput = \"/dev/null\"\nrequest = \"MOVE 1:%2 Prectene\"")
                 .arg(url(true, tls, QStringLiteral("INBOX")))
                 .arg(kSlice);
    }
    curlNaServer(state, true, tls, z, kZprav);
    state.SetLabel("curl " + popis(true, tls) + " s presunem");
    vyprazdni();
}
BENCHMARK(BM_CurlNoveSPresunem)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// 1,000 new messages with one PDF each: fetched, saved, stored in _nmess and vorna_message.
void BM_PostaNove(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const bool imap = state.range(0) == 1, tls = state.range(1) == 1;
    constexpr int kZprav = 1000;
    Prostredi p(imap, tls);
    int pauzy = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dorucit(kZprav, true);
        for (const char* t : {"vorna_message", "vornafpdf_zprava", "_nmess"})
            p.db.prikaz(QStringLiteral("delete from ") + QLatin1String(t));
        state.ResumeTiming();
        const VysledekPrijmu v = p.spust();
        pauzy = v.pauzMs;
        if (v.doklady.size() != kZprav) {
            state.SkipWithError(QStringLiteral("%1 of %2 documents stored").arg(v.doklady.size()).arg(kZprav).toUtf8().constData());
            break;
        }
    }
    state.SetLabel(popis(imap, tls));
    state.counters["pauzy_s"] = pauzy / 1000.0;
    state.counters["na_zpravu"] =
        benchmark::Counter(kZprav, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    vyprazdni();
}
BENCHMARK(BM_PostaNove)->ArgsProduct({{1, 0}, {1, 0}})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The schema "kelmar" with the queue tables on the server of `port` (0: the single test server).
DbNastaveni nastaveniFronty(int port) {
    DbNastaveni n = bench::nastaveni(QString());
    if (port)
        n.port = port;
    DbSpojeni db;
    db.nastav(n);
    db.nastavTrace({});
    db.prikaz(QStringLiteral("create database if not exists ") + kDatabaze + QStringLiteral(" character set cp1250"));
    n.database = kDatabaze;
    return n;
}

// 1,000 new messages with one PDF each, taken by one run (Arg 1), by two runs at once on the single
// server (Arg 2), or by two runs through two nodes of the cluster (Arg 3): every message is stored
// once; "opakovani" counts the stores run again after a collision.
void BM_PostaDvaBehy(benchmark::State& state) {
    if (!mameServery(state))
        return;
    const int druh = int(state.range(0));
    QVector<int> porty{0, 0};
    if (druh == 3) {
        const QStringList uzly = qEnvironmentVariable("VORNA_TEST_GALERA_PORTS").split(u',', Qt::SkipEmptyParts);
        if (uzly.size() < 2) {
            state.SkipWithError("VORNA_TEST_GALERA_PORTS not set (scripts/testgalera.sh)");
            return;
        }
        porty = {uzly[0].toInt(), uzly[1].toInt()};
    }
    constexpr int kZprav = 1000;
    const int behu = druh == 1 ? 1 : 2;
    // The tables, made on the first workstation's server (a cluster copies them to the others).
    Prostredi zaklad(true);
    DbSpojeni spravce;
    spravce.nastav(nastaveniFronty(porty[0]));
    spravce.nastavTrace({});
    QFile f(QStringLiteral(VORNA_SOURCE_DIR "/core/register/schema.sql"));
    f.open(QIODevice::ReadOnly);
    QString text = QString::fromUtf8(f.readAll());
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    for (const QString& prikaz : text.split(QLatin1Char(';')))
        if (prikaz.contains(QStringLiteral("CREATE TABLE vorna_message")))
            spravce.prikaz(QString(prikaz).replace(QStringLiteral("CREATE TABLE"), QStringLiteral("CREATE TABLE IF NOT EXISTS")));
    zajisti_tabulky_fronty(spravce);
    struct Stanice {
        QTemporaryDir slozka;
        DbSpojeni db;
        IniSoubor ini;
        PrubehPosty prubeh;
        VysledekPrijmu v;
        QString chyba;
    };
    std::vector<std::unique_ptr<Stanice>> stanice;
    for (int i = 0; i < behu; ++i) {
        auto s = std::make_unique<Stanice>();
        s->db.nastav(nastaveniFronty(porty[i]));
        s->db.nastavTrace({});
        QFile::copy(zaklad.ini.path(), s->slozka.filePath(QStringLiteral("vornafpdf.ini")));
        s->ini.setPath(s->slozka.filePath(QStringLiteral("vornafpdf.ini")));
        stanice.push_back(std::move(s));
    }
    int opakovani = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dorucit(kZprav, true);
        for (const char* t : {"vorna_message", "vornafpdf_zprava", "_nmess"})
            spravce.prikaz(QStringLiteral("delete from ") + QLatin1String(t));
        for (auto& s : stanice)
            s->db.pripoj();
        state.ResumeTiming();
        std::latch start(behu);
        std::vector<std::thread> vlakna;
        for (auto& s : stanice)
            vlakna.emplace_back([&s, &start] {
                PrijemPosty p(s->db, s->ini, s->slozka.path(), s->prubeh);
                p.nastavKlic(s->slozka.filePath(QStringLiteral("heslo.klic")));
                p.nastavCa(qEnvironmentVariable("VORNA_TEST_MAIL_CA"));
                p.nastavPamet(QString());
                start.arrive_and_wait();
                try {
                    s->v = p.spust();
                } catch (const Chyba& e) {
                    s->chyba = e.zprava();
                }
            });
        for (std::thread& t : vlakna)
            t.join();
        state.PauseTiming();
        int doklady = 0;
        opakovani = 0;
        for (const auto& s : stanice) {
            if (!s->chyba.isEmpty()) {
                state.SkipWithError(s->chyba.toUtf8().constData());
                return;
            }
            doklady += int(s->v.doklady.size());
            opakovani += s->v.opakovani;
        }
        const qint64 radku = spravce.dotaz(QStringLiteral("select count(distinct mess_id, nazev_pdf) as n from vorna_message"))[0]
                                 .cele(QStringLiteral("n"));
        if (doklady != kZprav || radku != kZprav) {
            state.SkipWithError(QStringLiteral("%1 documents reported, %2 stored, of %3").arg(doklady).arg(radku).arg(kZprav)
                                    .toUtf8()
                                    .constData());
            return;
        }
        state.ResumeTiming();
    }
    state.SetLabel(druh == 1 ? "jeden beh" : druh == 2 ? "dva behy, jeden server" : "dva behy, dva uzly");
    state.counters["opakovani"] = opakovani;
    state.counters["na_zpravu"] =
        benchmark::Counter(kZprav, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    vyprazdni();
}
BENCHMARK(BM_PostaDvaBehy)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One message with 100 PDFs (about 4 MB): the bytes the database holds afterwards (messages and
// documents in vorna_message, _nmess and vornafpdf_zprava) against the size of the message, and
// against the PDFs alone (the documents' waiting rows and their working copies hold each PDF twice).
void BM_PostaMnohoPriloh(benchmark::State& state) {
    if (!mameServery(state))
        return;
    constexpr int kPriloh = 100;
    Prostredi p(true);
    QByteArray z = "From: Dodavatel <faktury@dodavatel.cz>\r\nSubject: Mnoho\r\nMessage-ID: <bench-mnoho@dodavatel.cz>\r\n"
                   "MIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"B\"\r\n\r\n";
    qint64 pdfBajtu = 0;
    for (int i = 0; i < kPriloh; ++i) {
        const QByteArray pdf = malePdf(i);
        pdfBajtu += pdf.size();
        z += "--B\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; filename=\"priloha_" +
             QByteArray::number(i) + ".pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" + pdf.toBase64() + "\r\n";
    }
    z += "--B--\r\n";
    double pomer = 0, pomerPdf = 0;
    for (auto _ : state) {
        state.PauseTiming();
        vyprazdni();
        QDir().mkpath(maildir() + QStringLiteral("/new"));
        static int cislo = 0;
        QFile f(maildir() + QStringLiteral("/new/%1.M%2.mnoho").arg(QDateTime::currentSecsSinceEpoch()).arg(++cislo));
        if (!f.open(QIODevice::WriteOnly) || f.write(z) != z.size())
            throw Chyba(QStringLiteral("maildir not writable"));
        f.close();
        for (const char* t : {"vorna_message", "vornafpdf_zprava", "_nmess"})
            p.db.prikaz(QStringLiteral("delete from ") + QLatin1String(t));
        state.ResumeTiming();
        const VysledekPrijmu v = p.spust();
        if (v.doklady.size() != kPriloh) {
            state.SkipWithError("not every document stored");
            break;
        }
        qint64 ulozeno = 0;
        for (const char* dotaz : {"select coalesce(sum(length(eml)), 0) + coalesce(sum(length(pdf)), 0) as n from vorna_message",
                                  "select coalesce(sum(length(eml)), 0) + coalesce(sum(length(pdf)), 0) as n from _nmess",
                                  "select coalesce(sum(length(eml)), 0) as n from vornafpdf_zprava"})
            ulozeno += p.db.dotaz(QString::fromLatin1(dotaz))[0].cele(QStringLiteral("n"));
        pomer = double(ulozeno) / double(z.size());
        pomerPdf = double(ulozeno - z.size()) / double(pdfBajtu);
    }
    state.SetLabel("imap+tls");
    state.counters["ulozeno_ku_zprave"] = pomer;
    state.counters["pdf_ku_pdf"] = pomerPdf;
    vyprazdni();
}
BENCHMARK(BM_PostaMnohoPriloh)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace
