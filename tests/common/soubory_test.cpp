/*
 * Checks the conversion between text and the Windows-1250 code page, the reading and writing of
 * text files, file copies, file digests and the ini file class. The tests share no state: one that
 * touches files makes its own temporary folder and lays down its input with test::zapis. Results
 * on disk are mostly compared as raw bytes through obsah, so that a mistake made equally in
 * writing and reading cannot cancel itself out. Failures come in two forms: copy_file returns
 * false, while the other file functions tested for failure throw Chyba. Tests that need a full
 * disk or withheld permissions skip where the system does not allow or enforce them.
 */
#include "core/common/chyba.h"
#include "core/common/ini.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "tests/support/fixtures.h"
#include "tests/support/maly_disk.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorna;

namespace {
// EXPECT is used because ASSERT cannot stand in a function that returns a value. If the file does
// not open, the test is marked failed and goes on with an empty array.
QByteArray obsah(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}
} // namespace

TEST(KodovaStranka, RoundTripAndMissingCharacters) {
    const QString cesky = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy – „ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ“ €");
    const QByteArray b = to_cp1250(cesky);
    EXPECT_EQ(b.size(), cesky.size()); // one byte per character
    EXPECT_EQ(from_cp1250(b), cesky);
    EXPECT_EQ(uchar(to_cp1250(QStringLiteral("ř"))[0]), 0xF8);
    EXPECT_EQ(uchar(to_cp1250(QStringLiteral("€"))[0]), 0x80);
    // characters the code page lacks become "?", never dropped
    EXPECT_EQ(to_cp1250(QStringLiteral("a\u4E2Db\U0001F600c")), QByteArray("a?b?c"));
    // every byte survives decoding and encoding, also the five the code page leaves undefined
    QByteArray vse;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        vse.append(char(i));
    EXPECT_EQ(to_cp1250(from_cp1250(vse)), vse);
}

