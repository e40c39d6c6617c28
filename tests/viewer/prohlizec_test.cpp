// The embedded viewer with the real mupdf on the X display; the page count; the display without embedding.
#include "core/common/chyba.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "tests/support/fixtures.h"
#include "gui/viewer/prohlizec.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QWidget>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
// last: the X headers define short macros
#include "tests/platform/x11_pomoc.h"

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

const QString k_nespusten = u"Nepodařilo se spustit mupdf.exe"_s;

// The part of the main window the viewer works with.
struct HlavniOkno {
    QWidget okno;
    QWidget* panel8;
    QPushButton* button12;
    QLineEdit* pole;
    QString panel9;
    std::unique_ptr<Prohlizec> prohlizec;

    explicit HlavniOkno(bool ukazat = true) {
        okno.resize(1100, 600);
        pole = new QLineEdit(&okno);
        pole->setGeometry(10, 10, 150, 30);
        button12 = new QPushButton(u"PDF šířka"_s, &okno);
        button12->setGeometry(10, 50, 150, 30);
        button12->setProperty("tag", 0);
        panel8 = new QWidget(&okno);
        panel8->setGeometry(200, 100, 800, 400);
        ProhlizecOkno w;
        w.panel = panel8;
        w.tlacitko = button12;
        w.titulek = [this](const QString& t) { panel9 = t; };
        prohlizec = std::make_unique<Prohlizec>(w);
        if (!ukazat)
            return;
        okno.show();
        test::dockej([&] { return okno.isVisible() && panel8->isVisible(); });
        QCoreApplication::processEvents();
    }
    int tag() const { return button12->property("tag").toInt(); }
    // The operator works in the form field.
    void doFormulare() {
        platforma().zamerOkno(okno.winId());
        pole->setFocus();
        ASSERT_TRUE(test::dockej([&] { return pole->hasFocus(); }));
    }
    // What has reached the form field. A key typed here last arrives after every key sent
    // before it, so nothing sent earlier is still on its way once it is there.
    QString napsano() {
        if (!platforma().posliShiftKlavesu(okno.winId(), u'X'))
            return u"(the form did not get the focus)"_s;
        if (!test::dockej([&] { return pole->text().endsWith(u'X'); }))
            return pole->text() + u" (the last key did not arrive)"_s;
        return pole->text().chopped(1);
    }
};

bool proces_bezi(qint64 pid) {
    return pid > 0 && QFileInfo::exists(u"/proc/%1"_s.arg(pid));
}

// The arguments a process was started with.
QStringList argumenty(qint64 pid) {
    QFile f(u"/proc/%1/cmdline"_s.arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList a;
    for (const QByteArray& b : f.readAll().split('\0'))
        a << QFile::decodeName(b);
    if (!a.isEmpty() && a.last().isEmpty())
        a.removeLast();
    return a;
}

// A PDF of `stran` pages, each twice as high as wide.
QString vysoke_pdf(const QString& cesta, int stran) {
    QStringList obrazky;
    for (int i = 0; i < stran; ++i) {
        const QString png = cesta + u".%1.png"_s.arg(i);
        QImage img(200, 400, QImage::Format_RGB888);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(20, 20 + 30 * i, 160, 20, Qt::black);
        p.end();
        EXPECT_TRUE(img.save(png));
        obrazky << png;
    }
    test::pdf_z_obrazku(obrazky, cesta);
    return cesta;
}

class Vlozeny : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(x.ok());
        ASSERT_TRUE(QDir().mkpath(m_slozka.cesta(u"doklady"_s)));
        test::prohlizec_v_programove_slozce(m_slozka.slozka());
    }
    QString dokument(const QString& nazev, int stran = 1) {
        return vysoke_pdf(m_slozka.cesta(u"doklady/"_s + nazev), stran);
    }

    test::ProgramovaSlozka m_slozka;
    ZkusebniDialogy m_dialogy;
    test::X11Pohled x;
};

} // namespace

