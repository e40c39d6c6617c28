// Two workstations saving at the same moment, on the single test server and through two nodes of the
// Galera cluster: the second save runs in full while the first one waits inside its own save, so the
// two meet at a known step every time. Also the program's numbering table created when missing.
#include "core/common/formular.h"
#include "core/common/kodovani.h"
#include "core/common/soubory.h"
#include "core/common/texty.h"
#include "core/register/cislovani.h"
#include "core/register/ulozeni.h"
#include "tests/intake/doklady.h"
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
        uloz_soubezne(faktura(prvniVs), faktura(druhyVs), nactene(u"prvni.pdf"_s), nactene(u"druha.pdf"_s));
    }
    void uloz_soubezne(const FormularMapa& prvniF, const FormularMapa& druhyF, const QString& a, const QString& b) {
        NastaveniUlozeni n;
        bool setkali = false;
        n.poKroku = [&](KrokUlozeni k) {
            if (k != setkani() || setkali)
                return;
            setkali = true;
            vDruhe = uloz_doklad(druha, druhyF, podklad(b));
        };
        vPrvni = uloz_doklad(prvni, prvniF, podklad(a), n);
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

// One invoice saved at once by two workstations with received dates in two years (the numbering
// rows of the two years are no common row): the claim of its IČ + VS makes the saves meet, exactly
// one stores it. The same for one PDF (its bytes) saved under two different IČ + VS, and for one
// e-invoice (seller + number) in two different PDFs.
TEST_P(Soubezne, OneDocumentSavedAtOnceInTwoYearsIsStoredOnce) {
    struct Pripad {
        const char* popis;
        QString druhyIco, druhyVs;  // the second save's IČ and VS
        bool stejnePdf;             // the second save loads the very bytes of the first
        bool efaktura;              // both are the same e-invoice
        QString zprava;             // the refusal of the losing save, without the record's number
    };
    const QVector<Pripad> pripady{
        {"the same IČ + VS", u"12345678"_s, u"8001"_s, false, false, u"Faktura s stejným IČ a VS již připojena (id: "_s},
        {"the same PDF typed as another invoice", u"87654321"_s, u"8002"_s, true, false,
         u"Tento doklad je již v zásobníku jako záznam "_s},
        {"the same e-invoice in another PDF", u"87654321"_s, u"8003"_s, false, true,
         u"Tento doklad je již v zásobníku jako záznam "_s},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        kancelar.obnov_schema();
        // both years have their numbering rows already (earlier saves): the two saves write two
        // rows that nothing else ties together
        prvni.prikaz(u"insert into vorna_pdf_cislovani (rok, ulozeni) values (2024, 5), (2025, 5)"_s);
        kancelar.cti_aktualne(druha);
        FormularMapa a = faktura(u"8001"_s);
        a.setText(Pole::Doslodne, u"30.12.2024"_s);
        FormularMapa b = faktura(c.druhyVs);
        b.setText(Pole::Ico, c.druhyIco);
        b.setText(Pole::Doslodne, u"02.01.2025"_s);
        const QString pdfA = nactene(u"prvni.pdf"_s);
        QString pdfB = nactene(u"druha.pdf"_s);
        if (c.stejnePdf) {
            QFile::remove(pdfB);
            ASSERT_TRUE(QFile::copy(pdfA, pdfB));
        }
        PodkladUlozeni pa = podklad(pdfA), pb = podklad(pdfB);
        if (c.efaktura) {
            pa.efakturaProdavajici = pb.efakturaProdavajici = u"CZ12345678"_s;
            pa.efakturaCislo = pb.efakturaCislo = u"FV-2024/0815"_s;
            pb.efakturaCislo = u" fv-2024/0815"_s; // read with other blanks and case: the same number
        }
        NastaveniUlozeni n;
        bool setkali = false;
        n.poKroku = [&](KrokUlozeni k) {
            if (k != setkani() || setkali)
                return;
            setkali = true;
            vDruhe = uloz_doklad(druha, b, pb);
        };
        vPrvni = uloz_doklad(prvni, a, pa, n);
        ASSERT_TRUE(setkali);

        const DbVysledek r = zaznamy();
        EXPECT_EQ(r.pocet(), 1) << "one document, one record";
        ASSERT_EQ(vDruhe.druh, DruhUlozeni::Novy);
        EXPECT_EQ(vDruhe.porsken, 2025000001);
        EXPECT_EQ(vPrvni.druh, DruhUlozeni::Odmitnuto);
        ASSERT_TRUE(vPrvni.odmitnuti);
        EXPECT_TRUE(vPrvni.odmitnuti->zprava.startsWith(c.zprava)) << vPrvni.odmitnuti->zprava.toStdString();
        EXPECT_TRUE(vPrvni.odmitnuti->zprava.contains(u"2025000001"_s)) << vPrvni.odmitnuti->zprava.toStdString();
        EXPECT_EQ(vPrvni.odmitnuti->zaznam, std::optional<qint64>(2025000001));
        EXPECT_TRUE(QFileInfo::exists(pdfA)) << "the refused document stays where it was";
        if (kancelar.druh() == DruhServeru::Galera) {
            EXPECT_GE(vPrvni.opakovani, 1);
        }
    }
}

// A document from a folder whose digest a record holds is refused at once, naming the record; a
// cancelled record no longer holds it. Its e-mail copy waiting in the queue refuses it too.
TEST_P(Soubezne, SameBytesAgainAreRefusedNamingTheRecordUntilItIsCancelled) {
    const QString a = nactene(u"jednou.pdf"_s);
    const QString kopie = doklady.filePath(u"kopie.pdf"_s);
    ASSERT_TRUE(QFile::copy(a, kopie));
    write_text_file(companion_path(kopie, u".txq"_s), {u"SPD*1.0*ACC:CZ12*AM:1210"_s});
    const VysledekUlozeni v = uloz_doklad(prvni, faktura(u"9001"_s), podklad(a));
    ASSERT_EQ(v.druh, DruhUlozeni::Novy);
    kancelar.cti_aktualne(druha);
    FormularMapa jina = faktura(u"9002"_s);
    jina.setText(Pole::Ico, u"87654321"_s);
    const VysledekUlozeni w = uloz_doklad(druha, jina, podklad(kopie));
    ASSERT_EQ(w.druh, DruhUlozeni::Odmitnuto);
    EXPECT_EQ(w.odmitnuti->zprava, u"Tento doklad je již v zásobníku jako záznam %1."_s.arg(v.porsken));
    EXPECT_FALSE(w.zapisovano) << "refused by the checks, before anything is written";
    EXPECT_TRUE(QFileInfo::exists(kopie));
    // the warning of loading says the same
    const auto warn = duplicita_dokladu(druha, otisk_souboru(kopie), podklad(kopie));
    ASSERT_TRUE(warn);
    EXPECT_EQ(warn->zaznam, std::optional<qint64>(v.porsken));

    prvni.prikaz(u"update vorna_pdf_zasobnik set odmitnuta = 'Z', porcis = 0 where porsken = ?"_s,
                 {DbHodnota::cele(v.porsken)});
    kancelar.cti_aktualne(druha);
    EXPECT_FALSE(duplicita_dokladu(druha, otisk_souboru(kopie), podklad(kopie)));
    // waiting in the e-mail queue: refused from the folder, not as the queue's own document
    prvni.prikaz(u"insert into vorna_message (mess_id, nazev_pdf, stav, pdf) values ('<q@x>', 'kopie.pdf', '', ?)"_s,
                 {DbHodnota::blob(test::obsah(kopie))});
    kancelar.cti_aktualne(druha);
    const VysledekUlozeni z = uloz_doklad(druha, jina, podklad(kopie));
    ASSERT_EQ(z.druh, DruhUlozeni::Odmitnuto);
    EXPECT_TRUE(z.odmitnuti->zprava.startsWith(u"Tento doklad již čeká ve frontě dokladů z e-mailu (zpráva <q@x>"_s))
        << z.odmitnuti->zprava.toStdString();
    prvni.prikaz(u"delete from vorna_message"_s);
    kancelar.cti_aktualne(druha);
    const VysledekUlozeni u = uloz_doklad(druha, jina, podklad(kopie));
    EXPECT_EQ(u.druh, DruhUlozeni::Novy);
    EXPECT_EQ(u.porsken, v.porsken + 1);
}

// The program's claims table made on first use, in the save's own retry: the save goes through.
TEST_P(Soubezne, ClaimsTableIsCreatedWhenMissing) {
    prvni.prikaz(u"drop table vornafpdf_naroky"_s);
    kancelar.cti_aktualne(druha);
    const VysledekUlozeni v = uloz_doklad(druha, faktura(u"7101"_s), podklad(nactene(u"n.pdf"_s)));
    EXPECT_EQ(v.druh, DruhUlozeni::Novy);
    kancelar.cti_aktualne(kontrola);
    const DbVysledek c = kontrola.dotaz(u"select druh, porsken from vornafpdf_naroky order by druh"_s);
    ASSERT_EQ(c.pocet(), 2);
    EXPECT_EQ(c[0].text(u"druh"_s), u"icvs"_s);
    EXPECT_EQ(c[1].text(u"druh"_s), u"otisk"_s);
    EXPECT_EQ(c[0].cele(u"porsken"_s), v.porsken);
    EXPECT_EQ(c[1].cele(u"porsken"_s), v.porsken);
}

INSTANTIATE_TEST_SUITE_P(Servery, Soubezne, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const auto& i) { return nazev_serveru(i.param); });

} // namespace
