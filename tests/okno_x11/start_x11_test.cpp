// The main window on the X display under a window manager: the document painted inside the
// window, its fit, the window's size on screens of several sizes and scales.
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "tests/okno/pristup_okna.h"
#include "core/common/dialogy_test.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "gui/viewer/prohlizec.h"
#include <QPdfView>
#include <QScreen>
#include <QWindow>
#include <QTableView>
#include <QCheckBox>
#include <QDir>
#include <QTest>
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
    }
    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    X11Pohled x;
};

} // namespace

// The dark pixels of the window's part `w` as the X server has it on the screen (the window
// manager's frame around it, other windows above it, what was really mapped).
int tmave_na_obrazovce(QWidget* w) {
    const QPoint roh = w->mapTo(w->window(), QPoint(0, 0));
    const QImage img = w->window()->screen()->grabWindow(w->window()->winId(), roh.x(), roh.y(), w->width(), w->height()).toImage();
    int n = 0;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < img.width(); x += 2)
            if (qGray(img.pixel(x, y)) < 60)
                ++n;
    return n;
}

// The record view opens its record while the window is being shown: its PDF is painted inside
// the window, fitted to the width, and the button switches it to the whole page.
TEST_F(OknoNaDispleji, RecordViewPaintsItsDocumentInsideTheWindow) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{u"VORNA=N"_s, u"PORCIS=2024000005"_s}));
    w->show();
    test::cekej_na_prehled(*w); // the record opens once its row is in
    ASSERT_TRUE(PristupKOknu::prohlizec(*w).zobrazen());
    auto* button12 = w->findChild<QPushButton*>(u"Button12"_s);
    auto* panel8 = w->findChild<QWidget*>(u"Panel8"_s);
    ASSERT_TRUE(button12 && panel8);
    ASSERT_TRUE(dockej([&] { return w->isActiveWindow() || w->windowHandle()->isExposed(); }));
    EXPECT_EQ(button12->text(), u"PDF strana"_s);
    QPdfView* v = PristupKOknu::prohlizec(*w).pohled();
    EXPECT_EQ(v->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    EXPECT_TRUE(dockej([&] { return tmave_na_obrazovce(panel8) > 200; }))
        << "the page's black bar is painted inside the window";

    // the other fit: the whole page, a page of 1:2 smaller in the panel
    const int sirka = tmave_na_obrazovce(panel8);
    button12->click();
    EXPECT_EQ(button12->text(), u"PDF šířka"_s);
    EXPECT_EQ(v->zoomMode(), QPdfView::ZoomMode::FitInView);
    EXPECT_TRUE(dockej([&] {
        const int strana = tmave_na_obrazovce(panel8);
        return strana > 20 && strana < sirka * 0.8;
    }));
}

// A document loaded into the standalone window is painted inside it; "vyčistit" takes it away.
TEST_F(OknoNaDispleji, LoadedDocumentIsPaintedInsideTheWindow) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
    w->show();
    test::cekej_na_prehled(*w);
    auto* panel8 = w->findChild<QWidget*>(u"Panel8"_s);
    ASSERT_TRUE(panel8);
    ASSERT_TRUE(dockej([&] { return w->windowHandle()->isExposed(); }));
    const int prazdny = tmave_na_obrazovce(panel8); // the placeholder "..."
    EXPECT_LT(prazdny, 100);
    QDir().mkpath(slozka.cesta(u"doklady"_s));
    QDir().mkpath(slozka.cesta(u"vyber_dat"_s));
    const QString pdf = slozka.cesta(u"doklady/faktura.pdf"_s);
    ASSERT_TRUE(QFile::copy(slozka.cesta(u"strana.pdf"_s), pdf));
    w->nactiDoklad(pdf);
    ASSERT_TRUE(PristupKOknu::prohlizec(*w).zobrazen());
    EXPECT_TRUE(dockej([&] { return tmave_na_obrazovce(panel8) > 200; }))
        << "the page's black bar is painted inside the window";
    w->Button3Click();
    EXPECT_FALSE(PristupKOknu::prohlizec(*w).zobrazen());
    EXPECT_TRUE(dockej([&] { return tmave_na_obrazovce(panel8) == prazdny; }));
}

