// The e-mail documents window offscreen against the test database: counters, the waiting-only
// view, sorting by the column titles, the refusals, preparing all waiting documents, the column
// layout file.
#include "core/common/dialogy_test.h"
#include "core/register/stavy.h"
#include "core/mail/davka.h"
#include "gui/seznam_email/seznam_email.h"
#include "tests/fronta/pomoc.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdb.h"
#include "core/mail/seznam.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include "gui/dialogs/velikost_okna.h"
#include <QFontMetrics>
#include <QScreen>
#include <QTest>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

class OknoSeznamu : public ::testing::Test {
  protected:
    void SetUp() override {
        obnov_schema();
        db.nastav(nastaveni_testdb());
        db.nastavTrace({});
        // b waiting, a processed, c waiting, d rejected; datumcas and adresa in different orders.
        b = vloz(u"b@x.cz"_s, u"2024-03-02 10:00:00"_s, u""_s);
        a = vloz(u"a@x.cz"_s, u"2024-03-04 10:00:00"_s, StavZpravy::zpracovan.toString());
        c = vloz(u"c@x.cz"_s, u"2024-03-01 10:00:00"_s, u""_s);
        d = vloz(u"d@x.cz"_s, u"2024-03-03 10:00:00"_s, StavZpravy::odmitnut.toString());
    }
    qint64 vloz(const QString& adresa, const QString& cas, const QString& stav) {
        DokladZeZpravy x(u"<"_s + adresa + u">"_s, adresa.left(1) + u".pdf"_s, stav, "%PDF-1.4 " + adresa.toUtf8(),
                         zprava_s_texty({u"text "_s + adresa}));
        x.adresa = adresa;
        x.datumcas = cas;
        return vloz_doklad(db, x);
    }
    std::unique_ptr<Tseznam> otevri(bool jenCekajici) {
        auto s = std::make_unique<Tseznam>(db, zarchivu);
        s->jennezpracovane = jenCekajici;
        s->show();
        QCoreApplication::processEvents();
        return s;
    }
    // Lets events run until the batch prepared in the background is ready or has failed; a
    // preparation that has not ended after a minute fails the test instead of holding it.
    static void cekejNaPripravu(const Tseznam& s) {
        QDeadlineTimer limit(60000);
        QCoreApplication::processEvents();
        while (s.pripravuje() && !limit.hasExpired()) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
        }
        EXPECT_FALSE(s.pripravuje()) << "the batch was not prepared within a minute";
    }
    static QList<qint64> idcka(const Tseznam& s) {
        QList<qint64> l;
        for (const DbRadek& r : s.seznam().radky)
            l << r.cele(u"id"_s);
        return l;
    }
    static QString text(const Tseznam& s, const char* nazev) {
        return s.findChild<QLabel*>(QString::fromLatin1(nazev))->text();
    }
    static int radekId(const Tseznam& s, qint64 id) {
        for (int i = 0; i < s.seznam().pocet(); ++i)
            if (s.seznam()[i].cele(u"id"_s) == id)
                return i;
        return -1;
    }
    // A click on a column title, as the grid's header reports it.
    static void klikNaTitulek(Tseznam& s, const QString& titulek) {
        QHeaderView* h = s.mrizka()->horizontalHeader();
        for (int i = 0; i < h->count(); ++i)
            if (s.mrizka()->model()->headerData(i, Qt::Horizontal).toString() == titulek) {
                emit h->sectionClicked(i);
                return;
            }
        ADD_FAILURE() << "no column " << titulek.toStdString();
    }

    ProgramovaSlozka slozka;
    ZkusebniDialogy dialogy;
    DbSpojeni db;
    bool zarchivu = false;
    qint64 a = 0, b = 0, c = 0, d = 0;
};

} // namespace

