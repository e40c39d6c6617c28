// The supplier checks against stand-ins of the VAT register and ARES (tests/support/registry_stub.py,
// HTTPS on loopback with a throwaway certificate): the recorded answers, the hostile ones, the
// limits, the addresses the program sends to, and the answers kept in the database.
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/database/db.h"
#include "core/registry/overeni.h"
#include "core/registry/ucet.h"
#include "tests/registry/registry_stub.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;
using vorna::test::Registry;

namespace {

Registry& https() {
    static Registry r(true);
    return r;
}

const QDate k_dnes(2027, 1, 5);

} // namespace

TEST(Ucet, NarodniTvarAIbanJsouJedenUcet) {
    struct Pripad {
        const char16_t* text;
        const char16_t* ucet; // empty: no Czech account
    };
    const Pripad pripady[] = {
        {u"19-2000145399/0800", u"19-2000145399/0800"},
        {u"000019-2000145399/0800", u"19-2000145399/0800"},
        {u"CZ65 0800 0000 1920 0014 5399", u"19-2000145399/0800"},
        {u"CZ6508000000192000145399+GIBACZPX", u"19-2000145399/0800"},
        {u"CZ6508000000192000145398", u""},     // check digits wrong
        {u"351361/5500", u"351361/5500"},
        {u"0-351361/5500", u"351361/5500"},
        {u"351361/550", u""},                   // bank code of three digits
        {u"1234567-351361/5500", u""},          // prefix of seven digits
        {u"SK3112000000198742637541", u""},     // foreign IBAN
        {u"0000000000/0800", u""},
        {u"", u""},
    };
    for (const Pripad& p : pripady) {
        const auto u = ucet_z_textu(QString::fromUtf16(p.text));
        SCOPED_TRACE(QString::fromUtf16(p.text).toStdString());
        if (QString::fromUtf16(p.ucet).isEmpty())
            EXPECT_FALSE(u.has_value());
        else {
            ASSERT_TRUE(u.has_value());
            EXPECT_EQ(u->text(), QString::fromUtf16(p.ucet));
        }
    }
    EXPECT_TRUE(iban_platny(u"SK3112000000198742637541"_s));
    EXPECT_FALSE(iban_platny(u"SK3112000000198742637542"_s));
}

TEST(RegistrDph, ZaznamenaneOdpovediACeleUcty) {
    struct Pripad {
        const char16_t* dic;
        const char16_t* ucet;
        StavDph stav;
        int zverejnen; // -1 no value, 0 no, 1 yes
    };
    const Pripad pripady[] = {
        {u"CZ27082440", u"19-2000145399/0800", StavDph::Spolehlivy, 1},
        {u"CZ 270 82 440", u"CZ6508000000192000145399", StavDph::Spolehlivy, 1},
        {u"27082440", u"123456789/0100", StavDph::Spolehlivy, 0}, // publication ended 2024
        {u"CZ27082440", u"SK3112000000198742637541", StavDph::Spolehlivy, 1},
        {u"CZ27082440", u"2400000001/2010", StavDph::Spolehlivy, 0},
        {u"CZ27082440", u"", StavDph::Spolehlivy, -1},
        {u"CZ26835746", u"351361/5500", StavDph::Nespolehlivy, 1},
        {u"CZ11111111", u"351361/5500", StavDph::Nenalezen, -1},
        {u"CZ55555555", u"351361/5500", StavDph::Nedostupny, -1}, // error status of the service
        {u"CZ66666666", u"351361/5500", StavDph::Nedostupny, -1}, // SOAP fault
        {u"CZ33333333", u"", StavDph::Nedostupny, -1},            // malformed XML
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(QString::fromUtf16(p.dic).toStdString());
        const QString dic = cislice_dic(QString::fromUtf16(p.dic));
        ASSERT_FALSE(dic.isEmpty());
        const OvereniDph v = vyhodnot_dph(zeptej_se_registru_dph(https().nastaveni(), dic), QString::fromUtf16(p.ucet), k_dnes);
        EXPECT_EQ(nazev_stavu(v.stav), nazev_stavu(p.stav)) << v.zprava.toStdString();
        EXPECT_EQ(v.ucetZverejnen.has_value() ? int(*v.ucetZverejnen) : -1, p.zverejnen);
        if (v.stav == StavDph::Nedostupny) {
            EXPECT_FALSE(v.zprava.isEmpty());
        }
        if (p.stav == StavDph::Nespolehlivy) {
            EXPECT_EQ(v.nespolehlivyOd, QDate(2025, 6, 1));
        }
    }
    EXPECT_TRUE(cislice_dic(u"SK2020123456"_s).isEmpty());
}

TEST(RegistrDph, NepratelskaPomalaAVelkaOdpovedSkonciVLimitu) {
    for (const char16_t* dic : {u"44444444", u"22222222", u"77777777"}) {
        SCOPED_TRACE(QString::fromUtf16(dic).toStdString());
        QElapsedTimer t;
        t.start();
        const OdpovedRegistruDph o = zeptej_se_registru_dph(https().nastaveni(), QString::fromUtf16(dic));
        EXPECT_EQ(o.stav, StavDph::Nedostupny);
        EXPECT_FALSE(o.zprava.isEmpty());
        // Within the limit of 1.5 s with room for a loaded machine, far below the stand-in's 8 s.
        EXPECT_LT(t.elapsed(), 6000);
    }
}

