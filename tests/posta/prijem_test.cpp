// Whole retrieval runs against the real Dovecot and the test database.
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/mail/fronta.h"
#include "core/mail/heslo.h"
#include "core/mail/mime.h"
#include "core/mail/prijem.h"
#include "core/mail/schranka.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include "tests/support/testdb.h"
#include "core/common/slozka_behu.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <atomic>
#include <functional>
#include <latch>
#include <memory>
#include <thread>
#include <vector>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;

namespace {

// Keeps what a run reports so that a test can check it afterwards. The bar range starts at -1,
// which tells a run that never announced a range from one that announced 0. An error of moving is
// kept as title, a bar sign and message, so expected strings are written in that order, the
// reverse of the callback's parameters.
struct ZaznamPrubehu : PrubehPosty {
    QStringList texty;
    QStringList chyby;
    int rozsahBaru = -1;
    void text(const QString& t) override { texty.append(t); }
    void rozsah(int n) override { rozsahBaru = n; }
    void chybaPresunu(const QString& z, const QString& t) override { chyby.append(t + QLatin1Char('|') + z); }
};

// Common ground of the retrieval tests. A test delivers messages, writes the server and login into
// the settings with nastavImap or nastavPop3, then calls spust, which reads those settings.
// Results are judged from the returned VysledekPrijmu, the tables, the files and the state of the
// mailbox.
class Prijem : public ::testing::Test {
protected:
    // The database and the mailbox outlive a single test, so both are emptied first; left-over
    // messages or rows would change the counts. The settings object gets a path alone here: the
    // keys come from the helpers below, so a test that calls none of them starts without a server.
    void SetUp() override {
        obnov_schema();
        vyprazdni_schranku();
        db.nastav(nastaveni_testdb());
        db.nastavTrace(slozka.cesta(QStringLiteral("monitor.sql")));
        ini.setPath(slozka.cesta(QStringLiteral("vornafpdf.ini")));
    }

    // Writes the IMAP settings and ends with prihlaseni, which puts the plain password back. A
    // test that wants another password must therefore call prihlaseni after this helper.
    // POP3server is not touched, so a file in which nastavPop3 has set it has to be removed first,
    // since POP3 wins.
    void nastavImap(bool tls = true, const QString& prectene = {}) {
        const int port = tls ? posta().imaps : posta().imap;
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("IMAPserver"), posta().host + QStringLiteral(":%1").arg(port));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("SSL"), tls ? QStringLiteral("ano") : QStringLiteral("ne"));
        // Without a name the key stays out of the file. The tests that count moved messages in
        // "Prectene" set no folder, so they also cover the name the run falls back to.
        if (!prectene.isEmpty())
            ini.writeString(QStringLiteral("POP3"), QStringLiteral("Slozka_prectene"), prectene);
        prihlaseni();
    }
    // Writes the POP3 settings together with an IMAP host in the reserved domain .invalid, which
    // does not resolve. A run that chose IMAP in spite of POP3server would thus fail to connect
    // instead of passing unnoticed.
    void nastavPop3(bool tls = true) {
        const int port = tls ? posta().pop3s : posta().pop3;
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("POP3server"), posta().host + QStringLiteral(":%1").arg(port));
        // POP3 wins when both are set.
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("IMAPserver"), QStringLiteral("imap.neexistuje.invalid"));
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("SSL"), tls ? QStringLiteral("ano") : QStringLiteral("ne"));
        prihlaseni();
    }
    // Writes the password in its plain form, marked "D". A run replaces it in the file by the
    // stored form marked "C", so a test that needs the plain form again, or another password, has
    // to call this once more before the next run.
    void prihlaseni(const QString& heslo = posta().heslo) {
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailuser"), posta().uzivatel);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), heslo);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Passtype"), QStringLiteral("D"));
    }

    // Builds a new PrijemPosty for each call, so what one run hands to the next goes through the
    // settings, the database, the program folder and the files below klice. With port 0 the server
    // stays as set, and with an invalid start the run takes its own time.
    VysledekPrijmu spust(int port = 0, const QDateTime& start = {}) {
        PrijemPosty p(db, ini, slozka.slozka(), prubeh);
        p.nastavKlic(klice.filePath(QStringLiteral("heslo.klic")));
        p.nastavCa(posta().ca);
        p.nastavPamet(klice.filePath(QStringLiteral("pamet")));
        p.nastavCasy(10, 20);
        // The start decides the name of the batch folder, cut to the minute: 2023-10-15 14:30:05
        // gives 20231015_1430. Tests pass it to force two runs into one folder or to keep them
        // apart.
        if (start.isValid())
            p.nastavStart(start);
        if (port) {
            // Through a proxy on another port: the settings keep their host, the port changes.
            const NastaveniPosty n = NastaveniPosty::nacti(ini);
            // After nastavPop3 both server keys are filled, so POP3server has to be looked at
            // first, as the run does. Choosing by IMAPserver would send the proxy's port to the
            // key that is not used.
            const QString klic = n.pop3server.isEmpty() ? QStringLiteral("IMAPserver") : QStringLiteral("POP3server");
            // The new port stays in the settings file after this run. A test that went through a
            // proxy must name the real port in its next call, or that run would look for the
            // closed proxy.
            ini.writeString(QStringLiteral("POP3"), klic, posta().host + QStringLiteral(":%1").arg(port));
        }
        return p.spust();
    }

    void ZpravaCelaNeboVubec(const QString& tabulka);

    // The order by id is the order of insertion, which lets a test compare row i with document i
    // of the result. The table name becomes part of the statement as it is, so it has to be a
    // plain table name and not a value.
    DbVysledek radky(const QString& tabulka) {
        return db.dotaz(QStringLiteral("select * from ") + tabulka + QStringLiteral(" order by id"));
    }

    // Declared before db, so it is destroyed after it: the folder holds the connection's trace
    // file monitor.sql and outlives the connection.
    ProgramovaSlozka slozka;
    // Holds the key file of the password and the folder "pamet", which carries the unique ids
    // already seen from run to run. Both lie outside the program folder. Tests remove "pamet" to
    // play a workstation that has not met these messages yet.
    QTemporaryDir klice;
    DbSpojeni db;
    IniSoubor ini;
    // One recorder serves all runs of a test, so texts and errors add up. A test that judges a
    // second run by them has to assign a fresh one first.
    ZaznamPrubehu prubeh;
};

// A file that cannot be opened gives the same empty array as an empty file. A comparison with
// expected bytes then fails as it should, but a check that something is absent would pass, so such
// a check needs a test for emptiness beside it.
QByteArray cti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The usual message: a text without a name and one PDF. As pdf gives the same bytes for the same
// text, a test can build the expected content again from `text` and needs no copy of the
// attachment.
QVector<Cast> sFakturou(const QString& nazev, const QString& text) {
    return {Cast{"text/plain; charset=utf-8", {}, "Text zprávy"}, pdf_cast(nazev, text)};
}

} // namespace

