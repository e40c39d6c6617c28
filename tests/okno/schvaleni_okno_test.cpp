// Verification and approval on the real main window offscreen against the test database: the
// person panel, "bez ověření", "zařadit", "odmítnout", the overview's cancel entry, the question
// before the current row moves while a filing is pending (keys, mouse, filter boxes, reopening),
// and the filter of cancelled and rejected records.
#include "gui/mainwindow/pripoj.h"
#include "core/common/dialogy_test.h"
#include "core/common/soubory.h"
#include "core/document/doklad.h"
#include "core/register/prehled_model.h"
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/prvky.h"
#include "gui/prehled/prehled_zaznamu.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QContextMenuEvent>
#include <QTableView>
#include <QTimer>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// The same bytes go into each record as a hexadecimal literal and are later compared with the
// archived file and with the file handed to the viewer, so any change on the way shows up.
const QByteArray pdfBajty = "%PDF-1.4\n1 0 obj << /Type /Pages /Count 1 /Kids [] >> endobj\n%%EOF\n";

// Series 1 unfiled in start mode N: 2024000010 (N), 2024000009 (K), 2024000008 (W with persons).
const QString zaznamy = uR"(
insert into vorna_osoby (id, jmeno, rady) values (1, 'Žaneta Černá', '135'), (2, 'Adam Beneš', '2'),
 (3, 'Čeněk Dvořák', '13');
insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, firma,
  mena, poznamka, vlozeno, pdf) values
 (10, 2024000010, NULL, 'N', '', '2024-03-10', '1', '10101010', '1010', 'Desátá', 'CZK', '', '2024-03-10 09:00:00', x'%1'),
 (9, 2024000009, NULL, 'K', '', '2024-03-09', '1', '90909090', '909', 'Devátá', 'CZK', 'bez ověření',
  '2024-03-09 09:00:00', x'%1'),
 (8, 2024000008, NULL, 'W', '', '2024-03-08', '1', '80808080', '808', 'Osmá', 'CZK', '', '2024-03-08 09:00:00', x'%1'),
 (7, 2024000007, 2024000007, 'K', '', '2024-03-07', '1', '70707070', '707', 'Zařazená', 'CZK', 'bez ověření',
  '2024-03-07 09:00:00', x'%1'),
 (6, 2024000006, 9999999999, 'N', 'A', '2024-03-06', '2', '60606060', '606', 'Odmítnutá', 'CZK',
  'Odmítnuta při převzetí: x', '2024-03-06 09:00:00', x'%1'),
 (5, 2024000005, 0, 'N', 'Z', '2024-03-05', '1', '50505050', '505', 'Zrušená', 'CZK', '', '2024-03-05 09:00:00', x'%1');
insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno, typ, poznamka) values
 (1, 2024000008, 'Žaneta Černá', 'S', 'ověřeno');
)"_s.arg(QString::fromLatin1(pdfBajty.toHex()));

// Tests use this text both to answer the question and to count it, so it must equal the window's
// wording exactly.
const QString otazkaOdchodu = u"Načtený doklad, zrušit zařazení?"_s;

// Answers the questions by their text (record opening shows the viewer's notice offscreen at
// moments a queue cannot foresee) and lets a test look at the window while a question is open.
class Dialogy : public ZkusebniDialogy {
  public:
    // An answer stays registered until it is replaced, so it serves each later question with the
    // same text. Texts not listed here go to the base class.
    QMap<QString, int> naOtazku;
    // Runs before the answer is returned, for each dialog and not just the awaited one, so a
    // callback has to check the text itself. A test that captures its own locals here resets it
    // before they go out of scope.
    std::function<void(const Dialog&)> pri;
    int ukaz(const Dialog& d) override {
        if (pri)
            pri(d);
        if (naOtazku.contains(d.text)) {
            // The base class is bypassed on this path, so the dialog is recorded here; otherwise
            // s() would not count the questions answered by text.
            zobrazene.append(d);
            return naOtazku.value(d.text);
        }
        return ZkusebniDialogy::ukaz(d);
    }
    // Returns copies in the order of display, so the result stays valid after a test clears
    // zobrazene.
    QVector<Dialog> s(const QString& text) const {
        QVector<Dialog> v;
        for (const Dialog& d : zobrazene)
            if (d.text == text)
                v << d;
        return v;
    }
};

class SchvaleniOkno : public ::testing::Test {
  protected:
    // The schema is rebuilt for each test, so no test sees records changed by another. The
    // settings file has to be written before a window starts, because the window is to work on the
    // test database. m_db is the fixture's own connection, which stav() uses to read results
    // independently of the window.
    void SetUp() override {
        obnov_schema();
        sql(zaznamy);
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
        m_db.nastavTrace(QString());
        m_db.nastav(nastaveni_testdb());
    }

    static std::unique_ptr<TForm1> spust(const QStringList& argumenty) { return spust_okno(argumenty); }
    // Starts approval for series 1. Its overview holds 2024000010, 2024000009 and 2024000008 as
    // rows 0, 1 and 2, and the first of them is opened by the start itself; the row numbers used
    // in the tests rest on this order.
    std::unique_ptr<TForm1> rezimN() { return spust({u"VORNA=N"_s, u"RADA=1"_s}); }

