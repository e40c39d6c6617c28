// The attachment savers: which parts become files, queue order, companions, safe names, broken MIME.
#include "core/common/kodovani.h"
#include "core/mail/mime.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;

namespace {

// Stands in for the progress display: captions are kept in call order and pauses are added up
// instead of waited out, so the savers run at full speed and a test can check both afterwards.
struct ZaznamPrubehu : PrubehPosty {
    QStringList titulky;
    int pauzy = 0;
    void titulek(const QString& t) override { titulky.append(t); }
    void pauza(int ms) override { pauzy += ms; }
};

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// the same; where that matters a test must check existence separately.
QByteArray cti(const QString& cesta) {
    QFile f(cesta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Strips the folder and keeps the order of the list, so expectations pin the queue order without
// depending on the random name of the temporary folder.
QStringList jmena(const QStringList& cesty) {
    QStringList j;
    for (const QString& c : cesty)
        j.append(QFileInfo(c).fileName());
    return j;
}

} // namespace

// Runs one full message through the IMAP saver and checks each result it leaves: the parsed
// header, the queue, the files in the folder, the companions and the progress calls.
TEST(Ukladani, ImapUlozVseFakturaNapredSPrubehem) {
    QTemporaryDir d;
    ZaznamPrubehu prubeh;
    const PrijataZprava z = rozloz_zpravu(uplna_zprava());
    EXPECT_EQ(z.hlavicka.messageId, QStringLiteral("<faktura-015@dodavatel.cz>"));
    EXPECT_EQ(z.hlavicka.odesilatel, QStringLiteral("faktury@dodavatel.cz"));
    EXPECT_EQ(z.hlavicka.predmet, QStringLiteral("Faktura 2023/015"));
    const UlozenePrilohy u = uloz_prilohy_imap(z, d.path(), prubeh);
    EXPECT_EQ(u.adresa, QStringLiteral("faktury@dodavatel.cz"));
    // The expected text is derived from the UTC time through toLocalTime, so the test holds in
    // whatever zone the machine runs; in Prague, on summer time that day, 08:15 UTC gives
    // 10:15:00.
    EXPECT_EQ(u.datum, QDateTime(QDate(2023, 10, 16), QTime(8, 15), Qt::UTC).toLocalTime().toString(
                           QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The invoice leads the queue although it was not saved first, as the captions below show;
    // objednavka.pdf comes from converting objednavka.txt. The saved .isdoc and .xml are not
    // queued.
    EXPECT_EQ(jmena(u.cesty), (QStringList{QStringLiteral("Faktura_2023_015.pdf"), QStringLiteral("dodaci_list.pdf"),
                                           QStringLiteral("objednavka.pdf")}));
    for (const QString& c : u.cesty)
        EXPECT_EQ(QFileInfo(c).absolutePath(), QDir(d.path()).absolutePath());
    // The full listing also proves what is absent, such as objednavka.txt after its conversion.
    // QDir::Name sorts by character code here, so the upper-case F comes before the lower-case d.
    QStringList soubory = QDir(d.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(soubory, (QStringList{QStringLiteral("Faktura_2023_015.eml"), QStringLiteral("Faktura_2023_015.isdoc"),
                                    QStringLiteral("Faktura_2023_015.pdf"), QStringLiteral("Faktura_2023_015.txt"),
                                    QStringLiteral("dodaci_list.eml"), QStringLiteral("dodaci_list.pdf"),
                                    QStringLiteral("dodaci_list.txt"), QStringLiteral("export_SIDUS_15.xml"),
                                    QStringLiteral("objednavka.eml"), QStringLiteral("objednavka.pdf")}));
    EXPECT_TRUE(cti(d.filePath(QStringLiteral("Faktura_2023_015.pdf"))).startsWith("%PDF"));
    EXPECT_EQ(cti(d.filePath(QStringLiteral("Faktura_2023_015.isdoc"))), QByteArray("<Invoice/>"));
    // cti would return the same empty array for a missing file; it is the listing above that
    // proves this companion exists.
    EXPECT_EQ(cti(d.filePath(QStringLiteral("Faktura_2023_015.txt"))), QByteArray()) << "multipart: empty body";
    // The text companion: plain text then the HTML source, in cp1250 with CR LF, without the preamble.
    const QByteArray eml = cti(d.filePath(QStringLiteral("dodaci_list.eml")));
    // The expected text goes through to_cp1250 too, so the comparison is made on the bytes in the
    // file. Both parts run on in one file, the HTML with its tags left in.
    EXPECT_EQ(eml, to_cp1250(QStringLiteral("Dobrý den,\r\nzasíláme fakturu č. 015.\r\nS pozdravem\r\n<p>Dobrý den</p>\r\n")));
    // The converted order keeps its Czech letters.
    const QByteArray text = spust(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                                             d.filePath(QStringLiteral("objednavka.pdf"))});
    EXPECT_TRUE(QString::fromUtf8(text).contains(QStringLiteral("žluťoučký kůň úpěl ďábelské ódy"))) << text.toStdString();
    // A caption and a pause per saved file (5) and once more at the end.
    EXPECT_EQ(prubeh.titulky, (QStringList{QStringLiteral("...dodaci_list.pdf..."), QStringLiteral("...Faktura_2023_015.pd..."),
                                           QStringLiteral("...Faktura_2023_015.is..."), QStringLiteral("...objednavka.txt..."),
                                           QStringLiteral("...export_SIDUS_15.xml..."),
                                           QStringLiteral("...zpracování, strpení...")}));
    EXPECT_EQ(prubeh.pauzy, 6 * 500);
}

// Takes the same message as the IMAP test to show the differences: this saver gets no progress
// object, keeps the order of the attachments, and neither converts the text order nor saves the
// .xml export.
TEST(Ukladani, Pop3JenPdfAIsdocVPoradiPriloh) {
    QTemporaryDir d;
    const UlozenePrilohy u = uloz_prilohy_pop3(rozloz_zpravu(uplna_zprava()), d.path());
    EXPECT_EQ(jmena(u.cesty), (QStringList{QStringLiteral("dodaci_list.pdf"), QStringLiteral("Faktura_2023_015.pdf")}));
    // The .isdoc is written to the folder but missing from the queue above: it accompanies the PDF
    // of the same name and is not a document of its own.
    EXPECT_EQ(QDir(d.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("Faktura_2023_015.eml"), QStringLiteral("Faktura_2023_015.isdoc"),
                           QStringLiteral("Faktura_2023_015.pdf"), QStringLiteral("Faktura_2023_015.txt"),
                           QStringLiteral("dodaci_list.eml"), QStringLiteral("dodaci_list.pdf"),
                           QStringLiteral("dodaci_list.txt")}));
}

// Checks the ordering function alone, without files: the name that matches the start of "faktura"
// best goes first, whatever its case, and the rest is sorted.
TEST(Ukladani, FakturaNapred) {
    struct Pripad {
        QStringList vstup, vystup;
    };
    // Builds the lists from plain UTF-8 literals, which keeps the table below short; fromUtf8 is
    // needed for the names with Czech letters.
    const auto L = [](std::initializer_list<const char*> s) {
        QStringList l;
        for (const char* x : s)
            l.append(QString::fromUtf8(x));
        return l;
    };
    // In the second case Faktura-1.pdf overtakes Fa123.pdf, since it shares seven letters with the
    // word and the other two. In the fourth, the single f of foto.pdf is enough to win. With no
    // match, as for scan2.pdf and scan1.pdf, the order stays as it came and nothing is sorted.
    const Pripad pripady[] = {
        {L({"dodaci_list.pdf", "Faktura_2023_015.pdf", "objednavka.pdf"}),
         L({"Faktura_2023_015.pdf", "dodaci_list.pdf", "objednavka.pdf"})},
        {L({"Fa123.pdf", "Faktura-1.pdf", "Foto.pdf"}), L({"Faktura-1.pdf", "Fa123.pdf", "Foto.pdf"})},
        {L({"scan2.pdf", "scan1.pdf"}), L({"scan2.pdf", "scan1.pdf"})},
        {L({"zaloha.pdf", "foto.pdf", "Cenik.pdf"}), L({"foto.pdf", "Cenik.pdf", "zaloha.pdf"})},
        // Leading blanks count in the first k characters; they are removed afterwards.
        {L({"b.pdf", "  fak 1.pdf", "a.pdf"}), L({"b.pdf", "fak 1.pdf", "a.pdf"})},
        {L({"zaloha.pdf", "čj.pdf", "F.pdf", "chyba.pdf", "Cenik.pdf", "hotovo.pdf", "dodak.pdf"}),
         L({"F.pdf", "Cenik.pdf", "čj.pdf", "dodak.pdf", "hotovo.pdf", "chyba.pdf", "zaloha.pdf"})},
    };
    // Sorted in the user's locale: a Czech user's ("č" after "c", "ch" after "h").
    const QLocale predtim;
    // The default locale is shared by the whole process, so it is put back after the loop. Keep
    // the check inside the loop an EXPECT: a failing ASSERT would leave the function at once and
    // later tests would run with the Czech locale.
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::Czechia));
    for (const Pripad& p : pripady)
        EXPECT_EQ(faktura_napred(p.vstup), p.vystup) << p.vstup.join(QLatin1Char(',')).toStdString();
    QLocale::setDefault(predtim);
}

// Checks the function that turns a name from a message into a file name: each input must give the
// exact output in the table and also keep the two general rules tested in the loop.
TEST(Ukladani, BezpecneNazvy) {
    const QString dlouhy = QString(250, QLatin1Char('a')) + QStringLiteral(".pdf");
    struct Pripad {
        QString vstup, vystup;
    };
    // Folders are cut off at both kinds of slash and at a drive colon. The length limit counts
    // UTF-8 bytes and spares the extension: 196 letters "a" plus 4 for ".pdf" make 200, and so do
    // 98 letters "ž" of two bytes each plus 4. CON gets a prefix because Windows reserves it as a
    // device name even with an extension. The emoji becomes one underscore although it takes two
    // QChar units.
    const Pripad pripady[] = {
        {QStringLiteral("faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("../../etc/faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("..\\..\\Windows\\faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("C:faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("C:\\faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral(".."), QStringLiteral("priloha")},
        {QStringLiteral("../"), QStringLiteral("priloha")},
        {QStringLiteral("fa\x01ktu\nra\t.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("..faktura.pdf"), QStringLiteral("faktura.pdf")},
        {QStringLiteral("faktura?*.pdf"), QStringLiteral("faktura__.pdf")},
        {QStringLiteral("CON.pdf"), QStringLiteral("_CON.pdf")},
        {QStringLiteral("fáktůra č.5.pdf"), QStringLiteral("fáktůra č.5.pdf")},
        {dlouhy, QString(196, QLatin1Char('a')) + QStringLiteral(".pdf")},
        {QString(150, QChar(0x17e)) + QStringLiteral(".pdf"), QString(98, QChar(0x17e)) + QStringLiteral(".pdf")},
        // bidi controls and other format characters are dropped
        {QStringLiteral("část\u202E.pdf"), QStringLiteral("část.pdf")},
        {QStringLiteral("\u202Efdp.exe\u202C.pdf"), QStringLiteral("fdp.exe.pdf")},
        {QStringLiteral("fa\u200Bktu\u2066ra\uFEFF.pdf"), QStringLiteral("faktura.pdf")},
        // a name that reduces to nothing keeps its extension
        {QStringLiteral("...pdf"), QStringLiteral("priloha.pdf")},
        {QStringLiteral(".pdf"), QStringLiteral("priloha.pdf")},
        {QStringLiteral("\u202E.pdf"), QStringLiteral("priloha.pdf")},
        {QStringLiteral(" . .isdoc"), QStringLiteral("priloha.isdoc")},
        // only characters of Windows-1250
        {QStringLiteral("счет-фактура.pdf"), QStringLiteral("sčet-faktura.pdf")},
        {QStringLiteral("ЖУРНАЛ Щука.pdf"), QStringLiteral("ŽURNAL Ščuka.pdf")},
        {QStringLiteral("請求書.pdf"), QStringLiteral("___.pdf")},
        {QStringLiteral("Ñandú ø.pdf"), QStringLiteral("Nandú _.pdf")},
        {QStringLiteral("faktura\U0001F600.pdf"), QStringLiteral("faktura_.pdf")},
    };
    for (const Pripad& p : pripady) {
        const QString n = bezpecny_nazev(p.vstup);
        EXPECT_EQ(n.toStdString(), p.vystup.toStdString()) << p.vstup.toStdString();
        // Measured in bytes, not characters, so names with accented letters are held to the same
        // limit as plain ones.
        EXPECT_LE(n.toUtf8().size(), 200);
        // to_cp1250 replaces what the code page lacks, so a name that survives the trip there and
        // back has lost nothing.
        EXPECT_EQ(from_cp1250(to_cp1250(n)), n) << "the protocol file and the queue row keep the name";
    }
}

// A text attachment whose name has the extension in other case is converted into exactly the file
// the queue names; "vypis.txt.PDF" holding text is converted and not queued as the "PDF" it is not.
TEST(Ukladani, PrevedenyTextPodJmenemVeFronte) {
    // Conversion swaps .txt for .pdf wherever it stands in the name and whatever its case, and
    // leaves the rest alone: a.txt.txt gives a.pdf.pdf, and vypis.txt.PDF gives vypis.pdf.PDF with
    // its own ending kept.
    const struct {
        const char* nazev;
        QStringList fronta;
        QString prevedeny;
    } pripady[] = {
        // text named as a PDF is converted, the "PDF" itself is no document
        {"vypis.txt.PDF", {QStringLiteral("vypis.pdf.PDF")}, QStringLiteral("vypis.pdf.PDF")},
        {"VYPIS.TXT", {QStringLiteral("VYPIS.pdf")}, QStringLiteral("VYPIS.pdf")},
        {"a.txt.txt", {QStringLiteral("a.pdf.pdf")}, QStringLiteral("a.pdf.pdf")},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.nazev);
        QTemporaryDir d;
        ZaznamPrubehu prubeh;
        // The body is a plain word without the %PDF start, so the attachment has to be treated as
        // text whatever its name claims.
        const QByteArray z = zprava(QStringLiteral("výpis"), "<v@test>",
                                    {Cast{"text/plain; charset=utf-8", "filename=\"" + QByteArray(p.nazev) + "\"", "řádek"}});
        const UlozenePrilohy u = uloz_prilohy_imap(rozloz_zpravu(z), d.path(), prubeh);
        EXPECT_EQ(jmena(u.cesty), p.fronta);
        // A queued path must match the file on disk letter for letter; on a case-sensitive file
        // system vypis.pdf.pdf would not be found as vypis.pdf.PDF.
        for (const QString& c : u.cesty)
            EXPECT_TRUE(QFile::exists(c)) << c.toStdString();
        EXPECT_TRUE(cti(QDir(d.path()).filePath(p.prevedeny)).startsWith("%PDF"));
    }
}

// Feeds the saver names with parent folders, an absolute path and clashing spellings, and checks
// that the files stay in the target folder and remain distinct.
TEST(Ukladani, NazvyZvenciZustanouVeSlozce) {
    QTemporaryDir d;
    // The saver gets a subfolder, so a name that climbed one level with "../" would land in the
    // temporary folder above it, where the test can look for it and where it is still removed at
    // the end.
    QDir(d.path()).mkdir(QStringLiteral("davka"));
    const QString davka = d.filePath(QStringLiteral("davka"));
    ZaznamPrubehu prubeh;
    // The three invoices differ in letter case alone and carry different contents, so a later
    // check can tell which one is in which file. In the last name the four backslashes in the
    // source are two in the header, which the quoted string there reads as one.
    const QByteArray z = zprava(QStringLiteral("Zlé názvy"), "<zle@test>",
                                {pdf_cast(QStringLiteral("../venku.pdf"), QStringLiteral("1")),
                                 pdf_cast(QStringLiteral("/tmp/absolutni.pdf"), QStringLiteral("2")),
                                 pdf_cast(QStringLiteral("FAKTURA.PDF"), QStringLiteral("3")),
                                 pdf_cast(QStringLiteral("faktura.pdf"), QStringLiteral("4")),
                                 pdf_cast(QStringLiteral("Faktura.pdf"), QStringLiteral("5")),
                                 Cast{"text/plain", "filename=\"..\\\\..\\\\popis.TXT\"", "popis"}});
    const UlozenePrilohy u = uloz_prilohy_imap(rozloz_zpravu(z), davka, prubeh);
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("venku.pdf"))));
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("venku.txt"))));
    for (const QString& c : u.cesty)
        EXPECT_EQ(QFileInfo(c).absolutePath(), QDir(davka).absolutePath()) << c.toStdString();
    // Upper-case extensions count; same names within one message do not overwrite each other.
    EXPECT_EQ(jmena(u.cesty), (QStringList{QStringLiteral("FAKTURA.PDF"), QStringLiteral("absolutni.pdf"),
                                           QStringLiteral("faktura_2.pdf"), QStringLiteral("Faktura_3.pdf"),
                                           QStringLiteral("popis.pdf"), QStringLiteral("venku.pdf")}));
    // The contents prove that the number went to the right attachment: the fifth one sent became
    // Faktura_3.pdf.
    EXPECT_EQ(cti(QDir(davka).filePath(QStringLiteral("Faktura_3.pdf"))), pdf(QStringLiteral("5")));
    // The text source does not stay beside its converted PDF.
    EXPECT_FALSE(QFile::exists(QDir(davka).filePath(QStringLiteral("popis.TXT"))));
}

