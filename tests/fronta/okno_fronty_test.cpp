// The e-mail batch in the real main window, offscreen against the test database: opening its
// documents, "další z emailu" with keep and reject, the end with "hotovo", the list commands and a
// waiting document taken back through the e-mail documents window; "z e-mailu" against the test
// mail server.
#include "gui/prvky/jvcaptionpanel.h"
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/ini.h"
#include "core/register/stavy.h"
#include "gui/seznam_email/seznam_email.h"
#include "tests/fronta/pomoc.h"
#include "tests/okno/pristup_okna.h"
#include "tests/posta/posta.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "core/mail/seznam.h"
#include "core/register/pripojeni.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QThread>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the main window against the test database with dialogs that are answered by the test. A
// test builds a batch with davka(), hands its protocol to zpracujfa(), queues answers in dialogy
// and then presses the buttons. Results are read in two places, the window's controls and the rows
// seen through the fixture's own connection db.
class DavkaVOkne : public ::testing::Test {
  protected:
    // The schema, the settings file and the folder are ready before the window is built. The wait
    // at the end lets the overview settle, so that a test does not begin while the window is still
    // starting.
    void SetUp() override {
        obnov_schema();
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
        w->show();
        QCoreApplication::processEvents();
        test::cekej_na_prehled(*w);
    }
    // The window goes first, while the connection, the dialogs and the folder still exist. The
    // member order gives the same result, since w is declared last.
    void TearDown() override { w.reset(); }

