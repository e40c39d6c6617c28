// Two workstations saving at the same moment, on the single test server and through two nodes of the
// Galera cluster: the second save runs in full while the first one waits inside its own save, so the
// two meet at a known step every time. Also the program's numbering table created when missing.
#include "core/common/formular.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/cislovani.h"
#include "core/register/ulozeni.h"
#include "tests/razitko/pdf_pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/kancelar.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

FormularMapa faktura(const QString& vs) {
    FormularMapa f;
    f.setText(Pole::Doslodne, u"15.03.2024"_s);
    f.setText(Pole::Rada, u"1"_s);
    f.setText(Pole::Ico, u"12345678"_s);
    f.setText(Pole::Varsymbol, vs);
    f.setText(Pole::Firma, u"Dodavatel s.r.o."_s);
    f.setText(Pole::Mena, u"CZK"_s);
    return f;
}

class Soubezne : public ::testing::TestWithParam<DruhServeru> {
  protected:
    void SetUp() override {
        if (kancelar.chybi())
            GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
        kancelar.obnov_schema();
        ASSERT_TRUE(doklady.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        QFile::setPermissions(slozka.cesta(u"razitko"_s),
                              QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
        kancelar.pripoj(prvni, 0);
        kancelar.pripoj(druha, 1);
        kancelar.pripoj(kontrola, 2);
    }

    // A loaded PDF with its QR data file and ISDOC companion.
    QString nactene(const QString& jmeno) {
        const QString pdf = doklady.filePath(jmeno);
        jednoduche_pdf(pdf, 1, jmeno + u' ');
        write_text_file(companion_path(pdf, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210"_s});
        zapis(companion_path(pdf, u".isdoc"_s), "<Invoice/>");
        return pdf;
    }
    PodkladUlozeni podklad(const QString& pdf) {
        PodkladUlozeni p;
        p.faktura = true;
        p.aktualni_pdf = pdf;
        return p;
    }
    // The records as a node that has applied every change of the cluster sees them.
    DbVysledek zaznamy() {
        kancelar.cti_aktualne(kontrola);
        return kontrola.dotaz(u"select porsken, varsymbol, length(pdf) as pdf, qdata from vorna_pdf_zasobnik "
                              "order by porsken"_s);
    }

    // The step at which the first save lets the second one run: on one server before the
    // numbering (inside it the second save would wait for the first, which waits for it); through
    // two nodes with the number taken and the transaction open, where only the commit decides.
    KrokUlozeni setkani() const {
        return kancelar.druh() == DruhServeru::Galera ? KrokUlozeni::Ocislovano : KrokUlozeni::Orazitkovano;
    }

    // The first workstation saves `prvniVs`; at the meeting step (once) the second one saves
    // `druhyVs` in full.
    void uloz_soubezne(const QString& prvniVs, const QString& druhyVs) {
        const QString a = nactene(u"prvni.pdf"_s), b = nactene(u"druha.pdf"_s);
        NastaveniUlozeni n;
        bool setkali = false;
        n.poKroku = [&](KrokUlozeni k) {
            if (k != setkani() || setkali)
                return;
            setkali = true;
            vDruhe = uloz_doklad(druha, faktura(druhyVs), podklad(b));
        };
        vPrvni = uloz_doklad(prvni, faktura(prvniVs), podklad(a), n);
        ASSERT_TRUE(setkali);
    }

    Kancelar kancelar{GetParam()};
    ProgramovaSlozka slozka;
    QTemporaryDir doklady;
    DbSpojeni prvni, druha, kontrola;
    VysledekUlozeni vPrvni, vDruhe;
};

TEST_P(Soubezne, SameInvoiceSavedMeanwhileByAnotherWorkstationIsRefusedAsDuplicate) {
    const quint64 predtim = opakovani_ukladani();
    uloz_soubezne(u"5001"_s, u"5001"_s);
    ASSERT_EQ(vDruhe.druh, DruhUlozeni::Novy);
    EXPECT_EQ(vDruhe.porsken, 2024000001);
    EXPECT_EQ(vPrvni.druh, DruhUlozeni::Odmitnuto);
    ASSERT_TRUE(vPrvni.odmitnuti);
    EXPECT_EQ(vPrvni.odmitnuti->zprava, u"Faktura s stejným IČ a VS již připojena (id: 2024000001)!"_s);
    EXPECT_FALSE(vPrvni.odmitnuti->fokus);
    if (kancelar.druh() == DruhServeru::Galera) {
        // the first save's commit lost against the second's: it ran again and then saw the record
        EXPECT_GE(vPrvni.opakovani, 1);
        EXPECT_GE(opakovani_ukladani() - predtim, 1u);
    }

    const DbVysledek r = zaznamy();
    ASSERT_EQ(r.pocet(), 1);
    EXPECT_EQ(r[0].cele(u"porsken"_s), 2024000001);
    // the refused document is where it was, with its companions, and nothing of it is archived
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"prvni.pdf"_s)));
    EXPECT_TRUE(QFileInfo::exists(doklady.filePath(u"prvni.isdoc"_s)));
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"prvni_stamped.pdf"_s)));
    EXPECT_FALSE(QFileInfo::exists(doklady.filePath(u"druha.pdf"_s)));
    const QStringList archiv = QDir(slozka.cesta(u"archiv"_s)).entryList(QDir::Files);
    EXPECT_EQ(archiv.size(), 2) << archiv.join(u' ').toStdString();
    for (const QString& s : archiv)
        EXPECT_TRUE(s.contains(u"druha"_s)) << s.toStdString();
}