// Covers the ways a name can be encoded: a base64 encoded word inside the quoted filename, and the
// percent form that states its own character set, once UTF-8 and once ISO 8859-2, where the byte
// B9 is "š".
TEST(Ukladani, KodovaneNazvyAZnakoveSady) {
    QTemporaryDir d;
    // The text part carries the KOI8-R bytes of a Russian word of six letters, which shows below
    // both as decoded text and as what is left of it in the companion.
    const QByteArray z = zprava(
        QStringLiteral("Kódování"), "<kody@test>",
        {Cast{"application/pdf", "filename=\"=?UTF-8?B?" + QStringLiteral("Faktura č. 5.pdf").toUtf8().toBase64() + "?=\"",
              pdf(QStringLiteral("a"))},
         Cast{"application/pdf", "filename*=UTF-8''%C5%BEluty%20k%C5%AF%C5%88.pdf", pdf(QStringLiteral("b"))},
         Cast{"application/pdf", "filename*=iso-8859-2''%B9ablona.pdf", pdf(QStringLiteral("c"))},
         Cast{"text/plain; charset=koi8-r", {}, QByteArray("\xf0\xd2\xc9\xd7\xc5\xd4"), true}});
    const PrijataZprava p = rozloz_zpravu(z);
    const UlozenePrilohy u = uloz_prilohy_pop3(p, d.path());
    EXPECT_EQ(jmena(u.cesty), (QStringList{QStringLiteral("Faktura č. 5.pdf"), QStringLiteral("žluty kůň.pdf"),
                                           QStringLiteral("šablona.pdf")}));
    EXPECT_EQ(u.predmet, QStringLiteral("Kódování"));
    // Six letters give six question marks: the body text goes through a plain code page
    // conversion, without the transliteration that file names get.
    EXPECT_EQ(from_cp1250(cti(d.filePath(QStringLiteral("šablona.eml")))), QStringLiteral("??????\r\n"))
        << "Cyrillic is not in the code page";
    // The list holds five entries for the four parts given above, and the text part is the last,
    // at index 4. The size is asserted first because indexing past the end would stop the program
    // instead of failing the test.
    ASSERT_EQ(p.casti.size(), 5);
    EXPECT_EQ(p.casti[4].textCasti, QStringLiteral("Привет"));
}

