// The headless mailbox run `vornafpdf-import --posta` against the Dovecot server of
// scripts/testmail.sh and the test database: what it stores and lists, a second run, the settings
// from the program folder or from --ini, and its exit codes.
#include "common/db.h"
#include "common/ini.h"
#include "tests/import/beh.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString chybiNastaveni = u"Chybí definice v [POP3] INI: POP3server?, IMAPserver?, Emailpass?, Emailuser?!"_s;

QByteArray cti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QVector<Cast> sFakturou(const QString& nazev, const QString& text) {
    return {Cast{"text/plain; charset=utf-8", {}, "Text zprávy"}, pdf_cast(nazev, text)};
}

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
        prostredi.insert(u"XDG_CONFIG_HOME"_s, domov.filePath(u"config"_s));
    }

    // Section POP3 of `soubor`: the plain IMAP or POP3 port of the test server on loopback.
    static void nastavSchranku(const QString& soubor, bool imap, const QString& heslo = posta().heslo,
                               const QString& prectene = {}) {
        IniSoubor ini(soubor);
        const QString s = u"POP3"_s;
        ini.writeString(s, imap ? u"IMAPserver"_s : u"POP3server"_s,
                        posta().host + u":%1"_s.arg(imap ? posta().imap : posta().pop3));
        ini.writeString(s, u"SSL"_s, u"ne"_s);
        ini.writeString(s, u"Emailuser"_s, posta().uzivatel);
        ini.writeString(s, u"Emailpass"_s, heslo);
        ini.writeString(s, u"Passtype"_s, u"D"_s);
        if (!prectene.isEmpty())
            ini.writeString(s, u"Slozka_prectene"_s, prectene);
    }

    Beh prijmi(const Slozka& s, const QStringList& dalsi = {}) {
        return dokonci(s.spust(QStringList{u"--posta"_s} + dalsi, domov.path(), prostredi));
    }
    qint64 pocet(const QString& dotaz) { return db.dotaz(dotaz)[0].cele(u"n"_s); }
    QStringList davky(const Slozka& s) { return QDir(s.cesta()).entryList({u"20*"_s}, QDir::Dirs); }

    QTemporaryDir domov;
    QProcessEnvironment prostredi = QProcessEnvironment::systemEnvironment();
    DbSpojeni db;
};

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
        EXPECT_EQ(QDateTime::fromString(r[u"doslo"_s].toString(), Qt::ISODate), o.doslo) << r[u"doslo"_s].toString().toStdString();
        const QString soubor = r[u"soubor"_s].toString();
        EXPECT_EQ(QFileInfo(soubor).fileName(), QString::fromUtf8(o.soubor));
        EXPECT_TRUE(soubor.startsWith(s.cesta(d[0]) + u'/')) << soubor.toStdString();
        EXPECT_EQ(cti(soubor), pdf(QString::fromUtf8(o.obsah)));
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
    EXPECT_FALSE(cti(ini.path()).contains(posta().heslo.toUtf8()));
    EXPECT_FALSE(b.vystup.contains(posta().heslo.toUtf8()));

    // The next run finds nothing new and says nothing; the stored form of the password is read.
    const Beh znovu = prijmi(s);
    EXPECT_EQ(znovu.kod, 0) << znovu.chyby.toStdString();
    EXPECT_TRUE(znovu.vystup.isEmpty()) << znovu.vystup.toStdString();
    EXPECT_EQ(znovu.chyby, QString());
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where stav = ''"_s), 2);
}

TEST_F(PostaBezOkna, AllSettingsFromIniOverPop3) {
    dorucit(zprava(u"Pop"_s, "<pop@test>", sFakturou(u"pop.pdf"_s, u"pop"_s)));
    Slozka s; // no settings in the program folder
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
    dorucit(zprava(u"A"_s, "<a@test>", sFakturou(u"a.pdf"_s, u"a"_s)));
    Slozka s;
    s.nastaveni();
    // [POP3] missing altogether, and a section without the password
    for (const bool castecne : {false, true}) {
        SCOPED_TRACE(castecne ? "no password" : "no section");
        if (castecne) {
            IniSoubor ini(s.cesta(u"vornafpdf.ini"_s));
            ini.writeString(u"POP3"_s, u"IMAPserver"_s, posta().host + u":%1"_s.arg(posta().imap));
            ini.writeString(u"POP3"_s, u"Emailuser"_s, posta().uzivatel);
        }
        const Beh b = prijmi(s);
        EXPECT_EQ(b.kod, 2);
        EXPECT_TRUE(b.radky.isEmpty());
        EXPECT_EQ(b.chyby.trimmed(), chybiNastaveni);
        EXPECT_TRUE(davky(s).isEmpty());
    }
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true);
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
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 0);
    EXPECT_EQ(pocet_zprav(u"INBOX"_s), 1);
    EXPECT_EQ(pocet_smazanych(u"INBOX"_s), 0);
}

TEST_F(PostaBezOkna, WrongPasswordExitsWithOneAndTheServersAnswerOnly) {
    dorucit(zprava(u"A"_s, "<a@test>", sFakturou(u"a.pdf"_s, u"a"_s)));
    const QString spatne = u"Spatne-Heslo-555"_s;
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        Slozka s;
        s.nastaveni();
        nastavSchranku(s.cesta(u"vornafpdf.ini"_s), imap, spatne);
        const Beh b = prijmi(s);
        EXPECT_EQ(b.kod, 1);
        EXPECT_TRUE(b.vystup.isEmpty());
        EXPECT_TRUE(b.chyby.contains(u"Authentication failed"_s)) << b.chyby.toStdString();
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
    nastavSchranku(s.cesta(u"vornafpdf.ini"_s), true, posta().heslo, u"Neexistuje"_s);
    const Beh b = prijmi(s);
    EXPECT_EQ(b.kod, 1);
    ASSERT_EQ(b.radky.size(), 1);
    EXPECT_EQ(b.radky[0][u"mess_id"_s].toString(), u"<a@test>"_s);
    EXPECT_EQ(b.chyby.trimmed(), u"Chyba při přesunu emailu na serveru!"_s);
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message where stav = ''"_s), 1);
    EXPECT_EQ(pocet_smazanych(u"INBOX"_s), 0);
    // Known by its identifier, it is not stored again.
    const Beh znovu = prijmi(s);
    EXPECT_EQ(znovu.kod, 0) << znovu.chyby.toStdString();
    EXPECT_TRUE(znovu.radky.isEmpty());
    EXPECT_EQ(pocet(u"select count(*) as n from vorna_message"_s), 1);
}

} // namespace
