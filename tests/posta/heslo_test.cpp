// The stored password form against OpenSSL's command-line Blowfish, the key file, the settings flow.
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/mail/heslo.h"
#include "core/mail/prijem.h"
#include "tests/support/fixtures.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;

namespace {

// What the stored form must be, computed by `openssl enc -bf-ecb` from the padded UTF-16LE text.
// The command pads a short key with zero bytes to 16; Blowfish uses the key bytes cyclically, so
// the 8-byte key is handed over twice.
QString ocekavanyTvar(const QString& heslo, const QByteArray& klic) {
    QByteArray data;
    for (const QChar c : heslo) {
        data.append(char(c.unicode() & 0xff));
        data.append(char(c.unicode() >> 8));
    }
    const int n = (8 - int(data.size() % 8)) / 2;
    for (int i = 0; i < n; ++i)
        data.append(QByteArray(2, char(n)));
    const QByteArray sifra = spust(QStringLiteral("openssl"),
                                   {QStringLiteral("enc"), QStringLiteral("-bf-ecb"), QStringLiteral("-nopad"),
                                    QStringLiteral("-provider"), QStringLiteral("legacy"), QStringLiteral("-provider"),
                                    QStringLiteral("default"), QStringLiteral("-K"), QString::fromLatin1(klic.repeated(2).toHex())},
                                   data);
    return QString::fromLatin1(sifra.toBase64());
}

} // namespace

TEST(Heslo, ShodaSOpenSslAZpet) {
    const QByteArray klic = "K7q2Zx9P";
    // Lengths 0..4 padding units, Czech letters outside Latin-1.
    for (const QString& heslo : {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("abc"), QStringLiteral("abcd"),
                                 QStringLiteral("Tajne-Heslo-42"), QStringLiteral("žluťoučký kůň"), QString()}) {
        SCOPED_TRACE(heslo.toStdString());
        const QString ulozene = zasifruj_heslo(heslo, klic);
        EXPECT_EQ(ulozene.toStdString(), ocekavanyTvar(heslo, klic).toStdString());
        EXPECT_EQ(desifruj_heslo(ulozene, klic), heslo);
        EXPECT_NE(desifruj_heslo(ulozene, "jinyklic"), heslo.isEmpty() ? QStringLiteral("x") : heslo);
    }
}

TEST(Heslo, PoskozenyTvar) {
    const QByteArray klic = "K7q2Zx9P";
    const QString ulozene = zasifruj_heslo(QStringLiteral("heslo"), klic);
    EXPECT_EQ(desifruj_heslo(ulozene.left(ulozene.size() - 1), klic), QString()) << "length not a multiple of 4";
    EXPECT_EQ(desifruj_heslo(QStringLiteral("!!!!"), klic), QString());
    EXPECT_NE(desifruj_heslo(QStringLiteral("AAAAAAAAAAA="), klic), QStringLiteral("heslo"));
}

TEST(Heslo, KlicVznikneJednouAJenProUzivatele) {
    QTemporaryDir d;
    const QString cesta = d.filePath(QStringLiteral("konfigurace/heslo.klic"));
    const QByteArray k1 = klic_hesla(cesta);
    EXPECT_EQ(k1.size(), 8);
    EXPECT_EQ(QFile(cesta).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(klic_hesla(cesta), k1) << "the key is kept";
    QTemporaryDir d2;
    EXPECT_NE(klic_hesla(d2.filePath(QStringLiteral("heslo.klic"))), k1) << "no built-in key";
    zapis(cesta, "kratky\n");
    EXPECT_THROW(klic_hesla(cesta), Chyba);
}

TEST(Heslo, PrvniBehZasifrujeHesloVNastaveni) {
    QTemporaryDir d;
    const QString klic = d.filePath(QStringLiteral("heslo.klic"));
    IniSoubor ini(d.filePath(QStringLiteral("vornafpdf.ini")));
    ini.writeString(QStringLiteral("POP3"), QStringLiteral("Emailpass"), QStringLiteral("Tajne-Heslo-42"));
    // No Passtype: plain.
    QString h = PrijemPosty::heslo(ini, NastaveniPosty::nacti(ini), klic);
    EXPECT_EQ(h, QStringLiteral("Tajne-Heslo-42"));
    EXPECT_EQ(ini.readString(QStringLiteral("POP3"), QStringLiteral("Passtype")), QStringLiteral("C"));
    const QString ulozene = ini.readString(QStringLiteral("POP3"), QStringLiteral("Emailpass"));
    EXPECT_NE(ulozene, QStringLiteral("Tajne-Heslo-42"));
    // Later runs read the stored form; "d" (lower case) also means stored.
    h = PrijemPosty::heslo(ini, NastaveniPosty::nacti(ini), klic);
    EXPECT_EQ(h, QStringLiteral("Tajne-Heslo-42"));
    EXPECT_EQ(ini.readString(QStringLiteral("POP3"), QStringLiteral("Emailpass")), ulozene);
    ini.writeString(QStringLiteral("POP3"), QStringLiteral("Passtype"), QStringLiteral("d"));
    EXPECT_EQ(PrijemPosty::heslo(ini, NastaveniPosty::nacti(ini), klic), QStringLiteral("Tajne-Heslo-42"));
    // The key lost: a clear error instead of a wrong password.
    QFile::remove(klic);
    EXPECT_THROW(PrijemPosty::heslo(ini, NastaveniPosty::nacti(ini), klic), Chyba);
    QFile ini_soubor(ini.path());
    ASSERT_TRUE(ini_soubor.open(QIODevice::ReadOnly));
    EXPECT_FALSE(ini_soubor.readAll().contains("Tajne-Heslo-42"));
}