TEST(PocetStran, FirstCountOfTheFile) {
    test::ProgramovaSlozka slozka;
    struct Pripad {
        const char* popis;
        QByteArray obsah;
        QString pocet;
    } pripady[] = {
        {"page tree: count, blank, 3, /Kids",
         "%PDF-1.4\n2 0 obj\n<< /Type /Pages /Count 3 /Kids [3 0 R] >>\n", u"3"_s},
        {"an outline's count comes first",
         "%PDF-1.4\n1 0 obj\n<< /Type /Outlines /Count 7 /First 5 0 R >>\n2 0 obj\n<< /Type /Pages /Count 2 "
         ">>\n",
         u"7"_s},
        {"count followed directly by >>", "<< /Type /Pages /Kids [3 0 R] /Count 12>>>>\nendobj", u"12"_s},
        {"count and >> at a CR LF line end", "<< /Kids [3 0 R] /Count 3>>\r\nendobj\r\n", u"3"_s},
        {"count on its own line", "<< /Type /Pages /Count\r\n5\r\n/Kids [3 0 R] >>", u"5"_s},
        {"only six characters after the name are read", "/Count 1234567890 /Kids", u"12345"_s},
        {"the name's letter case counts", "<< /count 4 >> << /Count 9/Kids", u"9"_s},
        {"blank before >>", "<< /Count 9 >> ", u"9"_s},
        {"count and >> at a bare LF line end", "<< /Kids [3 0 R] /Count 3>>\nendobj\n", u"3"_s},
        {"outline count may be negative", "<< /Type /Outlines /Count -2 >>", u"-2"_s},
        {"no count in the file", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\n", QString()},
        {"count at the very end", "<< /Count 2", u"2"_s},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        const QString f = slozka.cesta(u"soubor.pdf"_s);
        test::zapis(f, c.obsah);
        EXPECT_EQ(read_page_count(f), c.pocet);
    }
    // real files
    EXPECT_EQ(read_page_count(vysoke_pdf(slozka.cesta(u"tři strany.pdf"_s), 3)), u"3"_s);
    {
        QPdfWriter w(slozka.cesta(u"dvě.pdf"_s));
        QPainter p(&w);
        p.fillRect(100, 100, 500, 500, Qt::black);
        w.newPage();
        p.fillRect(100, 100, 500, 500, Qt::black);
    }
    EXPECT_EQ(read_page_count(slozka.cesta(u"dvě.pdf"_s)), u"2"_s);
    EXPECT_THROW(read_page_count(slozka.cesta(u"není.pdf"_s)), Chyba);
}

TEST_F(Vlozeny, ShownInThePanelFitAlternatesFromDocumentToDocument) {
    HlavniOkno h;
    const QString d1 = dokument(u"faktura č. 1 (tři strany).pdf"_s, 3);
    const QString d2 = dokument(u"faktura 2.pdf"_s);
    const QString d3 = dokument(u"faktura 3.pdf"_s);

    h.prohlizec->UkazPDF(d1);
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
    ASSERT_TRUE(h.prohlizec->zobrazen());
    const Window w1 = Window(h.prohlizec->mHWnd());
    const qint64 pid1 = h.prohlizec->pid();
    EXPECT_EQ(h.panel9, u"Počet stran: 3"_s);
    // a child of the panel, filling it, without a frame, with the keyboard focus
    EXPECT_EQ(x.rodic(w1), Window(h.panel8->winId()));
    EXPECT_EQ(x.geometrie(w1), QRect(0, 0, 800, 400));
    EXPECT_TRUE(x.maMotifBezRamu(w1));
    EXPECT_EQ(x.fokus(), w1);
    // the whole path reached the viewer as one argument: it names the file in its title
    EXPECT_TRUE(x.titulek(w1).startsWith(u"faktura č. 1 (tři strany).pdf"_s)) << x.titulek(w1).toStdString();
    EXPECT_EQ(h.button12->text(), u"PDF strana"_s);
    EXPECT_EQ(h.tag(), 1);
    const double sirka = x.ustalene_dpi(w1);

    h.prohlizec->UkazPDF(d2);
    ASSERT_TRUE(h.prohlizec->zobrazen());
    const Window w2 = Window(h.prohlizec->mHWnd()); // the display may give it the id of the closed one
    EXPECT_NE(h.prohlizec->pid(), pid1);
    EXPECT_FALSE(proces_bezi(pid1)); // the previous viewer was closed
    EXPECT_EQ(h.panel9, u"Počet stran: 1"_s);
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.tag(), 0);
    // the same page shape: fitting the whole page of 1:2 into 800 x 400 is a quarter of the width fit
    const double strana = x.ustalene_dpi(w2);
    ASSERT_GT(strana, 0);
    EXPECT_NEAR(sirka / strana, 4.0, 0.05) << sirka << " " << strana;

    h.prohlizec->UkazPDF(d3);
    ASSERT_TRUE(h.prohlizec->zobrazen());
    EXPECT_EQ(h.button12->text(), u"PDF strana"_s);
    EXPECT_EQ(h.tag(), 1);
    EXPECT_NEAR(x.ustalene_dpi(Window(h.prohlizec->mHWnd())), sirka, 0.5);
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
}

