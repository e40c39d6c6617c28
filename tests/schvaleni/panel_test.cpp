// The approval panel alone, without the main window, over its flow against the real server: the
// person panel over the surface it is given, "bez ověření", "zařadit", "odmítnout", a record changed
// elsewhere, leaving a record whose filing is pending, and the busy window. Every question is
// answered through the dialogs seam's test backend.
#include "core/common/dialogy_test.h"
#include "core/document/doklad.h"
#include "core/register/stav_okna.h"
#include "core/register/zaznam.h"
#include "flows/otevreni/otevreni_zaznamu.h"
#include "flows/schvaleni/tok_schvaleni.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/schvaleni/schvalovaci_panel.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Series 1 unfiled: 2024000010 (N, nobody assigned), 2024000009 (K, approved without verification);
// two persons verify series 1, one does not.
const QString zaznamy = uR"(
insert into vorna_osoby (id, jmeno, rady) values (1, 'Žaneta Černá', '135'), (2, 'Adam Beneš', '2'),
 (3, 'Čeněk Dvořák', '13');
insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, rada, firma, poznamka) values
 (10, 2024000010, NULL, 'N', '', '1', 'Desátá', ''),
 (9, 2024000009, NULL, 'K', '', '1', 'Devátá', 'bez ověření');
)"_s;

class PanelSchvaleni : public ::testing::Test {
  protected:
    void SetUp() override {
        test::obnov_schema();
        test::sql(zaznamy);
        m_db.nastavTrace(QString());
        m_db.nastav(test::nastaveni_testdb());
        plocha.resize(1000, 700);
        QObject::connect(&tok, &TokSchvaleni::dalsiZaznam, [this] { ++dalsich; });
        QObject::connect(&tok, &TokSchvaleni::radekOsob, [this](const QString& r) { radkyOsob << r; });
        QObject::connect(&panel, &SchvalovaciPanel::osobyUkazany, [this](bool ano) { ukazano << ano; });
    }

    // Record opening as the window runs it: the record read into the document (its series too),
    // the buttons as the rules decide them for start mode N.
    void otevri(qint64 porsken) {
        otevreni.otevri(porsken);
        panel.zakazTlacitka();
        panel.povol(ovladani_zaznamu({false, true, start.rezim, false, otevreni.zaznam().text(u"komplet"_s),
                                      otevreni.zaznam().jeNull(u"porcis"_s)}));
    }
    // "komplet|porcis|odmitnuta|poznamka|assignments"
    QString stav(qint64 cislo) {
        const DbRadek r = m_db.dotaz(u"select komplet, porcis, odmitnuta, poznamka, (select count(*) from "
                                     u"vorna_potvrzeni p where p.porsken = z.porsken) as osob from "
                                     u"vorna_pdf_zasobnik z where porsken = ?"_s,
                                     {DbHodnota::cele(cislo)})[0];
        return u"%1|%2|%3|%4|%5"_s.arg(r.text(u"komplet"_s), r.jeNull(u"porcis"_s) ? u"-"_s : r.text(u"porcis"_s),
                                       r.text(u"odmitnuta"_s), r.text(u"poznamka"_s), r.text(u"osob"_s));
    }
    template <typename T> T* prvek(const char* nazev) {
        T* p = plocha.findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    QPushButton* tlacitko(const char* nazev) { return prvek<QPushButton>(nazev); }
    bool povoleno(const char* nazev) { return tlacitko(nazev)->isEnabled(); }
    QStringList texty(DruhDialogu druh) const {
        QStringList s;
        for (const Dialog& d : dialogy.zobrazene)
            if (d.druh == druh)
                s << d.text;
        return s;
    }

    test::ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    DbSpojeni m_db;
    Doklad doklad;
    const StartParametry start{u"N"_s, u"1"_s, QString()};
    OtevreniZaznamu otevreni{doklad, m_db};
    TokSchvaleni tok{doklad, m_db, otevreni, start};
    Zaneprazdneni zaneprazdneni;
    QWidget plocha;
    SchvalovaciPanel panel{tok, [this] { return zaneprazdneni.zaber(); }, &plocha, &plocha};
    int dalsich = 0;
    QStringList radkyOsob;
    QList<bool> ukazano;
};

TEST_F(PanelSchvaleni, PersonPanelShowsOverItsSurfaceAndSavesTheTickedPersons) {
    otevri(2024000010);
    auto* osoby = prvek<JvCaptionPanel>("JvCaptionPanel1");
    auto* seznam = prvek<QListWidget>("CheckListBox1");
    plocha.show();
    EXPECT_EQ(osoby->parentWidget(), &plocha) << "the person panel floats over the surface, not in the buttons";
    EXPECT_FALSE(osoby->isVisible());

    tlacitko("Button7")->click();
    EXPECT_TRUE(osoby->isVisible());
    EXPECT_EQ(osoby->pos(), QPoint(376, 87));
    EXPECT_EQ(ukazano, QList<bool>{true});
    ASSERT_EQ(seznam->count(), 2);
    EXPECT_EQ(seznam->item(0)->text(), u"   Čeněk Dvořák"_s);
    EXPECT_EQ(seznam->item(1)->text(), u"   Žaneta Černá"_s);

    seznam->item(1)->setCheckState(Qt::Checked);
    tlacitko("Button5")->click();
    EXPECT_FALSE(osoby->isVisible());
    EXPECT_EQ(ukazano, (QList<bool>{true, false}));
    EXPECT_EQ(stav(2024000010), u"W|-|||1"_s);
    EXPECT_EQ(radkyOsob, QStringList{u"Ověřuje: Žaneta Černá"_s});
    EXPECT_TRUE(tok.ceka());
    EXPECT_TRUE(povoleno("Button7"));
    EXPECT_FALSE(povoleno("Button15")) << "persons assigned: no approval without verification";
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());