TEST(TextoveSoubory, WrittenInCodePageWithCrLf) {
    test::ProgramovaSlozka slozka;
    const QString p = slozka.cesta(QStringLiteral("a.txt"));
    write_text_file(p, {QStringLiteral("Účet"), QString(), QStringLiteral("x")});
    // The "e" of "Účet" is spelled \x65, as a plain "e" after \xE8 would be read as one more digit
    // of that escape. The empty string in the middle becomes a bare CR LF, and the last line is
    // ended as well.
    EXPECT_EQ(obsah(p), QByteArray("\xDA\xE8\x65t\r\n\r\nx\r\n"));
    // The final CR LF must not add a fourth, empty line, while the empty second line has to stay.
    EXPECT_EQ(split_lines(read_text_file(p)), (QStringList{QStringLiteral("Účet"), QString(), QStringLiteral("x")}));
    // a byte-order mark names the encoding
    test::zapis(p, QByteArray("\xEF\xBB\xBFŽluť\r\nkůň"));
    // The mark itself is not part of the text, and the line end comes back as it was stored:
    // dividing into lines is left to split_lines.
    EXPECT_EQ(read_text_file(p), QStringLiteral("Žluť\r\nkůň"));
    // The length 2 takes just the bytes 7D 01, which in little-endian order are 0x017D, the letter
    // "Ž".
    test::zapis(p, QByteArray("\xFF\xFE") + QByteArray("\x7D\x01\x00\x00", 2)); // UTF-16LE "Ž"
    EXPECT_EQ(read_text_file(p), QStringLiteral("Ž"));
    // CR, LF and CR LF each end one line. Were CR LF counted as two ends, an empty line would
    // appear between "c" and "d".
    EXPECT_EQ(split_lines(QStringLiteral("a\rb\nc\r\nd")), (QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                                                       QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_THROW(read_text_file(slozka.cesta(QStringLiteral("neni.txt"))), Chyba);
}

TEST(CopyFile, CopiesBytesAndTime) {
    test::ProgramovaSlozka slozka;
    QByteArray data;
    // As 7 is odd, the low byte of i * 7 runs through all 256 values, zero and line ends included,
    // so a copy that treated the data as text would show.
    for (int i = 0; i < 50000; ++i)
        data.append(char(i * 7));
    const QString a = slozka.cesta(QStringLiteral("a.pdf")), b = slozka.cesta(QStringLiteral("b.pdf"));
    test::zapis(a, data);
    QFile fa(a);
    ASSERT_TRUE(fa.open(QIODevice::ReadWrite));
    // Three days back, so that a time carried over cannot be mistaken for the moment of copying.
    // setFileTime needs the file to be open, hence the handle above.
    const QDateTime cas = QDateTime::currentDateTime().addDays(-3);
    fa.setFileTime(cas, QFileDevice::FileModificationTime);
    fa.close();
    test::zapis(b, QByteArray(100000, 'x')); // a longer target is overwritten whole
    ASSERT_TRUE(copy_file(a, b));
    EXPECT_EQ(obsah(b), data);
    // Compared in whole seconds, so that finer parts of the time stamp do not matter.
    EXPECT_EQ(QFileInfo(b).lastModified().toSecsSinceEpoch(), cas.toSecsSinceEpoch());
    // A missing source and a missing target folder are both reported by the return value, not by
    // an exception.
    EXPECT_FALSE(copy_file(slozka.cesta(QStringLiteral("neni.pdf")), b));
    EXPECT_FALSE(copy_file(a, slozka.cesta(QStringLiteral("neni/b.pdf"))));
}

// A copy onto a disk without room for it: no cut-off file (nor a temporary one) is left, a target
// that was there stays as it was, and the message names the folder and the space left on it.
TEST(CopyFile, AFullDiskLeavesNoPartialFile) {
    test::MalyDisk disk(4);
    if (!disk.pripojen())
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    test::ProgramovaSlozka slozka;
    // At 2 MiB the source is larger than each free space tried in the loop (at most 1000 kB) and
    // fits into the 3 MiB left at the end.
    QByteArray data(2 * 1024 * 1024, Qt::Uninitialized);
    // The product is unsigned because it exceeds 32 bits for the later bytes: unsigned arithmetic
    // wraps, a signed overflow would be undefined.
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((quint32(i) * 7919u) >> 3);
    const QString zdroj = slozka.cesta(QStringLiteral("velky.pdf"));
    test::zapis(zdroj, data);
    const QString cil = disk.slozka() + QStringLiteral("kopie.pdf");
    const QString stary = disk.slozka() + QStringLiteral("stary.pdf");
    test::zapis(stary, "stará kopie");
    // Names are appended to disk.slozka() without a separator, but the message is expected to give
    // the folder in its clean form.
    const QString slozkaDisku = QDir::cleanPath(disk.slozka());
    for (const int volneKb : {1000, 100, 0}) {
        SCOPED_TRACE(volneKb);
        ASSERT_TRUE(disk.nechVolne(volneKb));
        EXPECT_FALSE(copy_file(zdroj, cil));
        EXPECT_FALSE(QFileInfo::exists(cil));
        // Writing straight into the old target would already have cut it short before the lack of
        // room was noticed.
        EXPECT_FALSE(copy_file(zdroj, stary));
        EXPECT_EQ(obsah(stary), QByteArray("stará kopie"));
        try {
            zkopiruj_soubor(zdroj, cil);
            ADD_FAILURE() << "copied onto a full disk";
        } catch (const Chyba& e) {
            EXPECT_TRUE(e.zprava().contains(cil)) << e.zprava().toStdString();
            // The free space is measured again here, after the failure, so the number in the
            // message has to be the space without the partial copy.
            EXPECT_TRUE(e.zprava().contains(QStringLiteral("Ve složce %1 zbývá volných %2 kB.")
                                                .arg(slozkaDisku)
                                                .arg(disk.volneKb())))
                << e.zprava().toStdString();
        }
        // only the old file: neither the copy nor a temporary file of it
        EXPECT_EQ(QDir(disk.slozka()).entryList(QDir::Files), QStringList{QStringLiteral("stary.pdf")});
    }
    // The same source and target now succeed, so it was only the room that was missing before.
    ASSERT_TRUE(disk.nechVolne(3 * 1024));
    zkopiruj_soubor(zdroj, cil);
    EXPECT_EQ(obsah(cil), data);
}

// The digest of a file is its SHA-256 (the standard's test vectors), also across reading blocks.
TEST(OtiskSouboru, Sha256OfTheContent) {
    test::ProgramovaSlozka slozka;
    const QString f = slozka.cesta(QStringLiteral("a.bin"));
    test::zapis(f, "abc");
    EXPECT_EQ(otisk_souboru(f).toHex(), QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    test::zapis(f, QByteArray(1000000, 'a'));
    EXPECT_EQ(otisk_souboru(f).toHex(), QByteArray("cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"));
    // A missing file must not pass for an empty one, which has a valid digest too.
    EXPECT_THROW(otisk_souboru(slozka.cesta(QStringLiteral("neni.bin"))), Chyba);
}

// A copy under a free name never replaces a file that is there: it takes the next free name, and
// leaves no temporary file.
TEST(CopyFile, UnderAFreeNameNeverOverwrites) {
    test::ProgramovaSlozka slozka;
    const QString zdroj = slozka.cesta(QStringLiteral("zdroj.pdf"));
    test::zapis(zdroj, "nový");
    QDir().mkpath(slozka.cesta(QStringLiteral("archiv")));
    const QString cil = slozka.cesta(QStringLiteral("archiv/a.pdf"));
    // The return value is the name really used, which callers need because it can differ from the
    // one asked for.
    EXPECT_EQ(zkopiruj_pod_volnym_nazvem(zdroj, cil), cil);
    // Taking a_3 early leaves a gap: the next copy gets a_2, and the one after it must step over
    // a_3 to a_4.
    test::zapis(slozka.cesta(QStringLiteral("archiv/a_3.pdf")), "třetí");
    EXPECT_EQ(zkopiruj_pod_volnym_nazvem(zdroj, cil), slozka.cesta(QStringLiteral("archiv/a_2.pdf")));
    EXPECT_EQ(zkopiruj_pod_volnym_nazvem(zdroj, cil), slozka.cesta(QStringLiteral("archiv/a_4.pdf")));
    EXPECT_EQ(obsah(slozka.cesta(QStringLiteral("archiv/a_3.pdf"))), QByteArray("třetí"));
    EXPECT_EQ(obsah(cil), QByteArray("nový"));
    // QDir::Hidden also lists names beginning with a dot, so a hidden temporary file would be
    // found.
    EXPECT_EQ(QDir(slozka.cesta(QStringLiteral("archiv"))).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("a.pdf"), QStringLiteral("a_2.pdf"), QStringLiteral("a_3.pdf"),
                           QStringLiteral("a_4.pdf")}));
    // a folder that is missing: the message names it, nothing is made
    EXPECT_THROW(zkopiruj_pod_volnym_nazvem(zdroj, slozka.cesta(QStringLiteral("neni/a.pdf"))), Chyba);
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(QStringLiteral("neni"))));
}

