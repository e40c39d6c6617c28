// The headless mailbox run `vornafpdf-import --posta` against the Dovecot server of
// scripts/testmail.sh and the test database: what it stores and lists, a second run, the settings
// from the program folder or from --ini, and its exit codes.
#include "core/database/db.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/mail/prijem.h"
#include "tests/import/beh.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, the same as an empty file. A check that some text
// is absent would therefore pass on a missing file too, so it needs another check that the file is
// there.
QByteArray cti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two parts, but only the PDF gives a record: the tests expect one row per message, so the text
// body must not count as a document.
QVector<Cast> sFakturou(const QString& nazev, const QString& text) {
    return {Cast{"text/plain; charset=utf-8", {}, "Text zprávy"}, pdf_cast(nazev, text)};
}

// The trigger "odmitni": an insert into vorna_message that meets `podminka` fails ("zapis odmitnut").
void odmitej_zapis(const QString& podminka) {
    // The trigger body holds semicolons of its own, so the delimiter is changed to // around it.
    // `podminka` goes into the SQL as it stands and sees the row being inserted as `new`. The
    // message text set here is what the tests look for in the output of the run.
    sql(u"delimiter //\ncreate trigger odmitni before insert on vorna_message for each row if "_s + podminka +
        u" then signal sqlstate '45000' set message_text = 'zapis odmitnut'; end if; //\ndelimiter ;\n"_s);
}

// Runs the built import as a child process and checks its exit code, its two outputs, the files it
// leaves, the database and the mailbox. SetUp gives each test an empty schema, an empty mailbox
// and a home of its own. A test then delivers messages, writes the settings into a program folder
// and calls prijmi, as often as it needs; `db` reads the result over a separate connection. The
// home lasts for the whole test, so a later run finds the password key an earlier one left there.
class PostaBezOkna : public ::testing::Test {
  public:
    void SetUp() override {
        obnov_schema();
        vyprazdni_schranku();
        ASSERT_TRUE(domov.isValid());
        db.nastavTrace(QString());
        db.nastav(nastaveni_testdb());
        // The password key goes where the window keeps it: below the user's configuration folder.
        prostredi.insert(u"HOME"_s, domov.path());
        // Set as well as HOME because an inherited XDG_CONFIG_HOME takes precedence over the
        // default below HOME; without this line the key could land in the real configuration of
        // whoever runs the tests.
        prostredi.insert(u"XDG_CONFIG_HOME"_s, domov.filePath(u"config"_s));
    }

    // Section POP3 of `soubor`: the plain IMAP or POP3 port of the test server on loopback.
    static void nastavSchranku(const QString& soubor, bool imap, const QString& heslo = posta().heslo,
                               const QString& prectene = {}) {
        // Writes only the keys named here and leaves the others in the file. A second call on the
        // same file puts the plain password back over the stored form, but does not clear a
        // Slozka_prectene or the server key of the other protocol.
        IniSoubor ini(soubor);
        const QString s = u"POP3"_s;
        ini.writeString(s, imap ? u"IMAPserver"_s : u"POP3server"_s,
                        posta().host + u":%1"_s.arg(imap ? posta().imap : posta().pop3));
        // The ports written above speak plain IMAP and POP3, so encryption has to be off.
        ini.writeString(s, u"SSL"_s, u"ne"_s);
        ini.writeString(s, u"Emailuser"_s, posta().uzivatel);
        ini.writeString(s, u"Emailpass"_s, heslo);
        // D goes with a password in plain text. A run that reads it writes the password back in
        // its stored form and changes this to C, which the tests check.
        ini.writeString(s, u"Passtype"_s, u"D"_s);
        if (!prectene.isEmpty())
            ini.writeString(s, u"Slozka_prectene"_s, prectene);
    }

