// The headless inspector vornafpdf-inspect, run as a program on documents made here.
#include "core/common/ini.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Result of one inspector run. `kod` stays -1 when the program did not start or finish in time,
// and `json` is filled only after exit code 0.
struct Beh {
    int kod = -1;
    QByteArray vystup;
    QString chyby;
    QJsonObject json;
};

// Gives each test two fresh temporary folders: one with a copy of the inspector, one for its
// documents. Settings written into the program folder therefore affect only the test that wrote
// them.
class Inspektor : public ::testing::Test {
  public:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so the tests can rely on
        // both folders and both copies.
        ASSERT_TRUE(program.isValid() && doklady.isValid());
        // Its own program folder, apart from other tests.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_INSPECT), program.filePath(u"vornafpdf-inspect"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-pdf.so"), program.filePath(u"vornafpdf-pdf.so"_s)));
    }

    // Runs the inspector to its end and collects its exit code and both outputs. Relative
    // arguments resolve against the documents folder, which is the working directory. The program
    // is started by its full path, so a changed PATH in `env` affects only what the inspector
    // itself looks up.
    Beh spust(const QStringList& argumenty,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(doklady.path());
        p.start(program.filePath(u"vornafpdf-inspect"_s), argumenty);
        Beh b;
        if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
            // A function that returns a value cannot use ASSERT_*, so the failure is recorded and
            // the default Beh returned; its -1 then fails the caller's check of the exit code. On
            // a timeout the QProcess destructor kills the child.
            ADD_FAILURE() << "the inspector did not run";
            return b;
        }
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        b.kod = p.exitCode();
        b.vystup = p.readAllStandardOutput();
        b.chyby = QString::fromUtf8(p.readAllStandardError());
        // Output is parsed only on success, because error runs are expected to leave standard
        // output empty.
        if (b.kod == 0) {
            QJsonParseError e;
            const QJsonDocument d = QJsonDocument::fromJson(b.vystup, &e);
            EXPECT_EQ(e.error, QJsonParseError::NoError) << e.errorString().toStdString();
            b.json = d.object();
        }
        return b;
    }
    QString doklad(const QString& jmeno) const { return doklady.filePath(jmeno); }

    QTemporaryDir program;
    QTemporaryDir doklady;
};

// Item `i` of the "dataqr" array; the index must lie inside the array, so check the size first
// where it is in question.
QJsonObject polozka(const QJsonObject& j, int i) {
    return j[u"dataqr"_s].toArray()[i].toObject();
}
// A form field as text. A missing field and a non-string value both come back empty, so comparing
// with an empty string does not prove that the field exists.
QString pole(const QJsonObject& j, const QString& nazev) {
    return j[u"formular"_s].toObject()[nazev].toString();
}