    // A batch as a retrieval run leaves it: each document in its message's folder of the batch,
    // a row in _nmess and its waiting row in vorna_message, the protocol file.
    QString davka(const QVector<DokladZeZpravy>& doklady) {
        nova_nmess(db);
        QStringList protokol;
        QStringList zpravy;
        for (const DokladZeZpravy& d : doklady) {
            if (!zpravy.contains(d.messId))
                zpravy << d.messId;
            // The folder number follows the message, not the document: two documents of the first
            // message share 001, and the second message gets 002. The number is the position in
            // zpravy plus one, padded to three digits.
            const QString soubor =
                slozka.cesta(u"20240305_1020/%1/"_s.arg(zpravy.indexOf(d.messId) + 1, 3, 10, QChar(u'0')) + d.nazevPdf);
            QDir().mkpath(QFileInfo(soubor).path());
            zapis(soubor, d.pdf);
            // The row is created in _nmess and then copied whole, so both tables hold the document
            // under one id. Tests compare later ids with this one to see whether a decision
            // rewrote the row.
            const qint64 id = vloz_doklad(db, d, u"_nmess"_s);
            db.prikaz(u"insert into vorna_message select * from _nmess where id = ?"_s, {DbHodnota::cele(id)});
            protokol << soubor + u"|05.03.2024|"_s + d.messId + u"|"_s + d.adresa;
        }
        const QString cesta = slozka.cesta(u"20240305_1020/protokol.txt"_s);
        zapis(cesta, (protokol.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());
        return cesta;
    }
    // The PDF content is made from the file name, so documents with different names can be told
    // apart by their bytes, for example in the copy for attaching.
    static DokladZeZpravy doklad(const QString& messId, const QString& nazev) {
        return DokladZeZpravy(messId, nazev, QString(), pdf(nazev), zprava_s_texty({u"Dobrý den"_s}));
    }

    // Both the object name and the type have to match. A miss is reported with the name, and the
    // result is then null, so callers must pass names that exist in the window.
    template <typename T = QWidget> T* prvek(const char* nazev) const {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    QString label(const char* nazev) const { return prvek<QLabel>(nazev)->text(); }
    // isHidden() tells whether the panel itself was hidden, regardless of its parents; isVisible()
    // would also depend on the windows around it.
    bool panelFronty() const { return !prvek<JvCaptionPanel>("JvCaptionPanel7")->isHidden(); }
    QString tlacitko9() const { return prvek<QPushButton>("Button9")->text(); }
    bool povoleno(const char* nazev) const { return prvek(nazev)->isEnabled(); }
    QString aktualni() const { return w->doklad().pdf(); }

    // Messages of the PDF viewer are left out, since they would shift the counts and indexes that
    // the tests rely on.
    QVector<Dialog> otazky() const {
        QVector<Dialog> d;
        for (const Dialog& x : dialogy.zobrazene)
            if (!je_zprava_prohlizece(x.text))
                d << x;
        return d;
    }

    // "z e-mailu" as the operator clicks it: the run works in the background, and the test lets
    // the window's events run until the run and what follows it (its messages, its batch) are
    // done. A run that has not ended after two minutes fails the test instead of holding it.
    void zEmailu() {
        TokEmailu& tok = PristupKOknu::tokEmailu(*w);
        bool dokonceno = false;
        // The signal is connected before the click, so a run that ends quickly cannot finish
        // unnoticed and leave the loop waiting.
        const QMetaObject::Connection c =
            QObject::connect(&tok, &TokEmailu::prijemDokoncen, [&] { dokonceno = true; });
        w->Button8Click();
        // A click that starts no run, as with missing settings, emits no end signal. The loop is
        // then skipped and the first check below passes without it.
        const bool bezi = tok.prijemBezi();
        QDeadlineTimer limit(120000);
        while (bezi && !dokonceno && !limit.hasExpired()) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
        QObject::disconnect(c);
        EXPECT_TRUE(!bezi || dokonceno) << "the retrieval run did not end within two minutes";
        EXPECT_FALSE(tok.prijemBezi());
    }

    // Gives -1 unless exactly one row matches, so a lost or doubled row fails the comparisons that
    // expect a higher id.
    qint64 idRadku(const QString& messId, const QString& nazev) {
        const DbVysledek v = db.dotaz(u"select id from vorna_message where mess_id = ? and nazev_pdf = ?"_s,
                                      {DbHodnota::text(messId), DbHodnota::text(nazev)});
        return v.pocet() == 1 ? v[0].cele(u"id"_s) : -1;
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    DbSpojeni db;
    std::unique_ptr<TForm1> w;
};

} // namespace

// A batch ends in two steps. The click that decides the last document empties the batch but keeps
// the panel and turns the button to "hotovo"; the next click closes the panel and enables the
// other commands.
TEST_F(DavkaVOkne, DavkaJednohoDokladuHotovaHnedPoRozhodnuti) {
    const QString protokol = davka({doklad(u"<a@test>"_s, u"faktura.pdf"_s)});
    const qint64 stare = idRadku(u"<a@test>"_s, u"faktura.pdf"_s);
    w->zpracujfa(protokol);

    EXPECT_TRUE(panelFronty());
    EXPECT_EQ(label("Label17"), u"1 / 1"_s);
    EXPECT_EQ(label("Label16"), u"dodavatel@firma.cz faktura.pdf"_s);
    EXPECT_EQ(aktualni(), slozka.cesta(u"20240305_1020/001/faktura.pdf"_s));
    EXPECT_EQ(w->messId(), u"<a@test>"_s);
    EXPECT_EQ(cti_soubor(soubory_pripojeni(slozka.slozka()).doklad), pdf(u"faktura.pdf"_s));
    for (const char* b : {"Button8", "Button1", "Button2"})
        EXPECT_FALSE(povoleno(b)) << b;
    EXPECT_TRUE(povoleno("GroupBox1"));
    EXPECT_TRUE(povoleno("Button4"));

    // The answer is queued before the click, because the question is asked and answered inside
    // Button9Click(). mrYes stands for the first caption and mrNo for the second.
    dialogy.odpovez(mrYes); // "ponechat"
    w->Button9Click();
    ASSERT_EQ(otazky().size(), 1);
    EXPECT_EQ(otazky()[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_EQ(otazky()[0].text, u"Načtený a rozpracovaný doklad!"_s);
    EXPECT_EQ(otazky()[0].captions, (QStringList{u"ponechat"_s, u"odmítnout"_s}));
    // Kept: waiting again, with a new id; the batch is done at once.
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"faktura.pdf||"_s});
    // Keeping is written as a decision too: the text of the row stays the same, and the higher id
    // is the sign that it was stored anew.
    EXPECT_GT(idRadku(u"<a@test>"_s, u"faktura.pdf"_s), stare);
    EXPECT_EQ(tlacitko9(), u"hotovo"_s);
    EXPECT_TRUE(panelFronty());
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_TRUE(PristupKOknu::davka(*w).prazdna());

    w->Button9Click();
    EXPECT_FALSE(panelFronty());
    EXPECT_EQ(tlacitko9(), u"další z emailu"_s);
    for (const char* b : {"Button8", "Button1", "Button2", "Button3"})
        EXPECT_TRUE(povoleno(b)) << b;
    // Still one question: the click on "hotovo" asks nothing, as there is no document left to
    // decide.
    EXPECT_EQ(otazky().size(), 1);
}

TEST_F(DavkaVOkne, PonechatOtevreDalsiDoklad) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s), doklad(u"<b@test>"_s, u"b.pdf"_s),
                        doklad(u"<c@test>"_s, u"c.pdf"_s)}));
    dialogy.odpovez(mrYes); // "ponechat"
    w->Button9Click();
    EXPECT_EQ(label("Label17"), u"2 / 3"_s);
    EXPECT_EQ(label("Label16"), u"dodavatel@firma.cz b.pdf"_s);
    EXPECT_EQ(aktualni(), slozka.cesta(u"20240305_1020/002/b.pdf"_s));
    EXPECT_EQ(w->messId(), u"<b@test>"_s);
    // The copy for attaching must change together with the document. A copy left from a.pdf would
    // attach the wrong PDF to the next record.
    EXPECT_EQ(cti_soubor(soubory_pripojeni(slozka.slozka()).doklad), pdf(u"b.pdf"_s));
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_EQ(tlacitko9(), u"další z emailu"_s);
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf||"_s});
}