TEST_F(Prijem, ImapTlsCelyBehAZnovu) {
    // Three attachments in an order chosen on purpose: the delivery note stands before the
    // invoice, and the order is plain text. The checks below expect the invoice first and the text
    // turned into a PDF.
    const QByteArray uplna = zprava(QStringLiteral("Faktura 015"), "<faktura-015@dodavatel.cz>",
                                    {pdf_cast(QStringLiteral("dodaci_list.pdf"), QStringLiteral("dodák")),
                                     pdf_cast(QStringLiteral("Faktura_015.pdf"), QStringLiteral("faktura")),
                                     Cast{"text/plain", "filename=\"objednavka.txt\"", "objednávka"}});
    dorucit(uplna);
    dorucit(zprava(QStringLiteral("Bez id"), {}, sFakturou(QStringLiteral("bez.pdf"), QStringLiteral("bez id"))));
    dorucit(zprava(QStringLiteral("Známá"), "<znama@test>", sFakturou(QStringLiteral("znama.pdf"), QStringLiteral("známá"))));
    dorucit(zprava(QStringLiteral("Jen text"), "<text@test>", {Cast{"text/plain", {}, "nic"}}));
    dorucit(zprava(QStringLiteral("První"), "<a@test>", sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("A"))));
    dorucit(zprava(QStringLiteral("Druhá"), "<b@test>", sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("B"))));
    // This row makes one of the delivered messages known before the run. It has no partner in
    // vornafpdf_zprava, as if the document had reached the queue by an earlier run that kept no
    // record of the message.
    db.prikaz(QStringLiteral("insert into vorna_message (mess_id, nazev_pdf, stav) values ('<znama@test>', 'znama.pdf', 'zpracován')"));
    nastavImap(true);

    // Two different sixes follow. Six messages are listed, five of them new because <znama@test>
    // is known. Six documents come from those five: three from the first message, one from the
    // message without an id, none from the text-only one and one from each of the two called
    // faktura.pdf.
    const VysledekPrijmu v = spust();
    EXPECT_EQ(v.zprav, 6);
    EXPECT_EQ(v.novych, 5);
    ASSERT_EQ(v.doklady.size(), 6);
    // The range of the bar is the number of messages listed, known ones included, which is why the
    // progress texts count to 6 and not to the 5 new ones.
    EXPECT_EQ(prubeh.rozsahBaru, 6);
    EXPECT_EQ(prubeh.texty.mid(0, 3), (QStringList{QStringLiteral(".. připojení .."), QStringLiteral(".. nové zprávy .."),
                                                  QStringLiteral("kontrola 1/6")}));
    EXPECT_EQ(prubeh.texty.last(), QStringLiteral("kontrola 6/6"));
    EXPECT_TRUE(prubeh.chyby.isEmpty()) << prubeh.chyby.join(QLatin1Char('\n')).toStdString();
    // One pause per saved file (3 + 1 + 1 + 1) and one per new message at its end (5).
    EXPECT_EQ(v.pauzMs, (6 + 5) * 500);

    // The protocol: path | date | message id | sender, in cp1250 with CR LF.
    ASSERT_FALSE(v.protokol.isEmpty());
    const QStringList radkyProtokolu = split_lines(read_text_file(v.protokol));
    // An assertion that ends the test, because the lines are indexed next. The text-only message
    // has no line: the protocol lists documents, not messages.
    ASSERT_EQ(radkyProtokolu.size(), 6);
    // The Date header says 10:15 at +0200, which is 08:15 UTC. The expected date is built in UTC
    // and turned into local time, so the test gives the same result in any time zone of the
    // machine.
    const QString datum = QDateTime(QDate(2023, 10, 16), QTime(8, 15), Qt::UTC).toLocalTime().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(radkyProtokolu[0], v.doklady[0].cesta + QStringLiteral("|") + datum +
                                     QStringLiteral("|<faktura-015@dodavatel.cz>|faktury@dodavatel.cz"));
    // The invoice is listed first although the delivery note precedes it in the message. Over IMAP
    // the run puts the invoice ahead; over POP3 the order of the parts is kept, as
    // DoruceneDruhyZpravImapIPop3 shows.
    EXPECT_EQ(QFileInfo(v.doklady[0].cesta).fileName(), QStringLiteral("Faktura_015.pdf"));
    // The attachment was objednavka.txt. Its text is converted, and the document takes the same
    // base name with the extension pdf.
    EXPECT_EQ(QFileInfo(v.doklady[2].cesta).fileName(), QStringLiteral("objednavka.pdf"));
    // The message came without a Message-ID, so the run made an identifier for it. It has the
    // usual angle brackets, because it stands in the same column and the same protocol field as
    // real ones.
    EXPECT_TRUE(v.doklady[3].messId.startsWith(QLatin1Char('<')) && v.doklady[3].messId.endsWith(QLatin1Char('>')));
    // Two messages with "faktura.pdf": each keeps its own file.
    EXPECT_EQ(QFileInfo(v.doklady[4].cesta).fileName(), QStringLiteral("faktura.pdf"));
    EXPECT_EQ(QFileInfo(v.doklady[5].cesta).fileName(), QStringLiteral("faktura.pdf"));
    EXPECT_NE(v.doklady[4].cesta, v.doklady[5].cesta);
    // The same names in different folders prove little alone. The bytes show that the second
    // faktura.pdf neither replaced the first nor was taken for it.
    EXPECT_EQ(cti(v.doklady[4].cesta), pdf(QStringLiteral("A")));
    EXPECT_EQ(cti(v.doklady[5].cesta), pdf(QStringLiteral("B")));
    for (const PrijatyDoklad& d : v.doklady)
        EXPECT_TRUE(d.cesta.startsWith(v.davka + QLatin1Char('/'))) << d.cesta.toStdString();

    // _nmess and the waiting rows of vorna_message: the same documents with both blobs.
    const DbVysledek nmess = radky(QStringLiteral("_nmess"));
    // The filter on the empty state leaves out the row prepared before the run and the rejected
    // row of the text-only message. Without it row i of the queue would not belong to document i.
    const DbVysledek fronta = db.dotaz(QStringLiteral("select * from vorna_message where stav = '' order by id"));
    ASSERT_EQ(nmess.pocet(), 6);
    ASSERT_EQ(fronta.pocet(), 6);
    for (int i = 0; i < 6; ++i) {
        // Names the index in a failure message, since the checks below run for six documents in
        // two tables.
        SCOPED_TRACE(i);
        for (const DbVysledek* r : {&nmess, &fronta}) {
            const DbRadek& x = (*r)[i];
            EXPECT_EQ(x.text(QStringLiteral("mess_id")), v.doklady[i].messId);
            EXPECT_EQ(x.text(QStringLiteral("nazev_pdf")), QFileInfo(v.doklady[i].cesta).fileName());
            EXPECT_EQ(x.bajty(QStringLiteral("pdf")), cti(v.doklady[i].cesta));
            // The whole message in every row of it, as the accounting system reads the column.
            EXPECT_TRUE(x.bajty(QStringLiteral("eml")).contains("Content-Type: multipart/mixed"));
            EXPECT_EQ(zprava_radku(db, x.cele(QStringLiteral("id"))), x.bajty(QStringLiteral("eml")));
            EXPECT_EQ(x.text(QStringLiteral("stav")), QString());
            EXPECT_FALSE(x.jeNull(QStringLiteral("datumcas")));
        }
    }
    EXPECT_EQ(nmess[0].text(QStringLiteral("predmet")), QStringLiteral("Faktura 015"));
    EXPECT_EQ(nmess[0].text(QStringLiteral("adresa")), QStringLiteral("faktury@dodavatel.cz"));
    // The column holds local time: 10:15 +0200 from the header is 08:15 UTC, then moved to the
    // zone of this computer. The whole moment is compared here, where the protocol carries the day
    // alone.
    EXPECT_EQ(nmess[0].datumCas(QStringLiteral("doslo_dne")), QDateTime(QDate(2023, 10, 16), QTime(8, 15), Qt::UTC).toLocalTime());
    // Rows 0 and 2 are two documents of one message and must give the same text; row 4 belongs to
    // another message. Comparing both ways catches a message text attached to the wrong row.
    EXPECT_EQ(zprava_radku(db, nmess[0].cele(QStringLiteral("id"))), zprava_radku(db, nmess[2].cele(QStringLiteral("id"))));
    EXPECT_NE(zprava_radku(db, nmess[0].cele(QStringLiteral("id"))), zprava_radku(db, nmess[4].cele(QStringLiteral("id"))));
    // Each message taken in once in the program's message table (the text-only one too), the text
    // itself in the queue rows only.
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vornafpdf_zprava"))[0].cele(QStringLiteral("n")), 5);
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vornafpdf_zprava where eml is null and otisk is not null"))[0]
                  .cele(QStringLiteral("n")),
              5);
    // The text-only message is recorded, so that the e-mail documents window shows it came.
    const DbVysledek jenText = db.dotaz(QStringLiteral("select stav, nazev_pdf, duvod, eml from vorna_message where mess_id = '<text@test>'"));
    // One row for a message without any document. Its nazev_pdf is empty, which is how such a
    // record differs from a row that carries a document; the reason and the whole message are kept
    // with it.
    ASSERT_EQ(jenText.pocet(), 1);
    EXPECT_EQ(jenText[0].text(QStringLiteral("stav")), QStringLiteral("odmítnut"));
    EXPECT_EQ(jenText[0].text(QStringLiteral("nazev_pdf")), QString());
    EXPECT_TRUE(jenText[0].text(QStringLiteral("duvod")).contains(QStringLiteral("žádný doklad PDF")));
    EXPECT_TRUE(jenText[0].bajty(QStringLiteral("eml")).contains("Message-ID: <text@test>"));
    ASSERT_EQ(v.bezDokladu.size(), 1);
    EXPECT_EQ(v.bezDokladu[0].messId, QStringLiteral("<text@test>"));
    // The working copy of the message lies in the run's own folder below "propojeni", not directly
    // in the program folder, and stays there after the run.
    EXPECT_TRUE(QFile::exists(QDir(slozka_behu_programu(QStringLiteral("propojeni"), slozka.slozka())).filePath(QStringLiteral("_mess.eml"))));

    // Every new message (also the one without documents) moved out of INBOX, and the known one that
    // a run before left there (its document reached the queue) with them.
    EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), 6);
    EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 0);
    EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
    // The known message is counted apart from the new ones. The six in "Prectene" are the five new
    // messages and this one.
    EXPECT_EQ(v.presunutoZnamych, 1);

    // The next run finds nothing new: moved messages are skipped, the known one is known.
    ZaznamPrubehu druhy;
    // Clears the texts and errors of the first run, as the recorder would otherwise go on
    // collecting behind them.
    prubeh = druhy;
    const VysledekPrijmu v2 = spust();
    EXPECT_EQ(v2.novych, 0);
    EXPECT_TRUE(v2.doklady.isEmpty());
    // A run without a document writes no protocol, and the empty path tells the caller so.
    EXPECT_TRUE(v2.protokol.isEmpty());
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from _nmess"))[0].cele(QStringLiteral("n")), 6)
        << "the first batch's working copies stay; the second run adds none";
    // Eight rows: the one prepared before the first run, six waiting documents and the rejected
    // text-only message. The second run may add none.
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message"))[0].cele(QStringLiteral("n")), 8);
}

TEST_F(Prijem, Pop3ProstySPortemDvaBehyVJedneMinute) {
    dorucit(zprava(QStringLiteral("S fakturou"), "<p1@test>", sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("1"))));
    dorucit(zprava(QStringLiteral("Bez id A"), {}, sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("2"))));
    dorucit(zprava(QStringLiteral("Bez id B"), {}, sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("3"))));
    nastavPop3(false);
    // Five seconds past the minute leaves room for the second start 20 seconds later, 14:30:25, to
    // fall into the same minute and so into the same batch folder.
    const QDateTime start(QDate(2023, 10, 15), QTime(14, 30, 5));
    const VysledekPrijmu v = spust(0, start);
    EXPECT_EQ(QFileInfo(v.davka).fileName(), QStringLiteral("20231015_1430"));
    ASSERT_EQ(v.doklady.size(), 3);
    // The two messages have the same sender, date and attachment name and no Message-ID. Their
    // made-up identifiers have to differ, or the second would be taken for a repeat of the first.
    EXPECT_NE(v.doklady[1].messId, v.doklady[2].messId) << "messages without Message-ID keep apart";
    EXPECT_EQ(v.pauzMs, 0) << "POP3 does not pause";
    // Over POP3 the messages stay in the mailbox, neither moved nor flagged, so the next run meets
    // all three again and must recognise them by itself.
    EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 3);
    EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);

    // A second run in the same minute: one new message; the first run's files stay as they were.
    dorucit(zprava(QStringLiteral("Nová"), "<p4@test>", sFakturou(QStringLiteral("faktura.pdf"), QStringLiteral("4"))));
    const VysledekPrijmu v2 = spust(0, start.addSecs(20));
    EXPECT_EQ(v2.davka, v.davka);
    EXPECT_EQ(v2.novych, 1) << "the messages without Message-ID are known by their stand-in identifiers";
    ASSERT_EQ(v2.doklady.size(), 1);
    EXPECT_EQ(v2.doklady[0].messId, QStringLiteral("<p4@test>"));
    // Both runs share one batch folder, yet the protocol of the second lists its own document
    // alone. The first batch's lines must not turn up in it again.
    EXPECT_EQ(split_lines(read_text_file(v2.protokol)).size(), 1);
    // Four files called faktura.pdf now lie below one batch folder. The contents "1" to "3" are
    // read after the second run, to show that it wrote over none of them.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cti(v.doklady[i].cesta), pdf(QString::number(i + 1)));
    EXPECT_EQ(cti(v2.doklady[0].cesta), pdf(QStringLiteral("4")));
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message where stav = ''"))[0].cele(QStringLiteral("n")), 4);
}

// Settings without a server, a user or a password must stop the run before it does anything. Each
// case leaves out one value, and the message has to name that key and not the other two.
TEST_F(Prijem, ChybiNastaveni) {
    struct Pripad {
        const char* popis;
        QString server, uzivatel, heslo;
    };
    const Pripad pripady[] = {
        {"no server", {}, QStringLiteral("u"), QStringLiteral("h")},
        {"no user", QStringLiteral("imap.cz"), {}, QStringLiteral("h")},
        {"no password", QStringLiteral("imap.cz"), QStringLiteral("u"), {}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.popis);
        // Starts from an empty file, so that no key of the case before remains. The missing value
        // is written as an empty one, which has to count as missing too.
        QFile::remove(ini.path());
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("IMAPserver"), p.server);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailuser"), p.uzivatel);
        ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), p.heslo);
        try {
            spust();
            ADD_FAILURE() << "the run started";
        } catch (const ChybiNastaveniPosty& e) {
            // The settings file and exactly the keys it misses.
            EXPECT_TRUE(e.zprava().contains(ini.path())) << e.zprava().toStdString();
            // Compares two truth values, so it checks both directions: the key is named when its
            // value is empty and not named when it is filled. In the case "no user" the message
            // must hold Emailuser and neither of the others.
            EXPECT_EQ(e.zprava().contains(QStringLiteral("IMAPserver (nebo POP3server)")), p.server.isEmpty());
            EXPECT_EQ(e.zprava().contains(QStringLiteral("Emailuser")), p.uzivatel.isEmpty());
            EXPECT_EQ(e.zprava().contains(QStringLiteral("Emailpass")), p.heslo.isEmpty());
        }
        // Batch folders are named by date and begin with "20". None may exist, nor the key file:
        // the settings are checked before the run creates either.
        EXPECT_TRUE(QDir(slozka.slozka()).entryList({QStringLiteral("20*")}, QDir::Dirs).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(klice.filePath(QStringLiteral("heslo.klic"))));
    }
}