    template <typename T> static T* prvek(const TForm1& w, const QString& nazev) {
        T* p = w.findChild<T*>(nazev);
        if (!p)
            ADD_FAILURE() << "no control " << nazev.toStdString();
        return p;
    }
    static QPushButton* tlacitko(const TForm1& w, const char* nazev) {
        return prvek<QPushButton>(w, QString::fromLatin1(nazev));
    }
    static bool povoleno(const TForm1& w, const char* nazev) {
        QWidget* p = prvek<QWidget>(w, QString::fromLatin1(nazev));
        return p && p->isEnabledTo(p->parentWidget());
    }
    static QStringList porsken(const TForm1& w) {
        QStringList s;
        const PrehledModel& m = PristupKOknu::prehled(w);
        for (int i = 0; i < m.rowCount(); ++i)
            s << m.radek(i).text(u"porsken"_s);
        return s;
    }
    static QString aktualni(const TForm1& w) {
        const PrehledModel& m = PristupKOknu::prehled(w); // once the reopened overview is in
        const int r = w.aktualniRadek();
        return r < 0 ? QString() : m.radek(r).text(u"porsken"_s);
    }
    void otevri(TForm1& w, const QString& cislo) {
        w.nastavAktualniRadek(int(porsken(w).indexOf(cislo)));
        w.DBGrid1DblClick();
        ASSERT_EQ(w.doklad().zaznam(), cislo);
    }
    // "komplet|porcis|odmitnuta|poznamka|assignments"
    QString stav(qint64 cislo) {
        const DbRadek r = m_db.dotaz(u"select komplet, porcis, odmitnuta, poznamka, (select count(*) from "
                                     u"vorna_potvrzeni p where p.porsken = z.porsken) as osob from "
                                     u"vorna_pdf_zasobnik z where porsken = ?"_s,
                                     {DbHodnota::cele(cislo)})[0];
        return u"%1|%2|%3|%4|%5"_s.arg(r.text(u"komplet"_s),
                                       r.jeNull(u"porcis"_s) ? u"-"_s : r.text(u"porcis"_s),
                                       r.text(u"odmitnuta"_s), r.text(u"poznamka"_s), r.text(u"osob"_s));
    }
    // "bez ověření" answered "pokračuj": the filing of the opened record is pending.
    void bezOvereni(TForm1& w) {
        dialogy.naOtazku[u"Opravdu pokračovat bez ověření?"_s] = mrYes;
        tlacitko(w, "Button15")->click();
        ASSERT_TRUE(PristupKOknu::ceka(w));
    }
    static void klikni(TForm1& w, int radek) {
        auto* grid = prvek<QTableView>(w, u"DBGrid1"_s);
        const QPoint bod = grid->visualRect(grid->model()->index(radek, 1)).center();
        QMouseEvent stisk(QEvent::MouseButtonPress, bod, grid->viewport()->mapToGlobal(bod), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &stisk);
        QMouseEvent pusteni(QEvent::MouseButtonRelease, bod, grid->viewport()->mapToGlobal(bod),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &pusteni);
    }
    static void klavesa(TForm1& w, int klic) {
        QKeyEvent k(QEvent::KeyPress, klic, Qt::NoModifier);
        QApplication::sendEvent(prvek<QTableView>(w, u"DBGrid1"_s), &k);
    }
    static QList<int> vybrane(const TForm1& w) {
        QList<int> r;
        for (const QModelIndex& i : prvek<QTableView>(w, u"DBGrid1"_s)->selectionModel()->selectedRows())
            r << i.row();
        return r;
    }

    // These members outlive the windows, which are locals of the test bodies. A window that closes
    // at the end of a test therefore still finds its folder and the dialog answers.
    ProgramovaSlozka slozka;
    Dialogy dialogy;
    DbSpojeni m_db;
};

TEST_F(SchvaleniOkno, PersonPanelAssignsAndWithdrawsPersons) {
    auto w = rezimN();
    ASSERT_EQ(w->doklad().zaznam(), u"2024000010"_s);
    auto* panel = prvek<QWidget>(*w, u"JvCaptionPanel1"_s);
    auto* seznam = prvek<QListWidget>(*w, u"CheckListBox1"_s);
    ASSERT_TRUE(povoleno(*w, "Button7"));

    tlacitko(*w, "Button7")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->pos(), QPoint(376, 87));
    EXPECT_FALSE(prvek<QWidget>(*w, u"Panel3"_s)->isEnabled()) << "the left half is disabled";
    ASSERT_EQ(seznam->count(), 2);
    EXPECT_EQ(seznam->item(0)->text(), u"   Čeněk Dvořák"_s);
    EXPECT_EQ(seznam->item(1)->text(), u"   Žaneta Černá"_s);
    EXPECT_EQ(seznam->item(1)->checkState(), Qt::Unchecked);

    // "storno" writes nothing.
    seznam->item(1)->setCheckState(Qt::Checked);
    tlacitko(*w, "Button6")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(prvek<QWidget>(*w, u"Panel3"_s)->isEnabled());
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_FALSE(PristupKOknu::ceka(*w));

    tlacitko(*w, "Button7")->click();
    seznam->item(1)->setCheckState(Qt::Checked);
    tlacitko(*w, "Button5")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(prvek<QWidget>(*w, u"Panel3"_s)->isEnabled());
    EXPECT_EQ(prvek<QLabel>(*w, u"Label15"_s)->text(), u"Ověřuje: Žaneta Černá"_s);
    EXPECT_EQ(stav(2024000010), u"W|-|||1"_s);
    EXPECT_TRUE(PristupKOknu::ceka(*w));
    EXPECT_TRUE(povoleno(*w, "Button7"));
    EXPECT_FALSE(povoleno(*w, "Button15"));
    EXPECT_TRUE(povoleno(*w, "Button13"));
    EXPECT_TRUE(povoleno(*w, "Button16"));

    // Opened again: the assigned person is ticked; unticking all withdraws the assignment.
    tlacitko(*w, "Button7")->click();
    ASSERT_EQ(seznam->count(), 2);
    EXPECT_EQ(seznam->item(1)->checkState(), Qt::Checked);
    seznam->item(1)->setCheckState(Qt::Unchecked);
    tlacitko(*w, "Button5")->click();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_EQ(prvek<QLabel>(*w, u"Label15"_s)->text(), QString());
    EXPECT_TRUE(povoleno(*w, "Button15"));
    for (const Dialog& d : dialogy.zobrazene)
        EXPECT_TRUE(je_zprava_prohlizece(d.text)) << d.text.toStdString();
}

TEST_F(SchvaleniOkno, PersonPanelWithoutSeriesDoesNothing) {
    auto w = rezimN();
    // The window was started with series 1, so the panel can stay closed only if the series is
    // taken from this field and not from the start argument.
    prvek<QComboBox>(*w, u"Edit10"_s)->setEditText(QString());
    tlacitko(*w, "Button7")->click();
    EXPECT_FALSE(prvek<QWidget>(*w, u"JvCaptionPanel1"_s)->isVisible());
    EXPECT_TRUE(prvek<QWidget>(*w, u"Panel3"_s)->isEnabled());
}