// Damage in one part must not cost the others: the parts before and after the broken one are still
// saved, and nothing is reported as a failure of the whole message.
TEST(Ukladani, PoskozenyMimeNeniChybou) {
    QTemporaryDir d;
    // No closing boundary, a part without headers, broken base64, a part cut off.
    const QByteArray z = "From: x@y.cz\r\nSubject: rozbito\r\nMIME-Version: 1.0\r\n"
                         "Content-Type: multipart/mixed; boundary=\"B\"\r\n\r\n"
                         "--B\r\n\r\nbez hlavicek\r\n"
                         "--B\r\nContent-Type: application/pdf; name=\"dobra.pdf\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\n" +
                         pdf(QStringLiteral("dobra")).toBase64() +
                         "\r\n--B\r\nContent-Type: application/pdf; name=\"zla.pdf\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\n%%%%!!!!\r\n"
                         "--B\r\nContent-Type: text/plain\r\nContent-Disposition: attachment; filename=\"useknuta.pdf\"\r\n"
                         "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0x";
    const UlozenePrilohy u = uloz_prilohy_pop3(rozloz_zpravu(z), d.path());
    // "zla.pdf" decodes to no PDF: recorded, not queued as a document.
    EXPECT_EQ(jmena(u.cesty), (QStringList{QStringLiteral("dobra.pdf"), QStringLiteral("useknuta.pdf")}));
    // The rejected attachment is listed by name, so it does not vanish silently; the assert guards
    // the access to the first entry below.
    ASSERT_EQ(u.odmitnute.size(), 1);
    EXPECT_EQ(u.odmitnute[0].nazev, QStringLiteral("zla.pdf"));
    EXPECT_EQ(cti(d.filePath(QStringLiteral("dobra.pdf"))), pdf(QStringLiteral("dobra")));
    // The eight base64 characters before the cut decode to these six bytes. That start is enough
    // to count as a PDF, even though the part is declared as text/plain.
    EXPECT_EQ(cti(d.filePath(QStringLiteral("useknuta.pdf"))), QByteArray("%PDF-1"));
    // Garbage that is no message at all.
    EXPECT_TRUE(uloz_prilohy_pop3(rozloz_zpravu(QByteArray("\x00\x01\xff nic", 7)), d.path()).cesty.isEmpty());
}