// The folder for read messages does not exist on the server. The document has to be stored all the
// same, and the failed move is reported instead of ending the run.
TEST_F(Prijem, ImapSlozkaPrecteneNeexistuje) {
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    dorucit(zprava(QStringLiteral("B"), "<b@test>", {}));
    nastavImap(false, QStringLiteral("Neexistuje"));
    const VysledekPrijmu v = spust();
    EXPECT_EQ(v.doklady.size(), 1);
    // Two messages, two equal entries. The second message has no document, but it too is recorded
    // and due to be moved, so its move fails in the same way.
    EXPECT_EQ(prubeh.chyby, (QStringList{QStringLiteral("Zásobník PDF dokladů|Chyba při přesunu emailu na serveru!"),
                                         QStringLiteral("Zásobník PDF dokladů|Chyba při přesunu emailu na serveru!")}));
    // A message that could not be moved must not be flagged as deleted, or a later expunge would
    // remove the one copy on the server.
    EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
    EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 2);
}

TEST_F(Prijem, PreruseneSpojeniNicNeztrati) {
    // 1,500,000 bytes grow by a third in base64, to about 2,000,000. The proxy below stops at
    // 600,000, so the small message passes whole and the cut falls inside the big one.
    const QByteArray velka(1500000, 'v');
    for (const bool imap : {true, false}) {
        // Both protocols run in one test, so the schema, the mailbox and the settings are reset in
        // each pass. The stored form of the password and the proxy's port from the pass before go
        // with the settings file.
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        QFile::remove(ini.path());
        dorucit(zprava(QStringLiteral("Malá"), "<mala@test>", sFakturou(QStringLiteral("mala.pdf"), QStringLiteral("malá"))));
        dorucit(zprava(QStringLiteral("Velká"), "<velka@test>",
                       {pdf_cast(QStringLiteral("velka.pdf"), QStringLiteral("velká")),
                        Cast{"application/octet-stream", "filename=\"data.bin\"", velka}}));
        if (imap)
            nastavImap(false);
        else
            nastavPop3(false);
        // The server "drops" the connection while the big message is on its way.
        {
            // The proxy lives in a block of its own, so it is closed before the next run, which
            // talks to the server directly.
            Proxy proxy(imap ? posta().imap : posta().pop3, 600000);
            try {
                spust(proxy.port());
                ADD_FAILURE() << "a cut run ended as a success";
            } catch (const SchrankaChyba& e) {
                // The kind of the error matters as much as the error: a cut connection must not
                // look like a refused login, since the operator does something else about each.
                EXPECT_EQ(e.druh(), SchrankaChyba::Druh::Preruseno) << e.zprava().toStdString();
                EXPECT_FALSE(e.zprava().contains(posta().heslo));
            }
        }
        // What was stored before the cut is waiting in vorna_message.
        DbVysledek fronta = radky(QStringLiteral("vorna_message"));
        // One row: the small message was taken in before the connection broke, and of the big one
        // nothing may be in the queue, not even a rejected row that would make later runs skip it.
        ASSERT_EQ(fronta.pocet(), 1);
        EXPECT_EQ(fronta[0].text(QStringLiteral("mess_id")), QStringLiteral("<mala@test>"));
        EXPECT_EQ(fronta[0].text(QStringLiteral("stav")), QString());
        // The next run brings the rest, and the stored document only once.
        const VysledekPrijmu v = spust(imap ? posta().imap : posta().pop3);
        ASSERT_EQ(v.doklady.size(), 1);
        EXPECT_EQ(v.doklady[0].messId, QStringLiteral("<velka@test>"));
        fronta = radky(QStringLiteral("vorna_message"));
        ASSERT_EQ(fronta.pocet(), 2);
        EXPECT_EQ(fronta[1].text(QStringLiteral("nazev_pdf")), QStringLiteral("velka.pdf"));
    }
}

TEST_F(Prijem, VelkaPrilohaPop3Tls) {
    QByteArray velke = pdf(QStringLiteral("velké"));
    // Line feeds behind the end of the PDF bring it to exactly 20 MiB, 20,971,520 bytes. The exact
    // length lets the test find a single lost or added byte at the end by the size alone.
    velke.append(QByteArray(20 * 1024 * 1024 - velke.size(), '\n'));
    dorucit(zprava(QStringLiteral("20 MB"), "<velka20@test>", {pdf_cast(QStringLiteral("sken.pdf"), {})}));
    dorucit(zprava(QStringLiteral("20 MB"), "<velka20b@test>", {Cast{"application/pdf", "filename=\"velky.pdf\"", velke}}));
    nastavPop3(true);
    const VysledekPrijmu v = spust();
    ASSERT_EQ(v.doklady.size(), 2);
    // The length is computed by the database, which spares moving the 20 MiB back and measures
    // what the column really holds.
    const DbVysledek r = db.dotaz(QStringLiteral("select length(pdf) as n from vorna_message where nazev_pdf = 'velky.pdf'"));
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].cele(QStringLiteral("n")), 20 * 1024 * 1024);
}

TEST_F(Prijem, HesloNikdeVeStopeAniVChybach) {
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    nastavImap(true);
    spust();
    // cti gives an empty array also for a missing file, and an empty trace holds no password. The
    // check for emptiness that follows keeps the next one from passing for the wrong reason.
    const QByteArray stopa = cti(slozka.cesta(QStringLiteral("monitor.sql")));
    EXPECT_FALSE(stopa.isEmpty());
    EXPECT_FALSE(stopa.contains(posta().heslo.toUtf8()));
    // Read after a run that began with the plain password in this file, so its absence shows that
    // the run replaced it.
    const QByteArray nastaveni = cti(ini.path());
    EXPECT_FALSE(nastaveni.contains(posta().heslo.toUtf8())) << "the settings hold the stored form only";
    // A wrong password: the server's answer, never the password.
    const QString spatne = QStringLiteral("Spatne-Heslo-555");
    prihlaseni(spatne);
    for (const bool pop3 : {false, true}) {
        if (pop3)
            nastavPop3(true);
        // nastavPop3 ends by writing the right password, so the wrong one has to be written again
        // after it. The order of these two calls decides whether the login fails.
        prihlaseni(spatne);
        try {
            spust();
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const SchrankaChyba& e) {
            // The server's own words reach the operator in the error text, while the password that
            // was tried must not.
            EXPECT_EQ(e.druh(), SchrankaChyba::Druh::Prihlaseni);
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("Authentication failed"))) << e.zprava().toStdString();
            EXPECT_FALSE(e.zprava().contains(spatne));
        }
    }
    EXPECT_FALSE(cti(slozka.cesta(QStringLiteral("monitor.sql"))).contains(spatne.toUtf8()));
}

TEST_F(Prijem, DokladSeUlozCelyNeboVubec) {
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    // The waiting row cannot be written: the document's _nmess row must not stay behind alone.
    sql(QStringLiteral("create trigger odmitni before insert on vorna_message for each row "
                       "signal sqlstate '45000' set message_text = 'zapis odmitnut';"));
    nastavImap(false);
    // The trigger refuses every insert, so the row that would record the message as rejected
    // cannot be written either. The run cannot go on and ends with the database error. In
    // ZpravaCelaNeboVubec the trigger spares that row, and the run continues.
    EXPECT_THROW(spust(), DbChyba);
    // The working copy in _nmess and the waiting row in vorna_message belong together. If one
    // stayed alone, a decision about the document would find no row to be written back to.
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from _nmess"))[0].cele(QStringLiteral("n")), 0);
    EXPECT_EQ(db.dotaz(QStringLiteral("select count(*) as n from vorna_message"))[0].cele(QStringLiteral("n")), 0);
    EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0) << "the message stays for the next run";
    sql(QStringLiteral("drop trigger odmitni;"));
}

TEST_F(Prijem, DoruceneDruhyZpravImapIPop3) {
    // Encoded names (RFC 2047 and 2231), a broken message, the full set of parts.
    const QByteArray kodovane = zprava(
        QStringLiteral("Kódované"), "<kodovane@test>",
        {Cast{"application/pdf", "filename=\"=?UTF-8?B?" + QStringLiteral("Faktura č. 7.pdf").toUtf8().toBase64() + "?=\"",
              pdf(QStringLiteral("sedm"))},
         Cast{"application/pdf", "filename*=UTF-8''%C5%BEluty.pdf", pdf(QStringLiteral("žlutý"))}});
    // The closing boundary is missing: the only part simply runs to the end of the message. Its
    // content is complete all the same, so the document is expected byte for byte.
    const QByteArray rozbita = "From: x@y.cz\r\nSubject: rozbito\r\nMessage-ID: <rozbita@test>\r\nMIME-Version: 1.0\r\n"
                               "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n--B\r\n"
                               "Content-Type: application/pdf; name=\"rozbita.pdf\"\r\n"
                               "Content-Transfer-Encoding: base64\r\n\r\n" +
                               pdf(QStringLiteral("rozbitá")).toBase64() + "\r\n";
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        QFile::remove(ini.path());
        dorucit(uplna_zprava());
        dorucit(kodovane);
        dorucit(rozbita);
        if (imap)
            nastavImap(true);
        else
            nastavPop3(true);
        const VysledekPrijmu v = spust();
        QStringList jmena;
        for (const PrijatyDoklad& d : v.doklady)
            jmena.append(QFileInfo(d.cesta).fileName());
        // The two protocols differ on purpose. Over IMAP the invoice comes first and the order
        // sent as text is converted to objednavka.pdf. Over POP3 the documents keep the order of
        // the parts, and the text order gives none.
        if (imap)
            EXPECT_EQ(jmena, (QStringList{QStringLiteral("Faktura_2023_015.pdf"), QStringLiteral("dodaci_list.pdf"),
                                          QStringLiteral("objednavka.pdf"), QStringLiteral("Faktura č. 7.pdf"),
                                          QStringLiteral("žluty.pdf"), QStringLiteral("rozbita.pdf")}));
        else
            EXPECT_EQ(jmena, (QStringList{QStringLiteral("dodaci_list.pdf"), QStringLiteral("Faktura_2023_015.pdf"),
                                          QStringLiteral("Faktura č. 7.pdf"), QStringLiteral("žluty.pdf"),
                                          QStringLiteral("rozbita.pdf")}));
        // Six documents over IMAP, five over POP3. At least five are needed before the first and
        // the last are indexed below.
        ASSERT_GE(v.doklady.size(), 5);
        // The files of one message lie together, so the folder of its first document also holds
        // its ISDOC, its XML and the text of the message.
        const QDir prvni = QFileInfo(v.doklady[0].cesta).dir();
        EXPECT_TRUE(prvni.exists(QStringLiteral("Faktura_2023_015.isdoc")));
        // The comparison with `imap` demands the SIDUS file over IMAP and its absence over POP3.
        EXPECT_EQ(prvni.exists(QStringLiteral("export_SIDUS_15.xml")), imap);
        // The text of the message is named after its first attachment, the delivery note, also
        // over IMAP where the invoice is listed first.
        EXPECT_TRUE(read_text_file(prvni.filePath(QStringLiteral("dodaci_list.eml"))).contains(QStringLiteral("zasíláme fakturu")));
        EXPECT_EQ(cti(v.doklady.last().cesta), pdf(QStringLiteral("rozbitá")));
        // The names as the queue rows name them.
        const DbVysledek r = db.dotaz(QStringLiteral("select nazev_pdf from vorna_message where mess_id = '<kodovane@test>' order by id"));
        ASSERT_EQ(r.pocet(), 2);
        EXPECT_EQ(r[0].text(QStringLiteral("nazev_pdf")), QStringLiteral("Faktura č. 7.pdf"));
    }
}