// On a larger window the extra room goes to the overview and the PDF; the left half keeps its width.
TEST_F(OknoNaDispleji, ExtraRoomGoesToTheOverviewAndThePdf) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
    w->show();
    test::cekej_na_prehled(*w);
    auto* grid = w->findChild<QTableView*>(u"DBGrid1"_s);
    auto* panel3 = w->findChild<QWidget*>(u"Panel3"_s);
    auto* panel8 = w->findChild<QWidget*>(u"Panel8"_s);
    ASSERT_TRUE(grid && panel3 && panel8);
    ASSERT_TRUE(dockej([&] { return w->windowHandle()->isExposed(); }));
    EXPECT_EQ(w->size(), QSize(1224, 821)) << "the original size where the screen allows";
    const QSize prehled = grid->size(), pdf = panel8->size();
    w->resize(1500, 1100);
    ASSERT_TRUE(dockej([&] { return w->size() == QSize(1500, 1100); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel3->width(), 618);
    EXPECT_EQ(grid->height(), prehled.height() + 1100 - 821);
    EXPECT_EQ(panel8->width(), pdf.width() + 1500 - 1224);
    EXPECT_EQ(panel8->height(), pdf.height() + 1100 - 821);
}

// The program ends as its start routine ends it: the main window is closed, which ends the
// message loop, then destroyed.
TEST_F(OknoNaDispleji, ClosingTheProgramEndsItsLoop) {
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{u"VORNA=N"_s, u"PORCIS=2024000005"_s}));
    w->show();
    test::cekej_na_prehled(*w); // the record opens once its row is in
    ASSERT_TRUE(PristupKOknu::prohlizec(*w).zobrazen());
    QTimer::singleShot(0, w.get(), [&] { w->close(); });
    QTimer zaruka; // a loop that did not end with the window must not hang the test
    zaruka.setSingleShot(true);
    QObject::connect(&zaruka, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    zaruka.start(20000);
    EXPECT_EQ(QApplication::exec(), 0);
    w.reset();
}

namespace {

// The name of the form's control that holds the focus (a date field's or list's own editor is
// its control).
QString v_ohnisku(QWidget* okno) {
    for (QWidget* w = QApplication::focusWidget(); w && w != okno; w = w->parentWidget())
        if (!w->objectName().isEmpty() && w->objectName() != u"editor"_s && !w->objectName().startsWith(u"qt_"_s))
            return w->objectName();
    return QString();
}

} // namespace