// Covers messages without a multipart body, where the message itself is the text or the
// attachment.
TEST(Ukladani, JednodilnaZpravaATeloDoTxt) {
    QTemporaryDir d;
    const QByteArray z = "From: Pan X <x@y.cz>\r\nSubject: jen text\r\nMIME-Version: 1.0\r\n"
                         "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                         "Řádek 1\r\nŘádek 2\r\n";
    const PrijataZprava p = rozloz_zpravu(z);
    EXPECT_FALSE(p.vicedilna);
    // The body keeps its CR LF line ends after parsing.
    EXPECT_EQ(p.telo, QStringLiteral("Řádek 1\r\nŘádek 2\r\n"));
    EXPECT_TRUE(uloz_prilohy_pop3(p, d.path()).cesty.isEmpty());
    // A single-part PDF: the body companion is empty, the message has no text part.
    const QByteArray jen = "From: x@y.cz\r\nSubject: pdf\r\nMIME-Version: 1.0\r\nContent-Type: application/pdf\r\n"
                           "Content-Disposition: attachment; filename=\"sken.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                           pdf(QStringLiteral("sken")).toBase64() + "\r\n";
    // Saves into the folder already used for the text message above, which queued nothing, so the
    // queue here comes from this message alone.
    const UlozenePrilohy u = uloz_prilohy_pop3(rozloz_zpravu(jen), d.path());
    EXPECT_EQ(jmena(u.cesty), QStringList{QStringLiteral("sken.pdf")});
    // The .eml companion is made from text parts; with none in the message the file is not created
    // at all, rather than created empty.
    EXPECT_FALSE(QFile::exists(d.filePath(QStringLiteral("sken.eml"))));
}