namespace {

// Returns the column n of the first row, so the statement must give that alias to its number and
// return at least one row, as count does without grouping. The values in `h` are bound to the
// question marks.
qint64 pocet(DbSpojeni& db, const QString& dotaz, const QVector<DbHodnota>& h = {}) {
    return db.dotaz(dotaz, h)[0].cele(QStringLiteral("n"));
}

// Lists the batch folders of a program folder; their names begin with the year, which tells them
// from the program's other folders.
QStringList davkyVe(const QString& slozka) {
    return QDir(slozka).entryList({QStringLiteral("20*")}, QDir::Dirs);
}

} // namespace

// A message whose second document the database refuses (its queue row, or its working copy in
// _nmess, which the group copies in one statement): none of its documents is stored, it is
// recorded once as rejected and stays in the mailbox, the run goes on with the next message of
// its group, and later runs skip it.
TEST_F(Prijem, ZpravaCelaNeboVubecABehPokracuje) {
    // The same scenario twice: once the queue row of the second document is refused, once its
    // working copy. The outcome has to be the same, whichever table said no.
    for (const QString& tabulka : {QStringLiteral("vorna_message"), QStringLiteral("_nmess")}) {
        SCOPED_TRACE(tabulka.toStdString());
        obnov_schema();
        vyprazdni_schranku();
        QFile::remove(ini.path());
        ZpravaCelaNeboVubec(tabulka);
    }
}

// Expects an empty schema, an empty mailbox and no settings file, which the test above prepares
// for each table. A failed ASSERT leaves this method alone, so the test then goes on with the next
// table.
void Prijem::ZpravaCelaNeboVubec(const QString& tabulka) {
    dorucit(zprava(QStringLiteral("Dva doklady"), "<dva@test>",
                   {pdf_cast(QStringLiteral("prvni.pdf"), QStringLiteral("1")),
                    pdf_cast(QStringLiteral("druhy.pdf"), QStringLiteral("2"))}));
    dorucit(zprava(QStringLiteral("Další"), "<dalsi@test>", sFakturou(QStringLiteral("dalsi.pdf"), QStringLiteral("3"))));
    zajisti_tabulky_fronty(db); // _nmess, which the run makes, gets its trigger first
    // The body of the trigger holds semicolons of its own, hence the changed delimiter around it.
    // It refuses just the rows named druhy.pdf: the first document gets through, and so does the
    // rejected row, whose nazev_pdf is empty. A half-stored message would therefore show.
    sql(QStringLiteral("delimiter //\ncreate trigger odmitni before insert on ") + tabulka +
        QStringLiteral(" for each row if new.nazev_pdf = 'druhy.pdf' then signal sqlstate '45000' set message_text = "
                       "'zapis odmitnut'; end if; //\ndelimiter ;\n"));
    nastavImap(false);
    // Both passes use the same program folder, which is not emptied between them. Moving the
    // second start by a day gives it another batch folder; otherwise the list of files below would
    // also contain those of the first pass.
    const VysledekPrijmu v = spust(0, QDateTime::currentDateTime().addDays(tabulka == QStringLiteral("_nmess") ? 1 : 0));
    ASSERT_EQ(v.doklady.size(), 1);
    EXPECT_EQ(v.doklady[0].messId, QStringLiteral("<dalsi@test>"));
    ASSERT_EQ(v.neprijate.size(), 1);
    EXPECT_EQ(v.neprijate[0].messId, QStringLiteral("<dva@test>"));
    EXPECT_EQ(v.neprijate[0].predmet, QStringLiteral("Dva doklady"));
    // The text of the database's refusal travels through the run into the reason, so the operator
    // can see what to put right. The row in vorna_message carries it as well.
    EXPECT_TRUE(v.neprijate[0].duvod.contains(QStringLiteral("zapis odmitnut"))) << v.neprijate[0].duvod.toStdString();

    const DbVysledek r = db.dotaz(QStringLiteral("select * from vorna_message where mess_id = '<dva@test>'"));
    ASSERT_EQ(r.pocet(), 1) << "neither document stored, one rejected row";
    EXPECT_EQ(r[0].text(QStringLiteral("stav")), QStringLiteral("odmítnut"));
    EXPECT_EQ(r[0].text(QStringLiteral("nazev_pdf")), QString());
    // The rejected row keeps the sender, the subject and the time of arrival, so the operator can
    // find the message in the mailbox without its documents.
    EXPECT_EQ(r[0].text(QStringLiteral("adresa")), QStringLiteral("faktury@dodavatel.cz"));
    EXPECT_EQ(r[0].text(QStringLiteral("predmet")), QStringLiteral("Dva doklady"));
    EXPECT_TRUE(r[0].text(QStringLiteral("duvod")).contains(QStringLiteral("zapis odmitnut")));
    EXPECT_FALSE(r[0].jeNull(QStringLiteral("doslo_dne")));
    // The first document was acceptable by itself, so its working copy would stay here if the
    // whole message were not taken back.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from _nmess where mess_id = '<dva@test>'")), 0);
    // Its files are gone; the stored message's stay.
    QStringList soubory;
    // The loop has no step of its own because it.next() both returns the path and moves on.
    // Subfolders are included, as the files lie below the batch folder.
    for (QDirIterator it(v.davka, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        soubory << QFileInfo(it.next()).fileName();
    soubory.sort();
    EXPECT_EQ(soubory, (QStringList{QStringLiteral("dalsi.eml"), QStringLiteral("dalsi.pdf"), QStringLiteral("dalsi.txt"),
                                    QStringLiteral("protokol.txt")}));
    // Moved messages leave INBOX: only the rejected one stays there.
    EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 1) << "only the stored message is moved";
    EXPECT_EQ(pocet_smazanych(QStringLiteral("INBOX")), 0);
    EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), 1);

    // Later runs skip it until the operator acts; nothing is recorded twice.
    const VysledekPrijmu v2 = spust();
    // The rejected row makes the message known, although it still lies in INBOX. Without that a
    // message that can never be stored would be tried and reported by every run.
    EXPECT_TRUE(v2.neprijate.isEmpty());
    EXPECT_TRUE(v2.doklady.isEmpty());
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<dva@test>'")), 1);
    // The operator deletes the rejected row once the cause is gone: the next run stores the message whole.
    sql(QStringLiteral("drop trigger odmitni;"));
    db.prikaz(QStringLiteral("delete from vorna_message where mess_id = '<dva@test>'"));
    const VysledekPrijmu v3 = spust();
    // With the row gone the message counts as new again. Because it had been left in INBOX, both
    // of its documents can still be fetched, now with the trigger out of the way.
    ASSERT_EQ(v3.doklady.size(), 2);
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<dva@test>' and stav = ''")), 2);
}

// The connection drops in the third group of the list: the two groups before it are stored (the
// first in the background while the second was read), and so is what the third had read before
// the cut; the next run brings the rest, nothing twice.
TEST_F(Prijem, PreruseneSpojeniVeTretiSkupineNicNeztrati) {
    // Two full groups and three messages of the third; the big message is the fourth there. The
    // cut thus comes when complete groups and a part of a group are waiting to be stored, and all
    // of these `pred` messages have to survive it.
    const int pred = 2 * zprav_ve_skupine + 3;
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        QFile::remove(ini.path());
        QVector<QByteArray> zpravy;
        for (int i = 0; i < pred; ++i)
            zpravy.append(zprava(QStringLiteral("Z%1").arg(i), QStringLiteral("<z%1@test>").arg(i).toUtf8(),
                                 sFakturou(QStringLiteral("z%1.pdf").arg(i), QString::number(i))));
        zpravy.append(zprava(QStringLiteral("Velká"), "<velka@test>",
                             {pdf_cast(QStringLiteral("velka.pdf"), QStringLiteral("velká")),
                              Cast{"application/octet-stream", "filename=\"data.bin\"", QByteArray(3000000, 'v')}}));
        // Delivered in one go and in this order. The big message has to be the last, since
        // whatever followed it would not be reached by the cut run.
        dorucit_primo(zpravy);
        if (imap)
            nastavImap(false);
        else
            nastavPop3(false);
        {
            // The big attachment takes about 4,000,000 bytes in base64, so 1,500,000 end inside it
            // as long as the small messages together stay below that limit. With larger groups or
            // larger PDFs the limit would have to grow with them.
            Proxy proxy(imap ? posta().imap : posta().pop3, 1500000);
            try {
                spust(proxy.port());
                ADD_FAILURE() << "a cut run ended as a success";
            } catch (const SchrankaChyba& e) {
                EXPECT_EQ(e.druh(), SchrankaChyba::Druh::Preruseno) << e.zprava().toStdString();
            }
        }
        // Three counts for one claim: all the documents wait in the queue, each Message-ID occurs
        // once, and the working table has as many rows. A group stored twice or half would break
        // one of them.
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where stav = ''")), pred);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(distinct mess_id) as n from vorna_message")), pred);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from _nmess")), pred);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<velka@test>'")), 0);
        // The real port is named because the cut run left the proxy's port in the settings, and
        // the proxy is closed by now.
        const VysledekPrijmu v = spust(imap ? posta().imap : posta().pop3);
        ASSERT_EQ(v.doklady.size(), 1);
        EXPECT_EQ(v.doklady[0].messId, QStringLiteral("<velka@test>"));
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), pred + 1);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(distinct mess_id) as n from vorna_message")), pred + 1);
    }
}

