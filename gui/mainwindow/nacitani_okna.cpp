// Loading a document into the main window and the actions of the form that complete it:
// "ze složky", the phone QR icon, leaving "IČ" and leaving "Vystaveno".
#include "gui/mainwindow/nacitani_okna.h"
#include "gui/mainwindow/jvdateedit.h"
#include "core/common/dialogy.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/dodavatel.h"
#include "ui_pripoj.h"
#include "gui/viewer/prohlizec.h"

#include <QFocusEvent>
#include <QSignalBlocker>

using namespace vorna;

void TForm1::NacitaniOkna::setMessId(const QString& id) {
    m_okno.ui->mess_id->setText(id);
}

void TForm1::NacitaniOkna::povolPoznamku() {
    m_okno.ui->Button11->setEnabled(true);
    m_okno.ui->JvCaptionPanel9->hide();
}

void TForm1::NacitaniOkna::ukazPdf(const QString& pdffile) {
    m_okno.m_prohlizec->UkazPDF(pdffile);
}

void TForm1::NacitaniOkna::povolSirkuPdf() {
    m_okno.ui->Button12->setEnabled(true);
}

void TForm1::NacitaniOkna::setAktualniPdf(const QString& pdffile) {
    m_okno.m_stav.aktualni_pdf = pdffile;
}

void TForm1::NacitaniOkna::setStav(const QString& text) {
    m_okno.ui->Panel2->setText(text);
}

Formular& TForm1::NacitaniOkna::formular() {
    return m_okno.formular();
}

DataQr& TForm1::NacitaniOkna::dataqr() {
    return m_okno.m_dataqr;
}

HledaniDodavatele TForm1::NacitaniOkna::hledaniDodavatele() {
    return m_okno.hledaniDodavatele();
}

void TForm1::NacitaniOkna::oznacFakturu() {
    // The type boxes run their handlers whenever they change; here the two changes are made
    // quietly and the handler of "přijatá faktura" runs once, whichever box was ticked before.
    {
        const QSignalBlocker b4(m_okno.ui->CheckBox4);
        const QSignalBlocker b3(m_okno.ui->CheckBox3);
        m_okno.ui->CheckBox4->setChecked(false);
        m_okno.ui->CheckBox3->setChecked(true);
    }
    m_okno.CheckBox3Click();
}

void TForm1::NacitaniOkna::setTextEmailu(const QStringList& radky) {
    m_okno.ui->Memo2->setPlainText(radky.join(u'\n'));
    m_okno.ui->Button10->setEnabled(true);
}

void TForm1::NacitaniOkna::zakazPrijatoDne() {
    m_okno.ui->JvDateEdit4->setEnabled(false);
}

void TForm1::NacitaniOkna::povolUlozeni() {
    m_okno.ui->Button4->setEnabled(true);
    m_okno.ui->GroupBox1->setEnabled(true);
}

bool TForm1::NacitaniOkna::ulozeniPovoleno() const {
    return m_okno.ui->Button4->isEnabled();
}

void TForm1::NacitaniOkna::vycisti() {
    m_okno.Button3Click();
}

QString TForm1::NacitaniOkna::nahrazovanyZaznam() const {
    return m_okno.m_stav.nahrada_pdf ? m_okno.m_stav.otevreny_zaznam : QString();
}

// ----------------------------------------------------------------------------
// Handlers of the window

OknoNacitani& TForm1::nacitani() {
    return *m_nacitani;
}

HledaniDodavatele TForm1::hledaniDodavatele() {
    return [this](const QString& ico) { return dodavatel_z_hla(*m_db, ico); };
}

void TForm1::Button1Click() {
    // The QR search lets window events run while the barcode reader works; the busy token keeps
    // any other action out of the middle of the loading.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        vorna::nacti_ze_slozky(*m_nacitani);
}

void TForm1::tlfokClick() {
    const ZaneprazdneniOkna z = zaneprazdni();
    if (z)
        nacti_qr_z_telefonu(*m_db, m_dataqr, formular(), m_stav.aktualni_pdf, hledaniDodavatele());
}

void TForm1::Edit3Exit() {
    vorna::dopln_dodavatele(*m_db, formular());
}

void TForm1::JvDateEdit1Exit() {
    vorna::dopln_plneni(formular());
}

void TForm1::opousteniPole(QObject* o, QFocusEvent* e) {
    // A menu or another window taking the focus for a while is no leaving of the field.
    if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (o == ui->Edit3)
        hlidej([this] { Edit3Exit(); });
    else if (o == ui->JvDateEdit1->editor())
        hlidej([this] { JvDateEdit1Exit(); });
}