    // Waits for the end of the run. `dalsi` comes after --posta, so passing {"--posta"} gives the
    // option twice.
    Beh prijmi(const Slozka& s, const QStringList& dalsi = {}) {
        return dokonci(s.spust(QStringList{u"--posta"_s} + dalsi, domov.path(), prostredi));
    }
    // The query must name its column `n` and return at least one row, which a count(*) without
    // grouping does even on an empty table.
    qint64 pocet(const QString& dotaz) { return db.dotaz(dotaz)[0].cele(u"n"_s); }
    // Only folders whose names start with 20 count as batches, so other folders below the program
    // folder do not disturb the checks. The result holds bare names; s.cesta() makes paths of
    // them.
    QStringList davky(const Slozka& s) { return QDir(s.cesta()).entryList({u"20*"_s}, QDir::Dirs); }

    QTemporaryDir domov;
    QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
    DbSpojeni db;
};

// The first message keeps the default sender and date of zprava(), the second sets its own, so a
// run that mixed up the two headers would show.
TEST_F(PostaBezOkna, StoresEveryNewDocumentAsWaitingAndListsIt) {
    dorucit(zprava(u"Faktura 1"_s, "<f1@dodavatel.cz>", sFakturou(u"faktura_1.pdf"_s, u"jedna"_s)));
    dorucit(zprava(u"Faktura 2"_s, "<f2@dodavatel.cz>", sFakturou(u"faktura_2.pdf"_s, u"dvě"_s), "Jiný <jiny@firma.cz>",
                   "Tue, 17 Oct 2023 09:00:00 +0000"));
    Slozka s;
    s.nastaveni();
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);

    const Beh b = prijmi(s);
    EXPECT_EQ(b.kod, 0) << b.chyby.toStdString();
    EXPECT_EQ(b.chyby, QString());
    ASSERT_EQ(b.radky.size(), 2);
    const struct {
        const char* messId;
        const char* soubor;
        const char* obsah;
        const char* odesilatel;
        const char* predmet;
        QDateTime doslo;
    } ocekavane[] = {
        {"<f1@dodavatel.cz>", "faktura_1.pdf", "jedna", "faktury@dodavatel.cz", "Faktura 1",
         QDateTime(QDate(2023, 10, 16), QTime(8, 15), Qt::UTC)},
        {"<f2@dodavatel.cz>", "faktura_2.pdf", "dvě", "jiny@firma.cz", "Faktura 2",
         QDateTime(QDate(2023, 10, 17), QTime(9, 0), Qt::UTC)},
    };
    // An ASSERT, since d[0] is used further down.
    const QStringList d = davky(s);
    ASSERT_EQ(d.size(), 1) << "one batch folder below the program folder";
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const auto& o = ocekavane[i];
        const QJsonObject& r = b.radky[i];
        EXPECT_EQ(r[u"vysledek"_s].toString(), u"ceka"_s);
        EXPECT_EQ(r[u"mess_id"_s].toString(), QString::fromUtf8(o.messId));
        EXPECT_EQ(r[u"odesilatel"_s].toString(), QString::fromUtf8(o.odesilatel));
        EXPECT_EQ(r[u"predmet"_s].toString(), QString::fromUtf8(o.predmet));
        // Compares moments, not texts: 10:15+02:00 equals the expected 08:15 UTC, so the test does
        // not depend on the time zone of the machine.
        EXPECT_EQ(QDateTime::fromString(r[u"doslo"_s].toString(), Qt::ISODate), o.doslo) << r[u"doslo"_s].toString().toStdString();
        // A time without an offset would be parsed as local time and could still match above on a
        // machine running in UTC. The pattern insists on the offset or Z.
        EXPECT_TRUE(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d([+-]\\d\\d:\\d\\d|Z)$"_s)
                        .match(r[u"doslo"_s].toString())
                        .hasMatch())
            << "with its offset: " << r[u"doslo"_s].toString().toStdString();
        const QString soubor = r[u"soubor"_s].toString();
        EXPECT_EQ(QFileInfo(soubor).fileName(), QString::fromUtf8(o.soubor));
        // The slash keeps out a neighbouring folder whose name merely begins with the name of the
        // batch.
        EXPECT_TRUE(soubor.startsWith(s.cesta(d[0]) + u'/')) << soubor.toStdString();
        // The file must equal the PDF built again from the same text, and the loop below compares
        // both tables with the file, so all three copies are the same bytes.
        EXPECT_EQ(cti(soubor), pdf(QString::fromUtf8(o.obsah)));
        // The document is expected in both tables under the same column names. A table name cannot
        // be a bound parameter, so it is joined into the text; the Message-ID is bound.
        for (const QString& tabulka : {u"_nmess"_s, u"vorna_message"_s}) {
            SCOPED_TRACE(tabulka.toStdString());
            const DbVysledek z = db.dotaz(u"select nazev_pdf, stav, pdf from "_s + tabulka + u" where mess_id = ?"_s,
                                          {DbHodnota::text(QString::fromUtf8(o.messId))});
            ASSERT_EQ(z.pocet(), 1);
            EXPECT_EQ(z[0].text(u"nazev_pdf"_s), QString::fromUtf8(o.soubor));
            EXPECT_EQ(z[0].text(u"stav"_s), QString()) << "waiting: nothing decided";
            EXPECT_EQ(z[0].bajty(u"pdf"_s), cti(soubor));
        }
    }
    EXPECT_TRUE(QFileInfo::exists(s.cesta(d[0] + u"/protokol.txt"_s)));
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_pdf_zasobnik"_s), 0) << "nothing saved into the inbox";
    // The password: written back in its stored form, the key in the user's configuration folder.
    EXPECT_TRUE(QFileInfo::exists(domov.filePath(u"config/vornafpdf/heslo.klic"_s)));
    const IniSoubor ini(s.cesta(u"vornafpdf.ini"_s));
    EXPECT_EQ(ini.readString(u"POP3"_s, u"Passtype"_s), u"C"_s);
    // The Passtype just read shows that the file exists, so this cannot pass merely because cti()
    // returned nothing.
    EXPECT_FALSE(cti(ini.path()).contains(posta().heslo.toUtf8()));
    EXPECT_FALSE(b.vystup.contains(posta().heslo.toUtf8()));

    // The next run finds nothing new and says nothing; the stored form of the password is read.
    const Beh znovu = prijmi(s);
    EXPECT_EQ(znovu.kod, 0) << znovu.chyby.toStdString();
    EXPECT_TRUE(znovu.vystup.isEmpty()) << znovu.vystup.toStdString();
    EXPECT_EQ(znovu.chyby, QString());
    // Still the two rows of the first run, both undecided: the second run neither added a row nor
    // changed the state.
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where stav = ''"_s), 2);
}

