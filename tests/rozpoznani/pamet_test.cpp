// The memory of each supplier: invoices of one supplier in a layout whose labels the generic search
// does not know. What the operator types on the first is remembered when it is saved and fills the
// second (another workstation, its own connection) with the source "paměť"; a remembered place that
// holds a value failing its check gives nothing.
#include "core/common/dialogy_test.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/document/nacitani.h"
#include "core/document/pamet_dokladu.h"
#include "core/recognition/pamet.h"
#include "core/recognition/text.h"
#include "flows/nacitani/tok_dokladu.h"
#include "tests/support/fixtures.h"
#include "tests/support/generator_faktur.h"
#include "tests/support/kancelar.h"
#include "tests/support/testdb.h"
#include <QDate>
#include <QDir>
#include <QFile>
#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

const VlastniFirma k_kancelar{{u"27082440"_s}, {u"CZ27082440"_s}};

QMap<Pole, QString> hodnoty(const Nalez& n) {
    QMap<Pole, QString> v;
    for (auto it = n.pole.cbegin(); it != n.pole.cend(); ++it)
        v[it.key()] = it.value().text;
    return v;
}

// Without the database: the first invoice teaches, the second is read; for several suppliers and
// layouts drawn by the generator (fixed seeds).
TEST(PametDodavatele, DruhaFakturaZeZapamatovanychMist) {
    ProgramovaSlozka slozka;
    int doplneno = 0, napsano = 0;
    for (quint32 dodavatel = 11; dodavatel < 51; ++dodavatel) {
        SCOPED_TRACE(dodavatel);
        VolbyGeneratoru volby;
        volby.neznameStitky = true;
        volby.dodavatel = dodavatel;
        const GenerovanaFaktura prvni = vygeneruj_fakturu(dodavatel * 100 + 1, volby);
        const GenerovanaFaktura druha = vygeneruj_fakturu(dodavatel * 100 + 2, volby);
        ASSERT_EQ(prvni.pravda.value(Pole::Ico), druha.pravda.value(Pole::Ico));
        vykresli_fakturu(prvni, slozka.cesta(u"a.pdf"_s));
        vykresli_fakturu(druha, slozka.cesta(u"b.pdf"_s));
        const QList<RadekTextu> textA = text_pdf(slozka.cesta(u"a.pdf"_s));
        const QList<RadekTextu> textB = text_pdf(slozka.cesta(u"b.pdf"_s));

        // The operator types what the search left empty or got wrong on the first invoice.
        const QMap<Pole, QString> nalezeno = hodnoty(najdi_pole_v_textu(textA, k_kancelar, Zdroj::Text));
        QMap<Pole, QString> ulozeno;
        QMap<Pole, Zdroj> zdroje;
        QList<Pole> napsane;
        for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
            const Pole p = Pole(i);
            const QString pravda = prvni.pravda.value(p);
            ulozeno[p] = pravda;
            zdroje[p] = nalezeno.value(p) == pravda ? Zdroj::Text : Zdroj::Rucne;
            if (zdroje[p] == Zdroj::Rucne && !pravda.isEmpty())
                napsane << p;
        }
        ASSERT_FALSE(napsane.isEmpty()) << "the layout is one the generic search misses";
        const std::optional<PametDodavatele> pamet = pamet_z_dokladu(ulozeno, zdroje, textA);
        ASSERT_TRUE(pamet.has_value());
        EXPECT_EQ(pamet->klic, prvni.pravda.value(Pole::Ico));

        // The second invoice: the generic search misses the same fields, the memory fills them.
        const Nalez generickyB = najdi_pole_v_textu(textB, k_kancelar, Zdroj::Text);
        QMap<Pole, QString> formB = hodnoty(generickyB);
        QMap<Pole, Zdroj> zdrojeB;
        for (auto it = generickyB.pole.cbegin(); it != generickyB.pole.cend(); ++it)
            zdrojeB[it.key()] = it->zdroj;
        const QMap<Pole, QString> nove = doplneni_z_pameti(formB, zdrojeB, cti_z_pameti(textB, *pamet, k_kancelar));
        for (auto it = nove.cbegin(); it != nove.cend(); ++it)
            formB[it.key()] = it.value();
        for (const Pole p : napsane) {
            const QString cekam = druha.pravda.value(p);
            if (cekam.isEmpty())
                continue; // the second invoice holds no such value
            ++napsano;
            // A date equal to another of the first invoice has no known place.
            bool nejiste = false;
            for (const Pole q : {Pole::Vystaveno, Pole::Plneni, Pole::Splatnost})
                nejiste = nejiste || (je_datum(p) && q != p && prvni.pravda.value(q) == prvni.pravda.value(p));
            if (!nejiste) {
                EXPECT_EQ(formB.value(p).toStdString(), cekam.toStdString()) << nazev_pole(p).toStdString();
                EXPECT_TRUE(nove.contains(p)) << nazev_pole(p).toStdString();
            }
            doplneno += formB.value(p) == cekam;
        }
        // What the memory gives is right, never another field's value.
        for (auto it = nove.cbegin(); it != nove.cend(); ++it)
            EXPECT_EQ(it.value().toStdString(), druha.pravda.value(it.key()).toStdString()) << nazev_pole(it.key()).toStdString();
    }
    std::printf("[ presnost ] paměť dodavatele: %d z %d napsaných polí doplněno na další faktuře\n", doplneno, napsano);
}