    // Without a series of the document the person list does not open.
    doklad.nastav(Pole::Rada, QString(), Zdroj::Rucne);
    tlacitko("Button7")->click();
    EXPECT_FALSE(osoby->isVisible());
}

// "bez ověření" asks first: "zpět" changes nothing; "pokračuj" approves and the pending filing is
// asked about when the record is left, where "zrušit" withdraws it with its note.
TEST_F(PanelSchvaleni, ApprovalWithoutVerificationAndItsWithdrawal) {
    otevri(2024000010);
    dialogy.odpovez(mrNo);
    tlacitko("Button15")->click();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_FALSE(tok.ceka());
    EXPECT_TRUE(povoleno("Button15"));

    dialogy.odpovez(mrYes);
    tlacitko("Button15")->click();
    ASSERT_EQ(dialogy.zobrazene.size(), 2);
    EXPECT_EQ(dialogy.zobrazene[1].text, u"Opravdu pokračovat bez ověření?"_s);
    EXPECT_EQ(dialogy.zobrazene[1].captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));
    EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);
    EXPECT_TRUE(tok.ceka());
    EXPECT_FALSE(povoleno("Button7"));
    EXPECT_FALSE(povoleno("Button15"));

    QList<bool> stazeno;
    QObject::connect(&tok, &TokSchvaleni::zarazeniStazeno, [&](bool bezPoznamky) { stazeno << bezPoznamky; });
    ASSERT_TRUE(tok.hlidaRadek());
    dialogy.odpovez(mrNo); // "zpět": the row stays
    EXPECT_FALSE(tok.smiOpustitRadek());
    EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);
    dialogy.odpovez(mrYes); // "zrušit"
    EXPECT_TRUE(tok.smiOpustitRadek());
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_EQ(stazeno, QList<bool>{true});
    EXPECT_EQ(radkyOsob, QStringList{QString()});
    EXPECT_FALSE(tok.hlidaRadek());
    EXPECT_TRUE(povoleno("Button7")) << "the record is new again";
    EXPECT_TRUE(povoleno("Button15"));
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(PanelSchvaleni, FilingAndRejectionEndTheRecord) {
    otevri(2024000009);
    dialogy.odpovez(mrOk); // every message is expected: none is left unanswered
    tlacitko("Button13")->click();
    EXPECT_EQ(stav(2024000009), u"K|2024000009||bez ověření|0"_s);
    EXPECT_EQ(texty(DruhDialogu::Informace), QStringList{u"Zařazeno pro přenos do\revidence přijatých faktur!"_s});
    EXPECT_EQ(dalsich, 1);

    // Nobody assigned, not approved: filing is refused and the record stays.
    otevri(2024000010);
    dialogy.odpovez(mrOk);
    tlacitko("Button13")->click();
    EXPECT_EQ(texty(DruhDialogu::Chyba), QStringList{u"Není přiřazená osoba\rpro schválení faktury!"_s});
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_EQ(dalsich, 1);

    // "odmítnout" going back at the reason changes nothing; with a reason it rejects.
    dialogy.odpovezDuvod(std::nullopt);
    tlacitko("Button16")->click();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    dialogy.odpovezDuvod(u"duplicitní"_s);
    tlacitko("Button16")->click();
    EXPECT_EQ(stav(2024000010), u"N|9999999999|A|Odmítnuta při převzetí: duplicitní|0"_s);
    EXPECT_EQ(dialogy.dotazyNaDuvod, 2);
    EXPECT_EQ(dalsich, 2);
    EXPECT_EQ(dialogy.neocekavane, 0);
}