TEST_F(PostaBezOkna, AllSettingsFromIniOverPop3) {
    dorucit(zprava(u"Pop"_s, "<pop@test>", sFakturou(u"pop.pdf"_s, u"pop"_s)));
    Slozka s; // no settings in the program folder
    // One file carries the database settings and the [POP3] section together. The program folder
    // has neither, so the run can succeed only if it takes both from --ini.
    const QString ini = domov.filePath(u"jinde.ini"_s);
    zapis_nastaveni_testdb(ini);
    nastavSchranku(ini, false);
    const Beh b = prijmi(s, {u"--ini"_s, ini});
    EXPECT_EQ(b.kod, 0) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"mess_id"_s].toString(), u"<pop@test>"_s);
    EXPECT_TRUE(QFileInfo::exists(b.radky[0][u"soubor"_s].toString()));
    EXPECT_EQ(davky(s).size(), 1) << "the batch folder stays below the program folder";
    EXPECT_EQ(IniSoubor(ini).readString(u"POP3"_s, u"Passtype"_s), u"C"_s) << "the password stored in FILE";
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id = '<pop@test>' and stav = ''"_s), 1);
}

TEST_F(PostaBezOkna, MissingSettingsAndWrongCommandLinesExitWithTwo) {
    // This message stays in the mailbox during every run below. No records and one unmarked
    // message in INBOX at the end show that none of them took it over.
    dorucit(zprava(u"A"_s, "<a@test>", sFakturou(u"a.pdf"_s, u"a"_s)));
    Slozka s;
    s.nastaveni();
    // [POP3] missing altogether, and a section without the password
    for (const bool castecne : {false, true}) {
        // The order of the passes matters, because the second adds its keys to the same program
        // folder.
        SCOPED_TRACE(castecne ? "no password" : "no section");
        if (castecne) {
            IniSoubor ini(s.cesta(u"vornafpdf.ini"_s));
            ini.writeString(u"POP3"_s, u"IMAPserver"_s, posta().host + u":%1"_s.arg(posta().imap));
            ini.writeString(u"POP3"_s, u"Emailuser"_s, posta().uzivatel);
        }
        const Beh b = prijmi(s);
        EXPECT_EQ(b.kod, 2);
        EXPECT_TRUE(b.radky.isEmpty());
        // The settings file and the keys it misses, in one Czech line.
        EXPECT_TRUE(b.chyby.contains(s.cesta(u"vornafpdf.ini"_s))) << b.chyby.toStdString();
        EXPECT_TRUE(b.chyby.contains(u"Emailpass"_s)) << b.chyby.toStdString();
        // The first pass lacks both keys and must name both. In the second Emailuser is set, so
        // only Emailpass may be named; that is why the expected value is !castecne.
        EXPECT_EQ(b.chyby.contains(u"Emailuser"_s), !castecne) << b.chyby.toStdString();
        EXPECT_EQ(b.chyby.trimmed().count(u'\n'), 0);
        EXPECT_TRUE(davky(s).isEmpty());
    }
    // From here the section is complete, so exit code 2 in the cases below can come only from the
    // command line.
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
    // These arguments are appended to --posta: the first case runs "--posta a.pdf", the third
    // "--posta --posta".
    const struct {
        const char* popis;
        QStringList argumenty;
    } pripady[] = {
        {"a file", {u"a.pdf"_s}},
        {"a series", {u"--rada"_s, u"1"_s}},
        {"twice", {u"--posta"_s}},
        {"settings file missing", {u"--ini"_s, u"neni.ini"_s}},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.popis);
        const Beh b = prijmi(s, c.argumenty);
        EXPECT_EQ(b.kod, 2);
        EXPECT_TRUE(b.radky.isEmpty());
        EXPECT_FALSE(b.chyby.trimmed().isEmpty());
    }
    // A PostaCA file that is not there is a settings error too.
    IniSoubor(s.cesta(u"vornafpdf.ini"_s)).writeString(u"POP3"_s, u"PostaCA"_s, u"certifikaty/chybi.pem"_s);
    // The section still says SSL=ne, yet the missing certificate file stops the run.
    const Beh ca = prijmi(s);
    EXPECT_EQ(ca.kod, 2) << ca.chyby.toStdString();
    // PostaCA was written as a relative path; the message must give it resolved against the
    // program folder.
    EXPECT_TRUE(ca.chyby.contains(s.cesta(u"certifikaty/chybi.pem"_s))) << ca.chyby.toStdString();
    EXPECT_TRUE(ca.radky.isEmpty());
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 0);
    EXPECT_EQ(pocet_zprav(u"INBOX"_s), 1);
    EXPECT_EQ(pocet_smazanych(u"INBOX"_s), 0);
}

