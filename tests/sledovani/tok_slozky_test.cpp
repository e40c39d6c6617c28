// The watched folder's batch as the window works it, without the window: the real document flow
// loads and saves against the test database, the dialogs seam's test backend answers; load ->
// save -> next, "ponechat" and "odmítnout" with the files where they go, and a missing setting.
#include "core/common/dialogy_test.h"
#include "core/common/formular.h"
#include "core/common/texty.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "flows/nacitani/tok_dokladu.h"
#include "flows/sledovani/tok_slozky.h"
#include "gui/sledovani/panel_sledovani.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Fixture for the batch: `tok` hands each taken PDF to `dokladu` through the callbacks, and both
// work on the one `doklad`. Callbacks and signals append to `zaznam` in the order they come, so a
// test can compare the whole sequence as one text.
class TokSlozkyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        ASSERT_TRUE(sledovana.isValid() && bokem.isValid());
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        // Klid=0 lets a file be taken at the first look, so zeSlozky() right after faktura() finds
        // it; with a longer quiet time the tests would have to wait.
        zapis(slozka.cesta(u"vornafpdf.ini"_s), "[Slozka]\r\nSledovana=" + sledovana.path().toUtf8() + "\r\nKlid=0\r\n");
        tok = std::make_unique<TokSlozky>(doklad, slozka.cesta(u"vornafpdf.ini"_s), slozka.cesta());
        // The document flow loads and clears as the window's does; the operator's series is typed.
        tok->setOkoli({[this](const QString& pdf) {
                           dokladu.nacti(pdf);
                           doklad.setText(Pole::Rada, u"1"_s);
                           doklad.setNeulozen(true);
                           // Only the file name is logged: the folders are temporary and their
                           // paths differ from run to run.
                           zaznam << u"načten "_s + QFileInfo(pdf).fileName();
                       },
                       [this] {
                           dokladu.vycisti();
                           zaznam << u"vyčištěn"_s;
                       }});
        // Without this link a save would not move the batch on; the tests call only uloz() and
        // expect the next document to be loaded.
        dokladu.pridejDavku(*tok);
        QObject::connect(tok.get(), &TokSlozky::zacatek, [this] { zaznam << u"začátek"_s; });
        QObject::connect(tok.get(), &TokSlozky::pozice,
                         [this](const QString& p, const QString& d) { zaznam << p + u" "_s + d; });
        QObject::connect(tok.get(), &TokSlozky::hotovoZmena,
                         [this](bool h) { zaznam << (h ? u"hotovo"_s : u"další ze složky"_s); });
        QObject::connect(tok.get(), &TokSlozky::konec, [this] { zaznam << u"konec"_s; });
    }

    // An invoice (VS `vs`) with its ISDOC companion, made aside and put into the folder whole.
    void faktura(const QString& jmeno, const QString& vs) {
        // The PDF goes in last, by a rename, once its ISDOC is in place. With no quiet time it
        // could be taken as soon as it appears, so it must be whole and have its companion beside
        // it.
        const QString pdf = bokem.filePath(jmeno + u".pdf"_s);
        pdf_bez_qr(pdf);
        zapis(sledovana.filePath(jmeno + u".isdoc"_s), isdoc_text(vs));
        ASSERT_TRUE(QFile::rename(pdf, sledovana.filePath(jmeno + u".pdf"_s)));
    }
    // Names sorted, subfolders and hidden files left out; with no argument it lists the watched
    // folder itself.
    QStringList soubory(const QString& podslozka = {}) const {
        return QDir(sledovana.filePath(podslozka)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    // count(*) gives one row even when nothing matches, so [0] exists and an invoice that was not
    // saved counts as 0.
    qint64 zaznamu(const QString& vs) {
        return db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik where varsymbol = ?"_s, {DbHodnota::text(vs)})[0]
            .cele(u"n"_s);
    }

    ProgramovaSlozka slozka;
    QTemporaryDir sledovana, bokem;
    ZkusebniDialogy dialogy;
    DbSpojeni db;
    Doklad doklad;
    // Initialised from `doklad` and `db`, so both must stay declared above it; members are built
    // in the order of declaration.
    TokDokladu dokladu{doklad, db};
    std::unique_ptr<TokSlozky> tok;
    QStringList zaznam;
};

TEST_F(TokSlozkyTest, LoadSaveNextThroughTheFolderAndDone) {
    faktura(u"a"_s, u"101"_s);
    faktura(u"b"_s, u"102"_s);
    tok->zeSlozky();
    ASSERT_TRUE(tok->otevrena());
    EXPECT_EQ(doklad.text(Pole::Ico), u"12345678"_s);
    // aktualni() names the place the file came from, although the file itself has already left it.
    EXPECT_EQ(tok->aktualni(), sledovana.filePath(u"a.pdf"_s));
    EXPECT_TRUE(soubory().isEmpty() == false && !soubory().contains(u"a.pdf"_s)) << "taken out of the folder";
    dokladu.uloz(); // the save tells the batch: the next one loads
    EXPECT_EQ(zaznamu(u"101"_s), 1);
    EXPECT_EQ(tok->aktualni(), sledovana.filePath(u"b.pdf"_s));
    dokladu.uloz();
    EXPECT_EQ(zaznamu(u"102"_s), 1);
    // After the last save the batch is finished but still open; one more dalsi() closes it.
    EXPECT_TRUE(tok->hotovo());
    tok->dalsi(); // "hotovo"
    EXPECT_FALSE(tok->otevrena());
    // The form is cleared once, at the opening. Each position comes before its load, and "začátek"
    // only after the first position. "další ze složky" at the end is hotovoZmena(false), sent
    // after "konec".
    EXPECT_EQ(zaznam.join(u" | "_s).toStdString(), (QStringList{u"vyčištěn"_s, u"1. doklad ze složky a.pdf"_s, u"začátek"_s, u"načten a.pdf"_s,
                                   u"2. doklad ze složky b.pdf"_s, u"načten b.pdf"_s, u"hotovo"_s, u"konec"_s, u"další ze složky"_s}).join(u" | "_s).toStdString());
    EXPECT_TRUE(soubory().isEmpty());
    // Empty here also means that no ISDOC was left behind by a save, since leftovers of a finished
    // file are put into ponechane.
    EXPECT_TRUE(soubory(u"ponechane"_s).isEmpty());
    EXPECT_TRUE(soubory(u"odmitnute"_s).isEmpty());
    EXPECT_EQ(dialogy.neocekavane, 0);
}

TEST_F(TokSlozkyTest, KeptAndRejectedGoIntoTheirSubfoldersAndKeptOnesComeInTheNextBatch) {
    faktura(u"a"_s, u"201"_s);
    faktura(u"b"_s, u"202"_s);
    faktura(u"c"_s, u"203"_s);
    tok->zeSlozky();
    ASSERT_EQ(tok->aktualni(), sledovana.filePath(u"a.pdf"_s));
    // The answer is queued before the call, because dalsi() asks and moves the files before it
    // returns.
    dialogy.odpovez(mrYes); // "ponechat"
    tok->dalsi();
    EXPECT_EQ(soubory(u"ponechane"_s), (QStringList{u"a.isdoc"_s, u"a.pdf"_s}));
    ASSERT_EQ(tok->aktualni(), sledovana.filePath(u"b.pdf"_s));
    dialogy.odpovez(mrNo); // "odmítnout"
    dialogy.odpovezDuvod(u"Cizí doklad"_s);
    tok->dalsi();
    EXPECT_EQ(soubory(u"odmitnute"_s), (QStringList{u"b.isdoc"_s, u"b.pdf"_s, u"b.pdf.duvod.txt"_s}));
    EXPECT_EQ(obsah(sledovana.filePath(u"odmitnute/b.pdf.duvod.txt"_s)), QByteArray("Cizí doklad\n"));
    ASSERT_EQ(tok->aktualni(), sledovana.filePath(u"c.pdf"_s));
    // The question closed without an answer, and "zpět" at the reason: nothing changes.
    tok->dalsi();
    // A std::nullopt reason calls off the whole rejection, not just the reason, so c.pdf stays the
    // current document and unsaved.
    dialogy.odpovez(mrNo);
    dialogy.odpovezDuvod(std::nullopt);
    tok->dalsi();
    EXPECT_EQ(tok->aktualni(), sledovana.filePath(u"c.pdf"_s));
    EXPECT_TRUE(doklad.neulozen());
    dokladu.uloz();
    EXPECT_EQ(zaznamu(u"203"_s), 1);
    EXPECT_TRUE(tok->hotovo()) << "the kept one is not taken again by this batch: " << tok->aktualni().toStdString();
    tok->dalsi();
    // Neither the kept nor the rejected invoice reached the database; a.pdf gets there only
    // through the second batch below.
    EXPECT_EQ(zaznamu(u"201"_s) + zaznamu(u"202"_s), 0);
    EXPECT_EQ(dialogy.neocekavane, 1) << "the question closed without an answer";

    // The watched folder itself is empty now, so the new batch starts with the file that the
    // previous one put into ponechane.
    tok->zeSlozky();
    EXPECT_EQ(tok->aktualni(), sledovana.filePath(u"ponechane/a.pdf"_s));
    dokladu.uloz();
    EXPECT_EQ(zaznamu(u"201"_s), 1);
    EXPECT_TRUE(soubory(u"ponechane"_s).isEmpty());
    EXPECT_TRUE(soubory().isEmpty());
}

TEST_F(TokSlozkyTest, AnEmptyFolderAndAMissingSettingOpenNoBatch) {
    tok->zeSlozky();
    EXPECT_FALSE(tok->otevrena());
    // ASSERT, not EXPECT: the next line indexes the list, which must not happen when no message
    // was shown.
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Ve sledované složce nejsou žádné doklady."_s);
    // The same `tok` sees the change, so the setting is read again at each zeSlozky() and not just
    // once at construction.
    zapis(slozka.cesta(u"vornafpdf.ini"_s), "[POP3]\r\n");
    tok->zeSlozky();
    EXPECT_FALSE(tok->otevrena());
    ASSERT_EQ(dialogy.zobrazene.size(), 2);
    EXPECT_TRUE(dialogy.zobrazene[1].text.startsWith(u"Sledovaná složka není nastavena."_s));
}

// The panel alone over the flow: the button starts the batch, moves it on and ends it, through
// the window's handler; the intake buttons are off while the batch is open.
TEST_F(TokSlozkyTest, ThePanelStartsMovesOnAndEndsTheBatchAndHoldsTheIntakeButtons) {
    faktura(u"a"_s, u"301"_s);
    // Declared before the panel, so they outlive it; it switches them through the pointers it is
    // given.
    QPushButton zEmailu, zeSlozky;
    int obsluh = 0;
    PanelSledovani panel(*tok, {&zEmailu, &zeSlozky}, [&obsluh](const std::function<void()>& akce) {
        ++obsluh;
        akce();
    });
    EXPECT_FALSE(panel.isHidden()) << "the setting names a folder";
    // Found by its object name, so renaming the button in the panel breaks this test even if
    // nothing visible changes.
    auto* tlacitko = panel.findChild<QPushButton*>(u"tlacitko"_s);
    ASSERT_TRUE(tlacitko);
    EXPECT_EQ(tlacitko->text(), u"ze sledované složky"_s);
    tlacitko->click();
    EXPECT_EQ(obsluh, 1);
    ASSERT_TRUE(tok->otevrena());
    EXPECT_EQ(tlacitko->text(), u"další ze složky"_s);
    EXPECT_EQ(tlacitko->toolTip(), u"1. doklad ze složky: a.pdf"_s);
    // With || inside EXPECT_FALSE, one button left enabled is enough to fail.
    EXPECT_FALSE(zEmailu.isEnabled() || zeSlozky.isEnabled());
    // Saved past the panel, without a click: the label has to follow the batch's own state.
    dokladu.uloz();
    EXPECT_EQ(tlacitko->text(), u"hotovo"_s);
    tlacitko->click();
    EXPECT_FALSE(tok->otevrena());
    EXPECT_EQ(tlacitko->text(), u"ze sledované složky"_s);
    EXPECT_TRUE(zEmailu.isEnabled() && zeSlozky.isEnabled());
    EXPECT_EQ(zaznamu(u"301"_s), 1);

    zapis(slozka.cesta(u"vornafpdf.ini"_s), "[POP3]\r\n");
    // A second panel over the same flow, built after the setting is gone, stays hidden; the empty
    // list shows that it needs no buttons to hold.
    PanelSledovani bezNastaveni(*tok, {}, [](const std::function<void()>& akce) { akce(); });
    EXPECT_TRUE(bezNastaveni.isHidden());
}

} // namespace
