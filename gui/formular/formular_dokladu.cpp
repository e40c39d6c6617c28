/*
 * Keeps the input controls and the Doklad in step in both directions. Typing goes through zapis
 * into Doklad::nastav, and the Doklad's signals come back through ukaz, ukazTexty and ukazTyp.
 * While m_ukazuje is set, a change of a control is not stored as typed and a change of type is not
 * shown again; m_cisti silences the type handlers during clearing. Those handlers settle the two
 * boxes, store the type and only then emit zvolenTyp. The phone and focus handlers write through a
 * Doklad::Zapis that carries the source of the values.
 */
#include "gui/formular/formular_dokladu.h"
#include "gui/formular/znacky_zdroju.h"
#include "gui/prvky/jvdateedit.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/dodavatel.h"
#include "flows/doklad/telefon.h"
#include "core/register/stav_okna.h"
#include "gui/prvky/prvky.h"
#include "ui_formular_dokladu.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace vorna {

// The Doklad and the DbSpojeni are held by reference and have to outlive the form. setupUi comes
// first because the later steps reach into ui. The controls in okoli are used without a null
// check, so the window fills in every pointer before it builds the form.
FormularDokladu::FormularDokladu(Doklad& d, DbSpojeni& db, std::function<bool()> samostatny, OkoliFormulare okoli,
                                 QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormularDokladu>()), m_okoli(std::move(okoli)), m_d(d), m_db(db),
      m_samostatny(std::move(samostatny)) {
    ui->setupUi(this);
    pripravBarvy();
    propoj();
    propojOkoli();
    // The form owns the marks as their parent. They connect to zmenaPole after propoj has, and Qt
    // calls slots in the order of connection, so a control takes the new value before its mark
    // changes.
    new ZnackyZdroju(m_d, [this](Pole p) { return prvek(p); }, this);
}

FormularDokladu::~FormularDokladu() = default;

void FormularDokladu::pripravBarvy() {
    // The key labels red until a look gives them its accent; the record number red on no ground.
    for (QLabel* l : {ui->Label1, ui->Label2})
        barva_textu(l, Qt::red);
    barvaPorcis();
}

void FormularDokladu::barvaPorcis() {
    // Starting from the present palette replaces the base and text colours and keeps the other
    // roles.
    QPalette p = ui->Edit11->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Qt::red);
    p.setColor(QPalette::Disabled, QPalette::Text, Qt::red);
    ui->Edit11->setPalette(p);
}

void FormularDokladu::nastavAkcent(const QColor& barva) {
    ui->Shape1->setPenColor(barva);
    for (QLabel* l : {ui->Label1, ui->Label2})
        barva_textu(l, barva);
}

JvDateEdit* FormularDokladu::datum(Pole p) const {
    return qobject_cast<JvDateEdit*>(prvek(p));
}

QLineEdit* FormularDokladu::porcis() const {
    return ui->Edit11;
}

QToolButton* FormularDokladu::telefon() const {
    return ui->tlfok;
}

// The one mapping from a field to its control, used for wiring, reading, showing, focus and the
// marks. vycisti dereferences the result, so a field added to k_vsechnaPole needs its case here.
QWidget* FormularDokladu::prvek(Pole p) const {
    switch (p) {
    case Pole::Doslodne: return ui->JvDateEdit4;
    case Pole::Rada: return ui->Edit10;
    case Pole::Ico: return ui->Edit3;
    case Pole::Varsymbol: return ui->Edit1;
    case Pole::Evcislo: return ui->Edit2;
    case Pole::Dic: return ui->Edit4;
    case Pole::Firma: return ui->Edit5;
    case Pole::Vystaveno: return ui->JvDateEdit1;
    case Pole::Plneni: return ui->JvDateEdit2;
    case Pole::Splatnost: return ui->JvDateEdit3;
    case Pole::Zaklad: return ui->Edit6;
    case Pole::Dph: return ui->Edit7;
    case Pole::Celkem: return ui->Edit8;
    case Pole::Mena: return ui->Edit9;
    }
    return nullptr;
}

void FormularDokladu::propoj() {
    // Each control is wired by its real class; for a date field it is the line editor inside that
    // reports typing. The lambda holds its own copy of p, so one handler serves every field.
    for (const Pole p : k_vsechnaPole) {
        QWidget* w = prvek(p);
        const auto zmena = [this, p] { zapis(p); };
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, zmena);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::editTextChanged, this, zmena);
        else if (auto* dt = qobject_cast<JvDateEdit*>(w))
            connect(dt->editor(), &QLineEdit::textChanged, this, zmena);
    }
    connect(&m_d, &Doklad::zmenaPole, this, &FormularDokladu::ukaz);
    connect(&m_d, &Doklad::zmenaTypu, this, &FormularDokladu::ukazTyp);
    connect(&m_d, &Doklad::zmenaTextu, this, &FormularDokladu::ukazTexty);
    // The cast picks the overload of nacten that takes no arguments.
    connect(&m_d, static_cast<void (Doklad::*)()>(&Doklad::nacten), this, &FormularDokladu::nacteno);
}

