// Several workstations of one office importing at the same time with the built import, each from its
// own program folder, on the single test server and through the nodes of the Galera cluster (each
// workstation on another node): numbers unique and without gaps, one invoice saved once, and a node
// that crashes in the middle of an import.
#include "core/database/db.h"
#include "core/common/kodovani.h"
#include "core/common/texty.h"
#include "tests/import/beh.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/kancelar.h"
#include "tests/support/testdb.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::Literals::StringLiterals;

namespace {

qint64 cislo(int poradi) {
    return qint64(QDate::currentDate().year()) * 1000000 + poradi;
}

class SoubeznyImport : public ::testing::TestWithParam<DruhServeru> {
  protected:
    void SetUp() override {
        if (kancelar.chybi())
            GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
        kancelar.obnov_schema();
        kancelar.pripoj(db, 0);
    }

    // A program folder of workstation `stanice`, its vorna.ini naming that workstation's server.
    std::unique_ptr<Slozka> stanice(int s) {
        auto f = std::make_unique<Slozka>();
        zapis_nastaveni_testdb(f->cesta(u"vorna.ini"_s), kancelar.port(s));
        return f;
    }
    // An invoice with its ISDOC companion (IČ 12345678, VS `vs`) in the folder `slozka`.
    static QString faktura(const QTemporaryDir& slozka, const QString& jmeno, const QString& vs) {
        const QString pdf = slozka.filePath(jmeno);
        pdf_bez_qr(pdf);
        zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(vs));
        return pdf;
    }
    DbVysledek zaznamy() {
        kancelar.cti_aktualne(db);
        return db.dotaz(u"select porsken, varsymbol, length(pdf) as pdf, qdata from vorna_pdf_zasobnik "
                        "order by porsken"_s);
    }
    // The records are numbered 1, 2, … of this year, each with its PDF and its QR data.
    void bez_mezer_a_cele(const DbVysledek& r) {
        for (int i = 0; i < r.pocet(); ++i) {
            EXPECT_EQ(r[i].cele(u"porsken"_s), cislo(i + 1)) << "numbers without gaps or repeats";
            EXPECT_GT(r[i].cele(u"pdf"_s), 0);
            EXPECT_EQ(split_lines(r[i].text(u"qdata"_s)).size(), 42);
        }
    }

    Kancelar kancelar{GetParam()};
    DbSpojeni db;
};

TEST_P(SoubeznyImport, ThreeWorkstationsAtOnceNumberEveryRecordOnce) {
    constexpr int kKazda = 15;
    QTemporaryDir doklady;
    ASSERT_TRUE(doklady.isValid());
    std::unique_ptr<Slozka> slozky[3];
    QList<QProcess*> behy;
    for (int s = 0; s < 3; ++s) {
        slozky[s] = stanice(s);
        QStringList a{u"--rada"_s, QString::number(s + 1)};
        for (int i = 0; i < kKazda; ++i)
            a << faktura(doklady, u"s%1_%2.pdf"_s.arg(s).arg(i), QString::number(1000 * (s + 1) + i));
        behy << slozky[s]->spust(a, doklady.path());
    }
    QSet<qint64> vypsana;
    for (QProcess* p : behy) {
        const Beh b = dokonci(p);
        EXPECT_EQ(b.kod, 0) << b.chyby.toStdString() << b.vystup.toStdString();
        EXPECT_EQ(b.radky.size(), kKazda);
        for (const QJsonObject& r : b.radky) {
            EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
            vypsana.insert(r[u"porsken"_s].toInteger());
        }
    }
    EXPECT_EQ(vypsana.size(), 3 * kKazda);
    const DbVysledek r = zaznamy();
    ASSERT_EQ(r.pocet(), 3 * kKazda);
    bez_mezer_a_cele(r);
    QSet<qint64> ulozena;
    for (int i = 0; i < r.pocet(); ++i)
        ulozena.insert(r[i].cele(u"porsken"_s));
    EXPECT_EQ(ulozena, vypsana);
}

