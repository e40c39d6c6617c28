// The main window on the X display with the real viewer: the document shown at start-up and the
// viewer at the end of the program.
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "tests/okno/pristup_okna.h"
#include "core/common/dialogy_test.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "gui/viewer/prohlizec.h"
#include <QApplication>
#include <QTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
// last: the X headers define short macros
#include "tests/platform/x11_pomoc.h"

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// One filed record of series 1 whose PDF is a page twice as high as wide.
const QString zaznam = uR"(
insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo,
  dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka,
  vlozeno, pdf) values
 (2024000005, 2024000005, 'N', '', '2024-03-05', '1', '33445566', '1005', 'FA-5', '', 'Epsilon',
  NULL, NULL, NULL, NULL, NULL, NULL, 'CZK', '', NULL, NULL, '2024-03-05 09:00:00', x'%1');
)"_s;

class OknoNaDispleji : public ::testing::Test {
  protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != u"xcb"_s)
            GTEST_SKIP() << "needs an X display";
        ASSERT_TRUE(x.ok());
        const QString png = slozka.cesta(u"strana.png"_s);
        QImage img(200, 400, QImage::Format_RGB888);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(20, 20, 160, 20, Qt::black);
        p.end();
        ASSERT_TRUE(img.save(png));
        pdf_z_obrazku({png}, slozka.cesta(u"strana.pdf"_s));
        QFile f(slozka.cesta(u"strana.pdf"_s));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        obnov_schema();
        sql(zaznam.arg(QString::fromLatin1(f.readAll().toHex())));
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        prohlizec_v_programove_slozce(slozka.slozka());
    }
    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    X11Pohled x;
};

} // namespace

// The record view opens its record while the window is being shown: the viewer is fitted to the
// width once the window is on the screen, and the caption says so only then.
TEST_F(OknoNaDispleji, RecordViewFitsItsDocumentOnceShown) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{u"VORNA=N"_s, u"PORCIS=2024000005"_s}));
    w->show();
    test::cekej_na_prehled(*w); // the record opens once its row is in
    ASSERT_TRUE(PristupKOknu::prohlizec(*w).zobrazen());
    auto* button12 = w->findChild<QPushButton*>(u"Button12"_s);
    auto* panel8 = w->findChild<QWidget*>(u"Panel8"_s);
    ASSERT_TRUE(button12 && panel8);
    ASSERT_TRUE(dockej([&] { return button12->text() == u"PDF strana"_s; })) << button12->text().toStdString();
    const Window v = Window(PristupKOknu::prohlizec(*w).mHWnd());
    const double sirka = x.ustalene_dpi(v);

    // the other fit: the whole page
    button12->click();
    EXPECT_EQ(button12->text(), u"PDF šířka"_s);
    const double strana = x.ustalene_dpi(v);
    ASSERT_GT(strana, 0);
    const QRect g = x.geometrie(v);
    // a page of 1:2: fitted to the width it is W/200 of the picture, as a whole page H/400
    const double ocekavano = (g.width() / 200.0) / std::min(g.width() / 200.0, g.height() / 400.0);
    EXPECT_NEAR(sirka / strana, ocekavano, 0.05) << sirka << " " << strana << " " << g.width() << "x" << g.height();
    EXPECT_GT(ocekavano, 1.2); // the two fits differ in this panel
}

// The program ends as its start routine ends it: the main window is closed, which ends the
// message loop, then destroyed. Its viewer ends with it.
TEST_F(OknoNaDispleji, ClosingTheProgramEndsItsViewer) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{u"VORNA=N"_s, u"PORCIS=2024000005"_s}));
    w->show();
    test::cekej_na_prehled(*w); // the record opens once its row is in
    ASSERT_TRUE(PristupKOknu::prohlizec(*w).zobrazen());
    const qint64 pid = PristupKOknu::prohlizec(*w).pid();
    ASSERT_GT(pid, 0);
    QTimer::singleShot(0, w.get(), [&] { w->close(); });
    QTimer zaruka; // a loop that did not end with the window must not hang the test
    zaruka.setSingleShot(true);
    QObject::connect(&zaruka, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    zaruka.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    w.reset();
    EXPECT_TRUE(dockej([&] { return proces_ukoncen(pid); }, 5000));
    if (!proces_ukoncen(pid)) {
        ::kill(pid_t(pid), SIGKILL);
        platforma().cekej(pid, 5000);
    }
}