// Start-up: the first document is shown while the main window is being shown, before it is on
// the screen, when the viewer cannot take the focus yet. It is fitted once the window is shown,
// and the caption follows the fit that was sent.
TEST_F(Vlozeny, FirstDocumentAtStartUpIsFittedOnceTheWindowIsShown) {
    HlavniOkno h(false);
    const QString d1 = dokument(u"první.pdf"_s);
    const QString d2 = dokument(u"druhý.pdf"_s);
    struct PriZobrazeni : QObject {
        std::function<void()> akce;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::Show && !e->spontaneous() && akce)
                std::exchange(akce, nullptr)();
            return false;
        }
    } priZobrazeni;
    QString popisekPriZobrazeni;
    priZobrazeni.akce = [&] {
        h.prohlizec->UkazPDF(d1);
        popisekPriZobrazeni = h.button12->text();
    };
    h.okno.installEventFilter(&priZobrazeni);
    h.okno.show();
    ASSERT_TRUE(h.prohlizec->zobrazen());
    EXPECT_EQ(popisekPriZobrazeni, u"PDF šířka"_s); // nothing was sent yet
    ASSERT_TRUE(test::dockej([&] { return h.button12->text() == u"PDF strana"_s; }));
    EXPECT_EQ(h.tag(), 1);
    EXPECT_FALSE(h.prohlizec->prizpusobeniCeka());
    const double sirka = x.ustalene_dpi(Window(h.prohlizec->mHWnd()));

    // the next document fits the whole page: a quarter of the width fit for pages of 1:2 in 800 x 400
    h.prohlizec->UkazPDF(d2);
    ASSERT_TRUE(h.prohlizec->zobrazen());
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    const double strana = x.ustalene_dpi(Window(h.prohlizec->mHWnd()));
    ASSERT_GT(strana, 0);
    EXPECT_NEAR(sirka / strana, 4.0, 0.05) << sirka << " " << strana;
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
}

TEST_F(Vlozeny, ResizeRefitsTheWholePage) {
    HlavniOkno h;
    h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
    ASSERT_TRUE(h.prohlizec->zobrazen());
    const Window w = Window(h.prohlizec->mHWnd());
    const double sirka = x.ustalene_dpi(w); // width of 800 fitted

    h.panel8->resize(600, 600); // e.g. the e-mail text panel shown beside it
    h.prohlizec->FormResize();
    EXPECT_EQ(x.rodic(w), Window(h.panel8->winId()));
    EXPECT_EQ(x.geometrie(w), QRect(0, 0, 600, 600));
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.tag(), 0);
    // whole page of 1:2 in 600 x 600: 300 points of width against 800 before
    EXPECT_NEAR(sirka / x.ustalene_dpi(w), 800.0 / 300.0, 0.03);
    // and again: always the whole page after a resize
    h.panel8->resize(700, 300);
    h.prohlizec->FormResize();
    EXPECT_EQ(x.geometrie(w), QRect(0, 0, 700, 300));
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_NEAR(sirka / x.ustalene_dpi(w), 800.0 / 150.0, 0.05);
}

