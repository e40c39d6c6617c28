#pragma once
// The document's own flow: "ze složky" (ask, clear, pick, load, copy), loading a PDF that another
// route brings (the e-mail batch, attaching, the scan), "vyčistit", and "uložit" (save, then
// clear and go on). The document is the Doklad the window shows; what the window has to do beyond
// what the Doklad signals, the flow signals.
#include "core/common/formular.h"
#include "core/recognition/dataqr.h"
#include "core/recognition/text.h"
#include "core/register/ulozeni.h"
#include <QObject>
#include <QString>

namespace vorna {

class DbSpojeni;
class Doklad;

// "ze složky" on `d`: asks before dropping a loaded document (smi_nahradit), clears it, lets the
// operator pick a PDF, loads it (NacistPDF with `dodavatel`) and copies it to
// "propojeni/_doklad.pdf" in the program folder. In the PDF replacement mode nothing is asked or
// cleared: the opened record, its form and the mode stay, and the chosen PDF is loaded as the
// record's new PDF (nacti_nahradu_pdf).
void nacti_ze_slozky(Doklad& d, const HledaniDodavatele& dodavatel);

class TokDokladu : public QObject {
    Q_OBJECT

  public:
    TokDokladu(Doklad& d, DbSpojeni& db, QObject* parent = nullptr);

    Doklad& doklad() { return m_d; }
    // The supplier lookup in `vorna_hla` over the flow's connection.
    HledaniDodavatele hledaniDodavatele() const;

    // "ze složky".
    void zeSlozky();
    // Loads `pdf` into the document: `datum` the received date (dd.mm.yyyy) or empty, `messId` the
    // e-mail's message id or empty. Throws as NacistPDF.
    void nacti(const QString& pdf, const QString& datum = QString(), const QString& messId = QString());
    // "vyčistit": the document empty, with the values of an empty form.
    void vycisti();
    // "uložit". A refusal is shown and signalled by `fokus`; a stored document is cleared, and when
    // `zpracovaniEmailu` (e-mail documents are worked through) the next one is asked for by
    // `dalsiZEmailu`; once anything was written the overview is to be reopened (`obnovitPrehled`).
    // Errors are thrown as uloz_doklad throws them.
    VysledekUlozeni uloz(bool zpracovaniEmailu, const NastaveniUlozeni& n = {});

  signals:
    // The save refused: the field of the refusal gets the focus.
    void fokus(vorna::Pole p);
    // The next e-mail document, once the window is free again.
    void dalsiZEmailu();
    // The overview changed.
    void obnovitPrehled();

  private:
    // After a load: the text of the loaded PDF, kept for the supplier's memory, which fills the
    // document now and learns from it when it is saved.
    void zPameti();
    void doPameti(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje, const QString& pdf,
                  const QString& ucet);

    Doklad& m_d;
    DbSpojeni& m_db;
    QString m_pdfTextu;
    QList<RadekTextu> m_text;
};

} // namespace vorna