TEST_F(PostaBezOkna, WrongPasswordExitsWithOneAndTheServersAnswerOnly) {
    dorucit(zprava(u"A"_s, "<a@test>", sFakturou(u"a.pdf"_s, u"a"_s)));
    // A string that would not turn up in the output by chance, so finding it there means the
    // password was printed.
    const QString spatne = u"Spatne-Heslo-555"_s;
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        // A new folder for each protocol, since nastavSchranku would leave the IMAPserver key of
        // the first pass beside POP3server.
        Slozka s;
        s.nastaveni();
        nastavSchranku(s.cesta(u"vornafpdf.ini"_s), imap, spatne);
        const Beh b = prijmi(s);
        EXPECT_EQ(b.kod, 1);
        EXPECT_TRUE(b.vystup.isEmpty());
        EXPECT_TRUE(b.chyby.contains(u"Authentication failed"_s)) << b.chyby.toStdString();
        // Nothing was stored: no word of documents stored before the error.
        EXPECT_FALSE(b.chyby.contains(u"Doklady uložené před chybou"_s)) << b.chyby.toStdString();
        EXPECT_TRUE(b.chyby.contains(u"Nic nebylo převzato"_s)) << b.chyby.toStdString();
        EXPECT_TRUE(davky(s).isEmpty()) << "a run that stored nothing leaves no batch folder";
        // Neither the password that was tried nor the right one may appear in either output.
        for (const QString& heslo : {spatne, posta().heslo}) {
            EXPECT_FALSE(b.chyby.contains(heslo));
            EXPECT_FALSE(b.vystup.contains(heslo.toUtf8()));
        }
    }
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 0);
}