TEST_P(Soubezne, NumberTakenMeanwhileByAnotherWorkstationIsNotGivenTwice) {
    uloz_soubezne(u"6001"_s, u"6002"_s);
    ASSERT_EQ(vPrvni.druh, DruhUlozeni::Novy);
    ASSERT_EQ(vDruhe.druh, DruhUlozeni::Novy);
    EXPECT_EQ(vDruhe.porsken, 2024000001);
    EXPECT_EQ(vPrvni.porsken, 2024000002);
    if (kancelar.druh() == DruhServeru::Galera) {
        EXPECT_GE(vPrvni.opakovani, 1);
    }

    const DbVysledek r = zaznamy();
    ASSERT_EQ(r.pocet(), 2);
    EXPECT_EQ(r[0].cele(u"porsken"_s), 2024000001);
    EXPECT_EQ(r[0].text(u"varsymbol"_s), u"6002"_s);
    EXPECT_EQ(r[1].cele(u"porsken"_s), 2024000002);
    EXPECT_EQ(r[1].text(u"varsymbol"_s), u"6001"_s);
    for (int i = 0; i < 2; ++i) {
        // each record whole: the stamped PDF and the QR data of a run that was not repeated half
        EXPECT_GT(r[i].cele(u"pdf"_s), 0);
        EXPECT_EQ(r[i].text(u"qdata"_s), u"SPD*1.0*ACC:CZ12*AM:1210\r\n"_s);
    }
    kancelar.cti_aktualne(kontrola);
    const DbVysledek c = kontrola.dotaz(u"select rok, ulozeni from vorna_pdf_cislovani"_s);
    ASSERT_EQ(c.pocet(), 1);
    EXPECT_EQ(c[0].cele(u"rok"_s), 2024);
    EXPECT_EQ(c[0].cele(u"ulozeni"_s), 2);
}

TEST_P(Soubezne, NumberingTableIsCreatedWhenMissingAndTheInboxStaysAsItWas) {
    prvni.prikaz(u"drop table vorna_pdf_cislovani"_s);
    // the inbox's definition (its next id aside, which the saves move on)
    const auto definice = [](DbSpojeni& db) {
        return db.dotaz(u"show create table vorna_pdf_zasobnik"_s)[0]
            .text(1)
            .remove(QRegularExpression(u" AUTO_INCREMENT=[0-9]+"_s))
            .toStdString();
    };
    const std::string pred = definice(prvni);
    const VysledekUlozeni v = uloz_doklad(druha, faktura(u"7001"_s), podklad(nactene(u"a.pdf"_s)));
    EXPECT_EQ(v.porsken, 2024000001);
    const VysledekUlozeni w = uloz_doklad(prvni, faktura(u"7002"_s), podklad(nactene(u"b.pdf"_s)));
    EXPECT_EQ(w.porsken, 2024000002);
    kancelar.cti_aktualne(kontrola);
    const DbVysledek c = kontrola.dotaz(u"select rok, ulozeni from vorna_pdf_cislovani"_s);
    ASSERT_EQ(c.pocet(), 1);
    EXPECT_EQ(c[0].cele(u"rok"_s), 2024);
    EXPECT_EQ(c[0].cele(u"ulozeni"_s), 2);
    EXPECT_EQ(definice(kontrola), pred);
}

INSTANTIATE_TEST_SUITE_P(Servery, Soubezne, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const auto& i) { return nazev_serveru(i.param); });

} // namespace