TEST_F(OknoSeznamu, PoctyAJenCekajici) {
    auto s = otevri(true);
    EXPECT_EQ(s->windowTitle(), u"Vorna - zasobník PDF"_s);
    EXPECT_EQ(text(*s, "Label1"), u"Celkem: 4"_s);
    EXPECT_EQ(text(*s, "Label2"), u"Přijato: 1, čeká na zpracování: 2"_s);
    EXPECT_EQ(text(*s, "Label3"), u"Odmítnuto: 1"_s);
    EXPECT_EQ(idcka(*s), (QList<qint64>{b, c}));
    s = otevri(false);
    EXPECT_EQ(idcka(*s), (QList<qint64>{a, d, b, c}));
    QStringList titulky;
    for (int i = 0; i < s->mrizka()->model()->columnCount(); ++i)
        titulky << s->mrizka()->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(titulky, (QStringList{u"název souboru"_s, u"načteno"_s, u"odesláno"_s, u"odesilatel"_s, u"předmět"_s,
                                    u"stav"_s, u"důvod odmítnutí"_s}));
}

TEST_F(OknoSeznamu, RazeniKlikemNaTitulkyDrziRadek) {
    auto s = otevri(false);
    s->nastavAktualniRadek(radekId(*s, b));
    klikNaTitulek(*s, u"načteno"_s);
    EXPECT_EQ(idcka(*s), (QList<qint64>{c, b, d, a}));
    EXPECT_EQ(s->seznam()[s->aktualniRadek()].cele(u"id"_s), b);
    klikNaTitulek(*s, u"odesilatel"_s);
    EXPECT_EQ(idcka(*s), (QList<qint64>{a, b, c, d}));
    EXPECT_EQ(s->seznam()[s->aktualniRadek()].cele(u"id"_s), b);
    klikNaTitulek(*s, u"odesilatel"_s);
    EXPECT_EQ(idcka(*s), (QList<qint64>{d, c, b, a}));
    EXPECT_EQ(s->razeni().sloupec(), u"adresa"_s);
    EXPECT_TRUE(s->razeni().sestupne());
}

TEST_F(OknoSeznamu, ZpracovanyDokladNelzeZaradit) {
    auto s = otevri(false);
    s->nastavAktualniRadek(radekId(*s, a));
    emit s->mrizka()->doubleClicked(s->mrizka()->currentIndex());
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Nelze zpracovat doklad.\rDoklad ve stavu: ZPRACOVÁN!"_s);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"Vorna - zasobník PDF"_s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_FALSE(zarchivu);
    EXPECT_FALSE(QFile::exists(protokol_davky(slozka.slozka())));
}

TEST_F(OknoSeznamu, VsechnyNezpracovaneZOdmitnutehoRadku) {
    auto s = otevri(false);
    s->nastavAktualniRadek(radekId(*s, d));
    // Escape and the close box while the batch is being prepared change nothing.
    bool behemPripravy = false;
    QTimer::singleShot(0, s.get(), [&] {
        s->reject();
        s->close();
        behemPripravy = s->isVisible() && !s->findChild<QWidget*>(u"JvCaptionPanel10"_s)->isHidden();
    });
    s->zaaditvechnynezpracovan1Click();
    EXPECT_TRUE(s->pripravuje());
    cekejNaPripravu(*s);
    EXPECT_TRUE(behemPripravy);
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
    EXPECT_TRUE(zarchivu);
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(s->result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(slozka.cesta(u"seznam.ini"_s)));
    // The waiting rows in the list's order (datumcas descending).
    const QStringList radky = cti_protokol(protokol_davky(slozka.slozka()));
    ASSERT_EQ(radky.size(), 2);
    EXPECT_EQ(rozloz_radek(radky[0]).messId, u"<b@x.cz>"_s);
    EXPECT_EQ(rozloz_radek(radky[1]).messId, u"<c@x.cz>"_s);
    EXPECT_EQ(db.dotaz(u"select count(*) as n from _nmess"_s)[0].cele(u"n"_s), 2);
}