// Without a Message-ID the identifier is made from the header and the message size that the caller
// passes in, so it can be worked out before the body is at hand.
TEST(Ukladani, IdentifikatorBezMessageId) {
    const QByteArray a = zprava(QStringLiteral("A"), {}, {});
    const QByteArray b = zprava(QStringLiteral("B"), {}, {});
    const HlavickaZpravy ha = rozloz_hlavicku(a), hb = rozloz_hlavicku(b);
    EXPECT_TRUE(ha.messageId.isEmpty());
    // The size argument must be that of the whole message even when the header alone was parsed;
    // otherwise the two ways would give different identifiers for one message.
    const QString id = ha.identifikator(a.size());
    EXPECT_TRUE(id.startsWith(QLatin1Char('<')) && id.endsWith(QLatin1Char('>'))) << id.toStdString();
    EXPECT_EQ(id, rozloz_zpravu(a).hlavicka.identifikator(a.size())) << "header alone and whole message agree";
    EXPECT_NE(id, hb.identifikator(b.size()));
    // One byte more gives another identifier, so messages with equal headers but different sizes
    // are kept apart.
    EXPECT_NE(id, ha.identifikator(a.size() + 1));
    // An identifier sent without angle brackets gets them on parsing, so both spellings compare as
    // equal.
    EXPECT_EQ(rozloz_hlavicku("Message-ID: bez-zavorek@x\r\n\r\n").messageId, QStringLiteral("<bez-zavorek@x>"));
}