// The keyboard of the window under the window manager: Tab through the form in reading order to
// "uložit", Tab out of the overview, Enter on the overview opens its row, the function keys.
TEST_F(OknoNaDispleji, KeyboardDrivesTheWindow) {
    sql(u"insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, "
        u"firma, mena, poznamka, vlozeno, pdf) values (2024000006, NULL, 'N', '', '2024-03-06', '1', '66778899', "
        u"'1006', 'Zéta', 'CZK', '', '2024-03-06 09:00:00', (select pdf from vorna_pdf_zasobnik z where porsken = "
        u"2024000005))"_s);
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
    w->show();
    test::cekej_na_prehled(*w);
    w->activateWindow();
    ASSERT_TRUE(dockej([&] { return w->isActiveWindow(); })) << "the window manager gives the window the focus";
    auto* grid = w->findChild<QTableView*>(u"DBGrid1"_s);
    ASSERT_TRUE(grid);

    // The tooltips name the keys; the captions stay.
    const struct {
        const char* tlacitko;
        const char* text;
    } klavesy[] = {{"Button1", "ze složky (F2)"}, {"Button8", "z e-mailu (F3)"}, {"Button2", "ze skenu (F4)"},
                   {"Button7", "ověřuje (F5)"},   {"Button15", "bez ověření (F6)"}, {"Button13", "zařadit (F7)"},
                   {"Button16", "odmítnout (F8)"}, {"Button4", "uložit (F9)"},     {"Button3", "vyčistit (F10)"},
                   {"Button12", "PDF šířka / PDF strana (F11)"}};
    for (const auto& k : klavesy)
        EXPECT_EQ(w->findChild<QPushButton*>(QString::fromLatin1(k.tlacitko))->toolTip(), QString::fromUtf8(k.text));
    EXPECT_EQ(w->findChild<QPushButton*>(u"Button1"_s)->text(), u"ze složky"_s);

    // Enter on the overview opens the current record.
    ASSERT_GE(PristupKOknu::prehled(*w).rowCount(), 1);
    grid->setFocus();
    ASSERT_TRUE(dockej([&] { return grid->hasFocus(); }));
    w->nastavAktualniRadek(0);
    QTest::keyClick(grid, Qt::Key_Return);
    ASSERT_TRUE(dockej([&] { return !w->doklad().zaznam().isEmpty() && !w->zaneprazdneno(); }));
    EXPECT_EQ(w->doklad().zaznam(), u"2024000006"_s);
    // Tab leaves the overview.
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Tab);
    EXPECT_NE(v_ohnisku(w.get()), u"DBGrid1"_s);
    // F10: "vyčistit".
    QTest::keyClick(w.get(), Qt::Key_F10);
    ASSERT_TRUE(dockej([&] { return w->doklad().zaznam().isEmpty(); }));

    // A document loaded and taken as an invoice: Tab from the type boxes through the form to "uložit".
    QDir().mkpath(slozka.cesta(u"vyber_dat"_s));
    const QString pdf = slozka.cesta(u"faktura.pdf"_s);
    ASSERT_TRUE(QFile::copy(slozka.cesta(u"strana.pdf"_s), pdf));
    w->nactiDoklad(pdf);
    w->findChild<QCheckBox*>(u"CheckBox3"_s)->setChecked(true);
    ASSERT_TRUE(w->findChild<QWidget*>(u"Edit3"_s)->isEnabled());
    w->findChild<QWidget*>(u"CheckBox3"_s)->setFocus();
    ASSERT_TRUE(dockej([&] { return v_ohnisku(w.get()) == u"CheckBox3"_s; }));
    QStringList cesta{v_ohnisku(w.get())};
    for (int i = 0; i < 17; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        cesta << v_ohnisku(w.get());
    }
    EXPECT_EQ(cesta, (QStringList{u"CheckBox3"_s, u"CheckBox4"_s, u"Edit10"_s, u"Edit3"_s, u"Edit1"_s, u"Edit2"_s,
                                  u"Edit4"_s, u"Edit5"_s, u"JvDateEdit1"_s, u"JvDateEdit2"_s, u"JvDateEdit3"_s,
                                  u"Edit6"_s, u"Edit7"_s, u"Edit8"_s, u"Edit9"_s, u"Button4"_s, u"Button3"_s,
                                  u"DBGrid1"_s}))
        << cesta.join(u" "_s).toStdString();
    // F11 switches the fit of the PDF, also after its caption changed.
    auto* b12 = w->findChild<QPushButton*>(u"Button12"_s);
    const QString predtim = b12->text();
    EXPECT_TRUE(b12->isEnabled() && b12->isVisible()) << b12->isEnabled() << b12->isVisible();
    int kliku = 0;
    QObject::connect(b12, &QPushButton::clicked, [&] { ++kliku; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F11);
    dockej([&] { return kliku > 0; }, 2000);
    EXPECT_EQ(kliku, 1) << v_ohnisku(w.get()).toStdString() << " " << b12->text().toStdString();
    EXPECT_TRUE(dockej([&] { return b12->text() != predtim; })); // the button's press is animated
    // F2: "ze složky" asks first for the loaded document, then opens the file dialog.
    dialogy.odpovez(mrOk); // "Načtený doklad, pokračovat?": "pokračuj"
    QTest::keyClick(w.get(), Qt::Key_F2);
    EXPECT_TRUE(dockej([&] { return dialogy.souborove.size() == 1; }));
}
