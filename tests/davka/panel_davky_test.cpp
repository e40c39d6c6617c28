// The e-mail batch panel without the main window: the controls a window lends it, a flow that is
// never connected anywhere, and the flow's signals raised as a batch and a retrieval run raise
// them. The panel must follow each signal on its own controls and on the lent ones.
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "flows/davka/tok_emailu.h"
#include "gui/davka/panel_davky.h"
#include "gui/prvky/prvky.h"

#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Builds by hand the controls a window would lend, passes them in OkoliPaneluDavky and lets the
// tests emit the signals of tok themselves. No event loop runs between a signal and its checks, so
// the panel has to react before emit returns.
class PanelDavkyTest : public ::testing::Test {
  protected:
    PanelDavkyTest() {
        okno.resize(1000, 700);
        for (QPushButton** b : {&zEmailu, &zeSlozky, &zeSkenu, &vycistit})
            *b = new QPushButton(&okno);
        typ = new QGroupBox(&okno);
        // Starts disabled so that the beginning of a batch can be seen to enable it.
        typ->setEnabled(false);
        busy = new JvCaptionPanel(&okno);
        busy->resize(175, 89);
        busy->hide();
        rozvrzeni = new QVBoxLayout(busy);
        // The ring takes index 0 of the layout; the panel is expected to add its "zrušit" button
        // after it, at index 1.
        ukazatel = new JvSectorRing(busy);
        rozvrzeni->addWidget(ukazatel);
        prubeh = new QProgressBar(&okno);
        prubeh->hide();
        OkoliPaneluDavky o;
        o.okno = &okno;
        o.zEmailu = zEmailu;
        o.zeSlozky = zeSlozky;
        o.zeSkenu = zeSkenu;
        o.vycistit = vycistit;
        o.typDokladu = typ;
        o.busy = busy;
        o.rozvrzeniBusy = rozvrzeni;
        o.ukazatel = ukazatel;
        o.prubeh = prubeh;
        // The colours are lent as functions, and these unusual values show on the controls only if
        // the panel has called them.
        o.barvaBusy = [] { return QColor(10, 20, 30); };
        o.barvaPrubehu = [] { return QColor(200, 10, 10); };
        o.barvaTitulku = [](JvCaptionPanel* p, const QColor& c) { p->setCaptionColor(c); };
        panel = new PanelDavky(tok, db, zarchivu, std::move(o), &okno);
        // isVisible() is true only when the parents are shown too; without this the visibility
        // checks would fail.
        okno.show();
    }

    // Found by object name, as the panel creates the button itself. The result is null if it did
    // not.
    QPushButton* zrusit() const { return busy->findChild<QPushButton*>(u"zrusitPrijem"_s); }

    // The order matters: tok takes db and doklad, and okno comes after them, so it is destroyed
    // first and deletes the panel while the flow is still alive.
    DbSpojeni db;
    Doklad doklad;
    TokEmailu tok{db, doklad, OkoliTokuEmailu{}};
    bool zarchivu = false;
    QWidget okno;
    QPushButton *zEmailu = nullptr, *zeSlozky = nullptr, *zeSkenu = nullptr, *vycistit = nullptr;
    QGroupBox* typ = nullptr;
    JvCaptionPanel* busy = nullptr;
    QVBoxLayout* rozvrzeni = nullptr;
    JvSectorRing* ukazatel = nullptr;
    QProgressBar* prubeh = nullptr;
    PanelDavky* panel = nullptr;
};