void FormularDokladu::propojOkoli() {
    connect(m_okoli.textEmailu, &QPlainTextEdit::textChanged, this, [this] {
        // Splitting an empty string would give a list with one empty line, so an empty box is
        // stored as an empty list. Other text survives the round trip: "a\n" becomes "a" and "",
        // which ukazTexty joins to "a\n" again and so leaves the box alone.
        const QString text = m_okoli.textEmailu->toPlainText();
        if (!m_ukazuje)
            m_d.setTextEmailu(text.isEmpty() ? QStringList() : text.split(u'\n'));
    });
    connect(m_okoli.poznamka, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_ukazuje)
            m_d.setPoznamka(m_okoli.poznamka->toPlainText());
    });
    connect(&m_d, &Doklad::zmenaStavu, m_okoli.stavovyRadek, &QLabel::setText);
    connect(&m_d, &Doklad::zmenaPdf, this, [this] { m_okoli.messId->setText(m_d.messId()); });
}

QString FormularDokladu::cti(Pole p) const {
    QWidget* w = prvek(p);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    if (auto* d = qobject_cast<JvDateEdit*>(w))
        return d->text();
    return {};
}

// Brings one control to the Doklad's value, then reads the control back. If the control shows
// something else, that goes into the Doklad under the source the value already had, so the
// correction does not turn into a typed value.
void FormularDokladu::ukaz(Pole p) {
    const QString v = m_d.text(p);
    // What is being typed is shown already: setting it again would move the cursor.
    if (cti(p) == v)
        return;
    {
        // Setting the control fires the same signal as typing does. Without the flag zapis would
        // store the value as Zdroj::Rucne and its real source would be lost.
        const QScopedValueRollback ukazuje(m_ukazuje, true);
        QWidget* w = prvek(p);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(v);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setEditText(v);
        else if (auto* d = qobject_cast<JvDateEdit*>(w))
            d->setText(v);
    }
    // A control shows some values its own way (a date it cannot read): the form holds what it shows.
    if (cti(p) != v)
        m_d.nastav(p, cti(p), m_d.zdroj(p));
}

void FormularDokladu::ukazVse() {
    for (const Pole p : k_vsechnaPole)
        ukaz(p);
}

void FormularDokladu::ukazTexty() {
    // The flag covers both boxes, whose change handlers would otherwise write the text straight
    // back. Each box is compared first because setPlainText resets the cursor and the undo
    // history.
    const QScopedValueRollback ukazuje(m_ukazuje, true);
    const QString email = m_d.textEmailu().join(u'\n');
    if (m_okoli.textEmailu->toPlainText() != email)
        m_okoli.textEmailu->setPlainText(email);
    if (m_okoli.poznamka->toPlainText() != m_d.poznamka())
        m_okoli.poznamka->setPlainText(m_d.poznamka());
}

void FormularDokladu::zapis(Pole p) {
    if (!m_ukazuje)
        m_d.nastav(p, cti(p), Zdroj::Rucne);
}

void FormularDokladu::nacteno() {
    m_okoli.messId->setText(m_d.messId());
    // A loaded document may get a note to it.
    m_okoli.tlacitkoPoznamky->setEnabled(true);
    m_okoli.panelPoznamky->hide();
    // The e-mail button opens up only when the document brought some text; the note button above
    // is enabled for any loaded document.
    if (!m_d.textEmailu().isEmpty()) {
        ukazTexty();
        m_okoli.tlacitkoEmailu->setEnabled(true);
    }
    // Loading locks the Doslodne field and opens the type boxes; vycisti reverses both.
    ui->JvDateEdit4->setEnabled(false);
    m_okoli.typ->setEnabled(true);
}

// ----------------------------------------------------------------------------
// The document type

void FormularDokladu::ukazTyp() {
    // zapisTyp sets the flag around setTyp, so a type that came from the boxes does not run the
    // handler a second time.
    if (m_ukazuje)
        return;
    const TypDokladu t = m_d.typ();
    // The boxes change quietly; the handler of "přijatá faktura" then runs once, whichever box was
    // ticked before.
    {
        const QSignalBlocker b4(m_okoli.jinyDoklad);
        const QSignalBlocker b3(m_okoli.faktura);
        m_okoli.jinyDoklad->setChecked(t == TypDokladu::JinyDoklad);
        m_okoli.faktura->setChecked(t == TypDokladu::Faktura);
    }
    // With no type chosen the handler must not run: it would find "faktura" unticked and tick the
    // other box.
    if (t != TypDokladu::Nezvolen)
        CheckBox3Click();
}