TEST_F(OknoSeznamu, ZadnyCekajiciDoklad) {
    db.prikaz(u"update vorna_message set stav = ?"_s, {DbHodnota::text(StavZpravy::zpracovan.toString())});
    auto s = otevri(false);
    s->zaaditvechnynezpracovan1Click();
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Nebyly nalezeny nezpracované doklady!"_s);
    EXPECT_FALSE(zarchivu);
    EXPECT_TRUE(s->isVisible());
}

// First use: no column cuts its title or contents (the times, the first title, "důvod odmítnutí"),
// and the window is wide enough to show them all without scrolling sideways.
TEST_F(OknoSeznamu, SloupcePodleObsahuAOknoDostSiroke) {
    DokladZeZpravy x(u"<dlouhy@x.cz>"_s, u"faktura_dodavatele_za_prosinec.pdf"_s, StavZpravy::odmitnut.toString(),
                     "%PDF-1.4 x", zprava_s_texty({u"text"_s}));
    x.adresa = u"fakturace.oddeleni@dodavatel-stavebnin.cz"_s;
    x.datumcas = u"2026-12-21 14:37:55"_s;
    x.doslo = u"2026-12-21 14:30:12"_s;
    x.duvod = u"Doklad nepatří naší kanceláři"_s;
    vloz_doklad(db, x);
    db.prikaz(u"update vorna_message set predmet = ? where mess_id = ?"_s,
              {DbHodnota::text(u"Faktura 2026-1234 za prosinec"_s), DbHodnota::text(x.messId)});
    auto s = otevri(false);
    QTableView* g = s->mrizka();
    // A screen narrower than the columns (the offscreen one is 800 px) bounds both: one column
    // takes at most a third of it, the window at most all of it.
    const int obrazovka = s->screen()->availableGeometry().width();
    for (int i = 0; i < g->model()->columnCount(); ++i) {
        SCOPED_TRACE(i);
        // The contents' width as the grid measures it (public through the base class).
        const int obsah = qMax(static_cast<const QAbstractItemView*>(g)->sizeHintForColumn(i),
                               g->horizontalHeader()->sectionSizeHint(i));
        EXPECT_GE(g->columnWidth(i), qMin(obsah, obrazovka / 3));
    }
    EXPECT_GT(s->width(), 632);
    const int potreba = s->width() - g->viewport()->width() + g->horizontalHeader()->length();
    if (potreba <= obrazovka)
        EXPECT_LE(g->horizontalHeader()->length(), g->viewport()->width()) << "every column in sight";
    else
        EXPECT_EQ(s->width(), obrazovka) << "as wide as the screen allows";
}

TEST_F(OknoSeznamu, RozvrzeniSloupcuZeSouboruSeznamIni) {
    {
        auto s = otevri(false);
        EXPECT_GE(s->mrizka()->columnWidth(0), 95);
        EXPECT_GE(s->mrizka()->columnWidth(6), 121);
        s->mrizka()->setColumnWidth(0, 211);
        s->mrizka()->horizontalHeader()->moveSection(3, 0);
        s->Button6Click();
        EXPECT_FALSE(s->isVisible());
    }
    auto s = otevri(false);
    EXPECT_EQ(s->mrizka()->columnWidth(0), 211);
    EXPECT_EQ(s->mrizka()->horizontalHeader()->logicalIndex(0), 3);
}