TEST_F(Vlozeny, ClosingEndsTheViewer) {
    qint64 pid = 0;
    Window w = 0;
    {
        HlavniOkno h;
        h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
        ASSERT_TRUE(h.prohlizec->zobrazen());
        pid = h.prohlizec->pid();
        w = Window(h.prohlizec->mHWnd());
        h.prohlizec->zavri();
        EXPECT_FALSE(h.prohlizec->zobrazen());
        EXPECT_EQ(h.prohlizec->mHWnd(), OknoId(0));
        EXPECT_FALSE(x.existuje(w));
        EXPECT_FALSE(proces_bezi(pid));
        h.prohlizec->zavri(); // nothing shown: nothing to do

        // the window going away closes a viewer that is still shown
        h.prohlizec->UkazPDF(dokument(u"druhý.pdf"_s));
        ASSERT_TRUE(h.prohlizec->zobrazen());
        pid = h.prohlizec->pid();
        w = Window(h.prohlizec->mHWnd());
    }
    EXPECT_FALSE(x.existuje(w));
    EXPECT_FALSE(proces_bezi(pid));
}

// The program ends: its main window is closed (hidden and its native windows given up by the
// toolkit) before the destroy handler closes the viewer; the viewer process ends all the same.
TEST_F(Vlozeny, ClosingTheProgramEndsTheViewer) {
    struct Pripad {
        const char* popis;
        std::function<void(HlavniOkno&)> zavri;
    } pripady[] = {
        {"window closed", [](HlavniOkno& h) { h.okno.close(); }},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        qint64 pid = 0;
        {
            HlavniOkno h;
            h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
            ASSERT_TRUE(h.prohlizec->zobrazen());
            pid = h.prohlizec->pid();
            c.zavri(h);
            QCoreApplication::processEvents();
            h.prohlizec.reset(); // the destroy handler
        }
        EXPECT_TRUE(test::dockej([&] { return test::proces_ukoncen(pid); }));
        if (!test::proces_ukoncen(pid)) {
            ::kill(pid_t(pid), SIGKILL);
            platforma().cekej(pid, 5000);
        }
        EXPECT_FALSE(proces_bezi(pid));
    }
}

TEST_F(Vlozeny, UnreadableFileEndsTheRoutineAfterClosingTheOldViewer) {
    HlavniOkno h;
    h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
    ASSERT_TRUE(h.prohlizec->zobrazen());
    const qint64 pid = h.prohlizec->pid();
    EXPECT_THROW(h.prohlizec->UkazPDF(m_slozka.cesta(u"doklady/není.pdf"_s)), Chyba);
    EXPECT_FALSE(h.prohlizec->zobrazen());
    EXPECT_FALSE(proces_bezi(pid));
    EXPECT_TRUE(h.okno.updatesEnabled()); // drawing resumed
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
}

TEST_F(Vlozeny, NoViewerWindowGivesTheErrorMessage) {
    // a viewer below the program folder comes first: one that ends at once, one that never opens a window
    const QString cekani = m_slozka.cesta(u"vorna-bez-okna"_s);
    ASSERT_TRUE(QFile::copy(u"/bin/sleep"_s, cekani));
    QFile::setPermissions(cekani, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    struct Pripad {
        const char* popis;
        QByteArray skript;
        bool bezi; // the viewer process keeps running without a window
    } pripady[] = {
        {"ends at once", "#!/bin/sh\nexit 1\n", false},
        {"no window", "#!/bin/sh\nexec \"$(dirname \"$0\")/vorna-bez-okna\" 60\n", true},
    };
    for (const Pripad& c : pripady) {
        SCOPED_TRACE(c.popis);
        test::zapis(m_slozka.cesta(u"mupdf"_s), c.skript);
        QFile::setPermissions(m_slozka.cesta(u"mupdf"_s), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        m_dialogy.zobrazene.clear();
        HlavniOkno h;
        h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s, 2));
        EXPECT_FALSE(h.prohlizec->zobrazen());
        EXPECT_EQ(h.panel9, u"Počet stran: 2"_s); // the document still loads
        ASSERT_EQ(m_dialogy.zobrazene.size(), 1);
        const Dialog& d = m_dialogy.zobrazene.first();
        EXPECT_EQ(d.text, k_nespusten);
        EXPECT_EQ(d.druh, DruhDialogu::Chyba);
        EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
        EXPECT_EQ(d.results, QVector<int>{mrOk});
        // no fit was switched
        EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
        EXPECT_EQ(h.tag(), 0);
        EXPECT_EQ(platforma().ukonciProcesy(u"vorna-bez-okna"_s), c.bezi ? 1 : 0);
    }
}

