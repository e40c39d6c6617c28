// The background check of the document's supplier (OvereniDodavatele) with the form's line that
// shows it (PanelOvereni), and the question before filing, against the registries' stand-ins.
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/recognition/dodavatel.h"
#include "flows/overeni/overeni_dodavatele.h"
#include "gui/formular/panel_overeni.h"
#include "tests/registry/registry_stub.h"
#include "tests/support/testdb.h"
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

class TokOvereni : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        db.nastav(test::nastaveni_testdb());
    }
    // The document as loading leaves it: the QR code's VAT ID, IČ and account.
    void nacti(const QString& dic, const QString& ico, const QString& ucet) {
        d.vycisti();
        d.nastav(Pole::Dic, dic, Zdroj::Qr);
        d.nastav(Pole::Ico, ico, Zdroj::Qr);
        d.dataqr()[d.dataqr().najdi(u"ACC"_s)].hodnota = ucet;
        d.nacti(u"/tmp/faktura.pdf"_s, {}, {});
    }
    bool cekejNaOvereni(int ms = 10000) {
        QElapsedTimer t;
        t.start();
        while (d.overeniBezi() || (!d.overeni().dph && !d.overeni().ares)) {
            if (t.elapsed() > ms)
                return false;
            QEventLoop l;
            QTimer::singleShot(20, &l, &QEventLoop::quit);
            l.exec();
        }
        return true;
    }

    test::Registry registr{true};
    DbSpojeni db;
    Doklad d;
    OvereniDodavatele tok{d, db, [this] { return registr.nastaveni(); }};
    PanelOvereni panel{d};
};

TEST_F(TokOvereni, NacteniNeceka_OdpovedPrijdeDoFormulare) {
    QElapsedTimer t;
    t.start();
    nacti(u"CZ26835746"_s, u"26835746"_s, u"CZ7555000000000000351361"_s);
    // The load returns at once; the answer comes in the background.
    EXPECT_LT(t.elapsed(), 500);
    EXPECT_TRUE(d.overeniBezi());
    EXPECT_TRUE(panel.text().contains(u"ověřuji"_s)) << panel.text().toStdString();
    ASSERT_TRUE(cekejNaOvereni());
    ASSERT_TRUE(d.overeni().dph.has_value());
    EXPECT_EQ(d.overeni().dph->stav, StavDph::Nespolehlivy);
    EXPECT_TRUE(panel.text().contains(u"nespolehlivý plátce"_s)) << panel.text().toStdString();
    EXPECT_TRUE(panel.text().contains(u"ověřeno"_s));

    // The second document of the same supplier comes from the kept answer, without a thread.
    nacti(u"CZ26835746"_s, u"26835746"_s, u"CZ3720100000002400000001"_s);
    EXPECT_FALSE(d.overeniBezi());
    ASSERT_TRUE(d.overeni().dph.has_value());
    EXPECT_EQ(d.overeni().dph->ucetZverejnen, std::optional<bool>(false));
    EXPECT_TRUE(panel.text().contains(u"účet CZ3720100000002400000001 není zveřejněn"_s)) << panel.text().toStdString();
    EXPECT_EQ(registr.pocet(u"dph:26835746"_s), 1);
}

TEST_F(TokOvereni, PomalyRegistrAZmenaDokladu) {
    // The register answers after 8 s (the limit here is 1.5 s): the form is never held, the check
    // ends "nedostupný".
    nacti(u"CZ22222222"_s, u""_s, u""_s);
    ASSERT_TRUE(cekejNaOvereni());
    EXPECT_EQ(d.overeni().dph->stav, StavDph::Nedostupny);
    EXPECT_TRUE(panel.text().contains(u"registr DPH nedostupný"_s));
    // A document cleared while its check runs gets no answer of the old one.
    nacti(u"CZ11111112"_s, u""_s, u""_s);
    d.vycisti();
    QEventLoop l;
    QTimer::singleShot(2500, &l, &QEventLoop::quit);
    l.exec();
    EXPECT_FALSE(d.overeni().dph.has_value());
    EXPECT_TRUE(panel.isHidden());
}

