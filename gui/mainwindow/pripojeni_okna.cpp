// Attaching a document to invoices from the overview's context menu ("připojit k fakturám"): the
// window hands the attach flow (flows/pripojeni) the selected invoices and reacts to its signals.
#include "app/aplikace/aplikace.h"
#include "core/document/doklad.h"
#include "core/register/prehled_model.h"
#include "flows/pripojeni/pripojeni_dokladu.h"
#include "gui/prvky/obsluha.h"
#include "gui/mainwindow/pripoj.h"
#include "ui_pripoj.h"

using namespace Qt::StringLiterals;
using namespace vorna;

PripojeniDokladu& TForm1::pripojeni() {
    return m_aplikace.pripojeni();
}

void TForm1::propojPripojeni() {
    PripojeniDokladu* p = &pripojeni();
    connect(p, &PripojeniDokladu::zaneprazdneno, this, [this](bool bezi) {
        // After the run, also a failed one, the overview stands on its first row again.
        if (!bezi && m_model->rowCount() > 0)
            nastavAktualniRadek(0);
        ui->DBGrid1->setUpdatesEnabled(!bezi);
    });
    connect(p, &PripojeniDokladu::naFakture, this, [this](quint32 id) {
        for (int r = 0; r < m_model->rowCount(); ++r)
            if (quint32(m_model->radek(r).cele(u"id"_s)) == id)
                return nastavAktualniRadek(r);
    });
    connect(p, &PripojeniDokladu::otevritZaznam, this, obsluha([this] { otevriZaznam(*m_drzenoPripojeni); }));
    connect(p, &PripojeniDokladu::vstupPovolen, this, [this] {
        ui->Button1->setEnabled(true);
        ui->Button2->setEnabled(true);
    });
    connect(p, &PripojeniDokladu::stav, ui->Panel2, &QLabel::setText);
}

QList<quint32> TForm1::vybraneFaktury() const {
    QList<quint32> id;
    for (int r : vybraneRadky())
        id << quint32(m_model->radek(r).cele(u"id"_s));
    return id;
}

void TForm1::pripojeniAkce(void (PripojeniDokladu::*akce)(const QList<quint32>&)) {
    // The busy token keeps every other action out while the run and the next e-mail document
    // load; the record opening of the replacement mode runs under it.
    const ZaneprazdneniOkna z = zaneprazdni();
    if (!z)
        return;
    m_drzenoPripojeni = &z;
    const auto konec = qScopeGuard([this] { m_drzenoPripojeni = nullptr; });
    (pripojeni().*akce)(vybraneFaktury());
}

void TForm1::novpipojenPDFfaktury1Click() {
    pripojeniAkce(&PripojeniDokladu::pripojit);
}

void TForm1::pripoj_pdf_kfakture() {
    pripojeniAkce(&PripojeniDokladu::pripojKFakturam);
}