TEST(Ares, ZaznamenaneOdpovedi) {
    struct Pripad {
        const char16_t* ico;
        StavAres stav;
        const char16_t* nazev;
    };
    const Pripad pripady[] = {
        {u"27082440", StavAres::Nalezen, u"Alza.cz a.s."},
        {u"25596641", StavAres::Zanikl, u"Zaniklá firma s.r.o."},
        {u"00000019", StavAres::Nenalezen, u""},
        {u"12345678", StavAres::Nedostupny, u""}, // malformed JSON
        {u"45274649", StavAres::Nedostupny, u""}, // an answer about another IČ
        {u"49240901", StavAres::Nedostupny, u""}, // slower than the limit
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(QString::fromUtf16(p.ico).toStdString());
        const OdpovedAres o = zeptej_se_ares(https().nastaveni(), QString::fromUtf16(p.ico));
        EXPECT_EQ(nazev_stavu(o.stav), nazev_stavu(p.stav)) << o.zprava.toStdString();
        EXPECT_EQ(o.subjekt.nazev, QString::fromUtf16(p.nazev));
    }
    const OdpovedAres alza = zeptej_se_ares(https().nastaveni(), u"27082440"_s);
    EXPECT_EQ(alza.subjekt.dic, u"CZ27082440"_s);
    EXPECT_EQ(alza.subjekt.adresa, u"Jankovcova 1522/53, Holešovice, 17000 Praha 7"_s);
    EXPECT_EQ(zeptej_se_ares(https().nastaveni(), u"25596641"_s).subjekt.adresa, u"Rybná 716, 11000 Praha"_s);
}

TEST(NastaveniRegistru, AdresyACertifikat) {
    QTemporaryDir d;
    IniSoubor ini(d.filePath(u"vornafpdf.ini"_s));
    // Without settings: the public services.
    const NastaveniRegistru vychozi = cti_nastaveni_registru(ini, d.path());
    EXPECT_TRUE(vychozi.dphUrl.startsWith(u"https://adisrws.mfcr.cz/"_s));
    EXPECT_TRUE(vychozi.aresUrl.endsWith(u"/ekonomicke-subjekty"_s));

    struct Pripad {
        const char16_t* url;
        bool prijata;
    };
    const Pripad pripady[] = {
        {u"https://registr.example/dph", true},    {u"http://127.0.0.1:8080/dph", true},
        {u"http://registr.example/dph", false},    {u"http://localhost/dph", false},
        {u"ftp://127.0.0.1/dph", false},           {u"https://uzivatel:heslo@registr.example/", false},
        {u"file:///etc/passwd", false},            {u"http://127.0.0.1.example/dph", false},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(QString::fromUtf16(p.url).toStdString());
        ini.writeString(u"Registry"_s, u"DphUrl"_s, QString::fromUtf16(p.url));
        if (p.prijata) {
            EXPECT_EQ(cti_nastaveni_registru(ini, d.path()).dphUrl, QString::fromUtf16(p.url));
        } else {
            try {
                cti_nastaveni_registru(ini, d.path());
                ADD_FAILURE() << "accepted";
            } catch (const Chyba& e) {
                EXPECT_TRUE(e.zprava().contains(u"[Registry] DphUrl"_s)) << e.zprava().toStdString();
            }
        }
    }
    ini.writeString(u"Registry"_s, u"DphUrl"_s, u""_s);
    ini.writeString(u"Registry"_s, u"RegistryCA"_s, u"chybi.pem"_s);
    try {
        cti_nastaveni_registru(ini, d.path());
        ADD_FAILURE() << "a missing CA file accepted";
    } catch (const Chyba& e) {
        EXPECT_TRUE(e.zprava().contains(u"RegistryCA"_s));
    }
    QFile(https().nastaveni().ca).copy(d.filePath(u"ca.pem"_s));
    ini.writeString(u"Registry"_s, u"RegistryCA"_s, u"ca.pem"_s);
    EXPECT_EQ(cti_nastaveni_registru(ini, d.path()).ca, d.filePath(u"ca.pem"_s));
}

TEST(NastaveniRegistru, CiziCertifikatNeniPrijat) {
    NastaveniRegistru n = https().nastaveni();
    n.ca.clear(); // the system's roots do not know the stand-in's certificate
    const OdpovedRegistruDph o = zeptej_se_registru_dph(n, u"27082440"_s);
    EXPECT_EQ(o.stav, StavDph::Nedostupny);
    EXPECT_TRUE(o.zprava.contains(u"certifikát"_s)) << o.zprava.toStdString();
    // Plain HTTP to 127.0.0.1 for a stand-in without TLS.
    Registry prosty(false);
    EXPECT_EQ(zeptej_se_registru_dph(prosty.nastaveni(), u"27082440"_s).stav, StavDph::Spolehlivy);
}

class PametRegistruTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        db.nastav(test::nastaveni_testdb());
        druha.nastav(test::nastaveni_testdb());
    }
    DbSpojeni db;
    DbSpojeni druha; // another workstation
};

TEST_F(PametRegistruTest, RegistrSePtaJednouZaDenZaVsechnyStanice) {
    Registry r(true);
    PametRegistru pamet(db);
    PametRegistru pametDruhe(druha);
    const OdpovedRegistruDph prvni = odpoved_dph(r.nastaveni(), &pamet, u"27082440"_s);
    ASSERT_EQ(prvni.stav, StavDph::Spolehlivy);
    const OdpovedRegistruDph znovu = odpoved_dph(r.nastaveni(), &pametDruhe, u"27082440"_s);
    EXPECT_EQ(znovu.stav, StavDph::Spolehlivy);
    EXPECT_EQ(r.pocet(u"dph:27082440"_s), 1);
    // The kept answer checks accounts as the fresh one did.
    EXPECT_EQ(vyhodnot_dph(znovu, u"19-2000145399/0800"_s, k_dnes).ucetZverejnen, std::optional<bool>(true));
    EXPECT_EQ(vyhodnot_dph(znovu, u"123456789/0100"_s, k_dnes).ucetZverejnen, std::optional<bool>(false));
    EXPECT_EQ(vyhodnot_dph(znovu, u"SK3112000000198742637541"_s, k_dnes).ucetZverejnen, std::optional<bool>(true));

    // A register that did not answer is not asked again at once either.
    EXPECT_EQ(odpoved_dph(r.nastaveni(), &pamet, u"55555555"_s).stav, StavDph::Nedostupny);
    EXPECT_EQ(odpoved_dph(r.nastaveni(), &pametDruhe, u"55555555"_s).stav, StavDph::Nedostupny);
    EXPECT_EQ(r.pocet(u"dph:55555555"_s), 1);

    // An answer of yesterday is asked again.
    test::sql(u"update vornafpdf_registr set odpoved = utc_timestamp() - interval 1 day"_s);
    EXPECT_EQ(odpoved_dph(r.nastaveni(), &pamet, u"27082440"_s).stav, StavDph::Spolehlivy);
    EXPECT_EQ(r.pocet(u"dph:27082440"_s), 2);

    // ARES the same.
    EXPECT_EQ(odpoved_ares(r.nastaveni(), &pamet, u"27082440"_s).subjekt.nazev, u"Alza.cz a.s."_s);
    EXPECT_EQ(odpoved_ares(r.nastaveni(), &pametDruhe, u"27082440"_s).subjekt.nazev, u"Alza.cz a.s."_s);
    EXPECT_EQ(odpoved_ares(r.nastaveni(), &pametDruhe, u"00000019"_s).stav, StavAres::Nenalezen);
    EXPECT_EQ(odpoved_ares(r.nastaveni(), &pamet, u"00000019"_s).stav, StavAres::Nenalezen);
    EXPECT_EQ(r.pocet(u"ares:27082440"_s), 1);
    EXPECT_EQ(r.pocet(u"ares:00000019"_s), 1);
}

TEST_F(PametRegistruTest, OvereniZaznamuZustavaUNej) {
    PametRegistru pamet(db);
    const OvereniDph v = vyhodnot_dph(zeptej_se_registru_dph(https().nastaveni(), u"26835746"_s), u"351361/5500"_s, k_dnes);
    pamet.ulozOvereniZaznamu(2027000001, v);
    const auto zpet = PametRegistru(druha).overeniZaznamu(2027000001);
    ASSERT_TRUE(zpet.has_value());
    EXPECT_EQ(zpet->stav, StavDph::Nespolehlivy);
    EXPECT_EQ(zpet->ucet, u"351361/5500"_s);
    EXPECT_EQ(zpet->ucetZverejnen, std::optional<bool>(true));
    EXPECT_FALSE(PametRegistru(druha).overeniZaznamu(2027000002).has_value());
}

TEST_F(PametRegistruTest, BezPravaNaTabulkySeNicNeuklada) {
    // A user who may read the inbox but not create tables: the check still answers, nothing kept.
    test::sql(u"create user if not exists 'ctenar'@'%' identified by 'ctenar'; "
              "grant select on kelmar.* to 'ctenar'@'%'"_s);
    DbNastaveni n = test::nastaveni_testdb();
    n.user = u"ctenar"_s;
    n.password = u"ctenar"_s;
    DbSpojeni omezena;
    omezena.nastav(n);
    PametRegistru pamet(omezena);
    Registry r(true);
    EXPECT_EQ(odpoved_dph(r.nastaveni(), &pamet, u"27082440"_s).stav, StavDph::Spolehlivy);
    EXPECT_EQ(odpoved_dph(r.nastaveni(), &pamet, u"27082440"_s).stav, StavDph::Spolehlivy);
    EXPECT_EQ(r.pocet(u"dph:27082440"_s), 2);
    test::sql(u"drop user 'ctenar'@'%'"_s);
}