TEST_F(TokOvereni, DoplnitZAresAPravnaKontrolaPredZarazenim) {
    nacti(u""_s, u"27082440"_s, u""_s);
    ASSERT_TRUE(cekejNaOvereni());
    ASSERT_TRUE(panel.nabiziAres());
    panel.doplnZAres();
    EXPECT_EQ(d.text(Pole::Firma), u"Alza.cz a.s."_s);
    EXPECT_EQ(d.zdroj(Pole::Firma), Zdroj::Ares);
    EXPECT_EQ(d.text(Pole::Dic), u"CZ27082440"_s);
    EXPECT_FALSE(panel.nabiziAres());
    // Saved, the supplier is known to the lookup of "IČ" from now on.
    d.oznacUlozeni(2027000006);
    FormularMapa f;
    f.setText(Pole::Ico, u"27082440"_s);
    dopln_dodavatele(db, f);
    EXPECT_EQ(f.text(Pole::Firma), u"Alza.cz a.s."_s);
    EXPECT_EQ(f.text(Pole::Dic), u"CZ27082440"_s);

    // The check of a saved record is kept with it; filing asks about an unpublished account.
    nacti(u"CZ27082440"_s, u"27082440"_s, u"CZ3720100000002400000001"_s);
    ASSERT_TRUE(cekejNaOvereni());
    d.oznacUlozeni(2027000007);
    const QString u = upozorneni_pred_zarazenim(db, 2027000007);
    EXPECT_TRUE(u.contains(u"není zveřejněn"_s)) << u.toStdString();
    // A record without a check and without a VAT ID asks nothing.
    EXPECT_TRUE(upozorneni_pred_zarazenim(db, 2027000008).isEmpty());
}

TEST_F(TokOvereni, ZmenaDicPoNacteni) {
    nacti(u"CZ27082440"_s, u""_s, u"CZ6508000000192000145399"_s);
    ASSERT_TRUE(cekejNaOvereni());
    EXPECT_EQ(d.overeni().dph->stav, StavDph::Spolehlivy);
    EXPECT_EQ(d.overeni().dph->ucetZverejnen, std::optional<bool>(true));
    // The operator types another VAT ID: checked again shortly after.
    d.setText(Pole::Dic, u"CZ26835746"_s);
    QElapsedTimer t;
    t.start();
    while (d.overeni().dph->dic != u"26835746" && t.elapsed() < 10000) {
        QEventLoop l;
        QTimer::singleShot(20, &l, &QEventLoop::quit);
        l.exec();
    }
    EXPECT_EQ(d.overeni().dph->stav, StavDph::Nespolehlivy);
}

} // namespace

// The main window: a loaded document's supplier checked in the background, its answer on the
// form's line under the type of the document (visible in the window).
#include "app/aplikace/aplikace.h"
#include "core/common/dialogy_test.h"
#include "core/common/ini.h"
#include "gui/mainwindow/pripoj.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"

namespace {

TEST(OknoOvereni, RadekFormulareUkazeOdpovedRegistru) {
    test::Registry registr(true);
    test::ProgramovaSlozka slozka;
    test::obnov_schema();
    test::zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
    IniSoubor ini(slozka.cesta(u"vornafpdf.ini"_s));
    QFile::copy(registr.nastaveni().ca, slozka.cesta(u"registr-ca.pem"_s));
    ini.writeString(u"Registry"_s, u"DphUrl"_s, registr.nastaveni().dphUrl);
    ini.writeString(u"Registry"_s, u"AresUrl"_s, registr.nastaveni().aresUrl);
    ini.writeString(u"Registry"_s, u"RegistryCA"_s, u"registr-ca.pem"_s);
    QDir().mkpath(slozka.cesta(u"doklady"_s));
    const QString pdf = slozka.cesta(u"doklady/faktura.pdf"_s);
    test::pdf_s_qr(pdf, "SPD*1.0*ACC:CZ7555000000000000351361*AM:480.50*CC:CZK*X-VS:222*DT:20240320*"
                        "VII:CZ26835746*INI:26835746");
    ZkusebniDialogy dialogy;
    auto w = test::spust_okno();
    w->nactiDoklad(pdf);
    auto* panel = w->findChild<PanelOvereni*>();
    ASSERT_TRUE(panel);
    QElapsedTimer t;
    t.start();
    while (!panel->text().contains(u"nespolehlivý plátce"_s) && t.elapsed() < 10000) {
        QEventLoop l;
        QTimer::singleShot(20, &l, &QEventLoop::quit);
        l.exec();
    }
    EXPECT_TRUE(panel->text().contains(u"nespolehlivý plátce"_s)) << panel->text().toStdString();
    EXPECT_TRUE(panel->isVisible());
    // On the form, under the type of the document, whole inside the panel that holds it (a
    // line cut off by its panel's edge is not seen).
    EXPECT_TRUE(QRect(QPoint(0, 0), panel->parentWidget()->size()).contains(panel->geometry()));
    const QRect kde(panel->mapTo(w.get(), QPoint(0, 0)), panel->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), w->size()).contains(kde)) << kde.x() << "," << kde.y();
}

} // namespace