// A record filed elsewhere since it was opened: every action is refused with what happened, the
// overview is to be refreshed, and nothing of the record is changed.
TEST_F(PanelSchvaleni, ARecordChangedElsewhereIsRefused) {
    const struct {
        const char* tlacitko;
        std::function<void(ZkusebniDialogy&)> odpovedi;
    } akce[] = {
        {"Button15", [](ZkusebniDialogy& d) { d.odpovez(mrYes); }},
        {"Button13", [](ZkusebniDialogy&) {}},
        {"Button16", [](ZkusebniDialogy&) {}},
    };
    for (const auto& a : akce) {
        SCOPED_TRACE(a.tlacitko);
        test::sql(u"update vorna_pdf_zasobnik set porcis = NULL, komplet = 'N' where porsken = 2024000010"_s);
        otevri(2024000010);
        test::sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000010"_s);
        dialogy.zobrazene.clear();
        const int pred = dalsich, duvodu = dialogy.dotazyNaDuvod;
        a.odpovedi(dialogy);
        dialogy.odpovez(mrOk); // the refusal
        tlacitko(a.tlacitko)->click();
        EXPECT_EQ(texty(DruhDialogu::Chyba),
                  QStringList{u"Záznam 2024000010 byl mezitím zařazen pro přenos do evidence přijatých faktur "
                              u"jinou stanicí.\rPřehled záznamů byl obnoven."_s});
        EXPECT_EQ(dalsich, pred + 1);
        EXPECT_EQ(stav(2024000010), u"N|2024000010|||0"_s);
        EXPECT_EQ(dialogy.dotazyNaDuvod, duvodu) << "no reason asked for a record that cannot be rejected";
        EXPECT_FALSE(tok.ceka());
    }
    EXPECT_EQ(dialogy.neocekavane, 0);
}

// "označit záznam jako zrušený" of the flow: "zpět" leaves the record and the overview alone; once
// confirmed, the overview is refreshed after the change and before any message, also when the
// change is refused because the record was filed elsewhere meanwhile.
TEST_F(PanelSchvaleni, CancellingRefreshesTheOverviewBeforeItsMessage) {
    const struct {
        const char* nazev;
        int odpoved;
        bool zarazenJinde;
        bool zruseno;
        int obnoveni;
        QString potom;
    } pripady[] = {
        {"zpět", mrNo, false, false, 0, u"N|-|||0"_s},
        {"označit", mrYes, false, true, 1, u"N|0|Z||0"_s},
        {"filed elsewhere", mrYes, true, false, 1, u"N|2024000010|||0"_s},
    };
    for (const auto& c : pripady) {
        SCOPED_TRACE(c.nazev);
        test::sql(u"update vorna_pdf_zasobnik set porcis = NULL, odmitnuta = '' where porsken = 2024000010"_s);
        otevri(2024000010);
        if (c.zarazenJinde)
            test::sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000010"_s);
        dialogy.zobrazene.clear();
        dialogy.odpovez(c.odpoved);
        if (c.zarazenJinde)
            dialogy.odpovez(mrOk);
        int obnoveni = 0;
        qsizetype dialoguPriObnoveni = -1;
        EXPECT_EQ(tok.zrusZaznam([&] {
                      ++obnoveni;
                      dialoguPriObnoveni = dialogy.zobrazene.size();
                  }),
                  c.zruseno);
        EXPECT_EQ(obnoveni, c.obnoveni);
        if (c.obnoveni) {
            EXPECT_EQ(dialoguPriObnoveni, 1) << "only the question came before the refresh";
        }
        EXPECT_EQ(stav(2024000010), c.potom);
        EXPECT_EQ(texty(DruhDialogu::Chyba).size(), c.zarazenJinde ? 1 : 0);
    }
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(PanelSchvaleni, ActionsDoNothingWhileTheWindowIsBusy) {
    otevri(2024000010);
    const ZaneprazdneniOkna drzeno = zaneprazdneni.zaber();
    ASSERT_TRUE(bool(drzeno));
    for (const char* b : {"Button7", "Button15", "Button13", "Button16"})
        tlacitko(b)->click();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
    EXPECT_EQ(dialogy.dotazyNaDuvod, 0);
    EXPECT_FALSE(prvek<JvCaptionPanel>("JvCaptionPanel1")->isVisible());

    // Without an opened record nothing applies either.
    doklad.setZaznam(QString());
    for (const char* b : {"Button15", "Button13", "Button16"})
        tlacitko(b)->click();
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
}

} // namespace
