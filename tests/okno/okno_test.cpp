// The main window driven offscreen against the test database: layouts of the start modes,
// clearing, the type switch, the context menu, panel toggles, styles, record opening and the
// shutdown clean-up.
#include "gui/prvky/jvcaptionpanel.h"
#include "gui/prvky/jvdateedit.h"
#include "app/aplikace/aplikace.h"
#include "gui/mainwindow/pripoj.h"
#include "gui/prvky/prvky.h"
#include "gui/mainwindow/vzhled.h"
#include "core/common/dialogy_test.h"
#include "core/register/prehled_model.h"
#include "tests/okno/pristup_okna.h"
#include "tests/support/fixtures.h"
#include "tests/support/okno.h"
#include "tests/support/testdb.h"
#include "core/register/blob.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <condition_variable>
#include "gui/dialogs/velikost_okna.h"
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vorna;
using namespace vorna::test;
using namespace Qt::StringLiterals;

namespace {

// A small PDF-like file: enough for the page count of the viewer.
const QByteArray pdfBajty = "%PDF-1.4\n1 0 obj << /Type /Pages /Count 2 /Kids [] >> endobj\n%%EOF\n";

// Records of the test inbox. Series 1 and 2; porcis NULL = not filed.
const QString zaznamy = uR"(
insert into vorna_pdf_zasobnik (porsken, porcis, komplet, odmitnuta, doslodne, rada, ico, varsymbol, evcislo,
  dic, firma, vystaveno, plneni, splatnost, zaklad, dph, celkem, mena, poznamka, text_email, vlozeno_poznamka,
  vlozeno, pdf) values
 (2024000001, NULL, 'N', '', '2024-03-01', '1', '12345678', '1001', 'FA-1', 'CZ12345678', 'Alfa s.r.o.',
  '2024-02-28', '2024-02-28', '2024-03-14', 1000.00, 210.00, 1210.00, 'CZK', '', NULL, NULL,
  '2024-03-01 08:00:00', x'%1'),
 (2024000002, NULL, 'N', '', '2024-03-02', '2', '87654321', '1002', 'FA/2024/2', 'CZ87654321', 'Beta a.s.',
  '1899-12-30', NULL, '2024-04-01', 480.50, 100.90, 581.40, 'EUR', '', 'Dobrý den,\nfaktura v příloze.',
  'dodací list', '2024-03-02 10:11:12', x'%1'),
 (2024000003, 0, 'N', 'Z', '2024-03-03', '2', '11223344', '1003', 'Z-3', '', 'Gama spol.',
  '2024-03-01', '2024-03-01', '2024-03-15', 10.00, 2.10, 12.10, 'CZK', '', NULL, NULL, '2024-03-03 09:00:00', x'%1'),
 (2024000004, NULL, 'W', '', '2024-03-04', '2', '22334455', '1004', 'W-4', '', 'Delta',
  NULL, NULL, NULL, NULL, NULL, NULL, 'CZK', '', NULL, NULL, '2024-03-04 09:00:00', x'%1'),
 (2024000005, 2024000005, 'W', '', '2024-03-05', '2', '33445566', '1005', 'W-5', '', 'Epsilon',
  NULL, NULL, NULL, NULL, NULL, NULL, 'CZK', '', NULL, NULL, '2024-03-05 09:00:00', x'%1'),
 (2024000006, NULL, 'K', '', '2024-03-06', '2', '44556677', '1006', 'K-6', '', 'Zeta',
  NULL, NULL, NULL, NULL, NULL, NULL, 'CZK', 'bez ověření', NULL, NULL, '2024-03-06 09:00:00', x'%1'),
 (2024000007, 2024000007, 'K', '', '2024-03-07', '1', '55667788', '1007', 'K-7', '', 'Eta',
  NULL, NULL, NULL, NULL, NULL, NULL, 'CZK', 'bez ověření', NULL, NULL, '2024-03-07 09:00:00', x'%1');
insert into vorna_potvrzeni (osoba_id, porsken, osoba_jmeno) values
 (1, 2024000004, 'Jana Nová'), (2, 2024000004, 'Petr Malý'), (1, 2024000005, 'Jana Nová');
)"_s.arg(QString::fromLatin1(pdfBajty.toHex()));

// Common ground of the window tests. GoogleTest builds a new fixture object for each test, so the
// program folder and the dialog recorder start out new, and SetUp() puts the seven records into
// the database again. A test makes its window as a local variable, so the window is destroyed
// before the folder and the recorder it works with. The derived classes with WithParamInterface
// run the same set-up for each row of their tables.
class OknoTest : public ::testing::Test {
  protected:
    // The settings file has to be in place before a window is made, because the constructor of
    // TForm1 already reads it. A test that needs other settings writes the file again before it
    // calls spust().
    void SetUp() override {
        // The schema comes before the records: the inserts use constant record numbers and need
        // the tables free of the rows of the previous test.
        obnov_schema();
        sql(zaznamy);
        zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s));
    }

    // The usual way to get a window; `argumenty` are the program arguments in the form KEY=value,
    // an empty list being the standalone start. Tests that must see the window before its overview
    // rows arrive build TForm1 themselves instead.
    static std::unique_ptr<TForm1> spust(const QStringList& argumenty) { return spust_okno(argumenty); }

    // Finds a control by object name and class together, at any depth under the window. A right
    // name with a wrong class therefore counts as missing. The failure is recorded without ending
    // the test, so the caller gets null in that case.
    template <typename T> static T* prvek(const TForm1& w, const QString& nazev) {
        T* p = w.findChild<T*>(nazev);
        if (!p)
            ADD_FAILURE() << "no control " << nazev.toStdString();
        return p;
    }

    // Takes the record numbers in the order of the model's rows, so a comparison with a list
    // checks the filter and the sorting at once.
    static QStringList porsken(const TForm1& w) {
        QStringList s;
        const PrehledModel& m = PristupKOknu::prehled(w);
        for (int i = 0; i < m.rowCount(); ++i)
            s << m.radek(i).text(u"porsken"_s);
        return s;
    }

    // Turns a record number into a row of the current overview. The row holds only until the
    // overview is loaded again, so look it up right before use. A number that is not listed
    // records a failure and gives -1.
    static int radekZaznamu(TForm1& w, const QString& cislo) {
        for (int i = 0; i < PristupKOknu::prehled(w).rowCount(); ++i)
            if (PristupKOknu::prehled(w).radek(i).text(u"porsken"_s) == cislo)
                return i;
        ADD_FAILURE() << "record " << cislo.toStdString() << " not in the overview";
        return -1;
    }

    // Opens a record as a double click would: the handler takes the current row, so the row has to
    // be set first. The handler may refuse, for instance with a document loaded or with the window
    // busy, and several tests rely on that. Whether a record was opened is therefore read from
    // stav().otevreny_zaznam.
    void otevriZaznam(TForm1& w, const QString& cislo) {
        w.nastavAktualniRadek(radekZaznamu(w, cislo));
        w.DBGrid1DblClick();
    }

    // Dialogs other than the viewer's notice that no viewer can be embedded offscreen.
    QVector<Dialog> jineDialogy() const { return bez_prohlizece(dialogy.zobrazene); }

    // Stands for the program folder: the tests place the settings files here and find the written
    // "_opravaf.pdf" here.
    ProgramovaSlozka slozka;
    // Records the dialogs instead of showing them: messages in `zobrazene`, file dialogs in
    // `souborove`. No test has to answer one by hand.
    ZkusebniDialogy dialogy;
};

// Reads what a field shows, whatever its class. The classes are tried one after another, and
// findChild() matches the object name together with the class. An unknown name records a failure
// and returns an empty string, so a check against an empty value cannot hide the missing field.
QString text(const TForm1& w, const char* nazev) {
    const QString n = QString::fromLatin1(nazev);
    if (auto* e = w.findChild<QLineEdit*>(n))
        return e->text();
    if (auto* c = w.findChild<QComboBox*>(n))
        return c->currentText();
    if (auto* d = w.findChild<JvDateEdit*>(n))
        return d->text();
    if (auto* l = w.findChild<QLabel*>(n))
        return l->text();
    if (auto* m = w.findChild<QPlainTextEdit*>(n))
        return m->toPlainText();
    ADD_FAILURE() << "no field " << nazev;
    return {};
}

// The control's own enabled state (a disabled panel around it aside).
bool povoleno(const TForm1& w, const char* nazev) {
    // Asks for the control's own flag by measuring only up to its parent. After clearing, for
    // example, the panel JvCaptionPanel3 must be disabled while the entry fields must be enabled
    // in themselves. isEnabled() would mix the two, because it also counts disabled ancestors.
    auto* p = w.findChild<QWidget*>(QString::fromLatin1(nazev));
    if (!p) {
        ADD_FAILURE() << "no control " << nazev;
        return false;
    }
    return p->isEnabledTo(p->parentWidget());
}

// Unlike povoleno(), this is the effective state: isVisible() is true only when the control and
// its ancestors up to the shown window are visible. A control in a hidden panel therefore counts
// as hidden.
bool viditelne(const TForm1& w, const char* nazev) {
    auto* p = w.findChild<QWidget*>(QString::fromLatin1(nazev));
    if (!p) {
        ADD_FAILURE() << "no control " << nazev;
        return false;
    }
    return p->isVisible();
}

// Finds a menu entry as an object of the window, so the menu need not be open. A wrong name
// records a failure and returns null.
QAction* akce(const TForm1& w, const char* nazev) {
    auto* a = w.findChild<QAction*>(QString::fromLatin1(nazev));
    if (!a)
        ADD_FAILURE() << "no action " << nazev;
    return a;
}

// ---------------------------------------------------------------------------- layout