// Esc or the close box on "Načtený a rozpracovaný doklad!" is a cancel: no reason dialog, nothing
// written, the document stays in the window.
TEST_F(DavkaVOkne, OtazkaZavrenaBezOdpovediNicNezmeni) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s), doklad(u"<b@test>"_s, u"b.pdf"_s)}));
    const qint64 stare = idRadku(u"<a@test>"_s, u"a.pdf"_s);
    const QString predtim = aktualni();
    dialogy.odpovez(mrCancel); // closed without an answer
    w->Button9Click();
    EXPECT_EQ(dialogy.dotazyNaDuvod, 0);
    // The id is what proves that nothing was written. "ponechat" would leave the same row text but
    // under a new id.
    EXPECT_EQ(idRadku(u"<a@test>"_s, u"a.pdf"_s), stare);
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf||"_s});
    EXPECT_EQ(aktualni(), predtim);
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(DavkaVOkne, OdmitnutiSeZrusenymDuvodemNicNezapise) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s), doklad(u"<b@test>"_s, u"b.pdf"_s)}));
    const qint64 stare = idRadku(u"<a@test>"_s, u"a.pdf"_s);
    // The working table is remembered as well, so that a cancelled rejection is checked in both
    // tables and not just in vorna_message.
    const DbVysledek nmess = db.dotaz(u"select id, stav, duvod from _nmess order by id"_s);

    dialogy.odpovez(mrNo);                 // "odmítnout"
    dialogy.odpovezDuvod(std::nullopt);      // the reason dialog cancelled
    w->Button9Click();
    EXPECT_EQ(dialogy.dotazyNaDuvod, 1);
    EXPECT_EQ(idRadku(u"<a@test>"_s, u"a.pdf"_s), stare);
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf||"_s});
    const DbVysledek potom = db.dotaz(u"select id, stav, duvod from _nmess order by id"_s);
    // The counts have to agree before the loop, which indexes both results with the same i.
    ASSERT_EQ(potom.pocet(), nmess.pocet());
    for (int i = 0; i < potom.pocet(); ++i)
        EXPECT_EQ(potom[i].cele(u"id"_s), nmess[i].cele(u"id"_s));
    EXPECT_EQ(aktualni(), slozka.cesta(u"20240305_1020/001/a.pdf"_s));
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_EQ(label("Label17"), u"1 / 2"_s);

    // With a reason: rejected, the next document opens.
    dialogy.odpovez(mrNo); // "odmítnout"
    dialogy.odpovezDuvod(u"není pro nás"_s);
    w->Button9Click();
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf|odmítnut|není pro nás"_s});
    EXPECT_EQ(label("Label17"), u"2 / 2"_s);
}

