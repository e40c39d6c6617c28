// The document form without the main window: it shows every change of its Doklad, writes back what
// is typed as typed, drives the type boxes, the texts and the status line the test lends it, and
// clears as "vyčistit" leaves it.
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "gui/formular/formular_dokladu.h"
#include "gui/prvky/jvdateedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace vorna;
using namespace Qt::StringLiterals;

namespace {

// Creates the widgets a window would lend and one form over a Doklad. Tests either change the
// Doklad and look at the widgets, or change a widget and look at the Doklad; the form has to carry
// the change across by itself.
class FormularDokladuTest : public ::testing::Test {
  protected:
    FormularDokladuTest() {
        panel = new QWidget(&okno);
        typ = new QGroupBox(&okno);
        faktura = new QCheckBox(typ);
        jiny = new QCheckBox(typ);
        email = new QPlainTextEdit(&okno);
        poznamka = new QPlainTextEdit(&okno);
        panelPoznamky = new QWidget(&okno);
        tlacitkoEmailu = new QPushButton(&okno);
        tlacitkoPoznamky = new QPushButton(&okno);
        stav = new QLabel(&okno);
        messId = new QLabel(&okno);
        // The values are matched to the members by position alone. Several neighbours share a
        // type, such as the two check boxes, so swapping them would compile and only show in the
        // tests.
        OkoliFormulare o{
            panel, typ,   faktura, jiny, email, poznamka, panelPoznamky, tlacitkoEmailu, tlacitkoPoznamky,
            stav,  messId};
        // The lambda reads samostatny each time it is called, not once when the form is made.
        form = new FormularDokladu(
            doklad, db, [this] { return samostatny; }, o, panel);
        okno.show();
    }

    // Returns what the operator sees, whichever kind of widget holds the field. What is neither a
    // line edit nor a combo box is taken for a date, because datum() is null for the other fields.
    QString text(Pole p) const {
        QWidget* w = form->prvek(p);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            return e->text();
        if (auto* c = qobject_cast<QComboBox*>(w))
            return c->currentText();
        return form->datum(p)->text();
    }
    // The mark of a field is a label named "znacka_" plus the field's object name, for example
    // "znacka_Edit5". The result is null when there is none.
    QLabel* znacka(const char* pole) const {
        return form->findChild<QLabel*>(u"znacka_"_s + QLatin1StringView(pole));
    }