TEST_F(OknoSeznamu, SelhanaPripravaNeohlasiDavku) {
    auto s = otevri(true);
    // Another workstation decided the document meanwhile: its row is gone.
    db.prikaz(u"delete from vorna_message where id = ?"_s, {DbHodnota::cele(c)});
    QAction* vse = s->findChild<QAction*>(u"zaaditvechnynezpracovan1"_s);
    ASSERT_NE(vse, nullptr);
    vse->trigger();
    cekejNaPripravu(*s);
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_TRUE(dialogy.zobrazene[0].obecnaChyba);
    EXPECT_TRUE(dialogy.zobrazene[0].text.contains(u"c.pdf"_s)) << dialogy.zobrazene[0].text.toStdString();
    EXPECT_FALSE(zarchivu);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->findChild<QWidget*>(u"JvCaptionPanel10"_s)->isHidden());
    EXPECT_TRUE(s->findChild<QWidget*>(u"JvCaptionPanel1"_s)->isEnabled());
    EXPECT_FALSE(QFile::exists(protokol_davky(slozka.slozka())));
    EXPECT_EQ(db.dotaz(u"select count(*) as n from _nmess"_s)[0].cele(u"n"_s), 0);
}

TEST_F(OknoSeznamu, PolohaOknaZustavaDoDalsihoBehu) {
    {
        auto s = otevri(false);
        s->move(137, 91);
        s->Button6Click();
    }
    // A new window, as the next run of the program makes it, stands where the last one stood.
    auto s = otevri(false);
    EXPECT_EQ(s->pos(), QPoint(137, 91));
}

// The keyboard: Tab leaves the list, Enter on it acts as a double-click on the current row (here
// a processed one, which is refused as the double-click refuses it), Esc closes the window.
TEST_F(OknoSeznamu, EnterZaradiAktualniRadekTabOpustiSeznam) {
    auto s = otevri(false);
    EXPECT_FALSE(s->mrizka()->tabKeyNavigation());
    s->nastavAktualniRadek(radekId(*s, a));
    QTest::keyClick(s->mrizka(), Qt::Key_Return);
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].text, u"Nelze zpracovat doklad.\rDoklad ve stavu: ZPRACOVÁN!"_s);
    EXPECT_TRUE(s->isVisible());
    QTest::keyClick(s->mrizka(), Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
}

// "stav" is as wide as its longest state, also after a layout remembered narrower; the room free
// on the right goes to "odesilatel" and "předmět".
TEST_F(OknoSeznamu, StavCelyAVolneMistoOdesilateliAPredmetu) {
    {
        auto s = otevri(false);
        s->mrizka()->setColumnWidth(5, 25);
        s->Button6Click();
    }
    auto s = otevri(false);
    QTableView* g = s->mrizka();
    const QFontMetrics fm(g->font());
    for (const QString& t : {StavZpravy::zpracovan.toString(), StavZpravy::odmitnut.toString()})
        EXPECT_GT(g->columnWidth(5), fm.horizontalAdvance(t)) << t.toStdString();
    EXPECT_GE(g->horizontalHeader()->length(), g->viewport()->width()) << "no free room on the right";
}

// The window's size is the operator's, remembered on this workstation (the user's configuration,
// not the program folder shared by the office).
TEST_F(OknoSeznamu, VelikostOknaZustavaNaStanici) {
    QFile::remove(soubor_velikosti_oken());
    {
        auto s = otevri(false);
        s->resize(700, 500);
        s->Button6Click();
    }
    ASSERT_TRUE(zapamatovana_velikost(u"seznam"_s).has_value());
    const QSize ulozena = *zapamatovana_velikost(u"seznam"_s);
    EXPECT_EQ(ulozena.height(), 500);
    EXPECT_FALSE(soubor_velikosti_oken().startsWith(slozka.slozka())) << soubor_velikosti_oken().toStdString();
    auto s = otevri(false);
    EXPECT_EQ(s->height(), 500);
    EXPECT_GE(s->width(), ulozena.width()); // wider only when its columns need it
    // a remembered size larger than the screen is fitted to it
    s->resize(5000, 5000);
    s->Button6Click();
    s = otevri(false);
    EXPECT_LE(s->width(), s->screen()->availableGeometry().width());
    EXPECT_LE(s->height(), s->screen()->availableGeometry().height());
    QFile::remove(soubor_velikosti_oken());
}