// A message too large for the server's packet is refused before it is read; a run that stored
// nothing leaves no batch folder.
TEST_F(Prijem, PrilisVelkaZpravaNeblokujeDalsi) {
    // A limit of 2 MiB against a document of more than 3 MiB, which base64 makes larger still. The
    // object is held to the end of the test, so the second run works under the same limit and must
    // not reject the message again.
    MaxPaket limit(2 * 1024 * 1024);
    QByteArray velke = pdf(QStringLiteral("velké"));
    velke.append(QByteArray(3 * 1024 * 1024, '\n'));
    dorucit(zprava(QStringLiteral("Velká"), "<velka@test>", {Cast{"application/pdf", "filename=\"velky.pdf\"", velke}}));
    nastavPop3(false);
    const VysledekPrijmu v = spust();
    EXPECT_TRUE(v.doklady.isEmpty());
    ASSERT_EQ(v.neprijate.size(), 1);
    EXPECT_TRUE(v.neprijate[0].duvod.contains(QStringLiteral("příliš velká"))) << v.neprijate[0].duvod.toStdString();
    // The reason names the limit in bytes, 2097152, so the operator sees which setting of the
    // server stands in the way.
    EXPECT_TRUE(v.neprijate[0].duvod.contains(QString::number(2 * 1024 * 1024))) << v.neprijate[0].duvod.toStdString();
    EXPECT_TRUE(davkyVe(slozka.slozka()).isEmpty()) << "nothing stored: no batch folder";
    EXPECT_FALSE(QFile::exists(QDir(slozka_behu_programu(QStringLiteral("propojeni"), slozka.slozka())).filePath(QStringLiteral("_mess.eml")))) << "the message was never read";

    dorucit(zprava(QStringLiteral("Malá"), "<mala@test>", sFakturou(QStringLiteral("mala.pdf"), QStringLiteral("m"))));
    // The big message is still in the mailbox and is met again. It is known by its rejected row,
    // so the run passes over it and takes the small one.
    const VysledekPrijmu v2 = spust();
    ASSERT_EQ(v2.doklady.size(), 1);
    EXPECT_EQ(v2.doklady[0].messId, QStringLiteral("<mala@test>"));
    EXPECT_TRUE(v2.neprijate.isEmpty()) << "the big one is recorded once";
    EXPECT_EQ(davkyVe(slozka.slozka()).size(), 1);
    // The row bears the real Message-ID although the message itself was not fetched: the header
    // alone is enough for it.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<velka@test>' and stav = 'odmítnut'")), 1);
}

// A Message-ID longer than the column is stored under its digest form, and known by it.
TEST_F(Prijem, DlouheMessageIdSeUloziPodOtiskem) {
    // With the brackets and the domain this makes 315 characters, too many for the column. Cut
    // off, two long ids with the same beginning would become one.
    const QByteArray dlouhe = "<" + QByteArray(300, 'd') + "@dodavatel.cz>";
    dorucit(zprava(QStringLiteral("Dlouhé"), dlouhe, sFakturou(QStringLiteral("d.pdf"), QStringLiteral("d"))));
    nastavImap(false);
    const VysledekPrijmu v = spust();
    ASSERT_EQ(v.doklady.size(), 1);
    EXPECT_TRUE(v.neprijate.isEmpty());
    // The digest form ends in the same way as the identifiers made for messages that have none.
    EXPECT_TRUE(v.doklady[0].messId.endsWith(QStringLiteral("@bez-message-id>"))) << v.doklady[0].messId.toStdString();
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = ?"),
                    {DbHodnota::text(v.doklady[0].messId)}),
              1);
    // The same bytes delivered again must lead to the same digest form, or the message would be
    // stored a second time.
    dorucit(zprava(QStringLiteral("Dlouhé"), dlouhe, sFakturou(QStringLiteral("d.pdf"), QStringLiteral("d"))));
    EXPECT_EQ(spust().novych, 0) << "the same Message-ID again is known";
}

// Names from outside: the file, the protocol line and the queue row carry one name, and a name
// that reduces to nothing keeps its document.
TEST_F(Prijem, JmenoVProtokoluVDatabaziASouboruSouhlasi) {
    // Each part holds one kind of difficult name: letters that the protocol's code page lacks, a
    // sign that turns the direction of writing, a name of dots alone, and text that calls itself a
    // PDF. The last part is an ordinary one, to show that nothing before it stops the run.
    dorucit(zprava(QStringLiteral("Názvy"), "<nazvy@test>",
                   {Cast{"application/pdf", "filename*=UTF-8''%D1%81%D1%87%D0%B5%D1%82-%D1%84%D0%B0%D0%BA%D1%82%D1%83%D1%80%D0%B0.pdf",
                         pdf(QStringLiteral("rusky"))},
                    Cast{"application/pdf", "filename*=UTF-8''%E8%AB%8B%E6%B1%82%E6%9B%B8.pdf", pdf(QStringLiteral("japonsky"))},
                    Cast{"application/pdf", "filename*=UTF-8''%C4%8D%C3%A1st%E2%80%AE.pdf", pdf(QStringLiteral("bidi"))},
                    Cast{"application/pdf", "filename=\"...pdf\"", pdf(QStringLiteral("tecky"))},
                    Cast{"text/plain; charset=utf-8", "filename=\"vypis.txt.PDF\"", "výpis z účtu"},
                    pdf_cast(QStringLiteral("posledni.pdf"), QStringLiteral("poslední"))}));
    nastavImap(false);
    const VysledekPrijmu v = spust();
    EXPECT_TRUE(v.neprijate.isEmpty()) << (v.neprijate.isEmpty() ? std::string() : v.neprijate[0].duvod.toStdString());
    QStringList jmena;
    for (const PrijatyDoklad& d : v.doklady)
        jmena << QFileInfo(d.cesta).fileName();
    // The order of documents is not the point here. Sorting goes by code units, which is why
    // část.pdf comes after vypis.pdf.PDF: its first letter lies beyond the ASCII range.
    jmena.sort();
    // "vypis.txt.PDF" holds text: converted, and not kept as a "PDF" (it is none), but recorded.
    EXPECT_EQ(jmena, (QStringList{QStringLiteral("___.pdf"), QStringLiteral("posledni.pdf"), QStringLiteral("priloha.pdf"),
                                  QStringLiteral("sčet-faktura.pdf"), QStringLiteral("vypis.pdf.PDF"),
                                  QStringLiteral("část.pdf")}));
    // The message did give documents, yet it is listed here too, because one attachment was not
    // kept under the name it came with. The reason names that attachment.
    ASSERT_EQ(v.bezDokladu.size(), 1);
    EXPECT_TRUE(v.bezDokladu[0].duvod.contains(QStringLiteral("vypis.txt.PDF"))) << v.bezDokladu[0].duvod.toStdString();
    const QStringList protokol = split_lines(read_text_file(v.protokol));
    // The lines and the documents are compared pair by pair, so their numbers have to agree before
    // indexing.
    ASSERT_EQ(protokol.size(), v.doklady.size());
    for (int i = 0; i < v.doklady.size(); ++i) {
        const PrijatyDoklad& d = v.doklady[i];
        SCOPED_TRACE(d.cesta.toStdString());
        EXPECT_FALSE(cti(d.cesta).isEmpty());
        if (!d.cesta.endsWith(QStringLiteral("vypis.txt.PDF"))) {
            EXPECT_TRUE(cti(d.cesta).startsWith("%PDF"));
        }
        // The first field of the line is the path. A name with a character that the protocol's
        // cp1250 cannot hold would come back changed and no longer lead to the file, so this holds
        // only for names already reduced.
        EXPECT_EQ(protokol[i].section(QLatin1Char('|'), 0, 0), d.cesta);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<nazvy@test>' and nazev_pdf = ?"),
                        {DbHodnota::text(QFileInfo(d.cesta).fileName())}),
                  1);
    }
}

// A second retrieval leaves the first batch's working rows alone: its decisions are written back.
TEST_F(Prijem, DalsiBehNechaRadkyOtevreneDavky) {
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    nastavImap(false);
    const VysledekPrijmu prvni = spust();
    ASSERT_EQ(prvni.doklady.size(), 1);
    dorucit(zprava(QStringLiteral("B"), "<b@test>", sFakturou(QStringLiteral("b.pdf"), QStringLiteral("b"))));
    // Two minutes later means another batch folder and another protocol, so the first batch
    // remains open beside the second.
    const VysledekPrijmu druhy = spust(0, QDateTime::currentDateTime().addSecs(120));
    ASSERT_EQ(druhy.doklady.size(), 1);
    EXPECT_NE(druhy.protokol, prvni.protokol);
    // The first batch's document is decided after the second run.
    zapis_zpravu_zpet(db, QStringLiteral("<a@test>"), QStringLiteral("a.pdf"), QStringLiteral("zpracován"));
    zapis_zpravu_zpet(db, QStringLiteral("<b@test>"), QStringLiteral("b.pdf"), QStringLiteral("odmítnut"), QStringLiteral("ne"));
    // The decision about the older document has to arrive although a newer run came between. The
    // total of two rows further down shows that both decisions changed rows in place and added
    // none.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<a@test>' and stav = 'zpracován'")), 1);
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<b@test>' and stav = 'odmítnut'")), 1);
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), 2);
    // The next run clears the decided working copies.
    spust();
    // Both documents are decided by now. Rows still waiting are kept by a run, as
    // ImapTlsCelyBehAZnovu shows with its six.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from _nmess")), 0);
}