    // doklad and db are declared before okno, so they outlive the form, which okno deletes through
    // its child panel.
    DbSpojeni db;
    Doklad doklad;
    bool samostatny = false;
    QWidget okno;
    QWidget* panel = nullptr;
    QGroupBox* typ = nullptr;
    QCheckBox *faktura = nullptr, *jiny = nullptr;
    QPlainTextEdit *email = nullptr, *poznamka = nullptr;
    QWidget* panelPoznamky = nullptr;
    QPushButton *tlacitkoEmailu = nullptr, *tlacitkoPoznamky = nullptr;
    QLabel *stav = nullptr, *messId = nullptr;
    FormularDokladu* form = nullptr;
};

TEST_F(FormularDokladuTest, KazdePoleMaSvujPrvekVRozvrzeni) {
    EXPECT_EQ(form->size(), QSize(618, 303));
    const struct {
        Pole p;
        const char* nazev;
        QRect kde;
    } pole[] = {
        {Pole::Doslodne, "JvDateEdit4", {32, 58, 129, 26}},
        {Pole::Rada, "Edit10", {176, 58, 129, 26}},
        {Pole::Ico, "Edit3", {31, 114, 129, 26}},
        {Pole::Varsymbol, "Edit1", {175, 114, 129, 26}},
        {Pole::Evcislo, "Edit2", {320, 114, 153, 26}},
        {Pole::Dic, "Edit4", {31, 161, 129, 26}},
        {Pole::Firma, "Edit5", {175, 161, 418, 26}},
        {Pole::Vystaveno, "JvDateEdit1", {32, 209, 129, 26}},
        {Pole::Plneni, "JvDateEdit2", {176, 209, 129, 26}},
        {Pole::Splatnost, "JvDateEdit3", {320, 209, 129, 26}},
        {Pole::Zaklad, "Edit6", {32, 256, 129, 26}},
        {Pole::Dph, "Edit7", {176, 256, 129, 26}},
        {Pole::Celkem, "Edit8", {320, 256, 129, 26}},
        {Pole::Mena, "Edit9", {464, 256, 129, 26}},
    };
    // A set counts a widget once, so its size equals the number of fields only if no two fields
    // share a widget. A field added to k_vsechnaPole fails the size check until it has a row in
    // the table.
    QSet<QWidget*> videne;
    for (const auto& c : pole) {
        QWidget* w = form->prvek(c.p);
        ASSERT_NE(w, nullptr) << c.nazev;
        EXPECT_EQ(w->objectName(), QLatin1StringView(c.nazev));
        EXPECT_EQ(w->parentWidget(), form) << c.nazev;
        EXPECT_EQ(w->geometry(), c.kde) << c.nazev;
        // datum() must give a widget for exactly those fields that je_datum names, and null for
        // the rest.
        EXPECT_EQ(form->datum(c.p) != nullptr, je_datum(c.p)) << c.nazev;
        videne.insert(w);
    }
    EXPECT_EQ(videne.size(), qsizetype(std::size(k_vsechnaPole)));
    EXPECT_EQ(form->porcis()->objectName(), u"Edit11"_s);
    EXPECT_EQ(form->telefon()->objectName(), u"tlfok"_s);
}

TEST_F(FormularDokladuTest, UkazujeDokladAZapisujeCoSeNapise) {
    // Only the Doklad is changed here; nothing tells the form to refresh.
    doklad.nastav(Pole::Firma, u"Dodavatel s.r.o."_s, Zdroj::Qr);
    doklad.nastav(Pole::Vystaveno, u"03.01.2027"_s, Zdroj::Isdoc);
    doklad.nastav(Pole::Mena, u"EUR"_s, Zdroj::Qr);
    EXPECT_EQ(text(Pole::Firma), u"Dodavatel s.r.o."_s);
    EXPECT_EQ(text(Pole::Vystaveno), u"03.01.2027"_s);
    EXPECT_EQ(text(Pole::Mena), u"EUR"_s);
    // The source of the value beside its field.
    ASSERT_NE(znacka("Edit5"), nullptr);
    EXPECT_TRUE(znacka("Edit5")->isVisible());
    // Compared with the function that supplies the marks, so their wording can change without
    // touching this test.
    EXPECT_EQ(znacka("Edit5")->text(), znacka_zdroje(Zdroj::Qr));

    // What the operator types is the Doklad's, typed; the mark goes.
    qobject_cast<QLineEdit*>(form->prvek(Pole::Ico))->setText(u"27082440"_s);
    EXPECT_EQ(doklad.text(Pole::Ico), u"27082440"_s);
    EXPECT_EQ(doklad.zdroj(Pole::Ico), Zdroj::Rucne);
    // This field came from the QR code. Typing over it changes its source to Rucne as well, which
    // is why the mark disappears.
    qobject_cast<QLineEdit*>(form->prvek(Pole::Firma))->setText(u"Jiný dodavatel"_s);
    EXPECT_EQ(doklad.zdroj(Pole::Firma), Zdroj::Rucne);
    EXPECT_FALSE(znacka("Edit5")->isVisible());
    // The combo box accepts free text, not only an item of its list.
    qobject_cast<QComboBox*>(form->prvek(Pole::Rada))->setEditText(u"3"_s);
    EXPECT_EQ(doklad.text(Pole::Rada), u"3"_s);
    form->datum(Pole::Splatnost)->setText(u"17.01.2027"_s);
    EXPECT_EQ(doklad.text(Pole::Splatnost), u"17.01.2027"_s);
}

TEST_F(FormularDokladuTest, TextyAStavovyRadekDokladu) {
    // The Doklad keeps the text as a list of lines and the widget as one string, so two entries
    // appear joined by a line break. In the other direction a single line becomes a list of one.
    doklad.setTextEmailu({u"Dobrý den,"_s, u"posíláme fakturu."_s});
    EXPECT_EQ(email->toPlainText(), u"Dobrý den,\nposíláme fakturu."_s);
    poznamka->setPlainText(u"k faktuře 2027001"_s);
    EXPECT_EQ(doklad.poznamka(), u"k faktuře 2027001"_s);
    email->setPlainText(u"jiný text"_s);
    EXPECT_EQ(doklad.textEmailu(), QStringList{u"jiný text"_s});
    doklad.setStav(u"Zpracovávám: faktura.pdf"_s);
    EXPECT_EQ(stav->text(), u"Zpracovávám: faktura.pdf"_s);
}

TEST_F(FormularDokladuTest, TypDokladuZeZaskrtavacichPoli) {
    QSignalSpy zvoleno(form, &FormularDokladu::zvolenTyp);
    // setChecked() does not emit clicked(), so the test calls the click handler itself, after the
    // box has changed as it would by a real click.
    faktura->setChecked(true);
    form->CheckBox3Click();
    EXPECT_EQ(doklad.typ(), TypDokladu::Faktura);
    EXPECT_FALSE(jiny->isChecked());
    EXPECT_TRUE(tlacitkoEmailu->isEnabled());
    // One choice raises one signal here, and its argument is false for an invoice and true for the
    // other kind of document.
    ASSERT_EQ(zvoleno.size(), 1);
    EXPECT_FALSE(zvoleno.at(0).at(0).toBool());

    jiny->setChecked(true);
    form->CheckBox4Click();
    EXPECT_EQ(doklad.typ(), TypDokladu::JinyDoklad);
    EXPECT_FALSE(faktura->isChecked());
    // More than one further signal is tolerated, so the check below looks at the last one, which
    // carries the final choice.
    ASSERT_GE(zvoleno.size(), 2);
    EXPECT_TRUE(zvoleno.last().at(0).toBool());

    // The Doklad's type set elsewhere ticks its box.
    doklad.setTyp(TypDokladu::Faktura);
    EXPECT_TRUE(faktura->isChecked());
    EXPECT_FALSE(jiny->isChecked());
}

TEST_F(FormularDokladuTest, VycisteniNechaPrazdnyFormular) {
    doklad.nastav(Pole::Varsymbol, u"2027001"_s, Zdroj::Qr);
    doklad.setTextEmailu({u"text"_s});
    doklad.setTyp(TypDokladu::Faktura);
    form->porcis()->setText(u"2027000001"_s);
    // This and the next two lines set the opposite of the state expected after clearing, so that
    // each reset can be seen.
    form->prvek(Pole::Zaklad)->setEnabled(false);
    panel->setEnabled(true);
    typ->setEnabled(true);

    // The Doklad is cleared first, with the currency as its starting value; the form's own
    // clearing then must not wipe that "CZK" away.
    doklad.vycisti({{Pole::Mena, u"CZK"_s}});
    form->vycisti();
    EXPECT_EQ(text(Pole::Varsymbol), QString());
    EXPECT_EQ(text(Pole::Mena), u"CZK"_s);
    // Asked relative to the panel, because clearing disables the panel itself and a plain
    // isEnabled() would be false for every field in it.
    EXPECT_TRUE(form->prvek(Pole::Zaklad)->isEnabledTo(panel));
    EXPECT_TRUE(form->porcis()->text().isEmpty());
    EXPECT_TRUE(email->toPlainText().isEmpty());
    EXPECT_FALSE(faktura->isChecked());
    EXPECT_FALSE(jiny->isChecked());
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FALSE(typ->isEnabled());
    EXPECT_TRUE(form->telefon()->isHidden());
}

TEST_F(FormularDokladuTest, AkcentVzhleduNaKlicovychPopiscich) {
    // A colour no palette is likely to use, so finding it on the labels means that the accent was
    // applied.
    form->nastavAkcent(QColor(1, 2, 3));
    for (const char* n : {"Label1", "Label2"})
        EXPECT_EQ(form->findChild<QLabel*>(QLatin1StringView(n))->palette().color(QPalette::WindowText),
                  QColor(1, 2, 3))
            << n;
    // The accent must leave this field's red text as it is.
    EXPECT_EQ(form->porcis()->palette().color(QPalette::Text), QColor(Qt::red));
}

} // namespace
