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
#include <memory>
#include <vector>

namespace vorna {

class DavkaDokladu;
class DbSpojeni;
class Doklad;

// "ze složky" on `d`: asks before dropping a loaded document (smi_nahradit), clears it, lets the
// operator pick a PDF (or an ISDOCX or e-invoice XML, made into its PDF and companion by
// priprav_soubor_procesu), loads it (NacistPDF with `dodavatel`) and copies the PDF to
// "propojeni/_doklad.pdf" in the program folder. In the PDF replacement mode nothing is asked or
// cleared: the opened record, its form and the mode stay, and the chosen PDF is loaded as the
// record's new PDF (nacti_nahradu_pdf).
void nacti_ze_slozky(Doklad& d, const HledaniDodavatele& dodavatel);

class TokDokladu : public QObject {
    Q_OBJECT

  public:
    TokDokladu(Doklad& d, DbSpojeni& db, QObject* parent = nullptr);
    // A load still running writes nothing more; its result is dropped.
    ~TokDokladu() override;

    Doklad& doklad() { return m_d; }
    // The supplier lookup in `vorna_hla` over the flow's connection.
    HledaniDodavatele hledaniDodavatele() const;

    // "ze složky": asks, clears and lets the operator pick as nacti_ze_slozky; the chosen PDF is
    // opened at once and recognised on a worker thread (QR search, structured data, text, OCR:
    // seconds for a long scan), while the status line says "Rozpoznávám… name" and `nacitani`
    // tells the window that the load runs; its end gives the document what was found (or shows
    // why the load failed) and signals `nacitani(false)`. A replacement PDF loads at once.
    void zeSlozky();
    // A load of zeSlozky runs.
    bool nacita() const { return m_nacitani != nullptr; }
    // Cancels the running load: the document is emptied at once; the worker finishes the program
    // it runs (within that program's time limit), writes nothing and its result is dropped.
    void zrusNacitani();
    // Loads `pdf` into the document: `datum` the received date (dd.mm.yyyy) or empty, `messId` the
    // e-mail's message id or empty. Throws as NacistPDF. Both warn of a duplicate document.
    void nacti(const QString& pdf, const QString& datum = QString(), const QString& messId = QString());
    // "vyčistit": the document empty, with the values of an empty form; a load of zeSlozky still
    // running is cancelled (zrusNacitani).
    void vycisti();
    // "uložit". A refusal is shown and signalled by `fokus`; a stored document is cleared, and when
    // a batch is open (otevrenaDavka) it is told (DavkaDokladu::ulozeno: its next document loads
    // now); once anything was written the overview is to be reopened (`obnovitPrehled`). Errors
    // are thrown as uloz_doklad throws them.
    VysledekUlozeni uloz(const NastaveniUlozeni& n = {});

    // The batches whose documents are worked through in the window (the e-mail batch, ...); at
    // most one is open at a time. They outlive the flow.
    void pridejDavku(DavkaDokladu& davka) { m_davky.push_back(&davka); }
    // The open batch, nullptr when none is.
    DavkaDokladu* otevrenaDavka() const;

  signals:
    // The save refused: the field of the refusal gets the focus.
    void fokus(vorna::Pole p);
    // The overview changed.
    void obnovitPrehled();
    // A load of zeSlozky began (true) or ended, was cancelled or failed (false).
    void nacitani(bool bezi);

  private:
    struct Nacitani;
    void dokonciNacitani();
    // After a load: a document that the inbox holds already (its PDF or its e-invoice) or that
    // waits in the e-mail queue is told at once, in the status line and a message, before anything
    // is typed; the save refuses it then.
    void upozorniNaDuplicitu();
    // After a load: the text of the loaded PDF, kept for the supplier's memory, which fills the
    // document now and learns from it when it is saved.
    void zPameti();
    void doPameti(const QMap<Pole, QString>& hodnoty, const QMap<Pole, Zdroj>& zdroje, const QString& pdf,
                  const QString& ucet);

    Doklad& m_d;
    DbSpojeni& m_db;
    std::shared_ptr<Nacitani> m_nacitani; // the running load of zeSlozky
    std::vector<DavkaDokladu*> m_davky;
    QString m_pdfTextu;
    QList<RadekTextu> m_text;
};

} // namespace vorna