TEST_F(OknoTest, NavrhOknaNesePojmenovaneOvladaceSTexty) {
    auto w = spust({});
    EXPECT_EQ(w->windowTitle(), u"Vorna - zásobník PDF"_s);
    // Resizable: the original 1224 x 821 where the screen allows, else what fits (the offscreen
    // screen is smaller), never below a minimum that fits 1280 x 720 with a title bar.
    const QRect obrazovka = w->screen()->availableGeometry();
    const QRect g = w->geometry(), f = w->frameGeometry();
    const QMargins ramecek(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    EXPECT_EQ(w->size(), velikost_na_obrazovce(QSize(1224, 821), w->minimumSize(), obrazovka,
                                               ramecek.isNull() ? QMargins(8, 40, 8, 8) : ramecek));
    EXPECT_EQ(w->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    EXPECT_LE(w->minimumSizeHint().expandedTo(w->minimumSize()).width(), 1280 - 16);
    EXPECT_LE(w->minimumSizeHint().expandedTo(w->minimumSize()).height(), 720 - 48);
    EXPECT_EQ(prvek<QWidget>(*w, u"Panel3"_s)->width(), 618);
    EXPECT_EQ(prvek<QWidget>(*w, u"Panel4"_s)->width(), w->width() - 618);

    const struct {
        const char* nazev;
        const char* trida;
        const char* text;
    } ovladace[] = {
        {"JvCaptionPanel2", "JvCaptionPanel", "nové připojení"},
        {"JvCaptionPanel3", "JvCaptionPanel", "základní identifikace"},
        {"JvCaptionPanel6", "JvCaptionPanel", "schválení"},
        {"JvCaptionPanel4", "JvCaptionPanel", "přehled záznamů"},
        {"JvCaptionPanel5", "JvCaptionPanel", "potvrzení"},
        {"JvCaptionPanel7", "JvCaptionPanel", "Zpracování dokladu"},
        {"JvCaptionPanel8", "JvCaptionPanel", "Text emailu"},
        {"JvCaptionPanel9", "JvCaptionPanel", "Poznámka k připojenému dokladu"},
        {"JvCaptionPanel1", "JvCaptionPanel", "Osoby k ověření faktury"},
        {"JvCaptionPanel10", "JvCaptionPanel", "...zpracování, strpení..."},
        {"Panel1", "QLabel", "Uložení došlé PDF faktury / skenování a připojení dokladů"},
        {"Button8", "QPushButton", "z e-mailu"},
        {"Button1", "QPushButton", "ze složky"},
        {"Button2", "QPushButton", "ze skenu"},
        {"Label18", "QLabel", "Typ dokladu:"},
        {"CheckBox3", "QCheckBox", "přijatá faktura"},
        {"CheckBox4", "QCheckBox", "jiný doklad k faktuře"},
        {"Button9", "QPushButton", "další z emailu"},
        {"Button7", "QPushButton", "ověřuje"},
        {"Button16", "QPushButton", "odmítnout"},
        {"Button15", "QPushButton", "bez ověření"},
        {"Button13", "QPushButton", "zařadit"},
        {"CheckBox1", "QCheckBox", "zrušena, odmítnuta"},
        {"CheckBox2", "QCheckBox", "obsahuje poznámky"},
        {"Button4", "QPushButton", "uložit"},
        {"Button3", "QPushButton", "vyčistit"},
        {"Button11", "QPushButton", "poznámka k dokladu"},
        {"Button10", "QPushButton", "text z emailu"},
        {"Button14", "QPushButton", "nezpracované"},
        {"Button12", "QPushButton", "PDF šířka"},
        {"Button5", "QPushButton", "uložit"},
        {"Button6", "QPushButton", "storno"},
        {"Panel8", "QLabel", "..."},
        {"JvSpecialProgress1", "QProgressBar", "...vyhledávám..."},
    };
    for (const auto& o : ovladace) {
        QObject* p = w->findChild<QObject*>(QString::fromLatin1(o.nazev));
        ASSERT_NE(p, nullptr) << o.nazev;
        EXPECT_STREQ(p->metaObject()->className(), o.trida) << o.nazev;
        QString t;
        if (auto* c = qobject_cast<JvCaptionPanel*>(p))
            t = c->caption();
        else if (auto* b = qobject_cast<QAbstractButton*>(p))
            t = b->text();
        else if (auto* l = qobject_cast<QLabel*>(p))
            t = l->text();
        else if (auto* g = qobject_cast<QProgressBar*>(p))
            t = g->format();
        EXPECT_EQ(t, QString::fromUtf8(o.text)) << o.nazev;
    }
    for (const char* n : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit11"})
        EXPECT_NE(w->findChild<QLineEdit*>(QString::fromLatin1(n)), nullptr) << n;
    for (const char* n : {"JvDateEdit1", "JvDateEdit2", "JvDateEdit3", "JvDateEdit4"})
        EXPECT_NE(w->findChild<JvDateEdit*>(QString::fromLatin1(n)), nullptr) << n;
    for (const char* n : {"Memo1", "Memo2", "Memo3"})
        EXPECT_NE(w->findChild<QPlainTextEdit*>(QString::fromLatin1(n)), nullptr) << n;
    EXPECT_NE(w->findChild<TShape*>(u"Shape1"_s), nullptr);
    EXPECT_NE(w->findChild<QLabel*>(u"mess_id"_s), nullptr);
    EXPECT_NE(w->findChild<QToolButton*>(u"tlfok"_s), nullptr);

    // Positions of the designer layout inside their panels.
    EXPECT_EQ(prvek<QWidget>(*w, u"Button8"_s)->geometry(), QRect(32, 42, 186, 80));
    EXPECT_EQ(prvek<QWidget>(*w, u"GroupBox1"_s)->geometry(), QRect(203, 164, 395, 28));
    EXPECT_EQ(prvek<QWidget>(*w, u"Edit5"_s)->geometry(), QRect(175, 161, 418, 26));
    EXPECT_EQ(prvek<QWidget>(*w, u"Button3"_s)->geometry(), QRect(329, 5, 276, 69));
    // 20 px more than the original for the line of the registries' answers under "Typ dokladu".
    EXPECT_EQ(prvek<QWidget>(*w, u"JvCaptionPanel2"_s)->height(), 220);
    EXPECT_EQ(prvek<QWidget>(*w, u"JvCaptionPanel3"_s)->height(), 303);
    EXPECT_EQ(prvek<QWidget>(*w, u"JvCaptionPanel5"_s)->height(), 88);

    // Lists of the two editable list fields.
    auto* rada = prvek<QComboBox>(*w, u"Edit10"_s);
    QStringList polozky;
    for (int i = 0; i < rada->count(); ++i)
        polozky << rada->itemText(i);
    EXPECT_EQ(polozky, (QStringList{{}, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    auto* mena = prvek<QComboBox>(*w, u"Edit9"_s);
    EXPECT_EQ(mena->count(), 2);
    EXPECT_EQ(mena->itemText(0), u"CZK"_s);
    EXPECT_EQ(mena->itemText(1), u"EUR"_s);

    // Menus in their order.
    QStringList menu1, menu2;
    for (QAction* a : PristupKOknu::popupMenu1(*w)->actions())
        menu1 << (a->isSeparator() ? u"-"_s : a->objectName() + u"="_s + a->text());
    for (QAction* a : PristupKOknu::popupMenu2(*w)->actions())
        menu2 << (a->isSeparator() ? u"-"_s : a->objectName() + u"="_s + a->text());
    EXPECT_EQ(menu1, (QStringList{u"zobrazitzznam1=zobrazit, nebo opravit záznam"_s,
                                  u"zruitzznam1=označit záznam jako zrušený"_s, u"-"_s,
                                  u"novpipojenPDFfaktury1=připojit k fakturám"_s}));
    EXPECT_EQ(menu2, (QStringList{u"zobrazitodmtnut1=protokol přijatých PDF emailem"_s, u"-"_s,
                                  u"zmnaskinu1=přepnutí vzhledu aplikace"_s}));

    // The overview columns.
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    const QStringList tituly{u"pořadí"_s, u"přijato dne"_s, u"řada"_s, u"ičo"_s, u"var.symbol"_s, u"firma"_s};
    const int sirky[] = {86, 72, 28, 68, 67, 201};
    ASSERT_EQ(grid->model()->columnCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(grid->model()->headerData(i, Qt::Horizontal).toString(), tituly[i]);
        // At least the layout's widths; wider where the values need it (see the test below).
        EXPECT_GE(grid->columnWidth(i), sirky[i]);
        EXPECT_TRUE(grid->model()->headerData(i, Qt::Horizontal, Qt::FontRole).value<QFont>().italic());
    }
    EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(jineDialogy().isEmpty());
}

// One start of the program and what the window must look like afterwards. The rows are listed at
// the INSTANTIATE_TEST_SUITE_P of RezimyStartu.
struct RozvrzeniRezimu {
    // Also becomes the end of the test's name, so it has to be unique in the table and may hold
    // only letters, digits and underscores.
    const char* nazev;
    QStringList argumenty;
    QStringList prehled; // porsken listed, newest first
    bool schvalovani;    // the approval view
    bool schvaleni; // "schválení" shown: the approval view shows it, opening a record without a note hides it
    const char* otevreny; // record opened at start ("" none)
    // Opening a record decides these. Mode N opens 2024000006, whose `komplet` is 'K', so
    // "ověřuje" and "bez ověření" are off while "zařadit" and "odmítnout" are on. With nothing
    // opened all four stay off.
    bool workflow[4];     // Button7, Button15, Button13, Button16 enabled after the start
};

// GoogleTest finds this by the type of the argument, so it has to stay in the namespace of the
// struct. Without it a failed case would be printed as raw bytes.
void PrintTo(const RozvrzeniRezimu& r, std::ostream* os) {
    *os << r.nazev;
}

class RezimyStartu : public OknoTest, public ::testing::WithParamInterface<RozvrzeniRezimu> {};

TEST_P(RezimyStartu, RozvrzeniAPrehled) {
    const RozvrzeniRezimu& r = GetParam();
    auto w = spust(r.argumenty);
    EXPECT_EQ(porsken(*w), r.prehled);
    EXPECT_EQ(viditelne(*w, "JvCaptionPanel2"), !r.schvalovani);
    EXPECT_EQ(viditelne(*w, "JvCaptionPanel5"), !r.schvalovani);
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel4"));
    EXPECT_EQ(viditelne(*w, "Panel6"), r.schvalovani);
    EXPECT_EQ(viditelne(*w, "Button14"), !r.schvalovani);
    EXPECT_EQ(prvek<QPlainTextEdit>(*w, u"Memo3"_s)->isReadOnly(), r.schvalovani);
    // The note of an attached document is shown only for an opened record that has one.
    const bool poznamkaDokladu = !w->doklad().zaznam().isEmpty() &&
                                 !PristupKOknu::zaznam(*w).text(u"vlozeno_poznamka"_s).isEmpty();
    EXPECT_EQ(viditelne(*w, "JvCaptionPanel9"), poznamkaDokladu);
    EXPECT_EQ(viditelne(*w, "JvCaptionPanel6"), r.schvaleni);
    EXPECT_FALSE(viditelne(*w, "tlfok"));
    EXPECT_EQ(w->doklad().zaznam(), QString::fromLatin1(r.otevreny));
    EXPECT_EQ(povoleno(*w, "Button7"), r.workflow[0]);
    EXPECT_EQ(povoleno(*w, "Button15"), r.workflow[1]);
    EXPECT_EQ(povoleno(*w, "Button13"), r.workflow[2]);
    EXPECT_EQ(povoleno(*w, "Button16"), r.workflow[3]);
    EXPECT_TRUE(w->findChild<QTimer*>(u"Timer1"_s)->isActive());
    EXPECT_TRUE(w->findChild<QTimer*>(u"Timer1"_s)->isSingleShot());
    // In every start mode other than the standalone start the context menu never opens.
    EXPECT_EQ(w->PopupMenu1Popup(), !r.schvalovani);
    EXPECT_TRUE(jineDialogy().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Okno, RezimyStartu,
    ::testing::Values(RozvrzeniRezimu{"standalone",
                                      {},
                                      {u"2024000003"_s, u"2024000002"_s, u"2024000001"_s},
                                      false,
                                      false,
                                      "",
                                      {false, false, false, false}},
                      // A record number without a start mode is ignored.
                      RozvrzeniRezimu{"porcis_without_mode",
                                      {u"PORCIS=2024000005"_s},
                                      {u"2024000003"_s, u"2024000002"_s, u"2024000001"_s},
                                      false,
                                      false,
                                      "",
                                      {false, false, false, false}},
                      // Mode N: the unfiled records of the series; the first one (approved) is opened.
                      RozvrzeniRezimu{"mode_N",
                                      {u"VORNA=N"_s, u"RADA=2"_s},
                                      {u"2024000006"_s, u"2024000004"_s, u"2024000002"_s},
                                      true,
                                      true,
                                      "2024000006",
                                      {false, false, true, true}},
                      // "n" is no mode letter: the default condition, still the approval view.
                      RozvrzeniRezimu{"mode_lower_n",
                                      {u"VORNA=n"_s, u"RADA=2"_s},
                                      {u"2024000003"_s, u"2024000002"_s, u"2024000001"_s},
                                      true,
                                      false,
                                      "2024000003",
                                      {false, false, false, false}},
                      RozvrzeniRezimu{"mode_W",
                                      {u"VORNA=W"_s, u"RADA=2"_s},
                                      {u"2024000005"_s},
                                      true,
                                      false,
                                      "2024000005",
                                      {true, false, false, false}},
                      RozvrzeniRezimu{"mode_K",
                                      {u"VORNA=K"_s, u"RADA=2"_s},
                                      {u"2024000006"_s},
                                      true,
                                      true,
                                      "2024000006",
                                      {false, false, false, false}},
                      RozvrzeniRezimu{"mode_K_series_1",
                                      {u"VORNA=K"_s, u"RADA=1"_s},
                                      {u"2024000007"_s},
                                      true,
                                      true,
                                      "2024000007",
                                      {false, false, false, false}},
                      RozvrzeniRezimu{"mode_N_empty_series",
                                      {u"VORNA=N"_s, u"RADA=5"_s},
                                      {},
                                      true,
                                      true,
                                      "",
                                      {false, false, false, false}}),
    [](const auto& i) { return std::string(i.param.nazev); });

// The overview's columns hold their widest values whole: a 10-digit variable symbol (it used to
// show as "2026000…"), a 10-digit porsken, a date and an IČ, in the grid's font.
TEST_F(OknoTest, OverviewColumnsShowTheirValuesWhole) {
    sql(u"insert into vorna_pdf_zasobnik (porsken, komplet, odmitnuta, doslodne, rada, ico, varsymbol, firma, "
        u"vlozeno) values (2026999999, 'N', '', '2026-12-28', '5', '88888888', '2026000999', 'Široká firma', "
        u"'2026-12-28 08:00:00')"_s);
    auto w = spust({});
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    const int r = radekZaznamu(*w, u"2026999999"_s);
    ASSERT_GE(r, 0);
    const QFontMetrics fm(grid->font());
    // The item delegate's text margins on both sides.
    const int okraj = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    for (int sloupec = 0; sloupec < 5; ++sloupec) {
        const QString text = grid->model()->index(r, sloupec).data().toString();
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(text.isEmpty());
        EXPECT_LE(fm.horizontalAdvance(text) + okraj, grid->columnWidth(sloupec)) << "cut off";
        const QString titulek = grid->model()->headerData(sloupec, Qt::Horizontal).toString();
        EXPECT_LE(QFontMetrics(grid->horizontalHeader()->font()).horizontalAdvance(titulek),
                  grid->columnWidth(sloupec));
    }
}

TEST_F(OknoTest, RezimNPovoliOverovaniPodleZaznamu) {
    // The start has already opened 2024000006, the first row. The records below are opened over it
    // without clearing in between, so each opening must set the buttons anew.
    auto w = spust({u"VORNA=N"_s, u"RADA=2"_s});
    // A record without verification, not filed: every workflow button.
    otevriZaznam(*w, u"2024000002"_s);
    EXPECT_TRUE(povoleno(*w, "Button7"));
    EXPECT_TRUE(povoleno(*w, "Button15"));
    EXPECT_TRUE(povoleno(*w, "Button13"));
    EXPECT_TRUE(povoleno(*w, "Button16"));
    // With a record open no new document may be brought in, so the buttons for a folder and a scan
    // are off, while saving is on.
    EXPECT_FALSE(povoleno(*w, "Button1"));
    EXPECT_FALSE(povoleno(*w, "Button2"));
    EXPECT_TRUE(povoleno(*w, "Button4"));
    // Waiting for persons: "ověřuje" again, no "bez ověření"; the persons line lists them.
    otevriZaznam(*w, u"2024000004"_s);
    EXPECT_TRUE(povoleno(*w, "Button7"));
    EXPECT_FALSE(povoleno(*w, "Button15"));
    // The names come from the two rows of vorna_potvrzeni that belong to this record, joined by a
    // comma.
    EXPECT_EQ(text(*w, "Label15"), u"Ověřuje: Jana Nová, Petr Malý"_s);
    EXPECT_TRUE(jineDialogy().isEmpty());
}

TEST_F(OknoTest, ZobrazeniZaznamu) {
    auto w = spust({u"VORNA=N"_s, u"PORCIS=2024000005"_s});
    EXPECT_EQ(porsken(*w), QStringList{u"2024000005"_s});
    EXPECT_EQ(w->doklad().zaznam(), u"2024000005"_s);
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel4"));
    EXPECT_FALSE(viditelne(*w, "Panel6"));
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel5"));
    EXPECT_FALSE(viditelne(*w, "Button14"));
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel2"));
    EXPECT_FALSE(povoleno(*w, "Button8"));
    EXPECT_FALSE(povoleno(*w, "Button15"));
    EXPECT_FALSE(akce(*w, "zobrazitodmtnut1")->isEnabled());
    // "schválení" is shown even with an empty note and takes the free height.
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel6"));
    EXPECT_GT(prvek<QWidget>(*w, u"JvCaptionPanel6"_s)->height(), 105);
    EXPECT_FALSE(prvek<QPlainTextEdit>(*w, u"Memo3"_s)->isReadOnly());
    EXPECT_EQ(text(*w, "Edit5"), u"Epsilon"_s);
    EXPECT_EQ(text(*w, "Edit11"), u"2024000005"_s);
    EXPECT_EQ(text(*w, "Label15"), u"Ověřuje: Jana Nová"_s);
    EXPECT_FALSE(w->PopupMenu1Popup());
    // No update check in the record view.
    EXPECT_FALSE(w->findChild<QTimer*>(u"Timer1"_s)->isActive());
    EXPECT_TRUE(jineDialogy().isEmpty());
}

// The record view of a record that is not in the inbox says so and still fills the window.
TEST_F(OknoTest, ZobrazeniNeexistujicihoZaznamu) {
    auto w = spust({u"VORNA=N"_s, u"PORCIS=2099000001"_s});
    EXPECT_TRUE(porsken(*w).isEmpty());
    EXPECT_TRUE(w->doklad().zaznam().isEmpty());
    ASSERT_EQ(jineDialogy().size(), 1);
    EXPECT_EQ(jineDialogy()[0].text,
              u"Záznam s číslem 2099000001 (parametr PORCIS) v zásobníku PDF dokladů není."_s);
    EXPECT_EQ(jineDialogy()[0].druh, DruhDialogu::Informace);
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel4"));
    // "schválení" takes the height the hidden overview leaves free, down to the bottom of the window.
    auto* schvaleni = prvek<QWidget>(*w, u"JvCaptionPanel6"_s);
    EXPECT_TRUE(schvaleni->isVisible());
    EXPECT_GT(schvaleni->height(), 105);
    const int spodek = schvaleni->mapTo(w.get(), QPoint(0, schvaleni->height())).y();
    EXPECT_GE(spodek, w->height() - 20);
    EXPECT_FALSE(povoleno(*w, "Button4"));
}

TEST_F(OknoTest, ChybaDatabazePriZobrazeniNechaOknoOtevrene) {
    zapis_nastaveni_testdb(slozka.cesta(u"vorna.ini"_s), 1); // nobody listens on port 1
    auto w = spust({});
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_TRUE(dialogy.zobrazene[0].obecnaChyba);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(PristupKOknu::prehled(*w).rowCount(), 0);
    EXPECT_FALSE(w->findChild<QTimer*>(u"Timer1"_s)->isActive());
    // The clearing before the query ran.
    EXPECT_EQ(text(*w, "Edit9"), u"CZK"_s);
}

// A start whose database cannot be reached says first which server and which settings file.
TEST_F(OknoTest, ChybaPripojeniPriStartuJmenujeServerANastaveni) {
    // Goes through both files that may carry the connection settings. The message has to name the
    // one that was really used, so each round leaves the section [LogOn] in one file.
    DbNastaveni n = nastaveni_testdb();
    n.port = 1; // nobody listens there
    for (const char* soubor : {"vorna.ini", "vornafpdf.ini"}) {
        SCOPED_TRACE(soubor);
        // SetUp() wrote this file with a working connection. Left in place, it would supply the
        // settings in the second round. In the first round it is written again two lines further
        // on.
        QFile::remove(slozka.cesta(u"vorna.ini"_s));
        // Password and database name are left out, because the connection fails before a login.
        // Inside the loop this variable hides the helper function text().
        const QString text = u"[LogOn]\r\nIP=%1\r\nUser=%2\r\nSQLport=1\r\n"_s.arg(n.host, n.user);
        zapis(slozka.cesta(QString::fromLatin1(soubor)), text.toLatin1());
        // The recorder belongs to the fixture and keeps the message of the previous round, which
        // would spoil the count below.
        dialogy.zobrazene.clear();
        auto w = spust({});
        ASSERT_EQ(dialogy.zobrazene.size(), 1);
        const QString zprava = dialogy.zobrazene[0].text;
        // The parts of the message are separated by a carriage return: section 0 is the program's
        // own sentence, the rest is checked after it.
        const QString prvni = zprava.section(u'\r', 0, 0);
        EXPECT_EQ(
            prvni,
            u"Nelze se připojit k databázi na serveru %1:1 (nastavení v souboru %2, oddíl [LogOn])."_s.arg(
                n.host, QString::fromLatin1(soubor)));
        // The client library's own message follows.
        EXPECT_FALSE(zprava.section(u'\r', 1).trimmed().isEmpty()) << zprava.toStdString();
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(OknoTest, PortKteryNeniCislemZastaviVytvoreniOkna) {
    zapis(slozka.cesta(u"vorna.ini"_s), "[LogOn]\r\nIP=127.0.0.1\r\nSQLport=33x6\r\n");
    // The start fails where the settings are read: the application object the window is made over.
    EXPECT_THROW(TForm1(std::make_unique<vorna::Aplikace>(QStringList{})), ChybaPrevodu);
}

// ---------------------------------------------------------------------------- clearing

void ocekavejVycisteno(const TForm1& w) {
    EXPECT_EQ(text(w, "Edit9"), u"CZK"_s);
    EXPECT_EQ(w.findChild<JvDateEdit*>(u"JvDateEdit4"_s)->date(), QDate::currentDate());
    for (const char* p :
         {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Edit8", "Edit11", "Edit10",
          "JvDateEdit1", "JvDateEdit2", "JvDateEdit3", "Panel2", "Label15", "mess_id", "Memo2", "Memo3"})
        EXPECT_EQ(text(w, p), QString()) << p;
    for (const char* p : {"JvDateEdit4", "Edit10", "Edit3", "Edit1", "Edit2", "Edit4", "Edit5", "JvDateEdit1",
                          "JvDateEdit2", "JvDateEdit3", "Edit6", "Edit7", "Edit8", "Edit9"})
        EXPECT_TRUE(povoleno(w, p)) << p;
    auto* c3 = w.findChild<QCheckBox*>(u"CheckBox3"_s);
    auto* c4 = w.findChild<QCheckBox*>(u"CheckBox4"_s);
    EXPECT_FALSE(c3->isChecked());
    EXPECT_FALSE(c4->isChecked());
    EXPECT_FALSE(povoleno(w, "GroupBox1"));
    EXPECT_TRUE(viditelne(w, "JvCaptionPanel3"));
    EXPECT_FALSE(povoleno(w, "JvCaptionPanel3"));
    for (const char* b :
         {"Button4", "Button7", "Button13", "Button15", "Button16", "Button10", "Button11", "Button12"})
        EXPECT_FALSE(povoleno(w, b)) << b;
    EXPECT_TRUE(povoleno(w, "Button1"));
    EXPECT_TRUE(povoleno(w, "Button2"));
    for (const char* p : {"JvCaptionPanel8", "JvCaptionPanel9", "JvCaptionPanel6", "tlfok"})
        EXPECT_FALSE(viditelne(w, p)) << p;
    const StavOkna& s = w.stav();
    EXPECT_TRUE(w.doklad().pdf().isEmpty());
    EXPECT_TRUE(w.doklad().zaznam().isEmpty());
    EXPECT_FALSE(s.jen_cteni);
    EXPECT_FALSE(s.rusi);
    EXPECT_FALSE(w.doklad().nahradaPdf());
    EXPECT_FALSE(PristupKOknu::ceka(w));
    EXPECT_FALSE(s.cisti);
}

TEST_F(OknoTest, VycisteniPoOtevrenemZaznamu) {
    auto w = spust({});
    ocekavejVycisteno(*w);
    otevriZaznam(*w, u"2024000002"_s);
    ASSERT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    prvek<QLabel>(*w, u"mess_id"_s)->setText(u"<abc@example.org>"_s);
    PristupKOknu::ceka(*w) = true;
    PristupKOknu::nastavNahradu(*w, true);
    prvek<QPushButton>(*w, u"Button10"_s)->click();
    ASSERT_TRUE(viditelne(*w, "JvCaptionPanel8"));
    prvek<QPlainTextEdit>(*w, u"Memo1"_s)->setPlainText(u"bez ověření"_s);
    prvek<QPushButton>(*w, u"Button3"_s)->click();
    ocekavejVycisteno(*w);
    // The type boxes cannot be clicked after clearing.
    prvek<QCheckBox>(*w, u"CheckBox3"_s)->click();
    EXPECT_FALSE(prvek<QCheckBox>(*w, u"CheckBox3"_s)->isChecked());
    // The note of "schválení" stays in its memo; only the panel is hidden.
    EXPECT_EQ(prvek<QPlainTextEdit>(*w, u"Memo1"_s)->toPlainText(), u"bez ověření"_s);
    EXPECT_TRUE(jineDialogy().isEmpty());
}

TEST_F(OknoTest, VycisteniZJinehoDokladuNechaVicenasobnyVyber) {
    auto w = spust({});
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QCheckBox>(*w, u"CheckBox4"_s)->click();
    ASSERT_TRUE(w->vicenasobnyVyber());
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->vybraneRadky(), (QList<int>{0, 2}));

    w->Button3Click();
    EXPECT_TRUE(w->vicenasobnyVyber());
    EXPECT_TRUE(w->vybraneRadky().isEmpty());
    EXPECT_TRUE(w->stav().jiny_doklad); // clearing leaves the other-document flag
    EXPECT_FALSE(prvek<QCheckBox>(*w, u"CheckBox4"_s)->isChecked());

    // Opening a record returns to single selection.
    otevriZaznam(*w, u"2024000001"_s);
    EXPECT_FALSE(w->vicenasobnyVyber());
    EXPECT_FALSE(w->stav().jiny_doklad);
}

// ---------------------------------------------------------------------------- type switch

struct PrepnutiTypu {
    // Ends the test's name, so it must be unique and made of letters, digits and underscores.
    const char* nazev;
    // The clicks in their order, one character for each: "34" means the invoice box and then the
    // other one.
    const char* kliky;   // '3' = CheckBox3, '4' = CheckBox4
    bool faktura;        // CheckBox3 ticked at the end (CheckBox4 the opposite)
    bool tlacitkaEmailu; // Button10 and Button11 enabled at the end
};

void PrintTo(const PrepnutiTypu& p, std::ostream* os) {
    *os << p.nazev;
}

// The same fixture as the other window tests, run once for each sequence of clicks.
class TypDokladu : public OknoTest, public ::testing::WithParamInterface<PrepnutiTypu> {};

TEST_P(TypDokladu, DvoucestnyPrepinac) {
    const PrepnutiTypu& p = GetParam();
    auto w = spust({});
    // A loaded e-mail document: the pipeline enabled the group and both e-mail buttons.
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QPushButton>(*w, u"Button10"_s)->setEnabled(true);
    prvek<QPushButton>(*w, u"Button11"_s)->setEnabled(true);
    auto* c3 = prvek<QCheckBox>(*w, u"CheckBox3"_s);
    auto* c4 = prvek<QCheckBox>(*w, u"CheckBox4"_s);
    for (const char* k = p.kliky; *k; ++k) {
        (*k == '3' ? c3 : c4)->click();
        EXPECT_NE(c3->isChecked(), c4->isChecked()) << "after click " << (k - p.kliky + 1);
    }
    EXPECT_EQ(c3->isChecked(), p.faktura);
    EXPECT_EQ(c4->isChecked(), !p.faktura);
    EXPECT_EQ(w->stav().jiny_doklad, !p.faktura);
    EXPECT_EQ(viditelne(*w, "JvCaptionPanel3"), p.faktura);
    EXPECT_EQ(povoleno(*w, "JvCaptionPanel3"), p.faktura);
    EXPECT_EQ(w->vicenasobnyVyber(), !p.faktura);
    EXPECT_EQ(povoleno(*w, "Button10"), p.tlacitkaEmailu);
    EXPECT_EQ(povoleno(*w, "Button11"), p.tlacitkaEmailu);
    // "IČ" is empty: the phone QR icon shows with an invoice.
    EXPECT_EQ(viditelne(*w, "tlfok"), p.faktura);
    // "Přijato dne" keeps its state through the repaint.
    EXPECT_TRUE(povoleno(*w, "JvDateEdit4"));
}

// From the second click on, a click flips the type whichever box it hits, since clicking the
// ticked box unticks it and ticks the other. "3443" therefore goes invoice, other, invoice, other
// and ends with the e-mail buttons off. "44" ends as an invoice with the buttons on.
INSTANTIATE_TEST_SUITE_P(Okno, TypDokladu,
                         ::testing::Values(PrepnutiTypu{"invoice", "3", true, true},
                                           // from no choice the e-mail buttons stay as they were
                                           PrepnutiTypu{"other", "4", false, true},
                                           PrepnutiTypu{"ticked_invoice_again", "33", false, false},
                                           PrepnutiTypu{"ticked_other_again", "44", true, true},
                                           PrepnutiTypu{"invoice_then_other", "34", false, false},
                                           PrepnutiTypu{"other_then_invoice", "43", true, true},
                                           PrepnutiTypu{"three_flips", "333", true, true},
                                           PrepnutiTypu{"mixed", "3443", false, false}),
                         [](const auto& i) { return std::string(i.param.nazev); });

TEST_F(OknoTest, PrijatoDneZustaneZakazanePoVolbeTypu) {
    auto w = spust({});
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<JvDateEdit>(*w, u"JvDateEdit4"_s)->setEnabled(false);
    prvek<QCheckBox>(*w, u"CheckBox3"_s)->click();
    EXPECT_FALSE(povoleno(*w, "JvDateEdit4"));
    // With "IČ" filled the phone icon stays hidden.
    w->Button3Click();
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QLineEdit>(*w, u"Edit3"_s)->setText(u"12345678"_s);
    prvek<QCheckBox>(*w, u"CheckBox3"_s)->click();
    EXPECT_FALSE(viditelne(*w, "tlfok"));
}

// ---------------------------------------------------------------------------- phone icon

TEST_F(OknoTest, IkonaTelefonuJenVSamostatnemStartu) {
    // The icon needs the standalone start and an empty "IČ"; spaces alone count as empty. The last
    // two rows have an empty "IČ" and still show no icon, because of their start mode.
    struct {
        QStringList argumenty;
        const char* ico;
        bool ukazana;
    } pripady[] = {
        {{}, "", true},
        {{}, "   ", true},
        {{}, "12345678", false},
        {{u"VORNA=N"_s, u"RADA=1"_s}, "", false},
        {{u"VORNA=K"_s, u"RADA=1"_s}, "", false},
    };
    for (const auto& p : pripady) {
        auto w = spust(p.argumenty);
        // The text has to be there before the call, because akt_tel() decides from the field at
        // that moment.
        prvek<QLineEdit>(*w, u"Edit3"_s)->setText(QString::fromLatin1(p.ico));
        w->akt_tel(true);
        EXPECT_EQ(viditelne(*w, "tlfok"), p.ukazana)
            << p.argumenty.join(u' ').toStdString() << " ico=" << p.ico;
        if (p.ukazana) {
            EXPECT_TRUE(povoleno(*w, "tlfok"));
        }
        w->akt_tel(false);
        EXPECT_FALSE(viditelne(*w, "tlfok"));
        // The enabled state is checked in the standalone start only; in the other modes
        // akt_tel(false) leaves the icon as it is, which the end of the test shows.
        if (w->samostatny()) {
            EXPECT_FALSE(povoleno(*w, "tlfok"));
        }
    }
    // Outside the standalone start "false" leaves the icon too.
    auto w = spust({u"VORNA=N"_s, u"RADA=1"_s});
    // Shown by hand, because these modes do not show it themselves. A call that did something
    // would now hide it.
    prvek<QToolButton>(*w, u"tlfok"_s)->show();
    w->akt_tel(false);
    EXPECT_TRUE(viditelne(*w, "tlfok"));
}

// ---------------------------------------------------------------------------- context menu

TEST_F(OknoTest, KontextoveMenuPrehledu) {
    auto w = spust({});
    QAction* zobrazit = akce(*w, "zobrazitzznam1");
    QAction* zrusit = akce(*w, "zruitzznam1");
    QAction* pripojit = akce(*w, "novpipojenPDFfaktury1");
    QAction* oddelovac = w->findChild<QAction*>(u"N1"_s);
    ASSERT_NE(oddelovac, nullptr);

    // A loaded other document: only "připojit k fakturám", its enabled state left alone.
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QCheckBox>(*w, u"CheckBox4"_s)->click();
    pripojit->setEnabled(false);
    EXPECT_TRUE(w->PopupMenu1Popup());
    EXPECT_FALSE(zobrazit->isVisible());
    EXPECT_FALSE(zrusit->isVisible());
    EXPECT_FALSE(oddelovac->isVisible());
    EXPECT_TRUE(pripojit->isVisible());
    EXPECT_FALSE(pripojit->isEnabled());

    // A loaded invoice: no menu.
    prvek<QCheckBox>(*w, u"CheckBox4"_s)->click();
    ASSERT_TRUE(prvek<QCheckBox>(*w, u"CheckBox3"_s)->isChecked());
    EXPECT_FALSE(w->PopupMenu1Popup());

    // No document: all four entries again.
    w->Button3Click();
    w->nastavAktualniRadek(radekZaznamu(*w, u"2024000001"_s));
    EXPECT_TRUE(w->PopupMenu1Popup());
    for (QAction* a : {zobrazit, zrusit, oddelovac, pripojit})
        EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(zrusit->isEnabled());
    EXPECT_TRUE(pripojit->isEnabled());
    EXPECT_EQ(zobrazit->text(), u"zobrazit, nebo opravit záznam"_s);

    // A cancelled row.
    w->nastavAktualniRadek(radekZaznamu(*w, u"2024000003"_s));
    EXPECT_TRUE(w->PopupMenu1Popup());
    EXPECT_FALSE(zrusit->isEnabled());
    EXPECT_FALSE(pripojit->isEnabled());
    EXPECT_EQ(zobrazit->text(), u"zobrazit záznam"_s);

    // The right click opens the menu through the same rule.
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    emit grid->customContextMenuRequested(QPoint(10, 10));
    EXPECT_TRUE(PristupKOknu::popupMenu1(*w)->isVisible());
    PristupKOknu::popupMenu1(*w)->close();
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    emit grid->customContextMenuRequested(QPoint(10, 10));
    EXPECT_FALSE(PristupKOknu::popupMenu1(*w)->isVisible());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
}

// ---------------------------------------------------------------------------- panel toggles

TEST_F(OknoTest, PrepinaniPanelu) {
    auto w = spust({});
    // "poznámka k dokladu" with nothing loaded and no record open does nothing.
    w->Button11Click();
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel9"));
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    w->Button11Click();
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel9"));
    PristupKOknu::nastavPdf(*w, QString());
    w->Button11Click(); // hiding needs no document
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel9"));

    otevriZaznam(*w, u"2024000001"_s);
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel9")); // the record has no note
    prvek<QPushButton>(*w, u"Button11"_s)->click();
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel9"));
    prvek<JvCaptionPanel>(*w, u"JvCaptionPanel9"_s)->findChild<QToolButton*>(u"zavrit"_s)->click();
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel9"));

    prvek<QPushButton>(*w, u"Button10"_s)->setEnabled(true);
    prvek<QPushButton>(*w, u"Button10"_s)->click();
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel8"));
    prvek<QPushButton>(*w, u"Button10"_s)->click();
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel8"));
    prvek<QPushButton>(*w, u"Button10"_s)->click();
    prvek<JvCaptionPanel>(*w, u"JvCaptionPanel8"_s)->findChild<QToolButton*>(u"zavrit"_s)->click();
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel8"));
}

TEST_F(OknoTest, EnterPosunePoleJakoTab) {
    auto w = spust({});
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QCheckBox>(*w, u"CheckBox3"_s)->click();
    QApplication::setActiveWindow(w.get());
    auto* ico = prvek<QLineEdit>(*w, u"Edit3"_s);
    ico->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), ico);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(ico, &enter);
    EXPECT_EQ(QApplication::focusWidget(), prvek<QLineEdit>(*w, u"Edit1"_s));
    // A memo keeps Enter for a new line.
    auto* memo = prvek<QPlainTextEdit>(*w, u"Memo3"_s);
    prvek<QWidget>(*w, u"JvCaptionPanel9"_s)->show();
    memo->setFocus();
    QCoreApplication::processEvents();
    QKeyEvent enter2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
    QApplication::sendEvent(memo, &enter2);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    EXPECT_EQ(memo->toPlainText(), u"\n"_s);
}

// ---------------------------------------------------------------------------- styles

QColor pruh(const TForm1& w, const char* panel) {
    // The colour of a caption strip. The panel has to exist, as the pointer is used without a
    // check.
    return w.findChild<JvCaptionPanel*>(QString::fromLatin1(panel))->captionColor();
}

void ocekavejAkcent(const TForm1& w, const QColor& c) {
    // The accent colour has to reach the caption strips, the frame of "Shape1" and the text of two
    // labels. "JvCaptionPanel10" is not among the panels compared here.
    for (const char* p :
         {"JvCaptionPanel1", "JvCaptionPanel2", "JvCaptionPanel3", "JvCaptionPanel4", "JvCaptionPanel5",
          "JvCaptionPanel6", "JvCaptionPanel7", "JvCaptionPanel8", "JvCaptionPanel9"})
        EXPECT_EQ(pruh(w, p), c) << p;
    EXPECT_EQ(w.findChild<TShape*>(u"Shape1"_s)->penColor(), c);
    for (const char* l : {"Label1", "Label2"})
        EXPECT_EQ(w.findChild<QLabel*>(QString::fromLatin1(l))->palette().color(QPalette::WindowText), c)
            << l;
}

QByteArray obsah(const QString& path) {
    // Reads the raw bytes, so the line ends \r\n are compared exactly. A file that cannot be
    // opened gives an empty array, which then fails the comparison with the expected content.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(OknoTest, StylBezUlozenehoZacinaCoral) {
    // The style belongs to the whole process and outlives a window. Another one is set first, so
    // "Coral" can only come from the start itself.
    pouzij_styl(u"Amethyst Kamri"_s);
    auto w = spust({});
    EXPECT_EQ(aktivni_styl(), u"Coral"_s);
    EXPECT_EQ(w->stav().styl, 0);
    ocekavejAkcent(*w, barva_zamereni());
    // A start without a stored style writes the chosen index at once, not just after a switch.
    EXPECT_TRUE(obsah(slozka.cesta(u"vornafpdf.ini"_s)).contains("Aktivni_skin=0"));

    // The order of the switches from index 0. The eighth entry repeats the first one to show that
    // the cycle goes on after returning to the beginning.
    const char* poradi[] = {"Emerald", "Iceberg classico", "Smokey Quartz Kamri",
                            "Copper",  "Amethyst Kamri",   "Windows",
                            "Coral",   "Emerald"};
    int index = 0;
    for (const char* nazev : poradi) {
        akce(*w, "zmnaskinu1")->trigger();
        // Counts along with the window: 0 to 5 go up by one, and 6 ("Windows") returns to 0
        // ("Coral").
        index = index > 5 ? 0 : index + 1;
        EXPECT_EQ(aktivni_styl(), QString::fromLatin1(nazev));
        EXPECT_EQ(w->stav().styl, index);
        // The flag marks a switch in progress and has to be down again when the action returns.
        EXPECT_FALSE(w->stav().styl_prepina);
        // Index 6 is the one style here that takes the system's title colour; 0 to 5 take the
        // focus colour.
        ocekavejAkcent(*w, index > 5 ? barva_titulku_systemu() : barva_zamereni());
        EXPECT_TRUE(obsah(slozka.cesta(u"vornafpdf.ini"_s))
                        .contains(QByteArray("Aktivni_skin=").append(QByteArray::number(index))));
    }
    EXPECT_NE(pruh(*w, "JvCaptionPanel3"), QColor());
}

TEST_F(OknoTest, StylZapsanNaMisteOstatniRadkyZustanou) {
    // A file with a comment, foreign sections and other keys around the style. It has no [LogOn]
    // section; the connection comes from the "vorna.ini" written by SetUp().
    const QByteArray puvodni = "; nastaveni programu\r\n[POP3]\r\nEmailuser=ucetni\r\n[TForm1]\r\n"
                               "Aktivni_skin=6\r\nLeft=10\r\n[Tseznam]\r\nTop=20\r\n";
    zapis(slozka.cesta(u"vornafpdf.ini"_s), puvodni);
    auto w = spust({});
    EXPECT_EQ(aktivni_styl(), u"Windows"_s);
    ocekavejAkcent(*w, barva_titulku_systemu());
    // A valid stored index is used as it is, so the start must leave the file unchanged to the
    // byte.
    EXPECT_EQ(obsah(slozka.cesta(u"vornafpdf.ini"_s)), puvodni);

    akce(*w, "zmnaskinu1")->trigger();
    EXPECT_EQ(aktivni_styl(), u"Coral"_s);
    // From index 6 the switch goes to 0. The expected file differs from the old one in that single
    // digit; order, comment and line ends stay.
    QByteArray ocekavane = puvodni;
    ocekavane.replace("Aktivni_skin=6", "Aktivni_skin=0");
    EXPECT_EQ(obsah(slozka.cesta(u"vornafpdf.ini"_s)), ocekavane);
}

TEST_F(OknoTest, StylMimoRozsahNechaPlatnyStyl) {
    // The valid indices are 0 to 6. With 9 no style is applied, so the style set on the next line
    // has to stay active.
    zapis(slozka.cesta(u"vornafpdf.ini"_s), "[TForm1]\r\nAktivni_skin=9\r\n");
    pouzij_styl(u"Copper"_s);
    auto w = spust({});
    EXPECT_EQ(aktivni_styl(), u"Copper"_s);
    // The state keeps the stored number uncorrected. Being above 5, it selects the title colour,
    // and the next switch takes it to 0.
    EXPECT_EQ(w->stav().styl, 9);
    ocekavejAkcent(*w, barva_titulku_systemu()); // an index above 5
    akce(*w, "zmnaskinu1")->trigger();
    EXPECT_EQ(aktivni_styl(), u"Coral"_s);

    // The first window is still open and has written its own index, so the whole file is replaced
    // before the second window starts. A number below zero is not above 5, which gives the focus
    // colour.
    zapis(slozka.cesta(u"vornafpdf.ini"_s), "[TForm1]\r\nAktivni_skin=-3\r\n");
    auto w2 = spust({});
    EXPECT_EQ(aktivni_styl(), u"Coral"_s);
    ocekavejAkcent(*w2, barva_zamereni());
}

// A settings file that cannot be written does not stop the start: its message shows, the style is
// applied and the window works.
TEST_F(OknoTest, NezapsatelneNastaveniNezastaviStart) {
    // A folder in the place of the file: neither root nor anyone else can write it as a file.
    ASSERT_TRUE(QDir().mkpath(slozka.cesta(u"vornafpdf.ini"_s)));
    // Declared outside the macro, so that the window outlives the statement in which the start is
    // checked for exceptions.
    std::unique_ptr<TForm1> w;
    ASSERT_NO_THROW(w = spust({}));
    // One message for the one failed write. The count of 2 at the end shows that a later switch
    // tries to write again and reports again.
    ASSERT_EQ(jineDialogy().size(), 1);
    EXPECT_TRUE(jineDialogy()[0].obecnaChyba);
    EXPECT_TRUE(jineDialogy()[0].text.contains(u"vornafpdf.ini"_s)) << jineDialogy()[0].text.toStdString();
    EXPECT_EQ(aktivni_styl(), u"Coral"_s);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000003"_s, u"2024000002"_s, u"2024000001"_s}));
    // A switch later goes on the same way.
    akce(*w, "zmnaskinu1")->trigger();
    EXPECT_EQ(aktivni_styl(), u"Emerald"_s);
    EXPECT_EQ(jineDialogy().size(), 2);
}

// Every caption stays readable on its strip in every style (contrast at least 4.5:1).
TEST_F(OknoTest, TitulkyCitelneVKazdemStylu) {
    auto w = spust({});
    for (int i = 0; i < pocet_stylu; ++i) {
        // The index is put into the file and the handler is called with true, which applies the
        // stored style. The menu entry moves on to the next style instead, so it could not pick
        // one by number.
        zapis(slozka.cesta(u"vornafpdf.ini"_s), u"[TForm1]\r\nAktivni_skin=%1\r\n"_s.arg(i).toLatin1());
        w->zmnaskinu1Click(true);
        ASSERT_EQ(aktivni_styl(), nazev_stylu(i));
        // Taken from the window itself and not from a list of names, so a panel added later is
        // checked too.
        for (JvCaptionPanel* p : w->findChildren<JvCaptionPanel*>()) {
            const double k = kontrast(p->captionFontColor(), p->captionColor());
            EXPECT_GE(k, 4.5) << nazev_stylu(i).toStdString() << " " << p->objectName().toStdString() << " "
                              << p->captionFontColor().name().toStdString() << " on "
                              << p->captionColor().name().toStdString();
        }
        // The strips keep the style's colour; a caption that reads well keeps the layout's colour.
        EXPECT_EQ(pruh(*w, "JvCaptionPanel2"), i > 5 ? barva_titulku_systemu() : barva_zamereni());
    }
    // The style would stay for the tests that follow in the same process, so the loop's last one
    // is replaced.
    pouzij_styl(u"Coral"_s);
}

TEST(OknoKontrast, PomerAVolbaBarvy) {
    // The ratio is that of the two luminances, each raised by 0.05: for white and black 1.05 /
    // 0.05 = 21. The order of the colours must not matter, and two equal colours give 1.
    EXPECT_NEAR(kontrast(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(kontrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(kontrast(QColor(0x777777), QColor(0x777777)), 1.0, 1e-9);
    // Green text on the coral strip: the reported 1.7:1.
    EXPECT_NEAR(kontrast(QColor(0, 128, 0), QColor(0xe8734f)), 1.71, 0.01);
    // A colour that reads well stays as it is.
    EXPECT_EQ(citelna_barva(Qt::white, QColor(0, 84, 147)), QColor(Qt::white));
    // Any text on any background ends up readable.
    for (int r = 0; r < 256; r += 51)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 51)
                for (const QColor& text : {QColor(Qt::white), QColor(0, 128, 0), QColor(Qt::black)}) {
                    // Steps of 51 give six values for each channel, from 0 to 255, so 216
                    // backgrounds with three text colours. A readable colour exists for each
                    // background: its contrasts with white and with black multiply to 21, so the
                    // better one is at least the square root of 21, about 4.58.
                    const QColor pozadi(r, g, b);
                    EXPECT_GE(kontrast(citelna_barva(text, pozadi), pozadi), 4.5)
                        << text.name().toStdString() << " on " << pozadi.name().toStdString();
                }
}

// ---------------------------------------------------------------------------- record opening

TEST_F(OknoTest, OtevreniZaznamuVyplniFormular) {
    auto w = spust({});
    otevriZaznam(*w, u"2024000002"_s);
    const StavOkna& s = w->stav();
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    EXPECT_FALSE(s.jen_cteni);

    const std::pair<const char*, QString> pole[] = {
        {"JvDateEdit4", u"02.03.2024"_s},
        {"Edit10", u"2"_s},
        {"Edit1", u"1002"_s},
        {"Edit2", u"FA/2024/2"_s},
        {"Edit3", u"87654321"_s},
        {"Edit4", u"CZ87654321"_s},
        {"Edit5", u"Beta a.s."_s},
        {"JvDateEdit1", QString()},
        {"JvDateEdit2", QString()},
        {"JvDateEdit3", u"01.04.2024"_s},
        {"Edit6", u"480,50"_s},
        {"Edit7", u"100,90"_s},
        {"Edit8", u"581,40"_s},
        {"Edit9", u"EUR"_s},
        {"Edit11", QString()},
        {"Memo2", u"Dobrý den,\nfaktura v příloze."_s},
        {"Memo3", u"dodací list"_s},
        {"Panel2", u"Načtena fa: 1002 Beta a.s. - vložena: 02.03.2024 10:11:12"_s},
        {"Panel9", u"Počet stran: 2"_s},
    };
    for (const auto& [nazev, hodnota] : pole)
        EXPECT_EQ(text(*w, nazev), hodnota) << nazev;
    EXPECT_TRUE(prvek<JvDateEdit>(*w, u"JvDateEdit1"_s)->isEmpty());

    EXPECT_TRUE(prvek<QCheckBox>(*w, u"CheckBox3"_s)->isChecked());
    EXPECT_FALSE(povoleno(*w, "GroupBox1"));
    EXPECT_TRUE(povoleno(*w, "JvCaptionPanel3"));
    EXPECT_TRUE(povoleno(*w, "Button4"));
    EXPECT_TRUE(povoleno(*w, "Button10"));
    EXPECT_TRUE(povoleno(*w, "Button11"));
    EXPECT_TRUE(povoleno(*w, "Button12"));
    EXPECT_FALSE(povoleno(*w, "Button1"));
    EXPECT_FALSE(povoleno(*w, "Button2"));
    // Standalone start: no approval buttons.
    for (const char* b : {"Button7", "Button13", "Button15", "Button16"})
        EXPECT_FALSE(povoleno(*w, b)) << b;
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel8")); // its text is loaded, the panel stays hidden
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel9"));
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel6")); // no note
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel10"));
    // The phone icon rule ran while "IČ" was still empty.
    EXPECT_TRUE(viditelne(*w, "tlfok"));
    EXPECT_FALSE(w->vicenasobnyVyber());
    EXPECT_EQ(obsah(pracovni_pdf_zaznamu()), pdfBajty);

    // The viewer's notice is the only dialog offscreen.
    EXPECT_TRUE(jineDialogy().isEmpty());
    ASSERT_EQ(dialogy.zobrazene.size(), 1);
    EXPECT_EQ(dialogy.zobrazene[0].caption, u"Zásobník PDF dokladů"_s);
}

// A message shown while a document goes into the viewer finds the window drawn anew: the picture of
// whatever lay over it before (the closed file dialog) does not stay behind the message.
TEST_F(OknoTest, OknoSePrekresliPredZpravou) {
    auto w = spust({});
    // The window is on the screen, as it is long before an operator opens a record.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    struct Svedek : ZkusebniDialogy {
        TForm1* okno = nullptr;
        int* malovani = nullptr;
        QVector<std::pair<bool, int>> pri_zprave; // updates enabled, paints before the message
        int ukaz(const Dialog& d) override {
            pri_zprave.append({okno->updatesEnabled(), *malovani});
            return ZkusebniDialogy::ukaz(d);
        }
    } svedek;
    int malovani = 0;
    svedek.okno = w.get();
    svedek.malovani = &malovani;
    struct Pocitadlo : QObject {
        int& n;
        TForm1* okno;
        Pocitadlo(int& n, TForm1* okno) : n(n), okno(okno) {}
        // Paints of the window once the viewer's title line shows the new document, that is from
        // the moment the document goes into the viewer.
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint && o == okno &&
                okno->findChild<QLabel*>(u"Panel9"_s)->text().startsWith(u"Počet stran:"_s))
                ++n;
            return false;
        }
    } pocitadlo(malovani, w.get());
    w->installEventFilter(&pocitadlo);
    malovani = 0;

    otevriZaznam(*w, u"2024000002"_s);

    ASSERT_EQ(svedek.pri_zprave.size(), 1); // the viewer's notice: the record's made-up PDF
    EXPECT_TRUE(je_zprava_prohlizece(svedek.zobrazene[0].text)) << svedek.zobrazene[0].text.toStdString();
    EXPECT_TRUE(svedek.pri_zprave[0].first);
    EXPECT_GT(svedek.pri_zprave[0].second, 0);
    w->removeEventFilter(&pocitadlo);
}

TEST_F(OknoTest, ZrusenyZaznamJenKeCteni) {
    auto w = spust({});
    otevriZaznam(*w, u"2024000003"_s);
    EXPECT_TRUE(w->stav().jen_cteni);
    // Here the panel and also the fields in it are disabled, whereas clearing locks the form
    // through its panel alone.
    EXPECT_FALSE(povoleno(*w, "JvCaptionPanel3"));
    EXPECT_FALSE(povoleno(*w, "Button4"));
    for (const char* p : {"JvDateEdit4", "Edit10", "Edit1", "Edit2", "Edit3", "Edit4", "Edit5", "JvDateEdit1",
                          "JvDateEdit2", "JvDateEdit3", "Edit6", "Edit7", "Edit8"})
        EXPECT_FALSE(povoleno(*w, p)) << p;
    for (const char* b : {"Button7", "Button13", "Button15", "Button16"})
        EXPECT_FALSE(povoleno(*w, b)) << b;
    // The record holds 0 and not NULL in `porcis`, and the zero is shown. NULL leaves the field
    // empty.
    EXPECT_EQ(text(*w, "Edit11"), u"0"_s);
    EXPECT_EQ(text(*w, "Edit5"), u"Gama spol."_s);
    // The width of the PDF changes nothing in the record, so it stays available for a read-only
    // one.
    EXPECT_TRUE(povoleno(*w, "Button12"));

    // Clearing makes the form editable again.
    w->Button3Click();
    EXPECT_FALSE(w->stav().jen_cteni);
    EXPECT_TRUE(povoleno(*w, "Edit5"));
}

TEST_F(OknoTest, PoznamkaZaznamuUkazeSchvaleni) {
    // Changed before the window starts, so that the overview is loaded with the note already in
    // it.
    sql(u"update vorna_pdf_zasobnik set poznamka = 'Odmítnuta při převzetí: chybí razítko' "
        "where porsken = 2024000001"_s);
    auto w = spust({});
    otevriZaznam(*w, u"2024000001"_s);
    EXPECT_TRUE(viditelne(*w, "JvCaptionPanel6"));
    EXPECT_EQ(text(*w, "Memo1"), u"Odmítnuta při převzetí: chybí razítko"_s);
    // With the overview visible below, the panel keeps its small height; it grows only in the
    // record view.
    EXPECT_EQ(prvek<QWidget>(*w, u"JvCaptionPanel6"_s)->height(), 105);
    // Clearing hides it but the memo keeps its text.
    w->Button3Click();
    EXPECT_FALSE(viditelne(*w, "JvCaptionPanel6"));
    EXPECT_EQ(text(*w, "Memo1"), u"Odmítnuta při převzetí: chybí razítko"_s);
}

TEST_F(OknoTest, DvojklikSNactenymDoklademNicNeotevre) {
    auto w = spust({});
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QLineEdit>(*w, u"Edit5"_s)->setText(u"rozpracovaný"_s);
    otevriZaznam(*w, u"2024000001"_s);
    EXPECT_TRUE(w->doklad().zaznam().isEmpty());
    EXPECT_EQ(text(*w, "Edit5"), u"rozpracovaný"_s);

    // Nor while e-mail documents are being processed.
    PristupKOknu::nastavPdf(*w, QString());
    PristupKOknu::davka(*w).nastav({slozka.cesta(u"a.pdf"_s) + u"|05.03.2024|<m@test>|odesilatel@posta.cz"_s});
    otevriZaznam(*w, u"2024000001"_s);
    EXPECT_TRUE(w->doklad().zaznam().isEmpty());
    EXPECT_TRUE(dialogy.zobrazene.isEmpty());
}

// A click on "ze složky" that arrives while a record is being opened (the opening lets window events
// run while it reads the record) is dropped: the opening ends with its record open and consistent,
// and once it has ended the button works again.
TEST_F(OknoTest, KliknutiBehemOtevreniZaznamuSeZahodi) {
    auto w = spust({});
    auto* zeSlozky = prvek<QPushButton>(*w, u"Button1"_s);
    auto* ulozit = prvek<QPushButton>(*w, u"Button4"_s);
    // The click is queued once the opening has taken its record, as a real click would arrive.
    bool kliknuto = false;
    QObject::connect(&w->doklad(), &Doklad::zmenaZaznamu, [&] {
        if (w->doklad().zaznam().isEmpty() || kliknuto)
            return;
        kliknuto = true;
        const QPointF stred = QRectF(zeSlozky->rect()).center();
        const QPointF globalne = zeSlozky->mapToGlobal(stred);
        QCoreApplication::postEvent(zeSlozky,
                                    new QMouseEvent(QEvent::MouseButtonPress, stred, globalne, Qt::LeftButton,
                                                    Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(zeSlozky, new QMouseEvent(QEvent::MouseButtonRelease, stred, globalne,
                                                              Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    });
    otevriZaznam(*w, u"2024000002"_s);
    QCoreApplication::processEvents();
    ASSERT_TRUE(kliknuto);

    EXPECT_TRUE(dialogy.souborove.isEmpty()); // "ze složky" did not run
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
    EXPECT_EQ(text(*w, "Edit5"), u"Beta a.s."_s);
    EXPECT_TRUE(povoleno(*w, "Button4"));
    EXPECT_FALSE(povoleno(*w, "Button1"));
    EXPECT_FALSE(w->zaneprazdneno());

    // Afterwards the window takes actions again: clearing and "ze složky" (its dialog cancelled).
    w->Button3Click();
    zeSlozky->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogy.souborove.size(), 1);
    EXPECT_FALSE(ulozit->isEnabled());
}

// An action started while another one holds the window does nothing, however it is started.
TEST_F(OknoTest, ZaneprazdneneOknoNespustiDalsiAkci) {
    auto w = spust({});
    {
        ZaneprazdneniOkna z = w->zaneprazdni();
        ASSERT_TRUE(z);
        EXPECT_TRUE(w->zaneprazdneno());
        EXPECT_FALSE(w->zaneprazdni()); // one token at a time
        otevriZaznam(*w, u"2024000002"_s);
        EXPECT_TRUE(w->doklad().zaznam().isEmpty());
        w->Button1Click();
        EXPECT_TRUE(dialogy.souborove.isEmpty());
        const int styl = w->stav().styl;
        w->zmnaskinu1Click(false);
        EXPECT_EQ(w->stav().styl, styl);
    }
    EXPECT_FALSE(w->zaneprazdneno());
    otevriZaznam(*w, u"2024000002"_s);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000002"_s);
}

TEST_F(OknoTest, FiltryPrehledu) {
    // The note is added to a record of series 1, so the filter for notes has a hit outside the
    // series of the start.
    sql(u"update vorna_pdf_zasobnik set poznamka = 'x' where porsken = 2024000001"_s);
    auto w = spust({u"VORNA=N"_s, u"RADA=2"_s});
    ASSERT_EQ(porsken(*w), (QStringList{u"2024000006"_s, u"2024000004"_s, u"2024000002"_s}));
    auto* zrusene = prvek<QCheckBox>(*w, u"CheckBox1"_s);
    auto* poznamky = prvek<QCheckBox>(*w, u"CheckBox2"_s);
    zrusene->click();
    // The filter replaces the condition of the start mode, including its series.
    EXPECT_EQ(porsken(*w), QStringList{u"2024000003"_s}); // cancelled of every series
    poznamky->click();
    // With both boxes ticked the one ticked last decides: record 3 is cancelled but has no note,
    // and it is not listed.
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000007"_s, u"2024000006"_s, u"2024000001"_s}));
    EXPECT_TRUE(zrusene->isChecked());
    // Unticking one unticks the other: the unfinished records of every series.
    poznamky->click();
    EXPECT_FALSE(zrusene->isChecked());
    // Without a filter the list does not return to the three records of mode N; it is the default
    // condition, the same as in the standalone start.
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000003"_s, u"2024000002"_s, u"2024000001"_s}));
}

// ---------------------------------------------------------------------------- overview in the background

// Another connection holding the inbox table locked: the overview query waits on the server until
// `uvolni`. Should the window wait for the query after all, a watchdog releases the lock after a
// minute, so the test fails instead of hanging; `hlidacUvolnil` then tells so.
class ZamcenyPrehled {
  public:
    // The order matters: the table is locked before the watchdog starts and before the constructor
    // returns, so a window made afterwards surely meets the lock. The lock belongs to this
    // object's own connection, and that connection has to release it.
    ZamcenyPrehled() {
        m_db.nastavTrace(QString());
        m_db.nastav(nastaveni_testdb());
        m_db.prikaz(u"lock tables vorna_pdf_zasobnik write"_s);
        // Started in the body of the constructor, when the mutex, the condition and the flags
        // declared after the thread already exist.
        m_hlidac = std::thread([this] {
            std::unique_lock<std::mutex> z(m_zamek);
            // wait_for() frees the mutex while it waits and returns false only when the minute is
            // over with m_konec still unset. The predicate also covers a wake-up without a reason.
            if (!m_podnet.wait_for(z, std::chrono::seconds(60), [this] { return m_konec; })) {
                m_uvolnil = true;
                // Sent while the mutex is held. uvolni() needs the same mutex before it goes on,
                // so the two threads do not use the connection at the same time.
                m_db.prikaz(u"unlock tables"_s);
            }
        });
    }
    // The thread has to be joined before it is destroyed, or the program would terminate. This
    // also frees the table when a failed assertion leaves the test early.
    ~ZamcenyPrehled() { uvolni(); }
    bool hlidacUvolnil() {
        // The watchdog's thread writes the flag, so it is read under the mutex.
        std::lock_guard<std::mutex> z(m_zamek);
        return m_uvolnil;
    }
    // Ends the watchdog, waits for it and then unlocks the table, unless the watchdog has done
    // that. It may be called repeatedly: the destructor calls it again after a test has called it,
    // and the second call sends nothing.
    void uvolni() {
        {
            // Set under the mutex, so the change cannot fall between the watchdog's test of the
            // condition and its going to sleep, where the notification would be lost.
            std::lock_guard<std::mutex> z(m_zamek);
            m_konec = true;
        }
        m_podnet.notify_all();
        if (m_hlidac.joinable())
            m_hlidac.join();
        // The mutex is not needed any more: the thread has been joined, so its last write is
        // visible here.
        if (!m_uvolnil && !m_odemceno)
            m_db.prikaz(u"unlock tables"_s);
        m_odemceno = true;
    }

  private:
    DbSpojeni m_db;
    std::thread m_hlidac;
    std::mutex m_zamek;
    std::condition_variable m_podnet;
    // Tells the watchdog to end; guarded by m_zamek, like m_uvolnil.
    bool m_konec = false;
    bool m_uvolnil = false;
    // Used by the calling thread alone, to keep a repeated uvolni() from unlocking twice.
    bool m_odemceno = false;
};

TEST_F(OknoTest, OknoSeUkazeDrivNezPrijdouRadkyPrehledu) {
    ZamcenyPrehled zamek;
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{}));
    int nacteno = 0;
    QObject::connect(w.get(), &TForm1::prehledNacten, [&] { ++nacteno; });
    w->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(zamek.hlidacUvolnil()) << "the window waited for the overview query";
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->nacitaPrehled());
    EXPECT_EQ(PristupKOknu::prehledHned(*w).rowCount(), 0);
    EXPECT_FALSE(w->findChild<QTimer*>(u"Timer1"_s)->isActive()) << "the update check waits for the rows";
    // Nothing waits to open a record: the standalone window takes the user's clicks meanwhile.
    EXPECT_FALSE(w->zaneprazdneno());
    // Meanwhile the window's events run.
    bool probehlo = false;
    QTimer::singleShot(0, w.get(), [&] { probehlo = true; });
    for (int i = 0; i < 100 && !probehlo; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(probehlo);
    zamek.uvolni();
    ASSERT_TRUE(cekej_na_prehled(*w));
    EXPECT_EQ(porsken(*w), (QStringList{u"2024000003"_s, u"2024000002"_s, u"2024000001"_s}));
    EXPECT_EQ(w->aktualniRadek(), 0);
    EXPECT_EQ(nacteno, 1);
    EXPECT_TRUE(w->findChild<QTimer*>(u"Timer1"_s)->isActive());
    EXPECT_TRUE(jineDialogy().isEmpty());
}

// A filter ticked while the start's query still waits: only the newer overview is listed, it ends
// once, and the approval view opens its first record.
TEST_F(OknoTest, NovejsiPrehledNahradiBeziciDotaz) {
    ZamcenyPrehled zamek;
    auto w = std::make_unique<TForm1>(std::make_unique<vorna::Aplikace>(QStringList{u"VORNA=N"_s, u"RADA=2"_s}));
    int nacteno = 0;
    QObject::connect(w.get(), &TForm1::prehledNacten, [&] { ++nacteno; });
    w->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->nacitaPrehled());
    // While the window waits to open the first record, the user's clicks are dropped.
    EXPECT_TRUE(w->zaneprazdneno());
    prvek<QCheckBox>(*w, u"CheckBox1"_s)->click(); // "zrušena, odmítnuta"
    zamek.uvolni();
    ASSERT_TRUE(cekej_na_prehled(*w));
    EXPECT_FALSE(zamek.hlidacUvolnil());
    EXPECT_EQ(porsken(*w), QStringList{u"2024000003"_s});
    EXPECT_EQ(nacteno, 1);
    EXPECT_EQ(w->doklad().zaznam(), u"2024000003"_s);
    EXPECT_FALSE(w->zaneprazdneno());
}

TEST_F(OknoTest, ChybaDotazuPrehleduSkonciObecnouChybou) {
    // The connection works and the query itself fails on the missing column, which is another path
    // than an unreachable server. The next SetUp() builds the schema again.
    sql(u"alter table vorna_pdf_zasobnik drop column mess_id;"_s);
    auto w = spust({});
    ASSERT_EQ(jineDialogy().size(), 1);
    EXPECT_TRUE(jineDialogy()[0].obecnaChyba);
    EXPECT_TRUE(jineDialogy()[0].text.startsWith(u"Přehled záznamů nelze načíst: "_s))
        << jineDialogy()[0].text.toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->nacitaPrehled());
    // The error must also end the loading and free the window, otherwise it would ignore the user
    // from then on.
    EXPECT_FALSE(w->zaneprazdneno());
    EXPECT_EQ(PristupKOknu::prehled(*w).rowCount(), 0);
    EXPECT_FALSE(w->findChild<QTimer*>(u"Timer1"_s)->isActive());
}

// ---------------------------------------------------------------------------- shutdown

struct Uklid {
    const char* nazev;
    QStringList argumenty;
    // Whether the end of the run is expected to withdraw the assignments and the approval of
    // records 4 and 6. It is false in each present case.
    bool uklizeno;
};

void PrintTo(const Uklid& u, std::ostream* os) {
    *os << u.nazev;
}

class UklidPriUkonceni : public OknoTest, public ::testing::WithParamInterface<Uklid> {};

// Starts the window, closes it without doing anything else and then compares the records with
// their inserted state.
TEST_P(UklidPriUkonceni, RezimN) {
    const Uklid& u = GetParam();
    {
        auto w = spust(u.argumenty);
        // Closing alone does not destroy the object, since the pointer still owns it. The inner
        // block ends the window before the database is read.
        w->close();
    } // destroying the window runs its destroy handler
    // A connection of the test's own, so the values come from the server and not from anything the
    // window held.
    DbSpojeni db;
    db.nastav(nastaveni_testdb());
    // Gives both columns as one text, for example "K|bez ověření", or "W|" with an empty note. The
    // record has to exist, since the first row is read without a check.
    auto stav = [&](const char* cislo) -> QString {
        const DbVysledek v = db.dotaz(u"select komplet, poznamka from vorna_pdf_zasobnik where porsken = ?"_s,
                                      {DbHodnota::cele(QByteArray(cislo).toLongLong())});
        return v[0].text(u"komplet"_s) + u'|' + v[0].text(u"poznamka"_s);
    };
    // Counts the persons still assigned: two for record 4 and one for record 5 as inserted.
    auto prirazeni = [&](const char* cislo) {
        return db
            .dotaz(u"select osoba_id from vorna_potvrzeni where porsken = ?"_s,
                   {DbHodnota::cele(QByteArray(cislo).toLongLong())})
            .pocet();
    };
    // A run withdraws only what it moved itself (schvaleni_okno_test): records it never touched
    // keep their assignments and approvals, in every mode and series.
    EXPECT_EQ(stav("2024000004"), u"W|"_s);
    EXPECT_EQ(prirazeni("2024000004"), u.uklizeno ? 0 : 2);
    EXPECT_EQ(stav("2024000006"), u.uklizeno ? u"N|"_s : u"K|bez ověření"_s);
    // Filed records are left alone.
    EXPECT_EQ(stav("2024000005"), u"W|"_s);
    EXPECT_EQ(prirazeni("2024000005"), 1);
    EXPECT_EQ(stav("2024000007"), u"K|bez ověření"_s);
    EXPECT_TRUE(jineDialogy().isEmpty());
}

// Mode N with series 2 is the telling case: records 4 and 6 are unfiled, belong to that series and
// are listed, and the start even opens record 6. Opening alone moves nothing, so there is nothing
// to withdraw.
INSTANTIATE_TEST_SUITE_P(Okno, UklidPriUkonceni,
                         ::testing::Values(Uklid{"mode_N", {u"VORNA=N"_s, u"RADA=1"_s}, false},
                                           Uklid{"mode_N_other_series", {u"VORNA=N"_s, u"RADA=2"_s}, false},
                                           Uklid{"standalone", {}, false},
                                           Uklid{"mode_W", {u"VORNA=W"_s, u"RADA=2"_s}, false},
                                           Uklid{"mode_K", {u"VORNA=K"_s, u"RADA=2"_s}, false}),
                         [](const auto& i) { return std::string(i.param.nazev); });

} // namespace

TEST_F(OknoTest, PravyKlikNechaAktualniRadekIVyber) {
    auto w = spust({});
    auto* grid = prvek<QTableView>(*w, u"DBGrid1"_s);
    const auto stiskni = [&](int radek, Qt::MouseButton tlacitko) {
        const QPoint bod = grid->visualRect(grid->model()->index(radek, 1)).center();
        QMouseEvent stisk(QEvent::MouseButtonPress, bod, grid->viewport()->mapToGlobal(bod), tlacitko,
                          tlacitko, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &stisk);
        QMouseEvent pusteni(QEvent::MouseButtonRelease, bod, grid->viewport()->mapToGlobal(bod), tlacitko,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &pusteni);
    };
    ASSERT_GE(PristupKOknu::prehled(*w).rowCount(), 3);
    w->nastavAktualniRadek(0);
    stiskni(2, Qt::RightButton);
    EXPECT_EQ(w->aktualniRadek(), 0); // the context menu works on the current row
    stiskni(2, Qt::LeftButton);
    EXPECT_EQ(w->aktualniRadek(), 2); // a left click still moves it

    // In multi-selection ("jiný doklad k faktuře") the operator's selection stays.
    PristupKOknu::nastavPdf(*w, slozka.cesta(u"doklad.pdf"_s));
    prvek<QGroupBox>(*w, u"GroupBox1"_s)->setEnabled(true);
    prvek<QCheckBox>(*w, u"CheckBox4"_s)->click();
    ASSERT_TRUE(w->vicenasobnyVyber());
    grid->selectionModel()->select(grid->model()->index(0, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->model()->index(2, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    stiskni(1, Qt::RightButton);
    EXPECT_EQ(w->vybraneRadky(), (QList<int>{0, 2}));
}

// The window works with the application object it is given, which outlives it (the program's
// start): its start parameters and its connection, over which the start opened the overview; the
// connection stays usable after the window's end.
TEST_F(OknoTest, OknoPracujeSAplikaciKteraHoPrezije) {
    vorna::Aplikace aplikace(QStringList{u"VORNA=N"_s, u"RADA=2"_s});
    ASSERT_FALSE(aplikace.db().pripojeno());
    {
        TForm1 w(aplikace);
        EXPECT_EQ(&w.start(), &aplikace.start());
        w.show();
        ASSERT_TRUE(cekej_na_prehled(w));
        EXPECT_TRUE(aplikace.db().pripojeno());
        EXPECT_EQ(w.rozvrzeni(), Rozvrzeni::Schvalovani);
    }
    const DbVysledek r = aplikace.db().dotaz(u"select count(*) as pocet from vorna_pdf_zasobnik where rada = ?"_s,
                                             {DbHodnota::text(u"2"_s)});
    ASSERT_EQ(r.radky.size(), 1);
    EXPECT_EQ(r.radky[0].text(u"pocet"_s), u"5"_s);
}