TEST_F(PanelDavkyTest, JeTitulkovyPanelZeSveRozvrzeni) {
    // To the window's layout it is the caption panel it replaces, with its own controls.
    EXPECT_EQ(panel->objectName(), u"JvCaptionPanel7"_s);
    // A Q_OBJECT macro in the panel's own class would make this name a different one.
    EXPECT_STREQ(panel->metaObject()->className(), "JvCaptionPanel");
    EXPECT_EQ(panel->caption(), u"Zpracování dokladu"_s);
    EXPECT_TRUE(panel->captionOnTop());
    EXPECT_EQ(panel->size(), QSize(521, 130));
    EXPECT_EQ(panel->tlacitkoDalsi()->text(), u"další z emailu"_s);
    EXPECT_EQ(panel->tlacitkoDalsi()->parentWidget(), panel);
    EXPECT_EQ(panel->pozice()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
    // Shown by a batch only; the busy panel got its "zrušit", hidden.
    EXPECT_TRUE(panel->isHidden());
    ASSERT_NE(zrusit(), nullptr);
    EXPECT_TRUE(zrusit()->isHidden());
    EXPECT_EQ(rozvrzeni->indexOf(zrusit()), 1);
}

TEST_F(PanelDavkyTest, DavkaOdZacatkuDoKonce) {
    // Comes before the batch starts, and the "vyčistit" button stays disabled until konec.
    emit tok.bezVycisteni();
    EXPECT_FALSE(vycistit->isEnabled());
    emit tok.zacatek();
    EXPECT_TRUE(typ->isEnabled());
    for (QPushButton* b : {zEmailu, zeSlozky, zeSkenu})
        EXPECT_FALSE(b->isEnabled());

    emit tok.pozice(u"1 / 2"_s, u"faktura.pdf"_s);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pozice()->text(), u"1 / 2"_s);
    EXPECT_EQ(panel->findChild<QLabel*>(u"Label16"_s)->text(), u"faktura.pdf"_s);
    emit tok.hotovoZmena(true);
    EXPECT_EQ(panel->tlacitkoDalsi()->text(), u"hotovo"_s);
    emit tok.hotovoZmena(false);
    EXPECT_EQ(panel->tlacitkoDalsi()->text(), u"další z emailu"_s);

    // The end enables all four buttons, including the one bezVycisteni had disabled.
    emit tok.konec();
    EXPECT_TRUE(panel->isHidden());
    for (QPushButton* b : {zEmailu, zeSlozky, zeSkenu, vycistit})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(PanelDavkyTest, PrijemUkazeZaneprazdneniACekaniNaServer) {
    // Measured rather than taken as 89, since the layout may have changed it. The panel grows by
    // the button's height during the run and must return to exactly this.
    const int vyska = busy->height();
    emit tok.prijem(true);
    EXPECT_FALSE(zEmailu->isEnabled());
    EXPECT_TRUE(busy->isVisible());
    EXPECT_TRUE(zrusit()->isVisible());
    EXPECT_TRUE(zrusit()->isEnabled());
    EXPECT_EQ(busy->height(), vyska + zrusit()->sizeHint().height());
    // Each half is rounded by itself. With a busy panel 175 wide in a window of 1000 the left edge
    // is 500 - 87 = 413, whereas (1000 - 175) / 2 would give 412.
    EXPECT_EQ(busy->pos(),
              QPoint(okno.width() / 2 - busy->width() / 2, okno.height() / 2 - busy->height() / 2));
    EXPECT_EQ(busy->captionColor(), QColor(10, 20, 30));
    EXPECT_EQ(busy->caption(), u"...zpracování, strpení..."_s);
    EXPECT_TRUE(ukazatel->active());
    EXPECT_TRUE(prubeh->isVisible());
    EXPECT_EQ(prubeh->format(), u".. připojení .."_s);
    EXPECT_EQ(prubeh->palette().color(QPalette::Highlight), QColor(200, 10, 10));

    // The run's own texts, then the server that does not answer, then answers again.
    emit tok.prubehText(u"stahuji 1 z 4"_s);
    emit tok.prubehRozsah(4);
    emit tok.prubehPozice(1);
    EXPECT_EQ(prubeh->maximum(), 4);
    EXPECT_EQ(prubeh->value(), 1);
    emit tok.prubehTitulek(u"POP3"_s);
    // Waiting replaces both the bar's text and the caption, so both have to be remembered.
    emit tok.prubehCekani(3);
    EXPECT_EQ(prubeh->format(), u"server neodpovídá 3 s (zrušit)"_s);
    EXPECT_EQ(busy->caption(), u"server neodpovídá 3 s"_s);
    // A second waiting signal must not save the text on show. Otherwise the 0 that follows would
    // bring back "server neodpovídá 3 s" instead of "stahuji 1 z 4".
    emit tok.prubehCekani(4);
    emit tok.prubehCekani(0);
    EXPECT_EQ(prubeh->format(), u"stahuji 1 z 4"_s);
    EXPECT_EQ(busy->caption(), u"POP3"_s);

    // The end of the run also resets the caption, which the run had left at "POP3", so the next
    // run starts with the default one.
    emit tok.prijem(false);
    EXPECT_TRUE(busy->isHidden());
    EXPECT_EQ(busy->height(), vyska);
    EXPECT_TRUE(zrusit()->isHidden());
    EXPECT_FALSE(ukazatel->active());
    EXPECT_TRUE(prubeh->isHidden());
    EXPECT_EQ(busy->caption(), u"...zpracování, strpení..."_s);
    // No batch followed the run: "z e-mailu" works again.
    EXPECT_TRUE(zEmailu->isEnabled());
}

TEST_F(PanelDavkyTest, ZruseniSeStiskneJednou) {
    emit tok.prijem(true);
    ASSERT_TRUE(zrusit()->isEnabled());
    // The button disables itself on the first press, so the request cannot be repeated within one
    // run. The next run has to enable it again.
    zrusit()->click();
    EXPECT_FALSE(zrusit()->isEnabled());
    emit tok.prijem(false);
    emit tok.prijem(true);
    EXPECT_TRUE(zrusit()->isEnabled());
}

} // namespace