TEST_F(Vlozeny, FitButtonWithoutViewerTypesNothingIntoTheForm) {
    HlavniOkno h;
    h.doFormulare();
    h.prohlizec->Button12Click();
    EXPECT_EQ(h.button12->text(), u"PDF strana"_s);
    h.prohlizec->Button12Click();
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(h.napsano(), QString());
}

TEST_F(Vlozeny, ViewerThatEndedByItselfIsForgotten) {
    struct Konec {
        const char* popis;
        std::function<void(qint64, OknoId)> ukonci;
    } konce[] = {
        {"crashed", [](qint64 pid, OknoId) { ::kill(pid_t(pid), SIGKILL); }},
        {"closed in the viewer", [](qint64, OknoId w) { platforma().zavriOkno(w); }},
    };
    struct Akce {
        const char* popis;
        std::function<void(HlavniOkno&)> proved;
        QString popisek; // Button12 afterwards
    } akce[] = {
        // no viewer: nothing to refit, the caption stays
        {"resize",
         [](HlavniOkno& h) {
             h.panel8->resize(600, 300);
             h.prohlizec->FormResize();
         },
         u"PDF strana"_s},
        // the caption switches, but no keys are sent
        {"fit button", [](HlavniOkno& h) { h.prohlizec->Button12Click(); }, u"PDF šířka"_s},
        {"close", [](HlavniOkno& h) { h.prohlizec->zavri(); }, u"PDF strana"_s},
    };
    int znovuPouzite = 0;
    for (const Konec& k : konce) {
        for (const Akce& a : akce) {
            SCOPED_TRACE(std::string(k.popis) + ", then " + a.popis);
            HlavniOkno h;
            h.prohlizec->UkazPDF(dokument(u"doklad.pdf"_s));
            ASSERT_TRUE(h.prohlizec->zobrazen());
            const qint64 pid = h.prohlizec->pid();
            const Window w = Window(h.prohlizec->mHWnd());
            k.ukonci(pid, OknoId(w));
            ASSERT_TRUE(test::dockej([&] { return !x.existuje(w) && test::proces_ukoncen(pid); }));

            // another program's window, usually under the id the viewer's window had
            Proces p;
            p.program = test::soukromy_prohlizec();
            p.argumenty = {dokument(u"cizí.pdf"_s)};
            p.skryty = false;
            const qint64 ciziPid = platforma().spust(p);
            ASSERT_GT(ciziPid, 0);
            struct Uklid {
                qint64 pid;
                ~Uklid() {
                    ::kill(pid_t(pid), SIGKILL);
                    platforma().cekej(pid, 5000);
                }
            } uklid{ciziPid};
            OknoId cizi = 0;
            ASSERT_TRUE(test::dockej([&] {
                cizi = platforma().oknoProcesu(ciziPid);
                return cizi != 0 && platforma().oknoZobrazeno(cizi);
            }));
            znovuPouzite += Window(cizi) == w;
            const Window koren = x.rodic(Window(cizi));

            h.doFormulare();
            a.proved(h);
            EXPECT_FALSE(h.prohlizec->zobrazen());
            EXPECT_EQ(h.prohlizec->mHWnd(), OknoId(0));
            EXPECT_EQ(h.prohlizec->pid(), 0);
            EXPECT_EQ(h.button12->text(), a.popisek);
            EXPECT_FALSE(proces_bezi(pid)); // reaped
            // the other window is neither taken, focused nor closed
            EXPECT_EQ(x.rodic(Window(cizi)), koren);
            EXPECT_NE(x.fokus(), Window(cizi));
            EXPECT_TRUE(x.existuje(Window(cizi)));
            EXPECT_FALSE(platforma().cekej(ciziPid, 0));
            // and no key went into the form
            EXPECT_EQ(h.napsano(), QString());

            // the next document is shown as usual
            h.prohlizec->UkazPDF(dokument(u"další.pdf"_s));
            ASSERT_TRUE(h.prohlizec->zobrazen());
            const Window dalsi = Window(h.prohlizec->mHWnd());
            EXPECT_EQ(x.rodic(dalsi), Window(h.panel8->winId()));
            EXPECT_TRUE(x.titulek(dalsi).startsWith(u"další.pdf"_s)) << x.titulek(dalsi).toStdString();
            EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
        }
    }
    GTEST_LOG_(INFO) << "another window got the viewer's old id in " << znovuPouzite << " of 6 cases";
}