// Two workstations import the same invoice at once, a few times over: each time exactly one record,
// the other import refuses it with the duplicate message and leaves its file in place.
TEST_P(SoubeznyImport, OneInvoiceFromTwoWorkstationsAtOnceIsSavedOnce) {
    constexpr int kKol = 5;
    const std::unique_ptr<Slozka> a = stanice(0), b = stanice(1);
    for (int kolo = 0; kolo < kKol; ++kolo) {
        SCOPED_TRACE(kolo);
        const QString vs = QString::number(5000 + kolo);
        QTemporaryDir da, dbb;
        const QString fa = faktura(da, u"faktura.pdf"_s, vs), fb = faktura(dbb, u"faktura.pdf"_s, vs);
        QProcess* pa = a->spust({u"--rada"_s, u"1"_s, fa}, da.path());
        QProcess* pb = b->spust({u"--rada"_s, u"1"_s, fb}, dbb.path());
        const Beh ba = dokonci(pa), bb = dokonci(pb);
        ASSERT_EQ(ba.radky.size(), 1) << ba.chyby.toStdString();
        ASSERT_EQ(bb.radky.size(), 1) << bb.chyby.toStdString();
        SCOPED_TRACE(QByteArray(ba.vystup + bb.vystup).toStdString());
        // every workstation's node holds the one record
        for (int s = 1; s < 3; ++s) {
            DbSpojeni jina;
            kancelar.pripoj(jina, s);
            kancelar.cti_aktualne(jina);
            EXPECT_EQ(jina.dotaz(u"select count(*) as n from vorna_pdf_zasobnik where varsymbol = ?"_s,
                                 {DbHodnota::text(vs)})[0]
                          .cele(u"n"_s),
                      1)
                << "workstation " << s;
        }
        kancelar.cti_aktualne(db);
        const DbVysledek r =
            db.dotaz(u"select porsken from vorna_pdf_zasobnik where varsymbol = ?"_s, {DbHodnota::text(vs)});
        ASSERT_EQ(r.pocet(), 1) << "the invoice saved " << r.pocet() << " times";
        const qint64 porsken = r[0].cele(u"porsken"_s);
        EXPECT_EQ(porsken, cislo(kolo + 1));
        const bool prvniUlozil = ba.radky[0][u"vysledek"_s].toString() == u"ulozeno"_s;
        const QJsonObject ulozeno = prvniUlozil ? ba.radky[0] : bb.radky[0];
        const QJsonObject odmitnuto = prvniUlozil ? bb.radky[0] : ba.radky[0];
        EXPECT_EQ(ulozeno[u"vysledek"_s].toString(), u"ulozeno"_s);
        EXPECT_EQ(ulozeno[u"porsken"_s].toInteger(), porsken);
        EXPECT_EQ(odmitnuto[u"vysledek"_s].toString(), u"odmitnuto"_s);
        EXPECT_EQ(odmitnuto[u"zprava"_s].toString(),
                  u"Faktura s stejným IČ a VS již připojena (id: %1)!"_s.arg(porsken));
        EXPECT_TRUE(QFileInfo::exists(odmitnuto[u"soubor"_s].toString()));
        EXPECT_FALSE(QFileInfo::exists(ulozeno[u"soubor"_s].toString()));
    }
}