// Every way the current row moves asks while the filing is pending: "zpět" keeps the row and the
// record; "zrušit" withdraws the approval (and its note "bez ověření") and, within the overview,
// keeps the row of the shown record as well, so that the highlighted row and the form never part;
// a filter box or a reopening replaces the rows and goes on.
TEST_F(SchvaleniOkno, LeavingARecordWhoseFilingIsPendingAsks) {
    const struct {
        const char* nazev;
        std::function<void(SchvaleniOkno&, TForm1&)> pohyb;
        QString poZruseni; // the current row after the move
        bool pohne;        // "zrušit" lets the move happen
    } cesty[] = {
        {"down arrow", [](SchvaleniOkno&, TForm1& w) { klavesa(w, Qt::Key_Down); }, u"2024000010"_s, false},
        {"mouse click", [](SchvaleniOkno&, TForm1& w) { klikni(w, 2); }, u"2024000010"_s, false},
        {"program", [](SchvaleniOkno&, TForm1& w) { w.nastavAktualniRadek(1); }, u"2024000010"_s, false},
        {"filter box", [](SchvaleniOkno& t, TForm1& w) { t.prvek<QCheckBox>(w, u"CheckBox1"_s)->click(); },
         u"2024000006"_s, true},
        {"reopening the overview", [](SchvaleniOkno&, TForm1& w) { w.otevriPrehled(); }, u"2024000010"_s, true},
    };
    for (const auto& c : cesty) {
        SCOPED_TRACE(c.nazev);
        sql(u"update vorna_pdf_zasobnik set komplet = 'N', poznamka = '' where porsken = 2024000010"_s);
        dialogy.zobrazene.clear();
        auto w = rezimN();
        bezOvereni(*w);
        const QStringList pred = porsken(*w);
        // The overview tells the other parts of every move that happened, and of no kept one.
        QList<int> pohyby;
        QObject::connect(&w->prehledZaznamu(), &PrehledZaznamu::radekZmenen, [&](int r) { pohyby << r; });

        dialogy.naOtazku[otazkaOdchodu] = mrNo; // "zpět"
        c.pohyb(*this, *w);
        EXPECT_TRUE(pohyby.isEmpty()) << "the kept row did not move";
        ASSERT_EQ(dialogy.s(otazkaOdchodu).size(), 1);
        const Dialog d = dialogy.s(otazkaOdchodu)[0];
        EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
        EXPECT_EQ(d.druh, DruhDialogu::Potvrzeni);
        EXPECT_EQ(d.captions, (QStringList{u"zrušit"_s, u"zpět"_s}));
        EXPECT_EQ(aktualni(*w), u"2024000010"_s);
        EXPECT_EQ(vybrane(*w), QList<int>{0});
        EXPECT_EQ(porsken(*w), pred);
        EXPECT_FALSE(prvek<QCheckBox>(*w, u"CheckBox1"_s)->isChecked());
        EXPECT_TRUE(PristupKOknu::ceka(*w));
        EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);

        dialogy.naOtazku[otazkaOdchodu] = mrYes; // "zrušit"
        c.pohyb(*this, *w);
        EXPECT_EQ(dialogy.s(otazkaOdchodu).size(), 2);
        EXPECT_EQ(aktualni(*w), c.poZruseni);
        EXPECT_EQ(vybrane(*w), QList<int>{int(porsken(*w).indexOf(c.poZruseni))});
        if (c.pohne) {
            ASSERT_FALSE(pohyby.isEmpty());
            EXPECT_EQ(pohyby.last(), int(porsken(*w).indexOf(c.poZruseni)));
        } else {
            EXPECT_TRUE(pohyby.isEmpty()) << "the row of the shown record stays current";
        }
        EXPECT_FALSE(PristupKOknu::ceka(*w));
        EXPECT_EQ(stav(2024000010), u"N|-|||0"_s) << "the note of the withdrawn approval goes with it";
        EXPECT_EQ(w->doklad().zaznam(), u"2024000010"_s);
        // The shown record is new again: its buttons and its note say so.
        EXPECT_TRUE(povoleno(*w, "Button7"));
        EXPECT_TRUE(povoleno(*w, "Button15"));
        EXPECT_EQ(prvek<QPlainTextEdit>(*w, u"Memo1"_s)->toPlainText(), QString());
        // Withdrawn: the next move asks nothing and happens.
        const int radek = w->aktualniRadek();
        klavesa(*w, radek + 1 < int(porsken(*w).size()) ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(dialogy.s(otazkaOdchodu).size(), 2);
        if (porsken(*w).size() > 1) {
            EXPECT_NE(w->aktualniRadek(), radek);
        }
    }
}

TEST_F(SchvaleniOkno, DoubleClickOnAnotherRowAsksOnceAndOpensItOnlyWhenWithdrawn) {
    auto w = rezimN();
    bezOvereni(*w);
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    const auto dvojklik = [&] {
        const QPoint bod = grid->visualRect(grid->model()->index(2, 1)).center();
        const QPoint g = grid->viewport()->mapToGlobal(bod);
        for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            QMouseEvent m(t, bod, g, Qt::LeftButton,
                          t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid->viewport(), &m);
        }
    };
    dialogy.naOtazku[otazkaOdchodu] = mrNo;
    dvojklik();
    EXPECT_EQ(dialogy.s(otazkaOdchodu).size(), 1);
    EXPECT_EQ(aktualni(*w), u"2024000010"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000010"_s);
    EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);

    // "zrušit": the approval is withdrawn, the rest of the double-click is dropped and the shown
    // record stays the current row (it used to move the highlight to the clicked row, with the
    // form still showing the withdrawn record).
    dialogy.naOtazku[otazkaOdchodu] = mrYes;
    dvojklik();
    EXPECT_EQ(dialogy.s(otazkaOdchodu).size(), 2);
    EXPECT_EQ(aktualni(*w), u"2024000010"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000010"_s);
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    // Nothing is pending any more: the next double-click opens the row without a question.
    dvojklik();
    EXPECT_EQ(dialogy.s(otazkaOdchodu).size(), 2);
    EXPECT_EQ(aktualni(*w), u"2024000008"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000008"_s);
}

TEST_F(SchvaleniOkno, AWithdrawalThatFailsKeepsTheRow) {
    auto w = rezimN();
    bezOvereni(*w);
    sql(u"rename table vorna_potvrzeni to vorna_potvrzeni_jinde"_s);
    dialogy.naOtazku[otazkaOdchodu] = mrYes;
    klavesa(*w, Qt::Key_Down);
    sql(u"rename table vorna_potvrzeni_jinde to vorna_potvrzeni"_s);
    int obecne = 0;
    for (const Dialog& d : dialogy.zobrazene)
        obecne += d.obecnaChyba;
    EXPECT_EQ(obecne, 1) << "the database error is shown";
    EXPECT_EQ(aktualni(*w), u"2024000010"_s);
    EXPECT_TRUE(PristupKOknu::ceka(*w));
    EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);
}