TEST_F(DavkaVOkne, SeznamyBehemDavkyNelzeOtevrit) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s)}));
    w->Button14Click();
    w->zobrazitodmtnut1Click();
    // Both commands, the waiting list and the rejected list, are refused, so two error boxes are
    // expected. The checks after the loop make sure that no list window was created and that the
    // loaded document was left alone.
    ASSERT_EQ(otazky().size(), 2);
    for (const Dialog& d : otazky()) {
        EXPECT_EQ(d.caption, u"Vorna - zasobnik PDF"_s);
        EXPECT_EQ(d.text, u"Načten doklad z emailů.\rFunkci nelze aktivovat!"_s);
        EXPECT_EQ(d.druh, DruhDialogu::Chyba);
    }
    EXPECT_EQ(w->findChild<Tseznam*>(), nullptr);
    EXPECT_EQ(aktualni(), slozka.cesta(u"20240305_1020/001/a.pdf"_s));
    EXPECT_TRUE(povoleno("Button4"));
}

TEST_F(DavkaVOkne, CekajiciDokladZeSeznamuZnovuAOdmitnuty) {
    nova_nmess(db);
    const DokladZeZpravy d(u"<a@test>"_s, u"faktura.pdf"_s, QString(), pdf(u"znovu"_s), zprava_s_texty({u"Text zprávy"_s}));
    const qint64 stare = vloz_doklad(db, d);
    // A processed document is added as a counterexample: if the view did not filter by state, the
    // list would show two rows.
    vloz_doklad(db, DokladZeZpravy(u"<z@test>"_s, u"hotova.pdf"_s, StavZpravy::zpracovan.toString(), pdf(u"z"_s), {}));

    bool videl = false;
    // Button14Click() does not return while the modal list is open, so the work on the list is
    // scheduled beforehand and runs inside the list's own event loop. An ASSERT in here leaves
    // just the lambda, which is why videl is checked again after the click.
    QTimer::singleShot(0, w.get(), [&] {
        auto* s = qobject_cast<Tseznam*>(QApplication::activeModalWidget());
        ASSERT_NE(s, nullptr);
        videl = true;
        // The waiting-only view lists just the waiting document.
        ASSERT_EQ(s->seznam().pocet(), 1);
        s->nastavAktualniRadek(0);
        s->DBGrid1DblClick();
        // The double click may already have closed the list. If it has not, it is closed here,
        // otherwise Button14Click() would not return.
        if (s->isVisible())
            s->reject();
    });
    w->Button14Click();
    ASSERT_TRUE(videl);
    EXPECT_FALSE(w->stav().davka_zpet);
    EXPECT_TRUE(panelFronty());
    EXPECT_EQ(label("Label17"), u"1 / 1"_s);
    // The document is written out from the database into the batch folder. The test created no
    // file for it, so the content compared below can come from the stored row alone.
    EXPECT_EQ(aktualni(), QDir(slozka_davky(slozka.slozka())).filePath(u"1/faktura.pdf"_s));
    EXPECT_EQ(cti_soubor(aktualni()), pdf(u"znovu"_s));
    EXPECT_FALSE(povoleno("Button3"));

    dialogy.odpovez(mrNo); // "odmítnout"
    dialogy.odpovezDuvod(u"duplicitní"_s);
    w->Button9Click();
    const DbVysledek v = db.dotaz(u"select id, stav, duvod from vorna_message where mess_id = '<a@test>'"_s);
    ASSERT_EQ(v.pocet(), 1);
    // The document taken back goes through the same decision as one from a retrieval run: a single
    // row remains, and its id is higher than that of the waiting one.
    EXPECT_GT(v[0].cele(u"id"_s), stare);
    EXPECT_EQ(v[0].text(u"stav"_s), StavZpravy::odmitnut);
    EXPECT_EQ(v[0].text(u"duvod"_s), u"duplicitní"_s);
    EXPECT_EQ(tlacitko9(), u"hotovo"_s);
}