TEST_F(Inspektor, IsdocZParametruAQr) {
    pdf_s_qr(doklad(u"faktura.pdf"_s));
    // The invoice lies in another folder under another name, so it is reached through --isdoc and
    // not through the same-name match that the next test covers.
    QDir().mkpath(doklad(u"jinde"_s));
    zapis(doklad(u"jinde/data.isdoc"_s), isdoc_text(u"111"_s));

    const Beh b = spust({u"faktura.pdf"_s, u"--isdoc"_s, u"jinde/data.isdoc"_s});

    ASSERT_EQ(b.kod, 0) << b.chyby.toStdString();
    const QJsonObject& j = b.json;
    // The arguments were relative, but the report must give full paths.
    EXPECT_EQ(j[u"soubor"_s].toString(), doklad(u"faktura.pdf"_s));
    EXPECT_EQ(j[u"isdoc"_s].toString(), doklad(u"jinde/data.isdoc"_s));
    EXPECT_TRUE(j[u"qr_nalezen"_s].toBool());
    EXPECT_TRUE(j[u"faktura"_s].toBool());
    EXPECT_FALSE(j[u"databaze"_s].toBool());
    // The page count is a JSON string; a number would read as empty here.
    EXPECT_EQ(j[u"pocet_stran"_s].toString(), u"1"_s);

    const QJsonArray data = j[u"dataqr"_s].toArray();
    // Fatal, because the checks below index into the array.
    ASSERT_EQ(data.size(), 42);
    EXPECT_EQ(polozka(j, 11)[u"klic"_s].toString(), u"X-VS"_s);
    EXPECT_EQ(polozka(j, 11)[u"hodnota"_s].toString(), u"222"_s);
    EXPECT_EQ(polozka(j, 11)[u"popis"_s].toString(), u"Var.symbol"_s);
    // Both symbols are kept in the list: item 11 has 222 from the payment code, item 22 has 111
    // from the ISDOC.
    EXPECT_EQ(polozka(j, 22)[u"hodnota"_s].toString(), u"111"_s);
    EXPECT_EQ(polozka(j, 1)[u"hodnota"_s].toString(), u"480.50"_s);

    // In the form the sources are mixed: the symbol 111 and the due date 15.03.2024 come from the
    // ISDOC (the code says 222 and 20.03.2024), while the total 480,50 is the code's amount and
    // not the invoice's 1210.00. Form amounts use a decimal comma, whereas the list keeps the
    // point.
    EXPECT_EQ(pole(j, u"varsymbol"_s), u"111"_s);
    EXPECT_EQ(pole(j, u"celkem"_s), u"480,50"_s);
    EXPECT_EQ(pole(j, u"mena"_s), u"CZK"_s); // the code's currency
    EXPECT_EQ(pole(j, u"zaklad"_s), u"1000,00"_s);
    EXPECT_EQ(pole(j, u"dph"_s), u"210,00"_s);
    EXPECT_EQ(pole(j, u"splatnost"_s), u"15.03.2024"_s);
    EXPECT_EQ(pole(j, u"firma"_s), u"Dodavatel ISDOC s.r.o."_s); // no database: no lookup

    const QJsonArray txq = j[u"txq"_s].toArray();
    ASSERT_EQ(txq.size(), 42);
    EXPECT_TRUE(txq[11].toString().startsWith(u"X-VS:   222 "_s));
    EXPECT_TRUE(txq[0].toString().endsWith(u"Účet"_s)); // UTF-8 output
    // The pictures went into a temporary folder of the run, not into the program folder.
    EXPECT_FALSE(QFileInfo::exists(program.filePath(u"vyber_dat"_s)));
    // Nothing is written beside the PDF.
    EXPECT_FALSE(QFileInfo::exists(doklad(u"faktura.txq"_s)));
}

TEST_F(Inspektor, IsdocSpolecnikANic) {
    pdf_bez_qr(doklad(u"s_isdoc.pdf"_s));
    zapis(doklad(u"s_isdoc.isdoc"_s), isdoc_text(u"555"_s));
    // This PDF shares the folder with s_isdoc.isdoc, so the run on it also shows that an invoice
    // with another base name is not picked up.
    pdf_bez_qr(doklad(u"prazdny.pdf"_s));

    const Beh s = spust({doklad(u"s_isdoc.pdf"_s)});
    ASSERT_EQ(s.kod, 0) << s.chyby.toStdString();
    EXPECT_EQ(s.json[u"isdoc"_s].toString(), doklad(u"s_isdoc.isdoc"_s));
    EXPECT_FALSE(s.json[u"qr_nalezen"_s].toBool());
    EXPECT_TRUE(s.json[u"faktura"_s].toBool());
    EXPECT_EQ(pole(s.json, u"varsymbol"_s), u"555"_s);
    // as the window shows it: the amounts with two decimals, the default currency
    EXPECT_EQ(pole(s.json, u"zaklad"_s), u"1000,00"_s);
    EXPECT_EQ(pole(s.json, u"dph"_s), u"210,00"_s);
    // With no payment code the total is taken from the ISDOC, unlike the 480,50 of the previous
    // test.
    EXPECT_EQ(pole(s.json, u"celkem"_s), u"1210,00"_s);
    EXPECT_EQ(pole(s.json, u"mena"_s), u"CZK"_s);

    const Beh n = spust({doklad(u"prazdny.pdf"_s)});
    ASSERT_EQ(n.kod, 0) << n.chyby.toStdString();
    // The key must be present with a JSON null; a missing key would be undefined and fail
    // isNull(). Finding neither a code nor an invoice is still a successful run with exit code 0.
    EXPECT_TRUE(n.json[u"isdoc"_s].isNull());
    EXPECT_FALSE(n.json[u"qr_nalezen"_s].toBool());
    EXPECT_FALSE(n.json[u"faktura"_s].toBool());
    const QJsonObject formular = n.json[u"formular"_s].toObject();
    // The currency is the one field with a default; the others must be empty.
    for (auto it = formular.begin(); it != formular.end(); ++it)
        EXPECT_EQ(it.value().toString(), it.key() == u"mena"_s ? u"CZK"_s : QString()) << it.key().toStdString();
    for (const QJsonValue& v : n.json[u"dataqr"_s].toArray())
        EXPECT_EQ(v.toObject()[u"hodnota"_s].toString(), QString());
    // The number of lines stays 42 even when there is nothing to show.
    EXPECT_EQ(n.json[u"txq"_s].toArray().size(), 42);
}