TEST(Ini, CaseInsensitiveDefaultsAndInPlaceWrites) {
    test::ProgramovaSlozka slozka;
    const QString p = slozka.cesta(QStringLiteral("vornafpdf.ini"));
    // The fixture mixes spellings, spaces around "=", comments, a blank line and code page bytes,
    // all of which must outlive the writes below.
    test::zapis(p, "; nastaveni\r\n[LogOn]\r\nIP = server.local\r\nsqlPORT=3307\r\n\r\n[POP3]\r\nEmailuser=\xFA\xE8\x65tn\xED\r\n"
                   "; konec\r\n");
    IniSoubor ini(p);
    EXPECT_EQ(ini.readString(QStringLiteral("logon"), QStringLiteral("ip")), QStringLiteral("server.local"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("LOGON"), QStringLiteral("SQLport"), 0), 3307);
    EXPECT_EQ(ini.readString(QStringLiteral("POP3"), QStringLiteral("Emailuser")), QStringLiteral("účetní"));
    EXPECT_EQ(ini.readString(QStringLiteral("LogOn"), QStringLiteral("Database"), QStringLiteral("kelmar")),
              QStringLiteral("kelmar"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("LogOn"), QStringLiteral("IP"), 5), 5); // no number: the default
    EXPECT_FALSE(ini.hasKey(QStringLiteral("POP3"), QStringLiteral("IP")));

    // Only the value changes: the line keeps its place and the file's own spelling "sqlPORT", not
    // the one used in the call.
    ini.writeString(QStringLiteral("logon"), QStringLiteral("SQLPORT"), QStringLiteral("3308"));
    // A new key goes right after the last key of its section, before the closing comment; a new
    // section goes to the end of the file after a blank line.
    ini.writeString(QStringLiteral("POP3"), QStringLiteral("Passtype"), QStringLiteral("C"));
    ini.writeInteger(QStringLiteral("TForm1"), QStringLiteral("Aktivni_skin"), 2);
    EXPECT_EQ(obsah(p), QByteArray("; nastaveni\r\n[LogOn]\r\nIP = server.local\r\nsqlPORT=3308\r\n\r\n[POP3]\r\n"
                                   "Emailuser=\xFA\xE8\x65tn\xED\r\nPasstype=C\r\n; konec\r\n\r\n[TForm1]\r\n"
                                   "Aktivni_skin=2\r\n"));
    EXPECT_EQ(ini.readInteger(QStringLiteral("tform1"), QStringLiteral("aktivni_SKIN"), 0), 2);

    // Opening a missing file does not create it; the first write does, with no blank line before
    // the first section.
    IniSoubor novy(slozka.cesta(QStringLiteral("novy.ini")));
    EXPECT_FALSE(novy.exists());
    novy.writeString(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("č"));
    EXPECT_EQ(obsah(novy.path()), QByteArray("[A]\r\nb=\xE8\r\n"));
}