// A Message-ID the column cannot hold as it is (too long, or not plain ASCII) gets the digest form
// made from it: the same message always gives the same identifier.
TEST(Ukladani, IdentifikatorDlouhehoMessageId) {
    // Both identifiers are 315 characters long and have the same length and ending, so they differ
    // in the repeated letter alone.
    const QByteArray dlouhe = "<" + QByteArray(300, 'x') + "@dodavatel.cz>";
    const QByteArray jine = "<" + QByteArray(300, 'y') + "@dodavatel.cz>";
    // 253 letters and two brackets make exactly 255, the longest identifier that is still taken
    // over unchanged.
    const QString presne = QStringLiteral("<") + QString(253, QLatin1Char('z')) + QStringLiteral(">");
    const HlavickaZpravy h = rozloz_hlavicku("Message-ID: " + dlouhe + "\r\n\r\n");
    const QString id = h.identifikator(10);
    // The fixed ending takes 16 of the 57 characters, so the result has the same short length
    // however long the Message-ID was.
    EXPECT_EQ(id.size(), 57) << id.toStdString();
    EXPECT_TRUE(id.endsWith(QStringLiteral("@bez-message-id>"))) << id.toStdString();
    EXPECT_EQ(id, h.identifikator(99)) << "made from the Message-ID, not the size";
    // Two long identifiers must stay distinct after shortening; simply cutting them off or using
    // the message size would not guarantee that.
    EXPECT_NE(id, rozloz_hlavicku("Message-ID: " + jine + "\r\n\r\n").identifikator(10));
    EXPECT_EQ(rozloz_hlavicku("Message-ID: " + presne.toLatin1() + "\r\n\r\n").identifikator(10), presne)
        << "255 characters fit";
    // The field is set directly, without the parser. This value is short enough, so it is the
    // accented letters alone that force the digest form.
    HlavickaZpravy cizi;
    cizi.messageId = QStringLiteral("<účet@firma.cz>");
    EXPECT_TRUE(cizi.identifikator(1).endsWith(QStringLiteral("@bez-message-id>")));
}

// The text a.txt converts to a.pdf, the name of the other attachment. Both orders are tried
// because either file may be the one that finds the name taken.
TEST(Ukladani, PrevedenyTextNeprepiseStejnojmennePdf) {
    for (const bool textNapred : {false, true}) {
        SCOPED_TRACE(textNapred ? "text first" : "pdf first");
        QTemporaryDir d;
        ZaznamPrubehu prubeh;
        const Cast pdfCast = pdf_cast(QStringLiteral("a.pdf"), QStringLiteral("originál"));
        const Cast txtCast{"text/plain; charset=utf-8", "filename=\"a.txt\"", "text"};
        const QByteArray z = zprava(QStringLiteral("a"), "<a@test>",
                                    textNapred ? QVector<Cast>{txtCast, pdfCast} : QVector<Cast>{pdfCast, txtCast});
        const UlozenePrilohy u = uloz_prilohy_imap(rozloz_zpravu(z), d.path(), prubeh);
        ASSERT_EQ(u.cesty.size(), 2);
        EXPECT_NE(u.cesty[0], u.cesty[1]);
        // Counts the files whose bytes equal the attached PDF. Exactly one must match: none would
        // mean the conversion overwrote it, two that the converted text was lost.
        int originalu = 0;
        for (const QString& c : u.cesty) {
            EXPECT_TRUE(cti(c).startsWith("%PDF")) << c.toStdString();
            originalu += cti(c) == pdf(QStringLiteral("originál"));
        }
        EXPECT_EQ(originalu, 1) << "the PDF attachment is kept as it came";
    }
}

namespace {

// A forwarded message: `vnitrni` attached as message/rfc822 to a message of its own.
QByteArray preposlana(const QByteArray& vnitrni, const QByteArray& id) {
    // The identifier is part of the boundary, so callers must pass a different one at each level:
    // an inner message with the same boundary would end the outer part early. The quotes are
    // needed because an identifier holds characters that a bare parameter value may not contain.
    return "From: kolega@kancelar.cz\r\nSubject: Fwd: faktura\r\nMessage-ID: " + id +
           "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"P" + id + "\"\r\n\r\n--P" + id +
           "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\nPosílám dál.\r\n--P" + id +
           "\r\nContent-Type: message/rfc822\r\nContent-Disposition: attachment; filename=\"puvodni.eml\"\r\n\r\n" +
           vnitrni + "\r\n--P" + id + "--\r\n";
}

// An ISDOCX container made by zip from the files given (name, content).
QByteArray isdocx(const QVector<QPair<QString, QByteArray>>& soubory) {
    QTemporaryDir d;
    // The files go into a subfolder and the archive is written beside it, so zip does not find its
    // own output among the files to pack.
    const QString slozka = d.filePath(QStringLiteral("obsah"));
    QDir().mkpath(slozka);
    // The file object closes at the end of each pass, which flushes the contents to disk before
    // zip reads them.
    for (const auto& [nazev, obsah] : soubory) {
        QFile f(QDir(slozka).filePath(nazev));
        if (!f.open(QIODevice::WriteOnly) || f.write(obsah) != obsah.size())
            return {};
    }
    QProcess p;
    // Running inside the folder makes the entry names relative, such as faktura.isdoc, without the
    // path of the temporary folder.
    p.setWorkingDirectory(slozka);
    p.start(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), d.filePath(QStringLiteral("a.isdocx")), QStringLiteral(".")});
    // A zip program that is missing, runs over a minute or reports an error gives an empty array,
    // so callers must check for that before using the container.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return cti(d.filePath(QStringLiteral("a.isdocx")));
}

} // namespace