// Two workstations import one PDF at once (the same bytes), each with an ISDOC of its own (another
// supplier's invoice, another VS): nothing but the document's digest ties them, and still exactly
// one record; the other import names it.
TEST_P(SoubeznyImport, OnePdfFromTwoWorkstationsAtOnceIsSavedOnce) {
    constexpr int kKol = 4;
    const std::unique_ptr<Slozka> a = stanice(0), b = stanice(1);
    for (int kolo = 0; kolo < kKol; ++kolo) {
        SCOPED_TRACE(kolo);
        QTemporaryDir da, dbb;
        const QString fa = faktura(da, u"sken.pdf"_s, QString::number(6100 + kolo));
        const QString fb = dbb.filePath(u"sken.pdf"_s);
        ASSERT_TRUE(QFile::copy(fa, fb));
        QByteArray jiny = isdoc_text(QString::number(6200 + kolo));
        jiny.replace("<ID>12345678</ID>", "<ID>87654321</ID>").replace("CZ12345678", "CZ87654321");
        zapis(companion_path(fb, u".isdoc"_s), jiny);
        QProcess* pa = a->spust({u"--rada"_s, u"1"_s, fa}, da.path());
        QProcess* pb = b->spust({u"--rada"_s, u"1"_s, fb}, dbb.path());
        const Beh ba = dokonci(pa), bb = dokonci(pb);
        ASSERT_EQ(ba.radky.size(), 1) << ba.chyby.toStdString();
        ASSERT_EQ(bb.radky.size(), 1) << bb.chyby.toStdString();
        SCOPED_TRACE(QByteArray(ba.vystup + bb.vystup).toStdString());
        const DbVysledek r = zaznamy();
        ASSERT_EQ(r.pocet(), kolo + 1) << "the PDF saved twice";
        const bool prvniUlozil = ba.radky[0][u"vysledek"_s].toString() == u"ulozeno"_s;
        const QJsonObject ulozeno = prvniUlozil ? ba.radky[0] : bb.radky[0];
        const QJsonObject odmitnuto = prvniUlozil ? bb.radky[0] : ba.radky[0];
        EXPECT_EQ(ulozeno[u"vysledek"_s].toString(), u"ulozeno"_s);
        EXPECT_EQ(odmitnuto[u"vysledek"_s].toString(), u"odmitnuto"_s);
        const qint64 porsken = ulozeno[u"porsken"_s].toInteger();
        EXPECT_EQ(odmitnuto[u"zprava"_s].toString(), u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(porsken));
        EXPECT_EQ(odmitnuto[u"duplicita"_s].toInteger(), porsken);
        EXPECT_TRUE(QFileInfo::exists(odmitnuto[u"soubor"_s].toString()));
    }
    bez_mezer_a_cele(zaznamy());
}

INSTANTIATE_TEST_SUITE_P(Servery, SoubeznyImport, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const auto& i) { return nazev_serveru(i.param); });

