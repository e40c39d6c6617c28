// "ze složky" in the real main window with a file that cannot be loaded as a PDF: a text file,
// a named pipe, a link to a device. Nothing is loaded, written or copied, and the message names
// the file instead of blaming the viewer.
#include "gui/mainwindow/pripoj.h"
#include "core/document/doklad.h"
#include "core/common/dialogy_test.h"
#include "tests/intake/doklady.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"
#include "core/register/pripojeni.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// One kind of unloadable input: priprava creates it at the path it receives, and zprava is the
// exact text the window must then show.
struct Soubor {
    const char* nazev;
    std::function<void(const QString&)> priprava;
    QString zprava; // %1: the path
};

// gtest calls this when it prints a parameter, so a failure shows the case's name instead of the
// raw bytes of the struct.
void PrintTo(const Soubor& s, std::ostream* os) {
    *os << s.nazev;
}

class NacitaniNePdf : public ::testing::TestWithParam<Soubor> {
  protected:
    // The window starts last, over a schema, settings and folders that are already in place.
    void SetUp() override {
        obnov_schema();
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
        ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"doklady"_s)));
        w = spust_okno();
    }
    void TearDown() override { w.reset(); }

    // Looks at the widget's own state relative to its direct parent, so a disabled ancestor
    // further up does not count. A missing widget also returns false, which would satisfy
    // EXPECT_FALSE; the check on p is what makes the test fail then.
    bool povoleno(const char* nazev) const {
        QWidget* p = w->findChild<QWidget*>(QString::fromLatin1(nazev));
        EXPECT_TRUE(p) << nazev;
        return p && p->isEnabledTo(p->parentWidget());
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    std::unique_ptr<TForm1> w;
};

TEST_P(NacitaniNePdf, NicNenacteNiNezapise) {
    const Soubor& s = GetParam();
    // Each case uses the same .pdf name, so the extension cannot be what gives the file away.
    const QString soubor = slozka.cesta(u"doklady/poznámky.pdf"_s);
    s.priprava(soubor);

    // The choice is set before the click, because the click is what asks for a file.
    dialogy.vyberSoubor(soubor);
    w->findChild<QPushButton*>(u"Button1"_s)->click();
    cekej_na_nacteni(*w);

    // Must be an ASSERT: the lines below index the first dialog.
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_TRUE(dialogy.zobrazene[0].obecnaChyba);
    EXPECT_EQ(dialogy.zobrazene[0].text, s.zprava.arg(soubor));
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(povoleno("GroupBox1"));
    EXPECT_TRUE(w->doklad().pdf().isEmpty());
    EXPECT_FALSE(w->findChild<QLabel*>(u"Panel9"_s)->text().startsWith(u"Počet stran"_s)); // no viewer
    EXPECT_FALSE(QFileInfo::exists(slozka.cesta(u"doklady/poznámky.txq"_s)));
    EXPECT_FALSE(QFileInfo::exists(soubory_pripojeni(slozka.slozka()).doklad));
}

// A pipe without a writer blocks a plain open for reading, and /dev/zero never reaches an end, so
// trying to read either could hang the test. The last lambda builds names such as
// Okno/NacitaniNePdf.NicNenacteNiNezapise/named_pipe, so nazev must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Okno, NacitaniNePdf,
    ::testing::Values(
        Soubor{"text", [](const QString& c) { zapis(c, "Toto není PDF, jen poznámky.\n"); },
               u"Soubor %1 není dokument PDF; nebyl načten."_s},
        Soubor{"named_pipe",
               [](const QString& c) { ASSERT_EQ(::mkfifo(QFile::encodeName(c).constData(), 0600), 0); },
               u"%1 není obyčejný soubor (je to složka, pojmenovaná roura nebo zařízení); načíst lze jen "
               u"soubor PDF."_s},
        Soubor{"link_to_device", [](const QString& c) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, c)); },
               u"%1 není obyčejný soubor (je to složka, pojmenovaná roura nebo zařízení); načíst lze jen "
               u"soubor PDF."_s}),
    [](const auto& info) { return std::string(info.param.nazev); });

} // namespace