void FormularDokladu::zapisTyp() {
    // If both boxes are ticked, "faktura" wins.
    const TypDokladu t = m_okoli.faktura->isChecked()   ? TypDokladu::Faktura
                         : m_okoli.jinyDoklad->isChecked() ? TypDokladu::JinyDoklad
                                                     : TypDokladu::Nezvolen;
    const QScopedValueRollback ukazuje(m_ukazuje, true);
    m_d.setTyp(t);
}

void FormularDokladu::CheckBox3Click() {
    if (m_cisti)
        return;
    // The boxes exclude each other, and unticking one ticks the other. Example: "faktura" is
    // unticked, so jinyDoklad becomes ticked, the type is stored as JinyDoklad and zvolenTyp(true)
    // is emitted.
    m_okoli.jinyDoklad->setChecked(!m_okoli.faktura->isChecked());
    const bool faktura = m_okoli.faktura->isChecked();
    zapisTyp();
    emit zvolenTyp(!faktura);
    // An invoice asks for the phone icon only while Edit3 is empty; with a number already there
    // the icon stays as it is. The other type asks for it to be hidden.
    if (faktura) {
        if (ui->Edit3->text().isEmpty())
            akt_tel(true);
    } else {
        akt_tel(false);
    }
    m_okoli.tlacitkoEmailu->setEnabled(faktura);
    m_okoli.tlacitkoPoznamky->setEnabled(faktura);
}

void FormularDokladu::CheckBox4Click() {
    if (m_cisti)
        return;
    // The mirror of CheckBox3Click: here jinyDoklad decides and "faktura" follows.
    m_okoli.faktura->setChecked(!m_okoli.jinyDoklad->isChecked());
    zapisTyp();
    emit zvolenTyp(!m_okoli.faktura->isChecked());
}

void FormularDokladu::akt_tel(bool aktivni) {
    // The argument is only a request. The rule weighs it with the standalone mode and the content
    // of Edit3, and may answer Nechat, which leaves the icon untouched.
    switch (akt_tel_pravidlo(m_samostatny(), aktivni, ui->Edit3->text())) {
    case Telefon::Nechat:
        break;
    case Telefon::Ukazat:
        ui->tlfok->show();
        ui->tlfok->setEnabled(true);
        break;
    case Telefon::Skryt:
        ui->tlfok->hide();
        ui->tlfok->setEnabled(false);
        break;
    }
}

// ----------------------------------------------------------------------------
// Completing the form

void FormularDokladu::tlfokClick() {
    // The Zapis ties what is written through it to Zdroj::Qr, as the two handlers below do with
    // their own sources. The lambda lets the reader look up a supplier by its number in the same
    // database.
    Doklad::Zapis qr(m_d, Zdroj::Qr);
    nacti_qr_z_telefonu(m_db, m_d.dataqr(), qr, m_d.pdf(), m_d.messId(),
                        [this](const QString& ico) { return dodavatel_z_hla(m_db, ico); });
}

void FormularDokladu::Edit3Exit() {
    Doklad::Zapis adresar(m_d, Zdroj::Adresar);
    dopln_dodavatele(m_db, adresar);
}

void FormularDokladu::JvDateEdit1Exit() {
    Doklad::Zapis rucne(m_d, Zdroj::Rucne);
    dopln_plneni(rucne);
}

// ----------------------------------------------------------------------------
// Clearing

void FormularDokladu::vycisti() {
    // The Doklad has to be cleared before this is called: ukazVse, ukazTexty and the status line
    // copy whatever it holds now.
    akt_tel(false);
    m_okoli.panel->setEnabled(false);
    m_okoli.messId->clear();
    ui->JvDateEdit4->setEnabled(true);
    // The currency keeps the enabled state it had.
    for (const Pole p : k_vsechnaPole)
        if (p != Pole::Mena)
            prvek(p)->setEnabled(true);
    ui->Edit11->clear();
    ukazVse();
    ukazTexty();
    m_okoli.stavovyRadek->setText(m_d.stav());
    {
        // Unticking a box may call its handler, which would tick the other one and store a type.
        // m_cisti makes both handlers return at once.
        const QScopedValueRollback cisti(m_cisti, true);
        const QScopedValueRollback ukazuje(m_ukazuje, true);
        m_okoli.faktura->setChecked(false);
        m_okoli.jinyDoklad->setChecked(false);
    }
    m_okoli.typ->setEnabled(false);
}

void FormularDokladu::zamer(Pole p) {
    if (QWidget* w = prvek(p))
        w->setFocus();
}

} // namespace vorna