TEST_F(PostaBezOkna, MessageNotMovedIsReportedAndTheDocumentStaysWaiting) {
    dorucit(zprava(u"A"_s, "<a@test>", sFakturou(u"a.pdf"_s, u"a"_s)));
    Slozka s;
    s.nastaveni();
    // The folder for read messages does not exist on the server, so the document is stored but the
    // move after it fails.
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true, posta().heslo, u"Neexistuje"_s);
    const Beh b = prijmi(s);
    // The exit code is 1 although the document was stored and listed: the failed move alone is
    // enough.
    EXPECT_EQ(b.kod, 1);
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"mess_id"_s].toString(), u"<a@test>"_s);
    EXPECT_EQ(b.chyby.trimmed(), u"Chyba při přesunu emailu na serveru!"_s);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where stav = ''"_s), 1);
    EXPECT_EQ(pocet_smazanych(u"INBOX"_s), 0);
    // Known by its identifier, it is not stored again.
    const Beh znovu = prijmi(s);
    // Zero, although the message still lies in INBOX: so soon after it was stored the run does not
    // try the move again. The update below sets `ulozeno` back an hour instead of waiting.
    EXPECT_EQ(znovu.kod, 0) << znovu.chyby.toStdString();
    EXPECT_TRUE(znovu.radky.isEmpty());
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 1);
    // A run later (the storing run's time passed) moves it again, and says so when the move fails
    // again; with the folder there it leaves INBOX.
    db.prikaz(u"update vornafpdf_zprava set ulozeno = now() - interval 1 hour"_s);
    const Beh pozdeji = prijmi(s);
    EXPECT_EQ(pozdeji.kod, 1) << pozdeji.chyby.toStdString();
    EXPECT_EQ(pozdeji.chyby.trimmed(), u"Chyba při přesunu emailu na serveru!"_s);
    EXPECT_TRUE(pozdeji.radky.isEmpty());
    // Puts the plain password back but leaves Slozka_prectene at "Neexistuje", because no folder
    // is passed; the next line has to replace it.
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
    IniSoubor(s.cesta(u"vornafpdf.ini"_s)).writeString(u"POP3"_s, u"Slozka_prectene"_s, u"Prectene"_s);
    const Beh presunuto = prijmi(s);
    EXPECT_EQ(presunuto.kod, 0) << presunuto.chyby.toStdString();
    // A moved message may remain in INBOX marked as deleted until it is expunged. Then the sum is
    // 1 - 1 = 0, and after expunging 0 - 0 = 0, so both count as gone.
    EXPECT_EQ(pocet_zprav(u"INBOX"_s) - pocet_smazanych(u"INBOX"_s), 0);
    EXPECT_EQ(pocet_zprav(u"Prectene"_s), 1);
    // Four runs, one record: repeating the move never stores the document again.
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 1);
}