// Two retrievals at once (two workstations, their own folders, one mailbox and one database):
// each message is stored once and both runs end cleanly.
TEST_F(Prijem, DvaBehyNaradJednaSchranka) {
    for (const bool imap : {false, true}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        // Needed here because POP3 goes first: a POP3server left in the file would win over the
        // IMAP server in the second pass, and IMAP would not be tested at all.
        QFile::remove(ini.path());
        const int zprav = 8;
        for (int i = 0; i < zprav; ++i)
            dorucit(zprava(QStringLiteral("Z%1").arg(i), QStringLiteral("<z%1@test>").arg(i).toUtf8(),
                           {pdf_cast(QStringLiteral("a%1.pdf").arg(i), QStringLiteral("a%1").arg(i)),
                            pdf_cast(QStringLiteral("b%1.pdf").arg(i), QStringLiteral("b%1").arg(i))}));
        if (imap)
            nastavImap(false);
        else
            nastavPop3(false);
        // What belongs to one workstation: its folders, key, settings, connection and recorder.
        // The two share the mailbox and the database, nothing else. While the threads run, each
        // object is used by its own thread alone.
        struct Stanice {
            QTemporaryDir slozka;
            QTemporaryDir klice;
            DbSpojeni db;
            IniSoubor ini;
            ZaznamPrubehu prubeh;
            VysledekPrijmu v;
            QString chyba;
        };
        // A plain array, because the temporary folders cannot be copied and the threads keep
        // references to the elements, which must not move.
        Stanice stanice[2];
        for (Stanice& s : stanice) {
            s.db.nastav(nastaveni_testdb());
            s.db.nastavTrace(QString());
            // Copied while the password is still plain, so each workstation converts it with its
            // own key. A stored form copied from the other one would not open with this key.
            ASSERT_TRUE(QFile::copy(ini.path(), s.slozka.filePath(QStringLiteral("vornafpdf.ini"))));
            s.ini.setPath(s.slozka.filePath(QStringLiteral("vornafpdf.ini")));
            // Connected before the threads start, so the latch releases both into the run itself
            // and the time of connecting does not pull them apart.
            s.db.pripoj();
        }
        std::latch start(2);
        std::vector<std::thread> vlakna;
        for (Stanice& s : stanice)
            vlakna.emplace_back([&s, &start] {
                PrijemPosty p(s.db, s.ini, s.slozka.path(), s.prubeh);
                p.nastavKlic(s.klice.filePath(QStringLiteral("heslo.klic")));
                p.nastavCa(posta().ca);
                p.nastavCasy(10, 20);
                // Waits until both threads have arrived. Nothing before this point may throw: an
                // exception leaving a thread ends the process.
                start.arrive_and_wait();
                try {
                    s.v = p.spust();
                } catch (const Chyba& e) {
                    // The error is carried out as text and judged after the join, since it must
                    // not leave the thread as an exception.
                    s.chyba = e.zprava();
                }
            });
        // The results in `stanice` may be read once both threads have ended, not before.
        for (std::thread& t : vlakna)
            t.join();
        // Which workstation gets which message is left to chance. The set therefore joins the
        // documents of both, by id and file name, and the test asks that none comes twice and that
        // all 16 are there.
        QSet<QString> ulozene;
        for (const Stanice& s : stanice) {
            EXPECT_EQ(s.chyba, QString());
            EXPECT_TRUE(s.v.neprijate.isEmpty());
            EXPECT_TRUE(s.prubeh.chyby.isEmpty()) << s.prubeh.chyby.join(QLatin1Char('\n')).toStdString();
            for (const PrijatyDoklad& d : s.v.doklady) {
                EXPECT_FALSE(ulozene.contains(d.messId + QFileInfo(d.cesta).fileName())) << "stored twice: " << d.cesta.toStdString();
                ulozene.insert(d.messId + QFileInfo(d.cesta).fileName());
                EXPECT_TRUE(cti(d.cesta).startsWith("%PDF"));
            }
        }
        EXPECT_EQ(ulozene.size(), 2 * zprav);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), 2 * zprav);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(distinct mess_id, nazev_pdf) as n from vorna_message where stav = ''")), 2 * zprav);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from _nmess")), 2 * zprav);
        // One record for each of the 8 messages against 16 documents: the run that came second to
        // a message must not have left a record of its own.
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vornafpdf_zprava")), zprav);
        if (imap) {
            EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), zprav);
        }
    }
}

// The message working file "_mess.eml" belongs to the run (its folder below "propojeni"): what
// another workstation or an older version left in the shared program folder under that name (here
// a folder, which no file can replace) does not make this run reject a message.
TEST_F(Prijem, MessageWorkingFileIsTheRunsOwn) {
    // Blocks the name in the program folder itself. The run's own working file lies deeper, so
    // this must not disturb it, and the folder has to be there unchanged afterwards.
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(QStringLiteral("_mess.eml"))));
    dorucit(zprava(QStringLiteral("A"), "<mess@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    nastavImap(false);
    const VysledekPrijmu v = spust();
    EXPECT_EQ(v.doklady.size(), 1);
    EXPECT_TRUE(v.neprijate.isEmpty()) << (v.neprijate.isEmpty() ? std::string() : v.neprijate[0].duvod.toStdString());
    EXPECT_TRUE(QFileInfo(slozka.cesta(QStringLiteral("_mess.eml"))).isDir());
    EXPECT_TRUE(QFile::exists(QDir(slozka_behu_programu(QStringLiteral("propojeni"), slozka.slozka()))
                                  .filePath(QStringLiteral("_mess.eml"))));
}

namespace {

// A run of the fixture's settings in another program folder, with its own transport when given.
VysledekPrijmu spustVe(DbSpojeni& db, IniSoubor& ini, const QString& slozka, const QTemporaryDir& klice,
                       PrubehPosty& prubeh,
                       std::function<std::unique_ptr<Schranka>(const NastaveniSchranky&)> tovarna = {}) {
    PrijemPosty p(db, ini, slozka, prubeh);
    p.nastavKlic(klice.filePath(QStringLiteral("heslo.klic")));
    p.nastavCa(posta().ca);
    p.nastavPamet(klice.filePath(QStringLiteral("pamet")));
    p.nastavCasy(10, 20);
    // An empty function leaves the run with its usual transport.
    if (tovarna)
        p.nastavSchranku(std::move(tovarna));
    return p.spust();
}

// The real transport; once the list is read, `poSeznamu` runs (another client acting meanwhile).
class SchrankaSUdalosti : public Schranka {
public:
    // The real mailbox is made at once from the settings the run passes in, so the other methods
    // can hand their calls straight on.
    SchrankaSUdalosti(const NastaveniSchranky& n, std::function<void(const QVector<ZpravaSchranky>&)> poSeznamu)
        : m_s(vytvor_schranku(n)), m_po(std::move(poSeznamu)) {}
    void pripoj() override { m_s->pripoj(); }
    // The list is read first, then the event runs, and the run receives the list as it was before.
    // It so works with entries that may no longer be true, which is the situation the test needs.
    QVector<ZpravaSchranky> seznam() override {
        const QVector<ZpravaSchranky> z = m_s->seznam();
        m_po(z);
        return z;
    }
    QByteArray hlavicka(const ZpravaSchranky& z) override { return m_s->hlavicka(z); }
    QByteArray zprava(const ZpravaSchranky& z) override { return m_s->zprava(z); }
    Presun presun(const QVector<ZpravaSchranky>& z, const QString& s) override { return m_s->presun(z, s); }
    void odpoj() override { m_s->odpoj(); }
    bool pouzitelna() const override { return m_s->pouzitelna(); }

private:
    std::unique_ptr<Schranka> m_s;
    std::function<void(const QVector<ZpravaSchranky>&)> m_po;
};

} // namespace

// A message that another run moved out of INBOX after this run read the list is skipped, not an error.
TEST_F(Prijem, ZpravaZmizelaZeSchrankyPreskocena) {
    // Three messages, so that the missing one has a neighbour on either side and the test sees
    // that the run goes on behind the gap.
    for (int i = 1; i <= 3; ++i)
        dorucit(zprava(QStringLiteral("Z%1").arg(i), QStringLiteral("<z%1@test>").arg(i).toUtf8(),
                       sFakturou(QStringLiteral("z%1.pdf").arg(i), QString::number(i))));
    nastavImap(false);
    const VysledekPrijmu v = spustVe(db, ini, slozka.slozka(), klice, prubeh, [](const NastaveniSchranky& n) {
        return std::make_unique<SchrankaSUdalosti>(n, [](const QVector<ZpravaSchranky>& seznam) {
            // Another workstation takes the second message.
            auto jina = vytvor_schranku(nastaveni(NastaveniSchranky::Protokol::Imap, false));
            jina->pripoj();
            // Index 1 is the second message, <z2@test>. The move goes through a connection of its
            // own, while the run still holds the older list.
            ASSERT_EQ(jina->presun({seznam.at(1)}, QStringLiteral("Prectene")), Schranka::Presun::Presunuto);
            jina->odpoj();
        });
    });
    // Counted apart and neither rejected nor reported as an error, because the message is in the
    // hands of the other workstation.
    EXPECT_EQ(v.zmizelo, 1);
    QStringList ulozene;
    for (const PrijatyDoklad& d : v.doklady)
        ulozene << d.messId;
    EXPECT_EQ(ulozene, (QStringList{QStringLiteral("<z1@test>"), QStringLiteral("<z3@test>")}));
    EXPECT_TRUE(v.neprijate.isEmpty());
    EXPECT_TRUE(prubeh.chyby.isEmpty()) << prubeh.chyby.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<z2@test>'")), 0);
    // Two messages were moved by this run and one by the other workstation.
    EXPECT_EQ(pocet_zprav(QStringLiteral("Prectene")), 3);
}

namespace {

// The real transport, counting the headers (TOP) and the whole messages (RETR) it was asked for.
class PocitanaSchranka : public Schranka {
public:
    // The counters belong to the caller and are held by reference, so they must outlive the
    // transport. They can thus be read after the run has ended and its transport is gone.
    PocitanaSchranka(const NastaveniSchranky& n, QSet<int>& hlavicek, int& zprav)
        : m_s(vytvor_schranku(n)), m_hlavicek(hlavicek), m_zprav(zprav) {}
    void pripoj() override { m_s->pripoj(); }
    QVector<ZpravaSchranky> seznam() override { return m_s->seznam(); }
    QByteArray hlavicka(const ZpravaSchranky& z) override {
        // A set of message numbers, so a header read twice for one message counts once; the
        // question is which messages were asked for.
        m_hlavicek.insert(z.cislo);
        return m_s->hlavicka(z);
    }
    QByteArray zprava(const ZpravaSchranky& z) override {
        // Counts the calls, not the messages: a second reading of the same message would raise it
        // and fail the test. It is raised before the call, so a failed reading counts as well.
        ++m_zprav;
        return m_s->zprava(z);
    }
    Presun presun(const QVector<ZpravaSchranky>& z, const QString& s) override { return m_s->presun(z, s); }
    void odpoj() override { m_s->odpoj(); }
    bool pouzitelna() const override { return m_s->pouzitelna(); }

private:
    std::unique_ptr<Schranka> m_s;
    QSet<int>& m_hlavicek; // the numbers of the messages whose header was read
    int& m_zprav;
};

} // namespace

// A new POP3 message is read once, whole: its Message-ID comes from what is stored. A message known
// by its Message-ID (stored by another workstation, whose unique ids this one has not seen) is
// still known, at the cost of reading it; one too large for the database has only its header read.
TEST_F(Prijem, NovaZpravaPop3JednimPrikazem) {
    MaxPaket limit(2 * 1024 * 1024);
    for (int i = 1; i <= 3; ++i)
        dorucit(zprava(QStringLiteral("Z%1").arg(i), QStringLiteral("<j%1@test>").arg(i).toUtf8(),
                       sFakturou(QStringLiteral("j%1.pdf").arg(i), QString::number(i))));
    // More than 3 MiB against the limit of 2 MiB. Delivered last, it is message number 4, the
    // number the checks of the read headers expect.
    QByteArray velke = pdf(QStringLiteral("velké"));
    velke.append(QByteArray(3 * 1024 * 1024, '\n'));
    dorucit(zprava(QStringLiteral("Velká"), "<jvelka@test>", {Cast{"application/pdf", "filename=\"velky.pdf\"", velke}}));
    nastavPop3(false);
    QDir(klice.filePath(QStringLiteral("pamet"))).removeRecursively();
    QSet<int> hlavicek;
    int zprav = 0;
    const auto tovarna = [&](const NastaveniSchranky& n) {
        return std::make_unique<PocitanaSchranka>(n, hlavicek, zprav);
    };
    const VysledekPrijmu v = spustVe(db, ini, slozka.slozka(), klice, prubeh, tovarna);
    QStringList ulozene;
    for (const PrijatyDoklad& d : v.doklady)
        ulozene << d.messId;
    EXPECT_EQ(ulozene, (QStringList{QStringLiteral("<j1@test>"), QStringLiteral("<j2@test>"), QStringLiteral("<j3@test>")}));
    ASSERT_EQ(v.neprijate.size(), 1);
    EXPECT_EQ(v.neprijate[0].messId, QStringLiteral("<jvelka@test>"));
    // Three calls for three small messages: had the run read their headers first and then the
    // whole, the set of headers below would hold their numbers too.
    EXPECT_EQ(zprav, 3) << "each new message read once";
    EXPECT_EQ(hlavicek, QSet<int>{4}) << "only the message too large has its header read";
    // The state after the first run, kept so that the second can be shown to add neither a queue
    // row nor a message record.
    const int radku = pocet(db, QStringLiteral("select count(*) as n from vorna_message"));
    const int zaberu = pocet(db, QStringLiteral("select count(*) as n from vornafpdf_zprava"));

    // Another workstation: the same messages, none of their unique ids seen.
    QDir(klice.filePath(QStringLiteral("pamet"))).removeRecursively();
    hlavicek.clear();
    zprav = 0;
    const VysledekPrijmu v2 = spustVe(db, ini, slozka.slozka(), klice, prubeh, tovarna);
    EXPECT_TRUE(v2.doklady.isEmpty());
    EXPECT_TRUE(v2.neprijate.isEmpty()) << "the large one is recorded once";
    EXPECT_EQ(zprav, 3) << "a message known by its Message-ID costs its reading";
    // The large message cannot be fetched to learn its Message-ID, so the header is read again on
    // a workstation that has not seen it.
    EXPECT_EQ(hlavicek, QSet<int>{4});
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), radku) << "nothing stored twice";
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vornafpdf_zprava")), zaberu);

    // This workstation again: every unique id seen, nothing read.
    hlavicek.clear();
    // Both counters start anew, since the same factory writes into them in all three runs.
    zprav = 0;
    const VysledekPrijmu v3 = spustVe(db, ini, slozka.slozka(), klice, prubeh, tovarna);
    EXPECT_TRUE(v3.doklady.isEmpty());
    EXPECT_TRUE(v3.neprijate.isEmpty());
    EXPECT_EQ(zprav, 0);
    EXPECT_TRUE(hlavicek.isEmpty());
}