TEST_F(SchvaleniOkno, LeavingAfterPersonsWereSavedWithdrawsTheAssignments) {
    auto w = rezimN();
    tlacitko(*w, "Button7")->click();
    prvek<QListWidget>(*w, u"CheckListBox1"_s)->item(0)->setCheckState(Qt::Checked);
    tlacitko(*w, "Button5")->click();
    ASSERT_EQ(stav(2024000010), u"W|-|||1"_s);
    dialogy.naOtazku[otazkaOdchodu] = mrYes;
    klavesa(*w, Qt::Key_Down);
    EXPECT_EQ(aktualni(*w), u"2024000010"_s);
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_EQ(prvek<QLabel>(*w, u"Label15"_s)->text(), QString()) << "the persons line is emptied";
    EXPECT_EQ(stav(2024000008), u"W|-|||1"_s) << "other records keep their assignments";
}

TEST_F(SchvaleniOkno, NoQuestionOutsideModeNOrWithoutPendingFiling) {
    auto w = rezimN();
    klavesa(*w, Qt::Key_Down);
    EXPECT_EQ(aktualni(*w), u"2024000009"_s);
    auto s = spust({});
    PristupKOknu::ceka(*s) = true; // the mark means nothing outside mode N
    s->nastavAktualniRadek(0);
    klavesa(*s, Qt::Key_Down);
    EXPECT_EQ(s->aktualniRadek(), 1);
    EXPECT_TRUE(dialogy.s(otazkaOdchodu).isEmpty());
}

TEST_F(SchvaleniOkno, FilingArchivesTheRecordAndOpensTheNextOne) {
    auto w = rezimN();
    // Not approved, nobody assigned: refused, nothing changes.
    tlacitko(*w, "Button13")->click();
    const QString odmitnuti = u"Není přiřazená osoba\rpro schválení faktury!"_s;
    ASSERT_EQ(dialogy.s(odmitnuti).size(), 1);
    EXPECT_EQ(dialogy.s(odmitnuti)[0].caption, u"Vorna - zasobnik PDF"_s);
    EXPECT_EQ(dialogy.s(odmitnuti)[0].druh, DruhDialogu::Chyba);
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000010"_s);

    // Approved now: filed without the question about leaving it.
    bezOvereni(*w);
    const QString hotovo = u"Zařazeno pro přenos do\revidence přijatých faktur!"_s;
    dialogy.naOtazku[hotovo] = mrOk;
    tlacitko(*w, "Button13")->click();
    ASSERT_EQ(dialogy.s(hotovo).size(), 1);
    EXPECT_EQ(dialogy.s(hotovo)[0].caption, u"Vorna - zasobnik PDF"_s);
    EXPECT_EQ(dialogy.s(hotovo)[0].druh, DruhDialogu::Informace);
    EXPECT_TRUE(dialogy.s(otazkaOdchodu).isEmpty());
    EXPECT_EQ(stav(2024000010), u"K|2024000010||bez ověření|0"_s);
    QFile archiv(slozka.cesta(u"archiv_pdf/2024000010.pdf"_s));
    ASSERT_TRUE(archiv.open(QIODevice::ReadOnly));
    EXPECT_EQ(archiv.readAll(), pdfBajty);
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000009"_s, u"2024000008"_s}));
    EXPECT_EQ(w->doklad().zaznam(), u"2024000009"_s);
    EXPECT_FALSE(PristupKOknu::ceka(*w));

    // A waiting record with a person is filed as well.
    otevri(*w, u"2024000008"_s);
    tlacitko(*w, "Button13")->click();
    EXPECT_EQ(stav(2024000008), u"W|2024000008|||1"_s);
    EXPECT_TRUE(QFile::exists(slozka.cesta(u"archiv_pdf/2024000008.pdf"_s)));
}