// Errors: a non-zero exit, nothing on standard output, one Czech line on standard error.
struct ChybovyPripad {
    // Becomes the last part of the test's name, so it must be unique and use only ASCII letters,
    // digits and underscores.
    const char* nazev;
    QStringList argumenty;
    // Runs the case with a PATH on which no external tool can be found.
    bool bezNastroju;
    // 1 when the input or the run fails, 2 when the command line is wrong and the usage text is
    // printed.
    int kod;
    // Only a part of the message, so the rest of its wording can change without breaking the case.
    QString obsahuje;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// type.
void PrintTo(const ChybovyPripad& p, std::ostream* os) {
    *os << p.nazev;
}

class InspektorChyby : public Inspektor, public ::testing::WithParamInterface<ChybovyPripad> {};

// Every case gets the full set of files and picks what it needs through its arguments; names such
// as neni.pdf are deliberately not created.
TEST_P(InspektorChyby, KodAZprava) {
    const ChybovyPripad& c = GetParam();
    pdf_s_qr(doklad(u"faktura.pdf"_s));
    // The Invoice element is never closed, so this is not well-formed XML.
    zapis(doklad(u"rozbity.isdoc"_s), "<Invoice><ID>1</ID>");
    zapis(doklad(u"text.pdf"_s), "Toto není PDF.\n");
    // Opening a named pipe for reading blocks while nobody writes to it. An inspector that opened
    // it without checking the file type would hang until the time limit in spust().
    ASSERT_EQ(::mkfifo(QFile::encodeName(doklad(u"roura.pdf"_s)).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(doklad(u"roura.isdoc"_s)).constData(), 0600), 0);
    // Reading /dev/zero never reaches an end. The link has a .pdf name, so the type of its target
    // has to be checked, not the name.
    ASSERT_TRUE(QFile::link(u"/dev/zero"_s, doklad(u"nuly.pdf"_s)));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folder is never created, so the lookup of tools must fail, while the inspector itself
    // still starts.
    if (c.bezNastroju)
        env.insert(u"PATH"_s, doklad(u"zadne_nastroje"_s));

    const Beh b = spust(c.argumenty, env);

    EXPECT_EQ(b.kod, c.kod);
    EXPECT_TRUE(b.vystup.isEmpty());
    // Ending in a newline and holding exactly one newline together mean one complete line.
    EXPECT_TRUE(b.chyby.endsWith(u'\n'));
    EXPECT_EQ(b.chyby.count(u'\n'), 1) << b.chyby.toStdString();
    EXPECT_TRUE(b.chyby.contains(c.obsahuje)) << b.chyby.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Inspektor, InspektorChyby,
    ::testing::Values(
        ChybovyPripad{"missing_pdf", {u"neni.pdf"_s}, false, 1, u"neexistuje"_s},
        ChybovyPripad{"folder_as_pdf", {u"."_s}, false, 1, u"není obyčejný soubor"_s},
        ChybovyPripad{"text_as_pdf", {u"text.pdf"_s}, false, 1, u"není dokument PDF"_s},
        ChybovyPripad{"named_pipe_as_pdf", {u"roura.pdf"_s}, false, 1, u"není obyčejný soubor"_s},
        ChybovyPripad{"device_as_pdf", {u"nuly.pdf"_s}, false, 1, u"není obyčejný soubor"_s},
        ChybovyPripad{"named_pipe_as_isdoc",
                      {u"faktura.pdf"_s, u"--isdoc"_s, u"roura.isdoc"_s},
                      false,
                      1,
                      u"nelze přečíst"_s},
        ChybovyPripad{
            "broken_isdoc", {u"faktura.pdf"_s, u"--isdoc"_s, u"rozbity.isdoc"_s}, false, 1, u"ISDOC"_s},
        ChybovyPripad{
            "missing_isdoc", {u"faktura.pdf"_s, u"--isdoc"_s, u"neni.isdoc"_s}, false, 1, u"neexistuje"_s},
        ChybovyPripad{"no_tools", {u"faktura.pdf"_s}, true, 1, u"mutool"_s},
        ChybovyPripad{"no_arguments", {}, false, 2, u"Použití"_s},
        ChybovyPripad{"isdoc_without_file", {u"faktura.pdf"_s, u"--isdoc"_s}, false, 2, u"Použití"_s},
        ChybovyPripad{"two_files", {u"a.pdf"_s, u"b.pdf"_s}, false, 2, u"Použití"_s}),
    [](const auto& info) { return std::string(info.param.nazev); });

// Inspections run at once from one program folder each read only their own PDF's pictures.
TEST_F(Inspektor, SoubezneBehyNemichajiVysledky) {
    // Each symbol serves as file name, amount and variable symbol: fa123.pdf carries AM:123.00 and
    // X-VS:123. A picture taken from another run would show up in both checked values.
    const QStringList symboly{u"123"_s, u"456"_s, u"789"_s};
    for (const QString& vs : symboly)
        pdf_s_qr(doklad(u"fa"_s + vs + u".pdf"_s), "SPD*1.0*ACC:CZ6508000000192000145399*AM:" +
                                                       vs.toLatin1() + ".00*CC:CZK*X-VS:" + vs.toLatin1());
    // Overlap depends on timing, so the runs are repeated to give a mix-up more chances to appear.
    for (int kolo = 0; kolo < 3; ++kolo) {
        SCOPED_TRACE(kolo);
        // QProcess can be neither copied nor moved, so the vector holds pointers.
        std::vector<std::unique_ptr<QProcess>> behy;
        // All processes are started before any is waited for; waiting inside this loop would run
        // them one after another.
        for (const QString& vs : symboly) {
            auto p = std::make_unique<QProcess>();
            p->setWorkingDirectory(doklady.path());
            p->start(program.filePath(u"vornafpdf-inspect"_s), {u"fa"_s + vs + u".pdf"_s});
            behy.push_back(std::move(p));
        }
        for (size_t i = 0; i < behy.size(); ++i) {
            QProcess& p = *behy[i];
            ASSERT_TRUE(p.waitForFinished(120000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            const QJsonObject j = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
            EXPECT_TRUE(j[u"qr_nalezen"_s].toBool());
            // The processes were added in the order of `symboly`, so the same index gives the
            // expected value.
            EXPECT_EQ(polozka(j, 11)[u"hodnota"_s].toString(), symboly[int(i)]);
            EXPECT_EQ(polozka(j, 1)[u"hodnota"_s].toString(), symboly[int(i)] + u".00"_s);
        }
    }
}

// With a database host in the settings the company ID is looked up in `vorna_hla`.
TEST_F(Inspektor, DodavatelZDatabaze) {
    obnov_schema();
    // Two rows share the company ID 12345678. The name from id 3 is expected although id 7 is
    // inserted first, and id 1 belongs to another company, so neither insertion order nor the
    // lowest id alone gives the right row.
    sql(u"insert into vorna_hla (id, ico, dodavatel) values (7, '12345678', 'Druhý záznam'), "
        "(3, '12345678', 'Dodavatel z adresáře'), (1, '99999999', 'Jiný')"_s);
    const vorna::DbNastaveni n = nastaveni_testdb();
    vorna::IniSoubor ini(program.filePath(u"vorna.ini"_s));
    // The settings go beside the copied inspector, and that is what turns the database on for this
    // test. `ini` is still alive when the child process reads the file, so each write has to reach
    // the disk at once.
    ini.writeString(u"LogOn"_s, u"IP"_s, n.host);
    ini.writeString(u"LogOn"_s, u"SQLport"_s, QString::number(n.port));
    ini.writeString(u"LogOn"_s, u"User"_s, n.user);
    ini.writeString(u"LogOn"_s, u"Password"_s, n.password);
    ini.writeString(u"LogOn"_s, u"Database"_s, n.database);
    pdf_bez_qr(doklad(u"faktura.pdf"_s));
    zapis(doklad(u"faktura.isdoc"_s), isdoc_text());

    const Beh b = spust({u"faktura.pdf"_s});
    ASSERT_EQ(b.kod, 0) << b.chyby.toStdString();
    EXPECT_TRUE(b.json[u"databaze"_s].toBool());
    // The name found in the database replaces "Dodavatel ISDOC s.r.o." from the invoice.
    EXPECT_EQ(pole(b.json, u"firma"_s), u"Dodavatel z adresáře"_s);
    // nothing in the inbox holds it
    ASSERT_TRUE(b.json[u"overeni"_s].isObject());
    EXPECT_TRUE(b.json[u"overeni"_s].toObject()[u"duplicita"_s].isNull());

    // a record that holds the same e-invoice (seller + number) names it; once cancelled it does not
    sql(u"insert into vorna_pdf_zasobnik (porsken, ico, varsymbol, pdf) values (2024000007, '12345678', '111', 'x');"
        "insert into vornafpdf_naroky (druh, klic, porsken) values ('efaktura', '12345678/FV2024001', 2024000007)"_s);
    // isdoc_text() without an argument uses symbol 111 and so number FV2024001, which gives the
    // key 12345678/FV2024001 inserted above. The report must then name that record's `porsken`.
    const Beh dup = spust({u"faktura.pdf"_s});
    ASSERT_EQ(dup.kod, 0) << dup.chyby.toStdString();
    EXPECT_EQ(dup.json[u"overeni"_s].toObject()[u"duplicita"_s].toInteger(), 2024000007);
    // Only the record changes; its row in vornafpdf_naroky stays. The duplicate must therefore
    // disappear because of the record's state, not because the key is gone.
    sql(u"update vorna_pdf_zasobnik set odmitnuta = 'Z', porcis = 0"_s);
    EXPECT_TRUE(spust({u"faktura.pdf"_s}).json[u"overeni"_s].toObject()[u"duplicita"_s].isNull());

    // A server that does not answer ends the run with a message.
    ini.writeString(u"LogOn"_s, u"SQLport"_s, u"1"_s);
    // Only the port differs from the runs that worked. The failure must follow the same rules as
    // the other errors: exit code 1, empty standard output and a single line on standard error.
    const Beh chyba = spust({u"faktura.pdf"_s});
    EXPECT_EQ(chyba.kod, 1);
    EXPECT_TRUE(chyba.vystup.isEmpty());
    EXPECT_EQ(chyba.chyby.count(u'\n'), 1) << chyba.chyby.toStdString();
    EXPECT_TRUE(chyba.chyby.startsWith(u"Chyba databáze: "_s)) << chyba.chyby.toStdString();
}

} // namespace