// Known means the same message: another message under a known Message-ID is stored under a derived
// id, the same message delivered again is not stored again; the next runs find nothing new.
TEST_F(Prijem, ZnameMessageIdSJinymObsahem) {
    // Two contents of 609 bytes each, differing in their letters alone. With the same id, subject,
    // sender and attachment name, neither the header nor the size can tell the messages apart.
    const QByteArray a = "%PDF-1.4\n" + QByteArray(600, 'A'), b = "%PDF-1.4\n" + QByteArray(600, 'B');
    const QByteArray prvni = zprava(QStringLiteral("Faktura"), "<stejne@test>", {Cast{"application/pdf", "filename=\"a.pdf\"", a}});
    const QByteArray jina = zprava(QStringLiteral("Faktura"), "<stejne@test>", {Cast{"application/pdf", "filename=\"a.pdf\"", b}});
    ASSERT_EQ(prvni.size(), jina.size()) << "the same size: only the content tells them apart";
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        obnov_schema();
        vyprazdni_schranku();
        QFile::remove(ini.path());
        QDir(klice.filePath(QStringLiteral("pamet"))).removeRecursively();
        if (imap)
            nastavImap(false);
        else
            nastavPop3(false);
        dorucit(prvni);
        // The first message is stored under its own id and gives the run after it something to
        // compare with.
        ASSERT_EQ(spust().doklady.size(), 1);
        dorucit(jina);
        dorucit(prvni); // delivered once more
        // Two messages wait under a known id: another content, which is new, and a repeat of the
        // stored one. Exactly one document may come out of them.
        const VysledekPrijmu v = spust();
        ASSERT_EQ(v.doklady.size(), 1);
        EXPECT_TRUE(v.doklady[0].messId.endsWith(QStringLiteral("@jiny-obsah>"))) << v.doklady[0].messId.toStdString();
        // The derived id has to belong to the other content. Had the run mixed up the two, the
        // bytes of `a` would stand here.
        EXPECT_EQ(cti(v.doklady[0].cesta), b);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), 2);
        // The derived id is not the one the sender gave, so the record keeps the original beside
        // it. Later runs find the other content through that column.
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vornafpdf_zprava where puvodni_id = '<stejne@test>'")), 1);
        if (imap) {
            EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 1) << "the copy of a message stored just now is left to its run";
        }
        // A later run: nothing new, and the copy of the known message leaves INBOX.
        db.prikaz(QStringLiteral("update vornafpdf_zprava set ulozeno = now() - interval 1 hour"));
        const VysledekPrijmu znovu = spust();
        EXPECT_TRUE(znovu.doklady.isEmpty());
        EXPECT_EQ(znovu.novych, 0);
        if (imap) {
            // The record has been made an hour old, so the copy is no longer left to the run that
            // stored the message and moves out as a known one.
            EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")), 0);
            EXPECT_EQ(znovu.presunutoZnamych, 1);
        }
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), 2);
    }
}

// The accounting system changed vorna_message (a column added, one widened) after _nmess was made:
// _nmess follows before the run stores anything, its waiting rows kept, and the rows pass between
// the tables by the names of their columns.
TEST_F(Prijem, PracovniTabulkaSleduje) {
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    nastavImap(false);
    // The first run makes _nmess in the shape vorna_message has at this time, and leaves a waiting
    // row in it that the change must carry over.
    ASSERT_EQ(spust().doklady.size(), 1);
    // One column is added and one widened, the two kinds of change to be followed. The default of
    // the new column serves as a mark: a row that got it went through the new shape.
    db.prikaz(QStringLiteral("alter table vorna_message add column ucetni_poznamka varchar(40) not null default 'nova', "
                             "modify predmet varchar(700) not null default ''"));
    dorucit(zprava(QStringLiteral("B"), "<b@test>", sFakturou(QStringLiteral("b.pdf"), QStringLiteral("b"))));
    const VysledekPrijmu v = spust();
    EXPECT_TRUE(v.neprijate.isEmpty()) << (v.neprijate.isEmpty() ? std::string() : v.neprijate[0].duvod.toStdString());
    ASSERT_EQ(v.doklady.size(), 1);
    const DbVysledek sloupce = db.dotaz(QStringLiteral(
        "select column_name as n, column_type as t from information_schema.columns where table_schema = database() "
        "and table_name = '_nmess' and column_name in ('ucetni_poznamka', 'predmet') order by column_name"));
    // Sorted by column name: predmet comes first with varchar(700), ucetni_poznamka second with
    // varchar(40).
    ASSERT_EQ(sloupce.pocet(), 2);
    EXPECT_EQ(sloupce[0].text(QStringLiteral("t")), QStringLiteral("varchar(700)"));
    EXPECT_EQ(sloupce[1].text(QStringLiteral("t")), QStringLiteral("varchar(40)"));
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from _nmess where ucetni_poznamka = 'nova'")), 2)
        << "the first batch's waiting row stayed";
    // A decision is written back through the changed tables.
    zapis_zpravu_zpet(db, QStringLiteral("<b@test>"), QStringLiteral("b.pdf"), QStringLiteral("zpracován"));
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<b@test>' and stav = 'zpracován'")), 1);
    // The count without the state shows that the decision changed the waiting row and did not add
    // a second one beside it.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where mess_id = '<b@test>'")), 1);
    // A second run finds nothing to change.
    EXPECT_NO_THROW(spust());
}

// Two runs converting the plain password at once never leave a reader the stored form with "D" or
// the plain one with "C".
TEST_F(Prijem, HesloSePreviSJednimZapisem) {
    nastavImap(false);
    const QString klic = klice.filePath(QStringLiteral("heslo.klic"));
    // The stored form is worked out beforehand with the key from the same file. The comparison
    // below relies on one password and one key giving one and the same stored form.
    const QString ulozene = zasifruj_heslo(posta().heslo, klic_hesla(klic));
    // Shared between the two threads, hence atomic. The reader counts and the checks are made
    // after the join.
    std::atomic<bool> konec{false};
    std::atomic<int> smisenych{0}, precteno{0};
    std::thread ctenar([&] {
        // The reader opens the settings through an object of its own, as another workstation
        // would, so it sees what is in the file.
        const IniSoubor cteni(ini.path());
        while (!konec.load()) {
            const NastaveniPosty n = NastaveniPosty::nacti(cteni);
            ++precteno;
            // Two pairs are valid: "D" with the plain password, "C" with the stored form. Whatever
            // else the reader meets is a mixture from between two writes.
            const bool prosty = n.passtype == QStringLiteral("D") && n.emailpass == posta().heslo;
            const bool ulozeny = n.passtype == QStringLiteral("C") && n.emailpass == ulozene;
            if (!prosty && !ulozeny)
                ++smisenych;
        }
    });
    for (int i = 0; i < 300; ++i) {
        // Both keys go out in one call. Written one after the other, the plain password could for
        // a moment stand beside the "C" of the round before, and a reader would try to decode it.
        ini.writeStrings(QStringLiteral("POP3"), {{QStringLiteral("Emailpass"), posta().heslo}, {QStringLiteral("Passtype"), QStringLiteral("D")}});
        // Turns the plain form back into the stored one, so the file changes twice in each of the
        // 300 rounds and the reader has many chances to come in between.
        PrijemPosty::heslo(ini, NastaveniPosty::nacti(ini), klic);
    }
    konec = true;
    ctenar.join();
    // Without a single reading the next check would hold without having tested anything.
    EXPECT_GT(precteno.load(), 0);
    EXPECT_EQ(smisenych.load(), 0);
}