// A message the database refuses is recorded once and reported as its own line; the run goes on
// with the next message and ends with 1; the next run skips it and ends with 0.
TEST_F(PostaBezOkna, MessageThatCannotBeStoredIsReportedAndSkipped) {
    dorucit(zprava(u"Špatná"_s, "<spatna@test>", sFakturou(u"spatny.pdf"_s, u"š"_s)));
    dorucit(zprava(u"Dobrá"_s, "<dobra@test>", sFakturou(u"dobry.pdf"_s, u"d"_s)));
    // The condition is on the file name, not on the Message-ID, so the insert that records the
    // refusal of the message can still pass. The next test blocks the Message-ID and thereby that
    // record too.
    odmitej_zapis(u"new.nazev_pdf = 'spatny.pdf'"_s);
    Slozka s;
    s.nastaveni();
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
    const Beh b = prijmi(s);
    EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
    // The refused message is first in the mailbox and its line comes first; the good one after it
    // shows that the run went on.
    ASSERT_EQ(b.radky.size(), 2) << b.vystup.toStdString();
    EXPECT_EQ(b.radky[0][u"vysledek"_s].toString(), u"neprijato"_s);
    EXPECT_EQ(b.radky[0][u"mess_id"_s].toString(), u"<spatna@test>"_s);
    EXPECT_EQ(b.radky[0][u"predmet"_s].toString(), u"Špatná"_s);
    EXPECT_EQ(b.radky[0][u"odesilatel"_s].toString(), u"faktury@dodavatel.cz"_s);
    EXPECT_TRUE(b.radky[0][u"zprava"_s].toString().contains(u"zapis odmitnut"_s)) << b.vystup.toStdString();
    EXPECT_FALSE(b.radky[0][u"doslo"_s].toString().isEmpty());
    EXPECT_EQ(b.radky[1][u"vysledek"_s].toString(), u"ceka"_s);
    EXPECT_EQ(b.radky[1][u"mess_id"_s].toString(), u"<dobra@test>"_s);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id = '<spatna@test>' and stav = 'odmítnut'"_s), 1);
    // Two were delivered and only the good one moved: 2 - 1 = 1.
    EXPECT_EQ(pocet_zprav(u"INBOX"_s) - pocet_smazanych(u"INBOX"_s), 1) << "the refused message stays";

    const Beh znovu = prijmi(s);
    // The row with the state 'odmítnut' makes the message known, so it is neither tried again nor
    // counted as an error, even though the trigger is still in place.
    EXPECT_EQ(znovu.kod, 0) << znovu.chyby.toStdString();
    EXPECT_TRUE(znovu.vystup.isEmpty()) << znovu.vystup.toStdString();
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id = '<spatna@test>'"_s), 1);
    // The trigger belongs to the table, not to a connection, so it outlasts the run until it is
    // dropped.
    sql(u"drop trigger odmitni;"_s);
}

// A run that ends part-way has already printed the documents it committed.
TEST_F(PostaBezOkna, RunEndingPartWayHasNamedWhatItStored) {
    dorucit(zprava(u"První"_s, "<prvni@test>", sFakturou(u"prvni.pdf"_s, u"1"_s)));
    dorucit(zprava(u"Druhá"_s, "<druha@test>", sFakturou(u"druha.pdf"_s, u"2"_s)));
    // Neither the document nor its record can be written: the run ends at the second message.
    odmitej_zapis(u"new.mess_id = '<druha@test>'"_s);
    Slozka s;
    s.nastaveni();
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
    const Beh b = prijmi(s);
    EXPECT_EQ(b.kod, 1);
    EXPECT_TRUE(b.chyby.contains(u"zapis odmitnut"_s)) << b.chyby.toStdString();
    ASSERT_EQ(b.radky.size(), 1) << b.vystup.toStdString();
    EXPECT_EQ(b.radky[0][u"mess_id"_s].toString(), u"<prvni@test>"_s);
    // The error that ended the run must not take away the file of a document already committed and
    // printed.
    EXPECT_TRUE(QFileInfo::exists(b.radky[0][u"soubor"_s].toString()));
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id = '<prvni@test>' and stav = ''"_s), 1);
    sql(u"drop trigger odmitni;"_s);
}