TEST_F(SchvaleniOkno, RejectionAsksTheReasonThroughTheSeam) {
    auto w = rezimN();
    otevri(*w, u"2024000008"_s);
    dialogy.odpovezDuvod(std::nullopt); // "zpět"
    tlacitko(*w, "Button16")->click();
    EXPECT_EQ(dialogy.dotazyNaDuvod, 1);
    EXPECT_EQ(stav(2024000008), u"W|-|||1"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000008"_s);

    // Persons saved again: a pending filing, which the rejection withdraws itself.
    tlacitko(*w, "Button7")->click();
    tlacitko(*w, "Button5")->click();
    ASSERT_TRUE(PristupKOknu::ceka(*w));
    dialogy.odpovezDuvod(u"Chybná částka\nviz e-mail"_s);
    tlacitko(*w, "Button16")->click();
    EXPECT_EQ(dialogy.dotazyNaDuvod, 2);
    EXPECT_TRUE(dialogy.s(otazkaOdchodu).isEmpty());
    EXPECT_EQ(stav(2024000008), u"N|9999999999|A|Odmítnuta při převzetí: Chybná částka\nviz e-mail|0"_s);
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000010"_s, u"2024000009"_s}));
    EXPECT_EQ(w->doklad().zaznam(), u"2024000010"_s);
    EXPECT_FALSE(PristupKOknu::ceka(*w));
}

TEST_F(SchvaleniOkno, CancelEntryShowsTheRecordReadOnlyAndCancelsOnConfirmation) {
    const QString otazka = u"Opravdu označit záznam jako zrušený?"_s;
    for (const int odpoved : {int(mrNo), int(mrYes)}) {
        SCOPED_TRACE(odpoved == mrYes ? "označit" : "zpět");
        auto w = spust({});
        w->nastavAktualniRadek(int(porsken(*w).indexOf(u"2024000010"_s)));
        bool jenCteni = false;
        QString otevreny;
        dialogy.pri = [&](const Dialog& d) {
            if (d.text != otazka)
                return;
            otevreny = w->doklad().zaznam();
            jenCteni = w->stav().rusi && !povoleno(*w, "Edit3") && !povoleno(*w, "Edit10");
        };
        dialogy.naOtazku[otazka] = odpoved;
        w->findChild<QAction*>(u"zruitzznam1"_s)->trigger();
        dialogy.pri = nullptr;
        ASSERT_EQ(dialogy.s(otazka).size(), 1);
        dialogy.zobrazene.clear();
        EXPECT_EQ(otevreny, u"2024000010"_s);
        EXPECT_TRUE(jenCteni) << "the record is shown read-only while asked";
        EXPECT_EQ(stav(2024000010), odpoved == mrYes ? u"N|0|Z||0"_s : u"N|-|||0"_s);
        // The window is cleared either way.
        EXPECT_TRUE(w->doklad().zaznam().isEmpty());
        EXPECT_FALSE(w->stav().rusi);
        EXPECT_FALSE(w->stav().jen_cteni);
        EXPECT_TRUE(povoleno(*w, "Edit3"));
        EXPECT_TRUE(prvek<QLineEdit>(*w, u"Edit3"_s)->text().isEmpty());
        EXPECT_FALSE(w->zaneprazdneno());
    }
}

TEST_F(SchvaleniOkno, FilterOfCancelledListsTheRejectedToo) {
    auto w = rezimN();
    prvek<QCheckBox>(*w, u"CheckBox1"_s)->click();
    // The list holds one rejected record (A) and one cancelled record (Z). The first is of series
    // 2, so the filter does not keep to the series the window was started with.
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000006"_s, u"2024000005"_s}));
    prvek<QCheckBox>(*w, u"CheckBox1"_s)->click();
    // Unticking does not bring back the start list. Records 2024000009 (K) and 2024000008 (W) drop
    // out, while the rejected and the cancelled one stay because their komplet is N as well.
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000010"_s, u"2024000006"_s, u"2024000005"_s}))
        << "unticked: komplet N of every series";
}

// Closing the approval window withdraws what this run approved or assigned and left unfiled, and
// nothing else: colleagues' records of the series, other series, and windows of other modes.
TEST_F(SchvaleniOkno, ClosingTheApprovalRunWithdrawsOnlyItsOwnWork) {
    sql(u"insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, rada, poznamka) values "
        u"(20, 2024000020, NULL, 'W', '2', ''), (21, 2024000021, NULL, 'K', '2', 'bez ověření'), "
        u"(22, 2024000022, NULL, 'W', '5', '');"
        u"insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno) values "
        u"(2, 2024000020, 'Adam Beneš'), (1, 2024000022, 'Žaneta Černá');"_s);
    const QList<qint64> cizi{2024000009, 2024000008, 2024000020, 2024000021, 2024000022};
    QStringList pred;
    for (const qint64 c : cizi)
        pred << stav(c);
    const auto nezmeneno = [&] {
        QStringList s;
        for (const qint64 c : cizi)
            s << stav(c);
        EXPECT_EQ(s, pred);
    };
    // Windows of the other modes and the record view withdraw nothing.
    for (const QStringList& argumenty :
         {QStringList{}, QStringList{u"VORNA=W"_s, u"RADA=1"_s}, QStringList{u"VORNA=K"_s, u"RADA=1"_s},
          QStringList{u"VORNA=N"_s, u"PORCIS=2024000007"_s}}) {
        SCOPED_TRACE(argumenty.join(u' ').toStdString());
        spust(argumenty).reset();
        nezmeneno();
        EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    }

    auto w = rezimN();
    ASSERT_EQ(w->doklad().zaznam(), u"2024000010"_s);
    bezOvereni(*w);
    w.reset();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s) << "this run's approval is withdrawn";
    nezmeneno();
}

// A second workstation changed the opened record: the action is refused with what happened, the
// overview is refreshed and nothing is written.
TEST_F(SchvaleniOkno, AnActionOnARecordChangedElsewhereIsRefusedAndTheOverviewRefreshed) {
    const QString obnoven = u"\rPřehled záznamů byl obnoven."_s;
    const auto chyby = [this] {
        QStringList s;
        for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
            if (d.druh == DruhDialogu::Chyba) {
                EXPECT_EQ(d.caption, u"Zásobník PDF dokladů"_s);
                s << d.text;
            }
        dialogy.zobrazene.clear();
        return s;
    };
    auto w = rezimN();
    ASSERT_EQ(w->doklad().zaznam(), u"2024000010"_s);

    // Rejected elsewhere: "bez ověření" is refused.
    sql(u"update vorna_pdf_zasobnik set porcis = 9999999999, odmitnuta = 'A', "
        u"poznamka = 'Odmítnuta při převzetí: duplicita' where porsken = 2024000010"_s);
    dialogy.naOtazku[u"Opravdu pokračovat bez ověření?"_s] = mrYes;
    tlacitko(*w, "Button15")->click();
    EXPECT_EQ(chyby(), QStringList{u"Záznam 2024000010 byl mezitím odmítnut (Odmítnuta při převzetí: duplicita) "
                                   u"jinou stanicí."_s + obnoven});
    EXPECT_EQ(stav(2024000010), u"N|9999999999|A|Odmítnuta při převzetí: duplicita|0"_s);
    EXPECT_FALSE(PristupKOknu::ceka(*w));
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000009"_s, u"2024000008"_s}));
    ASSERT_EQ(w->doklad().zaznam(), u"2024000009"_s);

    // Filed elsewhere: "zařadit" is refused and writes no archive file.
    sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000009"_s);
    tlacitko(*w, "Button13")->click();
    EXPECT_EQ(chyby(), QStringList{u"Záznam 2024000009 byl mezitím zařazen pro přenos do evidence přijatých faktur "
                                   u"jinou stanicí."_s + obnoven});
    EXPECT_EQ(stav(2024000009), u"K|2024000009||bez ověření|0"_s);
    EXPECT_FALSE(QFile::exists(slozka.cesta(u"archiv_pdf/2024000009.pdf"_s)));
    EXPECT_EQ(porsken(*w), QStringList{u"2024000008"_s});

    // Filed elsewhere before "odmítnout": refused before the reason is asked, so the clerk types
    // no reason for nothing.
    ASSERT_EQ(w->doklad().zaznam(), u"2024000008"_s);
    sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000008"_s);
    const int duvodu = dialogy.dotazyNaDuvod;
    tlacitko(*w, "Button16")->click();
    EXPECT_EQ(dialogy.dotazyNaDuvod, duvodu) << "the reason dialog came first";
    EXPECT_EQ(chyby(), QStringList{u"Záznam 2024000008 byl mezitím zařazen pro přenos do evidence přijatých faktur "
                                   u"jinou stanicí."_s + obnoven});
    EXPECT_EQ(stav(2024000008), u"W|2024000008|||1"_s);
    EXPECT_TRUE(porsken(*w).isEmpty());
}

