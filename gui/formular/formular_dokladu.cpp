#include "gui/formular/formular_dokladu.h"
#include "gui/formular/znacky_zdroju.h"
#include "gui/prvky/jvdateedit.h"
#include "core/database/db.h"
#include "core/document/doklad.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/dodavatel.h"
#include "flows/doklad/telefon.h"
#include "core/register/stav_okna.h"
#include "ui_pripoj.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>

namespace vorna {

FormularDokladu::FormularDokladu(Ui::TForm1& u, Doklad& d, DbSpojeni& db, std::function<bool()> samostatny,
                                 QObject* parent)
    : QObject(parent), ui(u), m_d(d), m_db(db), m_samostatny(std::move(samostatny)) {
    propoj();
    new ZnackyZdroju(m_d, [this](Pole p) { return prvek(p); }, this);
}

QWidget* FormularDokladu::prvek(Pole p) const {
    switch (p) {
    case Pole::Doslodne: return ui.JvDateEdit4;
    case Pole::Rada: return ui.Edit10;
    case Pole::Ico: return ui.Edit3;
    case Pole::Varsymbol: return ui.Edit1;
    case Pole::Evcislo: return ui.Edit2;
    case Pole::Dic: return ui.Edit4;
    case Pole::Firma: return ui.Edit5;
    case Pole::Vystaveno: return ui.JvDateEdit1;
    case Pole::Plneni: return ui.JvDateEdit2;
    case Pole::Splatnost: return ui.JvDateEdit3;
    case Pole::Zaklad: return ui.Edit6;
    case Pole::Dph: return ui.Edit7;
    case Pole::Celkem: return ui.Edit8;
    case Pole::Mena: return ui.Edit9;
    }
    return nullptr;
}

void FormularDokladu::propoj() {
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
    connect(ui.Memo2, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = ui.Memo2->toPlainText();
        if (!m_ukazuje)
            m_d.setTextEmailu(text.isEmpty() ? QStringList() : text.split(u'\n'));
    });
    connect(ui.Memo3, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_ukazuje)
            m_d.setPoznamka(ui.Memo3->toPlainText());
    });
    connect(&m_d, &Doklad::zmenaPole, this, &FormularDokladu::ukaz);
    connect(&m_d, &Doklad::zmenaTypu, this, &FormularDokladu::ukazTyp);
    connect(&m_d, &Doklad::zmenaTextu, this, &FormularDokladu::ukazTexty);
    connect(&m_d, &Doklad::zmenaStavu, ui.Panel2, &QLabel::setText);
    connect(&m_d, &Doklad::zmenaPdf, this, [this] { ui.mess_id->setText(m_d.messId()); });
    connect(&m_d, static_cast<void (Doklad::*)()>(&Doklad::nacten), this, &FormularDokladu::nacteno);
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

void FormularDokladu::ukaz(Pole p) {
    const QString v = m_d.text(p);
    // What is being typed is shown already: setting it again would move the cursor.
    if (cti(p) == v)
        return;
    {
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
    const QScopedValueRollback ukazuje(m_ukazuje, true);
    const QString email = m_d.textEmailu().join(u'\n');
    if (ui.Memo2->toPlainText() != email)
        ui.Memo2->setPlainText(email);
    if (ui.Memo3->toPlainText() != m_d.poznamka())
        ui.Memo3->setPlainText(m_d.poznamka());
}

void FormularDokladu::zapis(Pole p) {
    if (!m_ukazuje)
        m_d.nastav(p, cti(p), Zdroj::Rucne);
}

void FormularDokladu::nacteno() {
    ui.mess_id->setText(m_d.messId());
    // A loaded document may get a note to it.
    ui.Button11->setEnabled(true);
    ui.JvCaptionPanel9->hide();
    if (!m_d.textEmailu().isEmpty()) {
        ukazTexty();
        ui.Button10->setEnabled(true);
    }
    ui.JvDateEdit4->setEnabled(false);
    ui.GroupBox1->setEnabled(true);
}

// ----------------------------------------------------------------------------
// The document type

void FormularDokladu::ukazTyp() {
    if (m_ukazuje)
        return;
    const TypDokladu t = m_d.typ();
    // The boxes change quietly; the handler of "přijatá faktura" then runs once, whichever box was
    // ticked before.
    {
        const QSignalBlocker b4(ui.CheckBox4);
        const QSignalBlocker b3(ui.CheckBox3);
        ui.CheckBox4->setChecked(t == TypDokladu::JinyDoklad);
        ui.CheckBox3->setChecked(t == TypDokladu::Faktura);
    }
    if (t != TypDokladu::Nezvolen)
        CheckBox3Click();
}

void FormularDokladu::zapisTyp() {
    const TypDokladu t = ui.CheckBox3->isChecked()   ? TypDokladu::Faktura
                         : ui.CheckBox4->isChecked() ? TypDokladu::JinyDoklad
                                                     : TypDokladu::Nezvolen;
    const QScopedValueRollback ukazuje(m_ukazuje, true);
    m_d.setTyp(t);
}

void FormularDokladu::CheckBox3Click() {
    if (m_cisti)
        return;
    ui.CheckBox4->setChecked(!ui.CheckBox3->isChecked());
    const bool faktura = ui.CheckBox3->isChecked();
    zapisTyp();
    emit zvolenTyp(!faktura);
    if (faktura) {
        if (ui.Edit3->text().isEmpty())
            akt_tel(true);
    } else {
        akt_tel(false);
    }
    ui.Button10->setEnabled(faktura);
    ui.Button11->setEnabled(faktura);
}

void FormularDokladu::CheckBox4Click() {
    if (m_cisti)
        return;
    ui.CheckBox3->setChecked(!ui.CheckBox4->isChecked());
    zapisTyp();
    emit zvolenTyp(!ui.CheckBox3->isChecked());
}

void FormularDokladu::akt_tel(bool aktivni) {
    switch (akt_tel_pravidlo(m_samostatny(), aktivni, ui.Edit3->text())) {
    case Telefon::Nechat:
        break;
    case Telefon::Ukazat:
        ui.tlfok->show();
        ui.tlfok->setEnabled(true);
        break;
    case Telefon::Skryt:
        ui.tlfok->hide();
        ui.tlfok->setEnabled(false);
        break;
    }
}

// ----------------------------------------------------------------------------
// Completing the form

void FormularDokladu::tlfokClick() {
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
    akt_tel(false);
    ui.JvCaptionPanel3->setEnabled(false);
    ui.mess_id->clear();
    ui.JvDateEdit4->setEnabled(true);
    for (const Pole p : k_vsechnaPole)
        if (p != Pole::Mena)
            prvek(p)->setEnabled(true);
    ui.Edit11->clear();
    ukazVse();
    ukazTexty();
    ui.Panel2->setText(m_d.stav());
    {
        const QScopedValueRollback cisti(m_cisti, true);
        const QScopedValueRollback ukazuje(m_ukazuje, true);
        ui.CheckBox3->setChecked(false);
        ui.CheckBox4->setChecked(false);
    }
    ui.GroupBox1->setEnabled(false);
}

void FormularDokladu::zamer(Pole p) {
    if (QWidget* w = prvek(p))
        w->setFocus();
}

} // namespace vorna
