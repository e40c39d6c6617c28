// Saving inside an e-mail batch on the real main window, offscreen against the test database and
// with the real stamping tools: a message with two invoices, the first saved and the second kept.
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/texty.h"
#include "tests/fronta/pomoc.h"
#include "tests/intake/doklady.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/okno.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

TEST(UlozeniVDavce, DveFakturyJedneZpravyJednaUlozenaDruhaPonechana) {
    obnov_schema();
    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vyber_dat"_s)));
    // The stamping program of the program folder.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VORNA_BIN_DIR "/razitko"), slozka.cesta(u"razitko"_s)));
    QFile::setPermissions(slozka.cesta(u"razitko"_s), QFile::permissions(QStringLiteral(VORNA_BIN_DIR "/razitko")));
    DbSpojeni db;
    db.nastav(nastaveni_testdb());
    db.nastavTrace({});

    // The batch as a retrieval run leaves it: both invoices of one message, each waiting.
    nova_nmess(db);
    QStringList protokol;
    for (const QString& nazev : {u"prvni.pdf"_s, u"druha.pdf"_s}) {
        const QString pdf = slozka.cesta(u"davka/001/"_s + nazev);
        QDir().mkpath(QFileInfo(pdf).path());
        pdf_bez_qr(pdf);
        const qint64 id = vloz_doklad(
            db, DokladZeZpravy(u"<m@test>"_s, nazev, QString(), cti_soubor(pdf), zprava_s_texty({u"Dobrý den"_s})),
            u"_nmess"_s);
        db.prikaz(u"insert into vorna_message select * from _nmess where id = ?"_s, {DbHodnota::cele(id)});
        protokol << pdf + u"|05.03.2024|<m@test>|dodavatel@firma.cz"_s;
    }
    // The first one is an invoice with its ISDOC file.
    zapis(companion_path(slozka.cesta(u"davka/001/prvni.pdf"_s), u".isdoc"_s), isdoc_text(u"4711"_s));
    zapis(slozka.cesta(u"davka/protokol.txt"_s), (protokol.join(u"\r\n"_s) + u"\r\n"_s).toUtf8());

    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
    w->show();
    QCoreApplication::processEvents();
    test::cekej_na_prehled(*w);
    w->zpracujfa(slozka.cesta(u"davka/protokol.txt"_s));
    ASSERT_EQ(w->findChild<QLabel*>(u"Label17"_s)->text(), u"1 / 2"_s);
    w->findChild<QComboBox*>(u"Edit10"_s)->setEditText(u"1"_s);
    w->findChild<QPushButton*>(u"Button4"_s)->click();
    QCoreApplication::processEvents();

    // Saved: the next document of the batch is open.
    EXPECT_EQ(w->findChild<QLabel*>(u"Label17"_s)->text(), u"2 / 2"_s);
    EXPECT_EQ(w->doklad().pdf(), slozka.cesta(u"davka/001/druha.pdf"_s));
    EXPECT_EQ(db.dotaz(u"select count(*) as n from vorna_pdf_zasobnik where mess_id = '<m@test>'"_s)[0].cele(u"n"_s), 1);

    dialogy.odpovez(mrYes); // "ponechat"
    w->findChild<QPushButton*>(u"Button9"_s)->click();
    EXPECT_EQ(radky_zpravy(db, u"<m@test>"_s), (QStringList{u"druha.pdf||"_s, u"prvni.pdf|zpracován|"_s}));
    EXPECT_EQ(w->findChild<QPushButton*>(u"Button9"_s)->text(), u"hotovo"_s);
    for (const Dialog& d : dialogy.zobrazene)
        EXPECT_TRUE(d.text == u"Načtený a rozpracovaný doklad!"_s || je_zprava_prohlizece(d.text))
            << d.text.toStdString();
}
