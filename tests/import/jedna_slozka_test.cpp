// Two runs of vornafpdf-import started together from one program folder (the usual office set-up:
// the program on a shared drive): every document is saved, each with the values of its own QR
// code, and nothing of the searches stays in "vyber_dat".
#include "core/database/db.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"
#include "tests/import/beh.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include <QDir>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// An invoice whose QR code carries its own variable symbol (as "X-VS"), with an ISDOC companion
// (1000 + 210 = 1210, the same symbol as "VS") that gives the fields a saved record needs.
QString faktura(const QTemporaryDir& doklady, const QString& jmeno, int vs) {
    const QString pdf = doklady.filePath(jmeno);
    pdf_s_qr(pdf, "SPD*1.0*ACC:CZ6508000000192000145399*AM:1210.00*CC:CZK*X-VS:" + QByteArray::number(vs));
    zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(QString::number(vs)));
    return pdf;
}

TEST(ImportJednaSlozka, TwoImportsFromOneProgramFolderSaveEveryDocumentWithItsOwnCodes) {
    obnov_schema();
    constexpr int kKazdy = 20;
    QTemporaryDir doklady;
    ASSERT_TRUE(doklady.isValid());
    Slozka program;
    program.nastaveni();
    QStringList a{u"--rada"_s, u"1"_s}, b{u"--rada"_s, u"2"_s};
    QHash<QString, int> symbol; // the variable symbol of each file's code
    for (int i = 0; i < kKazdy; ++i) {
        const QString fa = faktura(doklady, u"a%1.pdf"_s.arg(i), 5000 + i);
        const QString fb = faktura(doklady, u"b%1.pdf"_s.arg(i), 7000 + i);
        a << fa;
        b << fb;
        symbol.insert(fa, 5000 + i);
        symbol.insert(fb, 7000 + i);
    }
    QProcess* pa = program.spust(a, doklady.path());
    QProcess* pb = program.spust(b, doklady.path());
    const Beh ba = dokonci(pa);
    const Beh bb = dokonci(pb);
    EXPECT_EQ(ba.kod, 0) << ba.chyby.toStdString();
    EXPECT_EQ(bb.kod, 0) << bb.chyby.toStdString();

    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    int ulozeno = 0;
    for (const Beh* beh : {&ba, &bb}) {
        EXPECT_EQ(beh->radky.size(), kKazdy);
        for (const QJsonObject& r : beh->radky) {
            const QString soubor = r[u"soubor"_s].toString();
            SCOPED_TRACE(soubor.toStdString());
            ASSERT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
            ++ulozeno;
            const DbVysledek z = db.dotaz(u"select varsymbol, celkem, qdata from vorna_pdf_zasobnik where porsken = ?"_s,
                                          {DbHodnota::cele(r[u"porsken"_s].toInteger())});
            ASSERT_EQ(z.pocet(), 1);
            const int vs = symbol.value(soubor);
            EXPECT_EQ(z[0].text(u"varsymbol"_s), QString::number(vs));
            EXPECT_EQ(z[0].text(u"celkem"_s), u"1210.00"_s);
            // the QR data saved with the record are those of its own code
            const QStringList qdata = split_lines(z[0].text(u"qdata"_s));
            EXPECT_TRUE(qdata.value(11).startsWith(u"X-VS:   %1 "_s.arg(vs))) << qdata.value(11).toStdString();
            EXPECT_TRUE(qdata.value(1).startsWith(u"AM:     1210.00 "_s)) << qdata.value(1).toStdString();
        }
    }
    EXPECT_EQ(ulozeno, 2 * kKazdy);
    // every search folder went with its search
    EXPECT_EQ(QDir(program.cesta(u"vyber_dat"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

} // namespace
