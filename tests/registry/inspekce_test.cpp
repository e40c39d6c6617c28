// vornafpdf-inspect's block "overeni": the supplier of a QR invoice checked against the stand-ins
// of the VAT register and ARES named in the program folder's settings.
#include "core/common/ini.h"
#include "tests/intake/doklady.h"
#include "tests/registry/registry_stub.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

class InspekceOvereni : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_INSPECT), program.filePath(u"vornafpdf-inspect"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-pdf.so"), program.filePath(u"vornafpdf-pdf.so"_s)));
        ini.setPath(program.filePath(u"vornafpdf.ini"_s));
        QFile::copy(registr.nastaveni().ca, program.filePath(u"registr-ca.pem"_s));
        ini.writeString(u"Registry"_s, u"DphUrl"_s, registr.nastaveni().dphUrl);
        ini.writeString(u"Registry"_s, u"AresUrl"_s, registr.nastaveni().aresUrl);
        ini.writeString(u"Registry"_s, u"RegistryCA"_s, u"registr-ca.pem"_s);
    }

    // The block "overeni" of an inspection of a QR invoice with that VAT ID, IČ and account.
    QJsonObject overeni(const QString& dic, const QString& ico, const QString& ucet) {
        const QString pdf = doklady.filePath(u"faktura-%1.pdf"_s.arg(++m_cislo));
        test::pdf_s_qr(pdf, u"SPD*1.0*ACC:%1*AM:480.50*CC:CZK*X-VS:222*DT:20240320*VII:%2*INI:%3"_s
                                .arg(ucet, dic, ico)
                                .toLatin1());
        QProcess p;
        p.start(program.filePath(u"vornafpdf-inspect"_s), {pdf});
        if (!p.waitForFinished(120000)) {
            ADD_FAILURE() << "the inspector did not end";
            return {};
        }
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object().value(u"overeni"_s).toObject();
    }

    test::Registry registr{true};
    QTemporaryDir program;
    QTemporaryDir doklady;
    IniSoubor ini;
    int m_cislo = 0;
};

TEST_F(InspekceOvereni, DodavatelAUcetVRegistrech) {
    struct Pripad {
        const char16_t* dic;
        const char16_t* ico;
        const char16_t* ucet;
        const char16_t* dph;
        int zverejnen; // -1 null
        const char16_t* ares;
    };
    const Pripad pripady[] = {
        {u"CZ26835746", u"26835746", u"CZ7555000000000000351361", u"nespolehlivy", 1, u"nenalezen"},
        {u"CZ27082440", u"27082440", u"CZ6508000000192000145399", u"spolehlivy", 1, u"nalezen"},
        {u"CZ27082440", u"27082440", u"CZ3720100000002400000001", u"spolehlivy", 0, u"nalezen"},
        {u"CZ11111111", u"25596641", u"CZ3720100000002400000001", u"nenalezen", -1, u"zanikl"},
        {u"CZ55555555", u"27082440", u"CZ3720100000002400000001", u"nedostupny", -1, u"nalezen"},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(QString::fromUtf16(p.dic).toStdString());
        const QJsonObject o = overeni(QString::fromUtf16(p.dic), QString::fromUtf16(p.ico), QString::fromUtf16(p.ucet));
        const QJsonObject dph = o.value(u"dph"_s).toObject();
        EXPECT_EQ(dph.value(u"stav"_s).toString(), QString::fromUtf16(p.dph));
        EXPECT_EQ(dph.value(u"ucet_zverejnen"_s).isNull() ? -1 : int(dph.value(u"ucet_zverejnen"_s).toBool()),
                  p.zverejnen);
        EXPECT_EQ(dph.value(u"overeno"_s).isNull(), QString::fromUtf16(p.dph) == u"nedostupny");
        EXPECT_EQ(o.value(u"ares"_s).toObject().value(u"stav"_s).toString(), QString::fromUtf16(p.ares));
    }
    const QJsonObject alza = overeni(u"CZ27082440"_s, u"27082440"_s, u"CZ6508000000192000145399"_s);
    EXPECT_EQ(alza.value(u"ares"_s).toObject().value(u"nazev"_s).toString(), u"Alza.cz a.s."_s);
    EXPECT_EQ(alza.value(u"ares"_s).toObject().value(u"dic"_s).toString(), u"CZ27082440"_s);
    // A Slovak VAT ID and an invalid IČ are not looked up.
    const QJsonObject slovensky = overeni(u"SK2020123456"_s, u"12345670"_s, u"CZ6508000000192000145399"_s);
    EXPECT_TRUE(slovensky.value(u"dph"_s).isNull());
    EXPECT_TRUE(slovensky.value(u"ares"_s).isNull());
}

TEST_F(InspekceOvereni, NedostupnyRegistrNeblokujeAOdpovedSeSdili) {
    // Nothing listens on port 1; an address the program does not send to is a setting's fault,
    // reported in the block, never the end of the inspection.
    ini.writeString(u"Registry"_s, u"DphUrl"_s, u"http://127.0.0.1:1/dph"_s);
    QJsonObject o = overeni(u"CZ27082440"_s, u"27082440"_s, u"CZ6508000000192000145399"_s);
    EXPECT_EQ(o.value(u"dph"_s).toObject().value(u"stav"_s).toString(), u"nedostupny"_s);
    EXPECT_FALSE(o.value(u"dph"_s).toObject().value(u"zprava"_s).toString().isEmpty());
    ini.writeString(u"Registry"_s, u"DphUrl"_s, u"http://registr.example/dph"_s);
    o = overeni(u"CZ27082440"_s, u"27082440"_s, u"CZ6508000000192000145399"_s);
    EXPECT_EQ(o.value(u"dph"_s).toObject().value(u"stav"_s).toString(), u"nedostupny"_s);
    EXPECT_TRUE(o.value(u"dph"_s).toObject().value(u"zprava"_s).toString().contains(u"DphUrl"_s));

    // With the database: the second inspection takes the kept answer.
    test::obnov_schema();
    test::zapis_nastaveni_testdb(program.filePath(u"vorna.ini"_s));
    ini.writeString(u"Registry"_s, u"DphUrl"_s, registr.nastaveni().dphUrl);
    EXPECT_EQ(overeni(u"CZ26835746"_s, u"26835746"_s, u""_s).value(u"dph"_s).toObject().value(u"stav"_s).toString(),
              u"nespolehlivy"_s);
    EXPECT_EQ(overeni(u"CZ26835746"_s, u"26835746"_s, u""_s).value(u"dph"_s).toObject().value(u"stav"_s).toString(),
              u"nespolehlivy"_s);
    EXPECT_EQ(registr.pocet(u"dph:26835746"_s), 1);
}

} // namespace
