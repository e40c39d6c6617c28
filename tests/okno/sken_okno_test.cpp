// "ze skenu" in the real main window, offscreen against the test database, with SANE's "test"
// backend (real devices, real images) and the real page joiner. The scanner's own dialogs are
// answered through their replaceable interface; the dialogs themselves are driven as the
// operator would.
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "gui/dialogs/sken/dialogy_skenu.h"
#include "gui/dialogs/sken/nastaveni_skenu.h"
#include "gui/dialogs/sken/vyber_skeneru.h"
#include "core/scan/skener_proces.h"
#include "tests/okno/pristup_okna.h"
#include "tests/sken/cekani.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"
#include "core/pdf/pdf.h"
#include "core/register/pripojeni.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {


// The scanner's dialogs answered by the test: the device chosen and the options confirmed at a
// low resolution; every list and every set of options shown is kept.
class ZkusebniDialogySkenu : public DialogySkenu {
  public:
    ZkusebniDialogySkenu() { set_dialogy_skenu(this); }
    ~ZkusebniDialogySkenu() override { set_dialogy_skenu(nullptr); }

    int vyberSkener(const QStringList& popisy, QWidget* vlastnik) override {
        vyberu << popisy;
        vlastnici << vlastnik;
        return volba;
    }
    bool nastaveniSkenu(NastaveniSkeneru& n, QWidget* vlastnik) override {
        nabidnuto << n;
        vlastnici << vlastnik;
        n.rozliseni.hodnota = u"50"_s;
        if (predSkenem)
            predSkenem();
        return true;
    }

    int volba = 0;
    QVector<QStringList> vyberu;
    QVector<NastaveniSkeneru> nabidnuto;
    QVector<QWidget*> vlastnici;
    std::function<void()> predSkenem; // run when the options are confirmed, before the page
};

class SkenOkna : public ::testing::Test {
  protected:
    void SetUp() override {
        sane_test_backend();
        // the scanner's worker of the program folder (the tests run from a folder of their own)
        SkenerProces::nastavProgramPracovnika(QStringLiteral(VORNA_BIN_DIR "/vornafpdf-skener"));
        obnov_schema();
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        w = spust_okno();
    }
    void TearDown() override { w.reset(); }