// A forwarded invoice is the message's own document, also when forwarded again; a message nested
// deeper than the bound is not opened.
TEST(Ukladani, PreposlanaZpravaSFakturou) {
    const QByteArray puvodni = zprava(QStringLiteral("Faktura 77"), "<puvodni@dodavatel.cz>",
                                      {Cast{"text/plain; charset=utf-8", {}, "Faktura v příloze."},
                                       pdf_cast(QStringLiteral("faktura_77.pdf"), QStringLiteral("77"))});
    struct Pripad {
        int vnoreni;
        bool nalezena;
    };
    // The cases stand on both sides of the bound: at nejvicVnorenychZprav levels the invoice is
    // still found, one level deeper it is not. Taking the constant itself keeps the test valid
    // when the bound changes.
    for (const Pripad p : {Pripad{1, true}, Pripad{2, true}, Pripad{nejvicVnorenychZprav, true},
                           Pripad{nejvicVnorenychZprav + 1, false}}) {
        SCOPED_TRACE(p.vnoreni);
        QByteArray z = puvodni;
        // Wraps from the inside out, so the outermost message has the highest number: two levels
        // give fwd0 inside fwd1.
        for (int i = 0; i < p.vnoreni; ++i)
            z = preposlana(z, "<fwd" + QByteArray::number(i) + "@kancelar.cz>");
        const PrijataZprava r = rozloz_zpravu(z);
        // The header comes from the outermost message, the one received, and not from the
        // forwarded original.
        EXPECT_EQ(r.hlavicka.messageId, QStringLiteral("<fwd%1@kancelar.cz>").arg(p.vnoreni - 1));
        for (const bool imap : {true, false}) {
            QTemporaryDir d;
            ZaznamPrubehu prubeh;
            const UlozenePrilohy u = imap ? uloz_prilohy_imap(r, d.path(), prubeh) : uloz_prilohy_pop3(r, d.path());
            if (p.nalezena) {
                ASSERT_EQ(jmena(u.cesty), QStringList{QStringLiteral("faktura_77.pdf")});
                EXPECT_EQ(cti(u.cesty[0]), pdf(QStringLiteral("77")));
                // The forwarded text reaches the e-mail text companion too.
                EXPECT_TRUE(from_cp1250(cti(d.filePath(QStringLiteral("faktura_77.eml")))).contains(QStringLiteral("Faktura v příloze.")));
            } else {
                // Beyond the bound the result is merely an empty queue; the message as a whole is
                // still processed.
                EXPECT_TRUE(u.cesty.isEmpty());
            }
        }
    }
}

// Which attachment is what: by its content, not its name alone.
TEST(Ukladani, PdfPodleObsahu) {
    const QByteArray dokument = pdf(QStringLiteral("výpis"));
    // The %PDF content outweighs both the declared type and the name. An ending .pdf in either
    // case is kept, otherwise .pdf is added at the end: the PDF named vypis.txt becomes
    // vypis.txt.pdf, not vypis.pdf as a converted text would.
    const struct {
        const char* popis;
        Cast cast;
        QStringList fronta;      // IMAP queue
        QStringList odmitnute;   // attachments recorded as no document
    } pripady[] = {
        {"a PDF named .txt.PDF is one PDF, never converted", Cast{"application/pdf", "filename=\"vypis.txt.PDF\"", dokument},
         {QStringLiteral("vypis.txt.PDF")}, {}},
        {"a PDF named .txt is a PDF", Cast{"text/plain", "filename=\"vypis.txt\"", dokument}, {QStringLiteral("vypis.txt.pdf")}, {}},
        {"a PDF without extension", Cast{"application/octet-stream", "filename=\"sken\"", dokument}, {QStringLiteral("sken.pdf")}, {}},
        {"an empty PDF", Cast{"application/pdf", "filename=\"prazdna.pdf\"", QByteArray()}, {}, {QStringLiteral("prazdna.pdf")}},
        {"an image named .pdf", Cast{"application/pdf", "filename=\"obrazek.pdf\"", QByteArray("\x89PNG\r\n\x1a\n0000", 12)}, {},
         {QStringLiteral("obrazek.pdf")}},
    };
    for (const auto& p : pripady) {
        SCOPED_TRACE(p.popis);
        QTemporaryDir d;
        ZaznamPrubehu prubeh;
        const PrijataZprava r = rozloz_zpravu(zprava(QStringLiteral("x"), "<x@test>", {p.cast}));
        const UlozenePrilohy u = uloz_prilohy_imap(r, d.path(), prubeh);
        EXPECT_EQ(jmena(u.cesty), p.fronta);
        // The queued file must hold the attachment byte for byte, which shows that no conversion
        // took place.
        for (const QString& c : u.cesty)
            EXPECT_EQ(cti(c), dokument);
        QStringList odmitnute;
        for (const OdmitnutaPriloha& o : u.odmitnute) {
            odmitnute << o.nazev;
            // The reason has to name the attachment itself, so the text can be understood on its
            // own.
            EXPECT_TRUE(o.duvod.contains(o.nazev)) << o.duvod.toStdString();
        }
        EXPECT_EQ(odmitnute, p.odmitnute);
        // This saves into the same folder a second time and still expects the same names: files
        // left by an earlier save do not cause a number to be added, only clashes within one
        // message do.
        EXPECT_EQ(jmena(uloz_prilohy_pop3(r, d.path()).cesty), p.fronta);
    }
}