// The lines come while the run goes on: the run is held inside the store of the second group (a
// named lock the trigger waits for), the lines of the first group, committed together, are read,
// then the run is killed; the held message is not half stored.
TEST_F(PostaBezOkna, EachDocumentIsPrintedWhenCommitted) {
    // Exactly one full group, so the message delivered after the loop is the first of the second
    // group.
    for (int i = 0; i < zprav_ve_skupine; ++i)
        dorucit(zprava(u"Zpráva %1"_s.arg(i), u"<z%1@test>"_s.arg(i).toUtf8(),
                       sFakturou(u"z%1.pdf"_s.arg(i), QString::number(i))));
    dorucit(zprava(u"Druhá skupina"_s, "<druha@test>", sFakturou(u"druha.pdf"_s, u"2"_s)));
    // A named lock belongs to the connection that took it and goes when that connection closes, so
    // this object has to live until the run has been killed.
    DbSpojeni brzda;
    brzda.nastav(nastaveni_testdb());
    brzda.nastavTrace(QString());
    // With a timeout of 0 get_lock returns at once: 1 when the lock was obtained, 0 when another
    // connection holds it. It must be held before the run starts, or the trigger would not wait.
    ASSERT_EQ(brzda.dotaz(u"select get_lock('vorna_test_brzda', 0) as n"_s)[0].cele(u"n"_s), 1);
    // The insert waits up to 120 seconds, twice the 60 seconds allowed for reading below, so the
    // run is still held when the reading ends. @z only takes the result of the call.
    sql(u"delimiter //\ncreate trigger brzdi before insert on vorna_message for each row "
        "if new.mess_id = '<druha@test>' then set @z = get_lock('vorna_test_brzda', 120); end if; //\ndelimiter ;\n"_s);
    Slozka s;
    s.nastaveni();
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
    QProcess* p = s.spust({u"--posta"_s}, domov.path(), prostredi);
    QByteArray vystup;
    const QDeadlineTimer limit(60000);
    // Ends when the whole group has been printed, the time is up or the process has ended. The
    // comparison with NotRunning also lets a process that is still starting through.
    while (vystup.count('\n') < zprav_ve_skupine && !limit.hasExpired() && p->state() != QProcess::NotRunning) {
        p->waitForReadyRead(500);
        vystup += p->readAllStandardOutput();
    }
    // Noted before the kill, after which the state would say nothing about whether the run was
    // being held.
    const bool bezi = p->state() == QProcess::Running;
    // The protocol file names the committed documents too.
    QStringList protokol;
    // Read before the kill, so the lines found were already in the file while the run was going
    // on.
    for (const QString& d : davky(s))
        if (QFileInfo::exists(s.cesta(d + u"/protokol.txt"_s)))
            protokol += split_lines(read_text_file(s.cesta(d + u"/protokol.txt"_s)));
    // Drops the empty element that a closing line break leaves, which would spoil the count below.
    protokol.removeAll(QString());
    p->kill();
    EXPECT_TRUE(p->waitForFinished(30000));
    // This test does not hand the process to dokonci; it waits for it and deletes it itself.
    delete p;
    // Released only after the kill, so the run cannot go on and commit. It has to come before the
    // trigger is dropped, because the waiting insert keeps the table in use and the drop would
    // wait for it.
    brzda.dotaz(u"select release_lock('vorna_test_brzda') as n"_s);
    EXPECT_TRUE(bezi) << "the run was still held at the second group";
    // Without trimmed() the last line break would add an empty element and the count would be one
    // too high.
    const QList<QByteArray> radky = vystup.trimmed().split('\n');
    ASSERT_EQ(radky.size(), zprav_ve_skupine) << vystup.toStdString();
    ASSERT_EQ(protokol.size(), zprav_ve_skupine);
    for (int i = 0; i < zprav_ve_skupine; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(radky[i]).object();
        EXPECT_EQ(o[u"mess_id"_s].toString(), u"<z%1@test>"_s.arg(i));
        EXPECT_EQ(o[u"vysledek"_s].toString(), u"ceka"_s);
        // The path is the first field of a protocol line, before the first '|'. Equal indexes also
        // check that the file and the output keep the same order.
        EXPECT_EQ(protokol[i].section(u'|', 0, 0), o[u"soubor"_s].toString());
    }
    sql(u"drop trigger brzdi;"_s);
    // The pattern matches <z0@test>, <z1@test> and so on, but not <druha@test>, which does not
    // begin with "<z".
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id like '<z%@test>' and stav = ''"_s),
              zprav_ve_skupine);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where mess_id = '<druha@test>'"_s), 0)
        << "the killed run's message is not half stored";
}

} // namespace