// A remembered place or label that holds a value failing its check on the new invoice gives
// nothing for that field; the other fields are still read.
TEST(PametDodavatele, HodnotaNeprosliKontrolouNeniPouzita) {
    const auto radky = [](const QStringList& texty) {
        QList<RadekTextu> r;
        double y = 50;
        for (const QString& t : texty) {
            r << RadekTextu{t, 40, y, 40 + 5.0 * t.size(), y + 10, 1};
            y += 14;
        }
        return r;
    };
    const QList<RadekTextu> prvni = radky({u"Dodavatel: Vltava s.r.o."_s, u"Reg: 25596641"_s, u"Ref. A: 2026/0001"_s,
                                           u"Den 1: 02.03.2026"_s, u"Den 3: 16.03.2026"_s, u"Symbol: 260001"_s,
                                           u"Suma: 1 210,00"_s});
    QMap<Pole, QString> ulozeno{{Pole::Ico, u"25596641"_s},      {Pole::Evcislo, u"2026/0001"_s},
                                {Pole::Vystaveno, u"02.03.2026"_s}, {Pole::Splatnost, u"16.03.2026"_s},
                                {Pole::Varsymbol, u"260001"_s},   {Pole::Celkem, u"1210,00"_s}};
    QMap<Pole, Zdroj> zdroje;
    for (auto it = ulozeno.cbegin(); it != ulozeno.cend(); ++it)
        zdroje[it.key()] = Zdroj::Rucne;
    const std::optional<PametDodavatele> pamet = pamet_z_dokladu(ulozeno, zdroje, prvni);
    ASSERT_TRUE(pamet.has_value());
    ASSERT_EQ(pamet->pole.size(), 6);

    struct Pripad {
        const char* nazev;
        QStringList druha;
        QMap<Pole, QString> cekam; // "" = must stay empty
    };
    const QList<Pripad> pripady{
        {"vše v pořádku",
         {u"Reg: 25596641"_s, u"Ref. A: 2026/0002"_s, u"Den 1: 01.04.2026"_s, u"Den 3: 15.04.2026"_s,
          u"Symbol: 260002"_s, u"Suma: 2 420,00"_s},
         {{Pole::Ico, u"25596641"_s}, {Pole::Evcislo, u"2026/0002"_s}, {Pole::Vystaveno, u"01.04.2026"_s},
          {Pole::Splatnost, u"15.04.2026"_s}, {Pole::Varsymbol, u"260002"_s}, {Pole::Celkem, u"2420,00"_s}}},
        {"IČ s chybnou kontrolní číslicí, neexistující datum",
         {u"Reg: 25596642"_s, u"Ref. A: 2026/0003"_s, u"Den 1: 31.02.2026"_s, u"Symbol: 260003"_s},
         {{Pole::Ico, u""_s}, {Pole::Vystaveno, u""_s}, {Pole::Evcislo, u"2026/0003"_s}, {Pole::Varsymbol, u"260003"_s}}},
        {"IČ kanceláře, splatnost před vystavením, VS s písmeny",
         {u"Reg: 27082440"_s, u"Den 1: 10.04.2026"_s, u"Den 3: 01.04.2026"_s, u"Symbol: AB260004"_s},
         {{Pole::Ico, u""_s}, {Pole::Splatnost, u""_s}, {Pole::Vystaveno, u"10.04.2026"_s}, {Pole::Varsymbol, u""_s}}},
        {"na místě nic", {u"Jiný text"_s}, {{Pole::Ico, u""_s}, {Pole::Celkem, u""_s}}},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        const Nalez n = cti_z_pameti(radky(p.druha), *pamet, k_kancelar);
        for (auto it = p.cekam.cbegin(); it != p.cekam.cend(); ++it)
            EXPECT_EQ(n.pole.value(it.key()).text, it.value()) << nazev_pole(it.key()).toStdString();
    }
}