TEST_F(SchvaleniOkno, CancellingARecordFiledMeanwhileIsRefused) {
    auto w = spust({});
    // The record starts as K in the test data; it is set to N and the overview reopened before its
    // row is looked up.
    sql(u"update vorna_pdf_zasobnik set komplet = 'N' where porsken = 2024000009"_s);
    w->otevriPrehled();
    w->nastavAktualniRadek(int(porsken(*w).indexOf(u"2024000009"_s)));
    const QString otazka = u"Opravdu označit záznam jako zrušený?"_s;
    dialogy.naOtazku[otazka] = mrYes;
    // The filing happens while the question is on the screen, so a check made before asking would
    // miss it. The state has to be compared again after the answer.
    dialogy.pri = [&](const Dialog& d) {
        if (d.text == otazka)
            sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000009"_s);
    };
    w->findChild<QAction*>(u"zruitzznam1"_s)->trigger();
    dialogy.pri = nullptr;
    // porcis keeps the colleague's number and is not overwritten by the 0 of a cancellation, and
    // odmitnuta stays empty.
    EXPECT_EQ(stav(2024000009), u"N|2024000009||bez ověření|0"_s);
    QStringList chyby;
    for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
        if (d.druh == DruhDialogu::Chyba)
            chyby << d.text;
    EXPECT_EQ(chyby, QStringList{u"Záznam 2024000009 byl mezitím zařazen pro přenos do evidence přijatých faktur "
                                 u"jinou stanicí.\rPřehled záznamů byl obnoven."_s});
    EXPECT_FALSE(w->zaneprazdneno());
}

// The record view has no "uložit": its form fields are locked, so nothing typed there is lost
// unnoticed. A record opened for approval stays editable.
TEST_F(SchvaleniOkno, TheRecordViewLocksTheFormFields) {
    auto w = spust({u"VORNA=N"_s, u"PORCIS=2024000007"_s});
    ASSERT_EQ(w->doklad().zaznam(), u"2024000007"_s);
    EXPECT_FALSE(tlacitko(*w, "Button4")->isVisible());
    const char* pole[] = {"JvDateEdit4", "Edit10", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5",
                          "JvDateEdit1", "JvDateEdit2", "JvDateEdit3", "Edit6", "Edit7", "Edit8", "Edit9"};
    for (const char* p : pole)
        EXPECT_FALSE(povoleno(*w, p)) << p;
    auto* edit = prvek<QLineEdit>(*w, u"Edit3"_s);
    const QString pred = edit->text();
    QKeyEvent k(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, u"5"_s);
    QApplication::sendEvent(edit, &k);
    EXPECT_EQ(edit->text(), pred);

    auto n = rezimN();
    for (const char* p : pole)
        EXPECT_TRUE(povoleno(*n, p)) << p;
}

// Ticking "jiný doklad k faktuře" hides the document form; the overview stays where the mouse is.
TEST_F(SchvaleniOkno, TickingAnotherDocumentKeepsTheOverviewInPlace) {
    auto w = spust({});
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QWidget>(*w, u"GroupBox1"_s)->setEnabled(true);
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    QCoreApplication::processEvents();
    const QRect pred(grid->mapTo(w.get(), QPoint(0, 0)), grid->size());
    prvek<QCheckBox>(*w, u"CheckBox4"_s)->click();
    QCoreApplication::processEvents();
    ASSERT_FALSE(prvek<QWidget>(*w, u"JvCaptionPanel3"_s)->isVisible());
    EXPECT_EQ(QRect(grid->mapTo(w.get(), QPoint(0, 0)), grid->size()), pred);
    prvek<QCheckBox>(*w, u"CheckBox3"_s)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(QRect(grid->mapTo(w.get(), QPoint(0, 0)), grid->size()), pred);
}