// A node of the cluster killed while an import saves through it: what was saved is whole, the rest
// is still in place, and it saves through another node.
TEST(KancelarGalera, NodeKilledDuringAnImportLosesNothingAndTheRestSavesThroughAnotherNode) {
    constexpr int kDokladu = 15;
    constexpr int kPredZabitim = 3;
    const Kancelar kancelar(DruhServeru::Galera);
    if (kancelar.chybi())
        GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
    kancelar.obnov_schema();
    QTemporaryDir doklady;
    ASSERT_TRUE(doklady.isValid());
    Slozka treti, prvni;
    zapis_nastaveni_testdb(treti.cesta(u"vorna.ini"_s), kancelar.port(2));
    zapis_nastaveni_testdb(prvni.cesta(u"vorna.ini"_s), kancelar.port(0));
    QStringList soubory;
    for (int i = 0; i < kDokladu; ++i) {
        const QString pdf = doklady.filePath(u"d%1.pdf"_s.arg(i));
        pdf_bez_qr(pdf);
        zapis(companion_path(pdf, u".isdoc"_s), isdoc_text(QString::number(8000 + i)));
        soubory << pdf;
    }

    // node 3 goes once the import through it has reported its third record
    QProcess* p = treti.spust(QStringList{u"--rada"_s, u"1"_s} + soubory, doklady.path());
    ASSERT_TRUE(p->waitForStarted(10000));
    QByteArray vystup;
    while (vystup.count("\"ulozeno\"") < kPredZabitim && p->state() == QProcess::Running) {
        p->waitForReadyRead(1000);
        vystup += p->readAllStandardOutput();
    }
    ASSERT_GE(vystup.count("\"ulozeno\""), kPredZabitim) << p->readAllStandardError().toStdString();
    struct Obnova {
        const Kancelar& k;
        ~Obnova() {
            try {
                k.spust_uzel(3);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "node 3 not started again: " << e.what();
            }
        }
    } obnova{kancelar};
    kancelar.zabij_uzel(3);
    Beh b = dokonci(p);
    EXPECT_EQ(b.kod, 1) << b.chyby.toStdString();
    // the lines read before the kill and the rest
    b.vystup.prepend(vystup);
    b.radky.clear();
    for (const QByteArray& r : b.vystup.split('\n'))
        if (!r.isEmpty())
            b.radky << QJsonDocument::fromJson(r).object();
    ASSERT_EQ(b.radky.size(), kDokladu) << b.vystup.toStdString();

    DbSpojeni db;
    kancelar.pripoj(db, 0);
    kancelar.cti_aktualne(db);
    QSet<QString> ulozeneVs;
    const DbVysledek pred =
        db.dotaz(u"select varsymbol, length(pdf) as pdf, qdata from vorna_pdf_zasobnik"_s);
    for (int i = 0; i < pred.pocet(); ++i) {
        ulozeneVs.insert(pred[i].text(u"varsymbol"_s));
        EXPECT_GT(pred[i].cele(u"pdf"_s), 0) << "a record saved half";
        EXPECT_EQ(split_lines(pred[i].text(u"qdata"_s)).size(), 42);
    }
    QStringList zbyva;
    int ulozenych = 0;
    for (int i = 0; i < kDokladu; ++i) {
        const QJsonObject& r = b.radky[i];
        const QString vs = QString::number(8000 + i);
        if (r[u"vysledek"_s].toString() == u"ulozeno"_s) {
            ++ulozenych;
            EXPECT_TRUE(ulozeneVs.contains(vs)) << "reported saved, not in the cluster: " << vs.toStdString();
            EXPECT_FALSE(QFileInfo::exists(soubory[i]));
            continue;
        }
        EXPECT_EQ(r[u"vysledek"_s].toString(), u"chyba"_s);
        EXPECT_FALSE(r[u"zprava"_s].toString().isEmpty());
        // not saved (or a commit whose answer the crash swallowed): the files are where they were
        EXPECT_TRUE(QFileInfo::exists(soubory[i])) << soubory[i].toStdString();
        EXPECT_TRUE(QFileInfo::exists(companion_path(soubory[i], u".isdoc"_s)));
        zbyva << soubory[i];
    }
    EXPECT_GE(ulozenych, kPredZabitim);
    EXPECT_LT(ulozenych, kDokladu) << "the node went only after the import had ended";

    // the rest through node 1
    const Beh znovu = dokonci(prvni.spust(QStringList{u"--rada"_s, u"1"_s} + zbyva, doklady.path()));
    ASSERT_EQ(znovu.radky.size(), zbyva.size()) << znovu.chyby.toStdString();
    for (const QJsonObject& r : znovu.radky) {
        const QString soubor = r[u"soubor"_s].toString();
        if (r[u"vysledek"_s].toString() == u"odmitnuto"_s) {
            // only a document whose commit went through just before the crash
            EXPECT_TRUE(r[u"zprava"_s].toString().startsWith(u"Faktura s stejným IČ a VS již připojena"_s));
            continue;
        }
        EXPECT_EQ(r[u"vysledek"_s].toString(), u"ulozeno"_s) << r[u"zprava"_s].toString().toStdString();
        EXPECT_FALSE(QFileInfo::exists(soubor));
    }
    kancelar.cti_aktualne(db);
    const DbVysledek po =
        db.dotaz(u"select porsken, varsymbol, length(pdf) as pdf, qdata from vorna_pdf_zasobnik "
                 "order by porsken"_s);
    ASSERT_EQ(po.pocet(), kDokladu);
    QSet<QString> vs;
    for (int i = 0; i < po.pocet(); ++i) {
        EXPECT_EQ(po[i].cele(u"porsken"_s), cislo(i + 1));
        EXPECT_GT(po[i].cele(u"pdf"_s), 0);
        vs.insert(po[i].text(u"varsymbol"_s));
    }
    EXPECT_EQ(vs.size(), kDokladu);
}

} // namespace