// Through the real database and the document's flow: the table is made when missing, the save of
// the first invoice (typed values) teaches it, another workstation loading the second invoice of
// the supplier gets the typed fields from it with the source "paměť".
class PametVDatabazi : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
        QFile ini(slozka.cesta(u"vornafpdf.ini"_s));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Kancelar]\nICO=27082440\nDIC=CZ27082440\n");
        ini.close();
        for (DbSpojeni* db : {&stanice1, &stanice2}) {
            db->nastavTrace(QString());
            db->nastav(nastaveni_testdb());
        }
        stanice1.prikaz(u"drop table if exists vornafpdf_pamet"_s);
    }
    ProgramovaSlozka slozka;
    DbSpojeni stanice1, stanice2;
    ZkusebniDialogy dialogy;
};

TEST_F(PametVDatabazi, UlozeniNauciDalsiStaniceDoplni) {
    // The first supplier from seed 4242 on whose invoices a variable symbol is printed (the save
    // requires one).
    VolbyGeneratoru volby;
    volby.neznameStitky = true;
    volby.druh = DruhFaktury::Faktura;
    GenerovanaFaktura prvni, druha;
    for (quint32 dodavatel = 4242; dodavatel < 4300; ++dodavatel) {
        volby.dodavatel = dodavatel;
        prvni = vygeneruj_fakturu(dodavatel * 100 + 1, volby);
        druha = vygeneruj_fakturu(dodavatel * 100 + 2, volby);
        if (prvni.pravda.contains(Pole::Varsymbol) && druha.pravda.contains(Pole::Varsymbol))
            break;
    }
    ASSERT_TRUE(prvni.pravda.contains(Pole::Varsymbol));
    const QString pdfA = slozka.cesta(u"prvni.pdf"_s), pdfB = slozka.cesta(u"druha.pdf"_s);
    vykresli_fakturu(prvni, pdfA);
    vykresli_fakturu(druha, pdfB);

    // Workstation 1: load, type what is missing, save.
    QList<Pole> napsane;
    {
        Doklad d;
        d.vycisti(vychozi_formular(u"1"_s));
        TokDokladu tok(d, stanice1);
        stanice1.pripoj();
        tok.nacti(pdfA);
        for (int i = int(Pole::Ico); i <= int(Pole::Mena); ++i) {
            const Pole p = Pole(i);
            const QString pravda = prvni.pravda.value(p);
            if (d.text(p) != pravda && !pravda.isEmpty()) {
                d.setText(p, pravda);
                napsane << p;
            }
        }
        ASSERT_GE(napsane.size(), 4) << "the layout is one the generic search misses";
        d.setTyp(TypDokladu::Faktura);
        const VysledekUlozeni v = tok.uloz();
        ASSERT_EQ(v.druh, DruhUlozeni::Novy) << (v.odmitnuti ? v.odmitnuti->zprava.toStdString() : std::string());
    }
    EXPECT_EQ(dialogy.neocekavane, 0);
    const DbVysledek radky = stanice2.dotaz(u"select pole from vornafpdf_pamet where klic = ?"_s,
                                            {DbHodnota::text(prvni.pravda.value(Pole::Ico))});
    EXPECT_GE(radky.pocet(), napsane.size());

    // Workstation 2: the second invoice of the supplier.
    Doklad d;
    d.vycisti(vychozi_formular(u"1"_s));
    TokDokladu tok(d, stanice2);
    stanice2.pripoj();
    tok.nacti(pdfB);
    for (const Pole p : napsane) {
        EXPECT_EQ(d.text(p), druha.pravda.value(p)) << nazev_pole(p).toStdString();
        EXPECT_EQ(d.zdroj(p), Zdroj::Pamet) << nazev_pole(p).toStdString();
    }
    EXPECT_EQ(znacka_zdroje(Zdroj::Pamet), u"paměť"_s);
    EXPECT_EQ(dialogy.neocekavane, 0);
}

} // namespace