// The record whose filing is pending here was filed by a colleague: leaving it withdraws nothing
// (the colleague's filing and approval stay), says why, and the overview is refreshed.
TEST_F(SchvaleniOkno, LeavingARecordFiledElsewhereWithdrawsNothing) {
    auto w = rezimN();
    bezOvereni(*w);
    sql(u"update vorna_pdf_zasobnik set porcis = porsken where porsken = 2024000010"_s);
    dialogy.naOtazku[otazkaOdchodu] = mrYes;
    klavesa(*w, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_EQ(stav(2024000010), u"K|2024000010||bez ověření|0"_s);
    EXPECT_FALSE(PristupKOknu::ceka(*w));
    QStringList chyby;
    for (const Dialog& d : bez_prohlizece(dialogy.zobrazene))
        if (d.druh == DruhDialogu::Chyba)
            chyby << d.text;
    EXPECT_EQ(chyby, QStringList{u"Záznam 2024000010 byl mezitím zařazen pro přenos do evidence přijatých faktur "
                                 u"jinou stanicí.\rPřehled záznamů byl obnoven."_s});
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000009"_s, u"2024000008"_s}));
}

// The overview part on controls of its own, without the main window: the start mode's rows, and
// record opening writing the record into the document being worked on (each value from the record)
// and telling the window what to set.
TEST_F(SchvaleniOkno, OverviewPartOpensARecordIntoTheDocumentWithoutTheWindow) {
    QWidget okno;
    okno.resize(800, 600);
    OvladaniPrehledu o;
    o.grid = new QTableView(&okno);
    o.zrusene = new QCheckBox(&okno);
    o.poznamky = new QCheckBox(&okno);
    o.jinyDoklad = new QCheckBox(&okno);
    o.osoby = new QLabel(&okno);
    QAction zobrazit, zrusit, pripojit;
    o.zobrazit = &zobrazit;
    o.zrusit = &zrusit;
    o.pripojit = &pripojit;
    o.davkaOtevrena = [] { return false; };
    o.busy = new JvCaptionPanel(&okno);
    o.ukazatel = new JvSectorRing(o.busy);
    o.porcis = new QLineEdit(&okno);
    o.schvaleni = new QPlainTextEdit(&okno);
    o.textEmailu = new QPlainTextEdit(&okno);
    o.poznamka = new QPlainTextEdit(&okno);
    o.panelSchvaleni = new JvCaptionPanel(&okno);
    o.panelPoznamky = new JvCaptionPanel(&okno);
    o.tlacitkoEmailu = new QPushButton(&okno);
    StavOkna stav;
    const StartParametry start{u"N"_s, u"1"_s, QString()};
    Doklad doklad;
    OtevreniZaznamu otevreni(doklad, m_db);
    Zaneprazdneni zaneprazdneni;
    PrehledZaznamu prehled(o, m_db, stav, start, otevreni, zaneprazdneni, [] { return false; }, true);

    QList<bool> nacteno, otevira;
    QStringList pdf;
    std::optional<OvladaniZaznamu> ovladani;
    QObject::connect(&prehled, &PrehledZaznamu::nacteno, [&](bool uspech) { nacteno << uspech; });
    QObject::connect(&prehled, &PrehledZaznamu::otevira, [&](bool zruseny) { otevira << zruseny; });
    QObject::connect(&prehled, &PrehledZaznamu::pdfZaznamu, [&](const QString& p) { pdf << p; });
    QObject::connect(&prehled, &PrehledZaznamu::zaznamOtevren, [&](const OvladaniZaznamu& x) { ovladani = x; });
    prehled.nastavPodminku(podminka_rezimu(start.rezim, start.rada));
    prehled.otevri();
    prehled.otevriPoNacteni();
    QDeadlineTimer konec(60000);
    while (nacteno.isEmpty() && !konec.hasExpired()) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(nacteno, QList<bool>{true});

    // The first row of the start mode (newest first) has been opened.
    ASSERT_EQ(prehled.model().rowCount(), 3);
    EXPECT_EQ(doklad.zaznam(), u"2024000010"_s);
    EXPECT_EQ(otevira, QList<bool>{false});
    EXPECT_EQ(doklad.text(Pole::Ico), u"10101010"_s);
    EXPECT_EQ(doklad.zdroj(Pole::Ico), Zdroj::Zaznam);

    // Another row: its values replace the first one's.
    prehled.nastavAktualniRadek(2);
    prehled.otevriZaznam(zaneprazdneni.zaber());
    EXPECT_EQ(doklad.zaznam(), u"2024000008"_s);
    EXPECT_EQ(otevira, (QList<bool>{false, false}));
    for (const auto& [pole, hodnota] : {std::pair{Pole::Ico, u"80808080"_s}, std::pair{Pole::Varsymbol, u"808"_s},
                                        std::pair{Pole::Firma, u"Osmá"_s}, std::pair{Pole::Mena, u"CZK"_s},
                                        std::pair{Pole::Doslodne, u"08.03.2024"_s}}) {
        EXPECT_EQ(doklad.text(pole), hodnota);
        EXPECT_EQ(doklad.zdroj(pole), Zdroj::Zaznam);
    }
    EXPECT_EQ(o.osoby->text(), u"Ověřuje: Žaneta Černá"_s);
    EXPECT_TRUE(o.porcis->text().isEmpty());
    EXPECT_TRUE(o.busy->isHidden());
    ASSERT_EQ(pdf.size(), 2);
    QFile f(pdf.last());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), pdfBajty);
    // Mode N, unfiled, waiting for persons: everything but "bez ověření" for the window to enable.
    ASSERT_TRUE(ovladani);
    EXPECT_TRUE(ovladani->ulozit && ovladani->overuje && ovladani->zaradit);
    EXPECT_FALSE(ovladani->bezOvereni || ovladani->zamknoutPole);
}

TEST_F(SchvaleniOkno, ActionsDoNothingWhileTheWindowIsBusy) {
    auto w = rezimN();
    // The busy state is held as long as z lives, here to the end of the test, so it covers all
    // four calls below.
    const ZaneprazdneniOkna z = w->zaneprazdni();
    ASSERT_TRUE(bool(z));
    // Both answers would let the actions go through, so an unchanged record shows that the busy
    // state stopped them and not a refusal by the user.
    dialogy.naOtazku[u"Opravdu pokračovat bez ověření?"_s] = mrYes;
    dialogy.odpovezDuvod(u"x"_s);
    // The handlers are called directly, because a click on a disabled button would do nothing and
    // so prove nothing about the check inside them.
    w->Button15Click();
    w->Button13Click();
    w->Button16Click();
    w->Button7Click();
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    // The actions must stop before asking, since a question followed by no action would mislead
    // the user.
    EXPECT_TRUE(dialogy.s(u"Opravdu pokračovat bez ověření?"_s).isEmpty());
    EXPECT_EQ(dialogy.dotazyNaDuvod, 0);
    EXPECT_FALSE(prvek<QWidget>(*w, u"JvCaptionPanel1"_s)->isVisible());
}

} // namespace

