#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "tests/support/fixtures.h"
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

using namespace vorna;

namespace {

QByteArray obsah_souboru(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// A file with a byte-order mark keeps its first section, is read in the mark's encoding and is
// written back in it with the mark; a file without a mark stays in the code page.
TEST(Ini, ByteOrderMarkIsHonouredOnReadAndWrite) {
    struct Pripad {
        const char* nazev;
        QByteArray soubor;      // as written by the editor
        QByteArray poZapisu;    // after writing [LogOn] Database=účto
    };
    const QByteArray bomUtf8("\xEF\xBB\xBF");
    const auto utf16le = [](const QString& text) {
        QStringEncoder enc(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
        return QByteArray(enc.encode(text));
    };
    const Pripad pripady[] = {
        {"UTF-8 with a mark", bomUtf8 + "[LogOn]\r\nIP=\xC4\x8Dte\xC4\x8Dka\r\nSQLport=3307\r\n",
         bomUtf8 + "[LogOn]\r\nIP=\xC4\x8Dte\xC4\x8Dka\r\nSQLport=3307\r\nDatabase=\xC3\xBA\xC4\x8Dto\r\n"},
        {"UTF-8 with a mark, LF only", bomUtf8 + "[LogOn]\nIP=\xC4\x8Dte\xC4\x8Dka\nSQLport=3307\n",
         bomUtf8 + "[LogOn]\r\nIP=\xC4\x8Dte\xC4\x8Dka\r\nSQLport=3307\r\nDatabase=\xC3\xBA\xC4\x8Dto\r\n"},
        {"UTF-16 with a mark", utf16le(QStringLiteral("[LogOn]\r\nIP=čtečka\r\nSQLport=3307\r\n")),
         utf16le(QStringLiteral("[LogOn]\r\nIP=čtečka\r\nSQLport=3307\r\nDatabase=účto\r\n"))},
        {"code page", "[LogOn]\r\nIP=\xE8te\xE8ka\r\nSQLport=3307\r\n",
         "[LogOn]\r\nIP=\xE8te\xE8ka\r\nSQLport=3307\r\nDatabase=\xFA\xE8to\r\n"},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.nazev);
        test::ProgramovaSlozka slozka;
        const QString p = slozka.cesta(QStringLiteral("vorna.ini"));
        test::zapis(p, c.soubor);
        IniSoubor ini(p);
        EXPECT_TRUE(ini.hasKey(QStringLiteral("LogOn"), QStringLiteral("IP")));
        EXPECT_EQ(ini.readString(QStringLiteral("LogOn"), QStringLiteral("IP")), QStringLiteral("čtečka"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("LogOn"), QStringLiteral("SQLport"), 0), 3307);
        ini.writeString(QStringLiteral("LogOn"), QStringLiteral("Database"), QStringLiteral("účto"));
        EXPECT_EQ(obsah_souboru(p), c.poZapisu);
        EXPECT_EQ(ini.readString(QStringLiteral("LogOn"), QStringLiteral("Database")), QStringLiteral("účto"));
        EXPECT_EQ(ini.readString(QStringLiteral("LogOn"), QStringLiteral("IP")), QStringLiteral("čtečka"));
    }
}

// A line break in what is written would end the line: the rest would become further keys or
// sections (a value "x" CR LF "[LogOn]" CR LF "IP=..." would set a real IP). Such a write is
// refused whole and the file keeps its bytes.
TEST(Ini, LineBreakInAWrittenTextIsRefusedAndNothingIsWritten) {
    struct Pripad {
        const char* nazev;
        QString sekce, klic, hodnota;
    };
    const Pripad pripady[] = {
        {"CR LF in the value", QStringLiteral("POP3"), QStringLiteral("Emailuser"),
         QStringLiteral("x\r\n[LogOn]\r\nIP=utocnik.example")},
        {"LF in the value", QStringLiteral("POP3"), QStringLiteral("Emailuser"), QStringLiteral("x\nIP=utocnik")},
        {"CR in the value", QStringLiteral("POP3"), QStringLiteral("Emailuser"), QStringLiteral("x\rIP=utocnik")},
        {"line break in the key", QStringLiteral("POP3"), QStringLiteral("Emailuser\r\nIP"), QStringLiteral("x")},
        {"line break in the section", QStringLiteral("POP3]\r\n[LogOn"), QStringLiteral("IP"), QStringLiteral("x")},
    };
    const QByteArray puvodni("[LogOn]\r\nIP=127.0.0.1\r\n\r\n[POP3]\r\nEmailuser=a\r\n");
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.nazev);
        test::ProgramovaSlozka slozka;
        const QString p = slozka.cesta(QStringLiteral("vornafpdf.ini"));
        test::zapis(p, puvodni);
        IniSoubor ini(p);
        try {
            ini.writeString(c.sekce, c.klic, c.hodnota);
            ADD_FAILURE() << "the write was not refused";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("zalomení řádku"))) << e.zprava().toStdString();
            EXPECT_TRUE(e.zprava().contains(p)) << e.zprava().toStdString();
        }
        EXPECT_EQ(obsah_souboru(p), puvodni);
        EXPECT_EQ(ini.readString(QStringLiteral("LogOn"), QStringLiteral("IP")), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(ini.readString(QStringLiteral("POP3"), QStringLiteral("Emailuser")), QStringLiteral("a"));
    }
    // A file that does not exist yet is not created by a refused write.
    test::ProgramovaSlozka slozka;
    IniSoubor novy(slozka.cesta(QStringLiteral("novy.ini")));
    EXPECT_THROW(novy.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("1\n2")), Chyba);
    EXPECT_FALSE(novy.exists());
}