TEST_F(DavkaVOkne, NezpracovaneSNactenymDoklademSeNejdrivPtaji) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s)}));
    // The batch ends with the document kept; then a document from a folder is loaded.
    dialogy.odpovez(mrYes); // "ponechat"
    // The first click keeps the document and ends the batch, the second confirms "hotovo". After
    // that the panel is hidden, and a document from a folder can be loaded without a batch around
    // it.
    w->Button9Click();
    w->Button9Click();
    ASSERT_FALSE(panelFronty());
    w->nactiDoklad(slozka.cesta(u"20240305_1020/001/a.pdf"_s));
    ASSERT_TRUE(povoleno("Button4"));
    // The question from the batch is forgotten, so the count below covers just the one asked
    // before the list opens.
    dialogy.zobrazene.clear();

    dialogy.odpovez(mrCancel); // "zpět"
    w->Button14Click();
    ASSERT_EQ(otazky().size(), 1);
    EXPECT_EQ(otazky()[0].text, u"Načtený doklad, pokračovat?"_s);
    EXPECT_EQ(otazky()[0].captions, (QStringList{u"pokračuj"_s, u"zpět"_s}));
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_EQ(w->findChild<Tseznam*>(), nullptr);
}

TEST_F(DavkaVOkne, ZEmailuPrijmeZpravyAOtevreDavku) {
    vyprazdni_schranku();
    dorucit(zprava(u"Faktura 7"_s, "<f7@dodavatel.cz>", {Cast{"text/plain; charset=utf-8", {}, "Dobrý den"},
                                                      pdf_cast(u"faktura_7.pdf"_s, u"sedm"_s)}));
    // The server is given as host and port in one value, and SSL is switched off for the test mail
    // server.
    IniSoubor ini(slozka.cesta(u"vornafpdf.ini"_s));
    ini.writeString(u"POP3"_s, u"POP3server"_s, posta().host + u":%1"_s.arg(posta().pop3));
    ini.writeString(u"POP3"_s, u"SSL"_s, u"ne"_s);
    ini.writeString(u"POP3"_s, u"Emailuser"_s, posta().uzivatel);
    ini.writeString(u"POP3"_s, u"Emailpass"_s, posta().heslo);
    // The installation's password key in a folder of the test.
    QTemporaryDir konfigurace;
    const QByteArray predtim = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfigurace.path()));
    // The guard puts the variable back also when an ASSERT leaves the test early, so later tests
    // in the same process do not work with a folder that is gone.
    const auto vrat = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", predtim); });

    QStringList texty;
    // The texts are collected while the run works, since the bar is hidden at the end. Any text
    // set without a change of value is not recorded.
    QMetaObject::Connection c = QObject::connect(prvek<QProgressBar>("JvSpecialProgress1"), &QProgressBar::valueChanged,
                                                 [&] { texty << prvek<QProgressBar>("JvSpecialProgress1")->format(); });
    zEmailu();
    QObject::disconnect(c);

    EXPECT_TRUE(texty.contains(u"kontrola 1/1"_s)) << texty.join(u", "_s).toStdString();
    EXPECT_TRUE(prvek("JvCaptionPanel10")->isHidden());
    EXPECT_TRUE(prvek("JvSpecialProgress1")->isHidden());
    ASSERT_TRUE(panelFronty());
    EXPECT_EQ(label("Label17"), u"1 / 1"_s);
    // Just the end of the path is compared, because the test does not choose the batch folder that
    // the run creates.
    EXPECT_TRUE(aktualni().endsWith(u"/faktura_7.pdf"_s)) << aktualni().toStdString();
    EXPECT_EQ(w->messId(), u"<f7@dodavatel.cz>"_s);
    // The batch holds "z e-mailu" until it ends; the document is waiting meanwhile.
    EXPECT_FALSE(povoleno("Button8"));
    EXPECT_FALSE(povoleno("Button3"));
    EXPECT_EQ(radky_zpravy(db, u"<f7@dodavatel.cz>"_s), QStringList{u"faktura_7.pdf||"_s});
    // The test wrote no Passtype itself, so the value read here was stored by the program during
    // the run.
    EXPECT_EQ(ini.readString(u"POP3"_s, u"Passtype"_s), u"C"_s);

    // Nothing new the second time: the information box, "z e-mailu" enabled again.
    dialogy.odpovez(mrYes); // "ponechat"
    // Two clicks again, one to keep the document and one for "hotovo". "z e-mailu" is disabled
    // until then, and the second run has to start from a window without a batch.
    w->Button9Click();
    w->Button9Click();
    dialogy.zobrazene.clear();
    zEmailu();
    ASSERT_EQ(otazky().size(), 1);
    EXPECT_EQ(otazky()[0].text, u"Žádné nové PDF doklady z emailu"_s);
    EXPECT_EQ(otazky()[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_TRUE(povoleno("Button8"));
    EXPECT_FALSE(panelFronty());
}

// No settings file is written for this test, so the click must end in one message that names the
// file, the section and the missing keys, and leave the button ready for another try.
TEST_F(DavkaVOkne, ZEmailuBezNastaveni) {
    zEmailu();
    ASSERT_EQ(otazky().size(), 1);
    EXPECT_EQ(otazky()[0].caption, u"Zásobník PDF"_s);
    // The settings file and the keys it misses.
    EXPECT_TRUE(otazky()[0].text.contains(u"vornafpdf.ini v oddílu [POP3]: IMAPserver (nebo POP3server), Emailuser, Emailpass"_s))
        << otazky()[0].text.toStdString();
    EXPECT_TRUE(povoleno("Button8"));
}

TEST_F(DavkaVOkne, ChybaZapisuRozhodnutiNechaDoklad) {
    w->zpracujfa(davka({doklad(u"<a@test>"_s, u"a.pdf"_s), doklad(u"<b@test>"_s, u"b.pdf"_s)}));
    // The working table is gone (another workstation's retrieval dropped it meanwhile).
    db.prikaz(u"drop table _nmess"_s);
    dialogy.odpovez(mrYes); // "ponechat"
    // The button is clicked instead of calling Button9Click() directly, so the error takes the
    // operator's path and ends as a dialog.
    prvek<QPushButton>("Button9")->click();
    // The first dialog is the question whether to keep the document, the second the error from the
    // failed write.
    ASSERT_EQ(otazky().size(), 2);
    EXPECT_TRUE(otazky()[1].obecnaChyba);
    EXPECT_EQ(aktualni(), slozka.cesta(u"20240305_1020/001/a.pdf"_s));
    EXPECT_TRUE(povoleno("Button4"));
    // The batch may advance after a successful write and not before. Here it stays at 1 of 2 with
    // a.pdf open, and the waiting row in vorna_message survives the failed decision, so the
    // operator can repeat it.
    EXPECT_EQ(label("Label17"), u"1 / 2"_s);
    EXPECT_EQ(radky_zpravy(db, u"<a@test>"_s), QStringList{u"a.pdf||"_s});
}

TEST_F(DavkaVOkne, ZEmailuZrusitUkonciCekaniNaServer) {
    // A mail server that accepts and never answers: the run would wait a minute for its greeting.
    Proxy ticho(0, 0, true);
    IniSoubor ini(slozka.cesta(u"vornafpdf.ini"_s));
    ini.writeString(u"POP3"_s, u"POP3server"_s, posta().host + u":%1"_s.arg(ticho.port()));
    ini.writeString(u"POP3"_s, u"SSL"_s, u"ne"_s);
    ini.writeString(u"POP3"_s, u"Emailuser"_s, posta().uzivatel);
    ini.writeString(u"POP3"_s, u"Emailpass"_s, posta().heslo);
    QTemporaryDir konfigurace;
    const QByteArray predtim = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(konfigurace.path()));
    const auto vrat = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", predtim); });

    // The operator clicks "zrušit" once the bar tells the wait.
    QString textCekani, titulekCekani;
    bool panelBehemCekani = false;
    QTimer operator_;
    // The timer fires inside the event loop of zEmailu(), looks at the bar every 50 ms and acts
    // once the waiting text is shown and the cancel button can be used.
    QObject::connect(&operator_, &QTimer::timeout, [&] {
        const QString t = prvek<QProgressBar>("JvSpecialProgress1")->format();
        auto* zrusit = w->findChild<QPushButton*>(u"zrusitPrijem"_s);
        if (t.contains(u"neodpovídá"_s) && zrusit && zrusit->isVisible() && zrusit->isEnabled()) {
            // The texts and the panel's state are taken before the click, because the end of the
            // run resets the caption and hides the panel.
            textCekani = t;
            titulekCekani = prvek<JvCaptionPanel>("JvCaptionPanel10")->caption();
            panelBehemCekani = !prvek("JvCaptionPanel10")->isHidden();
            // A real click: the window that the run holds lets it through to "zrušit".
            const QPoint stred = zrusit->rect().center();
            // A press and a release at the same point make one click. For the release the set of
            // held buttons is empty, as Qt reports it for a real mouse.
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                QMouseEvent e(t, stred, zrusit->mapToGlobal(stred), Qt::LeftButton,
                              t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
                // sendEvent() passes through the application's event filters, which
                // zrusit->click() would bypass, so a filter that blocks input during the run is
                // tested too.
                QApplication::sendEvent(zrusit, &e);
            }
        }
    });
    operator_.start(50);
    zEmailu();
    operator_.stop();

    // The wait is caught at its first second, since the timer looks far more often than the
    // seconds change.
    EXPECT_EQ(textCekani, u"server neodpovídá 1 s (zrušit)"_s);
    EXPECT_EQ(titulekCekani, u"server neodpovídá 1 s"_s);
    // The caption has to return to its usual text, or the next run would open with the old waiting
    // message.
    EXPECT_EQ(prvek<JvCaptionPanel>("JvCaptionPanel10")->caption(), u"...zpracování, strpení..."_s);
    EXPECT_TRUE(panelBehemCekani);
    ASSERT_EQ(otazky().size(), 1);
    EXPECT_EQ(otazky()[0].caption, u"Zásobník PDF dokladů"_s);
    EXPECT_TRUE(otazky()[0].text.startsWith(u"Příjem pošty byl zrušen."_s)) << otazky()[0].text.toStdString();
    EXPECT_TRUE(prvek("JvCaptionPanel10")->isHidden());
    EXPECT_TRUE(prvek("JvSpecialProgress1")->isHidden());
    // A cancelled run leaves the window as before the click: no batch is open and "z e-mailu" can
    // be started again.
    EXPECT_TRUE(povoleno("Button8"));
    EXPECT_FALSE(panelFronty());
}