namespace {

// Two workstations (on a cluster: two nodes) teach the memory of one supplier at the same moment,
// the table missing at first: no save of the memory fails, and what is left is the whole of one
// workstation's last save, never rows of both mixed.
class PametSoubezne : public ::testing::TestWithParam<DruhServeru> {
  protected:
    void SetUp() override {
        if (kancelar.chybi())
            GTEST_SKIP() << "VORNA_TEST_GALERA_PORTS is not set: run the tests with scripts/test";
        kancelar.obnov_schema();
        DbSpojeni db;
        kancelar.pripoj(db, 0);
        db.prikaz(u"drop table if exists vornafpdf_pamet"_s);
    }
    Kancelar kancelar{GetParam()};
};

TEST_P(PametSoubezne, DveStaniceNaraz) {
    constexpr int k_ulozeni = 15;
    std::atomic<int> chyb{0};
    QStringList zpravy;
    std::mutex zamek;
    const auto stanice = [&](int cislo) {
        DbSpojeni db;
        kancelar.pripoj(db, cislo);
        for (int i = 0; i < k_ulozeni; ++i) {
            PametDodavatele p;
            p.klic = u"25596641"_s;
            for (const Pole pole : {Pole::Evcislo, Pole::Vystaveno, Pole::Varsymbol, Pole::Celkem})
                p.pole << ZapamatovanePole{pole, u"Stanice %1"_s.arg(cislo), 1, double(cislo), double(i), {}};
            try {
                uloz_pamet(db, p);
            } catch (const Chyba& e) {
                ++chyb;
                const std::lock_guard<std::mutex> z(zamek);
                zpravy << e.zprava();
            }
        }
    };
    std::thread a(stanice, 0), b(stanice, 1);
    a.join();
    b.join();
    EXPECT_EQ(chyb.load(), 0) << zpravy.join(u'\n').toStdString();

    DbSpojeni kontrola;
    kancelar.pripoj(kontrola, 2);
    kancelar.cti_aktualne(kontrola);
    const std::optional<PametDodavatele> p = nacti_pamet(kontrola, {u"25596641"_s});
    ASSERT_TRUE(p.has_value());
    ASSERT_EQ(p->pole.size(), 4);
    // One save whole: the same workstation and the same round in every row.
    for (const ZapamatovanePole& z : p->pole) {
        EXPECT_EQ(z.stitek, p->pole.first().stitek);
        EXPECT_EQ(z.x, p->pole.first().x);
        EXPECT_EQ(z.y, double(k_ulozeni - 1)) << "the last save of the workstation that saved last";
    }
}

INSTANTIATE_TEST_SUITE_P(Servery, PametSoubezne, ::testing::Values(DruhServeru::Jeden, DruhServeru::Galera),
                         [](const ::testing::TestParamInfo<DruhServeru>& i) { return nazev_serveru(i.param); });

} // namespace