    template <typename T = QWidget> T* prvek(const char* nazev) const {
        T* p = w->findChild<T*>(QString::fromLatin1(nazev));
        if (!p)
            ADD_FAILURE() << "no control " << nazev;
        return p;
    }
    // The control's own enabled state (a disabled panel around it aside).
    bool povoleno(const char* nazev) const {
        QWidget* p = prvek(nazev);
        return p && p->isEnabledTo(p->parentWidget());
    }
    // "ze skenu" answered with `odpovedi` (message dialogs in order), until the scan has ended
    // and the window is free again.
    void zeSkenu(std::initializer_list<int> odpovedi) {
        for (int o : odpovedi)
            dialogy.odpovez(o);
        prvek<QPushButton>("Button2")->click();
        dokud([this] { return !w->zaneprazdneno(); });
    }
    // A file of the work folder of the window's last scan.
    QString vBehu(const QString& nazev) const {
        return QDir(PristupKOknu::sken(*w)->pracovniSlozka()).filePath(nazev);
    }
    // The texts of the message dialogs shown, without the viewer's notice that nothing can be
    // embedded offscreen.
    QStringList texty() const {
        QStringList t;
        for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
            t << d.text;
        return t;
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    ZkusebniDialogySkenu skenu;
    std::unique_ptr<TForm1> w;
};

const QString k_dalsi = u"Pokračovat další stranou?"_s;

// A new user: "ze skenu", the device picked from the Czech list, one page, "hotovo": the PDF is
// in the viewer and the window ready to save it. A second scan keeps the device.
TEST_F(SkenOkna, JednaStranaJeVProhlizeciAPripravenaKUlozeni) {
    const QString doklad = soubory_pripojeni(slozka.slozka()).doklad;
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_EQ(PristupKOknu::sken(*w), nullptr); // no scanner before the first scan

    zeSkenu({mrYes}); // "hotovo"
    ASSERT_NE(PristupKOknu::sken(*w), nullptr);
    const QString prac = PristupKOknu::sken(*w)->pracovniPdf();

    ASSERT_EQ(skenu.vyberu.size(), 1);
    EXPECT_TRUE(skenu.vyberu[0].contains(u"Noname frontend-tester virtual device (test:0)"_s))
        << skenu.vyberu[0].join(u" | "_s).toStdString();
    ASSERT_EQ(skenu.nabidnuto.size(), 1);
    const NastaveniSkeneru& n = skenu.nabidnuto[0];
    EXPECT_TRUE(n.rozliseni.dostupna);
    EXPECT_TRUE(n.rezim.moznosti.contains(u"Color"_s)) << n.rezim.moznosti.join(u","_s).toStdString();
    for (QWidget* v : skenu.vlastnici)
        EXPECT_EQ(v, w.get()); // the dialogs belong to the main window
    EXPECT_EQ(texty(), QStringList{k_dalsi});
    EXPECT_EQ(dialogy.zobrazene.first().captions, (QStringList{u"hotovo"_s, u"další"_s, u"storno"_s}));

    EXPECT_EQ(pocet_stran_pdf(prac), 1);
    EXPECT_EQ(pocet_stran_pdf(doklad), 1);
    EXPECT_FALSE(QFileInfo::exists(vBehu(u"_str.pdf"_s)));
    EXPECT_EQ(w->doklad().pdf(), prac);
    EXPECT_EQ(prvek<QLabel>("Panel2")->text(), u"Zpracovávám: _prac.pdf"_s);
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_TRUE(povoleno("GroupBox1"));
    EXPECT_TRUE(povoleno("JvCaptionPanel3"));
    EXPECT_TRUE(povoleno("Button12"));
    EXPECT_FALSE(w->zaneprazdneno());
    ASSERT_NE(PristupKOknu::sken(*w), nullptr);
    EXPECT_TRUE(PristupKOknu::sken(*w)->maSkener()); // kept for the next scan

    // The second scan: the unsaved document is confirmed away ("pokračuj"), two pages are
    // scanned ("další", "hotovo") and no device is asked for.
    zeSkenu({mrOk, mrNo, mrYes});
    EXPECT_EQ(skenu.vyberu.size(), 1);
    EXPECT_EQ(skenu.nabidnuto.size(), 3);
    EXPECT_EQ(texty(), (QStringList{k_dalsi, u"Načtený doklad, pokračovat?"_s, k_dalsi, k_dalsi}));
    EXPECT_EQ(w->doklad().pdf(), PristupKOknu::sken(*w)->pracovniPdf());
    EXPECT_EQ(pocet_stran_pdf(w->doklad().pdf()), 2);
    EXPECT_EQ(pocet_stran_pdf(doklad), 2);
    EXPECT_TRUE(povoleno("Button4"));

    // Closing the window releases the scanner (the scanned document not saved: "zavřít").
    dialogy.odpovez(mrYes);
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(PristupKOknu::sken(*w), nullptr);
}

// "storno" leaves the pages in the work PDF and loads nothing; no device at all ends silently.
TEST_F(SkenOkna, StornoNeboZadnyVyberNicNenacte) {
    zeSkenu({mrCancel});
    EXPECT_EQ(texty(), QStringList{k_dalsi});
    EXPECT_EQ(pocet_stran_pdf(PristupKOknu::sken(*w)->pracovniPdf()), 1);
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_TRUE(w->doklad().pdf().isEmpty());

    // The device list answered "zpět": the scan ends without a word and forgets the scanner.
    w->close();
    skenu.volba = -1;
    dialogy.zobrazene.clear();
    zeSkenu({});
    EXPECT_EQ(skenu.vyberu.size(), 2);
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
    EXPECT_EQ(dialogy.neocekavane, 0);
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(PristupKOknu::sken(*w) && PristupKOknu::sken(*w)->maSkener());
    EXPECT_FALSE(w->zaneprazdneno());
}

// Without any scanner: while the scanner starts and searches, the window shows it is busy (wait
// cursor, the status line) and keeps processing its events; then it says that none was found.
TEST_F(SkenOkna, BezSkeneruUkazeHledaniAHlasi) {
    const QString dll = QDir(qEnvironmentVariable("SANE_CONFIG_DIR")).filePath(u"dll.conf"_s);
    zapis(dll, "");
    bool zaneprazdneno = false;
    QString stav;
    QTimer hlidka;
    hlidka.setInterval(0);
    QObject::connect(&hlidka, &QTimer::timeout, [&] {
        const QCursor* c = QApplication::overrideCursor();
        if (c && c->shape() == Qt::WaitCursor) {
            zaneprazdneno = true;
            stav = prvek<QLabel>("Panel2")->text();
        }
    });
    hlidka.start();
    zeSkenu({mrOk});
    hlidka.stop();
    zapis(dll, "test\n");

    EXPECT_TRUE(zaneprazdneno);
    EXPECT_EQ(stav, u"Hledám skenery…"_s);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the busy state ended
    EXPECT_NE(prvek<QLabel>("Panel2")->text(), u"Hledám skenery…"_s);
    ASSERT_EQ(bez_prohlizece(dialogy.zobrazene).size(), 1);
    const Dialog& d = bez_prohlizece(dialogy.zobrazene).first();
    EXPECT_EQ(d.text, u"Nebyl nalezen žádný skener."_s);
    EXPECT_EQ(d.caption, u"PDF sken"_s);
    EXPECT_EQ(d.druh, DruhDialogu::Chyba);
    EXPECT_TRUE(skenu.vyberu.isEmpty());
    EXPECT_TRUE(skenu.nabidnuto.isEmpty());
    EXPECT_FALSE(PristupKOknu::sken(*w) && PristupKOknu::sken(*w)->maSkener());
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(w->zaneprazdneno());
}

// While the page is being acquired the window goes on processing its events, and a click on
// another intake button is dropped: a real mouse click as well as a click raised by the program.
TEST_F(SkenOkna, KliknutiBehemSkenuSeZahodi) {
    auto* zeSlozky = prvek<QPushButton>("Button1");
    auto* zeSkenuTl = prvek<QPushButton>("Button2");
    bool behemSkenu = false;
    skenu.predSkenem = [&] {
        QTimer::singleShot(0, w.get(), [&] {
            behemSkenu = w->zaneprazdneno();
            const QPointF stred = QRectF(zeSlozky->rect()).center();
            const QPointF globalne = zeSlozky->mapToGlobal(stred);
            QMouseEvent stisk(QEvent::MouseButtonPress, stred, globalne, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QMouseEvent pusteni(QEvent::MouseButtonRelease, stred, globalne, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(zeSlozky, &stisk);
            QApplication::sendEvent(zeSlozky, &pusteni);
            zeSlozky->click();
            zeSkenuTl->click();
        });
    };
    zeSkenu({mrYes});

    EXPECT_TRUE(behemSkenu); // the timer ran while the scan held the window
    EXPECT_TRUE(dialogy.souborove.isEmpty()); // "ze složky" did not run
    EXPECT_EQ(skenu.nabidnuto.size(), 1);    // nor a second scan
    EXPECT_EQ(texty(), QStringList{k_dalsi});
    EXPECT_EQ(pocet_stran_pdf(PristupKOknu::sken(*w)->pracovniPdf()), 1);
    EXPECT_TRUE(povoleno("Button4"));
    EXPECT_FALSE(w->zaneprazdneno());

    // Afterwards "ze složky" works again (its dialog cancelled).
    skenu.predSkenem = nullptr;
    dialogy.odpovez(mrOk); // "pokračuj": the scanned document is given up
    zeSlozky->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogy.souborove.size(), 1);
}

// Closing the window while a page is being acquired cancels the page and ends the scan without a
// question; the scanner is released and nothing is loaded.
TEST_F(SkenOkna, ZavreniOknaBehemSkenuSkenUkonci) {
    bool zavreno = false;
    skenu.predSkenem = [&] {
        QTimer::singleShot(0, w.get(), [&] {
            zavreno = w->zaneprazdneno();
            w->close();
        });
    };
    zeSkenu({});
    EXPECT_TRUE(zavreno);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(texty().isEmpty());
    EXPECT_EQ(dialogy.neocekavane, 0);
    EXPECT_FALSE(PristupKOknu::sken(*w) && PristupKOknu::sken(*w)->maSkener());
    // the scan flow goes once it has ended, its work folder with it
    EXPECT_TRUE(dokud([this] { return PristupKOknu::sken(*w) == nullptr; }));
    EXPECT_TRUE(QDir(slozka.cesta(u"sken"_s)).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(povoleno("Button4"));
    EXPECT_FALSE(w->zaneprazdneno());
}

// ---------------------------------------------------------------------------- the dialogs

// Acts on the next modal dialog of class T once it is open (the dialogs run their own loop).
template <typename T> void az_se_otevre(const std::function<void(T*)>& akce) {
    auto* t = new QTimer;
    t->setInterval(5);
    QObject::connect(t, &QTimer::timeout, [t, akce] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            akce(d);
        }
    });
    t->start();
}

TEST(DialogySkenu, VyberSkeneruVraciZvolenyRadekNeboNic) {
    const QStringList popisy{u"Noname frontend-tester virtual device (test:0)"_s,
                             u"Noname frontend-tester virtual device (test:1)"_s};
    struct Pripad {
        const char* nazev;
        std::function<void(TVyberSkeneru*)> akce;
        int vysledek;
    } pripady[] = {
        {"OK on the first line", [](TVyberSkeneru* d) { d->findChild<QPushButton*>(u"Button1"_s)->click(); }, 0},
        {"the second line, OK",
         [](TVyberSkeneru* d) {
             d->findChild<QListWidget*>(u"ListBox1"_s)->setCurrentRow(1);
             d->findChild<QPushButton*>(u"Button1"_s)->click();
         },
         1},
        {"zpět",
         [](TVyberSkeneru* d) {
             d->findChild<QListWidget*>(u"ListBox1"_s)->setCurrentRow(1);
             d->findChild<QPushButton*>(u"Button2"_s)->click();
         },
         -1},
        {"closed", [](TVyberSkeneru* d) { d->close(); }, -1},
    };
    for (const Pripad& p : pripady) {
        SCOPED_TRACE(p.nazev);
        QStringList videno;
        az_se_otevre<TVyberSkeneru>([&](TVyberSkeneru* d) {
            EXPECT_EQ(d->windowTitle(), u"Výběr skeneru"_s);
            auto* seznam = d->findChild<QListWidget*>(u"ListBox1"_s);
            for (int i = 0; i < seznam->count(); ++i)
                videno << seznam->item(i)->text();
            EXPECT_EQ(d->findChild<QPushButton*>(u"Button2"_s)->text(), u"zpět"_s);
            p.akce(d);
        });
        EXPECT_EQ(dialogy_skenu().vyberSkener(popisy, nullptr), p.vysledek);
        EXPECT_EQ(videno, popisy);
    }
}

TEST(DialogySkenu, NastaveniUkazeVolbyCeskyAVratiZvoleneHodnoty) {
    NastaveniSkeneru n;
    n.rozliseni = {u"resolution"_s, true, {u"75"_s, u"150"_s, u"300"_s}, 75, 300, u"150"_s};
    n.rezim = {u"mode"_s, true, {u"Gray"_s, u"Color"_s, u"Lineart"_s}, 0, 0, u"Gray"_s};
    n.zdroj = {u"source"_s, false, {}, 0, 0, u"Flatbed"_s};

    // "skenovat" with 300 dpi in colour: the device's own values come back.
    NastaveniSkeneru zvoleno = n;
    az_se_otevre<TNastaveniSkenu>([](TNastaveniSkenu* d) {
        EXPECT_EQ(d->windowTitle(), u"Nastavení skenování"_s);
        auto* rozliseni = d->findChild<QComboBox*>(u"ComboBox1"_s);
        auto* rezim = d->findChild<QComboBox*>(u"ComboBox2"_s);
        auto* zdroj = d->findChild<QComboBox*>(u"ComboBox3"_s);
        EXPECT_EQ(rozliseni->currentText(), u"150"_s);
        QStringList rezimy;
        for (int i = 0; i < rezim->count(); ++i)
            rezimy << rezim->itemText(i);
        EXPECT_EQ(rezimy, (QStringList{u"odstíny šedi"_s, u"barevně"_s, u"černobíle"_s}));
        EXPECT_EQ(zdroj->currentText(), u"skleněná deska"_s);
        EXPECT_FALSE(zdroj->isEnabled()); // the device does not let it be set
        rozliseni->setCurrentText(u"300"_s);
        rezim->setCurrentText(u"barevně"_s);
        d->findChild<QPushButton*>(u"Button1"_s)->click();
    });
    ASSERT_TRUE(dialogy_skenu().nastaveniSkenu(zvoleno, nullptr));
    EXPECT_EQ(zvoleno.rozliseni.hodnota, u"300"_s);
    EXPECT_EQ(zvoleno.rezim.hodnota, u"Color"_s);
    EXPECT_EQ(zvoleno.zdroj.hodnota, u"Flatbed"_s);
    EXPECT_EQ(zvoleno.rezim.moznosti, n.rezim.moznosti);

    // "zpět" scans nothing and changes nothing.
    NastaveniSkeneru zpet = n;
    az_se_otevre<TNastaveniSkenu>([](TNastaveniSkenu* d) {
        d->findChild<QComboBox*>(u"ComboBox1"_s)->setCurrentText(u"75"_s);
        d->findChild<QPushButton*>(u"Button2"_s)->click();
    });
    EXPECT_FALSE(dialogy_skenu().nastaveniSkenu(zpet, nullptr));
    EXPECT_EQ(zpet.rozliseni.hodnota, u"150"_s);
}

} // namespace