// A fault of this computer (a full disk at several sizes, a working file that cannot be written)
// ends the run with a message naming the folder and its free space; no message is recorded as
// rejected, and with room the next run stores every message exactly once.
TEST_F(Prijem, PlnyDiskUkonciBehAZpravyNechaProDalsi) {
    // The settings, the key and the memory of unique ids stay in the fixture's folders. Just the
    // program folder lies on the small disk, so the lack of room strikes the files of the
    // messages.
    nastavImap(false);
    // Declared before the disk, so the folder is removed after the disk object that uses it as its
    // mount point is gone.
    QTemporaryDir pripojeni;
    MalyDisk disk(3, pripojeni.path());
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    constexpr int kZprav = 4;
    // One document takes over 100 KiB and the four together over 400 KiB, besides the message
    // files. The steps make the disk fill up at different points: 40 is too little for the first
    // document, larger ones let some through.
    for (const int volneKb : {40, 130, 250, 370, 450}) {
        SCOPED_TRACE(volneKb);
        obnov_schema();
        vyprazdni_schranku();
        // The disk is used again for each size, so the files of the last round go first. The paths
        // are joined without a separator, which requires disk.slozka() to end with a slash.
        for (const QString& d : QDir(disk.slozka()).entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot))
            if (d != QStringLiteral(".vypln"))
                QFileInfo(disk.slozka() + d).isDir() ? (void)QDir(disk.slozka() + d).removeRecursively()
                                                     : (void)QFile::remove(disk.slozka() + d);
        QHash<QString, QByteArray> obsahy;
        for (int i = 0; i < kZprav; ++i) {
            QByteArray velke = pdf(QStringLiteral("velké %1").arg(i));
            QByteArray nahodne(100 * 1024, Qt::Uninitialized);
            // The seed comes from the size and the index, 400 to 403 in the first round, so each
            // run of the test has the same bytes and no two messages share theirs. 102400 bytes
            // divide by 4 without a rest, so the uninitialised buffer is filled to its end.
            QRandomGenerator(quint32(volneKb * 10 + i)).fillRange(reinterpret_cast<quint32*>(nahodne.data()), nahodne.size() / 4);
            velke.append(nahodne);
            obsahy.insert(QStringLiteral("<disk%1@test>").arg(i), velke);
            dorucit(zprava(QStringLiteral("Velká %1").arg(i), QStringLiteral("<disk%1@test>").arg(i).toUtf8(),
                           {Cast{"application/pdf", "filename=\"velka.pdf\"", velke}}));
        }
        // Set after the cleaning and just before the run, so that the stated room is what the run
        // really finds.
        ASSERT_TRUE(disk.nechVolne(volneKb));
        ZaznamPrubehu p;
        try {
            spustVe(db, ini, disk.slozka(), klice, p);
            ADD_FAILURE() << "a full disk ended as a success";
        } catch (const ChybaZapisu& e) {
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("Ve složce %1").arg(QDir::cleanPath(disk.slozka())))) << e.zprava().toStdString();
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("zbývá volných"))) << e.zprava().toStdString();
        }
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message where stav <> ''")), 0)
            << "no message recorded as rejected";
        // How many messages were stored before the room ran out depends on the size, so it is
        // measured. The rest must add up to it: with 2 stored, 2 remain in INBOX and the next run
        // brings 2.
        const qint64 predtim = pocet(db, QStringLiteral("select count(*) as n from vorna_message"));
        EXPECT_LT(predtim, kZprav);
        // A message that left INBOX may still be there flagged as deleted, so flagged ones are
        // taken off. What was not stored must remain without the flag.
        EXPECT_EQ(pocet_zprav(QStringLiteral("INBOX")) - pocet_smazanych(QStringLiteral("INBOX")), kZprav - predtim);
        ASSERT_TRUE(disk.nechVolne(2500));
        const VysledekPrijmu v = spustVe(db, ini, disk.slozka(), klice, p);
        EXPECT_EQ(v.doklady.size(), kZprav - predtim);
        // Four different ids here and four rows in all in the next check: nothing lost and nothing
        // stored twice over the two runs.
        EXPECT_EQ(pocet(db, QStringLiteral("select count(distinct mess_id) as n from vorna_message where stav = ''")), kZprav);
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), kZprav);
        for (const PrijatyDoklad& d : v.doklady)
            EXPECT_EQ(cti(d.cesta), obsahy.value(d.messId)) << "stored whole";
    }
    // The run's working file of the message cannot be written (a folder of that name).
    obnov_schema();
    vyprazdni_schranku();
    dorucit(zprava(QStringLiteral("A"), "<a@test>", sFakturou(QStringLiteral("a.pdf"), QStringLiteral("a"))));
    const QString pracovni =
        QDir(slozka_behu_programu(QStringLiteral("propojeni"), slozka.slozka())).filePath(QStringLiteral("_mess.eml"));
    // A folder takes the name of the file the run has to write. This time it lies in the run's own
    // place below "propojeni", unlike in MessageWorkingFileIsTheRunsOwn, so it does stop the run.
    ASSERT_TRUE(QDir().mkpath(pracovni));
    EXPECT_THROW(spust(), ChybaZapisu);
    // No row at all: the fault is this computer's, and a rejected row would make later runs skip a
    // good message.
    EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from vorna_message")), 0);
    ASSERT_TRUE(QDir(pracovni).removeRecursively());
    EXPECT_EQ(spust().doklady.size(), 1);
}

// Two workstations start a run at the same moment after the accounting system changed
// vorna_message: both bring _nmess to the new columns without an error, the change made once.
TEST_F(Prijem, PracovniTabulkuPrizpusobiDvaBehyNaraz) {
    // The working table has to exist before vorna_message changes, so that both threads adapt it
    // and neither creates it.
    zajisti_tabulky_fronty(db);
    // Whether the two threads really meet depends on timing, so it is tried five times. Each round
    // adds a column of another name, which gives both of them a change to make.
    for (int kolo = 0; kolo < 5; ++kolo) {
        SCOPED_TRACE(kolo);
        db.prikaz(QStringLiteral("alter table vorna_message add column sloupec_%1 int null default %1").arg(kolo));
        std::latch start(2);
        QString chyby[2];
        std::vector<std::thread> vlakna;
        for (int s = 0; s < 2; ++s)
            vlakna.emplace_back([&, s] {
                DbSpojeni spojeni;
                spojeni.nastav(nastaveni_testdb());
                spojeni.nastavTrace(QString());
                // The connection is made before the latch for the same reason as in the test with
                // two workstations: both threads then begin the change together.
                spojeni.pripoj();
                start.arrive_and_wait();
                try {
                    zajisti_tabulky_fronty(spojeni);
                } catch (const Chyba& e) {
                    // Each thread writes to its own element, so no lock is needed, and the texts
                    // are read after the join.
                    chyby[s] = e.zprava();
                }
            });
        for (std::thread& t : vlakna)
            t.join();
        EXPECT_EQ(chyby[0], QString());
        EXPECT_EQ(chyby[1], QString());
        EXPECT_EQ(pocet(db, QStringLiteral("select count(*) as n from information_schema.columns where table_schema = "
                                           "database() and table_name = '_nmess' and column_name = ?"),
                        {DbHodnota::text(QStringLiteral("sloupec_%1").arg(kolo))}),
                  1);
    }
    // The columns come as one list divided by commas, so their number is the number of commas plus
    // one. It has to equal the number in vorna_message, the five new ones included.
    EXPECT_EQ(sloupce_fronty(db).count(QLatin1Char(',')) + 1,
              pocet(db, QStringLiteral("select count(*) as n from information_schema.columns where table_schema = "
                                       "database() and table_name = 'vorna_message'")));
}

namespace {

// The expected answer for one id: whether it is known, whether its copy may leave INBOX, and
// whether the content has to be compared before that.
struct OcekavaZnama {
    const char* popis;
    QString id;
    bool znama, presunout, overit;
};

} // namespace

// What the queue knows of a slice of the list, from the two statements over the whole list: the
// server's comparison (another case, trailing blanks), a message only recorded as refused, one
// stored just now, a digest kept under the id itself or under the original of a derived id, an id
// asked twice, an empty one.
TEST_F(Prijem, ZnameZpravyZaCelySeznam) {
    // Creates the tables without a run, so the rows below can be put in by hand and their ages and
    // digests chosen.
    zajisti_tabulky_fronty(db);
    // The rows differ in what decides the answer. <a> is an hour old with a digest, <b> was stored
    // just now, <c> is refused with no message kept, <g> is refused with the message kept. <e>
    // exists only as the original of a derived id, while <f> has a queue row and its digest under
    // a derived id.
    sql(QStringLiteral(
        "insert into vorna_message (mess_id, nazev_pdf, stav, eml) values ('<a@test>', 'a.pdf', '', null), "
        "('<b@test>', 'b.pdf', '', null), ('<c@test>', '', 'odmítnut', null), ('<f@test>', 'f.pdf', '', null), "
        "('<g@test>', '', 'odmítnut', 'From: x');\n"
        "insert into vornafpdf_zprava (mess_id, ulozeno, otisk, puvodni_id) values "
        "('<a@test>', now() - interval 1 hour, repeat('a', 64), null), ('<b@test>', now(), null, null), "
        "('<c@test>', now() - interval 1 hour, null, null), ('<e-odvozene@jiny-obsah>', now(), repeat('e', 64), '<e@test>'), "
        "('<f-odvozene@jiny-obsah>', now() - interval 1 hour, repeat('f', 64), '<f@test>'), "
        "('<g@test>', null, null, null);\n"));
    // Read as rules: a stored message may be moved once its record is old, a refused one when its
    // whole text was kept, and the content is compared where a digest exists. The queue row
    // decides whether an id is known, so <e> is unknown in spite of its derived record.
    const QVector<OcekavaZnama> pripady{
        {"stored long ago, digest kept", QStringLiteral("<a@test>"), true, true, true},
        {"another case", QStringLiteral("<B@TEST>"), true, false, false},
        {"stored just now: left to its run", QStringLiteral("<b@test>"), true, false, false},
        {"only recorded as refused", QStringLiteral("<c@test>"), true, false, false},
        {"unknown", QStringLiteral("<d@test>"), false, false, false},
        {"empty", QString(), false, false, false},
        {"only a derived id stored under it", QStringLiteral("<e@test>"), false, false, false},
        {"digest under a derived id", QStringLiteral("<f@test>"), true, true, true},
        {"refused, the whole message kept", QStringLiteral("<g@test>"), true, true, false},
        {"asked twice", QStringLiteral("<a@test>"), true, true, true},
        {"a trailing blank", QStringLiteral("<a@test> "), true, true, true},
    };
    QVector<QString> seznam;
    for (const OcekavaZnama& p : pripady)
        seznam.append(p.id);
    const QVector<ZnamaZprava> zname = zname_zpravy(db, seznam);
    // One answer for each position asked, in the same order. The repeated id, the empty one and
    // the unknown ones have to keep their places, or all the answers behind them would shift.
    ASSERT_EQ(zname.size(), pripady.size());
    for (int i = 0; i < pripady.size(); ++i) {
        SCOPED_TRACE(pripady[i].popis);
        EXPECT_EQ(zname[i].znama, pripady[i].znama);
        EXPECT_EQ(zname[i].presunout, pripady[i].presunout);
        EXPECT_EQ(zname[i].overitObsah, pripady[i].overit);
        // The same answer as a look-up of that message alone.
        const ZnamaZprava sama = zname_zpravy(db, {pripady[i].id}).value(0);
        // Looking up one id must agree with looking up the whole list, so neither the neighbours
        // in the list nor the repeated id may influence an answer.
        EXPECT_EQ(sama.znama, zname[i].znama);
        EXPECT_EQ(sama.presunout, zname[i].presunout);
        EXPECT_EQ(sama.overitObsah, zname[i].overitObsah);
    }
}
