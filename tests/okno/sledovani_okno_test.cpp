// The watched folder in the real main window against the test database with the real tools:
// its button shown where the setting names a folder, the batch worked through (load -> save ->
// next, "ponechat", "odmítnout") with the dialogs seam's test backend, the intake buttons held
// while it is open; without the setting no button.
#include "core/common/dialogy_test.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/sledovani/panel_sledovani.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// Runs the real main window over a temporary watched folder, with dialog answers prepared in
// advance and the test database behind it. SetUp recreates the schema and fills the program
// folder, while each test writes what else it needs and only then starts the window into `w`.
// Documents enter through faktura(), the test works the batch by clicking the panel's button, and
// the outcome is read from the form's fields, the files left in the folder and finally the
// database.
class SledovaniOkna : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        ASSERT_TRUE(sledovana.isValid() && bokem.isValid());
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
        // The tool must stay executable in the program folder, so it gets the same permissions as
        // the built one.
        QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
    }
    // The window is destroyed here, while the dialogs backend and the folders it works with still
    // exist.
    void TearDown() override { w.reset(); }

    // The PDF is made in the side folder and moved in last, so it appears in the watched folder
    // complete and with its ISDOC already beside it. A failed ASSERT leaves only this helper, not
    // the calling test.
    void faktura(const QString& jmeno, const QString& vs) {
        const QString pdf = bokem.filePath(jmeno + u".pdf"_s);
        pdf_bez_qr(pdf);
        zapis(sledovana.filePath(jmeno + u".isdoc"_s), isdoc_text(vs));
        ASSERT_TRUE(QFile::rename(pdf, sledovana.filePath(jmeno + u".pdf"_s)));
    }
    template <typename T = QWidget> T* prvek(const char* nazev) const {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    // findChild also finds hidden widgets, so a result that is not null says nothing about
    // visibility; the tests ask isVisible() separately.
    QPushButton* tlacitko() const {
        auto* panel = w->findChild<PanelSledovani*>();
        return panel ? panel->findChild<QPushButton*>(u"tlacitko"_s) : nullptr;
    }
    // Subfolders are not listed, so files moved to "ponechane" or "odmitnute" no longer count for
    // the watched folder itself. Sorting by name lets the result be compared with a fixed list.
    QStringList soubory(const QString& podslozka = {}) const {
        return QDir(sledovana.filePath(podslozka)).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString vs() const { return prvek<QLineEdit>("Edit1")->text(); }

    ProgramovaSlozka slozka;
    QTemporaryDir sledovana, bokem;
    ZkusebniDialogy dialogy;
    std::unique_ptr<TForm1> w;
};

TEST_F(SledovaniOkna, TheBatchOfTheFolderIsLoadedSavedKeptAndRejectedInTheWindow) {
    zapis(slozka.cesta(u"vornafpdf.ini"_s), "[Slozka]\r\nSledovana=" + sledovana.path().toUtf8() + "\r\nKlid=0\r\n");
    faktura(u"a"_s, u"901"_s);
    faktura(u"b"_s, u"902"_s);
    faktura(u"c"_s, u"903"_s);
    w = spust_okno();
    QPushButton* t = tlacitko();
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->isVisible());
    EXPECT_EQ(t->text(), u"ze sledované složky"_s);

    t->click();
    EXPECT_EQ(vs(), u"901"_s);
    EXPECT_EQ(t->text(), u"další ze složky"_s);
    for (const char* b : {"Button8", "Button1", "Button2"})
        EXPECT_FALSE(prvek(b)->isEnabled()) << b;
    EXPECT_TRUE(prvek<QPushButton>("Button4")->isEnabled());

    // saved: the next document loads at once
    prvek<QComboBox>("Edit10")->setEditText(u"1"_s);
    prvek<QPushButton>("Button4")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(vs(), u"902"_s);
    // not saved: kept for later, the next one loads
    dialogy.odpovez(mrYes);
    // The answer is queued before the click because the dialog is answered while click() is still
    // running.
    t->click();
    EXPECT_EQ(soubory(u"ponechane"_s), (QStringList{u"b.isdoc"_s, u"b.pdf"_s}));
    EXPECT_EQ(vs(), u"903"_s);
    // rejected with its reason; the kept one is not taken again by this batch
    dialogy.odpovez(mrNo);
    // A rejection takes two answers, mrNo and then the reason, and both have to be ready before
    // the click.
    dialogy.odpovezDuvod(u"Cizí doklad"_s);
    t->click();
    EXPECT_EQ(soubory(u"odmitnute"_s), (QStringList{u"c.isdoc"_s, u"c.pdf"_s, u"c.pdf.duvod.txt"_s}));
    EXPECT_EQ(vs(), QString());
    EXPECT_EQ(t->text(), u"hotovo"_s);
    // One more click after "hotovo" ends the batch, and only then are the intake buttons expected
    // to be enabled again.
    t->click();
    EXPECT_EQ(t->text(), u"ze sledované složky"_s);
    for (const char* b : {"Button8", "Button1", "Button2"})
        EXPECT_TRUE(prvek(b)->isEnabled()) << b;
    EXPECT_TRUE(soubory().isEmpty());
    EXPECT_EQ(dialogy.neocekavane, 0);
    for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
        EXPECT_TRUE(d.text == u"Načtený a rozpracovaný doklad!"_s) << d.text.toStdString();

    DbSpojeni db;
    db.nastavTrace(QString());
    db.nastav(nastaveni_testdb());
    // Only the saved document may have a row: had the kept one been filed too, group_concat would
    // give both symbols instead of "901".
    EXPECT_EQ(db.dotaz(u"select group_concat(varsymbol) as vs from vorna_pdf_zasobnik"_s)[0].text(u"vs"_s), u"901"_s);
}

TEST_F(SledovaniOkna, WithoutTheSettingTheWindowShowsNoButton) {
    w = spust_okno();
    QPushButton* t = tlacitko();
    // The button exists even without the setting; it is only hidden.
    ASSERT_TRUE(t);
    EXPECT_FALSE(t->isVisible());
}

} // namespace