// Closing the approval view lists what its close-down will withdraw and lets the clerk stay:
// "zpět" (and a question closed without an answer) keeps the window and the records as they are;
// "zavřít" closes, and the close-down withdraws them.
TEST_F(SchvaleniOkno, ClosingListsWhatTheCloseDownWithdrawsAndZpetStays) {
    auto w = rezimN();
    otevri(*w, u"2024000010"_s);
    bezOvereni(*w);
    ASSERT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);
    const QString otazka = u"Zavřením okna se vrátí, co tato stanice rozpracovala a nezařadila:\r"
                           u"2024000010 (Desátá) – schválení bez ověření bude zrušeno\rZavřít okno?"_s;
    for (const int odpoved : {int(mrNo), int(mrCancel)}) {
        dialogy.naOtazku[otazka] = odpoved;
        w->close();
        EXPECT_TRUE(w->isVisible()) << odpoved;
        EXPECT_EQ(stav(2024000010), u"K|-||bez ověření|0"_s);
    }
    ASSERT_EQ(dialogy.s(otazka).size(), 2);
    EXPECT_EQ(dialogy.s(otazka)[0].captions, (QStringList{u"zavřít"_s, u"zpět"_s}));
    dialogy.naOtazku[otazka] = mrYes;
    w->close();
    EXPECT_FALSE(w->isVisible());
    w.reset(); // the program ends: the close-down runs
    EXPECT_EQ(stav(2024000010), u"N|-|||0"_s);
    // Records the run never touched are not listed: a run that moved nothing closes without a question.
    auto w2 = rezimN();
    dialogy.zobrazene.clear();
    w2->close();
    EXPECT_FALSE(w2->isVisible());
    EXPECT_TRUE(bez_prohlizece(dialogy.zobrazene).isEmpty());
    EXPECT_EQ(stav(2024000009), u"K|-||bez ověření|0"_s);
}

// Closing the standalone window with a loaded document that is not saved asks as leaving a row
// does; "zpět" or a question closed without an answer keeps the document. An empty window closes
// without a question.
TEST_F(SchvaleniOkno, ClosingWithALoadedDocumentAsks) {
    auto w = spust({});
    QDir().mkpath(slozka.cesta(u"vyber_dat"_s));
    const QString pdf = slozka.cesta(u"faktura.pdf"_s);
    {
        QPdfWriter pw(pdf);
        QPainter p(&pw);
        p.fillRect(100, 100, 500, 500, Qt::black);
    }
    w->nactiDoklad(pdf);
    ASSERT_FALSE(w->doklad().pdf().isEmpty());
    const QString otazka = u"Načtený doklad, zavřít okno?"_s;
    for (const int odpoved : {int(mrNo), int(mrCancel)}) {
        dialogy.naOtazku[otazka] = odpoved;
        w->close();
        EXPECT_TRUE(w->isVisible()) << odpoved;
        EXPECT_FALSE(w->doklad().pdf().isEmpty());
    }
    EXPECT_EQ(dialogy.s(otazka).size(), 2);
    dialogy.naOtazku[otazka] = mrYes;
    w->close();
    EXPECT_FALSE(w->isVisible());

    auto w2 = spust({});
    dialogy.zobrazene.clear();
    w2->close();
    EXPECT_FALSE(w2->isVisible());
    EXPECT_TRUE(bez_prohlizece(dialogy.zobrazene).isEmpty());
}

// A cancelled record opened in the approval view (the filter "zrušena, odmítnuta" on) is shown
// read-only: its four workflow buttons are disabled, also after an active record had them enabled.
TEST_F(SchvaleniOkno, CancelledRecordDisablesTheWorkflowButtons) {
    auto w = rezimN();
    otevri(*w, u"2024000010"_s);
    ASSERT_TRUE(povoleno(*w, "Button13"));
    prvek<QCheckBox>(*w, u"CheckBox1"_s)->setChecked(true);
    cekej_na_prehled(*w);
    ASSERT_TRUE(porsken(*w).contains(u"2024000005"_s));
    w->nastavAktualniRadek(int(porsken(*w).indexOf(u"2024000005"_s)));
    w->DBGrid1DblClick();
    ASSERT_EQ(w->doklad().zaznam(), u"2024000005"_s);
    for (const char* b : {"Button7", "Button15", "Button13", "Button16"})
        EXPECT_FALSE(povoleno(*w, b)) << b; // their own state, not only the panel's
}

// A right click acts on the row under the pointer: it becomes the current row before the menu
// opens. After "označit záznam jako zrušený" the overview keeps its place.
TEST_F(SchvaleniOkno, RightClickSelectsTheRowAndCancellingKeepsThePlace) {
    for (int i = 11; i <= 14; ++i)
        sql(u"insert into vorna_pdf_zasobnik (id, porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, "
            u"firma, mena, poznamka, vlozeno, pdf) select %1, 20240000%1, NULL, 'N', '', '2024-03-%1', '1', '1111', "
            u"'%1', 'Další', 'CZK', '', '2024-03-%1 09:00:00', pdf from vorna_pdf_zasobnik where porsken = 2024000010"_s
                .arg(i));
    auto w = spust({});
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    const QStringList radky = porsken(*w);
    ASSERT_GE(radky.size(), 3);
    w->nastavAktualniRadek(0);
    const QPoint bod = grid->visualRect(grid->model()->index(2, 1)).center();
    QTimer::singleShot(0, [] {
        if (QWidget* m = QApplication::activePopupWidget())
            m->close();
    });
    QContextMenuEvent menu(QContextMenuEvent::Mouse, bod, grid->viewport()->mapToGlobal(bod));
    QApplication::sendEvent(grid->viewport(), &menu);
    EXPECT_EQ(w->aktualniRadek(), 2);

    const QString cislo = radky[1];
    w->nastavAktualniRadek(1);
    dialogy.naOtazku[u"Opravdu označit záznam jako zrušený?"_s] = mrYes;
    w->zruitzznam1Click();
    cekej_na_prehled(*w);
    const QStringList potom = porsken(*w);
    ASSERT_FALSE(potom.isEmpty());
    EXPECT_EQ(w->aktualniRadek(), potom.contains(cislo) ? int(potom.indexOf(cislo)) : qMin(1, int(potom.size()) - 1));
    EXPECT_NE(w->aktualniRadek(), 0) << "not back on the first row";
}