// The viewer found on the system path: Debian's "mupdf" there is a script; the X11 viewer it
// hands over to is started itself. Its real name is one that a main window starting beside this
// test would end as a stray viewer (the tests that create main windows run one at a time).
TEST_F(Vlozeny, ViewerOnTheSystemIsStartedItselfWithThePathAsOneArgument) {
    const QString x11 = u"/usr/lib/mupdf/mupdf-x11"_s;
    if (!QFileInfo(x11).isExecutable())
        GTEST_SKIP() << "no X11 viewer of MuPDF installed";
    ASSERT_TRUE(QFile::remove(m_slozka.cesta(u"mupdf"_s))); // no viewer of the program's own
    HlavniOkno h;
    const QString d = dokument(u"faktura  č. 1 'kopie' \"2\" $HOME.pdf"_s);
    h.prohlizec->UkazPDF(d);
    EXPECT_TRUE(m_dialogy.zobrazene.isEmpty());
    ASSERT_TRUE(h.prohlizec->zobrazen());
    const qint64 pid = h.prohlizec->pid();
    EXPECT_EQ(QFileInfo(u"/proc/%1/exe"_s.arg(pid)).symLinkTarget(), x11);
    EXPECT_EQ(argumenty(pid), (QStringList{x11, d}));
    const Window w = Window(h.prohlizec->mHWnd());
    EXPECT_EQ(x.rodic(w), Window(h.panel8->winId()));
    EXPECT_TRUE(x.titulek(w).startsWith(QFileInfo(d).fileName())) << x.titulek(w).toStdString();
    h.prohlizec->zavri();
    EXPECT_FALSE(proces_bezi(pid));
}

TEST(BezVkladani, DocumentLoadsAndTheMessageSaysWhy) {
    if (QGuiApplication::platformName() == u"xcb"_s)
        GTEST_SKIP() << "runs on a display without embedding (offscreen)";
    EXPECT_FALSE(platforma().umiVlozitOkno());
    test::ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    HlavniOkno h;
    h.prohlizec->UkazPDF(vysoke_pdf(slozka.cesta(u"doklad.pdf"_s), 2));
    EXPECT_FALSE(h.prohlizec->zobrazen());
    EXPECT_EQ(h.panel9, u"Počet stran: 2"_s);
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    const Dialog& d = dialogy.zobrazene.first();
    EXPECT_EQ(d.text.split(u'\r').first(), k_nespusten);
    EXPECT_EQ(d.text, k_nespusten + u"\rNáhled dokladu není na této obrazovce k dispozici."_s);
    EXPECT_EQ(d.druh, DruhDialogu::Chyba);
    EXPECT_EQ(d.results, QVector<int>{mrOk});
    EXPECT_EQ(h.button12->text(), u"PDF šířka"_s);
    h.prohlizec->FormResize(); // nothing shown: nothing happens
    h.prohlizec->zavri();
}