// An ISDOCX attachment is a document: its PDF under the container's name, its invoice beside it as
// the companion the loading reads. One without a PDF, or no ZIP at all, is recorded as no document.
TEST(Ukladani, IsdocxJeDoklad) {
    const QByteArray faktura = "<Invoice xmlns=\"http://isdoc.cz/namespace/2013\"><ID>FV-1</ID></Invoice>";
    const QByteArray obraz = pdf(QStringLiteral("ISDOCX"));
    // The entries inside are called faktura, unlike the container, so the checks below can tell
    // which name the saved files took.
    const QByteArray uplny = isdocx({{QStringLiteral("faktura.isdoc"), faktura}, {QStringLiteral("faktura.pdf"), obraz},
                                     {QStringLiteral("manifest.xml"), "<manifest/>"}});
    const QByteArray bezPdf = isdocx({{QStringLiteral("faktura.isdoc"), faktura}});
    // An empty container means zip failed; stopping here keeps that apart from a failure of the
    // savers.
    ASSERT_FALSE(uplny.isEmpty());
    ASSERT_FALSE(bezPdf.isEmpty());
    const QByteArray z = zprava(QStringLiteral("ISDOCX"), "<isdocx@test>",
                                {Cast{"application/octet-stream", "filename=\"FV-1.isdocx\"", uplny},
                                 Cast{"application/octet-stream", "filename=\"bez_pdf.isdocx\"", bezPdf},
                                 Cast{"application/octet-stream", "filename=\"rozbity.isdocx\"", "neni zip"}});
    for (const bool imap : {true, false}) {
        SCOPED_TRACE(imap ? "imap" : "pop3");
        QTemporaryDir d;
        ZaznamPrubehu prubeh;
        const PrijataZprava r = rozloz_zpravu(z);
        const UlozenePrilohy u = imap ? uloz_prilohy_imap(r, d.path(), prubeh) : uloz_prilohy_pop3(r, d.path());
        // The two rejected containers leave nothing in the queue, and the good one gives its PDF
        // alone; the invoice file is found just in the folder.
        ASSERT_EQ(jmena(u.cesty), QStringList{QStringLiteral("FV-1.pdf")});
        EXPECT_EQ(cti(u.cesty[0]), obraz);
        EXPECT_EQ(cti(d.filePath(QStringLiteral("FV-1.isdoc"))), faktura);
        ASSERT_EQ(u.odmitnute.size(), 2);
        EXPECT_EQ(u.odmitnute[0].nazev, QStringLiteral("bez_pdf.isdocx"));
        // The reason must say what was not found. The attachment's own name cannot satisfy this
        // check, as bez_pdf.isdocx has an underscore and no dot before "pdf".
        EXPECT_TRUE(u.odmitnute[0].duvod.contains(QStringLiteral(".pdf"))) << u.odmitnute[0].duvod.toStdString();
        EXPECT_EQ(u.odmitnute[1].nazev, QStringLiteral("rozbity.isdocx"));
    }
}

// Subjects and senders keep to the code page of the queue's columns as the file names do.
TEST(Ukladani, PredmetAOdesilatelVKodoveStrance) {
    // The sender has an encoded display name and an address in Cyrillic, so both kinds of input
    // pass through the parser.
    const QByteArray z = zprava(QStringLiteral("счет-фактура № 5 / 請求書"), "<r@test>", {},
                                "=?UTF-8?B?" + QStringLiteral("Иван").toUtf8().toBase64() + "?= <иван@пример.рф>");
    const HlavickaZpravy h = rozloz_zpravu(z).hlavicka;
    // Cyrillic is written in Latin letters and the number sign becomes "No", while the three
    // Chinese characters, which have no such form, become one underscore each.
    EXPECT_EQ(h.predmet, QStringLiteral("sčet-faktura No 5 / ___"));
    // The display name is dropped and the bare address is kept, transliterated on both sides of
    // the at sign.
    EXPECT_EQ(h.odesilatel, QStringLiteral("ivan@primer.rf"));
    EXPECT_EQ(from_cp1250(to_cp1250(h.predmet)), h.predmet);
    EXPECT_EQ(rozloz_hlavicku(z).predmet, h.predmet) << "the header alone says the same";
}