TEST(Ini, UnreadableFileIsNeverReplacedByOneKey) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    test::ProgramovaSlozka slozka;
    const QString p = slozka.cesta(QStringLiteral("vornafpdf.ini"));
    test::zapis(p, "[POP3]\r\nEmailuser=x\r\n");
    // The file can be written but not read. A write that took it for empty would succeed and leave
    // the single new key in place of the user's settings.
    QFile::setPermissions(p, QFileDevice::WriteOwner);
    IniSoubor ini(p);
    EXPECT_THROW(ini.writeString(QStringLiteral("TForm1"), QStringLiteral("Aktivni_skin"), QStringLiteral("1")),
                 Chyba);
    // Reading has to be allowed again before obsah can look at the content.
    QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(obsah(p), QByteArray("[POP3]\r\nEmailuser=x\r\n"));
}

TEST(Ini, WrittenInPlaceInAReadOnlyFolder) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes into every folder";
    test::ProgramovaSlozka slozka;
    const QString p = slozka.cesta(QStringLiteral("vornafpdf.ini"));
    test::zapis(p, "[TForm1]\r\nAktivni_skin=0\r\n");
    // Without write permission on the folder no file can be created or renamed in it, so saving
    // through a temporary file is impossible and the existing file must be written directly.
    QFile::setPermissions(slozka.slozka(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    IniSoubor ini(p);
    // EXPECT, not ASSERT, so that a failure still reaches the next statement and the folder gets
    // its permissions back.
    EXPECT_NO_THROW(ini.writeInteger(QStringLiteral("TForm1"), QStringLiteral("Aktivni_skin"), 3));
    QFile::setPermissions(slozka.slozka(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(obsah(p), QByteArray("[TForm1]\r\nAktivni_skin=3\r\n"));
}
